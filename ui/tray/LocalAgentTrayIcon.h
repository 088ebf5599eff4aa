#pragma once

#include "platform/tray/StatusNotifierItem.h"
#include "ui/tray/LocalAgentMenuBarMenu.h"

#include <QtCore/QObject>
#include <QtDBus/QDBusConnection>

namespace quorell {

class ApplicationBadge;
class LocalAgentState;

// The program's tray item, "Quorell", with the local agent's menu. It is in
// the tray while the user has local tools switched on for this machine,
// on a desktop whose tray speaks StatusNotifierItem, one that starts later
// included. Its tooltip names the program and the local tools' state, a
// click opens the menu, and it asks for attention while the application's
// badge is shown.
class LocalAgentTrayIcon final : public QObject
{
    Q_OBJECT

public:
    struct Desktop
    {
        // The session bus in the app.
        QDBusConnection bus;
        // Whether the program can open a menu of its own where the person
        // clicked: not under Wayland, where a window cannot place itself.
        bool placesMenus = true;
    };

    LocalAgentTrayIcon(LocalAgentState &localAgent, const ApplicationBadge &badge,
        LocalAgentMenuBarMenu::Actions actions, Desktop desktop, QObject *parent = nullptr);

    LocalAgentMenuBarMenu &menu() { return m_menu; }
    bool isShown() const { return m_item.isShown(); }
    // The item's name on the bus, for a tray host to find.
    QString serviceName() const { return m_item.serviceName(); }

private:
    void update();
    void openMenu(const QPoint &position);

    LocalAgentState &m_localAgent;
    const ApplicationBadge &m_badge;
    const bool m_placesMenus;
    LocalAgentMenuBarMenu m_menu;
    StatusNotifierItem m_item;
};

} // namespace quorell

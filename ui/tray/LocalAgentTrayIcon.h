#pragma once

#include "ui/tray/LocalAgentMenuBarMenu.h"

#include <QtCore/QObject>
#include <QtWidgets/QSystemTrayIcon>

namespace quorell {

class LocalAgentState;

// The program's tray icon, "Quorell", with the local agent's menu. It shows
// while the user has local tools switched on for this machine, where the
// desktop has a tray at all.
class LocalAgentTrayIcon final : public QObject
{
    Q_OBJECT

public:
    LocalAgentTrayIcon(LocalAgentState &localAgent, LocalAgentMenuBarMenu::Actions actions, QObject *parent = nullptr);

    LocalAgentMenuBarMenu &menu() { return m_menu; }
    bool isShown() const { return m_icon.isVisible(); }

private:
    void updateVisibility();

    LocalAgentState &m_localAgent;
    LocalAgentMenuBarMenu m_menu;
    QSystemTrayIcon m_icon;
};

} // namespace quorell

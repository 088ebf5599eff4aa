#include "ui/tray/LocalAgentTrayIcon.h"

#include "base/async/Guarded.h"
#include "ui/design/AppIcon.h"
#include "ui/tray/LocalAgentState.h"

#include <QtGui/QCursor>
#include <QtGui/QIcon>

namespace quorell {

LocalAgentTrayIcon::LocalAgentTrayIcon(LocalAgentState &localAgent, LocalAgentMenuBarMenu::Actions actions,
    QObject *parent)
    : QObject(parent), m_localAgent(localAgent), m_menu(localAgent, std::move(actions))
{
    m_icon.setIcon(appIcon());
    m_icon.setToolTip(QStringLiteral("Quorell"));
    m_icon.setContextMenu(&m_menu);
    // A click shows the menu too, as a menu-bar item does.
    connect(&m_icon, &QSystemTrayIcon::activated, this, guarded([this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_menu.popup(QCursor::pos());
    }));
    updateVisibility();
    connect(&m_localAgent, &LocalAgentState::changed, this, guarded([this] { updateVisibility(); }));
}

void LocalAgentTrayIcon::updateVisibility()
{
    m_icon.setVisible(m_localAgent.isUserEnabled() && QSystemTrayIcon::isSystemTrayAvailable());
}

} // namespace quorell

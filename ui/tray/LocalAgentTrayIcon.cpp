#include "ui/tray/LocalAgentTrayIcon.h"

#include "base/async/Guarded.h"
#include "platform/notifications/ApplicationBadge.h"
#include "ui/design/AppIcon.h"
#include "viewmodels/tray/LocalAgentState.h"

namespace quorell {

LocalAgentTrayIcon::LocalAgentTrayIcon(LocalAgentState &localAgent, const ApplicationBadge &badge,
    LocalAgentMenuBarMenu::Actions actions, Desktop desktop, QObject *parent)
    : QObject(parent)
    , m_localAgent(localAgent)
    , m_badge(badge)
    , m_placesMenus(desktop.placesMenus)
    , m_menu(localAgent, std::move(actions))
    , m_item(std::move(desktop.bus), QString(appIconName), m_menu.actions())
{
    m_item.setTitle(QStringLiteral("Quorell"));
    m_item.setIcon(appIcon());
    // A tray that opens the item's menu itself never asks for this.
    connect(&m_item, &StatusNotifierItem::menuRequested, this,
        guarded([this](const QPoint &position) { openMenu(position); }));
    update();
    connect(&m_localAgent, &LocalAgentState::changed, this, guarded([this] { update(); }));
    connect(&m_badge, &ApplicationBadge::changed, this, guarded([this] { update(); }));
}

void LocalAgentTrayIcon::update()
{
    m_item.setToolTip(QStringLiteral("Quorell"), localToolsStatusLine(m_localAgent.status()));
    m_item.setNeedsAttention(m_badge.isShown());
    m_item.setShown(m_localAgent.isUserEnabled());
}

void LocalAgentTrayIcon::openMenu(const QPoint &position)
{
    // Where the menu cannot open at the click, the way back to the window,
    // its first entry that acts, is taken at once.
    if (m_placesMenus)
        m_menu.popup(position);
    else
        m_menu.openMainWindow();
}

} // namespace quorell

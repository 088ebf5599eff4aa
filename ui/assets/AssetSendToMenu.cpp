/*
 * A tool button that keeps its destinations, its unavailable apps and a callback, and fills its
 * menu from them. The constructor and setDestinations both end in rebuildMenu, which hands the
 * stored values to addAssetSendToMenuItems.
 */
#include "ui/assets/AssetSendToMenu.h"

#include "ui/assets/AssetSendToMenuItems.h"
#include "ui/design/MenuButtonAccessible.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"

#include <QtWidgets/QMenu>

namespace quorell {

AssetSendToMenu::AssetSendToMenu(QList<AssetSendDestination> destinations, QList<AssetUnavailableApp> unavailable,
    std::function<void(AssetSendDestination)> onSelect, QWidget *parent)
    : QToolButton(parent)
    , m_destinations(std::move(destinations))
    , m_unavailable(std::move(unavailable))
    , m_onSelect(std::move(onSelect))
{
    setObjectName(QStringLiteral("asset-send-to"));
    setText(QStringLiteral("Send To"));
    setAccessibleName(text());
    setIcon(symbolIcon(u"arrow.turn.up.right", stoneColor(StoneColor::text, *this)));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    opensMenuOnPress(*this);
    // setMenu() doesn't take ownership, so the button is made the menu's parent. The menu has to
    // be set before rebuildMenu(), which reaches it through menu().
    setMenu(new QMenu(this));
    rebuildMenu();
}

void AssetSendToMenu::setDestinations(QList<AssetSendDestination> destinations, QList<AssetUnavailableApp> unavailable)
{
    m_destinations = std::move(destinations);
    m_unavailable = std::move(unavailable);
    rebuildMenu();
}

void AssetSendToMenu::rebuildMenu()
{
    // The items have the menu as their parent, so clear() deletes them too; without it each
    // rebuild would add a second set.
    menu()->clear();
    addAssetSendToMenuItems(*menu(), m_destinations, m_unavailable, m_onSelect);
}

} // namespace quorell

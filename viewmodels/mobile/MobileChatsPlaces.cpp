/*
 * Builds the row of place tiles for a wyrle and carries out a tap on one, and passes the links of
 * the overview's lead cards on to the app state. A tile brings its own kind, place and analytics
 * surface, so the tap needs nothing but the tile.
 */
#include "viewmodels/mobile/MobileChatsPlaces.h"

#include "models/navigation/DeepLinkTarget.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AnalyticsService.h"
#include "services/appstate/AppState.h"
#include "viewmodels/mobile/MobileChatsPagesModel.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"
#include "viewmodels/mobilechats/MobileChatsViewModel.h"

namespace quorell {

QList<MobileChatsPlaceTile> mobileChatsPlaceTiles(const Wyrle &wyrle)
{
    using Kind = MobileChatsPlaceTile::Kind;
    QList<MobileChatsPlaceTile> tiles{
        {QStringLiteral("Tasks"), QStringLiteral("checklist"), Kind::place, MobileWyrlePlace::tasks,
            AnalyticsSurface::tasks},
        {QStringLiteral("Memory"), QStringLiteral("books.vertical"), Kind::memory, std::nullopt,
            AnalyticsSurface::memory},
        {QStringLiteral("Agents"), QStringLiteral("person.crop.circle"), Kind::agents, std::nullopt,
            AnalyticsSurface::agents},
    };
    // A shared wyrle gets seven tiles, with People between Agents and Assets; another wyrle gets
    // six, and Assets follows Agents directly.
    if (wyrle.wyrleType == WyrleType::shared)
        tiles.append({QStringLiteral("People"), QStringLiteral("person.2"), Kind::place, MobileWyrlePlace::people,
            AnalyticsSurface::people});
    tiles.append({
        {QStringLiteral("Assets"), QStringLiteral("photo.on.rectangle.angled"), Kind::place, MobileWyrlePlace::assets,
            AnalyticsSurface::assets},
        {QStringLiteral("Connections"), QStringLiteral("puzzlepiece.extension"), Kind::place,
            MobileWyrlePlace::connectedApps, AnalyticsSurface::connections},
        {QStringLiteral("Automations"), QStringLiteral("calendar.badge.clock"), Kind::place,
            MobileWyrlePlace::automations, AnalyticsSurface::automations},
    });
    return tiles;
}

// Every tile resets the tab's navigation first, so a tap from a deeper
// screen lands on its place with nothing above it.
void MobileChatsPagesModel::openPlaceTile(const MobileChatsPlaceTile &tile)
{
    switch (tile.kind) {
    case MobileChatsPlaceTile::Kind::place:
        // A place tile that holds no place does nothing: no page opens and no view is reported.
        if (tile.place)
            openPlace(*tile.place, tile.surface, AnalyticsEntryPoint::placesRow);
        return;
    case MobileChatsPlaceTile::Kind::memory:
        m_deps.chats.navigation().openMemory();
        break;
    case MobileChatsPlaceTile::Kind::agents:
        return openAgents(AnalyticsEntryPoint::placesRow);
    }
    // Of the three kinds, memory alone breaks out to here. The others return above with their
    // surface or entry point passed on, so one tap is not reported twice.
    m_deps.analytics.trackSurfaceView(tile.surface, AnalyticsEntryPoint::placesRow);
}

void MobileChatsPagesModel::openAgents(AnalyticsEntryPoint entryPoint)
{
    // The path is replaced after the return to the list, so the agents page ends up as its sole
    // entry, whatever was pushed before.
    m_deps.chats.navigation().returnToList();
    // Reported here; the stack's push report would count them twice.
    m_deps.chats.navigation().replacePath({PathRoute::agents()});
    m_deps.analytics.trackSurfaceView(AnalyticsSurface::agents, entryPoint);
}

void MobileChatsPagesModel::connectAIAccountFromOverview()
{
    // Without a link there is nowhere to go; the card stays as it is.
    if (const std::optional<QUrl> url = DeepLinkTarget::addProviderKeyURL(std::nullopt))
        openOverviewCardLink(*url);
}

void MobileChatsPagesModel::openOverviewCardLink(const QUrl &url)
{
    // What the link opens is decided by the app state; the entry point says it came from a card.
    m_deps.appState.handleDeepLink(url.toString(), AnalyticsEntryPoint::overviewCard);
}

} // namespace quorell

/*
 * Supplies the wyrle switcher's rows and labels, computed afresh from the view model and the
 * stores on each call, and carries out what the sheet asks for. State here is just the open flag
 * and one pending follow-up. Closing the switcher takes that follow-up out and runs it, so both
 * asking for one and picking a wyrle go through runSwitcherFollowUp.
 */
#include "viewmodels/mobile/MobileChatsSwitcherModel.h"

#include "base/async/TaskGroup.h"
#include "services/account/BackendUser.h"
#include "services/activity/ActivityBadgeStore.h"
#include "services/analytics/AnalyticsService.h"
#include "services/place/PlaceStore.h"
#include "services/place/WyrleOrder.h"
#include "viewmodels/mobile/MobileChatsSurfaceLog.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"
#include "viewmodels/mobilechats/MobileChatsViewModel.h"
#include "viewmodels/shell/PathRoute.h"
#include "viewmodels/sidebar/WyrleSwitcherRules.h"

#include <algorithm>

namespace quorell {

MobileChatsSwitcherModel::MobileChatsSwitcherModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

QList<Wyrle> MobileChatsSwitcherModel::orderedWyrles() const
{
    return sortWyrlesByOrder(m_deps.chats.wyrles(), m_deps.placeStore.wyrleOrder());
}

std::optional<std::pair<QString, ConversationActivity>> MobileChatsSwitcherModel::otherWyrleActivity() const
{
    // Fetched once, so that all rows are looked up in the same snapshot. With the order A, B, C, A
    // selected and activity in A and C, the result is C.
    const QHash<QString, ConversationActivity> activities = wyrleActivities();
    for (const Wyrle &wyrle : orderedWyrles()) {
        // With no wyrle selected this comparison is false for every row, so none is skipped.
        if (wyrle.id == m_deps.chats.selectedWyrleId())
            continue;
        if (const auto found = activities.constFind(wyrle.id); found != activities.cend())
            return std::pair(wyrle.name, *found);
    }
    return std::nullopt;
}

bool MobileChatsSwitcherModel::wyrleHasUnread(const QString &wyrleId) const
{
    const QList<ActivityAgentReply> &replies = m_deps.badges.unreadReplies();
    return std::any_of(replies.cbegin(), replies.cend(),
        [&](const ActivityAgentReply &reply) { return reply.wyrleId == wyrleId; });
}

QString MobileChatsSwitcherModel::switcherPersonName() const
{
    return switcherAccountName(m_deps.backendUser.user());
}

QString MobileChatsSwitcherModel::switcherAccessibilityLabel() const
{
    const std::optional<Wyrle> wyrle = m_deps.chats.selectedWyrle();
    return QStringLiteral("Wyrle: ") + (wyrle ? wyrle->name : QString());
}

QString MobileChatsSwitcherModel::switcherAccessibilityValue() const
{
    // Gives, for example, a wyrle's name, a comma and its activity label, or an empty text if no
    // other wyrle is active.
    const auto other = otherWyrleActivity();
    return other ? other->first + QStringLiteral(", ") + other->second.label() : QString();
}

void MobileChatsSwitcherModel::showWyrleSwitcher()
{
    m_notifier.assign(m_showSwitcher, true, Field::showSwitcher);
}

void MobileChatsSwitcherModel::runSwitcherFollowUp()
{
    m_notifier.assign(m_showSwitcher, false, Field::showSwitcher);
    // The follow-up is taken out before it runs, so a second close, or a call made from within the
    // action, doesn't run it again.
    const std::optional<FollowUp> followUp = std::exchange(m_switcherFollowUp, std::nullopt);
    if (!followUp)
        return;
    // The exchange bypasses the notifier's assign, so observers have to be told by hand.
    m_notifier.notify(Field::switcherFollowUp);
    MobileChatsViewModel &chats = m_deps.chats;
    std::visit(
        [this, &chats](const auto &action) {
            using Action = std::decay_t<decltype(action)>;
            if constexpr (std::is_same_v<Action, FollowUp::Settings>) {
                // The tab goes back to its list first, and then the path is set to the settings
                // page alone.
                chats.navigation().returnToList();
                chats.navigation().setPath({PathRoute::settingsList()});
            } else if constexpr (std::is_same_v<Action, FollowUp::CreateWyrle>) {
                chats.navigation().requestCreateWyrle();
            } else {
                // Reached by ProviderKeys, the one alternative left. A new alternative in the
                // variant would also land here unless it gets its own branch.
                chats.navigation().openPlace(MobileWyrlePlace::providerKeys);
                m_deps.analytics.trackSurfaceView(AnalyticsSurface::settingsAiConnections, action.entryPoint);
            }
        },
        followUp->action);
}

void MobileChatsSwitcherModel::requestSwitcherFollowUp(const FollowUp &followUp)
{
    // Closing the switcher runs it; with the switcher hidden that is at once.
    m_notifier.assign(m_switcherFollowUp, followUp, Field::switcherFollowUp);
    // The follow-up must be stored before this call, which hides the switcher and consumes it at
    // once.
    runSwitcherFollowUp();
}

void MobileChatsSwitcherModel::finishSwitcher(const FollowUp &followUp)
{
    requestSwitcherFollowUp(followUp);
}

void MobileChatsSwitcherModel::dropSwitcherFollowUp()
{
    // Has to come before the switcher closes, since closing would run the follow-up. The open flag
    // stays as it is.
    m_notifier.assign(m_switcherFollowUp, std::nullopt, Field::switcherFollowUp);
}

void MobileChatsSwitcherModel::selectWyrleFromSwitcher(const QString &wyrleId)
{
    // Closes the switcher even if the picked wyrle is already selected. In that case nothing is
    // logged or loaded.
    runSwitcherFollowUp();
    if (wyrleId == m_deps.chats.selectedWyrleId())
        return;
    logMobileChatsSurfaceView(m_deps.analytics, AnalyticsSurface::overview, AnalyticsEntryPoint::switcher);
    m_deps.tasks.startNow(
        [&chats = m_deps.chats, wyrleId](CancellationToken token) { return chats.selectWyrle(wyrleId, token); });
}

void MobileChatsSwitcherModel::moveWyrle(const QString &wyrleId, int index)
{
    // The index refers to the order on display, so that same ordered list is passed along.
    m_deps.placeStore.moveWyrle(wyrleId, index, orderedWyrles());
}

} // namespace quorell

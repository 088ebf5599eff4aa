/*
 * Scrolls the chat to a chosen turn by restoring it, refreshing the timeline and asking for a
 * scroll to the entry found for it. openTurn makes one attempt and ends silently when no entry
 * turns up. followHandoffNavigation instead follows the app state's pending intent through a
 * single replaceable task, which retries and compares that intent again between looks, because it
 * can be cleared or replaced during a wait. The intent is consumed on success and after the last
 * failed look, so it is not followed again.
 */
#include "viewmodels/thread/EnhancedChatJumpToTurn.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "models/timeline/ChatTimelineEntry.h"
#include "models/timeline/SystemStatusCardViewModel.h"
#include "models/workspace/Role.h"
#include "services/timeline/WorkspaceTimelineRendering.h"
#include "viewmodels/chat/ChatLog.h"
#include "viewmodels/chat/ChatViewModel.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <exception>
#include <utility>

namespace quorell {

namespace {

QString jumpToTurnFailureText()
{
    return QStringLiteral("Could not open the destination turn. Refresh and try again.");
}

} // namespace

EnhancedChatJumpToTurn::EnhancedChatJumpToTurn(ChatViewModel &chat, Dependencies dependencies, Clock &clock,
    QObject *parent)
    : QObject(parent)
    , m_chat(chat)
    , m_dependencies(std::move(dependencies))
    , m_clock(clock)
{
}

QString EnhancedChatJumpToTurn::handoffNavigationKey(const QString &threadId,
    const std::optional<AssetHandoffNavigationIntent> &pending)
{
    // A pending turn u9 in thread t1 gives t1:u9 for t1 but none:t2 for t2, so a navigation into
    // another thread leaves this screen's key unchanged.
    if (pending && pending->threadId == threadId)
        return pending->threadId + QLatin1Char(':') + pending->turnId;
    return QStringLiteral("none:") + threadId;
}

QString EnhancedChatJumpToTurn::handoffNavigationKey() const
{
    return handoffNavigationKey(m_chat.thread().id, m_dependencies.pendingHandoffNavigation());
}

void EnhancedChatJumpToTurn::openTurn(const QString &turnId)
{
    m_tasks.startLater([this, turnId](CancellationToken) { return runOpenTurn(turnId); });
}

void EnhancedChatJumpToTurn::followHandoffNavigation()
{
    const QString key = handoffNavigationKey();
    // m_navigationKey starts without a value, so the first call starts a task even for a none:
    // key; that task ends in runHandoffNavigation.
    if (m_navigationKey == key)
        return;
    m_navigationKey = key;
    m_navigation.cancel();
    m_navigation = m_tasks.startLater([this](CancellationToken token) { return runHandoffNavigation(token); });
}

QCoro::Task<void> EnhancedChatJumpToTurn::runOpenTurn(QString turnId)
{
    if (m_dependencies.accountId.isEmpty())
        co_return;
    co_await guarded(this, m_dependencies.restoreTurn(turnId, m_dependencies.accountId, std::nullopt, {}));
    // Must follow the restore and precede locate, which searches the entries the view model holds
    // by then.
    co_await guarded(this, refreshTimeline());
    if (const std::optional<QString> entryId = locate(turnId))
        Q_EMIT scrollRequested({*entryId, ScrollAnchor::center});
}

QCoro::Task<void> EnhancedChatJumpToTurn::runHandoffNavigation(CancellationToken token)
{
    // Reads the intent afresh, since it may have changed between the computation of the key and
    // the start of this task.
    const std::optional<AssetHandoffNavigationIntent> pending = m_dependencies.pendingHandoffNavigation();
    if (!pending || pending->threadId != m_chat.thread().id)
        co_return;
    co_await openHandoffDestination(*pending, token);
}

QCoro::Task<void> EnhancedChatJumpToTurn::openHandoffDestination(AssetHandoffNavigationIntent intent,
    CancellationToken token)
{
    const QPointer<EnhancedChatJumpToTurn> self(this);
    std::optional<Role> agent = matchingRole(m_chat.roles(), intent.roleId);
    if (!isStillCurrent(intent))
        co_return;
    // Looks 1 and 2 are each followed by a 500 ms wait and look 3 ends the loop, so the waits add
    // about one second to the time of the requests.
    for (int look = 1;; ++look) {
        // An agent still unknown is asked for again on the next look, so a failed role load can
        // recover.
        if (!agent) {
            try {
                const QList<Role> loaded = co_await guarded(self, m_dependencies.loadRoles(m_chat.wyrle().id));
                agent = matchingRole(loaded, intent.roleId);
            } catch (...) {
                // This object may have gone during the load, and isStillCurrent below reads its
                // members, so self is tested first.
                if (!self)
                    co_return;
                // Goes on with the intent's agent id alone.
            }
            if (!isStillCurrent(intent))
                co_return;
        }
        // The matched role's own spelling of the id wins over the intent's: with AB in the intent
        // and ab in the role, ab is sent.
        const std::optional<QString> agentId = agent ? agent->id : intent.roleId;
        const QList<Role> agents = agent ? QList<Role>{*agent} : QList<Role>{};
        co_await guarded(self, m_dependencies.restoreTurn(intent.turnId, intent.firebaseUserID, agentId, agents));
        co_await guarded(self, refreshTimeline());
        if (const std::optional<QString> entryId = locate(intent.turnId)) {
            Q_EMIT scrollRequested({*entryId, ScrollAnchor::center});
            m_dependencies.consumePendingHandoffNavigation(m_chat.thread().id, intent.turnId);
            co_return;
        }
        if (look == maximumLooks) {
            // Only a navigation still there to clear earns the message.
            if (m_dependencies.consumePendingHandoffNavigation(intent.threadId, intent.turnId))
                m_chat.setStreamSessionError(jumpToTurnFailureText());
            co_return;
        }
        try {
            co_await m_clock.sleep(lookInterval, token);
        } catch (const Cancelled &) {
            // A cut wait counts as a finished one; the check below decides.
        }
        if (!self || !isStillCurrent(intent))
            co_return;
    }
}

QCoro::Task<void> EnhancedChatJumpToTurn::refreshTimeline()
{
    const QPointer<EnhancedChatJumpToTurn> self(this);
    try {
        co_await m_chat.refreshTimeline(std::nullopt, false);
    } catch (...) {
        // The refresh reports its own failures; the look goes on with what is shown.
        if (self)
            qCInfo(lcChat) << "Timeline refresh before a turn jump failed";
    }
}

std::optional<QString> EnhancedChatJumpToTurn::locate(const QString &turnId) const
{
    return WorkspaceTimelineRendering::jumpTargetEntryId(turnId,
        m_chat.timelineEntries(m_dependencies.localStreamStatuses()));
}

std::optional<Role> EnhancedChatJumpToTurn::matchingRole(const QList<Role> &roles, const QString &roleId) const
{
    // Both sides folded: an agent id the hand-off wrote in capitals is still ours.
    const QString wanted = roleId.toLower();
    // The first match wins. It is returned as a copy because the loaded list ends before the
    // role's last use.
    const auto found =
        std::find_if(roles.cbegin(), roles.cend(), [&](const Role &role) { return role.id.toLower() == wanted; });
    return found == roles.cend() ? std::nullopt : std::optional<Role>(*found);
}

bool EnhancedChatJumpToTurn::isStillCurrent(const AssetHandoffNavigationIntent &intent) const
{
    // Compares the whole intent: one already consumed (no value) and one replaced by another turn
    // both count as outdated.
    return m_dependencies.pendingHandoffNavigation() == intent;
}

} // namespace quorell

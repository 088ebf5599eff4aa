#pragma once

#include "viewmodels/chat/ChatPart.h"

namespace quorell {

// The three backend lists the timeline merges with the messages (active
// turns, canonical thread events, turn activity), reloaded under generation
// and account checks, with the turns that ended on this device kept out.
class ChatTimeline final : public ChatPart
{
public:
    using ChatPart::ChatPart;

    const QList<TurnsAPI::ActiveTurnSummary> &activeTimelineTurns() const { return m_activeTimelineTurns; }
    const QList<ThreadsAPI::ThreadEvent> &threadTimelineEvents() const { return m_threadTimelineEvents; }
    const QList<TurnsAPI::ThreadActivityEvent> &threadTimelineActivityEvents() const
    {
        return m_threadTimelineActivityEvents;
    }
    const QSet<QString> &locallyCompletedTimelineTurnIds() const { return m_locallyCompletedTimelineTurnIds; }
    bool hasTriedThreadEvents() const { return m_hasTriedThreadEvents; }
    bool activeTurnSnapshotIsAuthoritative() const { return m_activeTurnSnapshotIsAuthoritative; }
    qint64 timelineRefreshGeneration() const { return m_timelineRefreshGeneration; }
    void raiseTimelineRefreshGeneration() { ++m_timelineRefreshGeneration; }

    QCoro::Task<bool> refreshTimeline(std::optional<QList<TurnsAPI::ActiveTurnSummary>> activeTurns,
        bool isAuthoritative);
    void markTimelineTurnCompletedLocally(const std::optional<QString> &turnId,
        const std::optional<QString> &agentRunId);
    bool isTimelineLoadCurrent(qint64 generation, const std::optional<WorkspaceAccountMutationContext> &context,
        const std::optional<QString> &expectedUserId) const;
    bool canApplyTimelineRefresh(qint64 generation, const std::optional<WorkspaceAccountMutationContext> &context,
        const std::optional<QString> &expectedUserId, const std::optional<QString> &expectedPendingMessageId) const;

private:
    QList<TurnsAPI::ActiveTurnSummary> m_activeTimelineTurns;
    QList<ThreadsAPI::ThreadEvent> m_threadTimelineEvents;
    QList<TurnsAPI::ThreadActivityEvent> m_threadTimelineActivityEvents;
    QSet<QString> m_locallyCompletedTimelineTurnIds;
    bool m_hasTriedThreadEvents{false};
    bool m_activeTurnSnapshotIsAuthoritative{false};
    qint64 m_timelineRefreshGeneration{0};
};

} // namespace quorell

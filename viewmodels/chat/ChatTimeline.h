#pragma once

#include "viewmodels/chat/ChatPart.h"

namespace quorell {

// The three backend lists the timeline merges with the messages (active
// turns, canonical thread events, turn activity), reloaded under generation
// and account checks, with the turns that ended on this device kept out.
// Refreshing is in ChatTimelineRefresh.cpp.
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
    // Makes every timeline refresh in flight drop its result.
    void raiseTimelineRefreshGeneration() { ++m_timelineRefreshGeneration; }

    // True when this refresh loaded the canonical events.
    QCoro::Task<bool> refreshTimeline(std::optional<QList<TurnsAPI::ActiveTurnSummary>> activeTurns,
        bool isAuthoritative);
    void markTimelineTurnCompletedLocally(const std::optional<QString> &turnId,
        const std::optional<QString> &agentRunId);
    // The generation, the view model's account context, the current one and
    // the signed-in user are all still those a load captured.
    bool isTimelineLoadCurrent(qint64 generation, const std::optional<WorkspaceAccountMutationContext> &context,
        const std::optional<QString> &expectedUserId) const;
    // Current, and nothing is being sent or processed, and the live session
    // still waits on the pending message it had.
    bool canApplyTimelineRefresh(qint64 generation, const std::optional<WorkspaceAccountMutationContext> &context,
        const std::optional<QString> &expectedUserId, const std::optional<QString> &expectedPendingMessageId) const;

private:
    // What a refresh captured at its start.
    struct RefreshCapture
    {
        qint64 generation{0};
        std::optional<WorkspaceAccountMutationContext> context{};
        std::optional<QString> userId{};
        std::optional<QString> pendingMessageId{};
    };
    // How the lost-worker recovery left the refresh.
    enum class RecoveryEnd { loadActivity, returnLoaded, stop };

    RefreshCapture beginRefresh();
    bool isRefreshCurrent(const RefreshCapture &capture) const;
    QCoro::Task<RecoveryEnd> recoverLostWorkerFailure(QList<ThreadsAPI::ThreadEvent> events, RefreshCapture capture);
    // Drops the lost-worker notices and puts the recovered failure, if any,
    // in their place.
    void applyLostWorkerRecovery(const std::optional<ChatMessage> &failure);

    // The turns and closable turn events of locally completed turns left out.
    QList<TurnsAPI::ActiveTurnSummary> withoutCompletedTurns(const QList<TurnsAPI::ActiveTurnSummary> &turns) const;
    QList<ThreadsAPI::ThreadEvent> withoutCompletedTurns(const QList<ThreadsAPI::ThreadEvent> &events) const;
    QList<TurnsAPI::ThreadActivityEvent> withoutCompletedTurns(
        const QList<TurnsAPI::ThreadActivityEvent> &events) const;
    // Summaries hold whole turn states and do not compare: every write notifies.
    void setActiveTimelineTurns(QList<TurnsAPI::ActiveTurnSummary> turns);

    QList<TurnsAPI::ActiveTurnSummary> m_activeTimelineTurns;
    QList<ThreadsAPI::ThreadEvent> m_threadTimelineEvents;
    QList<TurnsAPI::ThreadActivityEvent> m_threadTimelineActivityEvents;
    QSet<QString> m_locallyCompletedTimelineTurnIds;
    bool m_hasTriedThreadEvents{false};
    bool m_activeTurnSnapshotIsAuthoritative{false};
    qint64 m_timelineRefreshGeneration{0};
};

} // namespace quorell

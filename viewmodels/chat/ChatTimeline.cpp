#include "viewmodels/chat/ChatTimeline.h"

namespace quorell {

QCoro::Task<bool> ChatTimeline::refreshTimeline(std::optional<QList<TurnsAPI::ActiveTurnSummary>> activeTurns, bool isAuthoritative)
{
    co_return {};
}

void ChatTimeline::markTimelineTurnCompletedLocally(const std::optional<QString> &turnId, const std::optional<QString> &agentRunId)
{
}

bool ChatTimeline::isTimelineLoadCurrent(qint64 generation, const std::optional<WorkspaceAccountMutationContext> &context, const std::optional<QString> &expectedUserId) const
{
    return {};
}

bool ChatTimeline::canApplyTimelineRefresh(qint64 generation, const std::optional<WorkspaceAccountMutationContext> &context, const std::optional<QString> &expectedUserId, const std::optional<QString> &expectedPendingMessageId) const
{
    return {};
}

} // namespace quorell

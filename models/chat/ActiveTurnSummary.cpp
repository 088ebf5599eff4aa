/*
 * Reads running turns from JSON, one record at a time or as the list that wraps them. Ids, state,
 * status, version and the two pending flags must be there; the other fields may be absent and then
 * stay unset.
 */
#include "models/chat/ActiveTurnSummary.h"

#include "base/json/Reader.h"

namespace quorell::TurnsAPI {

ActiveTurnSummary ActiveTurnSummary::fromJson(const json::Reader &r)
{
    // The state first: the status rule reads it.
    ActiveTurnSummary summary;
    summary.state = r.required<TurnStateInner>("state");
    summary.turnId = r.required<QString>("turn_id");
    summary.threadId = r.required<QString>("thread_id");
    // Only the corrected status is kept, so a reader of the summary can't tell whether the sent
    // one was changed.
    summary.status = correctedWaitingStatus(r.required<QString>("status"), summary.state);
    summary.version = r.required<qint64>("version");
    summary.userId = r.optional<QString>("user_id");
    summary.agentRunId = r.optional<QString>("agent_run_id");
    summary.rootTurnId = r.optional<QString>("root_turn_id");
    summary.continuesFromTurnId = r.optional<QString>("continues_from_turn_id");
    summary.continuedByTurnId = r.optional<QString>("continued_by_turn_id");
    summary.sliceIndex = r.optional<qint64>("slice_index");
    // The pending flags are stored as sent; the status correction does not touch them.
    summary.hasPendingApproval = r.required<bool>("has_pending_approval");
    summary.hasPendingClarification = r.required<bool>("has_pending_clarification");
    summary.agentQuestion = r.optional<QString>("agent_question");
    summary.lastFactAt = r.optional<QString>("last_fact_at");
    summary.runStartedAt = r.optional<QString>("run_started_at");
    summary.localAgent = r.optional<LocalAgentPresence>("local_agent");
    summary.roleId = r.optional<QString>("role_id");
    return summary;
}

ActiveTurnListResponse ActiveTurnListResponse::fromJson(const json::Reader &r)
{
    // The key itself is required too: a response without "turns" is an error, not an empty list.
    return ActiveTurnListResponse{.turns = r.required<QList<ActiveTurnSummary>>("turns")};
}

} // namespace quorell::TurnsAPI

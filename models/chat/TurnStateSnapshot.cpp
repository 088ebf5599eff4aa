/*
 * Reads a turn's state in two layers: a strict envelope and, inside it, a lenient working state
 * whose unusable keys fall back to defaults. Both layers carry a status, and both pass it through
 * correctedWaitingStatus, which needs the inner state's consumed flag and open question. Those two
 * must therefore be read before either status is corrected.
 */
#include "models/chat/TurnStateSnapshot.h"

#include "base/json/Reader.h"
#include "models/common/StatusWord.h"

#include <limits>

namespace quorell {

namespace {

// Gives the highest approval version that counts as consumed. A missing key gives 0, 7 gives 7,
// and null, -1 or a text that is no integer gives the largest qint64.
qint64 approvalConsumedVersionOf(const json::Reader &r)
{
    static constexpr auto key = "approval_consumed_version";
    // Has to be asked separately, since the tolerant read below returns nothing both for a missing
    // key and for an unusable value.
    if (!r.contains(QLatin1String(key)))
        return 0;
    const std::optional<qint64> version = r.tolerant<qint64>(key);
    // Present but unusable means "every version consumed", so no stale
    // approval can come back.
    if (!version || *version < 0)
        return std::numeric_limits<qint64>::max();
    return *version;
}

} // namespace

QString correctedWaitingStatus(const QString &status, const TurnStateInner &state)
{
    // A question counts as open as soon as the optional is set, even with an empty text.
    if (!state.approvalConsumed || state.clarificationQuestion)
        return status;
    // The normalized word serves the comparison only; a status that does not match is returned in
    // its original spelling.
    if (normalizedStatusWord(status) == QLatin1String("awaiting_user"))
        return QStringLiteral("agent_unreachable");
    return status;
}

// Reads key by key with tolerant(), so one bad value costs its own field and leaves the others
// intact. A list or map that cannot be read becomes empty.
TurnStateInner TurnStateInner::fromJson(const json::Reader &r)
{
    TurnStateInner state;
    state.answer = r.tolerant<QString>("answer").value_or(QString());
    state.scratchpad = r.tolerant<QString>("scratchpad").value_or(QString());
    state.toolsInProgress =
        r.tolerant<QMap<QString, AnyCodable>>("tools_in_progress").value_or(QMap<QString, AnyCodable>());
    state.toolsCompleted = r.tolerant<QList<AnyCodable>>("tools_completed").value_or(QList<AnyCodable>());
    state.tasks = r.tolerant<QList<AgentTask>>("tasks").value_or(QList<AgentTask>());
    state.version = r.tolerant<qint64>("version").value_or(0);
    state.lastEventType = r.tolerant<QString>("last_event_type");
    state.lastProgressAt = r.tolerant<QString>("last_progress_at");
    state.errorCode = r.tolerant<QString>("error_code");
    state.resetAt = r.tolerant<QString>("reset_at");
    state.phase = r.tolerant<QString>("phase");
    state.currentProvider = r.tolerant<QString>("current_provider");
    state.currentModel = r.tolerant<QString>("current_model");
    state.lifecycleEvent = r.tolerant<QString>("lifecycle_event");
    state.stopReason = r.tolerant<QString>("stop_reason");
    state.clarificationQuestion = r.tolerant<QString>("clarification_question");
    // A consumed request leaves only its flag behind, so approvalRequest is set just while the
    // approval can still be answered. Without a readable request the flag stays false and no
    // status is corrected.
    if (auto request = r.tolerant<HermesApprovalRequest>("approval_request")) {
        state.approvalConsumed = request->isConsumed;
        if (!request->isConsumed)
            state.approvalRequest = std::move(request);
    }
    // Must come after clarificationQuestion and approvalConsumed are set, as the correction looks
    // at both. A missing status becomes "running", which the correction leaves alone.
    state.status = correctedWaitingStatus(r.tolerant<QString>("status").value_or(QStringLiteral("running")), state);
    state.approvalConsumedVersion = approvalConsumedVersionOf(r);
    state.runStatusMessage = r.tolerant<QString>("run_status_message");
    state.runningConfirmedAt = r.tolerant<QString>("running_confirmed_at");
    state.runningTool = r.tolerant<QString>("running_tool");
    state.debugTimeline =
        r.tolerant<QList<HermesRunTimelineEvent>>("debug_timeline").value_or(QList<HermesRunTimelineEvent>());
    state.artifacts = r.tolerant<QList<RunArtifact>>("artifacts").value_or(QList<RunArtifact>());
    return state;
}

// Any required key that is missing or mistyped fails the read, unlike in the inner state.
TurnStateSnapshot TurnStateSnapshot::fromJson(const json::Reader &r)
{
    TurnStateInner state = r.required<TurnStateInner>("state");
    // Worked out before the state is moved into the result. The two statuses are corrected
    // separately and may differ: with a consumed approval and no question, an outer
    // "awaiting_user" becomes "agent_unreachable" while an inner state without a status says
    // "running".
    const QString status = correctedWaitingStatus(r.required<QString>("status"), state);
    return TurnStateSnapshot{
        .turnId = r.required<QString>("turn_id"),
        .threadId = r.required<QString>("thread_id"),
        .userId = r.required<QString>("user_id"),
        .status = status,
        .state = std::move(state),
        .version = r.required<qint64>("version"),
        .startedAt = r.optional<QString>("started_at"),
        .runStartedAt = r.optional<QString>("run_started_at"),
        .finishedAt = r.optional<QString>("finished_at"),
        .cancelRequestedAt = r.optional<QString>("cancel_requested_at"),
        .updatedAt = r.optional<QString>("updated_at"),
        .agentRunId = r.optional<QString>("agent_run_id"),
        .rootTurnId = r.optional<QString>("root_turn_id"),
        .continuesFromTurnId = r.optional<QString>("continues_from_turn_id"),
        .continuedByTurnId = r.optional<QString>("continued_by_turn_id"),
        .sliceIndex = r.optional<qint64>("slice_index"),
    };
}

} // namespace quorell

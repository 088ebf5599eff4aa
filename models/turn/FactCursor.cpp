/*
 * Turns a stream of turn facts into callback calls, with a cursor that remembers how far the
 * stream has been applied. applyFact settles the turn and sequence number first, then reports the
 * fact's time, hands over the answer if needed, and last acts on the kind. Activity facts go on to
 * a helper that tells tool events from other signals. The cursor carries all state between calls,
 * so one cursor must be kept for the whole stream.
 */
#include "models/turn/FactCursor.h"

#include "base/time/Iso8601.h"
#include "models/turn/TurnFact.h"

#include <utility>

namespace quorell {

namespace {

template <typename Callback, typename... Args>
void callIfGiven(const Callback &callback, Args &&...args)
{
    if (callback)
        callback(std::forward<Args>(args)...);
}

void applyActivityFact(const TurnFact &fact, const std::optional<QDateTime> &at, const ProgressCallbacks &callbacks)
{
    const std::optional<QString> &status = fact.payload.status;
    // When a tool is named, a missing status means started, "error" or "failed" means failed, and
    // other text means succeeded.
    if (const std::optional<QString> &tool = fact.payload.tool) {
        TurnToolActivity::Phase phase = TurnToolActivity::Phase::succeeded;
        if (!status)
            phase = TurnToolActivity::Phase::started;
        else if (*status == QLatin1String("error") || *status == QLatin1String("failed"))
            phase = TurnToolActivity::Phase::failed;
        callIfGiven(callbacks.onToolEvent, TurnToolActivity{*tool, phase, at, fact.turnId});
        return;
    }
    if (!status)
        return;
    // Without a tool name the status alone decides, and the event carries an empty name. A status
    // not listed here is dropped silently.
    if (*status == QLatin1String("tool.started"))
        callIfGiven(callbacks.onToolEvent,
            TurnToolActivity{QString(), TurnToolActivity::Phase::started, at, fact.turnId});
    else if (*status == QLatin1String("tool.completed"))
        callIfGiven(callbacks.onToolEvent,
            TurnToolActivity{QString(), TurnToolActivity::Phase::succeeded, at, fact.turnId});
    else if (*status == QLatin1String("thread_state.started"))
        callIfGiven(callbacks.onThreadStateUpdateStarted);
    else if (*status == QLatin1String("steering_reply"))
        callIfGiven(callbacks.onSteeringReply);
}

} // namespace

bool applyFact(const TurnFact &fact, FactCursor &cursor, const ProgressCallbacks &callbacks)
{
    // Must come before the sequence check: with lastSeq 40, a new turn's fact 1 would otherwise be
    // dropped as a duplicate.
    if (fact.turnId != cursor.turnId)
        cursor = FactCursor::startingOn(fact.turnId);
    if (fact.seq <= cursor.lastSeq)
        return false;
    cursor.lastSeq = fact.seq;

    const std::optional<QDateTime> at = parseISO8601Timestamp(fact.at);
    // A fact whose time can't be parsed is still applied; only this call is skipped.
    if (at)
        callIfGiven(callbacks.onHeard, *at);

    const bool terminal = fact.kind == QLatin1String("terminal");
    // Has to run before the kinds below, or the reset would wipe the first delta.
    if (!terminal && !cursor.ownsAnswer) {
        // From here on the facts, not snapshots, write this turn's answer.
        cursor.ownsAnswer = true;
        callIfGiven(callbacks.onFactAnswerOwnership, fact.turnId);
        callIfGiven(callbacks.onAnswerReset);
    }

    const QString delta = fact.payload.delta.value_or(QString());
    if (fact.kind == QLatin1String("text")) {
        if (!delta.isEmpty())
            callIfGiven(callbacks.onAnswerDelta, delta);
    } else if (fact.kind == QLatin1String("reset")) {
        callIfGiven(callbacks.onAnswerReset);
    } else if (fact.kind == QLatin1String("update")) {
        if (!delta.isEmpty())
            callIfGiven(callbacks.onStatusUpdate, delta, at, fact.turnId);
    } else if (fact.kind == QLatin1String("activity")) {
        applyActivityFact(fact, at, callbacks);
    } else if (terminal && !cursor.terminalOutcome && fact.payload.outcome) {
        // A terminal fact without an outcome leaves the cursor open, so a later one can still fill
        // it.
        cursor.terminalOutcome = fact.payload.outcome;
        cursor.terminalMessageId = fact.payload.messageId;
    }
    return true;
}

} // namespace quorell

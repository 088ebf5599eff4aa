#include "models/turn/TurnFact.h"

#include "base/json/Reader.h"
#include "base/time/Iso8601.h"

namespace quorell {

namespace {

template<typename Callback, typename... Args>
void call(const Callback &callback, Args &&...args)
{
    if (callback)
        callback(std::forward<Args>(args)...);
}

void applyActivity(const TurnFact &fact, const std::optional<QDateTime> &at, const ProgressCallbacks &callbacks)
{
    const std::optional<QString> &status = fact.payload.status;
    if (const std::optional<QString> &tool = fact.payload.tool) {
        TurnToolActivity::Phase phase = TurnToolActivity::Phase::succeeded;
        if (!status)
            phase = TurnToolActivity::Phase::started;
        else if (*status == QLatin1String("error") || *status == QLatin1String("failed"))
            phase = TurnToolActivity::Phase::failed;
        call(callbacks.toolEvent, TurnToolActivity{*tool, phase, at, fact.turnId});
        return;
    }
    if (!status)
        return;
    if (*status == QLatin1String("tool.started"))
        call(callbacks.toolEvent, TurnToolActivity{QString(), TurnToolActivity::Phase::started, at, fact.turnId});
    else if (*status == QLatin1String("tool.completed"))
        call(callbacks.toolEvent, TurnToolActivity{QString(), TurnToolActivity::Phase::succeeded, at, fact.turnId});
    else if (*status == QLatin1String("thread_state.started"))
        call(callbacks.threadStateUpdateStarted);
    else if (*status == QLatin1String("steering_reply"))
        call(callbacks.steeringReply);
}

} // namespace

void applyFact(const TurnFact &fact, FactCursor &cursor, const ProgressCallbacks &callbacks)
{
    if (fact.turnId != cursor.turnId)
        cursor = FactCursor::startingOn(fact.turnId);
    if (cursor.highestSeq && fact.seq <= *cursor.highestSeq)
        return;
    cursor.highestSeq = fact.seq;

    const bool terminal = fact.kind == QLatin1String("terminal");
    if (!terminal && !cursor.factsOwnAnswer) {
        // From here on the facts, not snapshots, write the answer.
        cursor.factsOwnAnswer = true;
        call(callbacks.factAnswerOwnership, fact.turnId);
        call(callbacks.answerReset);
    }

    const std::optional<QDateTime> at = parseISO8601Timestamp(fact.at);
    const QString delta = fact.payload.delta.value_or(QString());
    if (fact.kind == QLatin1String("text")) {
        if (!delta.isEmpty())
            call(callbacks.answerDelta, delta);
    } else if (fact.kind == QLatin1String("reset")) {
        call(callbacks.answerReset);
    } else if (fact.kind == QLatin1String("update")) {
        if (!delta.isEmpty())
            call(callbacks.statusUpdate, delta, at, fact.turnId);
    } else if (fact.kind == QLatin1String("activity")) {
        applyActivity(fact, at, callbacks);
    } else if (terminal && !cursor.sawTerminal) {
        cursor.sawTerminal = true;
        cursor.terminalOutcome = fact.payload.outcome;
        cursor.terminalMessageId = fact.payload.messageId;
    }
}

std::optional<QString> FinishedTurn::terminalOutcome() const
{
    for (auto it = facts.crbegin(); it != facts.crend(); ++it) {
        if (it->kind == QLatin1String("terminal"))
            return it->payload.outcome;
    }
    if (last && (last->status == QLatin1String("completed") || last->status == QLatin1String("failed")
                 || last->status == QLatin1String("cancelled")))
        return last->status;
    return std::nullopt;
}

TurnFactPayload TurnFactPayload::fromJson(const json::Reader &r)
{
    return TurnFactPayload{
        .delta = r.optional<QString>("delta"),
        .tool = r.optional<QString>("tool"),
        .status = r.optional<QString>("status"),
        .outcome = r.optional<QString>("outcome"),
        .messageId = r.optional<QString>("message_id"),
    };
}

TurnFact TurnFact::fromJson(const json::Reader &r)
{
    // Read in the backend's key order, so the error names the same first failure.
    const qint64 seq = r.required<qint64>("seq");
    std::optional<QString> at = r.optional<QString>("at");
    QString kind = r.required<QString>("kind");
    TurnFactPayload payload = r.required<TurnFactPayload>("payload");
    QString turnId = r.required<QString>("turn_id");
    return TurnFact{.turnId = std::move(turnId), .seq = seq, .at = std::move(at), .kind = std::move(kind),
                    .payload = std::move(payload)};
}

} // namespace quorell

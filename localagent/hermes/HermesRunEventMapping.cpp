/*
 * Translates what a Hermes server reports about a run into the JSON events that are relayed. Two
 * inputs lead here: single stream events, which normalizedStreamEvent() filters and
 * coalescedDelta() can merge, and run-state snapshots, which runStateEvents() turns into an
 * approval prompt, an end event or nothing. Nothing is remembered between calls, so the caller
 * passes in whether an approval is pending and takes the new value from the result. A completed
 * snapshot without final text can be completed with an answer from the session, which
 * wantsSessionAnswer() tells the caller to fetch.
 */
#include "localagent/hermes/HermesRunEventMapping.h"

#include "base/text/Whitespace.h"
#include "localagent/hermes/HermesEventNormalization.h"
#include "localagent/runtimes/HermesDurableRunState.h"

#include <QtCore/QJsonValue>

namespace quorell::HermesRunEventMapping {

namespace {

using HermesEventNormalization::hermesApprovalRequestEvent;
using HermesEventNormalization::normalizedHermesEvent;
using HermesEventNormalization::presentableApprovalPayload;
using HermesDurableRunState::snapshotStatus;

const QString eventKey = QStringLiteral("event");
const QString runIdKey = QStringLiteral("run_id");
const QString deltaKey = QStringLiteral("delta");
const QString outputKey = QStringLiteral("output");
const QString usageKey = QStringLiteral("usage");
const QString runtimeKey = QStringLiteral("runtime");

QString stringOrEmpty(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// Sets key on target from source when source holds it (null included).
void copyWhenHeld(QJsonObject &target, const QJsonObject &source, const QString &key)
{
    if (source.contains(key))
        target.insert(key, source.value(key));
}

// The "run.completed" fact of a completed snapshot.
QJsonObject completedFact(const QJsonObject &snapshot, const QString &runId,
    const std::optional<QString> &sessionAnswer)
{
    // Kept as the fallback: if normalisation refuses the event with usage and runtime, the run's
    // end is still reported, without them.
    const QJsonObject bare{{eventKey, QStringLiteral("run.completed")}, {runIdKey, runId}};
    QJsonObject completed = bare;
    copyWhenHeld(completed, snapshot, usageKey);
    copyWhenHeld(completed, snapshot, runtimeKey);
    QJsonObject fact = normalizedHermesEvent(completed, runId).value_or(bare);
    // Inserted after normalisation, so the final text goes on exactly as the snapshot holds it.
    if (const std::optional<QString> text = finalText(snapshot)) {
        fact.insert(outputKey, *text);
        return fact;
    }
    if (!sessionAnswer)
        return fact;
    // The recovered answer replaces the "run.completed" event instead of joining it. Usage and
    // runtime are copied from the normalised fact, not from the raw snapshot.
    QJsonObject answered = sessionAnswerEvent(*sessionAnswer, runId);
    copyWhenHeld(answered, fact, usageKey);
    copyWhenHeld(answered, fact, runtimeKey);
    return answered;
}

} // namespace

QString eventKind(const QJsonObject &event)
{
    return stringOrEmpty(event, eventKey);
}

bool isTerminalFactStatus(const QString &status)
{
    // The push loop finishes the run once a reply's status passes this test.
    return status == QLatin1StringView("completed") || status == QLatin1StringView("failed")
        || status == QLatin1StringView("cancelled");
}

std::optional<QJsonObject> normalizedStreamEvent(const QJsonObject &raw, const QString &runId)
{
    std::optional<QJsonObject> normalized = normalizedHermesEvent(raw, runId);
    if (!normalized)
        return std::nullopt;
    const QString kind = eventKind(*normalized);
    if (kind == QLatin1StringView("message.delta")) {
        // Text is taken from raw, not from the normalised event, so that it stays whole. Only an
        // empty delta is dropped: one of spaces or a line break is part of the answer.
        const QJsonValue delta = raw.value(deltaKey);
        if (!delta.isString() || delta.toString().isEmpty())
            return std::nullopt;
        normalized->insert(deltaKey, delta);
    } else if (kind == QLatin1StringView("run.completed")) {
        const QJsonValue output = raw.value(outputKey);
        // With a blank or non-string output the event still goes on, in the form normalisation
        // gave it.
        if (output.isString() && !text::isBlank(output.toString()))
            normalized->insert(outputKey, output);
    }
    return normalized;
}

bool isTextDelta(const QJsonObject &event)
{
    return eventKind(event) == QLatin1StringView("message.delta") && event.value(deltaKey).isString();
}

std::optional<QJsonObject> coalescedDelta(const QJsonObject &newEvent, const QJsonObject &last)
{
    if (!isTextDelta(newEvent) || !isTextDelta(last))
        return std::nullopt;
    QJsonObject merged = last;
    // The older text comes first although it is the second parameter: last "Hel" and newEvent "lo"
    // give "Hello".
    merged.insert(deltaKey, last.value(deltaKey).toString() + newEvent.value(deltaKey).toString());
    return merged;
}

std::optional<QString> finalText(const QJsonObject &snapshot)
{
    QJsonValue candidate = snapshot.value(outputKey);
    // The fallback depends on the type, not the content: an "output" of "" beside a
    // "final_response" of "Hi" gives nothing, while an "output" of null gives "Hi".
    if (!candidate.isString())
        candidate = snapshot.value(QLatin1StringView("final_response"));
    if (!candidate.isString() || text::isBlank(candidate.toString()))
        return std::nullopt;
    return candidate.toString();
}

bool wantsSessionAnswer(const QJsonObject &snapshot)
{
    // A failed or cancelled run never asks for an answer, even when it has no text.
    return snapshotStatus(snapshot) == QLatin1StringView("completed") && !finalText(snapshot);
}

QJsonObject sessionAnswerEvent(const QString &answer, const QString &runId)
{
    return {{eventKey, QString(recoveredAnswerEventName)}, {QStringLiteral("answer"), answer}, {runIdKey, runId}};
}

RunStateEvents runStateEvents(const QJsonObject &snapshot, const QString &runId, bool approvalPending,
    bool detailDeadlinePassed, const std::optional<QString> &sessionAnswer)
{
    const QString status = snapshotStatus(snapshot);
    const QString lastEvent = text::trimWhitespaceAndNewlines(stringOrEmpty(snapshot, QStringLiteral("last_event")));

    // Either sign is enough, and both are tested before the end states. The last event is trimmed
    // first, so "approval.request" followed by a line break counts as well.
    if (status == QLatin1StringView("waiting_for_approval") || lastEvent == QLatin1StringView("approval.request")) {
        // The prompt has already been relayed: no second one is queued, but the flag stays true so
        // that the next snapshot does not send it again.
        if (approvalPending)
            return {.events = {}, .terminal = false, .approvalPending = true};
        const std::optional<QJsonObject> prompt =
            normalizedHermesEvent(hermesApprovalRequestEvent(snapshot, runId), runId);
        const std::optional<QJsonObject> presentable =
            prompt ? presentableApprovalPayload(*prompt, detailDeadlinePassed) : std::nullopt;
        // The prompt cannot be shown yet. The flag comes back false, so a later snapshot tries
        // again, and once the detail deadline has passed the bare form may be accepted.
        if (!presentable)
            return {};
        return {.events = {*presentable}, .terminal = false, .approvalPending = true};
    }
    if (status == QLatin1StringView("completed"))
        return {.events = {completedFact(snapshot, runId, sessionAnswer)}, .terminal = true, .approvalPending = false};
    // The status doubles as the end of the event name: "failed" gives "run.failed".
    if (status == QLatin1StringView("failed") || status == QLatin1StringView("cancelled"))
        return {.events = {QJsonObject{{eventKey, QStringLiteral("run.") + status}, {runIdKey, runId}}},
            .terminal = true,
            .approvalPending = false};
    // Any other status queues nothing and returns approvalPending as false whatever was passed in,
    // so a later approval request can be relayed anew.
    return {};
}

} // namespace quorell::HermesRunEventMapping

/*
 * Turns one state snapshot, together with a record of what already went out, into the chunks to
 * send next and a verdict on whether the call ends. The plan works on its own copy of the caller's
 * progress and marks each announcement there, so the caller must carry that copy into the next
 * round or announcements repeat. A pending approval is handled first and returns early; a
 * resolution precedes the events of the run's end. approvalResolutionChunk instead changes the
 * caller's progress in place.
 */
#include "localagent/runtimes/HermesDurableRunState.h"

#include "base/text/Whitespace.h"
#include "localagent/hermes/HermesEventNormalization.h"
#include "localagent/runtimes/HermesDurableRunChunks.h"
#include "localagent/runtimes/HermesSessionRecovery.h"

namespace quorell::HermesDurableRunState {

namespace {

namespace chunks = HermesDurableRunChunks;

// A missing key and a value of another type both read as empty, which matches none of the statuses
// or events compared below.
QString trimmedString(const QJsonObject &state, const QString &key)
{
    const QJsonValue value = state.value(key);
    return value.isString() ? text::trimWhitespaceAndNewlines(value.toString()) : QString();
}

bool hasEnded(const QString &status)
{
    return status == QLatin1StringView("completed") || status == QLatin1StringView("failed")
        || status == QLatin1StringView("cancelled");
}

// The approval request the snapshot waits for, once it may go out.
std::optional<QJsonObject> approvalRequest(const QJsonObject &state, const QString &runId, bool approvalDeadlinePassed)
{
    const QJsonObject snapshotEvent = HermesEventNormalization::hermesApprovalRequestEvent(state, runId);
    // A request that normalisation refuses is replaced by a bare approval.request event, which
    // still has to pass the presentability check. An empty result from that check makes the plan
    // neither send nor suspend.
    const QJsonObject event = HermesEventNormalization::normalizedHermesEvent(snapshotEvent, runId)
                                  .value_or(hermesRunEvent(QStringLiteral("approval.request"), {}, runId));
    return HermesEventNormalization::presentableApprovalPayload(event, approvalDeadlinePassed);
}

void addCompletion(HermesDurableRunStateRecoveryPlan &plan, const QJsonObject &state, const QString &runId,
    const QString &answer)
{
    plan.chunks.append(chunks::recoveredAnswerChunk(answer));
    QJsonObject fields;
    for (const QString &key : {QStringLiteral("usage"), QStringLiteral("runtime")}) {
        // Only keys the snapshot has are copied, so an absent usage does not become a null field.
        if (state.contains(key))
            fields.insert(key, state.value(key));
    }
    plan.chunks.append(chunks::eventChunk(hermesRunEvent(QStringLiteral("run.completed"), fields, runId)));
    // With "Hel" emitted and the answer "Hello", the tail is "lo" and emittedText grows to
    // "Hello", so the same answer yields no tail again.
    if (const std::optional<QString> tail = unsentOutputSuffix(answer, plan.progress.emittedText)) {
        plan.chunks.append(chunks::contentChunk(*tail));
        plan.progress.emittedText += *tail;
        plan.progress.emittedContent = true;
    }
    plan.chunks.append(chunks::stopChunk());
    plan.isTerminal = true;
}

} // namespace

QString snapshotStatus(const QJsonObject &state)
{
    return trimmedString(state, QStringLiteral("status")).toLower();
}

HermesDurableRunStateRecoveryPlan makeHermesDurableRunStateRecoveryPlan(const QJsonObject &state, const QString &runId,
    const HermesDurableRunProgress &progress, bool approvalDeadlinePassed,
    const std::optional<QString> &recoveredAnswer)
{
    const QString status = snapshotStatus(state);
    const QString lastEvent = trimmedString(state, QStringLiteral("last_event"));

    HermesDurableRunStateRecoveryPlan plan;
    plan.progress = progress;
    plan.progress.emittedContent = progress.emittedContent || !progress.emittedText.isEmpty();

    if (status == QLatin1StringView("waiting_for_approval") || lastEvent == QLatin1StringView("approval.request")) {
        // Already announced: the call suspends without a second chunk.
        if (progress.emittedApprovalRequest) {
            plan.shouldSuspend = true;
        } else if (const std::optional<QJsonObject> request = approvalRequest(state, runId, approvalDeadlinePassed)) {
            plan.chunks.append(chunks::eventChunk(*request));
            plan.shouldSuspend = true;
            plan.progress.emittedApprovalRequest = true;
        }
        return plan;
    }

    // A run that ended after its request went out counts as resolved whatever its last event says.
    // The two event names count on their own, whether or not this progress holds a request.
    const bool resolved = lastEvent == QLatin1StringView("approval.responded")
        || lastEvent == QLatin1StringView("approval.resolved") || (progress.emittedApprovalRequest && hasEnded(status));
    if (resolved && !progress.emittedApprovalResolution) {
        plan.chunks.append(chunks::eventChunk(hermesRunEvent(QStringLiteral("approval.resolved"), {}, runId)));
        plan.progress.emittedApprovalResolution = true;
    }
    if (status == QLatin1StringView("completed")) {
        addCompletion(plan, state, runId, recoveredAnswer.value_or(QString()));
    } else if (status == QLatin1StringView("failed") || status == QLatin1StringView("cancelled")) {
        const QString name = QStringLiteral("run.") + status;
        plan.chunks.append(chunks::eventChunk(hermesRunEvent(name, {}, runId)));
        // Both errorMessage and isTerminal are set, so a reader of the plan must test errorMessage
        // first to tell a failure from a completion.
        plan.errorMessage = QStringLiteral("Hermes ") + name;
        plan.isTerminal = true;
    }
    return plan;
}

QJsonObject hermesRunEvent(const QString &name, const QJsonObject &fields, const QString &runId)
{
    QJsonObject event = fields;
    // Written after the copy, so a field named event or run_id cannot replace the given values.
    event.insert(QStringLiteral("event"), name);
    event.insert(QStringLiteral("run_id"), runId);
    return HermesEventNormalization::normalizedHermesEvent(event, runId)
        .value_or(QJsonObject{{QStringLiteral("event"), name}});
}

std::optional<QString> unsentOutputSuffix(const QString &output, const QString &emittedText)
{
    if (output.isEmpty())
        return std::nullopt;
    if (emittedText.isEmpty())
        return output;
    // This check must precede the slice: it ensures that emittedText.size() lies within output.
    if (!HermesSessionRecovery::hasUnicodeScalarPrefix(emittedText, output) || output.size() == emittedText.size())
        return std::nullopt;
    return output.sliced(emittedText.size());
}

std::optional<QJsonObject> approvalResolutionChunk(HermesDurableRunProgress &progress, const QString &runId)
{
    if (!progress.emittedApprovalRequest || progress.emittedApprovalResolution)
        return std::nullopt;
    const std::optional<QJsonObject> event = HermesEventNormalization::normalizedHermesEvent(
        QJsonObject{{QStringLiteral("event"), QStringLiteral("approval.responded")}, {QStringLiteral("run_id"), runId}},
        runId);
    if (!event)
        return std::nullopt;
    // Set only once the event exists, so a refused event leaves progress unchanged.
    progress.emittedApprovalResolution = true;
    return HermesDurableRunChunks::eventChunk(*event);
}

} // namespace quorell::HermesDurableRunState

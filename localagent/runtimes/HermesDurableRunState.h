#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// What one Hermes durable run tool call has forwarded so far, kept for the
// whole call and shared by its event stream and its state polls, so that
// nothing is announced twice.
struct HermesDurableRunProgress
{
    // Some answer text went out.
    bool emittedContent = false;
    // All answer text that went out, in order.
    QString emittedText{};
    bool emittedApprovalRequest = false;
    bool emittedApprovalResolution = false;

    friend bool operator==(const HermesDurableRunProgress &, const HermesDurableRunProgress &) = default;
};

// What one run state snapshot asks of the tool call.
struct HermesDurableRunStateRecoveryPlan
{
    // To send upstream, in order.
    QList<QJsonObject> chunks{};
    // The run completed, failed or was cancelled.
    bool isTerminal = false;
    // The call ends now, suspended on an approval request.
    bool shouldSuspend = false;
    // The progress once the chunks went out, to keep for the next round.
    HermesDurableRunProgress progress{};
    // "Hermes run.failed" or "Hermes run.cancelled", only for those ends.
    std::optional<QString> errorMessage{};
};

// How a Hermes durable run's state snapshot ({"status", "last_event",
// "usage", "runtime" and the approval fields}) turns into chunks, given
// what was already forwarded. Pure.
namespace HermesDurableRunState {

// The snapshot's "status" (a string, else empty), trimmed of white space
// and line breaks, in lower case.
QString snapshotStatus(const QJsonObject &state);

// A snapshot waiting for approval ("waiting_for_approval", or a last event
// "approval.request" whatever the status) gives its approval request once,
// when it can be presented (disarmed once approvalDeadlinePassed), and
// suspends; otherwise an approval announced before is resolved first, then
// "completed" gives the recovered answer, "run.completed" with the
// snapshot's usage and runtime, the answer's unsent tail and the stop
// chunk, and "failed" or "cancelled" their run event and error message.
HermesDurableRunStateRecoveryPlan makeHermesDurableRunStateRecoveryPlan(const QJsonObject &state, const QString &runId,
    const HermesDurableRunProgress &progress, bool approvalDeadlinePassed,
    const std::optional<QString> &recoveredAnswer);

// fields with "event" name and "run_id" runId, normalised for forwarding;
// {"event": name} alone when normalisation refuses it.
QJsonObject hermesRunEvent(const QString &name, const QJsonObject &fields, const QString &runId);

// What of a final output has not gone out yet: all of it when nothing
// was emitted, the rest after the emitted text when the output begins with
// it (compared in scalars); nothing when the output is empty, nothing
// follows, or it does not begin with the emitted text.
std::optional<QString> unsentOutputSuffix(const QString &output, const QString &emittedText);

// The event chunk announcing "approval.resolved", once an approval request
// went out and no resolution did yet; marks the resolution announced.
// Nothing otherwise.
std::optional<QJsonObject> approvalResolutionChunk(HermesDurableRunProgress &progress, const QString &runId);

} // namespace HermesDurableRunState

} // namespace quorell

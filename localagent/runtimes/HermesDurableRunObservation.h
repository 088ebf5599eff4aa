#pragma once

#include "localagent/runtimes/HermesDurableRun.h"

// Private to the durable runs: how a bound run is followed.
namespace quorell::HermesDurableRunObservation {

// A bound run, as its creation hands it over.
struct Observation
{
    QString requestId{};
    // As the call wrote it; it is parsed again.
    QString baseUrl{};
    QString runId{};
    std::optional<QString> apiKey{};
    RuntimeRequestFrame::Headers headers{};
    QString sessionId{};
    // For "poll_interval_seconds".
    QJsonObject payload{};
};

// Follows the run's event stream, then its state polls, and sends the
// call's final result; the success flag of the whole call.
QCoro::Task<bool> observeHermesDurableRun(HermesDurableRuns::Dependencies deps, Observation observation,
    CancellationToken token);

} // namespace quorell::HermesDurableRunObservation

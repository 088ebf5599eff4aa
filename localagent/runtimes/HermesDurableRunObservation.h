#pragma once

#include "localagent/runtimes/HermesDurableRun.h"

// Private to the durable runs: how a bound run is followed.
namespace quorell::HermesDurableRunObservation {

// A bound run, as its creation hands it over.
struct Observation
{
    QString requestId{};
    // The server as the creation checked it.
    RuntimeRequestFrame::Endpoint endpoint{};
    QString runId{};
    QString sessionId{};
    // The payload's "poll_interval_seconds".
    double pollIntervalSeconds = 0;
};

// Follows the run's event stream, then its state polls, and sends the
// call's final result; the success flag of the whole call.
QCoro::Task<bool> observeHermesDurableRun(HermesDurableRuns::Dependencies deps, Observation observation,
    CancellationToken token);

} // namespace quorell::HermesDurableRunObservation

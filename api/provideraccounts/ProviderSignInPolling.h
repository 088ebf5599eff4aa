#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace quorell {

class APIClient;
class Clock;

namespace ProviderAccountsAPI {

struct AzureEntraPollResponse;

// The wait between Codex polls: the device code's interval, never under 3 s.
std::chrono::seconds codexPollWait(qint64 interval);
// The wait between Entra polls: the device code's interval, or a poll's
// retry_after once one carries it, never under 1 s.
std::chrono::seconds entraPollWait(qint64 seconds);

struct EntraPollLimits
{
    // A device code lives minutes; a flow that never settles is abandoned.
    int maxPolls = 300;
    // A poll that failed for a passing reason (transport, server error);
    // polling goes on after it.
    std::function<void(const std::exception_ptr &error)> onPollFailed = [](const std::exception_ptr &) {};
};

// Polls the Entra flow one wait apart (the first one wait after the start)
// until a reply other than "pending" arrives, and returns that reply; polls
// never overlap. A 4xx answer is the backend refusing the flow for good: it
// ends the polling with that error. Gives up with nullopt after
// limits.maxPolls polls. The token ends it with Cancelled.
QCoro::Task<std::optional<AzureEntraPollResponse>> pollAzureEntraUntilSettled(QString flowId, qint64 interval,
    APIClient &client, Clock &clock, EntraPollLimits limits = {}, CancellationToken token = {});

} // namespace ProviderAccountsAPI

} // namespace quorell

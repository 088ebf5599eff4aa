#pragma once

#include "base/async/Cancellation.h"
#include "base/error/AreaError.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace quorell {

class Clock;

// A presence report, or another push clean-up, failed or did not finish
// within its limit; the two are not told apart.
class PresenceReportTimeoutError final : public AreaError<>
{
public:
    QString typeName() const override { return QStringLiteral("PresenceReportTimeoutError"); }
    QString message() const override { return QStringLiteral("The report to the server did not finish in time."); }
};

// The push service's bounded wait: runs operation but waits no longer than
// timeout (rounded up to whole milliseconds), completing when it succeeds
// and throwing PresenceReportTimeoutError as soon as it fails or time is up.
// The operation's token then fires and its later outcome is ignored.
QCoro::Task<void> withPresenceReportTimeout(Clock &clock, std::chrono::nanoseconds timeout,
    std::function<QCoro::Task<void>(CancellationToken)> operation);

} // namespace quorell

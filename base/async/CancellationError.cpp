#include "base/async/CancellationError.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/error/Error.h"

namespace quorell {

namespace {
// The platform's code of a cancelled URL load, in the domain transport errors report.
constexpr qint64 urlLoadingCancelledCode = -999;
} // namespace

bool isCancelled(const std::exception_ptr &error)
{
    return readError(
        error, [](const Error &e) { return dynamic_cast<const Cancelled *>(&e) != nullptr; }, false);
}

bool isCancellationError(const std::exception_ptr &error)
{
    return isCancelled(error)
        || readError(
            error,
            [](const Error &e) {
                return e.typeName() == QLatin1String("URLError") && e.errorCode() == urlLoadingCancelledCode;
            },
            false);
}

} // namespace quorell

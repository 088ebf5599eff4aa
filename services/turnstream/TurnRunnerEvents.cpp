#include "services/turnstream/TurnRunner.h"

#include "base/async/CancellationError.h"

namespace quorell {

bool TurnRunner::isCancellation(const std::exception_ptr &error, const CancellationToken &token)
{
    return token.isCancelled() || isCancellationError(error);
}

} // namespace quorell

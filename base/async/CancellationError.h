#pragma once

#include <exception>

namespace quorell {

// Whether error is our own Cancelled: a cancelled task, or a request we
// aborted. An error that only reports a cancelled load elsewhere is not.
bool isCancelled(const std::exception_ptr &error);

// Whether error reports a cancellation rather than a failure: our own
// Cancelled (a cancelled task, or a request we aborted), or any error of the
// URL-loading domain with its cancellation code (-999). Callers report only
// what this leaves out.
bool isCancellationError(const std::exception_ptr &error);

} // namespace quorell

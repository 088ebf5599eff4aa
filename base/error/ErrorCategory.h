#pragma once

namespace quorell {

// The kind of failure an error is, as analytics groups failures and as a
// screen picks its recovery (sign in again, retry, check settings).
enum class ErrorCategory {
    notFound,
    authRequired,
    authRejected,
    permissionRequired,
    relayOffline,
    network,
    timeout,
    invalidConfiguration,
    serverError,
    refused,
    verificationFailed,
    notReady,
    unknown,
};

// The category of an HTTP error status.
ErrorCategory categoryForHttpStatus(int status);

} // namespace quorell

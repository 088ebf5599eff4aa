/*
 * Gives each sign-in failure its text and category, and picks a cancelled sign-in out of a stored
 * exception.
 */
#include "platform/webauth/WebAuthenticationSessionError.h"

#include "base/error/Error.h"
#include "base/error/ErrorCategory.h"

namespace quorell {

QString WebAuthenticationSessionError::message() const
{
    switch (code()) {
    case Code::canceledLogin:
        return QStringLiteral("The sign-in was canceled.");
    case Code::timedOut:
        return QStringLiteral("The sign-in took too long. Please try again.");
    case Code::cannotOpenBrowser:
        return QStringLiteral("The web browser could not be opened for the sign-in.");
    }
    // Reached only by a value outside the enum, such as one cast from an int.
    return QStringLiteral("The sign-in could not be completed.");
}

ErrorCategory WebAuthenticationSessionError::category() const
{
    return code() == Code::timedOut ? ErrorCategory::timeout : ErrorCategory::unknown;
}

bool isCanceledWebLogin(const std::exception_ptr &error)
{
    return readError<bool>(
        error,
        [](const Error &e) {
            // The cast gives null for other kinds of Error, so another area's code 1 does not
            // count as a cancel.
            const auto *web = dynamic_cast<const WebAuthenticationSessionError *>(&e);
            return web && web->code() == WebAuthenticationSessionError::Code::canceledLogin;
        },
        false);
}

} // namespace quorell

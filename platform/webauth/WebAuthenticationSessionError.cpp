#include "platform/webauth/WebAuthenticationSessionError.h"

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
    return QStringLiteral("The sign-in could not be completed.");
}

ErrorCategory WebAuthenticationSessionError::category() const
{
    return code() == Code::timedOut ? ErrorCategory::timeout : ErrorCategory::unknown;
}

} // namespace quorell

#include "platform/identity/IdentityError.h"

#include "base/error/ErrorCategory.h"

namespace quorell {

bool IdentityError::isDefined() const
{
    switch (code()) {
    case Code::invalidCustomToken:
    case Code::customTokenMismatch:
    case Code::invalidCredential:
    case Code::userDisabled:
    case Code::operationNotAllowed:
    case Code::emailAlreadyInUse:
    case Code::invalidEmail:
    case Code::wrongPassword:
    case Code::tooManyRequests:
    case Code::userNotFound:
    case Code::accountExistsWithDifferentCredential:
    case Code::requiresRecentLogin:
    case Code::noSuchProvider:
    case Code::invalidUserToken:
    case Code::networkError:
    case Code::userTokenExpired:
    case Code::invalidAPIKey:
    case Code::userMismatch:
    case Code::credentialAlreadyInUse:
    case Code::weakPassword:
    case Code::appNotAuthorized:
    case Code::keychainError:
    case Code::internalError:
    case Code::webContextCancelled:
    case Code::nullUser:
        return true;
    }
    return false;
}

QString IdentityError::message() const
{
    switch (code()) {
    case Code::networkError:
        return QStringLiteral("The identity service could not be reached.");
    case Code::invalidCredential:
    case Code::wrongPassword:
    case Code::userNotFound:
    case Code::invalidEmail:
        return QStringLiteral("The e-mail address or the password is not right.");
    case Code::emailAlreadyInUse:
        return QStringLiteral("An account with this e-mail address exists already.");
    case Code::weakPassword:
        return QStringLiteral("The password is too weak.");
    case Code::invalidUserToken:
    case Code::userTokenExpired:
    case Code::nullUser:
        return QStringLiteral("The sign-in has ended. Please sign in again.");
    case Code::keychainError:
        // Only the keyring can have failed: the service was never asked.
        return QStringLiteral("Your desktop keyring couldn\u2019t forget this sign-in. If it\u2019s locked, unlock it, "
                              "then try again.");
    default:
        return QStringLiteral("The identity service refused the request.");
    }
}

ErrorCategory IdentityError::category() const
{
    return code() == Code::networkError ? ErrorCategory::network : ErrorCategory::unknown;
}

} // namespace quorell

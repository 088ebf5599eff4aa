/*
 * Classifies a caught sign-in error twice: authError picks what the user reads, and
 * authAttemptOutcome picks how analytics counts it. Both look for a superseded sign-in first and
 * then for an identity error, whose code selects the result. A wrong password, for example,
 * becomes invalidCredentials on screen and a failure with authRejected in analytics.
 */
#include "base/error/Error.h"
#include "services/auth/AppAuthError.h"
#include "services/auth/AuthService.h"

#include "platform/identity/IdentityError.h"
#include "platform/webauth/WebAuthenticationSessionError.h"
#include "services/analytics/FailureCategory.h"

namespace quorell {

namespace {

// Returns a copy, so callers can switch on the code without holding on to the exception object. An
// Error of another type gives nullopt.
std::optional<IdentityError> identityErrorOf(const std::exception_ptr &error)
{
    return readError<std::optional<IdentityError>>(
        error,
        [](const Error &e) -> std::optional<IdentityError> {
            if (const auto *identity = dynamic_cast<const IdentityError *>(&e))
                return *identity;
            return std::nullopt;
        },
        std::nullopt);
}

bool isSignInSuperseded(const std::exception_ptr &error)
{
    return readError<bool>(
        error,
        [](const Error &e) {
            const auto *appAuth = dynamic_cast<const AppAuthError *>(&e);
            return appAuth && appAuth->code() == AppAuthError::Code::signInSuperseded;
        },
        false);
}

} // namespace

AppAuthError AuthService::authError(const std::exception_ptr &error)
{
    using Code = IdentityError::Code;
    // Must come before the identity lookup: this is an AppAuthError, not an IdentityError, and
    // would otherwise end up with the unexpected-error message.
    if (isSignInSuperseded(error))
        return AppAuthError(AppAuthError::Code::signInSuperseded);
    const auto identity = identityErrorOf(error);
    // An identity error whose code is not defined is treated like a foreign error, so the default
    // branch below is reached only by defined codes without a case of their own.
    if (!identity || !identity->isDefined())
        return AppAuthError::unknown(AppAuthError::unexpectedErrorMessage());
    switch (identity->code()) {
    case Code::invalidCredential:
    case Code::invalidEmail:
    case Code::wrongPassword:
    case Code::userNotFound:
        return AppAuthError(AppAuthError::Code::invalidCredentials);
    case Code::emailAlreadyInUse:
        return AppAuthError(AppAuthError::Code::emailAlreadyInUse);
    case Code::accountExistsWithDifferentCredential:
        return AppAuthError(AppAuthError::Code::accountExistsWithDifferentCredential);
    case Code::networkError:
        return AppAuthError(AppAuthError::Code::networkError);
    case Code::weakPassword:
        return AppAuthError(AppAuthError::Code::weakPassword);
    default:
        return AppAuthError::unknown(AppAuthError::authenticationFailedMessage());
    }
}

// Only failures carry a category; superseded and cancelled attempts have none.
AuthService::AttemptOutcome AuthService::authAttemptOutcome(const std::exception_ptr &error, bool wasIdle)
{
    using Code = IdentityError::Code;
    using Outcome = AuthAttemptOutcome;
    using Category = AnalyticsFailureCategory;
    // The same error counts in two ways. With wasIdle true the attempt was overtaken later and is
    // superseded; with wasIdle false another sign-in was already committing, so it is a failure
    // with notReady.
    if (isSignInSuperseded(error))
        return wasIdle ? AttemptOutcome{Outcome::superseded, std::nullopt}
                       : AttemptOutcome{Outcome::failure, Category::notReady};
    // Checked ahead of the identity lookup, since a closed web login that is no IdentityError
    // would be counted as a failure there.
    if (isCanceledWebLogin(error))
        return {Outcome::cancelled, std::nullopt};
    const auto identity = identityErrorOf(error);
    if (!identity || !identity->isDefined())
        return {Outcome::failure, analyticsFailureCategory(error)};
    switch (identity->code()) {
    case Code::invalidCredential:
    case Code::invalidEmail:
    case Code::wrongPassword:
    case Code::userNotFound:
        return {Outcome::failure, Category::authRejected};
    // These two share a category here, although authError keeps them apart to show different
    // sentences.
    case Code::emailAlreadyInUse:
    case Code::accountExistsWithDifferentCredential:
        return {Outcome::failure, Category::refused};
    case Code::networkError:
        return {Outcome::failure, Category::network};
    case Code::weakPassword:
        return {Outcome::failure, Category::invalidConfiguration};
    case Code::webContextCancelled:
        return {Outcome::cancelled, std::nullopt};
    default:
        return {Outcome::failure, Category::unknown};
    }
}

} // namespace quorell

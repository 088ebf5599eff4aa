/*
 * Pins two static mappings that AuthService applies to a caught exception: one picks the error a
 * user sees, the other the outcome and category sent to analytics. Both take a std::exception_ptr,
 * so one table can mix exception types, and neither needs a service instance. They can differ for
 * the same input: a web sheet closed by the user is an unknown error on screen but counts as
 * cancelled in analytics.
 */
#include "services/auth/AuthService.h"

#include "api/client/APIError.h"
#include "platform/identity/IdentityError.h"
#include "platform/webauth/WebAuthenticationSessionError.h"
#include "services/analytics/FailureCategory.h"
#include "services/auth/AppAuthError.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

std::exception_ptr webSheetError(WebAuthenticationSessionError::Code code)
{
    return std::make_exception_ptr(WebAuthenticationSessionError(code));
}

// Takes a raw number rather than an enumerator, so a table can also feed in 17123, which both
// mappings treat as undefined.
std::exception_ptr identityError(int code)
{
    return std::make_exception_ptr(IdentityError::fromRawCode(code));
}

// Both sentences go with Code::unknown, so the code alone can't tell them apart. This one covers
// exceptions that aren't a defined identity error; kFailed covers identity codes that are defined
// but have no AppAuthError code of their own, such as 17010.
const QString kUnexpected = QStringLiteral("An unexpected error occurred. Please try again.");
const QString kFailed = QStringLiteral("Authentication failed. Please try again.");

// An AppAuthError isn't simply handed through. signInSuperseded keeps its code, but weakPassword
// comes back as unknown, and an unknown loses its own message to the generic sentence.
TEST(AuthServiceErrors, AuthErrorMapsIdentityCodesAndNothingElse)
{
    using Code = AppAuthError::Code;
    const struct
    {
        const char *name;
        std::exception_ptr error;
        Code code;
        // Compared just for Code::unknown. The other rows leave it empty, because there the code
        // already decides the sentence.
        QString message;
    } cases[] = {
        {"superseded", std::make_exception_ptr(AppAuthError(Code::signInSuperseded)), Code::signInSuperseded, {}},
        {"another AppAuthError", std::make_exception_ptr(AppAuthError(Code::weakPassword)), Code::unknown, kUnexpected},
        {"an unknown with its own message",
            std::make_exception_ptr(AppAuthError::unknown(QStringLiteral("No callback URL received"))), Code::unknown,
            kUnexpected},
        {"the web sheet's cancel", webSheetError(WebAuthenticationSessionError::Code::canceledLogin), Code::unknown,
            kUnexpected},
        {"a transport or API failure", std::make_exception_ptr(APIError(apierror::NoAuthToken{})), Code::unknown,
            kUnexpected},
        {"a foreign exception", std::make_exception_ptr(std::runtime_error("x")), Code::unknown, kUnexpected},
        {"an undefined identity code", identityError(17123), Code::unknown, kUnexpected},
        {"17004", identityError(17004), Code::invalidCredentials, {}},
        {"17008", identityError(17008), Code::invalidCredentials, {}},
        {"17009", identityError(17009), Code::invalidCredentials, {}},
        {"17011", identityError(17011), Code::invalidCredentials, {}},
        {"17007", identityError(17007), Code::emailAlreadyInUse, {}},
        {"17012", identityError(17012), Code::accountExistsWithDifferentCredential, {}},
        {"17020", identityError(17020), Code::networkError, {}},
        {"17026", identityError(17026), Code::weakPassword, {}},
        {"17058", identityError(17058), Code::unknown, kFailed},
        {"17010", identityError(17010), Code::unknown, kFailed},
    };
    for (const auto &c : cases) {
        const AppAuthError mapped = AuthService::authError(c.error);
        EXPECT_EQ(mapped.code(), c.code) << c.name;
        if (c.code == Code::unknown) {
            EXPECT_EQ(mapped.message(), c.message) << c.name;
        }
    }
}

TEST(AuthServiceErrors, AttemptOutcomeTellsSupersededCancelledAndTheCategories)
{
    using O = AuthAttemptOutcome;
    using C = AnalyticsFailureCategory;
    const auto superseded = std::make_exception_ptr(AppAuthError(AppAuthError::Code::signInSuperseded));
    // The timed-out row computes its category with analyticsFailureCategory instead of naming one,
    // so it checks that errors from outside identity keep the category that function gives them.
    const struct
    {
        const char *name;
        std::exception_ptr error;
        // Decides how signInSuperseded is counted: true gives superseded without a category, false
        // gives a failure with notReady. The 17009 row passes false and still expects
        // authRejected, so the flag must not leak into identity codes.
        bool wasIdle;
        // In these rows a failure carries a category, while superseded and cancelled carry
        // std::nullopt.
        AuthService::AttemptOutcome expected;
    } cases[] = {
        {"superseded while idle", superseded, true, {O::superseded, std::nullopt}},
        {"superseded while another committed", superseded, false, {O::failure, C::notReady}},
        {"the web sheet closed by the user", webSheetError(WebAuthenticationSessionError::Code::canceledLogin), true,
            {O::cancelled, std::nullopt}},
        {"a web sheet that timed out", webSheetError(WebAuthenticationSessionError::Code::timedOut), true,
            {O::failure, analyticsFailureCategory(webSheetError(WebAuthenticationSessionError::Code::timedOut))}},
        {"not identity: its own category",
            std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 503, .message = std::nullopt})), true,
            {O::failure, C::serverError}},
        {"an undefined identity code", identityError(17123), true, {O::failure, C::unknown}},
        {"17004", identityError(17004), true, {O::failure, C::authRejected}},
        {"17008", identityError(17008), true, {O::failure, C::authRejected}},
        {"17009", identityError(17009), false, {O::failure, C::authRejected}},
        {"17011", identityError(17011), true, {O::failure, C::authRejected}},
        {"17007", identityError(17007), true, {O::failure, C::refused}},
        {"17012", identityError(17012), true, {O::failure, C::refused}},
        {"17020", identityError(17020), true, {O::failure, C::network}},
        {"17026", identityError(17026), true, {O::failure, C::invalidConfiguration}},
        {"17058", identityError(17058), true, {O::cancelled, std::nullopt}},
        {"17010", identityError(17010), true, {O::failure, C::unknown}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AuthService::authAttemptOutcome(c.error, c.wasIdle), c.expected) << c.name;
}

} // namespace
} // namespace quorell

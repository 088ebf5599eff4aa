/*
 * Checks that an error code picks the sentence the user reads, while an unknown error carries
 * whatever text it was built with and so is checked apart from the table.
 */
#include "services/auth/AppAuthError.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(AppAuthError, EachCaseHasItsSentence)
{
    using Code = AppAuthError::Code;
    const struct
    {
        Code code;
        const char *sentence;
    } cases[] = {
        {Code::invalidCredentials, "Invalid email or password."},
        {Code::emailAlreadyInUse, "This email is already registered."},
        {Code::accountExistsWithDifferentCredential,
            "An account already exists with this email using a different sign-in method. Please sign in with the "
            "original method (e.g. email/password or Google)."},
        {Code::weakPassword, "Password is too weak. Please use a stronger password."},
        {Code::networkError, "Network connection error. Please try again."},
        {Code::signInSuperseded,
            "Another sign-in was started, so this one was stopped. If you aren't signed in, try again."},
    };
    // A failed row doesn't stop the loop, because EXPECT_EQ records the mismatch and goes on to
    // the next code.
    for (const auto &c : cases)
        EXPECT_EQ(AppAuthError(c.code).message(), QString::fromUtf8(c.sentence));
    EXPECT_EQ(AppAuthError::unknown(QStringLiteral("Failed to parse OAuth callback")).message(),
        QStringLiteral("Failed to parse OAuth callback"));
    // The factory sets the code too, so a caller can branch on unknown without comparing texts.
    EXPECT_EQ(AppAuthError::unknown(QStringLiteral("x")).code(), Code::unknown);
}

} // namespace
} // namespace quorell

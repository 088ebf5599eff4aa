#include "base/error/ErrorCategory.h"
#include "platform/identity/IdentityClient.h"
#include "platform/identity/IdentityError.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(IdentityError, KeepsAnyCodeAndKnowsWhichAreItsOwn)
{
    const struct
    {
        int code;
        bool defined;
        ErrorCategory category;
    } cases[] = {
        {17004, true, ErrorCategory::unknown},
        {17020, true, ErrorCategory::network},
        {17058, true, ErrorCategory::unknown},
        {17999, true, ErrorCategory::unknown},
        {17001, false, ErrorCategory::unknown},
        {0, false, ErrorCategory::unknown},
    };
    for (const auto &c : cases) {
        const IdentityError error = IdentityError::fromRawCode(c.code);
        EXPECT_EQ(error.errorCode(), c.code);
        EXPECT_EQ(error.isDefined(), c.defined) << c.code;
        EXPECT_EQ(error.category(), c.category) << c.code;
        EXPECT_EQ(error.typeName(), QStringLiteral("IdentityErrorDomain"));
        EXPECT_FALSE(error.message().isEmpty());
    }
}

TEST(IdentityCredential, ProvidersNameThemselves)
{
    EXPECT_EQ(IdentityCredential::google(QStringLiteral("id"), QStringLiteral("")),
        (IdentityCredential{.providerId = QStringLiteral("google.com"), .idToken = QStringLiteral("id")}));
    EXPECT_EQ(IdentityCredential::github(QStringLiteral("at")),
        (IdentityCredential{.providerId = QStringLiteral("github.com"), .accessToken = QStringLiteral("at")}));
}

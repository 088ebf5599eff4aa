#include "platform/identity/IdentityEndpoint.h"

#include "tests/support/FakeInfoDictionary.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(IdentityEndpoint, TakesOnlyASecureOriginOrLoopbackHttp)
{
    const struct
    {
        const char *origin;
        bool allowed;
    } cases[] = {
        {"https://identity.example.test", true},
        {"https://identity.example.test/", true},
        {"https://identity.example.test:8443", true},
        {"http://127.0.0.1:9099", true},
        {"http://localhost:9099", true},
        {"http://[::1]:9099", true},
        {"http://identity.example.test", false},
        {"http://10.0.0.1:9099", false},
        {"https://user:secret@identity.example.test", false},
        {"https://identity.example.test/v1", false},
        {"https://identity.example.test?key=x", false},
        {"https://identity.example.test#x", false},
        {"ftp://identity.example.test", false},
        {"identity.example.test", false},
    };
    for (const auto &c : cases) {
        test::FakeInfoDictionary info;
        info.set(InfoKey::identityOrigin, QString::fromLatin1(c.origin));
        info.set(InfoKey::identityApiKey, QStringLiteral("k"));
        EXPECT_EQ(IdentityEndpoint::fromInfo(info).has_value(), c.allowed) << c.origin;
    }
}

TEST(IdentityEndpoint, ReadsTheAppConfigurationAndPutsTheKeyIntoEachMethodUrl)
{
    test::FakeInfoDictionary info;
    info.set(InfoKey::identityOrigin, QStringLiteral("https://identity.example.test/"));
    EXPECT_EQ(IdentityEndpoint::fromInfo(info), std::nullopt); // no key, no service

    info.set(InfoKey::identityApiKey, QStringLiteral("a&b=c+d"));
    const auto bare = IdentityEndpoint::fromInfo(info);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->app,
        (IdentityAppConfiguration{.oauthClientId = QString(),
            .projectId = std::nullopt,
            .apiKey = QStringLiteral("a&b=c+d")}));
    EXPECT_EQ(bare->methodUrl(u"accounts:signUp").toString(QUrl::FullyEncoded),
        QStringLiteral("https://identity.example.test/v1/accounts:signUp?key=a%26b%3Dc%2Bd"));

    info.set(InfoKey::identityProjectId, QStringLiteral("quorell-dev"));
    info.set(InfoKey::identityOauthClientId, QStringLiteral("123.apps.example.test"));
    EXPECT_EQ(IdentityEndpoint::fromInfo(info)->app,
        (IdentityAppConfiguration{.oauthClientId = QStringLiteral("123.apps.example.test"),
            .projectId = QStringLiteral("quorell-dev"),
            .apiKey = QStringLiteral("a&b=c+d")}));
}

} // namespace
} // namespace quorell

/*
 * Checks how a backend URL becomes the scope label under which a key item is kept. The first test
 * passes URLs and defaults directly and covers the matching rules. The second goes through an info
 * dictionary and changes its entries step by step, so its order matters: each expectation rests on
 * the entries set before it.
 */
#include "services/encryption/KeyItemScope.h"

#include "platform/info/InfoDictionary.h"
#include "tests/support/FakeInfoDictionary.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

const DefaultBackendURLs scopeDefaults{
    .production = QStringLiteral("https://api.quorell.example"),
    .development = QStringLiteral("http://localhost:8000"),
    .staging = QStringLiteral("https://staging.quorell.example/api/v1"),
};

// Scheme, host and port decide the label; path, query and letter case do not. Port 443 disappears
// from an https URL but stays on http, where it isn't the default, and on wss. The staging default
// carries a path, yet its bare origin still matches. A URL without a scheme or host gives no scope
// instead of a shared fallback label.
TEST(KeyItemScope, labelsByOrigin)
{
    const struct
    {
        const char *apiUrl;
        std::optional<QString> scope;
    } rows[] = {
        {"https://api.quorell.example/api/v1", QStringLiteral("proj.production")},
        {"https://API.Quorell.example:443/", QStringLiteral("proj.production")},
        {"http://localhost:8000/api/v1", QStringLiteral("proj.dev-staging")},
        {"https://staging.quorell.example", QStringLiteral("proj.dev-staging")},
        {"HTTPS://Custom.Example.com:443/some/path?q=1#f", QStringLiteral("proj.https://custom.example.com")},
        {"https://custom.example.com:8443", QStringLiteral("proj.https://custom.example.com:8443")},
        {"http://custom.example.com:80", QStringLiteral("proj.http://custom.example.com")},
        {"http://custom.example.com:443", QStringLiteral("proj.http://custom.example.com:443")},
        {"wss://relay.example.com:443", QStringLiteral("proj.wss://relay.example.com:443")},
        {"https:///no-host", std::nullopt},
        {"no scheme at all", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.apiUrl);
        EXPECT_EQ(keyItemScope(QStringLiteral("proj"), QString::fromUtf8(row.apiUrl), scopeDefaults), row.scope);
    }
}

TEST(KeyItemScope, followsTheBuildsEnvironmentAndOverride)
{
    test::FakeInfoDictionary info({
        {InfoKey::productionOrigin, QStringLiteral("https://api.quorell.example")},
        {InfoKey::developmentOrigin, QStringLiteral("http://localhost:8000")},
        {InfoKey::stagingOrigin, QStringLiteral("https://staging.quorell.example")},
    });
    // No environment is set yet, so this also pins production as the default.
    EXPECT_EQ(keyItemScope(QStringLiteral("proj"), info), QStringLiteral("proj.production"));
    info.set(InfoKey::appEnv, QStringLiteral("staging"));
    // Taken before the environment changes, so the two results can be compared below.
    const auto staging = keyItemScope(QStringLiteral("proj"), info);
    info.set(InfoKey::appEnv, QStringLiteral("development"));
    EXPECT_EQ(staging, QStringLiteral("proj.dev-staging"));
    EXPECT_EQ(keyItemScope(QStringLiteral("proj"), info), staging); // one key item for both
    // The environment is still development here, so the result shows that the override wins over
    // it.
    info.set(InfoKey::quorellApiUrl, QStringLiteral("https://Mine.Example:443/api"));
    EXPECT_EQ(keyItemScope(QStringLiteral("proj"), info), QStringLiteral("proj.https://mine.example"));
}

} // namespace
} // namespace quorell

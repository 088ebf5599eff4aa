/*
 * Checks how the app environment and the server address are chosen from an info dictionary. A name
 * is parsed into an environment, and apiBaseURL turns that environment into an address: an
 * override found in the dictionary wins, otherwise the origin stored for the environment is used,
 * and "/api/v1" is appended either way. The tests fill a FakeInfoDictionary with just the keys
 * they need, so a key left out also tests the fallback.
 */
#include "api/client/AppEnvironment.h"
#include "tests/support/FakeInfoDictionary.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(AppEnvironment, ParsesTwoFullWordsAndElseProduction)
{
    // Case and surrounding whitespace are ignored, so " Staging\n" is staging, but the word must
    // be complete. "dev", "stage", an empty name or none at all end in production without an
    // error.
    const struct
    {
        std::optional<QString> name;
        AppEnvironment expected;
    } cases[] = {
        {std::nullopt, AppEnvironment::production},
        {QStringLiteral(" Staging\n"), AppEnvironment::staging},
        {QStringLiteral("STAGING"), AppEnvironment::staging},
        {QStringLiteral("development"), AppEnvironment::development},
        {QStringLiteral("\tDevelopment "), AppEnvironment::development},
        {QStringLiteral("dev"), AppEnvironment::production},
        {QStringLiteral("stage"), AppEnvironment::production},
        {QStringLiteral("42"), AppEnvironment::production},
        {QString(), AppEnvironment::production},
        {QStringLiteral("production"), AppEnvironment::production},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseAppEnvironment(c.name), c.expected) << c.name.value_or(QStringLiteral("<none>")).toStdString();

    test::FakeInfoDictionary info;
    EXPECT_EQ(currentAppEnvironment(info), AppEnvironment::production);
    // The same dictionary object is asked again after the change, so the name has to be read on
    // each call and not remembered from the first.
    info.set(InfoKey::appEnv, QStringLiteral(" Staging\n"));
    EXPECT_EQ(currentAppEnvironment(info), AppEnvironment::staging);

    // Each name written by appEnvironmentName must parse back to the environment it came from.
    for (const AppEnvironment environment :
        {AppEnvironment::development, AppEnvironment::staging, AppEnvironment::production})
        EXPECT_EQ(parseAppEnvironment(appEnvironmentName(environment)), environment);
}

TEST(AppEnvironment, BaseURLOverrideTakesTheFirstUsableKey)
{
    const struct
    {
        // The three fields stand in order of precedence; a later key is used only when those
        // before it give nothing usable.
        QString quorellApiUrl;
        QString apiBaseUrl;
        QString apiUrl;
        std::optional<QString> expected;
    } cases[] = {
        {{}, {}, {}, std::nullopt},
        {QStringLiteral("https://a.test/"), QStringLiteral("https://b.test"), {}, QStringLiteral("https://a.test")},
        {QStringLiteral("/https://a.test//"), {}, {}, QStringLiteral("https://a.test")},
        {QStringLiteral(" \nhttps://a.test/ \n"), {}, {}, QStringLiteral("https://a.test")},
        {QStringLiteral("$(API_URL)"), QStringLiteral("https://b.test"), {}, QStringLiteral("https://b.test")},
        {QStringLiteral("https://$(HOST)"), {}, QStringLiteral("https://c.test"), QStringLiteral("https://c.test")},
        {QStringLiteral("///"), QStringLiteral(" \n "), QStringLiteral("https://c.test"),
            QStringLiteral("https://c.test")},
        {QStringLiteral("/"), QStringLiteral("\n"), QStringLiteral("$("), std::nullopt},
    };
    for (const auto &c : cases) {
        // All three keys are set in every row, so {} stands for a key with empty text, not for an
        // absent key.
        test::FakeInfoDictionary info({{InfoKey::quorellApiUrl, c.quorellApiUrl}, {InfoKey::apiBaseUrl, c.apiBaseUrl},
            {InfoKey::apiUrl, c.apiUrl}});
        EXPECT_EQ(apiBaseURLOverride(info), c.expected) << c.quorellApiUrl.toStdString();
    }
}

TEST(AppEnvironment, BaseURLEndsInOneSlashBeforeTheAPIPrefix)
{
    // The override ends in a slash and the prefix starts with one, yet the result has a single
    // slash between them. The environment makes no difference once an override exists.
    test::FakeInfoDictionary info({{InfoKey::apiBaseUrl, QStringLiteral("http://127.0.0.1:9/")}});
    for (const AppEnvironment environment :
        {AppEnvironment::development, AppEnvironment::staging, AppEnvironment::production})
        EXPECT_EQ(apiBaseURL(environment, info), QStringLiteral("http://127.0.0.1:9/api/v1"));
}

TEST(AppEnvironment, WithoutAnOverrideEachEnvironmentUsesTheOriginTheBuildSets)
{
    const test::FakeInfoDictionary info({{InfoKey::developmentOrigin, QStringLiteral("https://dev.example.test")},
        {InfoKey::stagingOrigin, QStringLiteral("https://staging.example.test")},
        {InfoKey::productionOrigin, QStringLiteral("https://example.test")}});
    EXPECT_EQ(apiBaseURL(AppEnvironment::development, info), QStringLiteral("https://dev.example.test/api/v1"));
    EXPECT_EQ(apiBaseURL(AppEnvironment::staging, info), QStringLiteral("https://staging.example.test/api/v1"));
    EXPECT_EQ(apiBaseURL(AppEnvironment::production, info), QStringLiteral("https://example.test/api/v1"));
    // backendHost returns the origin with its scheme but without the "/api/v1" prefix.
    EXPECT_EQ(backendHost(AppEnvironment::staging, info), QStringLiteral("https://staging.example.test"));
    // The override applies to backendHost too, with the same stripping of spaces and the final
    // slash.
    const test::FakeInfoDictionary overridden({{InfoKey::quorellApiUrl, QStringLiteral(" http://127.0.0.1:9/ ")}});
    EXPECT_EQ(backendHost(AppEnvironment::production, overridden), QStringLiteral("http://127.0.0.1:9"));
}

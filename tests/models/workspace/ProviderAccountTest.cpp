// The provider account record and the rules that travel with it: readiness
// for chat, running locally, and the configuration key.

#include "models/workspace/ProviderAccount.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;
using test::object;

namespace {

// The extra text is spliced in after the last required member, so it must be empty or begin with a
// comma. Left empty, it gives an account with just the five required keys.
QByteArray accountJson(const QByteArray &extra = {})
{
    return R"({"id":"pa1","provider":"openai","display_name":"Work","status":"healthy","scopes":["chat"])" + extra
        + "}";
}

// Builds an account in memory, past the decoder's checks. The needsKey flag and the display name
// keep their defaults, so a case that depends on the flag has to set it itself.
ProviderAccount account(const char *provider, const char *status, QStringList scopes,
    std::optional<QMap<QString, AnyCodable>> config = std::nullopt)
{
    ProviderAccount result;
    result.id = QStringLiteral("pa1");
    result.provider = QString::fromUtf8(provider);
    result.status = QString::fromUtf8(status);
    result.scopes = std::move(scopes);
    result.accountConfig = std::move(config);
    return result;
}

// Takes the wrapped value type rather than a string, so that a case can also store a number under
// base_url.
QMap<QString, AnyCodable> baseUrl(AnyCodable::Value value)
{
    return {{QStringLiteral("base_url"), AnyCodable{std::move(value)}}};
}

} // namespace

TEST(ProviderAccount, RequiredKeysAloneReadAndWriteBackAsThemselves)
{
    const QByteArray nulls = R"(,"user_id":null,"account_name":null,"default_model":null,"is_healthy":null,)"
                             R"("last_health_check":null,"last_health_check_at":null,"quota_hint":null,)"
                             R"("created_at":null,"account_config":null,"used_in":null,"usage_limits":null,)"
                             R"("needs_key":null)";
    // Runs once with the optional keys missing and once with them null; both must read the same.
    for (const QByteArray &extra : {QByteArray(), nulls}) {
        SCOPED_TRACE(extra.constData());
        const ProviderAccount read = json::decode<ProviderAccount>(accountJson(extra));
        EXPECT_EQ(read.needsKey, std::nullopt);
        EXPECT_EQ(read.accountConfig, std::nullopt);
        // Both runs compare with the account without extras, so an optional key that came in as
        // null is left out on writing.
        EXPECT_EQ(read.toJson(), object(accountJson()));
    }
}

TEST(ProviderAccount, FullAccountRoundTrips)
{
    // Sets each optional key to a real value, including false for is_healthy, which must not be
    // lost as if it were absent. The configuration mixes text, whole and fractional numbers, a
    // flag, a list and a nested object.
    const QByteArray full =
        accountJson(R"(,"user_id":"u1","account_name":"acme","default_model":"gpt","is_healthy":false,)"
                    R"("last_health_check":"2026-03-01T10:00:00Z","last_health_check_at":"2026-03-01T10:05:00Z",)"
                    R"("quota_hint":"low","created_at":"2026-01-01T00:00:00Z",)"
                    R"("account_config":{"base_url":"http://localhost:1234","port":8080,"ratio":0.5,"tls":false,)"
                    R"("models":["a",2],"nested":{"k":"v"}},"used_in":["w1"],)"
                    R"("usage_limits":{"five_hour":{"utilization":0.4,"resets_at":"2026-03-01T15:00:00Z"}},)"
                    R"("needs_key":true)");
    const ProviderAccount read = json::decode<ProviderAccount>(full);
    // The comparison is between parsed objects, so key order in the text does not matter.
    EXPECT_EQ(read.toJson(), object(full));
}

TEST(ProviderAccount, WrongTypesFailTheAccountEvenForOptionalKeys)
{
    // Each entry is sound JSON with a value of the wrong kind. The date "soon" is a string, as a
    // date should be, but fails because it does not parse.
    const char *failingMembers[] = {
        R"(,"is_healthy":"true")",
        R"(,"needs_key":1)",
        R"(,"used_in":"w1")",
        R"(,"account_config":[])",
        R"(,"usage_limits":"none")",
        R"(,"usage_limits":[])",
        R"(,"created_at":"soon")",
        R"(,"quota_hint":3)",
    };
    for (const char *member : failingMembers) {
        SCOPED_TRACE(member);
        EXPECT_THROW(json::decode<ProviderAccount>(accountJson(member)), json::JSONError);
    }
    // The required keys are tried twice, first removed and then null, because a null must not
    // count as a value.
    for (const char *key : {"id", "provider", "display_name", "status", "scopes"}) {
        SCOPED_TRACE(key);
        QJsonObject without = object(accountJson());
        without.remove(QLatin1String(key));
        EXPECT_THROW(json::decode<ProviderAccount>(QJsonDocument(without).toJson()), json::JSONError);
        // The object no longer holds this key, so the insert adds it back as null while the other
        // keys stay sound.
        without.insert(QLatin1String(key), QJsonValue::Null);
        EXPECT_THROW(json::decode<ProviderAccount>(QJsonDocument(without).toJson()), json::JSONError);
    }
}

TEST(ProviderAccount, UsageLimitWindowsThatDoNotReadAreAbsent)
{
    // The five_hour window has no resets_at. It is dropped on its own, while the account and the
    // complete seven_day window still read. A usage_limits value that is not an object is stricter
    // and fails the account.
    const ProviderAccount read = json::decode<ProviderAccount>(
        accountJson(R"(,"usage_limits":{"five_hour":{"utilization":0.4},)"
                    R"("seven_day":{"utilization":0.9,"resets_at":"2026-03-07T00:00:00Z"}})"));
    // The assertion stops the test here, since the lines below dereference the optional.
    ASSERT_TRUE(read.usageLimits);
    EXPECT_EQ(read.usageLimits->fiveHour, std::nullopt);
    ASSERT_TRUE(read.usageLimits->sevenDay);
    EXPECT_DOUBLE_EQ(read.usageLimits->sevenDay->utilization, 0.9);

    struct Case
    {
        const char *window;
        bool present;
    };
    // A whole number is accepted as utilization, but a number in quotes, an unreadable date, a
    // null or a bare string makes the window absent without an error.
    const Case cases[] = {
        {R"({"utilization":1,"resets_at":"2026-03-07T00:00:00Z"})", true},
        {R"({"utilization":"1","resets_at":"2026-03-07T00:00:00Z"})", false},
        {R"({"utilization":1,"resets_at":"tomorrow"})", false},
        {R"({"utilization":null,"resets_at":"2026-03-07T00:00:00Z"})", false},
        {R"("full")", false},
        {"null", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        const auto limits = json::decode<ClaudeUsageLimits>(QByteArray(R"({"seven_day":)") + c.window + "}");
        EXPECT_EQ(limits.sevenDay.has_value(), c.present);
        EXPECT_EQ(limits.fiveHour, std::nullopt);
    }
    // Absent windows leave no keys behind, not even null ones.
    EXPECT_EQ(json::decode<ClaudeUsageLimits>("{}").toJson(), QJsonObject());
}

TEST(ProviderAccount, ReadinessForChat)
{
    struct Case
    {
        const char *name;
        ProviderAccount account;
        bool ready;
    };
    // Healthy and with the chat scope, so the flag alone decides this case and the next.
    ProviderAccount needsKey = account("openai", "healthy", {QStringLiteral("chat")});
    needsKey.needsKey = true;
    ProviderAccount keyGiven = needsKey;
    keyGiven.needsKey = false;
    // A remote account needs a ready status and the chat scope, both compared after trimming and
    // lowercasing: " Healthy\n" becomes "healthy" and passes. "degraded" is not in the invalid
    // set, yet it still blocks a remote account because it is not in the ready set. A local
    // account skips the status check but not the scope check, so Hermes passes with "invalid"
    // while openclaw with just "tools" fails.
    const Case cases[] = {
        {"needs a key", needsKey, false},
        {"key given", keyGiven, true},
        {"padded and capitalised", account("openai", " Healthy\n", {QStringLiteral("  CHAT ")}), true},
        {"unknown status", account("openai", "unknown", {QStringLiteral("chat")}), true},
        {"invalid remote", account("openai", "invalid", {QStringLiteral("  CHAT ")}), false},
        {"degraded remote", account("openai", "degraded", {QStringLiteral("chat")}), false},
        {"no chat scope", account("openai", "healthy", {QStringLiteral("embeddings")}), false},
        {"no scopes", account("openai", "healthy", {}), false},
        {"local ignores status", account("Hermes", "invalid", {QStringLiteral("chat")}), true},
        {"local still needs the scope", account("openclaw", "healthy", {QStringLiteral("tools")}), false},
        {"local server",
            account("openai_compatible", "invalid", {QStringLiteral("chat")},
                baseUrl(QStringLiteral("http://127.0.0.1:1234/v1"))),
            true},
        {"remote server",
            account("openai_compatible", "invalid", {QStringLiteral("chat")},
                baseUrl(QStringLiteral("https://api.example.com/v1"))),
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.account.isReadyForChat(), c.ready);
    }
}

TEST(ProviderAccount, RunsLocally)
{
    struct Case
    {
        const char *provider;
        std::optional<QMap<QString, AnyCodable>> config;
        bool local;
    };
    // The first three providers count as local by name, with no configuration. For
    // openai_compatible the host in base_url decides: localhost in any case and with a trailing
    // dot, a .local name and the IPv6 loopback pass, a public address does not. An address without
    // a scheme, a value that is not text, or a key spelled BASE_URL gives false. The last two rows
    // show that a localhost address does not make another provider local.
    const Case cases[] = {
        {"hermes", std::nullopt, true},
        {" OpenClaw ", std::nullopt, true},
        {"claude_agent", std::nullopt, true},
        {"openai_compatible", baseUrl(QStringLiteral("http://LOCALHOST.:1234")), true},
        {"OPENAI_COMPATIBLE", baseUrl(QStringLiteral("http://studio.local")), true},
        {"openai_compatible", baseUrl(QStringLiteral("http://[::1]:8080")), true},
        {"openai_compatible", baseUrl(QStringLiteral("http://8.8.8.8")), false},
        {"openai_compatible", baseUrl(QStringLiteral("localhost:1234")), false},
        {"openai_compatible", baseUrl(qint64(1234)), false},
        {"openai_compatible",
            QMap<QString, AnyCodable>{{QStringLiteral("BASE_URL"), AnyCodable{QStringLiteral("http://localhost")}}},
            false},
        {"openai_compatible", QMap<QString, AnyCodable>{}, false},
        {"openai_compatible", std::nullopt, false},
        {"anthropic", baseUrl(QStringLiteral("http://localhost:1234")), false},
        {"ollama", baseUrl(QStringLiteral("http://localhost:11434")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.provider);
        // The scopes are empty here, so running locally does not depend on what the account may be
        // used for.
        EXPECT_EQ(account(c.provider, "healthy", {}, c.config).runsLocally(), c.local);
    }
}

TEST(ProviderAccount, FixedSetsHoldNormalisedWords)
{
    // These sets are searched with normalised words, so an entry with a capital or a space in it
    // could not be matched.
    EXPECT_EQ(ProviderAccount::invalidStatuses(), QSet<QString>{QStringLiteral("invalid")});
    EXPECT_EQ(ProviderAccount::chatReadyStatuses(),
        (QSet<QString>{QStringLiteral("healthy"), QStringLiteral("unknown")}));
    EXPECT_EQ(ProviderAccount::localProviders(),
        (QSet<QString>{QStringLiteral("hermes"), QStringLiteral("openclaw"), QStringLiteral("claude_agent")}));
    EXPECT_TRUE(ProviderAccount::invalidStatuses().contains(ProviderAccount::normalized(u"\tINVALID\r\n")));
    // Trimming covers Unicode spaces too: the no-break space in front and the line separator
    // behind both go, and the inner underscore stays.
    EXPECT_EQ(ProviderAccount::normalized(u"\u00A0Claude_Agent\u2028"), QStringLiteral("claude_agent"));
}

TEST(ProviderAccount, ConfigurationKeyIsStableUnderKeyOrder)
{
    // The same configuration written in two key orders, reversed at the top level and inside
    // "opts".
    const auto a = json::decode<ProviderAccount>(
        accountJson(R"(,"account_config":{"model":"m","base_url":"http://x","opts":{"z":1,"a":[true,2.5]}})"));
    const auto b = json::decode<ProviderAccount>(
        accountJson(R"(,"account_config":{"opts":{"a":[true,2.5],"z":1},"base_url":"http://x","model":"m"})"));
    const QString key = a.configurationKey();
    EXPECT_EQ(key, b.configurationKey());
    // The key is the provider, a bar, then the configuration as a JSON object.
    EXPECT_TRUE(key.startsWith(QStringLiteral("openai|{")));
    // Checks the order itself: base_url comes before model, and on the next line a before z, so
    // nested objects are sorted as well.
    EXPECT_LT(key.indexOf(QStringLiteral("\"base_url\"")), key.indexOf(QStringLiteral("\"model\"")));
    EXPECT_LT(key.indexOf(QStringLiteral("\"a\"")), key.indexOf(QStringLiteral("\"z\"")));

    // The provider is kept as stored, and a change in either changes the key.
    ProviderAccount other = a;
    // Readiness folds case, but this key does not, so "openai" and "OpenAI" give different keys.
    other.provider = QStringLiteral("OpenAI");
    EXPECT_TRUE(other.configurationKey().startsWith(QStringLiteral("OpenAI|")));
    // Starts again from the first account, so the next check sees a change in the configuration
    // alone.
    other = a;
    // Inserting under an existing key replaces its value, here "m" with "n".
    other.accountConfig->insert(QStringLiteral("model"), AnyCodable{QStringLiteral("n")});
    EXPECT_NE(other.configurationKey(), key);

    // No configuration and an empty one give the same key, with {} after the bar.
    EXPECT_EQ(account("hermes", "healthy", {}).configurationKey(), QStringLiteral("hermes|{}"));
    EXPECT_EQ(account("hermes", "healthy", {}, QMap<QString, AnyCodable>{}).configurationKey(),
        QStringLiteral("hermes|{}"));
}

#include "api/provideraccounts/ProviderAccountRecords.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;
using namespace quorell::ProviderAccountsAPI;

TEST(ProviderAccountRecords, RequestsWriteOnlyWhatIsSet)
{
    EXPECT_EQ((CreateProviderAccountRequest{.provider = u8("openai"), .apiKey = u8("sk-1"), .displayName = u8("Mine")}
                      .toJson()),
        object(R"({"provider":"openai","api_key":"sk-1","display_name":"Mine","scopes":[]})"));
    EXPECT_EQ((CreateProviderAccountRequest{.provider = u8("azure"),
                  .apiKey = u8("k"),
                  .displayName = u8("A"),
                  .scopes = {u8("chat")},
                  .defaultModel = u8("gpt"),
                  .accountConfig = TextMap{{u8("base_url"), u8("u")}}}
                      .toJson()),
        object(R"({"provider":"azure","api_key":"k","display_name":"A","scopes":["chat"],"default_model":"gpt",
                   "account_config":{"base_url":"u"}})"));

    EXPECT_EQ(UpdateProviderAccountRequest{.displayName = u8("New")}.toJson(), object(R"({"display_name":"New"})"));
    EXPECT_EQ(UpdateProviderAccountRequest{}.toJson(), QJsonObject());
    EXPECT_EQ((UpdateProviderAccountRequest{.scopes = QStringList(),
                  .apiKey = u8("k"),
                  .defaultModel = u8(""),
                  .accountConfig = TextMap()}
                      .toJson()),
        object(R"({"scopes":[],"api_key":"k","default_model":"","account_config":{}})"));

    EXPECT_EQ((KeyProbeRequest{.provider = u8("p"), .apiKey = u8("k")}.toJson()),
        object(R"({"provider":"p","api_key":"k"})"));
    EXPECT_EQ((KeyProbeRequest{.provider = u8("p"), .apiKey = u8("k"), .accountConfig = TextMap()}.toJson()),
        object(R"({"provider":"p","api_key":"k","account_config":{}})"));
    EXPECT_EQ(SwitchServerTypeRequest{.provider = u8("hermes")}.toJson(), object(R"({"provider":"hermes"})"));
}

TEST(ProviderAccountRecords, DetailsKeepOnlyTheirStringMembers)
{
    const struct
    {
        const char *details;
        std::optional<TextMap> expected;
    } cases[] = {
        {R"(,"details":{"message":"bad key","code":401,"retry":true,"extra":null,"nested":{"a":"b"},"list":["x"]})",
            TextMap{{u8("message"), u8("bad key")}}},
        {R"(,"details":{})", TextMap()},
        {R"(,"details":{"n":1})", TextMap()},
        {R"(,"details":null)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.details);
        const QByteArray tail(c.details);
        EXPECT_EQ(
            json::decode<HealthCheckResult>(R"({"account_id":"a","status":"healthy","checked_at":"now")" + tail + "}")
                .details,
            c.expected);
        EXPECT_EQ(json::decode<KeyProbeResponse>(R"({"provider":"p","status":"invalid","checked_at":"x")" + tail + "}")
                      .details,
            c.expected);
    }
    EXPECT_FALSE(reads<HealthCheckResult>(R"({"account_id":"a","status":"s","checked_at":"t","details":"text"})"));
    EXPECT_FALSE(reads<KeyProbeResponse>(R"({"provider":"p","status":"s","checked_at":"t","details":["m"]})"));
}

TEST(ProviderAccountRecords, RepliesFailOnAMissingRequiredKey)
{
    const KeyProbeResponse probe =
        json::decode<KeyProbeResponse>(R"({"provider":"p","status":"error","checked_at":"not a date","other":1})");
    EXPECT_EQ(probe.checkedAt, u8("not a date"));
    EXPECT_EQ(probe.status, u8("error"));
    EXPECT_FALSE(reads<KeyProbeResponse>(R"({"provider":"p","status":"s","checked_at":null})"));
    EXPECT_FALSE(reads<KeyProbeResponse>(R"({"provider":"p","status":"s"})"));
    EXPECT_FALSE(reads<HealthCheckResult>(R"({"status":"s","checked_at":"t"})"));

    const QByteArray account = R"({"id":"a1","provider":"hermes","display_name":"H","status":"healthy","scopes":[]})";
    const ServerTypeSwitch switched = json::decode<ServerTypeSwitch>(R"({"account":)" + account + R"(,"agents":[]})");
    EXPECT_EQ(switched.account.id, u8("a1"));
    EXPECT_TRUE(switched.agents.isEmpty());
    EXPECT_FALSE(reads<ServerTypeSwitch>(R"({"account":)" + account + "}"));
    EXPECT_FALSE(reads<ServerTypeSwitch>(R"({"account":{"id":"a1"},"agents":[]})"));

    const ServerTypeSwitch withAgent = json::decode<ServerTypeSwitch>(R"({"account":)" + account
        + R"(,"agents":[{"id":"g","name":"Ann","previous_model":null,"x":1}]})");
    EXPECT_EQ(withAgent.agents, QList<SwitchedAgent>{(SwitchedAgent{.id = u8("g"), .name = u8("Ann")})});
    EXPECT_FALSE(reads<ServerTypeSwitch>(R"({"account":)" + account + R"(,"agents":[{"id":"g"}]})"));

    const ProviderModel model = json::decode<ProviderModel>(R"({"id":"m","name":"M","provider":null})");
    EXPECT_EQ(model.name, u8("M"));
    EXPECT_FALSE(model.provider.has_value());
    EXPECT_FALSE(reads<ProviderModel>(R"({"id":"m"})"));
}

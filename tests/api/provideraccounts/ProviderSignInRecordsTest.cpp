/*
 * Checks the JSON of the sign-in records in both directions, without a client or backend. Most
 * requests are compared as whole objects, so a missing or surplus key fails the test. Replies go
 * through json::decode where they should be read and through reads where they should be turned
 * down. Together the cases fix which members may be absent or null and which need an exact type.
 */
#include "api/provideraccounts/ProviderSignInRecords.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;
using namespace quorell::ProviderAccountsAPI;

TEST(ProviderSignInRecords, RequestsWriteTheirKeys)
{
    // The default model is unset here and has no key in the expected object, not even a null one.
    EXPECT_EQ((CodexPollRequest{.deviceAuthId = u8("d"),
                  .userCode = u8("U"),
                  .displayName = u8("OpenAI Codex"),
                  .scopes = {u8("chat"), u8("tools")}}
                      .toJson()),
        object(R"({"device_auth_id":"d","user_code":"U","display_name":"OpenAI Codex","scopes":["chat","tools"]})"));
    // Once set, the default model is written. Only its key is looked at, since the other members
    // are left at their defaults.
    EXPECT_EQ((CodexPollRequest{.defaultModel = u8("m")}.toJson()).value(u8("default_model")).toString(), u8("m"));

    // account_config and discover_resources are written even when left alone, as {} and false,
    // whereas default_model and account_id appear only once they are set.
    EXPECT_EQ((AzureEntraDeviceCodeRequest{.tenantId = u8("t"),
                  .clientId = u8("c"),
                  .displayName = u8("Az"),
                  .scopes = {u8("chat")}}
                      .toJson()),
        object(R"({"tenant_id":"t","client_id":"c","display_name":"Az","scopes":["chat"],"account_config":{},
                   "discover_resources":false})"));
    // The scopes are left unset this time and still go out, as an empty array.
    EXPECT_EQ((AzureEntraDeviceCodeRequest{.tenantId = u8("t"),
                  .clientId = u8("c"),
                  .displayName = u8("Az"),
                  .defaultModel = u8("gpt"),
                  .accountConfig = {{u8("endpoint"), u8("https://e")}},
                  .accountId = u8("a1"),
                  .discoverResources = true}
                      .toJson()),
        object(R"({"tenant_id":"t","client_id":"c","display_name":"Az","scopes":[],"default_model":"gpt",
                   "account_config":{"endpoint":"https://e"},"account_id":"a1","discover_resources":true})"));

    EXPECT_EQ(
        (OpenRouterOAuthExchangeRequest{.code = u8("c"), .codeVerifier = u8("v"), .displayName = u8("OR")}.toJson()),
        object(R"({"code":"c","code_verifier":"v","display_name":"OR","scopes":[]})"));
}

TEST(ProviderSignInRecords, DeviceCodeRepliesNeedWholeIntegers)
{
    const CodexDeviceCodeResponse codex = json::decode<CodexDeviceCodeResponse>(
        R"({"user_code":"U","verification_url":"https://v","device_auth_id":"d","interval":5,"expires_in":900})");
    EXPECT_EQ(codex,
        (CodexDeviceCodeResponse{.userCode = u8("U"),
            .verificationUrl = u8("https://v"),
            .deviceAuthId = u8("d"),
            .interval = 5,
            .expiresIn = 900}));
    // An interval of 0 is accepted in decoding; the floor on waits is applied later, by
    // entraPollWait.
    const AzureEntraDeviceCodeResponse entra = json::decode<AzureEntraDeviceCodeResponse>(
        R"({"flow_id":"f","user_code":"U","verification_url":"https://v","expires_in":900,"interval":0})");
    EXPECT_EQ(entra.flowId, u8("f"));
    EXPECT_FALSE(entra.message.has_value());

    // Each ending completes the opening of both records below, so one list tests the two alike.
    // The interval is null, missing or a string, or expires_in is a fraction or missing. A quoted
    // "5" is not converted and 1.5 is not rounded.
    for (const char *bad : {R"("interval":null,"expires_in":1)", R"("expires_in":1)",
             R"("interval":"5","expires_in":1)", R"("interval":5,"expires_in":1.5)", R"("interval":5)"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(reads<CodexDeviceCodeResponse>(R"({"user_code":"U","verification_url":"v","device_auth_id":"d",)"
            + QByteArray(bad) + "}"));
        EXPECT_FALSE(reads<AzureEntraDeviceCodeResponse>(R"({"flow_id":"f","user_code":"U","verification_url":"v",)"
            + QByteArray(bad) + "}"));
    }
}

TEST(ProviderSignInRecords, PollRepliesReadOptionalMembersStrictly)
{
    const AzureEntraPollResponse bare = json::decode<AzureEntraPollResponse>(R"({"status":"pending"})");
    EXPECT_EQ(bare.status, u8("pending"));
    // Status alone makes a valid reply, and the other members stay unset.
    EXPECT_FALSE(bare.retryAfter || bare.accountId || bare.account || bare.message);
    // A null retry_after reads the same as a missing one.
    EXPECT_FALSE(json::decode<AzureEntraPollResponse>(R"({"status":"pending","retry_after":null})").retryAfter);
    EXPECT_EQ(json::decode<AzureEntraPollResponse>(R"({"status":"pending","retry_after":5})").retryAfter, 5);
    // A value of the wrong kind fails the whole reply: 2.5 doesn't just leave retryAfter unset.
    EXPECT_FALSE(reads<AzureEntraPollResponse>(R"({"status":"pending","retry_after":2.5})"));
    // Status has no default, so a reply without it is unreadable even when the rest is well
    // formed.
    EXPECT_FALSE(reads<AzureEntraPollResponse>(R"({"retry_after":1})"));

    // The account may be left out of a poll reply, but when present it must decode in full. This
    // one does; the accounts below that hold just an id make their whole reply fail.
    const QByteArray account = R"({"id":"a1","provider":"codex","display_name":"C","status":"healthy","scopes":[]})";
    const CodexPollResponse complete =
        json::decode<CodexPollResponse>(R"({"status":"complete","account_id":"a1","account":)" + account + "}");
    EXPECT_EQ(complete.account->id, u8("a1"));
    EXPECT_FALSE(reads<CodexPollResponse>(R"({"status":"complete","account":{"id":"a1"}})"));
    EXPECT_FALSE(reads<AzureEntraPollResponse>(R"({"status":"complete","account":{"id":"a1"}})"));
    EXPECT_EQ(json::decode<CodexPollResponse>(R"({"status":"failed","message":null})").message, std::nullopt);
}

TEST(ProviderSignInRecords, DiscoveryListsFailOnOneBadElement)
{
    EXPECT_EQ(json::decode<QList<AzureDeployment>>(R"([{"id":"d","name":"N","model":"gpt","format":"openai"}])"),
        QList<AzureDeployment>{
            (AzureDeployment{.id = u8("d"), .name = u8("N"), .model = u8("gpt"), .format = u8("openai")})});
    // The second element lacks its format, and the list fails as a whole; the good first element
    // is not returned by itself.
    EXPECT_FALSE(reads<QList<AzureDeployment>>(
        R"([{"id":"d","name":"N","model":"gpt","format":"openai"},{"id":"e","name":"N","model":"gpt"}])"));
    EXPECT_EQ(
        json::decode<QList<AzureResource>>(R"([{"id":"r","name":"R","endpoint":"https://e"}])").constFirst().endpoint,
        u8("https://e"));
    EXPECT_FALSE(reads<QList<AzureResource>>(R"([{"id":"r","name":"R"}])"));
    // An empty array is a valid answer and gives an empty list.
    EXPECT_TRUE(json::decode<QList<AzureSubscription>>("[]").isEmpty());
    // Null doesn't stand for absent here as it does for the optional members of the poll replies:
    // a subscription needs its name.
    EXPECT_FALSE(reads<QList<AzureSubscription>>(R"([{"id":"s","name":null}])"));
}

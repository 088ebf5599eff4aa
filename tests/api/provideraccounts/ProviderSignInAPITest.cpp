/*
 * Checks the sign-in calls at two levels: the request specs they are built from, and the requests
 * that reach a fake backend. Each wire test registers its routes first, then runs a call with
 * runTask, or with apiErrorOf where the call should fail, and reads the recorded requests. Setting
 * and clearing keyFailure between calls shows which of them can go without the encryption key and
 * which stop for want of it.
 */
#include "api/provideraccounts/ProviderSignInAPI.h"

#include "api/client/APIError.h"
#include "api/provideraccounts/ProviderSignInRecords.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;

namespace {

using ProviderSignInAPIWire = APIClientFixture;

// Bodies are parsed so that they compare by content, whatever the key order or spacing. A body
// that isn't a JSON object comes back as an empty object, so this can't tell {} from no body at
// all.
QJsonObject signInSentBody(const fake::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

TEST(ProviderSignInAPI, RequestBuilders)
{
    const EndpointPolicy authOnly{.requiresAuth = true};
    // Works on a copy of the policy and changes only the decode mode, so the rows that use it
    // share the rest of authOnly.
    const auto with = [](EndpointPolicy policy, APIDecodeMode mode) {
        policy.decodeMode = mode;
        return policy;
    };
    // The Entra poll asks for the key but may go without it, while the OpenRouter exchange asks
    // for it with no such leave; the other calls don't ask. Cancel accepts an empty reply, and the
    // three listing calls expect an array at the top level.
    expectSpecCases({
        {ProviderAccountsAPI::startCodexDeviceCodeSpec(), "/provider-accounts/codex/device-code", HTTPMethod::post,
            authOnly},
        {ProviderAccountsAPI::pollCodexDeviceCodeSpec(), "/provider-accounts/codex/poll", HTTPMethod::post, authOnly},
        {ProviderAccountsAPI::startAzureEntraDeviceCodeSpec(), "/provider-accounts/azure/entra/device-code",
            HTTPMethod::post, authOnly},
        {ProviderAccountsAPI::pollAzureEntraSpec(), "/provider-accounts/azure/entra/poll", HTTPMethod::post,
            {.requiresAuth = true, .includeEncryptionKey = true, .keyOptionalForWrite = true}},
        {ProviderAccountsAPI::cancelAzureEntraSpec(), "/provider-accounts/azure/entra/cancel", HTTPMethod::post,
            with(authOnly, APIDecodeMode::allowEmptyBody)},
        {ProviderAccountsAPI::azureSubscriptionsSpec(), "/provider-accounts/azure/entra/subscriptions",
            HTTPMethod::post, with(authOnly, APIDecodeMode::strictArray)},
        {ProviderAccountsAPI::azureResourcesSpec(), "/provider-accounts/azure/entra/resources", HTTPMethod::post,
            with(authOnly, APIDecodeMode::strictArray)},
        {ProviderAccountsAPI::azureDeploymentsSpec(), "/provider-accounts/azure/entra/deployments", HTTPMethod::post,
            with(authOnly, APIDecodeMode::strictArray)},
        {ProviderAccountsAPI::exchangeOpenRouterCodeSpec(), "/provider-accounts/openrouter/oauth/exchange",
            HTTPMethod::post, {.requiresAuth = true, .includeEncryptionKey = true}},
    });
}

TEST_F(ProviderSignInAPIWire, CodexStartSendsAnEmptyObjectAndPollsWithoutTheKey)
{
    // This reply supplies the values that the poll has to send back: dev-1 as device_auth_id and
    // ABCD as user_code.
    backend.on("POST", "/api/v1/provider-accounts/codex/device-code")
        .always(fake::Reply::json(QJsonObject{{u8("user_code"), u8("ABCD")}, {u8("verification_url"), u8("https://v")},
            {u8("device_auth_id"), u8("dev-1")}, {u8("interval"), 5}, {u8("expires_in"), 900}}));
    backend.on("POST", "/api/v1/provider-accounts/codex/poll")
        .always(fake::Reply::json(QJsonObject{{u8("status"), u8("complete")}}));

    const auto code = runTask(ProviderAccountsAPI::startCodexDeviceCode(*client));
    EXPECT_EQ(code.deviceAuthId, u8("dev-1"));
    // The raw bytes are compared because an empty body would also parse to an empty object.
    EXPECT_EQ(backend.requests().last().body, "{}");

    const auto polled = runTask(ProviderAccountsAPI::pollCodexDeviceCode({.deviceAuthId = code.deviceAuthId,
                                                                             .userCode = code.userCode,
                                                                             .displayName = u8("OpenAI Codex"),
                                                                             .scopes = {u8("chat"), u8("tools")}},
        *client));
    EXPECT_EQ(polled.status, u8("complete"));
    // The reply holds a status alone, so the account id stays unset and doesn't turn into an empty
    // string.
    EXPECT_FALSE(polled.accountId.has_value());
    const fake::Request &poll = backend.requests().last();
    // No default model was set on the request, and comparing the whole body shows that its key is
    // then left out.
    EXPECT_EQ(signInSentBody(poll), object(R"({"device_auth_id":"dev-1","user_code":"ABCD",
        "display_name":"OpenAI Codex","scopes":["chat","tools"]})"));
    // No key failure is set in this test, so the header is absent because the policy doesn't ask
    // for the key.
    EXPECT_FALSE(poll.hasHeader("X-Wyrle-Key"));
    EXPECT_FALSE(poll.header("X-Request-Id").isEmpty());
}

TEST_F(ProviderSignInAPIWire, EntraFlowBodiesNameOnlyWhatTheyNarrowBy)
{
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/poll")
        .always(fake::Reply::json(QJsonObject{{u8("status"), u8("authorized")}}));
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/subscriptions").always(fake::Reply::json(QJsonArray()));
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/resources")
        .always(fake::Reply::json(QJsonArray{
            QJsonObject{{u8("id"), u8("r")}, {u8("name"), u8("R")}, {u8("endpoint"), u8("https://e")}}}));
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/deployments")
        .always(fake::Reply::json(QJsonArray{
            QJsonObject{{u8("id"), u8("d")}, {u8("name"), u8("D")}, {u8("model"), u8("gpt")}}}));
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/cancel").always(fake::Reply::empty(204));

    // With no key to be found the poll still goes out, just without the header, because its policy
    // sets keyOptionalForWrite.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    EXPECT_EQ(runTask(ProviderAccountsAPI::pollAzureEntra(u8("f1"), *client)).status, u8("authorized"));
    EXPECT_FALSE(backend.requests().last().hasHeader("X-Wyrle-Key"));
    // Once the failure is cleared the same call carries the key, so the first poll lacked the
    // header only for want of a key.
    keyFailure = {};
    runTask(ProviderAccountsAPI::pollAzureEntra(u8("f1"), *client));
    EXPECT_EQ(backend.requests().last().header("X-Wyrle-Key"), key.toLatin1());
    EXPECT_EQ(signInSentBody(backend.requests().last()), object(R"({"flow_id":"f1"})"));

    EXPECT_TRUE(runTask(ProviderAccountsAPI::azureSubscriptions(u8("f1"), *client)).isEmpty());
    EXPECT_EQ(signInSentBody(backend.requests().last()), object(R"({"flow_id":"f1"})"));
    EXPECT_EQ(runTask(ProviderAccountsAPI::azureResources(u8("f1"), u8("s1"), *client)).constFirst().endpoint,
        u8("https://e"));
    // The resource call narrows by subscription, so subscription_id joins flow_id; the
    // subscription call above sent flow_id alone.
    EXPECT_EQ(signInSentBody(backend.requests().last()), object(R"({"flow_id":"f1","subscription_id":"s1"})"));

    // The deployment in this route's reply has no format, so the call fails in decoding. The
    // request has gone out by then, which is why its body can still be checked.
    const auto noFormat = apiErrorOf(ProviderAccountsAPI::azureDeployments(u8("f1"), u8("r1"), *client));
    ASSERT_TRUE(noFormat);
    EXPECT_NE(noFormat->caseAs<apierror::DecodingError>(), nullptr);
    EXPECT_EQ(signInSentBody(backend.requests().last()), object(R"({"flow_id":"f1","resource_id":"r1"})"));

    // The 204 reply has no body, and the allowEmptyBody policy lets the call finish without a
    // decoding error.
    runTask(ProviderAccountsAPI::cancelAzureEntra(u8("f1"), *client));
    EXPECT_EQ(signInSentBody(backend.requests().last()), object(R"({"flow_id":"f1"})"));
}

TEST_F(ProviderSignInAPIWire, OpenRouterExchangeNeedsTheKeyAndItsUser)
{
    backend.on("POST", "/api/v1/provider-accounts/openrouter/oauth/exchange")
        .always(fake::Reply::json(QJsonObject{{u8("id"), u8("or-1")}, {u8("provider"), u8("openrouter")},
            {u8("display_name"), u8("OR")}, {u8("status"), u8("healthy")}, {u8("scopes"), QJsonArray()}}));
    const ProviderAccountsAPI::OpenRouterOAuthExchangeRequest request{.code = u8("code-1"),
        .codeVerifier = u8("verifier-1"),
        .displayName = u8("OR"),
        .scopes = {u8("chat")}};

    // The call is bound to uid-1 and goes through; the same request bound to uid-2 is refused
    // further down.
    EXPECT_EQ(runTask(ProviderAccountsAPI::exchangeOpenRouterCode(request, u8("uid-1"), *client)).id, u8("or-1"));
    EXPECT_EQ(signInSentBody(sent()),
        object(R"({"code":"code-1","code_verifier":"verifier-1","display_name":"OR","scopes":["chat"]})"));
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());

    // Unlike the Entra poll, the exchange has no leave to go without the key, so it ends with
    // EncryptionKeyUnavailable.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    const auto noKey = apiErrorOf(ProviderAccountsAPI::exchangeOpenRouterCode(request, u8("uid-1"), *client));
    ASSERT_TRUE(noKey);
    EXPECT_NE(noKey->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    // The key comes back before the next call, so that refusal can only be due to the user.
    keyFailure = {};
    const auto otherUser = apiErrorOf(ProviderAccountsAPI::exchangeOpenRouterCode(request, u8("uid-2"), *client));
    ASSERT_TRUE(otherUser);
    EXPECT_NE(otherUser->caseAs<apierror::NoAuthToken>(), nullptr);
    // Only the first exchange was sent: a missing key and a wrong user both stop the call before
    // it reaches the backend.
    EXPECT_EQ(backend.requests().size(), 1);
}

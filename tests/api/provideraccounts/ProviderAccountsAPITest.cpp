#include "api/provideraccounts/ProviderAccountsAPI.h"

#include "api/client/APIError.h"
#include "api/provideraccounts/ProviderAccountRecords.h"
#include "models/workspace/ProviderInitializationStatus.h"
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

QJsonObject providerAccountJson(const QString &id)
{
    return QJsonObject{{u8("id"), id}, {u8("provider"), u8("openai")}, {u8("display_name"), u8("Mine")},
        {u8("status"), u8("healthy")}, {u8("scopes"), QJsonArray{u8("chat")}}};
}

QJsonObject sentBody(const fake::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

using ProviderAccountsAPIWire = APIClientFixture;

} // namespace

TEST(ProviderAccountsAPI, RequestBuilders)
{
    const EndpointPolicy authOnly{.requiresAuth = true};
    const EndpointPolicy keyRequired{.requiresAuth = true, .includeEncryptionKey = true};
    const EndpointPolicy keyWhenAvailable{.requiresAuth = true,
        .includeEncryptionKey = true,
        .keyOptionalForWrite = true};
    const auto with = [](EndpointPolicy policy, APIDecodeMode mode) {
        policy.decodeMode = mode;
        return policy;
    };
    const QString odd = u8("a/b c");
    expectSpecCases({
        {ProviderAccountsAPI::listAccountsSpec(), "/provider-accounts", HTTPMethod::get,
            with(authOnly, APIDecodeMode::strictArray)},
        {ProviderAccountsAPI::createAccountSpec(), "/provider-accounts", HTTPMethod::post,
            with(keyRequired, APIDecodeMode::strict)},
        {ProviderAccountsAPI::updateAccountSpec(odd), "/provider-accounts/a%2Fb%20c", HTTPMethod::patch,
            with(keyRequired, APIDecodeMode::strict)},
        {ProviderAccountsAPI::deleteAccountSpec(odd), "/provider-accounts/a%2Fb%20c", HTTPMethod::delete_,
            with(authOnly, APIDecodeMode::allowEmptyBody)},
        {ProviderAccountsAPI::testKeySpec(), "/provider-accounts/test-key", HTTPMethod::post,
            with(authOnly, APIDecodeMode::strict)},
        {ProviderAccountsAPI::initializationStatusSpec(odd), "/provider-accounts/a%2Fb%20c/initialization",
            HTTPMethod::get, with(authOnly, APIDecodeMode::strict)},
        {ProviderAccountsAPI::initializationStatusSpec(u8("Az09-._~")), "/provider-accounts/Az09-._~/initialization",
            HTTPMethod::get, with(authOnly, APIDecodeMode::strict)},
        {ProviderAccountsAPI::initializeAccountSpec(u8("a?b")), "/provider-accounts/a%3Fb/initialize", HTTPMethod::post,
            with(keyWhenAvailable, APIDecodeMode::strict)},
        {ProviderAccountsAPI::healthCheckSpec(odd), "/provider-accounts/a%2Fb%20c/healthcheck", HTTPMethod::post,
            with(keyWhenAvailable, APIDecodeMode::strict)},
        {ProviderAccountsAPI::switchServerTypeSpec(odd), "/provider-accounts/a%2Fb%20c/switch-server-type",
            HTTPMethod::post, with(authOnly, APIDecodeMode::strict)},
        {ProviderAccountsAPI::refreshModelsSpec(odd), "/provider-accounts/a%2Fb%20c/refresh", HTTPMethod::post,
            with(keyWhenAvailable, APIDecodeMode::strict)},
    });
    EXPECT_EQ(ProviderAccountsAPI::accountPath(u8("x y")), u8("/provider-accounts/x%20y"));
    EXPECT_THROW(ProviderAccountsAPI::accountPath(u8("..")), APIError);
}

TEST_F(ProviderAccountsAPIWire, ListIsStrictAndBoundToItsUser)
{
    backend.on("GET", "/api/v1/provider-accounts")
        .once(fake::Reply::json(QJsonArray()))
        .once(fake::Reply::json(QJsonArray{providerAccountJson(u8("a1")), QJsonObject{{u8("id"), u8("bad")}}}));
    EXPECT_TRUE(runTask(ProviderAccountsAPI::listAccounts(u8("uid-1"), *client)).isEmpty());
    const auto broken = apiErrorOf(ProviderAccountsAPI::listAccounts(std::nullopt, *client));
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->caseAs<apierror::DecodingError>(), nullptr);

    const auto otherUser = apiErrorOf(ProviderAccountsAPI::listAccounts(u8("uid-2"), *client));
    ASSERT_TRUE(otherUser);
    EXPECT_NE(otherUser->caseAs<apierror::NoAuthToken>(), nullptr);
    EXPECT_EQ(backend.requests().size(), 2);
}

TEST_F(ProviderAccountsAPIWire, DeleteAndHealthCheckGoOnlyForTheirUser)
{
    backend.on("DELETE", "/api/v1/provider-accounts/{id}")
        .once(fake::Reply::empty(204))
        .once(fake::Reply::json(QJsonObject()));
    runTask(ProviderAccountsAPI::deleteAccount(u8("a/1"), u8("uid-1"), *client));
    runTask(ProviderAccountsAPI::deleteAccount(u8("a1"), u8("uid-1"), *client));
    ASSERT_EQ(backend.requests().size(), 2);
    EXPECT_EQ(backend.requests().first().target, "/api/v1/provider-accounts/a%2F1");
    EXPECT_TRUE(backend.requests().first().body.isEmpty());

    backend.on("POST", "/api/v1/provider-accounts/{id}/healthcheck")
        .always(fake::Reply::json(QJsonObject{{u8("account_id"), u8("a1")}, {u8("status"), u8("healthy")},
            {u8("checked_at"), u8("t")}, {u8("details"), QJsonObject{{u8("message"), u8("ok")}, {u8("ms"), 3}}}}));
    const auto check = runTask(ProviderAccountsAPI::healthCheck(u8("a b"), u8("uid-1"), *client));
    EXPECT_EQ(check.details, (ProviderAccountsAPI::TextMap{{u8("message"), u8("ok")}}));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/provider-accounts/a%20b/healthcheck");

    signedIn = u8("uid-2");
    for (auto failure : {apiErrorOf(ProviderAccountsAPI::healthCheck(u8("a1"), u8("uid-1"), *client)),
             apiErrorOf(ProviderAccountsAPI::deleteAccount(u8("a1"), u8("uid-1"), *client))}) {
        ASSERT_TRUE(failure);
        EXPECT_NE(failure->caseAs<apierror::NoAuthToken>(), nullptr);
    }
    signedIn.reset();
    EXPECT_TRUE(apiErrorOf(ProviderAccountsAPI::deleteAccount(u8("a1"), u8("uid-1"), *client)));
    EXPECT_EQ(backend.requests().size(), 3) << "never sent for another account";
}

TEST_F(ProviderAccountsAPIWire, WritesNeedTheKeyWhileTriggersGoWithoutIt)
{
    const QJsonObject models{{u8("status"), u8("ok")},
        {u8("models"), QJsonArray{QJsonObject{{u8("id"), u8("m1")}, {u8("name"), u8("M1")}}}}, {u8("extra"), 1}};
    backend.on("POST", "/api/v1/provider-accounts/{id}/refresh")
        .once(fake::Reply::json(models))
        .once(fake::Reply::json(QJsonObject{{u8("models"), QJsonArray()}}));
    backend.on("POST", "/api/v1/provider-accounts/{id}/healthcheck")
        .always(fake::Reply::json(
            QJsonObject{{u8("account_id"), u8("a1")}, {u8("status"), u8("invalid")}, {u8("checked_at"), u8("t")}}));
    backend.on("POST", "/api/v1/provider-accounts/{id}/initialize")
        .always(fake::Reply::json(QJsonObject{{u8("account_id"), u8("a1")}, {u8("status"), u8("ready")}}));

    keyFailure = std::make_exception_ptr(KeyNotFound());
    const auto refused = apiErrorOf(ProviderAccountsAPI::createAccount(
        {.provider = u8("openai"), .apiKey = u8("sk-secret"), .displayName = u8("Mine")}, *client));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    const auto updateRefused =
        apiErrorOf(ProviderAccountsAPI::updateAccount(u8("a1"), {.displayName = u8("New")}, *client));
    ASSERT_TRUE(updateRefused);
    EXPECT_NE(updateRefused->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    EXPECT_TRUE(backend.requests().isEmpty());

    const QList<ProviderAccountsAPI::ProviderModel> listed =
        runTask(ProviderAccountsAPI::refreshModels(u8("a1"), *client));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.constFirst().name, u8("M1"));
    runTask(ProviderAccountsAPI::healthCheck(u8("a1"), u8("uid-1"), *client));
    runTask(ProviderAccountsAPI::initializeAccount(u8("a1"), *client));
    ASSERT_EQ(backend.requests().size(), 3);
    for (const fake::Request &request : backend.requests()) {
        SCOPED_TRACE(request.target.toStdString());
        EXPECT_EQ(request.method, "POST");
        EXPECT_TRUE(request.body.isEmpty()) << "no body at all, not {}";
        EXPECT_FALSE(request.hasHeader("X-Wyrle-Key"));
        EXPECT_EQ(request.header("Authorization"), "Bearer id-token-1");
    }

    // The status is not handed back, but a reply without it is not a reply.
    const auto noStatus = apiErrorOf(ProviderAccountsAPI::refreshModels(u8("a1"), *client));
    ASSERT_TRUE(noStatus);
    EXPECT_NE(noStatus->caseAs<apierror::DecodingError>(), nullptr);
}

TEST_F(ProviderAccountsAPIWire, CreateUpdateAndTestKeyCarryTheirBodies)
{
    backend.on("POST", "/api/v1/provider-accounts").always(fake::Reply::json(providerAccountJson(u8("a1"))));
    backend.on("PATCH", "/api/v1/provider-accounts/{id}").always(fake::Reply::json(providerAccountJson(u8("a/1"))));
    backend.on("POST", "/api/v1/provider-accounts/test-key")
        .always(fake::Reply::json(QJsonObject{{u8("provider"), u8("openai")}, {u8("status"), u8("healthy")},
            {u8("checked_at"), u8("2026-01-01")}}));

    const ProviderAccount created = runTask(ProviderAccountsAPI::createAccount(
        {.provider = u8("openai"), .apiKey = u8("sk-1"), .displayName = u8("Mine")}, *client));
    EXPECT_EQ(created.id, u8("a1"));
    EXPECT_EQ(sentBody(backend.requests().last()),
        object(R"({"provider":"openai","api_key":"sk-1","display_name":"Mine","scopes":[]})"));
    EXPECT_EQ(backend.requests().last().header("X-Wyrle-Key"), key.toLatin1());

    runTask(ProviderAccountsAPI::updateAccount(u8("a/1"), {.displayName = u8("New")}, *client));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/provider-accounts/a%2F1");
    EXPECT_EQ(sentBody(backend.requests().last()), object(R"({"display_name":"New"})"));
    EXPECT_EQ(backend.requests().last().header("X-Wyrle-Key"), key.toLatin1());

    const auto probe = runTask(ProviderAccountsAPI::testKey({.provider = u8("openai"), .apiKey = u8("sk-2")}, *client));
    EXPECT_EQ(probe.status, u8("healthy"));
    EXPECT_EQ(sentBody(backend.requests().last()), object(R"({"provider":"openai","api_key":"sk-2"})"));
    EXPECT_FALSE(backend.requests().last().hasHeader("X-Wyrle-Key"));
}

TEST_F(ProviderAccountsAPIWire, InitializationStatusThroughTheClient)
{
    const QJsonObject status{{u8("account_id"), u8("a/b")}, {u8("status"), u8("ready")},
        {u8("models"), QJsonArray{QJsonObject{{u8("id"), u8("m1")}}}}};
    backend.on("GET", "/api/v1/provider-accounts/{id}/initialization").always(fake::Reply::json(status));
    const ProviderInitializationStatus read = runTask(
        client->request<ProviderInitializationStatus>(ProviderAccountsAPI::initializationStatusSpec(u8("a/b"))));
    EXPECT_EQ(read.providerAccountId, u8("a/b"));
    EXPECT_EQ(read.modelMetadata.size(), 1);
    EXPECT_EQ(sent().target, "/api/v1/provider-accounts/a%2Fb/initialization");

    keyFailure = {};
    const auto refused = apiErrorOf(ProviderAccountsAPI::initializeAccount(u8(".."), *client));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->caseAs<apierror::InvalidPathSegment>(), nullptr);
    EXPECT_EQ(backend.requests().size(), 1);
}

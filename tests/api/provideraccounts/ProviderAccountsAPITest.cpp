#include "api/provideraccounts/ProviderAccountsAPI.h"
#include "models/workspace/ProviderInitializationStatus.h"
#include "tests/api/client/APIClientFixture.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;

TEST(ProviderAccountsAPI, RequestBuilders)
{
    const EndpointPolicy authOnly{.requiresAuth = true};
    const EndpointPolicy keyWhenAvailable{.requiresAuth = true, .includeEncryptionKey = true,
        .keyOptionalForWrite = true};
    const struct
    {
        APIRequestSpec spec;
        QString path;
        HTTPMethod method;
        EndpointPolicy policy;
    } cases[] = {
        {ProviderAccountsAPI::initializationStatus(QStringLiteral("acc-1")),
            QStringLiteral("/provider-accounts/acc-1/initialization"), HTTPMethod::get, authOnly},
        {ProviderAccountsAPI::initializationStatus(QStringLiteral("a/b c")),
            QStringLiteral("/provider-accounts/a%2Fb%20c/initialization"), HTTPMethod::get, authOnly},
        {ProviderAccountsAPI::initializationStatus(QStringLiteral("Az09-._~")),
            QStringLiteral("/provider-accounts/Az09-._~/initialization"), HTTPMethod::get, authOnly},
        {ProviderAccountsAPI::initializeAccountSpec(QStringLiteral("a?b")),
            QStringLiteral("/provider-accounts/a%3Fb/initialize"), HTTPMethod::post, keyWhenAvailable},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.spec.path, c.path);
        EXPECT_EQ(c.spec.method, c.method);
        EXPECT_EQ(c.spec.policy, c.policy);
        EXPECT_EQ(c.spec.policy.decodeMode, APIDecodeMode::strict);
        EXPECT_FALSE(c.spec.headers.has_value());
    }
    EXPECT_EQ(ProviderAccountsAPI::accountPath(QStringLiteral("x y")), QStringLiteral("/provider-accounts/x%20y"));
    EXPECT_THROW(ProviderAccountsAPI::accountPath(QStringLiteral("..")), APIError);
}

using ProviderAccountsAPIWire = APIClientFixture;

TEST_F(ProviderAccountsAPIWire, InitializationStatusAndInitializeThroughTheClient)
{
    const QJsonObject status{{QStringLiteral("account_id"), QStringLiteral("a/b")},
        {QStringLiteral("status"), QStringLiteral("ready")},
        {QStringLiteral("models"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("m1")}}}}};
    backend.on("GET", "/api/v1/provider-accounts/{id}/initialization").always(fake::Reply::json(status));
    backend.on("POST", "/api/v1/provider-accounts/{id}/initialize").always(fake::Reply::json(status));

    const ProviderInitializationStatus read = runTask(client->request<ProviderInitializationStatus>(
        ProviderAccountsAPI::initializationStatus(QStringLiteral("a/b"))));
    EXPECT_EQ(read.providerAccountId, QStringLiteral("a/b"));
    EXPECT_EQ(read.modelMetadata.size(), 1);
    EXPECT_EQ(backend.requests().last().target, "/api/v1/provider-accounts/a%2Fb/initialization");

    // Sent without a body, and without the key when it cannot be had.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    const ProviderInitializationStatus initialized =
        runTask(ProviderAccountsAPI::initializeAccount(QStringLiteral("a/b"), *client));
    EXPECT_EQ(initialized.status, QStringLiteral("ready"));
    const fake::Request &post = backend.requests().last();
    EXPECT_EQ(post.target, "/api/v1/provider-accounts/a%2Fb/initialize");
    EXPECT_TRUE(post.body.isEmpty());
    EXPECT_FALSE(post.hasHeader("X-Wyrle-Key"));
    EXPECT_EQ(post.header("Authorization"), "Bearer id-token-1");

    keyFailure = {};
    runTask(ProviderAccountsAPI::initializeAccount(QStringLiteral("a/b"), *client));
    EXPECT_EQ(backend.requests().last().header("X-Wyrle-Key"), key.toLatin1());

    const auto refused = apiErrorOf(ProviderAccountsAPI::initializeAccount(QStringLiteral(".."), *client));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->caseAs<apierror::InvalidPathSegment>(), nullptr);
    EXPECT_EQ(backend.requests().size(), 3);
}

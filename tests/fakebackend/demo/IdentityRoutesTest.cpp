#include "platform/net/HTTPTransport.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/IdentityRoutes.h"
#include "tools/fakebackend/demo/IdentityStore.h"

#include "tests/support/Async.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::fake::demo {
namespace {

class IdentityRoutesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        serveIdentityRoutes(backend, store);
        ASSERT_TRUE(backend.listen());
    }

    // Status and body of one method call.
    std::pair<int, QJsonObject> call(const QString &method, const QJsonObject &body,
        const QString &key = QStringLiteral("k"))
    {
        net::HTTPRequest request;
        request.method = "POST";
        request.url = backend.baseUrl().resolved(
            QUrl(QStringLiteral("/v1/") + method + (key.isEmpty() ? QString() : QStringLiteral("?key=") + key)));
        request.headers.set("Content-Type", "application/json");
        request.body = QJsonDocument(body).toJson();
        const net::HTTPResponse response = test::runTask(transport.send(request));
        return {response.status, QJsonDocument::fromJson(response.body).object()};
    }
    static QString errorMessage(const QJsonObject &reply)
    {
        return reply[QStringLiteral("error")][QStringLiteral("message")].toString();
    }

    FakeBackend backend;
    std::shared_ptr<IdentityStore> store = std::make_shared<IdentityStore>();
    net::HTTPTransport transport;
};

TEST_F(IdentityRoutesTest, RefusesInTheServicesErrorBodies)
{
    const QJsonObject ada{{QStringLiteral("email"), QStringLiteral("ada@example.test")},
        {QStringLiteral("password"), QStringLiteral("secret1")}};
    const auto [noKeyStatus, noKey] = call(QStringLiteral("accounts:signUp"), ada, QString());
    EXPECT_EQ(noKeyStatus, 400);
    EXPECT_TRUE(errorMessage(noKey).startsWith(QStringLiteral("API key not valid")));

    ASSERT_EQ(call(QStringLiteral("accounts:signUp"), ada).first, 200);
    const auto [takenStatus, taken] = call(QStringLiteral("accounts:signUp"), ada);
    EXPECT_EQ(takenStatus, 400);
    EXPECT_EQ(taken,
        (QJsonObject{{QStringLiteral("error"),
            QJsonObject{{QStringLiteral("code"), 400}, {QStringLiteral("message"), QStringLiteral("EMAIL_EXISTS")}}}}));
    EXPECT_EQ(errorMessage(
                  call(QStringLiteral("token"), QJsonObject{{QStringLiteral("grant_type"), QStringLiteral("password")}})
                      .second),
        QStringLiteral("INVALID_GRANT_TYPE"));
    EXPECT_EQ(errorMessage(call(QStringLiteral("accounts:update"),
                  QJsonObject{{QStringLiteral("idToken"), QStringLiteral("made-up")}})
                               .second),
        QStringLiteral("INVALID_ID_TOKEN"));
}

TEST_F(IdentityRoutesTest, ExchangesARefreshTokenUntilItIsRevoked)
{
    const auto user = store->addUser(QStringLiteral("ada@example.test"), QStringLiteral("secret1"));
    ASSERT_TRUE(user);
    const IdentityStore::Tokens issued = store->issueTokens(user->uid);
    const QJsonObject exchange{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
        {QStringLiteral("refresh_token"), issued.refreshToken}};

    const auto [status, reply] = call(QStringLiteral("token"), exchange);
    ASSERT_EQ(status, 200);
    EXPECT_EQ(reply[QStringLiteral("user_id")].toString(), user->uid);
    EXPECT_EQ(reply[QStringLiteral("expires_in")].toString(), QStringLiteral("3600"));
    const QString idToken = reply[QStringLiteral("id_token")].toString();
    EXPECT_TRUE(idToken != issued.idToken); // compared without printing either
    EXPECT_EQ(store->uidForIdToken(idToken.toUtf8()), user->uid);

    store->revokeRefreshTokens(user->uid);
    EXPECT_EQ(errorMessage(call(QStringLiteral("token"), exchange).second), QStringLiteral("INVALID_REFRESH_TOKEN"));
    // ID tokens already out stay good until they expire.
    EXPECT_EQ(store->uidForIdToken(idToken.toUtf8()), user->uid);
}

} // namespace
} // namespace quorell::fake::demo

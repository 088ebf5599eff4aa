#include "platform/net/HTTPTransport.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/DraftRoutes.h"

#include "tests/support/Async.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::fake::demo {
namespace {

class DraftRoutesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        serveDraftRoutes(backend, store);
        ASSERT_TRUE(backend.listen());
        const QString uid =
            fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0][QStringLiteral("uid")].toString();
        idToken = store->identity().issueTokens(uid).idToken;
    }

    std::pair<int, QJsonObject> call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
        bool withToken = true)
    {
        net::HTTPRequest request;
        request.method = method;
        request.url = backend.baseUrl().resolved(QUrl(path, QUrl::StrictMode));
        if (withToken)
            request.headers.set("Authorization", "Bearer " + idToken.toUtf8());
        request.headers.set("Content-Type", "application/json");
        if (!body.isEmpty())
            request.body = QJsonDocument(body).toJson();
        const net::HTTPResponse response = test::runTask(transport.send(request));
        return {response.status, QJsonDocument::fromJson(response.body).object()};
    }

    static QJsonObject draftBody(const char *text, const char *typedAt)
    {
        return {{QStringLiteral("text"), QString::fromUtf8(text)}, {QStringLiteral("attachment_ids"), QJsonArray()},
            {QStringLiteral("device_id"), QStringLiteral("D1")}, {QStringLiteral("device_kind"), QStringLiteral("mac")},
            {QStringLiteral("typed_at"), QString::fromUtf8(typedAt)},
            {QStringLiteral("client_now"), QStringLiteral("2025-03-01T10:00:00.000Z")}};
    }

    FakeBackend backend;
    std::shared_ptr<DemoStore> store = std::make_shared<DemoStore>(DemoStore::seeded());
    QString idToken;
    net::HTTPTransport transport;
};

} // namespace

TEST_F(DraftRoutesTest, TheLaterTypingTimeWinsForWritesAndClears)
{
    const QString path = QStringLiteral("/api/v1/threads/t%2F1/draft");
    EXPECT_EQ(call("GET", path, {}, false).first, 401);
    EXPECT_EQ(call("GET", path).first, 404);

    QJsonObject stored = draftBody("hello", "2025-03-01T09:30:05.250Z");
    stored.remove(QStringLiteral("client_now"));
    const auto [putStatus, put] = call("PUT", path, draftBody("hello", "2025-03-01T09:30:05.250Z"));
    EXPECT_EQ(putStatus, 200);
    EXPECT_EQ(put, (QJsonObject{{QStringLiteral("applied"), true}, {QStringLiteral("draft"), stored}}));
    EXPECT_EQ(call("GET", path), std::make_pair(200, stored));
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/wyrles/t%2F1/draft")).first, 404);

    const QJsonObject refused{{QStringLiteral("applied"), false}, {QStringLiteral("draft"), stored}};
    EXPECT_EQ(call("PUT", path, draftBody("older", "2025-03-01T09:30:05Z")), std::make_pair(200, refused));
    EXPECT_EQ(call("DELETE", path + QStringLiteral("?typed_at=2025-03-01T09%3A30%3A05.000Z&client_now=x")),
        std::make_pair(200, refused));
    EXPECT_EQ(call("DELETE", path + QStringLiteral("?typed_at=2025-03-01T09%3A31%3A00.000Z&client_now=x")),
        std::make_pair(200, QJsonObject{{QStringLiteral("applied"), true}}));
    EXPECT_EQ(call("GET", path).first, 404);
}

TEST_F(DraftRoutesTest, RefusesMalformedWrites)
{
    const QString path = QStringLiteral("/api/v1/wyrles/w1/draft");
    QJsonObject android = draftBody("x", "2025-03-01T09:30:05Z");
    android.insert(QStringLiteral("device_kind"), QStringLiteral("android"));
    EXPECT_EQ(call("PUT", path, android).first, 422);
    EXPECT_EQ(call("PUT", path, draftBody("x", "yesterday")).first, 422);
    EXPECT_EQ(call("DELETE", path).first, 422);
    EXPECT_EQ(call("GET", path).first, 404);
}

} // namespace quorell::fake::demo

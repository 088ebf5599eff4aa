#include "platform/net/HTTPTransport.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/PlaceRoutes.h"

#include "tests/support/Async.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::fake::demo {
namespace {

const QString personalWyrle = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
const QString studioWyrle = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString seededThread = QStringLiteral("c1d2e3f4-0002-4a00-8000-000000000002");

class PlaceRoutesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        servePlaceRoutes(backend, store);
        ASSERT_TRUE(backend.listen());
        idToken = store->identity().issueTokens(QStringLiteral("demo-identity-uid-1")).idToken.toUtf8();
    }

    std::pair<int, QJsonObject> call(const QByteArray &method, const QByteArray &body = {}, bool signedIn = true)
    {
        net::HTTPRequest request;
        request.method = method;
        request.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/me/place")));
        if (signedIn)
            request.headers.set("Authorization", "Bearer " + idToken);
        request.headers.set("Content-Type", "application/json");
        request.body = body;
        const net::HTTPResponse response = test::runTask(transport.send(request));
        return {response.status, QJsonDocument::fromJson(response.body).object()};
    }

    // The elements of a reply's list keyed by their id.
    static QJsonObject keyed(const QJsonObject &place, const QString &list, const QString &idKey)
    {
        QJsonObject byId;
        for (const QJsonValue &element : place[list].toArray())
            byId.insert(element[idKey].toString(), element);
        return byId;
    }

    FakeBackend backend;
    std::shared_ptr<DemoStore> store = std::make_shared<DemoStore>(DemoStore::seeded());
    net::HTTPTransport transport;
    QByteArray idToken;
};

TEST_F(PlaceRoutesTest, ServesTheSeededPlaceToTheSignedInUserOnly)
{
    EXPECT_EQ(call("GET", {}, false).first, 401);
    EXPECT_EQ(call("PUT", R"({"wyrles":[],"thread_visits":[]})", false).first, 401);
    const auto [status, place] = call("GET");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(place, fixture(QStringLiteral("demo/place.json")).object());
}

TEST_F(PlaceRoutesTest, AChangeIsMergedNewerStampWinsAndTheWholePlaceComesBack)
{
    const QByteArray change = R"({
        "wyrle_order": {"ids": ["b", "a"], "at": "2025-02-01T00:00:00Z"},
        "last_wyrle": {"wyrle_id": ")"
        + studioWyrle.toUtf8() + R"(", "at": "2025-04-01T00:00:00Z"},
        "wyrles": [
            {"wyrle_id": ")"
        + personalWyrle.toUtf8() + R"(", "last_thread_id": "older",
             "last_thread_at": "2025-01-01T00:00:00Z", "last_visit_at": "2025-04-01T00:00:00.500Z"},
            {"wyrle_id": ")"
        + studioWyrle.toUtf8() + R"(", "last_visit_at": "2025-04-01T00:00:00Z"}],
        "thread_visits": [
            {"thread_id": ")"
        + seededThread.toUtf8() + R"(", "visited_at": "2025-03-02T10:20:00Z"},
            {"thread_id": "new", "visited_at": "2025-04-01T00:00:00Z"}],
        "activity_seen": {"signature": "sig", "at": "2025-04-01T00:00:00Z"}})";
    const auto [status, place] = call("PUT", change);
    ASSERT_EQ(status, 200);
    EXPECT_EQ(call("GET").second, place);

    const QJsonObject seed = fixture(QStringLiteral("demo/place.json")).object();
    // An older order and an equal visit keep what was held.
    EXPECT_EQ(place[QStringLiteral("wyrle_order")], seed[QStringLiteral("wyrle_order")]);
    EXPECT_EQ(place[QStringLiteral("wyrle_order_at")], seed[QStringLiteral("wyrle_order_at")]);
    EXPECT_EQ(place[QStringLiteral("last_wyrle")],
        (QJsonObject{{QStringLiteral("wyrle_id"), studioWyrle},
            {QStringLiteral("at"), QStringLiteral("2025-04-01T00:00:00Z")}}))
        << "replaced whole, device and all";
    EXPECT_EQ(place[QStringLiteral("activity_seen")][QStringLiteral("signature")], QStringLiteral("sig"));

    const QJsonObject wyrles = keyed(place, QStringLiteral("wyrles"), QStringLiteral("wyrle_id"));
    EXPECT_EQ(wyrles[personalWyrle].toObject(),
        (QJsonObject{{QStringLiteral("wyrle_id"), personalWyrle}, {QStringLiteral("last_thread_id"), seededThread},
            {QStringLiteral("last_thread_at"), QStringLiteral("2025-03-02T10:20:00Z")},
            {QStringLiteral("last_visit_at"), QStringLiteral("2025-04-01T00:00:00.500Z")}}))
        << "the held thread pair with the later visit";
    EXPECT_EQ(wyrles[studioWyrle].toObject(),
        (QJsonObject{{QStringLiteral("wyrle_id"), studioWyrle},
            {QStringLiteral("last_visit_at"), QStringLiteral("2025-04-01T00:00:00Z")}}));

    const QJsonObject visits = keyed(place, QStringLiteral("thread_visits"), QStringLiteral("thread_id"));
    EXPECT_EQ(visits.size(), 2);
    EXPECT_EQ(visits[QStringLiteral("new")][QStringLiteral("visited_at")], QStringLiteral("2025-04-01T00:00:00Z"));
}

TEST_F(PlaceRoutesTest, AnUnreadableChangeIsRefusedAndChangesNothing)
{
    const QByteArray changes[] = {
        "[]",
        R"({"thread_visits":[]})",
        R"({"wyrles":[],"thread_visits":[{"thread_id":"t","visited_at":"yesterday"}]})",
        R"({"wyrles":[{"last_visit_at":"2025-04-01T00:00:00Z"}],"thread_visits":[]})",
        R"({"wyrles":[],"thread_visits":[],"wyrle_order":{"ids":[1],"at":"2025-04-01T00:00:00Z"}})",
        R"({"wyrles":[],"thread_visits":[],"last_wyrle":{"at":"2025-04-01T00:00:00Z"}})",
    };
    for (const QByteArray &change : changes) {
        EXPECT_EQ(call("PUT", change).first, 422) << change.constData();
        EXPECT_EQ(store->place(QStringLiteral("demo-identity-uid-1")),
            fixture(QStringLiteral("demo/place.json")).object());
    }
}

} // namespace
} // namespace quorell::fake::demo

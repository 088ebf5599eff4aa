#include "api/client/APIError.h"
#include "api/places/PlaceAPI.h"
#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

QDateTime placeWireTime(int seconds, int msecs = 0)
{
    return QDateTime::fromMSecsSinceEpoch((1'700'000'000LL + seconds) * 1000 + msecs, Qt::UTC);
}

const char *const fullPlaceReply = R"({
    "wyrle_order": ["b", "a"], "wyrle_order_at": "2023-11-14T22:13:20Z",
    "last_wyrle": {"wyrle_id": "a", "at": "2023-11-14T22:13:21.250Z"},
    "wyrles": [{"wyrle_id": "a", "last_thread_id": "t1", "last_thread_at": "2023-11-14T22:13:20Z"},
               {"wyrle_id": "b", "last_visit_at": null, "extra": 1},
               {"wyrle_id": "a", "last_visit_at": "2023-11-14T22:13:22Z"}],
    "thread_visits": [{"thread_id": "t1", "visited_at": "2023-11-14T22:13:20Z"}],
    "activity_seen": {"signature": "sig", "at": "2023-11-14T22:13:20Z"},
    "unknown": true})";

PlaceState fullPlace()
{
    PlaceState p;
    p.wyrleOrder = PlaceState::Stamped<QStringList>{{QStringLiteral("b"), QStringLiteral("a")}, placeWireTime(0)};
    p.lastWyrle = PlaceState::LastWyrle{QStringLiteral("a"), std::nullopt, placeWireTime(1, 250)};
    p.wyrles.insert(QStringLiteral("a"), {std::nullopt, std::nullopt, placeWireTime(2)}); // the second "a" wins
    p.wyrles.insert(QStringLiteral("b"), {});
    p.threadVisits.insert(QStringLiteral("t1"), placeWireTime(0));
    p.activitySeen = PlaceState::Stamped<QString>{QStringLiteral("sig"), placeWireTime(0)};
    return p;
}

} // namespace

TEST(PlaceAPI, BodyWritesNestedOrderWholeSecondsAndAlwaysBothLists)
{
    PlaceState seenOnly;
    seenOnly.activitySeen = PlaceState::Stamped<QString>{QStringLiteral("s"), placeWireTime(0, 900)};
    PlaceState full;
    full.wyrleOrder = PlaceState::Stamped<QStringList>{{QStringLiteral("a")}, placeWireTime(0)};
    full.lastWyrle = PlaceState::LastWyrle{QStringLiteral("a"), QStringLiteral("mac"), placeWireTime(1)};
    full.wyrles.insert(QStringLiteral("a"), {QStringLiteral("t"), placeWireTime(2), placeWireTime(3)});
    full.wyrles.insert(QStringLiteral("b"), {});
    full.threadVisits.insert(QStringLiteral("t"), placeWireTime(2));
    PlaceState noDevice;
    noDevice.lastWyrle = PlaceState::LastWyrle{QStringLiteral("a"), std::nullopt, placeWireTime(1)};

    const struct
    {
        PlaceState change;
        const char *expected;
    } cases[] = {
        {PlaceState{}, R"({"wyrles":[],"thread_visits":[]})"},
        {seenOnly, R"({"wyrles":[],"thread_visits":[],"activity_seen":{"signature":"s","at":"2023-11-14T22:13:20Z"}})"},
        {noDevice, R"({"wyrles":[],"thread_visits":[],"last_wyrle":{"wyrle_id":"a","at":"2023-11-14T22:13:21Z"}})"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlaceAPI::Body{c.change}.toJson(), object(c.expected)) << c.expected;

    // Map order is free: compare the lists as sets of elements.
    const QJsonObject written = PlaceAPI::Body{full}.toJson();
    EXPECT_EQ(written.value(QStringLiteral("wyrle_order")).toObject(),
        object(R"({"ids":["a"],"at":"2023-11-14T22:13:20Z"})"));
    EXPECT_EQ(written.value(QStringLiteral("last_wyrle")).toObject(),
        object(R"({"wyrle_id":"a","device":"mac","at":"2023-11-14T22:13:21Z"})"));
    const QJsonArray wyrles = written.value(QStringLiteral("wyrles")).toArray();
    ASSERT_EQ(wyrles.size(), 2);
    EXPECT_TRUE(wyrles.contains(object(R"({"wyrle_id":"b"})")));
    EXPECT_TRUE(wyrles.contains(object(R"({"wyrle_id":"a","last_thread_id":"t",
        "last_thread_at":"2023-11-14T22:13:22Z","last_visit_at":"2023-11-14T22:13:23Z"})")));
    EXPECT_EQ(written.value(QStringLiteral("thread_visits")).toArray(),
        QJsonArray{object(R"({"thread_id":"t","visited_at":"2023-11-14T22:13:22Z"})")});
    EXPECT_FALSE(written.contains(QStringLiteral("activity_seen")));
}

TEST(PlaceAPI, ReplyReadsEveryMemberAndTheOrderOnlyWithItsStamp)
{
    EXPECT_EQ(json::decode<PlaceAPI::Response>(fullPlaceReply).state, fullPlace());
    EXPECT_EQ(json::decode<PlaceAPI::Response>(R"({"wyrle_order":["a"],"wyrle_order_at":null,
        "wyrles":[],"thread_visits":[]})")
                  .state,
        PlaceState{});

    const char *const undecodable[] = {
        R"({"wyrle_order_at":"2023-11-14T22:13:20Z","wyrle_order":null,"wyrles":[],"thread_visits":[]})",
        R"({"wyrle_order_at":"2023-11-14T22:13:20Z","wyrles":[],"thread_visits":[]})",
        R"({"wyrles":[]})",
        R"({"thread_visits":[]})",
        R"({"wyrles":[{"last_visit_at":"2023-11-14T22:13:20Z"}],"thread_visits":[]})",
        R"({"wyrles":[],"thread_visits":[{"thread_id":"t"}]})",
        R"({"wyrles":[],"thread_visits":[],"last_wyrle":{"wyrle_id":"a"}})",
        R"({"wyrles":[],"thread_visits":[],"activity_seen":{"at":"2023-11-14T22:13:20Z"}})",
    };
    for (const char *text : undecodable)
        EXPECT_THROW(json::decode<PlaceAPI::Response>(text), json::JSONError) << text;
}

TEST(PlaceAPI, BothRequestsAreTheSamePathWithoutTheKey)
{
    const EndpointPolicy policy{.requiresAuth = true, .decodeMode = APIDecodeMode::strict};
    EXPECT_EQ(PlaceAPI::readSpec(), (APIRequestSpec{.path = QStringLiteral("/me/place"), .policy = policy}));
    EXPECT_EQ(PlaceAPI::updateSpec(),
        (APIRequestSpec{.path = QStringLiteral("/me/place"), .method = HTTPMethod::put, .policy = policy}));
}

using PlaceAPIWire = APIClientFixture;

TEST_F(PlaceAPIWire, FetchIsBoundToItsAccountAndReturnsTheState)
{
    backend.on("GET", "/api/v1/me/place").always(fake::Reply::json(object(fullPlaceReply)));
    EXPECT_EQ(runTask(PlaceAPI::fetchPlace(QStringLiteral("uid-1"), *client)), fullPlace());
    EXPECT_EQ(sent().target, "/api/v1/me/place");
    EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1");
    EXPECT_FALSE(sent().hasHeader("X-Wyrle-Key"));

    const auto otherUser = apiErrorOf(PlaceAPI::fetchPlace(QStringLiteral("uid-2"), *client));
    ASSERT_TRUE(otherUser.has_value());
    EXPECT_NE(otherUser->caseAs<apierror::NoAuthToken>(), nullptr);
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(PlaceAPIWire, UpdateSendsTheBodyAndAMissingListFailsToDecode)
{
    backend.on("PUT", "/api/v1/me/place")
        .once(fake::Reply::json(object(fullPlaceReply)))
        .always(fake::Reply::json(object(R"({"wyrles":[]})")));
    PlaceState change;
    change.activitySeen = PlaceState::Stamped<QString>{QStringLiteral("s"), placeWireTime(0)};
    APIClient::RequestOptions options;
    options.expectedUserID = QStringLiteral("uid-1");
    const auto reply =
        runTask(client->request<PlaceAPI::Response>(PlaceAPI::updateSpec(), PlaceAPI::Body{change}, options));
    EXPECT_EQ(reply.state, fullPlace());
    EXPECT_EQ(sent().method, "PUT");
    EXPECT_EQ(QJsonDocument::fromJson(sent().body).object(), PlaceAPI::Body{change}.toJson());
    EXPECT_FALSE(sent().hasHeader("X-Wyrle-Key"));

    const auto missing =
        apiErrorOf(client->request<PlaceAPI::Response>(PlaceAPI::updateSpec(), PlaceAPI::Body{change}, options));
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(missing->caseAs<apierror::DecodingError>(), nullptr);
}

/*
 * Exercises requestArray in its two array modes against the fake backend. In strictArray mode one
 * bad element fails the whole call, while resilientArray drops bad elements and returns the rest;
 * an empty body fails in both. Where a test queues several replies, they are used up in the order
 * of its calls, so the two must be changed together.
 */
#include "tests/api/client/APIClientFixture.h"

#include "api/client/APIError.h"
#include "base/json/Reader.h"
#include "tests/api/client/APIErrorOf.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;

namespace {

// The element type the requests decode into, through its static fromJson. Since id is a required
// string, an empty object and an object with a numeric id both count as bad elements.
struct ListedItem
{
    QString id{};
    static ListedItem fromJson(const json::Reader &r) { return {r.required<QString>("id")}; }
};

const QByteArray kItemsRoute = "/api/v1/items";

// The path leaves out the /api/v1 prefix that the backend's route carries.
APIRequestSpec itemsSpec(APIDecodeMode mode, HTTPMethod method = HTTPMethod::get)
{
    return {.path = QStringLiteral("/items"), .method = method, .policy = {.requiresAuth = true, .decodeMode = mode}};
}

QJsonObject itemJson(const QString &id)
{
    return {{QStringLiteral("id"), id}};
}

// Keeps the order of the items, so comparing the ids catches reordered elements as well as lost
// ones.
QStringList itemIds(const QList<ListedItem> &items)
{
    QStringList ids;
    for (const ListedItem &item : items)
        ids.append(item.id);
    return ids;
}

} // namespace

using APIClientArrays = APIClientFixture;

TEST_F(APIClientArrays, SingleValueModesAreRefusedBeforeAnything)
{
    // With nobody signed in and an address whose bracket is never closed, a request could not be
    // made anyway. Getting UnsupportedDecodeMode all the same shows that the mode is checked
    // before either of these.
    signedIn.reset();
    info.set(InfoKey::quorellApiUrl, QStringLiteral("http://[::1"));
    for (const APIDecodeMode mode : {APIDecodeMode::strict, APIDecodeMode::allowEmptyBody}) {
        const auto error = apiErrorOf(client->requestArray<ListedItem>(itemsSpec(mode)));
        ASSERT_TRUE(error);
        const auto *refused = error->caseAs<apierror::UnsupportedDecodeMode>();
        ASSERT_NE(refused, nullptr) << error->message().toStdString();
        EXPECT_EQ(refused->text, QStringLiteral("Array endpoints must use strictArray or resilientArray decode mode"));
    }
    EXPECT_TRUE(tokenAsked.isEmpty());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(APIClientArrays, StrictArraysFailOnOneBadElement)
{
    // In call order: two good elements, an empty array, an array with a bad element in the middle,
    // and a 204 without a body.
    backend.on("GET", kItemsRoute)
        .once(fake::Reply::json(QJsonArray{itemJson(QStringLiteral("a")), itemJson(QStringLiteral("b"))}))
        .once(fake::Reply::json(QJsonArray()))
        .once(
            fake::Reply::json(QJsonArray{itemJson(QStringLiteral("a")), QJsonObject(), itemJson(QStringLiteral("c"))}))
        .once(fake::Reply::empty(204));
    const APIRequestSpec spec = itemsSpec(APIDecodeMode::strictArray);
    EXPECT_EQ(itemIds(runTask(client->requestArray<ListedItem>(spec))),
        (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(runTask(client->requestArray<ListedItem>(spec)).isEmpty());

    const auto badElement = apiErrorOf(client->requestArray<ListedItem>(spec));
    ASSERT_TRUE(badElement);
    EXPECT_NE(badElement->caseAs<apierror::DecodingError>(), nullptr);
    // The message names the bad element by its zero-based index: the empty object comes second,
    // hence [1].
    EXPECT_TRUE(badElement->message().contains(QLatin1String("[1]"))) << badElement->message().toStdString();

    const auto empty = apiErrorOf(client->requestArray<ListedItem>(spec));
    ASSERT_TRUE(empty);
    EXPECT_NE(empty->caseAs<apierror::DecodingError>(), nullptr);
    EXPECT_TRUE(
        empty->message().endsWith(QLatin1String("Empty response body is not allowed for decode mode strictArray")))
        << empty->message().toStdString();
}

TEST_F(APIClientArrays, ResilientArraysKeepTheGoodElements)
{
    // The first reply loses its numeric id and leaves a and c. In the second both elements are
    // bad, which gives an empty list and no error. In the third the number, the string and the
    // null are skipped like bad objects, leaving d.
    backend.on("GET", kItemsRoute)
        .once(fake::Reply::json(QJsonArray{itemJson(QStringLiteral("a")), QJsonObject{{QStringLiteral("id"), 2}},
            itemJson(QStringLiteral("c"))}))
        .once(fake::Reply::json(QJsonArray{QJsonObject(), QJsonObject()}))
        .once(fake::Reply::json(QJsonArray{3, QStringLiteral("s"), QJsonValue(), itemJson(QStringLiteral("d"))}))
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("items"), QJsonArray{itemJson(QStringLiteral("a"))}}}))
        .once(fake::Reply::text("", "application/json", 200));
    const APIRequestSpec spec = itemsSpec(APIDecodeMode::resilientArray);
    EXPECT_EQ(itemIds(runTask(client->requestArray<ListedItem>(spec))),
        (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_TRUE(runTask(client->requestArray<ListedItem>(spec)).isEmpty());
    EXPECT_EQ(itemIds(runTask(client->requestArray<ListedItem>(spec))), QStringList{QStringLiteral("d")});

    // These use up the last two replies. Leniency covers elements only: an object around the array
    // is still a decoding error, and so is a body with no bytes, though without the wording
    // strictArray has for it.
    for (const char *what : {"wrapped array", "empty body"}) {
        const auto error = apiErrorOf(client->requestArray<ListedItem>(spec));
        ASSERT_TRUE(error) << what;
        EXPECT_NE(error->caseAs<apierror::DecodingError>(), nullptr) << what;
        EXPECT_FALSE(error->message().contains(QLatin1String("Empty response body"))) << what;
    }
}

TEST_F(APIClientArrays, BodyAndExpectedUserReachTheBackend)
{
    backend.on("POST", kItemsRoute).always(fake::Reply::json(QJsonArray{itemJson(QStringLiteral("a"))}));
    for (const APIDecodeMode mode : {APIDecodeMode::strictArray, APIDecodeMode::resilientArray}) {
        // sent() expects a single request, so the log is emptied for each mode.
        backend.clearRequests();
        EXPECT_EQ(itemIds(runTask(client->requestArray<ListedItem>(itemsSpec(mode, HTTPMethod::post),
                      QJsonObject{{QStringLiteral("limit"), 50}}, QStringLiteral("uid-1")))),
            QStringList{QStringLiteral("a")});
        EXPECT_EQ(sent().json().object(), (QJsonObject{{QStringLiteral("limit"), 50}}));
        EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1");

        // The fixture holds a token for uid-2, but uid-1 is signed in, so a call that expects
        // uid-2 ends in NoAuthToken.
        const auto otherUser =
            apiErrorOf(client->requestArray<ListedItem>(itemsSpec(mode, HTTPMethod::post), QStringLiteral("uid-2")));
        ASSERT_TRUE(otherUser);
        EXPECT_NE(otherUser->caseAs<apierror::NoAuthToken>(), nullptr);
    }
}

TEST_F(APIClientArrays, StatusesMapWithoutTheDetailError)
{
    // The body holds a text under detail.error. Array requests are expected to leave it out, so
    // the HTTPError below has its status but no message.
    const QJsonObject detailError{
        {QStringLiteral("detail"), QJsonObject{{QStringLiteral("error"), QStringLiteral("gone")}}}};
    for (const APIDecodeMode mode : {APIDecodeMode::strictArray, APIDecodeMode::resilientArray}) {
        // The 401 carries a well-formed array, which shows that the status decides before the body
        // is looked at.
        backend.on("GET", kItemsRoute)
            .once(fake::Reply::json(detailError, 404))
            .once(fake::Reply::json(QJsonArray{itemJson(QStringLiteral("a"))}, 401));
        const auto notFound = apiErrorOf(client->requestArray<ListedItem>(itemsSpec(mode)));
        ASSERT_TRUE(notFound);
        const auto *http = notFound->caseAs<apierror::HTTPError>();
        ASSERT_NE(http, nullptr);
        EXPECT_EQ(http->statusCode, 404);
        EXPECT_EQ(http->message, std::nullopt);

        const auto unauthorized = apiErrorOf(client->requestArray<ListedItem>(itemsSpec(mode)));
        ASSERT_TRUE(unauthorized);
        EXPECT_NE(unauthorized->caseAs<apierror::Unauthorized>(), nullptr);
        // The token sent with the request must not turn up in the error text; both fixture tokens
        // begin with id-token.
        EXPECT_FALSE(unauthorized->message().contains(QLatin1String("id-token")));
    }
}

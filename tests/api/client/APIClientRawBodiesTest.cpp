/*
 * Covers the two calls that take a finished body from the caller: requestJSONObject with a JSON
 * value and uploadData with raw bytes. Both go to a fake backend whose replies are registered
 * first, and the tests then compare the captured body and headers or inspect the error. The value,
 * the signed-in user and the decode mode can each end a call with an error of its own, so the
 * tests also fix which check comes first.
 */
#include "tests/api/client/APIClientFixture.h"

#include "api/client/APIError.h"
#include "base/json/JSONError.h"
#include "base/json/Reader.h"
#include "tests/api/client/APIErrorOf.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <limits>

using namespace quorell;
using namespace quorell::test;

namespace {

struct AcceptedReply
{
    int accepted = 0;
    static AcceptedReply fromJson(const json::Reader &r) { return {r.required<int>("accepted")}; }
};

const QByteArray kFactsRoute = "/api/v1/turns/{turn_id}/facts";
const QByteArray kChunkRoute = "/api/v1/chunks/{index}";

// A policy passed by the caller replaces this default as a whole. A call that names only a decode
// mode therefore asks for neither token nor key.
APIRequestSpec factsSpec(
    EndpointPolicy policy = {.requiresAuth = true, .includeEncryptionKey = true, .requiresEncryptionKey = true})
{
    return {.path = QStringLiteral("/turns/t1/facts"), .method = HTTPMethod::post, .policy = policy};
}

// The content type given here has to lose to the one passed to uploadData, while X-Chunk-SHA256
// has to arrive untouched.
APIRequestSpec chunkSpec()
{
    return {.path = QStringLiteral("/chunks/0"),
        .method = HTTPMethod::put,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .requiresEncryptionKey = true},
        .headers = QMap<QByteArray, QByteArray>{{"Content-Type", "application/json"}, {"X-Chunk-SHA256", "abc"}}};
}

fake::Reply acceptedReply()
{
    return fake::Reply::json(QJsonObject{{QStringLiteral("accepted"), 2}});
}

} // namespace

using APIClientRawBodies = APIClientFixture;

TEST_F(APIClientRawBodies, JSONObjectIsSentAsCompactJSON)
{
    backend.on("POST", kFactsRoute).always(acceptedReply());
    const QJsonObject facts{{QStringLiteral("events"),
        QJsonArray{QJsonObject{{QStringLiteral("seq"), 1}, {QStringLiteral("kind"), QStringLiteral("text")}},
            QJsonObject{{QStringLiteral("seq"), 2}}}}};
    EXPECT_EQ(runTask(client->requestJSONObject<AcceptedReply>(factsSpec(), facts)).accepted, 2);
    // QJsonObject keeps its keys sorted, so "kind" comes out before "seq" although it was put in
    // second.
    EXPECT_EQ(sent().body, R"({"events":[{"kind":"text","seq":1},{"seq":2}]})");
    EXPECT_EQ(sent().header("Content-Type"), "application/json");
    EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1");
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());

    backend.clearRequests();
    runTask(client->requestJSONObject<AcceptedReply>(factsSpec(), QJsonArray{1, QStringLiteral("two")}));
    EXPECT_EQ(sent().body, R"([1,"two"])");
}

TEST_F(APIClientRawBodies, UnwritableValuesFailFirstAndSendNothing)
{
    backend.on("POST", kFactsRoute).always(acceptedReply());
    // Signing out makes the order of checks visible: with no user, a JSONError can only come from
    // a check of the value that runs before the one for the user. The writable empty object
    // further down then gets as far as NoAuthToken.
    signedIn.reset();
    // The top level has to be an object or an array, so a bare string and null are refused.
    // Infinity has no JSON form, even inside an object.
    const QJsonValue unwritable[] = {QJsonValue(QStringLiteral("bare")), QJsonValue(),
        QJsonObject{{QStringLiteral("n"), std::numeric_limits<double>::infinity()}}};
    for (const QJsonValue &value : unwritable)
        EXPECT_THROW(runTask(client->requestJSONObject<AcceptedReply>(factsSpec(), value)), json::JSONError);

    const auto noUser = apiErrorOf(client->requestJSONObject<AcceptedReply>(factsSpec(), QJsonObject()));
    ASSERT_TRUE(noUser);
    EXPECT_NE(noUser->caseAs<apierror::NoAuthToken>(), nullptr);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(tokenAsked.isEmpty());
}

TEST_F(APIClientRawBodies, UploadedDataKeepsItsBytesAndContentType)
{
    backend.on("PUT", kChunkRoute).always(acceptedReply());
    // The 12 bytes are 00, 01 and FF plus the nine characters of "{not json". Without the length
    // the leading zero would end the array at once.
    const QByteArray chunk("\x00\x01\xff{not json", 12);
    EXPECT_EQ(runTask(client->uploadData<AcceptedReply>(chunkSpec(), chunk, QStringLiteral("application/octet-stream"),
                          QStringLiteral("uid-1")))
                  .accepted,
        2);
    EXPECT_EQ(sent().body, chunk);
    EXPECT_EQ(sent().header("Content-Length"), "12");
    EXPECT_EQ(sent().header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(sent().header("X-Chunk-SHA256"), "abc");
    EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1");
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());
    EXPECT_TRUE(sent().hasHeader("X-Request-Id"));

    backend.clearRequests();
    APIRequestSpec lowerCaseType = chunkSpec();
    // QMap treats "content-type" and "Content-Type" as two keys, so replacing the spec's type
    // needs a match that ignores case.
    lowerCaseType.headers = QMap<QByteArray, QByteArray>{{"content-type", "text/plain"}};
    runTask(client->uploadData<AcceptedReply>(lowerCaseType, QByteArray(), QStringLiteral("image/png")));
    EXPECT_TRUE(sent().body.isEmpty());
    EXPECT_EQ(sent().header("Content-Length"), "0");
    EXPECT_EQ(sent().header("Content-Type"), "image/png");

    const auto otherUser = apiErrorOf(client->uploadData<AcceptedReply>(chunkSpec(), chunk,
        QStringLiteral("application/octet-stream"), QStringLiteral("uid-2")));
    ASSERT_TRUE(otherUser);
    EXPECT_NE(otherUser->caseAs<apierror::NoAuthToken>(), nullptr);
}

// Both calls take "detail"."error" as the server's message without being told to, whereas request
// does so only when includesDetailError is set.
TEST_F(APIClientRawBodies, DetailErrorIsTheServerMessage)
{
    const QJsonObject detailError{
        {QStringLiteral("detail"), QJsonObject{{QStringLiteral("error"), QStringLiteral("chunk out of order")}}}};
    backend.on("POST", kFactsRoute).always(fake::Reply::json(detailError, 422));
    backend.on("PUT", kChunkRoute).always(fake::Reply::json(detailError, 422));

    const std::optional<APIError> errors[] = {
        apiErrorOf(client->requestJSONObject<AcceptedReply>(factsSpec(), QJsonObject())),
        apiErrorOf(client->uploadData<AcceptedReply>(chunkSpec(), "x", QStringLiteral("application/octet-stream"))),
    };
    for (const std::optional<APIError> &error : errors) {
        ASSERT_TRUE(error);
        const auto *http = error->caseAs<apierror::HTTPError>();
        ASSERT_NE(http, nullptr);
        EXPECT_EQ(http->statusCode, 422);
        EXPECT_EQ(http->message, QStringLiteral("chunk out of order"));
        // The token starts with "id-token", so these two checks keep the credentials of the
        // request out of the error text.
        EXPECT_FALSE(error->message().contains(QLatin1String("id-token")));
        EXPECT_FALSE(error->message().contains(key));
    }
}

TEST_F(APIClientRawBodies, ReplyDecodesByTheSpecsOwnMode)
{
    backend.on("POST", kFactsRoute).always(fake::Reply::empty(204));
    EXPECT_NO_THROW(runTask(client->requestJSONObject<EmptyResponse>(
        factsSpec({.decodeMode = APIDecodeMode::allowEmptyBody}), QJsonObject())));
    // An array mode cannot be used for a single value. The message here ends with the name of the
    // mode, unlike request, which points to requestArray.
    const auto arrayMode = apiErrorOf(client->requestJSONObject<EmptyResponse>(
        factsSpec({.decodeMode = APIDecodeMode::resilientArray}), QJsonObject()));
    ASSERT_TRUE(arrayMode);
    EXPECT_TRUE(arrayMode->message().endsWith(QLatin1String("decode mode resilientArray")))
        << arrayMode->message().toStdString();
}

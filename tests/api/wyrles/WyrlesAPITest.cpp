/*
 * Checks how wyrles are listed, read, created, changed and deleted, and how their avatars are
 * requested. Specs and request bodies are compared as plain values; the rest runs through a client
 * against a fake backend that counts and records requests. Much of it concerns what must not be
 * sent: nothing for another user, no key with an avatar, and no second list request unless the
 * first reply fails to decode. The last test signs in to the demo backend and lists its seeded
 * data.
 */
#include "api/wyrles/WyrlesAPI.h"

#include "api/client/APIError.h"
#include "api/client/EmptyResponse.h"
#include "base/json/JSONError.h"
#include "tests/api/client/APIErrorOf.h"

#include "models/workspace/Wyrle.h"
#include "platform/net/HTTPTransport.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/Fixtures.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;

namespace {

// The name repeats the id. Members such as model_context are left out, and a test adds or removes
// one on the returned object to get the variant it needs.
QJsonObject listedWyrleJson(const QString &id)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), id},
        {QStringLiteral("owner_id"), QStringLiteral("uid-1")}, {QStringLiteral("member_ids"), QJsonArray{}},
        {QStringLiteral("thread_count"), 0}, {QStringLiteral("is_default"), false},
        {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z")},
        {QStringLiteral("updated_at"), QStringLiteral("2026-01-01T00:00:00Z")}};
}

// Keeps the order of the list, so one comparison checks both which wyrles came back and in what
// order.
QStringList listedIds(const QList<Wyrle> &wyrles)
{
    QStringList ids;
    for (const Wyrle &wyrle : wyrles)
        ids.append(wyrle.id);
    return ids;
}

class WyrlesAPITest : public APIClientFixture
{
protected:
    // Gives the same route each time it is called, so the call count runs on through a test even
    // when the reply is changed in between.
    fake::Route &lists() { return backend.on("GET", "/api/v1/wyrles"); }
};

} // namespace

TEST(WyrlesAPI, RequestBuilders)
{
    const EndpointPolicy keyed{.requiresAuth = true, .includeEncryptionKey = true};
    const auto withMode = [](EndpointPolicy policy, APIDecodeMode mode) {
        policy.decodeMode = mode;
        return policy;
    };
    // Reading a single wyrle is stricter than the other keyed specs: it requires the key as well
    // as including it, so a missing key stops even this GET.
    EndpointPolicy keyRequired = keyed;
    keyRequired.requiresEncryptionKey = true;
    // The avatar version is a query value and is escaped as one: in "v2&x=1" a raw ampersand would
    // add a parameter x, so it becomes v2%26x%3D1. Neither avatar spec asks for the key. The
    // upload fixes the field name, file name and image type, and takes just the bytes from the
    // caller.
    expectSpecCases({
        {WyrlesAPI::readWyrleSpec(u8("w/1 ?")), "/wyrles/w%2F1%20%3F", HTTPMethod::get, keyRequired},
        {WyrlesAPI::createWyrleSpec(), "/wyrles", HTTPMethod::post, keyed},
        {WyrlesAPI::updateWyrleSpec(u8("a-b._~9")), "/wyrles/a-b._~9", HTTPMethod::put, keyed},
        {WyrlesAPI::deleteWyrleSpec(u8("w/1")), "/wyrles/w%2F1", HTTPMethod::delete_,
            withMode(keyed, APIDecodeMode::allowEmptyBody)},
        {WyrlesAPI::avatarSpec(u8("w1"), u8("a/b c")), "/wyrles/w1/avatar?v=a%2Fb%20c", HTTPMethod::get,
            EndpointPolicy{.requiresAuth = true}},
        {WyrlesAPI::avatarSpec(u8("w/1"), u8("v2&x=1")), "/wyrles/w%2F1/avatar?v=v2%26x%3D1", HTTPMethod::get,
            EndpointPolicy{.requiresAuth = true}},
        {WyrlesAPI::uploadAvatarSpec(u8("w/1"), "JPEG"), "/wyrles/w%2F1/avatar", HTTPMethod::post,
            EndpointPolicy{.requiresAuth = true}, std::nullopt,
            MultipartFormBody{.fileFieldName = u8("file"),
                .fileName = u8("avatar.jpg"),
                .mimeType = u8("image/jpeg"),
                .fileData = "JPEG",
                .boundaryPrefix = QString()}},
    });
    EXPECT_EQ(WyrlesAPI::wyrlePath(u8("w/1")), u8("/wyrles/w%2F1"));
    // An id that cannot stand as one segment never goes in raw.
    EXPECT_THROW(WyrlesAPI::wyrlePath(u8("..")), APIError);
    // The empty id is refused even though the version is usable.
    EXPECT_THROW(WyrlesAPI::avatarSpec(QString(), u8("v")), APIError);
}

TEST(WyrlesAPI, RequestBodiesCarryOnlyWhatIsSet)
{
    using Create = WyrlesAPI::CreateWyrleRequest;
    using Update = WyrlesAPI::UpdateWyrleRequest;
    // Whole objects are compared, so an unexpected member fails a case just as a missing one does.
    // The cases separate unset from empty or false: a null QString set as the model context is
    // written as "", and a privacy setting of false is written too, while an update with nothing
    // set gives an empty object. A create writes its name and type even when the name is empty.
    const struct
    {
        const char *name;
        QJsonObject body;
        QJsonObject expected;
    } cases[] = {
        {"create with a symbol",
            Create{.name = u8("Home"), .wyrleType = u8("personal"), .iconSymbol = u8("house"), .iconTint = u8("blue")}
                .toJson(),
            object(R"({"name":"Home","wyrle_type":"personal","icon_symbol":"house","icon_tint":"blue"})")},
        {"create, required members only, empty ones too", Create{.wyrleType = u8("shared")}.toJson(),
            object(R"({"name":"","wyrle_type":"shared"})")},
        {"create, everything",
            Create{.name = u8("T"),
                .wyrleType = u8("shared"),
                .iconSymbol = u8("s"),
                .iconTint = u8("t"),
                .modelContext = u8("m"),
                .avatar = u8("a"),
                .settings = WyrleSettings{.autoRouteEnabled = true}}
                .toJson(),
            object(R"({"name":"T","wyrle_type":"shared","icon_symbol":"s","icon_tint":"t","model_context":"m",
                "avatar":"a","settings":{"auto_route_enabled":true}})")},
        {"rename", Update{.name = u8("New")}.toJson(), object(R"({"name":"New"})")},
        {"notification privacy off", Update{.settings = WyrleSettings{.notificationPrivacy = false}}.toJson(),
            object(R"({"settings":{"notification_privacy":false}})")},
        {"model context", Update{.modelContext = QString()}.toJson(), object(R"({"model_context":""})")},
        {"nothing set", Update{}.toJson(), QJsonObject()},
    };
    // The case name is printed on failure, since the line number is the same for each case.
    for (const auto &c : cases)
        EXPECT_EQ(c.body, c.expected) << c.name;
}

TEST_F(WyrlesAPITest, PlainArrayIsReadInOneRequestForTheExpectedUser)
{
    // A plain array decodes on the first try, so a single request is enough.
    lists().always(fake::Reply::json(QJsonArray{listedWyrleJson(u8("w1")), listedWyrleJson(u8("w2"))}));
    const QList<Wyrle> wyrles = runTask(WyrlesAPI::listWyrles(u8("uid-1"), *client));
    EXPECT_EQ(listedIds(wyrles), (QStringList{u8("w1"), u8("w2")}));
    EXPECT_EQ(sent().target, "/api/v1/wyrles");
    EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1");
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toUtf8());

    // Bound to the expected user: nothing goes out for another one.
    const auto refused = apiErrorOf(WyrlesAPI::listWyrles(u8("uid-2"), *client));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->caseAs<apierror::NoAuthToken>());
    // Still the one call from the successful read, so the refusal came before anything was sent.
    EXPECT_EQ(lists().calls(), 1);
}

TEST_F(WyrlesAPITest, WrappedFormIsAskedForAgainOnlyWhenThePlainArrayDoesNotDecode)
{
    const QJsonObject wrapped{{u8("wyrles"), QJsonArray{listedWyrleJson(u8("old"))}}};
    // The same wrapped reply is served to both requests. The first read wants an array and fails
    // to decode; the second accepts the object and takes the list from its wyrles member, which
    // makes two calls.
    lists().always(fake::Reply::json(wrapped));
    EXPECT_EQ(listedIds(runTask(WyrlesAPI::listWyrles(u8("uid-1"), *client))), QStringList{u8("old")});
    EXPECT_EQ(lists().calls(), 2);

    // One bad element of a plain array fails the array, then the wrapped
    // read; the caller learns why the array did not decode.
    QJsonObject broken = listedWyrleJson(u8("bad"));
    // One element without an id is enough to fail the array, although w1 beside it is complete.
    broken.remove(u8("id"));
    lists().always(fake::Reply::json(QJsonArray{listedWyrleJson(u8("w1")), broken}));
    const auto undecodable = apiErrorOf(WyrlesAPI::listWyrles(u8("uid-1"), *client));
    ASSERT_TRUE(undecodable);
    // The second read fails on this reply too, but only because a plain array is not the wrapped
    // form. Reporting that would hide the real cause, the missing id, so the first error is the
    // one passed on.
    const auto *decoding = undecodable->caseAs<apierror::DecodingError>();
    ASSERT_TRUE(decoding);
    // The underlying error is held by its base type. The cast gives null for any other kind, so it
    // is checked before kind and path are read.
    const auto *reason = dynamic_cast<const json::JSONError *>(decoding->underlying.get());
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->kind(), json::JSONErrorKind::missingKey);
    // Only the end of the path is compared, which leaves open how the position in the array is
    // written before it.
    EXPECT_TRUE(reason->path().endsWith(u8("id"))) << qPrintable(reason->path());
    // Two calls from the wrapped read above and two from this one.
    EXPECT_EQ(lists().calls(), 4);

    // A second reply that fails otherwise is that reply's failure.
    lists()
        .once(fake::Reply::json(QJsonObject{{u8("items"), QJsonArray{}}}))
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("boom")}}, 500));
    // The object with items is not an array, so the list is asked for again and that request meets
    // the 500. The HTTP error wins over the earlier decoding error, because it says why no list
    // could be had. The count goes from 4 to 6.
    const auto second = apiErrorOf(WyrlesAPI::listWyrles(u8("uid-1"), *client));
    ASSERT_TRUE(second && second->caseAs<apierror::HTTPError>());
    EXPECT_EQ(second->caseAs<apierror::HTTPError>()->statusCode, 500);
    EXPECT_EQ(lists().calls(), 6);

    // Any other failure is passed on without a second request.
    lists().always(fake::Reply::json(QJsonObject{{u8("detail"), u8("down")}}, 503));
    // A 503 says nothing about the form of the list, so asking for the other form would not help;
    // the count rises by one only.
    const auto failed = apiErrorOf(WyrlesAPI::listWyrles(u8("uid-1"), *client));
    ASSERT_TRUE(failed);
    ASSERT_TRUE(failed->caseAs<apierror::HTTPError>());
    EXPECT_EQ(failed->caseAs<apierror::HTTPError>()->statusCode, 503);
    EXPECT_EQ(lists().calls(), 7);
    // A reply set with once is served ahead of the standing one, so this request gets the 401 and
    // not the 503.
    lists().once(fake::Reply::json(QJsonObject{{u8("detail"), u8("expired")}}, 401));
    // A 401 arrives as its own error case, Unauthorized, and not as an HTTPError with a status to
    // compare. It causes no second list request either.
    EXPECT_TRUE(apiErrorOf(WyrlesAPI::listWyrles(u8("uid-1"), *client))->caseAs<apierror::Unauthorized>());
    EXPECT_EQ(lists().calls(), 8);
}

TEST_F(WyrlesAPITest, SpecsOnTheWire)
{
    // The routes answer with the id "w/1", slash included, while the paths carry it as w%2F1; the
    // reply's id must come back unescaped.
    backend.on("GET", "/api/v1/wyrles/{id}").always(fake::Reply::json(listedWyrleJson(u8("w/1"))));
    backend.on("PUT", "/api/v1/wyrles/{id}").always(fake::Reply::json(listedWyrleJson(u8("w/1"))));
    backend.on("DELETE", "/api/v1/wyrles/{id}").always(fake::Reply::empty(204));
    backend.on("GET", "/api/v1/wyrles/{id}/avatar").always(fake::Reply::text("JPEG", "image/jpeg"));

    EXPECT_EQ(runTask(client->request<Wyrle>(WyrlesAPI::readWyrleSpec(u8("w/1")),
                          APIClient::RequestOptions::boundTo(u8("uid-1"))))
                  .id,
        u8("w/1"));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w%2F1");
    // The update sends just the name. The members left unset stay out of the body, so the request
    // does not overwrite them with empty values.
    const Wyrle renamed = runTask(client->request<Wyrle>(WyrlesAPI::updateWyrleSpec(u8("w/1")),
        WyrlesAPI::UpdateWyrleRequest{.name = u8("New")}));
    EXPECT_EQ(renamed.id, u8("w/1"));
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object(), object(R"({"name":"New"})"));
    EXPECT_EQ(backend.requests().last().header("X-Wyrle-Key"), key.toLatin1());
    runTask(client->request<EmptyResponse>(WyrlesAPI::deleteWyrleSpec(u8("w/1"))));
    EXPECT_EQ(backend.requests().last().method, "DELETE");

    // The avatar: raw bytes, and never the key.
    EXPECT_EQ(runTask(client->requestData(WyrlesAPI::avatarSpec(u8("w/1"), u8("a/b c")), u8("uid-1"))), "JPEG");
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w%2F1/avatar?v=a%2Fb%20c");
    EXPECT_FALSE(backend.requests().last().hasHeader("X-Wyrle-Key"));
    // The read, the rename, the delete and the avatar make four. The count is checked again below
    // to show that the two refused requests were not sent.
    EXPECT_EQ(backend.requests().size(), 4);

    // Without the key a read and every write stop before sending; the list goes without it.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    // This is a GET, and it stops only because its spec requires the key; the list further down
    // merely includes it and still goes out.
    EXPECT_TRUE(apiErrorOf(client->request<Wyrle>(WyrlesAPI::readWyrleSpec(u8("w1"))))
                    ->caseAs<apierror::EncryptionKeyUnavailable>());
    // The create does not require the key in its spec, but a write that includes the key is
    // refused when there is none.
    EXPECT_TRUE(apiErrorOf(client->request<Wyrle>(WyrlesAPI::createWyrleSpec(),
                               WyrlesAPI::CreateWyrleRequest{.name = u8("n"), .wyrleType = u8("shared")}))
                    ->caseAs<apierror::EncryptionKeyUnavailable>());
    EXPECT_EQ(backend.requests().size(), 4);
    lists().always(fake::Reply::json(QJsonArray{}));
    // With no expected user the list is not bound to anyone and goes out with the token of the
    // current user.
    EXPECT_TRUE(runTask(WyrlesAPI::listWyrles(std::nullopt, *client)).isEmpty());
    EXPECT_FALSE(backend.requests().last().hasHeader("X-Wyrle-Key"));
    EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer id-token-1");
}

TEST_F(WyrlesAPITest, AWyrleIsReadAndChangedOnlyForTheExpectedUser)
{
    // Both routes are held by reference so that their calls can be added up at the end, after the
    // refused attempts.
    auto &reads = backend.on("GET", "/api/v1/wyrles/{id}");
    auto &changes = backend.on("PUT", "/api/v1/wyrles/{id}");
    QJsonObject stored = listedWyrleJson(u8("w/1"));
    stored[u8("model_context")] = u8("Be brief.");
    reads.always(fake::Reply::json(stored));
    changes.always(fake::Reply::json(stored));

    EXPECT_EQ(runTask(WyrlesAPI::readWyrle(u8("w/1"), u8("uid-1"), *client)).modelContext, u8("Be brief."));
    EXPECT_EQ(sent().target, "/api/v1/wyrles/w%2F1");
    // The change is also bound to uid-1, and its body holds the model context alone because no
    // other member is set.
    runTask(WyrlesAPI::updateWyrle(u8("w/1"), {.modelContext = u8("Be brief.")}, u8("uid-1"), *client));
    EXPECT_EQ(backend.requests().last().method, "PUT");
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object(),
        object(R"({"model_context":"Be brief."})"));

    // Both functions pass the expected user on to the client, which refuses uid-2 with NoAuthToken
    // before sending.
    EXPECT_TRUE(apiErrorOf(WyrlesAPI::readWyrle(u8("w1"), u8("uid-2"), *client))->caseAs<apierror::NoAuthToken>());
    EXPECT_TRUE(apiErrorOf(WyrlesAPI::updateWyrle(u8("w1"), {.modelContext = u8("x")}, u8("uid-2"), *client))
                    ->caseAs<apierror::NoAuthToken>());
    // The two calls are the read and the change made for uid-1 above.
    EXPECT_EQ(reads.calls() + changes.calls(), 2) << "nothing goes out for another user";
}

TEST_F(WyrlesAPITest, DemoBackendListReads)
{
    fake::serveDemo(backend);
    // The sign-in details are taken from the same fixture file that describes the demo users, so
    // the test follows that file if the first user's details change.
    const QJsonObject seededUser = fake::fixture(u8("demo/identity.json"))[u8("users")][0].toObject();
    net::HTTPRequest signIn;
    signIn.method = "POST";
    signIn.url = backend.baseUrl().resolved(QUrl(u8("/v1/accounts:signInWithPassword?key=demo")));
    signIn.headers.set("Content-Type", "application/json");
    signIn.body =
        QJsonDocument(QJsonObject{{u8("email"), seededUser[u8("email")]}, {u8("password"), seededUser[u8("password")]}})
            .toJson();
    // Sent straight through the transport: the sign-in path lies outside /api/v1, and the request
    // has no token to carry yet. The status is asserted because without a 200 there would be no
    // idToken to read below.
    const net::HTTPResponse signedInReply = runTask(transport.send(signIn));
    ASSERT_EQ(signedInReply.status, 200);
    // Stores the token just issued under uid-1, so the list request bound to that user carries one
    // the demo backend knows.
    tokens.insert(u8("uid-1"), QJsonDocument::fromJson(signedInReply.body)[u8("idToken")].toString());

    const QList<Wyrle> wyrles = runTask(WyrlesAPI::listWyrles(u8("uid-1"), *client));
    const QJsonArray seeded = fake::fixture(u8("demo/wyrles.json")).array();
    // Compared with the fixture's own size and first id, so the demo data can grow without a
    // change here. An entry that did not decode would already have failed the read.
    ASSERT_EQ(wyrles.size(), seeded.size());
    EXPECT_EQ(wyrles.first().id, seeded.first()[u8("id")].toString());
}

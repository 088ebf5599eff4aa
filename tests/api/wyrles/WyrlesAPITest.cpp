#include "api/wyrles/WyrlesAPI.h"

#include "models/workspace/Wyrle.h"
#include "platform/net/HTTPTransport.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/Fixtures.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;

namespace {

QJsonObject listedWyrleJson(const QString &id)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), id},
        {QStringLiteral("owner_id"), QStringLiteral("uid-1")}, {QStringLiteral("member_ids"), QJsonArray{}},
        {QStringLiteral("thread_count"), 0}, {QStringLiteral("is_default"), false},
        {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z")},
        {QStringLiteral("updated_at"), QStringLiteral("2026-01-01T00:00:00Z")}};
}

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
    fake::Route &lists() { return backend.on("GET", "/api/v1/wyrles"); }
};

} // namespace

TEST(WyrlesAPI, PathAndDeleteSpec)
{
    EXPECT_EQ(WyrlesAPI::wyrlePath(u8("w/1 ?")), u8("/wyrles/w%2F1%20%3F"));
    EXPECT_EQ(WyrlesAPI::wyrlePath(u8("a-b._~9")), u8("/wyrles/a-b._~9"));
    // An id that cannot stand as one segment never goes in raw.
    EXPECT_THROW(WyrlesAPI::wyrlePath(u8("..")), APIError);
    EXPECT_THROW(WyrlesAPI::wyrlePath(QString()), APIError);

    const APIRequestSpec spec = WyrlesAPI::deleteWyrle(u8("w/1"));
    EXPECT_EQ(spec.path, u8("/wyrles/w%2F1"));
    EXPECT_EQ(spec.method, HTTPMethod::delete_);
    EXPECT_EQ(spec.policy, (EndpointPolicy{.requiresAuth = true, .includeEncryptionKey = true,
                               .decodeMode = APIDecodeMode::allowEmptyBody}));
    EXPECT_FALSE(spec.headers.has_value());
}

TEST_F(WyrlesAPITest, PlainArrayIsReadInOneRequestForTheExpectedUser)
{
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
    EXPECT_EQ(lists().calls(), 1);
}

TEST_F(WyrlesAPITest, WrappedFormIsAskedForAgainOnlyWhenThePlainArrayDoesNotDecode)
{
    const QJsonObject wrapped{{u8("wyrles"), QJsonArray{listedWyrleJson(u8("old"))}}};
    lists().always(fake::Reply::json(wrapped));
    EXPECT_EQ(listedIds(runTask(WyrlesAPI::listWyrles(u8("uid-1"), *client))), QStringList{u8("old")});
    EXPECT_EQ(lists().calls(), 2);

    // Neither form: the second decoding failure goes to the caller.
    lists().always(fake::Reply::json(QJsonObject{{u8("items"), QJsonArray{}}}));
    const auto undecodable = apiErrorOf(WyrlesAPI::listWyrles(u8("uid-1"), *client));
    ASSERT_TRUE(undecodable);
    EXPECT_TRUE(undecodable->caseAs<apierror::DecodingError>());
    EXPECT_EQ(lists().calls(), 4);

    // One bad element of a plain array fails the array, then the wrapped read.
    QJsonObject broken = listedWyrleJson(u8("bad"));
    broken.remove(u8("id"));
    lists().always(fake::Reply::json(QJsonArray{listedWyrleJson(u8("w1")), broken}));
    EXPECT_TRUE(apiErrorOf(WyrlesAPI::listWyrles(u8("uid-1"), *client))->caseAs<apierror::DecodingError>());
    EXPECT_EQ(lists().calls(), 6);

    // Any other failure is passed on without a second request.
    lists().always(fake::Reply::json(QJsonObject{{u8("detail"), u8("down")}}, 503));
    const auto failed = apiErrorOf(WyrlesAPI::listWyrles(u8("uid-1"), *client));
    ASSERT_TRUE(failed);
    ASSERT_TRUE(failed->caseAs<apierror::HTTPError>());
    EXPECT_EQ(failed->caseAs<apierror::HTTPError>()->statusCode, 503);
    EXPECT_EQ(lists().calls(), 7);
}

TEST_F(WyrlesAPITest, DemoBackendListReads)
{
    fake::serveDemo(backend);
    const QJsonObject seededUser =
        fake::fixture(u8("demo/identity.json"))[u8("users")][0].toObject();
    net::HTTPRequest signIn;
    signIn.method = "POST";
    signIn.url = backend.baseUrl().resolved(QUrl(u8("/v1/accounts:signInWithPassword?key=demo")));
    signIn.headers.set("Content-Type", "application/json");
    signIn.body = QJsonDocument(QJsonObject{{u8("email"), seededUser[u8("email")]},
                                    {u8("password"), seededUser[u8("password")]}})
                      .toJson();
    const net::HTTPResponse signedInReply = runTask(transport.send(signIn));
    ASSERT_EQ(signedInReply.status, 200);
    tokens.insert(u8("uid-1"), QJsonDocument::fromJson(signedInReply.body)[u8("idToken")].toString());

    const QList<Wyrle> wyrles = runTask(WyrlesAPI::listWyrles(u8("uid-1"), *client));
    const QJsonArray seeded = fake::fixture(u8("demo/wyrles.json")).array();
    ASSERT_EQ(wyrles.size(), seeded.size());
    EXPECT_EQ(wyrles.first().id, seeded.first()[u8("id")].toString());
}

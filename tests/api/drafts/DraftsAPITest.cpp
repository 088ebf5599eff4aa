/*
 * Checks how unsent drafts are addressed, encoded, decoded and synchronised with the server. Plain
 * tests cover the draft keys, paths, query, body and strict decoding; the fixture tests then run
 * load, save and remove against a fake backend whose replies are queued in order. Clock and user
 * defaults are fakes, so the times sent can be compared as exact text and the stored device id can
 * be read back. One sample draft exists both as wire text and as a decoded value, and the two must
 * be kept equal.
 */
#include "api/client/APIError.h"
#include "api/drafts/DraftsAPI.h"
#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

// 2025-03-01T09:30:05.250Z
QDateTime draftsTypedAt()
{
    // The 250 milliseconds matter: they must come out as .250 in queries and bodies and be read
    // back without loss.
    return QDateTime(QDate(2025, 3, 1), QTime(9, 30, 5, 250), Qt::UTC);
}

// Compared as part of the whole removal spec below, so changing a single flag for that request
// fails the test. A draft needs the key, and its reply is decoded strictly.
const EndpointPolicy draftsPolicy{.requiresAuth = true,
    .includeEncryptionKey = true,
    .requiresEncryptionKey = true,
    .keyOptionalForWrite = false,
    .decodeMode = APIDecodeMode::strict};

// The wire form of draftsRemote(); a change to one needs the same change in the other.
const char *const draftsWireDraft =
    R"({"text":"hi","attachment_ids":["f1"],"device_id":"D1","device_kind":"iphone","typed_at":"2025-03-01T09:30:05.250Z"})";

RemoteDraft draftsRemote()
{
    return {.text = QStringLiteral("hi"),
        .attachmentIds = {QStringLiteral("f1")},
        .deviceId = QStringLiteral("D1"),
        .deviceKind = DevicePlatform::iphone,
        .typedAt = draftsTypedAt()};
}

} // namespace

TEST(DraftTarget, KeysWithEitherPrefixAndNothingElse)
{
    // The first prefix decides the kind and the rest is the id, taken as it stands: "thread:new:x"
    // is the thread "new:x". Matching is exact, so a capital letter or a leading space gives
    // nothing. A key with no id after the prefix still parses; the refusal comes later, when a
    // path is built from it.
    const struct
    {
        const char *key;
        std::optional<DraftTarget> expected;
    } cases[] = {
        {"thread:abc", DraftTarget::thread(QStringLiteral("abc"))},
        {"new:w9", DraftTarget::wyrle(QStringLiteral("w9"))},
        {"thread:", DraftTarget::thread(QString())},
        {"new:", DraftTarget::wyrle(QString())},
        {"thread:new:x", DraftTarget::thread(QStringLiteral("new:x"))},
        {"new:thread:x", DraftTarget::wyrle(QStringLiteral("thread:x"))},
        {"Thread:abc", std::nullopt},
        {"draft:abc", std::nullopt},
        {" thread:abc", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DraftTarget::fromKey(QString::fromUtf8(c.key)), c.expected) << c.key;
    // The kind is part of a target's identity, so a thread and a wyrle with the same id are
    // different drafts.
    EXPECT_NE(DraftTarget::thread(QStringLiteral("a")), DraftTarget::wyrle(QStringLiteral("a")));
}

TEST(DraftsAPI, PathsEncodeTheIdAsOneSegmentAndRefuseAnEmptyOne)
{
    // A null path marks a target that must be refused. The id "a b/c" stays one segment as
    // a%20b%2Fc, while ".." and an empty id throw.
    const struct
    {
        DraftTarget target;
        const char *path;
    } cases[] = {
        {DraftTarget::wyrle(QStringLiteral("w1")), "/wyrles/w1/draft"},
        {DraftTarget::thread(QStringLiteral("t1")), "/threads/t1/draft"},
        {DraftTarget::thread(QStringLiteral("a b/c")), "/threads/a%20b%2Fc/draft"},
        {DraftTarget::wyrle(QStringLiteral("..")), nullptr},
        {DraftTarget::thread(QString()), nullptr},
    };
    for (const auto &c : cases) {
        if (c.path)
            EXPECT_EQ(DraftsAPI::draftPath(c.target), QString::fromUtf8(c.path));
        else
            EXPECT_THROW(DraftsAPI::draftPath(c.target), APIError) << c.target.id().toStdString();
    }
}

TEST(DraftsAPI, RemoveRequestCarriesBothTimesEncodedInTheQuery)
{
    // A fixed clock makes client_now predictable. Its 7 milliseconds have to be padded to .007,
    // and the colons of both times are escaped as %3A in the query.
    FakeClock clock(QDateTime(QDate(2025, 3, 1), QTime(9, 31, 0, 7), Qt::UTC));
    EXPECT_EQ(DraftsAPI::removeRequestSpec(DraftTarget::thread(QStringLiteral("t 1")), draftsTypedAt(), clock),
        (APIRequestSpec{.path = QStringLiteral("/threads/t%201/draft?typed_at=2025-03-01T09%3A30%3A05.250Z"
                                               "&client_now=2025-03-01T09%3A31%3A00.007Z"),
            .method = HTTPMethod::delete_,
            .policy = draftsPolicy}));
}

TEST(DraftsAPI, BodyWritesEveryKey)
{
    // Text, attachments and device kind keep their defaults and must still be written, as an empty
    // string, an empty array and "mac", instead of being left out.
    DraftsAPI::Body body;
    body.deviceId = QStringLiteral("D1");
    body.typedAt = QStringLiteral("2025-03-01T09:30:05.250Z");
    body.clientNow = QStringLiteral("2025-03-01T09:30:06.000Z");
    EXPECT_EQ(body.toJson(), object(R"({"text":"","attachment_ids":[],"device_id":"D1","device_kind":"mac",
        "typed_at":"2025-03-01T09:30:05.250Z","client_now":"2025-03-01T09:30:06.000Z"})"));
}

TEST(DraftsAPI, RepliesDecodeStrictly)
{
    EXPECT_EQ(json::decode<DraftsAPI::Wire>(draftsWireDraft).draft, draftsRemote());
    // The same draft with the milliseconds dropped: a time in whole seconds is accepted, and the
    // unknown key "extra" is ignored.
    RemoteDraft wholeSeconds = draftsRemote();
    wholeSeconds.typedAt = QDateTime(QDate(2025, 3, 1), QTime(9, 30, 5), Qt::UTC);
    EXPECT_EQ(json::decode<DraftsAPI::Wire>(R"({"text":"hi","attachment_ids":["f1"],"device_id":"D1",
        "device_kind":"iphone","typed_at":"2025-03-01T09:30:05Z","extra":1})")
                  .draft,
        wholeSeconds);

    // A missing draft and a null draft both decode to none. A write that was not applied brings
    // the server's draft along.
    const struct
    {
        const char *text;
        DraftsAPI::WriteResult expected;
    } writes[] = {
        {R"({"applied":true})", {true, std::nullopt}},
        {R"({"applied":true,"draft":null})", {true, std::nullopt}},
        {R"({"applied":false,"draft":{"text":"hi","attachment_ids":["f1"],"device_id":"D1","device_kind":"iphone",
            "typed_at":"2025-03-01T09:30:05.250Z"}})",
            {false, draftsRemote()}},
    };
    for (const auto &c : writes)
        EXPECT_EQ(json::decode<DraftsAPI::WriteWire>(c.text).result, c.expected) << c.text;

    // In order: an unknown device kind, one in the wrong case, one that is a number, a time
    // without a zone, no attachment list, and no text. Each is refused; none falls back to a
    // default.
    const char *const undecodable[] = {
        R"({"text":"hi","attachment_ids":[],"device_id":"D1","device_kind":"android","typed_at":"2025-03-01T09:30:05Z"})",
        R"({"text":"hi","attachment_ids":[],"device_id":"D1","device_kind":"Mac","typed_at":"2025-03-01T09:30:05Z"})",
        R"({"text":"hi","attachment_ids":[],"device_id":"D1","device_kind":1,"typed_at":"2025-03-01T09:30:05Z"})",
        R"({"text":"hi","attachment_ids":[],"device_id":"D1","device_kind":"mac","typed_at":"2025-03-01T09:30:05"})",
        R"({"text":"hi","device_id":"D1","device_kind":"mac","typed_at":"2025-03-01T09:30:05Z"})",
        R"({"attachment_ids":[],"device_id":"D1","device_kind":"mac","typed_at":"2025-03-01T09:30:05Z"})",
    };
    for (const char *text : undecodable)
        EXPECT_THROW(json::decode<DraftsAPI::Wire>(text), json::JSONError) << text;
    // The applied flag is required, and a draft that is present must be complete even when the
    // write was applied.
    EXPECT_THROW(json::decode<DraftsAPI::WriteWire>(R"({"draft":null})"), json::JSONError);
    EXPECT_THROW(json::decode<DraftsAPI::WriteWire>(R"({"applied":true,"draft":{"text":"x"}})"), json::JSONError);
}

TEST(DraftsAPI, InstallationIdIsCreatedOnceUnderItsKey)
{
    FakeUserDefaults defaults;
    const QString first = DraftsAPI::installationId(defaults);
    // 36 characters is the length of a UUID written with hyphens and without braces. The next
    // check wants its letters in upper case.
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(first, first.toUpper());
    EXPECT_EQ(defaults.string(QStringLiteral("draftSync.installId")), first);
    // The second call returns the stored id. A new one each time would make the same installation
    // look like another device.
    EXPECT_EQ(DraftsAPI::installationId(defaults), first);
}

// Supplies the clock and defaults that save and remove take as arguments. Each test gets a new
// fixture object and so starts without a stored installation id.
class DraftsAPIWire : public APIClientFixture
{
protected:
    FakeClock deviceClock{QDateTime(QDate(2025, 3, 1), QTime(9, 31, 0, 7), Qt::UTC)};
    FakeUserDefaults draftDefaults;
};

TEST_F(DraftsAPIWire, LoadReadsTheDraftAndTakes404AsNone)
{
    // The replies are used up in this order, one per load: a draft, a 404 and a 500. Adding a load
    // in between would shift the later expectations.
    backend.on("GET", "/api/v1/threads/{id}/draft")
        .once(fake::Reply::json(object(draftsWireDraft)))
        .once(fake::Reply::json(object(R"({"detail":"no draft"})"), 404))
        .once(fake::Reply::json(object(R"({"detail":"boom"})"), 500));
    const DraftTarget target = DraftTarget::thread(QStringLiteral("t/1"));
    EXPECT_EQ(runTask(DraftsAPI::load(target, QStringLiteral("uid-1"), *client)), draftsRemote());
    // Refers to the entry of the first load, so it is read out before the next load adds another
    // one.
    const fake::Request &get = backend.requests().last();
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.target, "/api/v1/threads/t%2F1/draft");
    EXPECT_EQ(get.header("X-Wyrle-Key"), key.toUtf8());
    EXPECT_EQ(get.bodySize, 0);

    EXPECT_EQ(runTask(DraftsAPI::load(target, QStringLiteral("uid-1"), *client)), std::nullopt);
    // The 404 alone means that there is no draft. A 500 stays an error, so a failing server is not
    // mistaken for an empty draft.
    const std::optional<APIError> failure = apiErrorOf(DraftsAPI::load(target, QStringLiteral("uid-1"), *client));
    ASSERT_TRUE(failure && failure->caseAs<apierror::HTTPError>());
    EXPECT_EQ(failure->caseAs<apierror::HTTPError>()->statusCode, 500);
}

TEST_F(DraftsAPIWire, LoadForAnotherAccountSendsNothing)
{
    const std::optional<APIError> failure =
        apiErrorOf(DraftsAPI::load(DraftTarget::wyrle(QStringLiteral("w1")), QStringLiteral("uid-2"), *client));
    ASSERT_TRUE(failure);
    // The account is checked before anything is sent: asking as uid-2 fails as if no token were
    // available, and the request log stays empty.
    EXPECT_TRUE(failure->caseAs<apierror::NoAuthToken>());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(DraftsAPIWire, SaveSendsTheBodyAndPassesARefusalOn)
{
    backend.on("PUT", "/api/v1/wyrles/{id}/draft")
        .once(fake::Reply::json(object(R"({"applied":true})")))
        .once(fake::Reply::json(object(R"({"detail":"stale draft"})"), 409));
    const DraftTarget target = DraftTarget::wyrle(QStringLiteral("w 1"));
    // Saving empty text is an ordinary write: the body carries "" and the call is a PUT, not a
    // removal.
    const DraftsAPI::WriteResult result = runTask(DraftsAPI::save(target, QString(), draftsTypedAt(),
        QStringLiteral("uid-1"), draftDefaults, deviceClock, *client));
    EXPECT_EQ(result, (DraftsAPI::WriteResult{true, std::nullopt}));
    const fake::Request &put = backend.requests().last();
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(put.target, "/api/v1/wyrles/w%201/draft");
    // The save has just created this id in the defaults, so it must be read after the call; before
    // it the optional would be empty.
    const QString deviceId = *draftDefaults.string(QStringLiteral("draftSync.installId"));
    QJsonObject expected = object(R"({"text":"","attachment_ids":[],"device_kind":"mac",
        "typed_at":"2025-03-01T09:30:05.250Z","client_now":"2025-03-01T09:31:00.007Z"})");
    // The id differs from run to run, so it is added to the expected body here and not written
    // into the literal.
    expected.insert(QStringLiteral("device_id"), deviceId);
    EXPECT_EQ(put.json().object(), expected);

    // The second queued reply is the 409. It reaches the caller as an HTTP error whose message is
    // the reply's detail text, so the caller can tell a stale draft from other failures.
    const std::optional<APIError> refused = apiErrorOf(DraftsAPI::save(target, QStringLiteral("x"), draftsTypedAt(),
        QStringLiteral("uid-1"), draftDefaults, deviceClock, *client));
    ASSERT_TRUE(refused && refused->caseAs<apierror::HTTPError>());
    EXPECT_EQ(refused->caseAs<apierror::HTTPError>()->statusCode, 409);
    EXPECT_EQ(refused->caseAs<apierror::HTTPError>()->message, QStringLiteral("stale draft"));
    // The refused save went out under the same device id as the first one.
    EXPECT_EQ(backend.requests().last().json().object().value(QStringLiteral("device_id")).toString(), deviceId);
}

TEST_F(DraftsAPIWire, RemoveSendsBothTimesInTheQueryAndReturnsTheServersDraft)
{
    // The first removal is answered with a refusal and the server's draft, the second with an
    // empty 204.
    backend.on("DELETE", "/api/v1/threads/{id}/draft")
        .once(fake::Reply::json(
            QJsonObject{{QStringLiteral("applied"), false}, {QStringLiteral("draft"), object(draftsWireDraft)}}))
        .once(fake::Reply::empty(204));
    const DraftTarget target = DraftTarget::thread(QStringLiteral("t 1"));
    // A removal that was not applied arrives with status 200, so it is a normal result and not an
    // error; the caller has to look at the flag and the returned draft.
    EXPECT_EQ(runTask(DraftsAPI::remove(target, draftsTypedAt(), QStringLiteral("uid-1"), deviceClock, *client)),
        (DraftsAPI::WriteResult{false, draftsRemote()}));
    const fake::Request &del = backend.requests().last();
    EXPECT_EQ(del.method, "DELETE");
    // The typed time is the argument and client_now comes from the fixture's clock. Both travel in
    // the query because the request has no body, which the next check confirms.
    EXPECT_EQ(del.target,
        "/api/v1/threads/t%201/draft?typed_at=2025-03-01T09%3A30%3A05.250Z&client_now=2025-03-01T09%3A31%3A00.007Z");
    EXPECT_EQ(del.bodySize, 0);
    EXPECT_EQ(del.header("X-Wyrle-Key"), key.toUtf8());

    // A reply is required: an empty 204 fails as a decoding error.
    const std::optional<APIError> empty =
        apiErrorOf(DraftsAPI::remove(target, draftsTypedAt(), QStringLiteral("uid-1"), deviceClock, *client));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->caseAs<apierror::DecodingError>());
}

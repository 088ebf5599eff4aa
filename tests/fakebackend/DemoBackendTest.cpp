/*
 * Runs the demo backend on loopback and checks over HTTP what it serves, against the fixture files
 * it is seeded from and against its own other answers. Every test starts signed in as the demo
 * user and talks through call(), which sends whatever token idToken holds at that moment; a test
 * changes user by replacing that token and signs out by clearing it. Most tests follow one
 * pattern: read a list, change something with a POST or PUT, and read again, so the order of the
 * requests is part of what they check. Expected values come from the fixtures where they can, so
 * that editing a seed does not mean editing the tests.
 */
#include "tests/fakebackend/DemoBackendFixture.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"

#include "tests/support/Async.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

namespace quorell::fake {
namespace {

using net::HTTPRequest;
using net::HTTPResponse;
using test::runTask;

// The ids of the records of a list (wyrles, threads, agents, entries).
QStringList idsOf(const QJsonArray &records)
{
    // The order of the records is kept, so comparing two of these lists compares order as well as
    // content. A record without an id adds an empty string and is not skipped.
    QStringList ids;
    for (const QJsonValue &record : records)
        ids.append(record[QStringLiteral("id")].toString());
    return ids;
}

// GoogleTest makes a new fixture object for each test, so each has its own backend and token, and
// threads or accounts made in one test are not there in the next.
class DemoBackendTest : public DemoBackendFixture
{
protected:
    // A failed ASSERT inside serveSignedIn() returns from that function alone, but GoogleTest
    // counts it as a fatal failure of SetUp and skips the test body, so no test runs without a
    // token.
    void SetUp() override { serveSignedIn(); }

    // Drops the status, and a body that is not JSON becomes a null document whose array() and
    // object() are empty. Where an empty result is what a test expects, or the status matters,
    // call() tells more.
    QJsonDocument callJson(const QString &path) { return QJsonDocument::fromJson(call("GET", path).body); }
};

// The demo serves the shared fixtures as they are, and the threads its
// seeds add beside them (the asset proposals' thread) in the same shape.
TEST_F(DemoBackendTest, ServesTheSeedOfTheSharedFixtures)
{
    const QJsonArray wyrles = fixture(QStringLiteral("demo/wyrles.json")).array();
    const QJsonArray threads = fixture(QStringLiteral("demo/threads.json")).array();
    // With an empty fixture the loops below would run no checks at all and the test would pass
    // having compared nothing.
    ASSERT_FALSE(wyrles.isEmpty());
    ASSERT_FALSE(threads.isEmpty());
    EXPECT_EQ(callJson(QStringLiteral("/api/v1/auth/me")), fixture(QStringLiteral("demo/user.json")));

    const QJsonObject workspace = callJson(QStringLiteral("/api/v1/auth/workspace-bootstrap")).object();
    const QJsonObject byWyrle = workspace[QStringLiteral("threads_by_wyrle_id")].toObject();
    const QJsonArray served = callJson(QStringLiteral("/api/v1/wyrles")).array();
    ASSERT_EQ(served.size(), wyrles.size());
    EXPECT_EQ(byWyrle.size(), wyrles.size());
    // Gathers the threads of all wyrles, for the checks after the loop that look across them.
    QJsonArray servedThreads;
    for (qsizetype i = 0; i < wyrles.size(); ++i) {
        QJsonObject wyrle = wyrles[i].toObject();
        const QString wyrleId = wyrle[QStringLiteral("id")].toString();
        const QJsonArray ofWyrle = byWyrle[wyrleId].toArray();
        // The fixture's own count cannot be compared, since the demo adds threads the fixture does
        // not list. The expected wyrle takes the number of threads served for it instead, and
        // every other field must match the fixture exactly.
        wyrle.insert(QStringLiteral("thread_count"), ofWyrle.size());
        EXPECT_EQ(served[i].toObject(), wyrle);
        EXPECT_EQ(callJson(QStringLiteral("/api/v1/wyrles/") + wyrleId + QStringLiteral("/threads")).array(), ofWyrle);
        for (const QJsonValue &thread : ofWyrle) {
            EXPECT_EQ(thread[QStringLiteral("wyrle_id")].toString(), wyrleId);
            servedThreads.append(thread);
        }
    }
    // Looks for each fixture thread among the served ones and not the other way round, because the
    // served list may hold more. contains() compares whole values, so a single changed field is
    // enough to fail.
    for (const QJsonValue &thread : threads)
        EXPECT_TRUE(servedThreads.contains(thread)) << thread[QStringLiteral("title")].toString().toStdString();

    // The ten most recently active, by their last message or else their
    // creation, newest first.
    const auto activeAt = [](const QJsonValue &thread) {
        // Timestamps are compared as text, which gives their order in time as long as they are all
        // written in the same format and time zone. A null or missing last_message_at is not a
        // string, so a thread without messages falls back to its creation.
        const QJsonValue lastMessageAt = thread[QStringLiteral("last_message_at")];
        return (lastMessageAt.isString() ? lastMessageAt : thread[QStringLiteral("created_at")]).toString();
    };
    const QJsonArray recent = workspace[QStringLiteral("recent_threads")].toArray();
    // With 14 served threads the list must hold 10, with 6 it must hold all 6.
    ASSERT_EQ(recent.size(), std::min<qsizetype>(servedThreads.size(), 10));
    for (qsizetype i = 0; i < recent.size(); ++i) {
        EXPECT_TRUE(servedThreads.contains(recent[i]));
        // The first entry has no predecessor to compare with. Equal times are allowed, so threads
        // seeded at the same moment may come in either order.
        if (i > 0)
            EXPECT_GE(activeAt(recent[i - 1]), activeAt(recent[i]));
    }
}

TEST_F(DemoBackendTest, ServesASignedInWorkspaceThatThreadCreationChanges)
{
    // Built by hand because call() adds the Authorization header whenever there is a token, and
    // this request must go out with none.
    HTTPRequest anonymous;
    anonymous.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/wyrles")));
    EXPECT_EQ(runTask(transport.send(anonymous)).status, 401);
    HTTPRequest madeUp = anonymous;
    madeUp.headers.set("Authorization", "Bearer not-issued");
    EXPECT_EQ(runTask(transport.send(madeUp)).status, 401);

    const HTTPResponse bootstrap = call("GET", QStringLiteral("/api/v1/auth/workspace-bootstrap"));
    ASSERT_EQ(bootstrap.status, 200);
    const QJsonObject workspace = QJsonDocument::fromJson(bootstrap.body).object();
    EXPECT_EQ(workspace[QStringLiteral("bootstrap_version")].toInt(), 2);
    EXPECT_TRUE(workspace[QStringLiteral("user")][QStringLiteral("id")].isString());

    // The change feed is off, and a page of it says so in the bootstrap's epoch.
    const QJsonObject page = callJson(QStringLiteral("/api/v1/changes?after=0&epoch=demo&limit=100")).object();
    // The page is compared with the bootstrap and not with fixed values, as a client moves from
    // one to the other and needs both to give the same epoch and cursor.
    EXPECT_EQ(page[QStringLiteral("enabled")], workspace[QStringLiteral("changes_enabled")]);
    EXPECT_EQ(page[QStringLiteral("epoch")], workspace[QStringLiteral("epoch")]);
    EXPECT_EQ(page[QStringLiteral("next_cursor")], workspace[QStringLiteral("changes_cursor")]);
    EXPECT_TRUE(page[QStringLiteral("changes")].toArray().isEmpty());

    const QJsonArray wyrles = callJson(QStringLiteral("/api/v1/wyrles")).array();
    // Fatal, because the next line takes the second wyrle by its index.
    ASSERT_EQ(wyrles.size(), 2);
    const QString wyrleId = wyrles[1][QStringLiteral("id")].toString();
    const QString threadsPath = QStringLiteral("/api/v1/wyrles/") + wyrleId + QStringLiteral("/threads");
    // Asks the backend anew at each call, so the same lambda gives the count before and after the
    // creation.
    const auto threadCount = [&] {
        return QJsonDocument::fromJson(call("GET", threadsPath + QStringLiteral("?include_archived=false")).body)
            .array()
            .size();
    };
    const qsizetype before = threadCount();

    const HTTPResponse created = call("POST", threadsPath,
        QJsonDocument(
            QJsonObject{{QStringLiteral("wyrle_id"), wyrleId}, {QStringLiteral("title"), QStringLiteral("New")}})
            .toJson());
    ASSERT_EQ(created.status, 201);
    EXPECT_EQ(QJsonDocument::fromJson(created.body)[QStringLiteral("title")].toString(), QStringLiteral("New"));
    EXPECT_EQ(threadCount(), before + 1);
    // thread_count must move together with the list. The number compared with leaves archived
    // threads out, while the bootstrap lists that thread_count matches keep them, so the two agree
    // here as long as the second wyrle is seeded with no archived thread.
    EXPECT_EQ(callJson(QStringLiteral("/api/v1/wyrles"))[1][QStringLiteral("thread_count")].toInteger(), before + 1);
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/wyrles/unknown/threads")).status, 404);
}

TEST_F(DemoBackendTest, AThreadUpdateChangesOnlyWhatItNamesAndArchivedThreadsLeaveTheActiveList)
{
    const QString wyrleId = callJson(QStringLiteral("/api/v1/wyrles"))[1][QStringLiteral("id")].toString();
    const QString threadsPath = QStringLiteral("/api/v1/wyrles/") + wyrleId + QStringLiteral("/threads");
    const HTTPResponse created = call("POST", threadsPath,
        QJsonDocument(
            QJsonObject{{QStringLiteral("wyrle_id"), wyrleId}, {QStringLiteral("title"), QStringLiteral("Old")}})
            .toJson());
    ASSERT_EQ(created.status, 201);
    const QString threadPath =
        QStringLiteral("/api/v1/threads/") + QJsonDocument::fromJson(created.body)[QStringLiteral("id")].toString();
    // Sends just the given fields, so whatever else the thread holds afterwards was kept by the
    // backend and not sent again by the test.
    const auto put = [&](const QJsonObject &changes) {
        return call("PUT", threadPath, QJsonDocument(changes).toJson());
    };

    const HTTPResponse renamed = put({{QStringLiteral("title"), QStringLiteral("New")}});
    ASSERT_EQ(renamed.status, 200);
    const QJsonObject thread = QJsonDocument::fromJson(renamed.body).object();
    EXPECT_EQ(thread[QStringLiteral("title")].toString(), QStringLiteral("New"));
    EXPECT_FALSE(thread[QStringLiteral("is_archived")].toBool());
    // Read again by its own path, to show that the new title was stored and not merely echoed in
    // the answer to the PUT.
    EXPECT_EQ(callJson(threadPath)[QStringLiteral("title")].toString(), QStringLiteral("New"));

    ASSERT_EQ(put({{QStringLiteral("is_archived"), true}}).status, 200);
    const QJsonArray active = callJson(threadsPath + QStringLiteral("?include_archived=false")).array();
    // The thread is matched by id, since other threads may share its title. The lines around this
    // one show that archiving takes it off the active list while it can still be read by its path,
    // with the title from the earlier update.
    EXPECT_FALSE(std::any_of(active.begin(), active.end(),
        [&](const QJsonValue &listed) { return listed[QStringLiteral("id")] == thread[QStringLiteral("id")]; }));
    EXPECT_EQ(callJson(threadPath)[QStringLiteral("title")].toString(), QStringLiteral("New"));

    // A title of spaces alone counts as no title, and is_archived must be a JSON boolean, so the
    // string "yes" is refused and not converted.
    EXPECT_EQ(put({{QStringLiteral("title"), QStringLiteral("  ")}}).status, 422);
    EXPECT_EQ(put({{QStringLiteral("is_archived"), QStringLiteral("yes")}}).status, 422);
    EXPECT_EQ(call("PUT", QStringLiteral("/api/v1/threads/unknown"), "{}").status, 404);
}

// The workspace and the thread lists, kept as text between requests, are
// the text Qt writes for what they hold, and follow every change of a
// thread: a new one, a rename, an archived one and a draft's mark.
TEST_F(DemoBackendTest, ThreadListsFollowEveryThreadChangeAsQtWritesThem)
{
    const QString wyrleId = callJson(QStringLiteral("/api/v1/wyrles"))[1][QStringLiteral("id")].toString();
    const QString threadsPath = QStringLiteral("/api/v1/wyrles/") + wyrleId + QStringLiteral("/threads");
    const auto create = [&](const QString &title) {
        const HTTPResponse created = call("POST", threadsPath,
            QJsonDocument(QJsonObject{{QStringLiteral("wyrle_id"), wyrleId}, {QStringLiteral("title"), title}})
                .toJson());
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a lambda that returns the id.
        EXPECT_EQ(created.status, 201);
        return QJsonDocument::fromJson(created.body)[QStringLiteral("id")].toString();
    };
    // Returns both lists from one response, so they describe the same moment.
    const auto bootstrapThreads = [&] {
        const QJsonObject workspace = callJson(QStringLiteral("/api/v1/auth/workspace-bootstrap")).object();
        return std::pair(workspace[QStringLiteral("threads_by_wyrle_id")].toObject(),
            workspace[QStringLiteral("recent_threads")].toArray());
    };
    const QString renamedId = create(QStringLiteral("Before"));
    const QString archivedId = create(QStringLiteral("Archived soon"));
    const QString draftedId = create(QStringLiteral("With a draft"));
    // Asked between the changes, so that each one after must make the text anew.
    const auto [listedBefore, recentBefore] = bootstrapThreads();
    // The three threads were created last, so they must be in the short list of recent ones as
    // well as under their wyrle. This also makes their later absence or change mean something.
    for (const QStringList &listed : {idsOf(listedBefore[wyrleId].toArray()), idsOf(recentBefore)}) {
        for (const QString &id : {renamedId, archivedId, draftedId})
            EXPECT_TRUE(listed.contains(id)) << id.toStdString();
    }
    // Quotes and backslashes must be escaped in JSON, while Qt writes the accented letters as
    // plain UTF-8. Text put together by hand would most likely differ from Qt's at these
    // characters.
    const QString escapedTitle = QStringLiteral("A \"quote\", a back\\slash, \u00e9t\u00e9");
    ASSERT_EQ(call("PUT", QStringLiteral("/api/v1/threads/") + renamedId,
                  QJsonDocument(QJsonObject{{QStringLiteral("title"), escapedTitle}}).toJson())
                  .status,
        200);
    ASSERT_EQ(call("PUT", QStringLiteral("/api/v1/threads/") + archivedId,
                  QJsonDocument(QJsonObject{{QStringLiteral("is_archived"), true}}).toJson())
                  .status,
        200);
    const QJsonObject draft{{QStringLiteral("text"), QStringLiteral("Half a thought")},
        {QStringLiteral("attachment_ids"), QJsonArray()}, {QStringLiteral("device_id"), QStringLiteral("D1")},
        {QStringLiteral("device_kind"), QStringLiteral("mac")},
        {QStringLiteral("typed_at"), QStringLiteral("2026-01-01T10:00:00Z")}};
    ASSERT_EQ(call("PUT", QStringLiteral("/api/v1/threads/") + draftedId + QStringLiteral("/draft"),
                  QJsonDocument(draft).toJson())
                  .status,
        200);

    // Parsing and writing again gives the same bytes only if the body already was Qt's compact
    // form: no extra spaces, the keys in Qt's sorted order and the same escapes. Comparing parsed
    // values would hide all of these differences.
    const auto asQtWrites = [](const QByteArray &body) {
        return QJsonDocument::fromJson(body).toJson(QJsonDocument::Compact);
    };
    // An id that is not found gives an empty object, so isEmpty() on the result means the thread
    // is not listed, and reading a field of it gives an undefined value and no crash.
    const auto byId = [](const QJsonArray &threads, const QString &id) {
        const auto found = std::find_if(threads.begin(), threads.end(),
            [&](const QJsonValue &thread) { return thread[QStringLiteral("id")].toString() == id; });
        return found == threads.end() ? QJsonObject() : found->toObject();
    };

    const HTTPResponse bootstrap = call("GET", QStringLiteral("/api/v1/auth/workspace-bootstrap"));
    ASSERT_EQ(bootstrap.status, 200);
    EXPECT_EQ(bootstrap.body, asQtWrites(bootstrap.body));
    const QJsonObject workspace = QJsonDocument::fromJson(bootstrap.body).object();
    const QJsonArray ofWyrle = workspace[QStringLiteral("threads_by_wyrle_id")][wyrleId].toArray();
    const QJsonArray recent = workspace[QStringLiteral("recent_threads")].toArray();
    for (const QJsonArray &threads : {ofWyrle, recent}) {
        EXPECT_EQ(byId(threads, renamedId)[QStringLiteral("title")].toString(), escapedTitle);
        EXPECT_FALSE(byId(threads, draftedId).isEmpty());
    }
    // The two lists of the bootstrap treat an archived thread differently: the one by wyrle keeps
    // it, marked, and the recent one leaves it out.
    EXPECT_TRUE(byId(ofWyrle, archivedId)[QStringLiteral("is_archived")].toBool());
    EXPECT_TRUE(byId(recent, archivedId).isEmpty());

    const HTTPResponse active = call("GET", threadsPath + QStringLiteral("?include_archived=false"));
    const HTTPResponse all = call("GET", threadsPath + QStringLiteral("?include_archived=true"));
    // Both variants are checked, as each has to show the rename and the draft. They differ in the
    // archived thread alone, which is looked at after the loop.
    for (const HTTPResponse &listing : {active, all}) {
        ASSERT_EQ(listing.status, 200);
        EXPECT_EQ(listing.body, asQtWrites(listing.body));
        const QJsonArray threads = QJsonDocument::fromJson(listing.body).array();
        EXPECT_EQ(byId(threads, renamedId)[QStringLiteral("title")].toString(), escapedTitle);
        EXPECT_TRUE(byId(threads, draftedId)[QStringLiteral("has_draft")].toBool());
        // A thread without a draft has no has_draft key at all. toBool() would read a missing key
        // and a false one alike, hence contains().
        EXPECT_FALSE(byId(threads, renamedId).contains(QStringLiteral("has_draft")));
    }
    EXPECT_TRUE(byId(QJsonDocument::fromJson(active.body).array(), archivedId).isEmpty());
    EXPECT_TRUE(byId(QJsonDocument::fromJson(all.body).array(), archivedId)[QStringLiteral("is_archived")].toBool());
}

TEST_F(DemoBackendTest, ServesTheSeededMessagesAPageAtATimeAndTheTurnsWaitingForTheUser)
{
    const QJsonArray messages = fixture(QStringLiteral("demo/messages.json")).array();
    ASSERT_GE(messages.size(), 2);
    const QString threadId = messages[0][QStringLiteral("thread_id")].toString();
    QJsonArray ofThread;
    for (const QJsonValue &message : messages) {
        // Keeps the fixture's order, which must be oldest first: the checks below take the last
        // entry as the newest message.
        if (message[QStringLiteral("thread_id")].toString() == threadId)
            ofThread.append(message);
    }
    // Two messages are the least that leave something on the page before the newest one, and they
    // keep the index size() - 2 below in range.
    ASSERT_GE(ofThread.size(), 2);
    const QString path = QStringLiteral("/api/v1/threads/") + threadId + QStringLiteral("/messages");

    const QJsonObject workspace = callJson(QStringLiteral("/api/v1/auth/workspace-bootstrap")).object();
    EXPECT_EQ(workspace[QStringLiteral("messages_by_thread_id")][threadId].toArray(), ofThread);

    // The whole thread, the newest message alone, and the page before it.
    EXPECT_EQ(callJson(path + QStringLiteral("?limit=9223372036854775807")).array(), ofThread);
    const QJsonArray newest = callJson(path + QStringLiteral("?limit=1")).array();
    ASSERT_EQ(newest.size(), 1);
    EXPECT_EQ(newest[0], ofThread.last());
    const QString newestId = newest[0][QStringLiteral("id")].toString();
    // A page holds the messages just before the named one, oldest first. In a thread of five,
    // before the fifth come the first to the fourth, and the last of them is at index 3, which is
    // size() - 2. The size check holds for up to 51 messages, as the limit is 50.
    const QJsonArray earlier = callJson(path + QStringLiteral("?limit=50&before=") + newestId).array();
    EXPECT_EQ(earlier.size(), ofThread.size() - 1);
    EXPECT_EQ(earlier.last(), ofThread[ofThread.size() - 2]);

    // A limit of zero is refused and does not give an empty page, and an unknown message to page
    // from is an error and does not mean "from the newest".
    EXPECT_EQ(call("GET", path + QStringLiteral("?limit=0")).status, 422);
    EXPECT_EQ(call("GET", path + QStringLiteral("?limit=5&before=unknown")).status, 404);
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/threads/unknown/messages?limit=5")).status, 404);
    // One message by its id, as a thread's events name it.
    EXPECT_EQ(callJson(QStringLiteral("/api/v1/messages/") + newestId).object(), newest[0].toObject());
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/messages/unknown")).status, 404);

    const QJsonObject waiting = callJson(QStringLiteral("/api/v1/turns/waiting")).object();
    // Without this check, two empty lists would satisfy the comparison that follows.
    EXPECT_FALSE(waiting[QStringLiteral("turns")].toArray().isEmpty());
    EXPECT_EQ(waiting[QStringLiteral("turns")].toArray(), fixture(QStringLiteral("demo/waiting_turns.json")).array());

    // With no token call() leaves the Authorization header out. The path and the message id are
    // ones that just worked, so the 401 can come from the missing sign-in alone.
    idToken.clear();
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/turns/waiting")).status, 401);
    EXPECT_EQ(call("GET", path + QStringLiteral("?limit=5")).status, 401);
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/messages/") + newestId).status, 401);
}

TEST_F(DemoBackendTest, KeepsTheProfileAndTheRegisteredKeyFingerprint)
{
    const HTTPResponse renamed = call("PUT", QStringLiteral("/api/v1/auth/me"), R"({"name":"Ada"})");
    ASSERT_EQ(renamed.status, 200);
    EXPECT_EQ(callJson(QStringLiteral("/api/v1/auth/me"))[QStringLiteral("name")].toString(), QStringLiteral("Ada"));

    const QString fingerprintPath = QStringLiteral("/api/v1/auth/key-fingerprint");
    EXPECT_EQ(callJson(fingerprintPath).object(), QJsonObject());

    const QByteArray key(32, '\x2a');
    // The fingerprint is the SHA-256 of the raw 32 key bytes, not of their base64 text, written as
    // 64 lowercase hex digits.
    const QByteArray fingerprint = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
    // Makes its own request because call() has no way to add the X-Wyrle-Key header. The key and
    // the claimed fingerprint are separate arguments so that they can be made to disagree.
    const auto registration = [&](const QByteArray &keyHeader, const QByteArray &claimed) {
        HTTPRequest request;
        request.method = "POST";
        request.url = backend.baseUrl().resolved(QUrl(fingerprintPath));
        request.headers.set("Authorization", "Bearer " + idToken);
        request.headers.set("X-Wyrle-Key", keyHeader);
        request.body = R"({"fingerprint":")" + claimed + R"("})";
        return runTask(transport.send(request)).status;
    };
    // 64 letters "a" have the form of a fingerprint, so it is the comparison with the key that has
    // to refuse them.
    EXPECT_EQ(registration(key.toBase64(), QByteArray(64, 'a')), 400);         // not the key's
    EXPECT_EQ(registration(QByteArray(16, 'k').toBase64(), fingerprint), 400); // not a key
    EXPECT_EQ(registration(key.toBase64(), fingerprint), 200);
    EXPECT_EQ(callJson(fingerprintPath)[QStringLiteral("fingerprint")].toString(), QString::fromLatin1(fingerprint));
    EXPECT_EQ(call("DELETE", QStringLiteral("/api/v1/auth/me")).status, 204);
}

// A sign-up is an account of its own: its address, an onboarding to go
// through and a workspace with nothing of the demo's in it, only a Personal
// wyrle of its own, while the demo user keeps the demo's; a wyrle it makes
// is its own.
TEST_F(DemoBackendTest, ASignedUpAccountIsItsOwnUserWithAnEmptyWorkspace)
{
    // Kept so that the end of the test can go back to the demo user without signing in again.
    const QByteArray demoToken = idToken;
    const HTTPResponse signedUp = call("POST", QStringLiteral("/v1/accounts:signUp?key=demo"),
        R"({"email":"newbie@example.com","password":"Newbie-pass1","returnSecureToken":true})");
    ASSERT_EQ(signedUp.status, 200);
    idToken = QJsonDocument::fromJson(signedUp.body)[QStringLiteral("idToken")].toString().toUtf8();
    const QString uid = QJsonDocument::fromJson(signedUp.body)[QStringLiteral("localId")].toString();

    const QJsonObject me = callJson(QStringLiteral("/api/v1/auth/me")).object();
    EXPECT_EQ(me[QStringLiteral("id")].toString(), uid);
    EXPECT_EQ(me[QStringLiteral("email")].toString(), QStringLiteral("newbie@example.com"));
    // Compared with a JSON false and not read with toBool(), which would give false for a missing
    // setting too.
    EXPECT_EQ(me[QStringLiteral("settings")][QStringLiteral("has_completed_onboarding")], QJsonValue(false));
    const QJsonObject workspace = callJson(QStringLiteral("/api/v1/auth/workspace-bootstrap")).object();
    EXPECT_EQ(workspace[QStringLiteral("user")].toObject(), me);
    const QJsonArray personal = workspace[QStringLiteral("wyrles")].toArray();
    ASSERT_EQ(personal.size(), 1);
    EXPECT_EQ(personal[0][QStringLiteral("wyrle_type")].toString(), QStringLiteral("personal"));
    EXPECT_EQ(personal[0][QStringLiteral("member_ids")].toArray(), QJsonArray{uid});
    const QString personalId = personal[0][QStringLiteral("id")].toString();
    // The parentheses around the expected object are needed: the preprocessor does not see braces
    // as grouping, and the comma inside them would split the macro's arguments.
    EXPECT_EQ(workspace[QStringLiteral("threads_by_wyrle_id")].toObject(), (QJsonObject{{personalId, QJsonArray()}}));
    EXPECT_EQ(workspace[QStringLiteral("roles_by_wyrle_id")].toObject(), (QJsonObject{{personalId, QJsonArray()}}));
    for (const char *empty : {"recent_threads", "active_turns", "scheduled_tasks"})
        EXPECT_EQ(workspace[QLatin1StringView(empty)].toArray(), QJsonArray()) << empty;
    EXPECT_EQ(workspace[QStringLiteral("messages_by_thread_id")].toObject(), QJsonObject());
    EXPECT_EQ(callJson(QStringLiteral("/api/v1/wyrles")).array(), personal);

    const HTTPResponse onboarded =
        call("PUT", QStringLiteral("/api/v1/auth/me"), R"({"settings":{"has_completed_onboarding":true}})");
    ASSERT_EQ(onboarded.status, 200);
    EXPECT_EQ(callJson(QStringLiteral(
                  "/api/v1/auth/me"))[QStringLiteral("settings")][QStringLiteral("has_completed_onboarding")],
        QJsonValue(true));
    const HTTPResponse made =
        call("POST", QStringLiteral("/api/v1/wyrles"), R"({"name":"Mine","wyrle_type":"shared"})");
    ASSERT_EQ(made.status, 201);
    const QJsonArray own = callJson(QStringLiteral("/api/v1/wyrles")).array();
    ASSERT_EQ(own.size(), 2);
    // The new wyrle comes after the Personal one, so index 1 is the one just made.
    EXPECT_EQ(own[1][QStringLiteral("owner_id")].toString(), uid);

    idToken = demoToken;
    // Compared whole, so the onboarding change made by the new account must not have reached the
    // demo user.
    EXPECT_EQ(callJson(QStringLiteral("/api/v1/auth/me")).object(), fixture(QStringLiteral("demo/user.json")).object());
    // Only the ids are compared, because the served thread_count may differ from the fixture's.
    EXPECT_EQ(idsOf(callJson(QStringLiteral("/api/v1/wyrles")).array()),
        idsOf(fixture(QStringLiteral("demo/wyrles.json")).array()));
}

// The second seeded account works in a workspace of its own: its wyrles,
// threads, agents, memory and place, and none of the demo user's lists
// (activity, waiting turns, tasks); the demo user sees none of its.
TEST_F(DemoBackendTest, TheSecondSeededAccountHasAWorkspaceOfItsOwn)
{
    const QByteArray demoToken = idToken;
    const QJsonObject seed = fixture(QStringLiteral("demo/robin_workspace.json")).object();
    const QJsonObject robin = fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][1].toObject();
    // The account and its workspace are seeded from two files, and this makes sure that the second
    // user is the one the workspace belongs to.
    ASSERT_EQ(robin[QStringLiteral("uid")], seed[QStringLiteral("user_id")]);
    const HTTPResponse signedIn = call("POST", QStringLiteral("/v1/accounts:signInWithPassword?key=demo"),
        QJsonDocument(QJsonObject{{QStringLiteral("email"), robin[QStringLiteral("email")]},
                          {QStringLiteral("password"), robin[QStringLiteral("password")]}})
            .toJson());
    ASSERT_EQ(signedIn.status, 200);
    idToken = QJsonDocument::fromJson(signedIn.body)[QStringLiteral("idToken")].toString().toUtf8();

    const QStringList ownWyrles = idsOf(seed[QStringLiteral("wyrles")].toArray());
    const QStringList ownThreads = idsOf(seed[QStringLiteral("threads")].toArray());
    const QJsonObject workspace = callJson(QStringLiteral("/api/v1/auth/workspace-bootstrap")).object();
    EXPECT_EQ(idsOf(workspace[QStringLiteral("wyrles")].toArray()), ownWyrles);
    EXPECT_EQ(idsOf(callJson(QStringLiteral("/api/v1/wyrles")).array()), ownWyrles);
    const QJsonObject byWyrle = workspace[QStringLiteral("threads_by_wyrle_id")].toObject();
    // QJsonObject gives its keys sorted, so this also needs the seed to list its wyrles in
    // ascending order of id.
    EXPECT_EQ(QStringList(byWyrle.keys()), QStringList(ownWyrles.cbegin(), ownWyrles.cend()));
    QStringList listed;
    for (const QJsonValue &threads : byWyrle)
        listed += idsOf(threads.toArray());
    // Sorted because the threads were gathered wyrle by wyrle. The seed's threads must therefore
    // be in ascending order of id, and the recent list compared next needs the same order to be
    // newest first; a thread added to the seed has to fit both.
    listed.sort();
    EXPECT_EQ(listed, ownThreads);
    EXPECT_EQ(idsOf(workspace[QStringLiteral("recent_threads")].toArray()), ownThreads) << "newest first";
    EXPECT_EQ(QStringList(workspace[QStringLiteral("messages_by_thread_id")].toObject().keys()),
        QStringList{ownThreads.first()});
    QStringList agents;
    for (const QJsonValue &roles : workspace[QStringLiteral("roles_by_wyrle_id")].toObject())
        agents += idsOf(roles.toArray());
    EXPECT_EQ(agents, idsOf(seed[QStringLiteral("roles")].toArray()));
    // Both accounts have an agent with this id. It is named Sprout here and Ombry for the demo
    // user at the end of the test, so the lookup must depend on who asks.
    EXPECT_EQ(callJson(QStringLiteral("/api/v1/roles/personal-ombry"))[QStringLiteral("name")].toString(),
        QStringLiteral("Sprout"));
    EXPECT_EQ(callJson(QStringLiteral("/api/v1/me/place")).object(), seed[QStringLiteral("place")].toObject());
    const QJsonArray memories = seed[QStringLiteral("memories")].toArray();
    // The seed's second memory belongs to the account and its first to a wyrle, and each search
    // must return its own and not the other.
    EXPECT_EQ(
        idsOf(callJson(QStringLiteral("/api/v1/memory/search?limit=50&offset=0"))[QStringLiteral("chunks")].toArray()),
        QStringList{memories[1][QStringLiteral("id")].toString()});
    EXPECT_EQ(idsOf(callJson(QStringLiteral("/api/v1/wyrles/") + ownWyrles.first()
                  + QStringLiteral("/memory/search?limit=50&offset=0"))[QStringLiteral("chunks")]
                        .toArray()),
        QStringList{memories[0][QStringLiteral("id")].toString()});
    const QJsonObject activity = callJson(QStringLiteral("/api/v1/activity")).object();
    EXPECT_EQ(activity[QStringLiteral("unread_agent_replies")].toArray(), QJsonArray());
    EXPECT_EQ(activity[QStringLiteral("pending_wyrle_invites")].toArray(), QJsonArray());
    EXPECT_EQ(callJson(QStringLiteral("/api/v1/turns/waiting"))[QStringLiteral("turns")].toArray(), QJsonArray());
    for (const char *none : {"/api/v1/tasks", "/api/v1/slack/answers", "/api/v1/proposals/pending"})
        EXPECT_EQ(callJson(QLatin1StringView(none)).array(), QJsonArray()) << none;
    // What it adds to its wyrles is listed to it alone.
    const HTTPResponse made = call("POST", QStringLiteral("/api/v1/tasks"),
        QJsonDocument(QJsonObject{{QStringLiteral("title"), QStringLiteral("Order compost")},
                          {QStringLiteral("wyrle_id"), ownWyrles.first()}})
            .toJson());
    ASSERT_EQ(made.status, 201);
    const QString task = QJsonDocument::fromJson(made.body)[QStringLiteral("id")].toString();
    EXPECT_EQ(idsOf(callJson(QStringLiteral("/api/v1/tasks")).array()), QStringList{task});

    idToken = demoToken;
    const QJsonObject demos = callJson(QStringLiteral("/api/v1/auth/workspace-bootstrap")).object();
    const QString demosText = QString::fromUtf8(QJsonDocument(demos).toJson(QJsonDocument::Compact));
    // Searching the whole bootstrap as text finds an id in any field, including ones this test
    // does not know. An id that is merely part of a longer one would match as well, so the seeded
    // ids have to be distinct in that sense too.
    for (const QString &id : ownWyrles + ownThreads + agents)
        EXPECT_FALSE(demosText.contains(id)) << "the demo user's workspace names " << id.toStdString();
    EXPECT_EQ(callJson(QStringLiteral("/api/v1/roles/personal-ombry"))[QStringLiteral("name")].toString(),
        QStringLiteral("Ombry"));
    EXPECT_FALSE(idsOf(callJson(QStringLiteral("/api/v1/tasks")).array()).contains(task));
}

} // namespace
} // namespace quorell::fake

// The workspace bootstrap reply: the version and the user are strict, the
// rest degrades element by element; the demo backend's reply reads; and the
// request goes only for the user it was made for.

#include "api/bootstrap/WorkspaceBootstrapAPI.h"

#include "base/json/Document.h"
#include "base/json/FastDocument.h"
#include "base/json/JSONError.h"
#include "platform/net/HTTPTransport.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <utility>

using namespace quorell;
using WorkspaceBootstrapAPI::HubSummary;
using WorkspaceBootstrapAPI::Response;

namespace {

// A user with just an id and an email. Without the email the reply is refused, as the version test
// shows.
constexpr auto bootstrapUser = R"("user":{"id":"p1","email":"a@example.com"})";

// The extra text is pasted straight after the user, so it has to start with its own comma. With no
// extra, the result is the smallest reply that reads.
QByteArray bootstrapJson(const QByteArray &extra)
{
    return R"({"bootstrap_version":2,)" + QByteArray(bootstrapUser) + extra + "}";
}

// Holds the fields a thread cannot do without: id, user and creation time. The id is pasted in
// unescaped, so it must not contain quotes or backslashes.
QByteArray bootstrapThread(const QByteArray &id)
{
    return R"({"id":")" + id + R"(","user_id":"p1","created_at":"2026-01-01T00:00:00Z"})";
}

QByteArray bootstrapAccount(const QByteArray &id)
{
    return R"({"id":")" + id + R"(","provider":"openai","display_name":"A","status":"active","scopes":[]})";
}

// Keeps the order of the list, so one comparison covers which threads survived and in what
// sequence.
QStringList threadIds(const QList<Thread> &threads)
{
    QStringList ids;
    for (const Thread &thread : threads)
        ids.append(thread.id);
    return ids;
}

using WorkspaceBootstrapAPIWire = test::APIClientFixture;

} // namespace

TEST(WorkspaceBootstrapAPI, OnlyVersionTwoAndAboveAreRead)
{
    // Each fragment carries its own trailing comma, and the empty one leaves the key out
    // altogether. A missing or null version counts as version 1, hence the same message for both,
    // while 0 and -3 are named as they are.
    const struct
    {
        QByteArray version;
        QString message;
    } refused[] = {
        {"", QStringLiteral("Workspace bootstrap v1 is no longer supported")},
        {R"("bootstrap_version":null,)", QStringLiteral("Workspace bootstrap v1 is no longer supported")},
        {R"("bootstrap_version":0,)", QStringLiteral("Workspace bootstrap v0 is no longer supported")},
        {R"("bootstrap_version":-3,)", QStringLiteral("Workspace bootstrap v-3 is no longer supported")},
    };
    for (const auto &c : refused) {
        try {
            json::decode<Response>("{" + c.version + bootstrapUser + "}");
            ADD_FAILURE() << c.version.constData();
        } catch (const json::JSONError &error) {
            // The kind and the path are checked along with the text, so the error has to point at
            // the version field and not at the reply as a whole.
            EXPECT_EQ(error.kind(), json::JSONError::Kind::invalidValue);
            EXPECT_EQ(error.path(), QLatin1String("bootstrap_version"));
            EXPECT_EQ(error.description(), c.message);
        }
    }
    // There is a lower bound but no upper one: 57 reads and is kept.
    EXPECT_EQ(json::decode<Response>(R"({"bootstrap_version":57,)" + QByteArray(bootstrapUser) + "}").bootstrapVersion,
        57);
    // The number as text is refused, not converted. The next two replies have a good version and
    // fail on the user instead: one has none, the other has no email.
    EXPECT_THROW(json::decode<Response>(R"({"bootstrap_version":"2",)" + QByteArray(bootstrapUser) + "}"),
        json::JSONError);
    EXPECT_THROW(json::decode<Response>(R"({"bootstrap_version":2})"), json::JSONError);
    EXPECT_THROW(json::decode<Response>(R"({"bootstrap_version":2,"user":{"id":"p1"}})"), json::JSONError);
}

TEST(WorkspaceBootstrapAPI, AVersionAndAUserAloneReadAsAnEmptyWorkspace)
{
    // A key the reader does not know is passed over without an error.
    const Response reply = json::decode<Response>(bootstrapJson(R"(,"unknown":{"x":1})"));
    EXPECT_EQ(reply.bootstrapVersion, 2);
    EXPECT_EQ(reply.user.id, QLatin1String("p1"));
    EXPECT_TRUE(reply.providerAccounts.isEmpty());
    // No account list was sent, so the empty list must not pass for a complete one; a caller could
    // otherwise take it to mean that there are no accounts.
    EXPECT_FALSE(reply.providerAccountsAreComplete);
    EXPECT_TRUE(reply.wyrles.isEmpty());
    EXPECT_TRUE(reply.threadsByWyrleId.isEmpty());
    EXPECT_TRUE(reply.rolesByWyrleId.isEmpty());
    EXPECT_TRUE(reply.membersByWyrleId.isEmpty());
    EXPECT_TRUE(reply.recentThreads.isEmpty());
    EXPECT_TRUE(reply.messagesByThreadId.isEmpty());
    EXPECT_TRUE(reply.activeTurns.isEmpty());
    EXPECT_TRUE(reply.scheduledTasks.isEmpty());
    EXPECT_TRUE(reply.hubSummaryByWyrleId.isEmpty());
    // These stay empty optionals, so a field that was not sent can be told from a zero or a false.
    EXPECT_EQ(reply.minimumBuild, std::nullopt);
    EXPECT_EQ(reply.changesCursor, std::nullopt);
    EXPECT_EQ(reply.epoch, std::nullopt);
    EXPECT_EQ(reply.changesEnabled, std::nullopt);
}

TEST(WorkspaceBootstrapAPI, BadElementsAreDroppedOneByOne)
{
    // Damage comes at three levels: single elements that cannot be read between good ones, the
    // values null and 3 where the map needs a list, and whole fields of the wrong container type,
    // such as an array for the roles and an object for the scheduled tasks.
    const Response lossy = json::decode<Response>(bootstrapJson(R"(,"provider_accounts":[)" + bootstrapAccount("a1")
        + R"(,{"id":"a2"},)" + bootstrapAccount("a3")
        + "]"
          R"(,"recent_threads":[)"
        + bootstrapThread("r1") + R"(,7,null,)" + bootstrapThread("r2")
        + "]"
          R"(,"threads_by_wyrle_id":{"a":[)"
        + bootstrapThread("t1") + R"(,{"id":"bad"},)" + bootstrapThread("t2")
        + R"(],"b":null,"c":3},"roles_by_wyrle_id":[],"members_by_wyrle_id":"x")"
          R"(,"active_turns":[{"turn_id":"u1"},{"turn_id":"u2","thread_id":"t1","status":"running","state":{},)"
          R"("version":1,"has_pending_approval":false,"has_pending_clarification":false}],)"
          R"("scheduled_tasks":{"id":"s1"})"));
    // Asserted because the elements are indexed next.
    ASSERT_EQ(lossy.providerAccounts.size(), 2);
    EXPECT_EQ(lossy.providerAccounts[0].id, QLatin1String("a1"));
    EXPECT_EQ(lossy.providerAccounts[1].id, QLatin1String("a3"));
    // Three accounts were sent and two could be read, so the list is marked incomplete.
    EXPECT_FALSE(lossy.providerAccountsAreComplete);
    EXPECT_EQ(threadIds(lossy.recentThreads), (QStringList{QStringLiteral("r1"), QStringLiteral("r2")}));
    // The keys "b" and "c" stay in the map with empty lists, although their values were not lists.
    EXPECT_EQ(lossy.threadsByWyrleId.keys(),
        (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(threadIds(lossy.threadsByWyrleId.value(QStringLiteral("a"))),
        (QStringList{QStringLiteral("t1"), QStringLiteral("t2")}));
    EXPECT_TRUE(lossy.threadsByWyrleId.value(QStringLiteral("b")).isEmpty());
    EXPECT_TRUE(lossy.threadsByWyrleId.value(QStringLiteral("c")).isEmpty());
    // A field whose container has the wrong type reads as empty and does not fail the reply.
    EXPECT_TRUE(lossy.rolesByWyrleId.isEmpty());
    EXPECT_TRUE(lossy.membersByWyrleId.isEmpty());
    // The first turn has an id and nothing more, so it is dropped.
    ASSERT_EQ(lossy.activeTurns.size(), 1);
    EXPECT_EQ(lossy.activeTurns[0].turnId, QLatin1String("u2"));
    EXPECT_TRUE(lossy.scheduledTasks.isEmpty());

    // The same list with a readable "a2" turns the flag to true, which ties it to dropped elements
    // alone.
    const Response complete = json::decode<Response>(bootstrapJson(R"(,"provider_accounts":[)" + bootstrapAccount("a1")
        + "," + bootstrapAccount("a2") + "," + bootstrapAccount("a3") + "]"));
    EXPECT_EQ(complete.providerAccounts.size(), 3);
    EXPECT_TRUE(complete.providerAccountsAreComplete);
}

// The same thread can stand both in a wyrle's list and among the recent ones. A reader that saved
// work by reusing the listed record for an equal id must still give what reading each copy on its
// own gives.
TEST(WorkspaceBootstrapAPI, ARecentThreadReadsAsItsOwnRecordWhateverItsListedTwin)
{
    const QByteArray listed = R"({"id":"t1","user_id":"p1","title":"Plans","message_count":3,)"
                              R"("created_at":"2026-01-01T00:00:00Z","structured_preview":{"task_open_count":1,)"
                              R"("task_in_progress_count":0,"task_done_count":2,"decision_open_count":0,)"
                              R"("decision_revisiting_count":0,"decision_decided_count":0}})";
    // Replaces text in a copy. If the search text does not occur, the copy stays equal to the
    // original without any error, so these strings must follow the exact spelling and spacing
    // above.
    const auto with = [&](const QByteArray &from, const QByteArray &to) {
        return QByteArray(listed).replace(from, to);
    };
    // The pairs cover what a careless comparison would miss: a second title that overrides the
    // first, a count changed inside the nested preview, 3 written as 3.0, and a copy on either
    // side that cannot be read at all.
    const struct
    {
        const char *name;
        QByteArray listed;
        QByteArray recent;
    } cases[] = {
        {"the same text", listed, listed},
        {"another title", listed, with(R"("Plans")", R"("Notes")")},
        {"a later duplicate title", listed, with(R"("title":"Plans")", R"("title":"Plans","title":"Notes")")},
        {"another nested count", listed, with(R"("task_done_count":2)", R"("task_done_count":5)")},
        {"another number form", listed, with(R"("message_count":3)", R"("message_count":3.0)")},
        {"a recent one that does not read", listed, with(R"("created_at")", R"("made_at")")},
        {"a listed one that does not read", with(R"("user_id")", R"("owner_id")"), listed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray body = bootstrapJson(R"(,"threads_by_wyrle_id":{"w1":[)" + c.listed
            + R"(]})"
              R"(,"recent_threads":[)"
            + c.recent + "]");
        // The expected values come from one-element arrays read alone. A thread that does not read
        // gives an empty list here, and must then be missing from the reply as well.
        const QList<Thread> listedAlone = json::decodeLossyArray<Thread>("[" + c.listed + "]");
        const QList<Thread> recentAlone = json::decodeLossyArray<Thread>("[" + c.recent + "]");
        // Both decoders get the same body and are held to the same expected lists.
        for (const Response &reply : {json::decodeFast<Response>(body), json::decode<Response>(body)}) {
            EXPECT_EQ(reply.threadsByWyrleId.value(QStringLiteral("w1")), listedAlone);
            EXPECT_EQ(reply.recentThreads, recentAlone);
        }
    }
}

TEST(WorkspaceBootstrapAPI, LongOrManyThreadListsReadAsALoopOverEachReadsIt)
{
    // A list long enough to be read in ranges on several threads, and short
    // lists as many between them, read so too; the cases cycle over a
    // length prime to the ranges', so each falls on their edges.
    const auto thread = [](int n) -> QByteArray {
        // The id already includes its quotes, ready to be pasted into the JSON.
        const QByteArray id = "\"t" + QByteArray::number(n) + "\"";
        const QByteArray head = R"({"id":)" + id + R"(,"user_id":"p1",)";
        const QByteArray created = R"("created_at":"2026-01-01T00:00:00Z")";
        // The remainder of n by 9 picks the shape. Five of the nine can be read (0, 1, 4, 5 and 8)
        // and four are dropped, so good and bad elements are mixed all along the list.
        switch (n % 9) {
        case 0: // every field
            return head
                + R"("wyrle_id":"w1","title":"Plans","agent_id":"a1","agent_name":"Ada","agent_model":"m",)"
                  R"("is_pinned":true,"is_archived":false,"message_count":12,)"
                + created
                + R"(,"updated_at":"2026-01-02T00:00:00Z","last_message_at":"2026-01-03T00:00:00.250Z",)"
                  R"("surface_type":"tasks","structured_preview":{"task_open_count":1,"task_in_progress_count":2,)"
                  R"("task_done_count":3,"decision_open_count":4,"decision_revisiting_count":5,)"
                  R"("decision_decided_count":6},"claude":{"provider_account_id":"pa1","model":"opus",)"
                  R"("effort":"high","permissions":"auto","folder":{"id":"f1","name":"src"}},)"
                  R"("claude_context":{"used_tokens":10,"max_tokens":100},"agent_handoffs":true,)"
                  R"("summary":"S","has_draft":true})";
        case 1: // the optional fields null
            return head + R"("wyrle_id":null,"title":null,"agent_id":null,"is_pinned":null,"message_count":null,)"
                + created
                + R"(,"updated_at":null,"surface_type":null,"structured_preview":null,"claude":null,)"
                  R"("claude_context":null,"latest_turn":null,"summary":null,"has_draft":null})";
        case 2: // a wrong type: not read
            return head + R"("title":5,)" + created + "}";
        case 3: // a required field missing: not read
            return head + R"("title":"No date"})";
        case 4: // unknown keys
            return head + R"("colour":"red","extra":{"a":[1,null]},)" + created + "}";
        case 5: // a duplicate key: the last counts
            return head + R"("title":"A",)" + created + R"(,"title":"B"})";
        case 6: // a nested record of the wrong shape: not read
            return head + created + R"(,"claude":{"provider_account_id":3}})";
        case 7: // not an object
            // Alternates between a number and null: n = 7 is odd and gives 7, n = 16 is even and
            // gives null.
            return n % 2 ? "7" : "null";
        default: // the fewest fields
            return head + created + "}";
        }
    };
    // The short lists share out the long one evenly: 3000 / 60 makes 50 threads each. Another
    // count should stay divisible, or the last threads fall outside the short lists.
    constexpr int count = 3000;
    constexpr int shortLists = 60;
    QByteArrayList listed;
    QByteArrayList recent;
    for (int n = 0; n < count; ++n)
        listed.append(thread(n));
    // The recent list repeats most listed threads, newest first, some of
    // them changed since, and adds some of its own.
    for (int n = count - 1; n >= 0; --n)
        recent.append(n % 5 == 0 ? QByteArray(thread(n)).replace("\"user_id\":\"p1\"", "\"user_id\":\"p2\"")
                                 : thread(n % 11 == 0 ? n + count : n));
    QList<std::pair<QString, QByteArray>> lists{{QStringLiteral("w1"), listed.join(',')},
        {QStringLiteral("w2"), listed.mid(0, 40).join(',')}};
    // List w starts at w * 50, so "s1" holds threads 50 to 99 and the sixty together repeat the
    // whole of "w1" in order.
    for (int w = 0; w < shortLists; ++w)
        lists.append({QStringLiteral("s%1").arg(w), listed.mid(w * count / shortLists, count / shortLists).join(',')});
    QByteArray byWyrle;
    // The JSON is joined by hand so that the thread texts stay exactly as generated, duplicate
    // keys included; building it from QJsonObject would merge those.
    for (const auto &[id, list] : lists)
        byWyrle += (byWyrle.isEmpty() ? "\"" : ",\"") + id.toUtf8() + "\":[" + list + "]";
    const QByteArray body =
        bootstrapJson(R"(,"threads_by_wyrle_id":{)" + byWyrle + R"(},"recent_threads":[)" + recent.join(',') + "]");
    // Makes sure the fast parser really takes this body. Without the check, the comparison below
    // could pass while testing less than it seems to.
    ASSERT_TRUE(json::detail::FastDocument(body).root().isFastElement());
    // Each list alone, through Qt's parser and one loop over its elements.
    const auto readAlone = [](const QByteArray &list) {
        return json::lossyElements<Thread>(json::parse("[" + list + "]"), json::Location::root());
    };

    const Response fast = json::decodeFast<Response>(body);
    const Response qt = json::read<Response>(json::parse(body), json::Location::root());
    // Counts how many threads must survive: 333 full rounds of nine give 1665, and the last three
    // have remainders 0, 1 and 2, two of them readable, so 1667. Without this fixed number, two
    // empty lists would also compare as equal.
    qsizetype reading = 0;
    for (int n = 0; n < count; ++n)
        reading += QList<int>{0, 1, 4, 5, 8}.contains(n % 9);
    ASSERT_EQ(qt.threadsByWyrleId.value(QStringLiteral("w1")).size(), reading);
    const QList<Thread> recentAlone = readAlone(recent.join(','));
    // Both replies are compared with lists read separately, not just with each other, so an error
    // they had in common would still show.
    for (const Response *reply : {&fast, &qt}) {
        SCOPED_TRACE(reply == &fast ? "simdjson" : "Qt");
        ASSERT_EQ(reply->threadsByWyrleId.size(), lists.size());
        for (const auto &[id, list] : lists)
            EXPECT_EQ(reply->threadsByWyrleId.value(id), readAlone(list)) << id.toStdString();
        // List equality includes order, so ranges put together in the wrong sequence would fail.
        EXPECT_EQ(reply->recentThreads, recentAlone);
    }
}

// Unlike the thread and account lists, this map is not repaired element by element.
TEST(WorkspaceBootstrapAPI, HubSummariesAreAllOrNothing)
{
    const Response whole = json::decode<Response>(
        bootstrapJson(R"(,"hub_summary_by_wyrle_id":{"w1":{"memory_chunk_count":3,"pending_proposal_count":1}})"));
    EXPECT_EQ(whole.hubSummaryByWyrleId,
        (QMap<QString, HubSummary>{
            {QStringLiteral("w1"), HubSummary{.memoryChunkCount = 3, .pendingProposalCount = 1}}}));
    // The summary of "w2" lacks one count, and the good one of "w1" is lost with it.
    const Response broken = json::decode<Response>(
        bootstrapJson(R"(,"hub_summary_by_wyrle_id":{"w1":{"memory_chunk_count":3,"pending_proposal_count":1},)"
                      R"("w2":{"memory_chunk_count":3}})"));
    EXPECT_TRUE(broken.hubSummaryByWyrleId.isEmpty());

    // Five thousand million does not fit in 32 bits. The count has to survive encoding and
    // decoding, and be written in plain digits without an exponent.
    const HubSummary summary{.memoryChunkCount = 5000000000, .pendingProposalCount = 0};
    EXPECT_EQ(json::decode<HubSummary>(json::encode(summary)), summary);
    EXPECT_EQ(QJsonDocument(summary.toJson()).toJson(QJsonDocument::Compact),
        QByteArray(R"({"memory_chunk_count":5000000000,"pending_proposal_count":0})"));
}

TEST(WorkspaceBootstrapAPI, AMistypedChangeFeedFieldIsAbsentAlone)
{
    // The cursor is the text "12", which is not converted to a number and reads as absent. The
    // other three fields are well typed and keep their values.
    const Response reply = json::decode<Response>(
        bootstrapJson(R"(,"changes_cursor":"12","epoch":"e1","changes_enabled":true,"minimum_build":41)"));
    EXPECT_EQ(reply.changesCursor, std::nullopt);
    EXPECT_EQ(reply.epoch, QLatin1String("e1"));
    EXPECT_EQ(reply.changesEnabled, true);
    EXPECT_EQ(reply.minimumBuild, 41);
    // The reverse mix: the cursor is now a number and reads, while the epoch, the flag and the
    // null build are absent. None of them makes the decoding throw.
    const Response mistyped = json::decode<Response>(
        bootstrapJson(R"(,"changes_cursor":12,"epoch":3,"changes_enabled":"yes","minimum_build":null)"));
    EXPECT_EQ(mistyped.changesCursor, 12);
    EXPECT_EQ(mistyped.epoch, std::nullopt);
    EXPECT_EQ(mistyped.changesEnabled, std::nullopt);
    EXPECT_EQ(mistyped.minimumBuild, std::nullopt);
}

// Runs sign-in and bootstrap over real HTTP against the demo data, so a demo fixture that no
// longer fits the reader is noticed here.
TEST(WorkspaceBootstrapAPI, TheDemoBackendsReplyReadsWhole)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    // The server has to be listening before the first send, which asks it for its base URL.
    ASSERT_TRUE(backend.listen());
    net::HTTPTransport transport;
    // Waits for the response before returning. An empty token leaves the Authorization header out,
    // as the sign-in needs, since the token comes from its reply.
    const auto send = [&](const QByteArray &method, const QString &path, const QByteArray &token,
                          const QByteArray &body) {
        net::HTTPRequest request;
        request.method = method;
        request.url = backend.baseUrl().resolved(QUrl(path));
        if (!token.isEmpty())
            request.headers.set("Authorization", "Bearer " + token);
        request.headers.set("Content-Type", "application/json");
        request.body = body;
        return test::runTask(transport.send(request));
    };
    // Email and password are taken from the demo's own fixture, so the test follows when that data
    // changes.
    const QJsonObject seededUser =
        fake::fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0].toObject();
    const net::HTTPResponse signedIn = send("POST", QStringLiteral("/v1/accounts:signInWithPassword?key=demo"), {},
        QJsonDocument(QJsonObject{{QStringLiteral("email"), seededUser[QStringLiteral("email")]},
                          {QStringLiteral("password"), seededUser[QStringLiteral("password")]}})
            .toJson());
    ASSERT_EQ(signedIn.status, 200);
    const QByteArray token = QJsonDocument::fromJson(signedIn.body)[QStringLiteral("idToken")].toString().toUtf8();

    const net::HTTPResponse bootstrap = send("GET", QStringLiteral("/api/v1/auth/workspace-bootstrap"), token, {});
    ASSERT_EQ(bootstrap.status, 200);
    // The expected sizes come from the raw body. The reader drops bad elements without an error,
    // so only a comparison with what was sent reveals a loss.
    const QJsonObject sent = QJsonDocument::fromJson(bootstrap.body).object();
    const Response reply = json::decode<Response>(bootstrap.body);
    EXPECT_EQ(reply.wyrles.size(), sent[QStringLiteral("wyrles")].toArray().size());
    // Guards the comparisons of sizes, which would also hold if both sides were empty.
    EXPECT_FALSE(reply.wyrles.isEmpty());
    EXPECT_EQ(reply.threadsByWyrleId.keys(), sent[QStringLiteral("threads_by_wyrle_id")].toObject().keys());
    // Expects one summary for each wyrle. A single bad one would empty the map and fail here.
    EXPECT_EQ(reply.hubSummaryByWyrleId.size(), reply.wyrles.size());
    EXPECT_EQ(reply.recentThreads.size(), sent[QStringLiteral("recent_threads")].toArray().size());
    EXPECT_TRUE(reply.providerAccountsAreComplete);
    EXPECT_EQ(reply.changesCursor, 0);
    EXPECT_EQ(reply.epoch, QLatin1String("demo"));
    EXPECT_EQ(reply.changesEnabled, false);
}

// The call returns the reply's bytes and leaves decoding to the caller. It is tried first for a
// user who is not signed in, then for the one who is.
TEST_F(WorkspaceBootstrapAPIWire, TheRawReplyComesOnlyForItsUser)
{
    // The endpoint needs both the sign-in token and the encryption key; the last two lines check
    // that both reach the wire.
    test::expectSpecCases({{WorkspaceBootstrapAPI::workspaceBootstrapSpec(), "/auth/workspace-bootstrap",
        HTTPMethod::get, EndpointPolicy{.requiresAuth = true, .includeEncryptionKey = true}}});

    const QByteArray body = bootstrapJson({});
    backend.on("GET", "/api/v1/auth/workspace-bootstrap")
        .always(fake::Reply::json(QJsonDocument::fromJson(body).object()));
    // Comes before the successful call, so the list of requests can be expected to be empty and
    // not just unchanged.
    EXPECT_TRUE(test::apiErrorOf(WorkspaceBootstrapAPI::fetchWorkspaceBootstrap(QStringLiteral("uid-2"), *client)));
    EXPECT_TRUE(backend.requests().isEmpty()) << "never sent while another user is signed in";

    const QByteArray raw =
        test::runTask(WorkspaceBootstrapAPI::fetchWorkspaceBootstrap(QStringLiteral("uid-1"), *client));
    EXPECT_EQ(json::decode<Response>(raw).user.id, QStringLiteral("p1")) << "handed back undecoded, whole";
    EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1");
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());
}

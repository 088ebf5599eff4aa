// The streaming manager's live operations and its jobs' live backend against
// the fake backend on loopback, through the real chat service and API client.

#include "services/streaming/ChatStreamingManager.h"

#include "api/client/APIError.h"
#include "base/async/GuardedAwait.h"
#include "base/async/SharedCompletion.h"
#include "models/chat/StartTurnResponse.h"
#include "models/chat/TurnRequests.h"
#include "models/timeline/ApprovalCardViewModel.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/journeys/Journeys.h"
#include "services/streaming/TurnSend.h"
#include "services/streaming/TurnStateNotFoundRetry.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/services/LiveChatFixture.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/ClockedTask.h"
#include "tests/support/RecordingSignposter.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quorell::test {
namespace {

// Braced and in upper case here, while the start test expects the X-Quorell-Trace-ID header to
// hold the same id in lower case without braces. That difference is what shows the id is
// reformatted on its way out.
const QString liveTrace = QStringLiteral("{0B6F3C1E-7D2A-4E55-9C1B-2F5A6D7E8F90}");

// One body for the four kinds of route that answer with a turn's state: cancel, state, answer and
// resume. Its ids are fixed, so it says u1 even when a test asks for another turn, such as
// brief-1.
QJsonObject liveStateReply()
{
    return object(R"({"turn_id":"u1","thread_id":"t1","user_id":"uid-1","version":1,"status":"running","state":{}})");
}

// An empty request body parses to a null document, and object() of that is an empty object. A case
// that expects no body can therefore leave its body as {} and still compare equal.
QJsonObject liveBody(const fake::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Tests two surfaces: live, the manager's own operations built here, and turnBackend, which the
// jobs use. Both send real requests to the fake backend, while whatever isn't the network goes to
// the recording collaborators. Members stand in the order they depend on each other: journeys
// takes signposter and runLoop, services takes collaborators and journeys, and live comes last.
// Destruction runs the other way, so live goes before what it was built from.
class ChatStreamingManagerLiveTest : public LiveChatFixture
{
protected:
    void SetUp() override
    {
        LiveChatFixture::SetUp();
        // Kept as a member rather than a local, so the services stay in place for as long as the
        // operations made from them on the next statement are used.
        services =
            std::make_unique<ChatStreamingManager::LiveServices>(streamingServices(collaborators.parts(), journeys));
        live = ChatStreamingManager::liveOperations(*services);
    }

    // Lets work still queued on the event loop run while the fixture's members exist, since they
    // are destroyed right after this.
    void TearDown() override { pumpEvents(); }

    RecordingSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    RecordingStreamingCollaborators collaborators;
    std::unique_ptr<ChatStreamingManager::LiveServices> services;
    // The manager's own operations, live.
    ChatStreamingManager::Operations live;
};

// Runs a table of calls against one backend and checks for each the method, the target with its
// query, the JSON body and the bearer token.
TEST_F(ChatStreamingManagerLiveTest, EachNetworkDefaultSendsItsRequest)
{
    // Every route is set up before the first call, because runTask waits for the call's result and
    // so needs a reply that the client can decode. The {id} segment stands for whichever id is
    // asked for.
    backend.on("POST", "/api/v1/chat/turns")
        .always(fake::Reply::json(object(R"({"turn_id":"u1","thread_id":"t1","status":"queued"})")));
    backend.on("POST", "/api/v1/turns/{id}/cancel").always(fake::Reply::json(liveStateReply()));
    backend.on("GET", "/api/v1/turns/{id}/state").always(fake::Reply::json(liveStateReply()));
    backend.on("POST", "/api/v1/turns/{id}/answer").always(fake::Reply::json(liveStateReply()));
    backend.on("POST", "/api/v1/turns/{id}/resume").always(fake::Reply::json(liveStateReply()));
    backend.on("POST", "/api/v1/turns/{id}/approval").always(fake::Reply::json(object(R"({"status":"ok"})")));
    backend.on("GET", "/api/v1/turns/active").always(fake::Reply::json(object(R"({"turns":[]})")));
    backend.on("GET", "/api/v1/messages/{id}")
        .always(fake::Reply::json(object(R"({"id":"m1","thread_id":"t1","role":"assistant","content":"hi"})")));
    backend.on("GET", "/api/v1/threads/{id}/events")
        .always(fake::Reply::json(object(R"({"events":[],"next_after_sequence":0})")));
    backend.on("GET", "/api/v1/threads/{id}/messages").always(fake::Reply::json(QJsonArray{}));

    ApprovalCardAction action;
    action.turnId = QStringLiteral("u1");
    action.choice = QStringLiteral("allow");
    action.expectedVersion = 3;
    action.runId = QStringLiteral("run-1");
    // Set to true on purpose of the approval case below, whose expected body still says
    // "resolve_all":false. With false here that case could not tell a fixed value from one that is
    // passed through.
    action.resolveAll = true;
    TurnsAPI::SteeredTurnRequest steered;
    steered.threadId = QStringLiteral("t1");
    steered.message = QStringLiteral("go left");
    steered.steeredFromTurnId = QStringLiteral("u0");
    steered.clientMessageId = QStringLiteral("C-1");
    steered.keepDraft = true;

    // The call is kept as a function so that it runs inside the loop, after the requests so far
    // have been counted. The target holds the path and the query together, so a missing or extra
    // parameter fails the comparison.
    struct Case
    {
        const char *name;
        std::function<void()> run;
        QByteArray method;
        QByteArray target;
        // Null: no body.
        QJsonObject body;
    };
    // The order matters at the end of the table: the check after the loop reads the
    // Idempotency-Key of the last request, so a start with the key C-1 has to stay last.
    const QList<Case> cases{
        {"cancel", [&] { runTask(turnBackend->cancelTurn(QStringLiteral("u1"))); }, "POST", "/api/v1/turns/u1/cancel",
            object(R"({"platform":"mac"})")},
        {"turn state", [&] { runTask(live.loadTurnStateOperation(QStringLiteral("u1"))); }, "GET",
            "/api/v1/turns/u1/state", {}},
        {"active turns of a thread", [&] { runTask(turnBackend->listActiveTurns(QStringLiteral("t1"))); }, "GET",
            "/api/v1/turns/active?thread_id=t1", {}},
        {"active turns everywhere", [&] { runTask(turnBackend->listActiveTurns(std::nullopt)); }, "GET",
            "/api/v1/turns/active", {}},
        {"approval: never all", [&] { runTask(turnBackend->resolveApproval(action)); }, "POST",
            "/api/v1/turns/u1/approval",
            object(R"({"choice":"allow","resolve_all":false,"expected_evidence_version":3,"run_id":"run-1",
                "platform":"mac"})")},
        {"message", [&] { runTask(live.loadMessageOperation(QStringLiteral("m1"))); }, "GET", "/api/v1/messages/m1",
            {}},
        {"events from the start", [&] { runTask(live.loadThreadEventsOperation(QStringLiteral("t1"))); }, "GET",
            "/api/v1/threads/t1/events?after_sequence=0", {}},
        {"twenty newest messages", [&] { runTask(live.loadMessagesOperation(QStringLiteral("t1"))); }, "GET",
            "/api/v1/threads/t1/messages?limit=20", {}},
        {"turn state as a user",
            [&] { runTask(turnBackend->loadTurnStateAs(QStringLiteral("u1"), QStringLiteral("uid-1"))); }, "GET",
            "/api/v1/turns/u1/state", {}},
        {"turn state as anyone", [&] { runTask(turnBackend->loadTurnState(QStringLiteral("u1"))); }, "GET",
            "/api/v1/turns/u1/state", {}},
        {"answer", [&] { runTask(turnBackend->answerTurn(QStringLiteral("u1"), QStringLiteral("Yes"))); }, "POST",
            "/api/v1/turns/u1/answer", object(R"({"answer":"Yes"})")},
        {"resume", [&] { runTask(turnBackend->resumeTurn(QStringLiteral("u1"))); }, "POST", "/api/v1/turns/u1/resume",
            {}},
        {"start without attachments or parent",
            [&] {
                const TurnSend send{.threadId = QStringLiteral("t1"), .content = QStringLiteral("Hi")};
                // Only clientNow is set, so the expected body has client_now and no
                // draft_typed_at. The role, the attachments and the parent are likewise left out
                // rather than sent as null or empty, while from_composer is sent even when it is
                // false.
                DraftsAPI::SentStamp stamp;
                stamp.clientNow = QDateTime::fromString(QStringLiteral("2025-03-01T09:31:00.000Z"), Qt::ISODateWithMs);
                runTask(turnBackend->startTurn(send, QStringLiteral("C-1"), QUuid::fromString(liveTrace), stamp));
            },
            "POST", "/api/v1/chat/turns",
            object(
                R"({"thread_id":"t1","message":"Hi","client_message_id":"C-1","client_now":"2025-03-01T09:31:00.000Z",
                "from_composer":false})")},
        {"steered start",
            [&] {
                // The stamp is empty here, so neither client_now nor draft_typed_at may appear in
                // the body.
                runTask(
                    turnBackend->startSteeredTurn(steered, QStringLiteral("C-1"), QUuid::fromString(liveTrace), {}));
            },
            "POST", "/api/v1/chat/turns",
            object(R"({"thread_id":"t1","message":"go left","steered_from_turn_id":"u0","client_message_id":"C-1",
                "keep_draft":true,"from_composer":false})")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = backend.requests().size();
        c.run();
        // Exactly one more request, so a call that sends twice fails as well. This must be an
        // ASSERT: had nothing been sent, last() below would be the previous case's request, or
        // there would be none at all.
        ASSERT_EQ(backend.requests().size(), before + 1);
        const fake::Request &request = backend.requests().last();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.target, c.target);
        EXPECT_EQ(liveBody(request), c.body);
        EXPECT_EQ(request.header("Authorization"), "Bearer id-token-1");
    }
    EXPECT_EQ(backend.requests().last().header("Idempotency-Key"), "C-1");
}

// Each way of reading a turn's state asks again after a 404, 0.5, 1 and 2 s
// apart, before the 404 stands: a moment's miss must not end a live turn,
// which the streaming manager lets go of for the session once it stands.
TEST_F(ChatStreamingManagerLiveTest, ATurnStateThatAnswers404IsAskedAgainBeforeTheAnswerStands)
{
    const fake::Reply missing = fake::Reply::json(object(R"({"detail":"Turn not found"})"), 404);
    // Three ways to the same GET, brought to one signature so that the same checks run on each.
    // The names only label a failure.
    const struct
    {
        const char *name;
        std::function<QCoro::Task<TurnStateSnapshot>(QString turnId)> load;
    } loaders[] = {
        {"reconciliation", [&](QString turnId) { return live.loadTurnStateOperation(std::move(turnId)); }},
        {"as a user",
            [&](QString turnId) { return turnBackend->loadTurnStateAs(std::move(turnId), QStringLiteral("uid-1")); }},
        {"as anyone", [&](QString turnId) { return turnBackend->loadTurnState(std::move(turnId)); }},
    };
    // The load's outcome, the clock moved on whenever it waits.
    const auto settle = [this](QCoro::Task<TurnStateSnapshot> loading) {
        // settled() returns a failure as part of the result instead of throwing it, so the load
        // that recovers and the one that ends in a 404 can both be read from the same type.
        QCoro::Task<Settled<TurnStateSnapshot>> settling = settled(std::move(loading));
        return runTaskAdvancing(std::move(settling), clock);
    };
    int index = 0;
    for (const auto &loader : loaders) {
        SCOPED_TRACE(loader.name);
        // Each loader gets ids of its own, brief-1 and gone-1, then brief-2 and gone-2. The
        // backend keeps its requests for the whole test, so a shared path would add the earlier
        // loaders' requests to the counts below.
        const QString brief = QStringLiteral("brief-%1").arg(++index);
        const QByteArray briefPath = "/api/v1/turns/" + brief.toUtf8() + "/state";
        // The first request gets the 404 and later ones get the state, so a load that asks again
        // succeeds with two requests: one miss and one answer.
        backend.on("GET", briefPath).once(missing).always(fake::Reply::json(liveStateReply()));
        const Settled<TurnStateSnapshot> found = settle(loader.load(brief));
        EXPECT_FALSE(found.failure);
        EXPECT_TRUE(found.value);
        EXPECT_EQ(backend.requests("GET", briefPath).size(), 2);

        const QString gone = QStringLiteral("gone-%1").arg(index);
        const QByteArray gonePath = "/api/v1/turns/" + gone.toUtf8() + "/state";
        backend.on("GET", gonePath).always(missing);
        const Settled<TurnStateSnapshot> lost = settle(loader.load(gone));
        EXPECT_TRUE(isHTTPStatus(lost.failure, 404));
        // The miss never clears here, so the load uses up its attempts and then reports the 404
        // itself. Three waits lie between the requests, which makes four; the count is compared
        // with the constant, so the two stay in step.
        EXPECT_EQ(backend.requests("GET", gonePath).size(), turnStateNotFoundAttempts);
    }
}

// Holds a settings save open for the thread, starts a turn and looks at the backend before and
// after the save ends. The request that follows must carry every optional field of the send.
TEST_F(ChatStreamingManagerLiveTest, StartWaitsForTheClaudeSaveThenPostsSkillsAndTheSentStamp)
{
    backend.on("POST", "/api/v1/chat/turns")
        .always(fake::Reply::json(object(R"({"turn_id":"u1","thread_id":"t1","status":"queued"})")));
    // The text begins with a newline of its own, which accounts for one of the two newlines after
    // the heading in the expected ephemeral_context.
    collaborators.skills = QStringLiteral("\n## Skill: Deploy\nSteps");
    DraftsAPI::SentStamp stamp;
    stamp.draftTypedAt = QDateTime::fromString(QStringLiteral("2025-03-01T09:30:05.250Z"), Qt::ISODateWithMs);
    stamp.clientNow = QDateTime::fromString(QStringLiteral("2025-03-01T09:31:00.000Z"), Qt::ISODateWithMs);
    // The save ends only when finish() is called, so the test decides how long the start has to
    // wait. It is listed under t1, the thread of the send below.
    auto save = std::make_shared<SharedCompletion<void>>();
    collaborators.claudeSaves.emplace(QStringLiteral("t1"),
        startTaskNow([save](CancellationToken token) -> QCoro::Task<void> { co_await save->wait(std::move(token)); }));

    const TurnSend send{.threadId = QStringLiteral("t1"),
        .content = QStringLiteral("Deploy it"),
        .roleId = QStringLiteral("role-1"),
        .fileAttachmentIds = {QStringLiteral("f1")},
        .parentMessageId = QStringLiteral("parent-1"),
        .fromComposer = true};
    auto start = turnBackend->startTurn(send, QStringLiteral("C-9"), QUuid::fromString(liveTrace), stamp);
    // The start is held in a variable and not awaited yet. Running the loop gives a request sent
    // too early the chance to reach the backend; without this the check for no requests would
    // prove little.
    pumpEvents();
    EXPECT_TRUE(backend.requests().isEmpty()) << "no start while the settings are being saved";
    // The save is taken off the list before it finishes, so by the time the start goes on, none is
    // listed for t1 any more.
    collaborators.claudeSaves.clear();
    save->finish();
    EXPECT_EQ(runTask(std::move(start)).turnId, QStringLiteral("u1"));

    const fake::Request &post = sent();
    EXPECT_EQ(post.target, "/api/v1/chat/turns");
    // In a raw string \n stays two characters, which the JSON parser then reads as a newline. Both
    // times keep their milliseconds and the Z, as in 09:30:05.250Z.
    EXPECT_EQ(liveBody(post), object(R"({"thread_id":"t1","role_id":"role-1","message":"Deploy it",
        "file_attachment_ids":["f1"],"ephemeral_context":"[Local Skills Context]\n\n## Skill: Deploy\nSteps",
        "parent_message_id":"parent-1","client_message_id":"C-9","draft_typed_at":"2025-03-01T09:30:05.250Z",
        "client_now":"2025-03-01T09:31:00.000Z","from_composer":true})"));
    EXPECT_EQ(post.header("Idempotency-Key"), "C-9");
    EXPECT_EQ(post.header("X-Quorell-Trace-ID"), "0b6f3c1e-7d2a-4e55-9c1b-2f5a6d7e8f90");
    // The skills are asked for by the send's role. Only this entry is looked for, so other
    // recorded calls do not matter.
    EXPECT_TRUE(collaborators.calls.contains(QStringLiteral("skills role-1")));
}

// The operations are made for the account's user: once the identity service
// has signed another user in (or nobody) before the account's session ends,
// the client refuses them rather than sending them for whoever it is.
TEST_F(ChatStreamingManagerLiveTest, RequestsThePersonMadeAreNotSentOnceTheAccountIsNoLongerSignedIn)
{
    // The second user has a valid token, so a refusal in that round cannot come from a token that
    // is missing. It has to come from the user being another one than the operations were made
    // for.
    tokens[QStringLiteral("uid-2")] = QStringLiteral("id-token-2");
    for (const std::optional<QString> &now : {std::optional<QString>(), std::optional(QStringLiteral("uid-2"))}) {
        SCOPED_TRACE(now.value_or(QStringLiteral("nobody")).toStdString());
        // Changed after SetUp has built the operations for uid-1, which is the situation under
        // test. The first round signs in nobody, the second uid-2.
        signedIn = now;
        const auto start = apiErrorOf(turnBackend->startTurn(
            TurnSend{.threadId = QStringLiteral("t1"), .content = QStringLiteral("Hi"), .fromComposer = true},
            QStringLiteral("C-1"), QUuid::createUuid(), DraftsAPI::SentStamp{}));
        ASSERT_TRUE(start);
        EXPECT_NE(start->caseAs<apierror::NoAuthToken>(), nullptr);
        const auto message = apiErrorOf(live.loadMessageOperation(QStringLiteral("m1")));
        ASSERT_TRUE(message);
        EXPECT_NE(message->caseAs<apierror::NoAuthToken>(), nullptr);
        const auto cancel = apiErrorOf(turnBackend->cancelTurn(QStringLiteral("turn-1")));
        ASSERT_TRUE(cancel);
        EXPECT_NE(cancel->caseAs<apierror::NoAuthToken>(), nullptr);
    }
    // Checked once after both rounds: the refusal has to come before anything is sent, not from
    // the server's answer.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ChatStreamingManagerLiveTest, ThreadListRefreshGoesToTheThreadsWyrleElseTheDefaultOne)
{
    struct Case
    {
        const char *name;
        std::optional<QString> threadWyrle;
        std::optional<QString> defaultWyrle;
        QStringList expected;
    };
    // The first case sets both, so w1 in its calls shows that the thread's own value wins over the
    // default w0. With neither set there is nothing to refresh, and no call may be recorded.
    const QList<Case> cases{
        {"the thread's wyrle", QStringLiteral("w1"), QStringLiteral("w0"),
            {QStringLiteral("invalidate lists uid-1 w1"), QStringLiteral("refresh lists uid-1 w1")}},
        {"the default wyrle", std::nullopt, QStringLiteral("w0"),
            {QStringLiteral("invalidate lists uid-1 w0"), QStringLiteral("refresh lists uid-1 w0")}},
        {"no wyrle at all", std::nullopt, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        collaborators.calls.clear();
        // Cleared for each case, as the second and third need t1 to have no entry, and the one
        // from the first would otherwise still be there.
        collaborators.wyrleByThread.clear();
        if (c.threadWyrle)
            collaborators.wyrleByThread.emplace(QStringLiteral("t1"), *c.threadWyrle);
        collaborators.defaultWyrle = c.defaultWyrle;
        live.refreshThreadListsAfterTurnEnded(QStringLiteral("t1"));
        EXPECT_TRUE(collaborators.calls.isEmpty()) << "the refresh runs after the call returns";
        pumpEvents();
        // The lists are compared in order: the invalidation has to come before the refresh.
        EXPECT_EQ(collaborators.calls, c.expected);
    }
}

TEST_F(ChatStreamingManagerLiveTest, LocalDefaultsReadTheirCollaborators)
{
    // The operations were made once in SetUp, yet the answer follows the flag each time it
    // changes, so it is read at the call and not when the operations are built.
    collaborators.sendsBlocked = true;
    EXPECT_FALSE(live.canStartAgentTurn());
    collaborators.sendsBlocked = false;
    EXPECT_TRUE(live.canStartAgentTurn());

    const TurnRunner runner = live.makeTurnRunner();
    EXPECT_EQ(runner.dependencies().reconnectInterval, std::chrono::milliseconds(500));
    EXPECT_EQ(runner.dependencies().urlSession.pointer(), nullptr);
}

} // namespace
} // namespace quorell::test

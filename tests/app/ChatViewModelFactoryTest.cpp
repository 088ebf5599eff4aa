/*
 * Runs the chat view models of a signed-in app root against a fake backend in the same process.
 * Many of the tests open a demo thread, call single functions from the view model's dependencies
 * and compare the results with the requests the backend recorded; others drive the pages and the
 * composer as the thread screen would. Gates hold back a route's reply, which lets a test act
 * while a request is in flight. Replies arrive through the event loop, so waiting means running
 * tasks or pumping that loop.
 */
#include "app/ChatViewModelFactory.h"

#include "api/client/APIError.h"
#include "app/AppRoot.h"
#include "services/auth/AuthService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/TurnAnswerer.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/app/DemoRoot.h"
#include "tests/support/Async.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/support/TaskOutcome.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/Gate.h"
#include "tools/fakebackend/demo/DemoAgent.h"
#include "viewmodels/chat/ChatComposing.h"
#include "viewmodels/chat/ChatContext.h"
#include "viewmodels/chat/ChatPages.h"
#include "viewmodels/chat/ChatPaging.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;

namespace {

// A demo thread with seeded messages.
const QString seededThread = QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001");

// The view model of a demo thread, as the thread screen opens it.
ChatViewModel *openDemoThread(AppRoot &root, const QString &threadId)
{
    // Goes from the thread id to its wyrle and then to that wyrle's threads, so the workspace must
    // already be loaded. An unknown id leaves thread and wyrle default-constructed, which the
    // expectations below report.
    const WorkspaceStore &workspace = *root.workspace();
    const QString wyrleId = workspace.contents().wyrleIdByThreadId().value(threadId);
    Thread thread;
    for (const Thread &stored : workspace.contents().threadsByWyrleId().value(wyrleId)) {
        if (stored.id == threadId)
            thread = stored;
    }
    Wyrle wyrle;
    for (const Wyrle &stored : workspace.wyrles()) {
        if (stored.id == wyrleId)
            wyrle = stored;
    }
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_EQ(thread.id, threadId);
    EXPECT_EQ(wyrle.id, wyrleId);
    // The tests don't delete the returned view model. Those that outlast its account's session
    // hold it in a QPointer, which turns null when it is destroyed.
    return root.chatViewModels()->make(thread, wyrle, workspace.contents().rolesByWyrleId().value(wyrleId));
}

// Gives tests a complete record in which to change one key. An unknown id gives an empty object.
QJsonObject demoThreadRecord(const QString &threadId)
{
    for (const QJsonValue &thread : fake::fixture(QStringLiteral("demo/threads.json")).array()) {
        if (thread[QStringLiteral("id")].toString() == threadId)
            return thread.toObject();
    }
    return {};
}

QStringList messageIds(const QList<ChatMessage> &messages)
{
    QStringList ids;
    for (const ChatMessage &message : messages)
        ids.append(message.id);
    return ids;
}

// What the backend received under a path prefix, in order; the app's
// other work sends requests of its own meanwhile.
QList<fake::Request> sentTo(const fake::FakeBackend &backend, const QByteArray &prefix)
{
    // Compares the raw target, so a prefix has to be written in its encoded form, and any query
    // string is still part of what is returned.
    QList<fake::Request> sent;
    for (const fake::Request &request : backend.requests()) {
        if (request.target.startsWith(prefix))
            sent.append(request);
    }
    return sent;
}

class ChatViewModelFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = test::demoAgentRoot(backend, folder);
        // A fatal failure in SetUp keeps the test body from running, so the tests use the factory
        // without a null check.
        ASSERT_NE(root->chatViewModels(), nullptr);
        uid = root->auth().firebaseSessionID().value_or(QString());
    }

    // Declared before root so that they outlive it: the root talks to the backend and keeps its
    // files in the folder until it is destroyed.
    fake::FakeBackend backend;
    const QTemporaryDir folder;
    std::unique_ptr<AppRoot> root;
    QString uid;
};

} // namespace

TEST_F(ChatViewModelFactoryTest, AViewModelIsTheSignedInAccountsOverTheLiveServicesAndGoesWithIt)
{
    // A QPointer, because signing out at the end of the test destroys the view model and its
    // turning null is what gets checked.
    QPointer<ChatViewModel> vm = openDemoThread(*root, seededThread);
    ASSERT_TRUE(vm);
    EXPECT_EQ(vm->accountFirebaseUserID(), uid);
    ASSERT_TRUE(vm->messageCacheContext().has_value());
    EXPECT_EQ(vm->messageCacheContext()->firebaseUserID, uid);
    const ChatViewModelDependencies &live = ChatContext::get(*vm).dependencies();
    EXPECT_EQ(live.accountId, uid);

    // Messages come from the backend and go into the workspace's cache.
    const QList<ChatMessage> page = test::runTask(live.loadMessages(seededThread, 20, std::nullopt));
    // Ids are gathered in the fixture's order, so the comparison covers the order of the page as
    // well as its content.
    QStringList seeded;
    for (const QJsonValue &message : fake::fixture(QStringLiteral("demo/messages.json")).array()) {
        if (message[QStringLiteral("thread_id")].toString() == seededThread)
            seeded.append(message[QStringLiteral("id")].toString());
    }
    EXPECT_EQ(messageIds(page), seeded);
    // Stored under the view model's own cache context, which was checked above to carry the
    // signed-in account's id, then read back by thread id alone.
    live.storeMessages(seededThread, page, *vm->messageCacheContext());
    EXPECT_EQ(live.cachedMessages(seededThread), page);

    // The stand-ins: roles as the workspace holds them, the read mark at its endpoint.
    const QString wyrleId = vm->wyrle().id;
    EXPECT_EQ(test::runTask(live.loadRoles(wyrleId)), root->workspace()->contents().rolesByWyrleId().value(wyrleId));
    test::runTask(live.markThreadAsRead(seededThread, uid));
    EXPECT_EQ(backend.requests("POST", "/api/v1/threads/" + seededThread.toUtf8() + "/read").size(), 1);
    // The demo's record yields no summary, and that comes back as an empty optional and not as an
    // error.
    EXPECT_EQ(test::runTask(live.loadThreadSummary(seededThread)), std::nullopt);

    test::runTask(root->auth().signOut());
    // The view model may be destroyed on a later pass of the event loop than the one that ends the
    // sign-out, hence the wait before asking for the factory.
    EXPECT_TRUE(test::pumpUntil([&] { return vm.isNull(); }));
    EXPECT_EQ(root->chatViewModels(), nullptr);
}

TEST_F(ChatViewModelFactoryTest, TheSummaryIsTheFetchedThreadsAndFailuresComeThroughUnchanged)
{
    QJsonObject summarised = demoThreadRecord(seededThread);
    summarised.insert(QStringLiteral("summary"), QStringLiteral("Plans for the week"));
    // Replies by path parameter: the seeded thread gets the record with its summary, while another
    // id, such as the one asked for below, gets a 404.
    backend.on("GET", "/api/v1/threads/{thread_id}").always([summarised](const fake::Request &request) {
        if (request.pathParams.value(QStringLiteral("thread_id")) == seededThread)
            return fake::Reply::json(summarised);
        return fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("Thread not found")}}, 404);
    });
    backend.on("GET", "/api/v1/threads/{thread_id}/messages")
        .always(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("No access")}}, 403));
    ChatViewModel *const vm = openDemoThread(*root, seededThread);
    const ChatViewModelDependencies &live = ChatContext::get(*vm).dependencies();

    EXPECT_EQ(test::runTask(live.loadThreadSummary(seededThread)), QStringLiteral("Plans for the week"));
    // The status has to be readable from an APIError, so a failure that arrived as another type
    // would leave the optional empty.
    const std::optional<APIError> missing = test::apiErrorOf(live.loadThreadSummary(QStringLiteral("gone")));
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->httpStatus(), 404);
    const std::optional<APIError> refused = test::apiErrorOf(live.loadMessages(seededThread, 20, std::nullopt));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->httpStatus(), 403);
}

TEST_F(ChatViewModelFactoryTest, SteeringPutsTheRunIdInAsOneEncodedSegmentAndRefusesAnEmptyOneBeforeSending)
{
    backend.on("POST", "/api/v1/agent-runs/{run_id}/steer")
        .always(fake::Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("accepted")},
            {QStringLiteral("message_id"), QStringLiteral("m-7")}}));
    ChatViewModel *const vm = openDemoThread(*root, test::demoAgentThread);
    const ChatViewModelDependencies &live = ChatContext::get(*vm).dependencies();

    // The id contains a slash and a space on purpose. Left as it is, run/1 x would split into two
    // path segments; encoded, it is run%2F1%20x and still matches the route's single {run_id},
    // from which the backend decodes the same text again.
    const TurnsAPI::SteeringResponse accepted = test::runTask(
        live.steerRun(QStringLiteral("run/1 x"), QStringLiteral("Shorter, please"), QStringLiteral("c-1")));
    EXPECT_EQ(accepted.status, QStringLiteral("accepted"));
    EXPECT_EQ(accepted.messageId, QStringLiteral("m-7"));
    const QList<fake::Request> steers = sentTo(backend, "/api/v1/agent-runs/");
    ASSERT_EQ(steers.size(), 1);
    const fake::Request &sent = steers[0];
    EXPECT_EQ(sent.target, "/api/v1/agent-runs/run%2F1%20x/steer");
    EXPECT_EQ(sent.pathParams.value(QStringLiteral("run_id")), QStringLiteral("run/1 x"));
    // The extra parentheses are needed because the preprocessor would otherwise take the commas
    // inside the braces as separators of macro arguments.
    EXPECT_EQ(sent.json().object(),
        (QJsonObject{{QStringLiteral("message"), QStringLiteral("Shorter, please")},
            {QStringLiteral("client_message_id"), QStringLiteral("c-1")}}));

    // An empty id would leave a gap in the path, as in agent-runs//steer. The call fails with its
    // own error case, and the request count staying at one shows that nothing was sent.
    const std::optional<APIError> refused =
        test::apiErrorOf(live.steerRun(QString(), QStringLiteral("Shorter, please"), QStringLiteral("c-2")));
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(refused->caseAs<apierror::InvalidPathSegment>(), nullptr);
    EXPECT_EQ(sentTo(backend, "/api/v1/agent-runs/").size(), 1);
}

TEST_F(ChatViewModelFactoryTest, ALateMessageIsAskedForAndStartedAsTheAccountAndShowsLive)
{
    ChatViewModel *const vm = openDemoThread(*root, test::demoAgentThread);
    const ChatViewModelDependencies &live = ChatContext::get(*vm).dependencies();
    // With no late message waiting, the reply equals a default-constructed response. The account
    // id passed here does not appear in the request, whose target names just the thread.
    const TurnsAPI::LateMessageResponse none = test::runTask(live.loadLateMessage(test::demoAgentThread, uid));
    EXPECT_EQ(none, TurnsAPI::LateMessageResponse());
    const QList<fake::Request> asked = sentTo(backend, "/api/v1/chat/late-message");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].target, "/api/v1/chat/late-message?thread_id=" + test::demoAgentThread.toUtf8());

    // Somebody else's late start never goes out.
    EXPECT_TRUE(test::apiErrorOf(live.startLateMessage(test::demoAgentThread, QStringLiteral("held-1"), std::nullopt,
                                     QStringLiteral("someone-else")))
                    .has_value());
    // Checked before the account's own start, so that the single request counted further down can
    // be no other than that one.
    EXPECT_TRUE(backend.requests("POST", "/api/v1/chat/turns").isEmpty());

    test::runTask(live.startLateMessage(test::demoAgentThread, QStringLiteral("held-1"), std::nullopt, uid));
    const QList<fake::Request> starts = backend.requests("POST", "/api/v1/chat/turns");
    ASSERT_EQ(starts.size(), 1);
    // The key ends in the held message's id: held-1 gives openclaw-late-held-1.
    EXPECT_EQ(starts[0].header("Idempotency-Key"), "openclaw-late-held-1");
    const QJsonObject body = starts[0].json().object();
    // An absent key would read as undefined, which equals neither an empty string nor false. These
    // comparisons therefore also require that the keys are present.
    EXPECT_EQ(body[QStringLiteral("message")], QStringLiteral(""));
    EXPECT_EQ(body[QStringLiteral("request_message_id")], QStringLiteral("held-1"));
    EXPECT_EQ(body[QStringLiteral("from_composer")], false);
    const ChatStreamingManager::SessionPtr session = root->streaming().session(test::demoAgentThread);
    ASSERT_TRUE(session);
    // Waits for the turn to end, so that it is no longer running when the fixture is torn down.
    EXPECT_TRUE(test::pumpUntil([&] { return !session->isSending; }, std::chrono::seconds(10)));
}

TEST_F(ChatViewModelFactoryTest, ALateMessageAnsweredAfterSignOutStartsReadsAndAsksNothing)
{
    // The gate has to be in place before the view model asks, or the demo's own reply could end
    // the ask before the sign-out.
    const std::shared_ptr<fake::Gate> ask = backend.on("GET", "/api/v1/chat/late-message").hold();
    QPointer<ChatViewModel> vm = openDemoThread(*root, test::demoAgentThread);
    ChatContext::get(*vm).pages().startLateMessageIfNeeded();
    ASSERT_TRUE(test::pumpUntil([&] { return ask->hasArrived(); }));
    // Taken as a baseline because opening the thread may already have read messages. Only growth
    // after the sign-out would be wrong.
    const qsizetype readsBefore = sentTo(backend, "/api/v1/messages/").size();

    // The view model goes with its account's session, the ask still out.
    test::runTask(root->auth().signOut());
    ASSERT_TRUE(test::pumpUntil([&] { return vm.isNull(); }));
    // This reply names a held message, which a view model still alive would go on to start. A
    // reply without one would prove nothing here.
    ask->release(fake::Reply::json(QJsonObject{{QStringLiteral("message_id"), QStringLiteral("held-1")},
        {QStringLiteral("role_id"), QJsonValue::Null}}));
    // There is no event to wait for when nothing should happen, so a fixed number of passes gives
    // an unwanted request the chance to show up.
    test::runLoopPasses(20);

    EXPECT_TRUE(backend.requests("POST", "/api/v1/chat/turns").isEmpty()) << "nothing is started for nobody";
    EXPECT_EQ(sentTo(backend, "/api/v1/messages/").size(), readsBefore) << "the held message is not read";
    EXPECT_EQ(sentTo(backend, "/api/v1/chat/late-message").size(), 1) << "nor asked for again";
}

TEST_F(ChatViewModelFactoryTest, TheThreadAfterClaudeSavesLoadsOnlyOnceEveryQueuedSaveEnded)
{
    // The route is kept because two gates are taken from it, one for each save.
    fake::Route &saves = backend.on("PUT", "/api/v1/threads/{id}/claude");
    ChatViewModel *const vm = openDemoThread(*root, test::demoAgentThread);
    const ChatViewModelDependencies &live = ChatContext::get(*vm).dependencies();
    ThreadClaude settings;
    settings.providerAccountId = QStringLiteral("pa1");
    settings.permissions = QStringLiteral("ask_first");
    // Echoes the settings of the request inside a full thread record, so the model found in the
    // last result is the one that save sent.
    const auto savedThread = [&](const fake::Request &request) {
        QJsonObject thread = demoThreadRecord(test::demoAgentThread);
        thread.insert(QStringLiteral("claude"), request.json().object());
        return fake::Reply::json(thread);
    };

    const std::shared_ptr<fake::Gate> first = saves.hold();
    // The save gets under way without being awaited; the wait below shows its request reaching the
    // backend.
    auto firstSave = live.saveThreadClaude(test::demoAgentThread, settings);
    ASSERT_TRUE(test::pumpUntil([&] { return first->hasArrived(); }));
    // Changed after the first save was started, so the two requests differ and the final result
    // tells which of them it came from.
    settings.model = QStringLiteral("sonnet");
    auto secondSave = live.saveThreadClaude(test::demoAgentThread, settings);
    // Declared before the task that fills it, so that it is destroyed after that task.
    test::TaskOutcome<Thread> loaded;
    auto loading = test::collect(live.loadThreadAfterClaudeSaves(test::demoAgentThread), loaded);
    const QByteArray threadPath = "/api/v1/threads/" + test::demoAgentThread.toUtf8();

    // This gate must exist before the first one is released, since that release is what lets the
    // queued save go out. Otherwise the second request could be answered before the checks in
    // between.
    const std::shared_ptr<fake::Gate> second = saves.hold();
    first->release(savedThread(first->request()));
    EXPECT_EQ(test::runTask(std::move(firstSave)).kind, ClaudeSaveResult::Kind::saved);
    ASSERT_TRUE(test::pumpUntil([&] { return second->hasArrived(); }));
    // One save has ended and one is held: the moment at which a load that waited just for the
    // first would already have sent its GET.
    EXPECT_FALSE(loaded.done) << "the second save is still under way";
    EXPECT_TRUE(backend.requests("GET", threadPath).isEmpty());

    second->release(savedThread(second->request()));
    const ClaudeSaveResult last = test::runTask(std::move(secondSave));
    // Asserted before claude is dereferenced on the next line.
    ASSERT_EQ(last.kind, ClaudeSaveResult::Kind::saved);
    EXPECT_EQ(last.claude->model, QStringLiteral("sonnet"));
    ASSERT_TRUE(test::pumpUntil([&] { return loaded.done; }));
    EXPECT_TRUE(loaded.errorType.isEmpty());
    EXPECT_EQ(loaded.value->id, test::demoAgentThread);
    // A single GET, sent after the second reply, so the thread is not also fetched once per save.
    EXPECT_EQ(backend.requests("GET", threadPath).size(), 1);
}

TEST_F(ChatViewModelFactoryTest, InvalidatingAThreadsLoadsEndsItsPageReadInFlight)
{
    // This gate is never released. The read can therefore end in this test only through the
    // invalidation, not through a reply.
    const std::shared_ptr<fake::Gate> held = backend.on("GET", "/api/v1/threads/{thread_id}/messages").hold();
    ChatViewModel *const vm = openDemoThread(*root, seededThread);
    const ChatViewModelDependencies &live = ChatContext::get(*vm).dependencies();
    test::TaskOutcome<QList<ChatMessage>> read;
    auto reading = test::collect(live.loadMessages(seededThread, 20, std::nullopt), read);
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));

    test::runTask(live.invalidateThreadLoads(seededThread));
    ASSERT_TRUE(test::pumpUntil([&] { return read.done; }));
    // The caller waiting for the page gets an error and not an empty list, so it can tell a
    // cancelled read from a thread without messages.
    EXPECT_EQ(read.errorType, QStringLiteral("CancellationError"));
}

// The thread screen's flows through its view model, against the demo backend.

TEST_F(ChatViewModelFactoryTest, AnOpenedThreadShowsItsMessages)
{
    QPointer<ChatViewModel> vm = openDemoThread(*root, seededThread);
    test::runTask(vm->pages().loadInitialMessages());
    // The event loop ran during the load, so the pointer is checked again before it is used.
    ASSERT_TRUE(vm);
    EXPECT_TRUE(vm->pages().didLoadInitialMessages());
    EXPECT_FALSE(vm->pages().isInitialLoading());
    QStringList seeded;
    for (const QJsonValue &message : fake::fixture(QStringLiteral("demo/messages.json")).array()) {
        if (message[QStringLiteral("thread_id")].toString() == seededThread)
            seeded.append(message[QStringLiteral("id")].toString());
    }
    EXPECT_EQ(messageIds(vm->messages()), seeded);
}

TEST_F(ChatViewModelFactoryTest, AMessageSentWhileATurnRunsGoesAfterItAndBothRepliesLand)
{
    QPointer<ChatViewModel> vm = openDemoThread(*root, test::demoAgentThread);
    test::runTask(vm->pages().loadInitialMessages());
    // The thread's earlier conversation; what this test sends follows it.
    const qsizetype earlier = vm->messages().size();

    // The demo agent asks a question and waits for the answer: the turn runs
    // until it is given.
    vm->composer().setMessageText(QStringLiteral("Please ask me before you go on"));
    EXPECT_TRUE(test::runTask(vm->composer().sendMessage({})));
    EXPECT_TRUE(vm->composer().messageText().isEmpty());
    // Both conditions are needed: the turn is running and its question has arrived. From here the
    // turn stands still until the answer, which leaves time to send the second message. The
    // session is tested first because it may not exist on the early passes.
    ASSERT_TRUE(test::runLoopUntil([&] {
        const ChatStreamingManager::SessionPtr session = root->streaming().session(test::demoAgentThread);
        return vm->isSending() && session && session->clarificationQuestion();
    }));

    vm->composer().setMessageText(QStringLiteral("And the week before?"));
    EXPECT_TRUE(test::runTask(vm->composer().sendMessage({})));
    // The second message is accepted although a turn is running: it waits in the queue and does
    // not start a turn beside the first.
    EXPECT_EQ(root->streaming().records().queuedMessages().value(test::demoAgentThread).size(), 1);
    EXPECT_TRUE(sentTo(backend, "/api/v1/agent-runs/").isEmpty()) << "no agent was addressed: nothing to steer into";

    // The answer lets the first turn finish, after which the queued message gets its own turn.
    root->streaming().answerer().answerQuestion(test::demoAgentThread, QStringLiteral("Yes, go on"));
    // Shows the messages after the earlier ones as role and text, with the text left out for
    // replies. A user's message gives user:And the week before?, a reply just assistant:, so the
    // order can be compared while a reply is still growing.
    const auto roleOrder = [&] {
        QStringList shown;
        for (const ChatMessage &message : vm->messages().mid(earlier))
            shown.append(message.role + QLatin1Char(':') + (message.role == u"user" ? message.content : QString()));
        return shown;
    };
    const QStringList expected{QStringLiteral("user:Please ask me before you go on"), QStringLiteral("assistant:"),
        QStringLiteral("user:And the week before?"), QStringLiteral("assistant:")};
    // The order alone does not say that the last reply is complete, so the wait also requires that
    // sending has ended before the content is compared below.
    EXPECT_TRUE(
        test::runLoopUntil([&] { return !vm->isSending() && roleOrder() == expected; }, std::chrono::seconds(20)))
        << roleOrder().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(vm->messages().last().content, fake::demo::DemoAgent::replyText());
    // An empty queue shows that the message was taken out when it was sent and won't go out a
    // second time.
    EXPECT_TRUE(root->streaming().records().queuedMessages().value(test::demoAgentThread).isEmpty());
}

// Turns of the demo backend's scripted agent, started through the chat
// service and followed by the real turn runner over loopback: the reply
// arrives whole, each piece once, and the run ends with the saved message;
// a turn that waits for the user is answered through the turn endpoints.

#include "services/turnstream/TurnRunner.h"

#include "api/turns/TurnsAPI.h"
#include "models/chat/ActiveTurnSummary.h"
#include "models/chat/RunRecords.h"
#include "models/chat/StartTurnResponse.h"
#include "models/chat/TurnReplies.h"
#include "models/chat/TurnRequests.h"
#include "models/chat/TurnStateSnapshot.h"
#include "services/chat/ChatService.h"
#include "services/encryption/EncryptionService.h"
#include "tests/services/LiveChatFixture.h"
#include "tests/services/TurnRunnerFixture.h"
#include "tests/support/FakeSecretStore.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoAgent.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace quorell;
using namespace std::chrono_literals;

namespace {

// The turns in these tests are started in this one thread, so a test that starts several has to
// allow for the messages and turns of the earlier ones.
const QString demoTurnThread = QStringLiteral("c1d2e3f4-0002-4a00-8000-000000000002");

class DemoAgentTurnTest : public test::LiveChatFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, because serving the demo backend and signing in
        // build on it.
        LiveChatFixture::SetUp();
        // Short pauses: the stream is paced, but the test waits no real time
        // worth the name.
        serveDemoSignedIn(10ms);
    }
};

TEST_F(DemoAgentTurnTest, AStartedTurnStreamsTheWholeReplyOnceAndFinishesWithTheSavedMessage)
{
    // The same id goes into the request and into startTurn, and it is looked up again in the saved
    // message's metadata at the end, which ties that message to this request.
    const QString clientMessageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const TurnsAPI::StartTurnRequest request{
        .threadId = demoTurnThread,
        .message = QStringLiteral("What changed this week?"),
        .clientMessageId = clientMessageId,
    };
    const StartTurnResponse started =
        test::runTask(chat->startTurn(request, clientMessageId, QUuid::createUuid(), *signedIn));
    EXPECT_EQ(started.threadId, demoTurnThread);
    EXPECT_EQ(started.status, QStringLiteral("running"));
    // Fatal on failure, because the rest of the test follows this turn id; a string that is no
    // UUID parses to a null one.
    ASSERT_FALSE(QUuid::fromString(started.turnId).isNull());

    // Written from inside the callback through a reference, so it has to outlive the run. It stays
    // empty if the run ends without a saved message.
    std::optional<ChatMessage> finishedWith;
    TurnRunner::RunCallbacks callbacks = runnerFixture.callbacks();
    // The fixture's own callback is copied into record before the member is replaced, so the
    // wrapper can still call it and the fixture's list of calls stays complete. The reply is kept
    // first, because the next call moves it away.
    callbacks.onFinished = [&, record = callbacks.onFinished](std::optional<ChatMessage> reply,
                               TurnStateSnapshot snapshot) -> QCoro::Task<void> {
        finishedWith = reply;
        co_await record(std::move(reply), std::move(snapshot));
    };
    const TurnRunner turnRunner = liveRunner();
    // Blocks until the run is over, which also keeps the locals captured by reference alive for as
    // long as the callbacks can use them.
    test::runTask(turnRunner.run(started.turnId, started.threadId, std::move(callbacks), {}));

    // The text gathered from the stream has to equal the full reply; a piece lost or delivered
    // twice would make the two differ.
    EXPECT_EQ(runnerFixture.answer, fake::demo::DemoAgent::replyText());
    const QStringList &calls = runnerFixture.calls;
    // The filter matches anywhere in a line, so the pattern is anchored to keep just the lines
    // that begin with the tool prefix. The order of the two lines is checked as well.
    EXPECT_EQ(calls.filter(QRegularExpression(QStringLiteral("^tool "))),
        test::callLines({"tool search_notes started", "tool search_notes succeeded"}));
    // One connection carried the turn to its end.
    EXPECT_EQ(calls.count(QStringLiteral("opened")), 1);
    EXPECT_EQ(calls.count(QStringLiteral("interrupted")), 0);
    // The backend's own record of requests confirms the count from the other side: one request for
    // the event stream, so no silent reconnect took place.
    EXPECT_EQ(backend.requests("GET", "/api/v1/turns/" + started.turnId.toUtf8() + "/events").size(), 1);

    ASSERT_TRUE(finishedWith);
    EXPECT_EQ(finishedWith->content, fake::demo::DemoAgent::replyText());
    EXPECT_EQ(finishedWith->turnId(), started.turnId);
    // As the last line recorded, it also shows that no callback came after the finish.
    EXPECT_EQ(calls.last(), QStringLiteral("finished ") + finishedWith->id + QStringLiteral(" completed"));

    // The thread keeps the user's message and the reply, in that order.
    const QList<ChatMessage> messages = test::runTask(chat->loadMessages(demoTurnThread, 2, std::nullopt));
    // Fatal on failure, because the checks below index into the list.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].content, request.message);
    EXPECT_EQ(messages[0].metadataText(QStringLiteral("client_message_id")), clientMessageId);
    // The message handed over at the end of the run and the one loaded from the thread have to be
    // the same saved message, not two with equal text.
    EXPECT_EQ(messages[1].id, finishedWith->id);
}

} // namespace

namespace {

// A turn that waits for the user: the real runner reports the approval
// request or the question from the stream, the answer goes to the backend
// while the same stream stays open, and the turn then runs to its end.
TEST_F(DemoAgentTurnTest, AWaitingTurnReachesTheRunnerAndGoesOnOnceAnswered)
{
    // The message text decides which kind of wait the agent enters. The second reply repeats the
    // answer that the clarification callback sends, "the March notes", so the two strings have to
    // change together.
    const struct
    {
        QString message;
        QString waitLine;
        QString reply;
    } cases[] = {
        {QStringLiteral("Please approve a search"), QStringLiteral("approval"), fake::demo::DemoAgent::replyText()},
        {QStringLiteral("Ask me first"), QStringLiteral("clarification Which notes should I look at? true"),
            QStringLiteral("Thanks. You answered: the March notes. The demo agent goes on from there.")},
    };
    for (const auto &c : cases) {
        // The fixture gathers calls and text across runs. Without the reset the second case would
        // count two "suspended awaiting_user" lines where one is expected, and its text would
        // begin with the first reply.
        runnerFixture.calls.clear();
        runnerFixture.answer.clear();
        const QString clientMessageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const StartTurnResponse started =
            test::runTask(chat->startTurn(TurnsAPI::StartTurnRequest{.threadId = demoTurnThread,
                                              .message = c.message,
                                              .clientMessageId = clientMessageId},
                clientMessageId, QUuid::createUuid(), *signedIn));

        // The answers go out from the event loop, as a user's would, and are
        // kept until they are done.
        std::optional<QCoro::Task<TurnsAPI::HermesApprovalResolutionResponse>> approving;
        std::optional<QCoro::Task<TurnStateSnapshot>> answering;
        // Context for the zero timers: Qt drops a pending call once its context is destroyed. It
        // is declared after the two tasks, so it goes first and no late timer can touch them.
        QObject context;
        std::optional<ChatMessage> finishedWith;
        TurnRunner::RunCallbacks callbacks = runnerFixture.callbacks();
        callbacks.onApprovalRequest = [&, record = callbacks.onApprovalRequest](HermesApprovalRequest request) {
            record(request);
            QTimer::singleShot(0, &context, [&, request] {
                // Sends one answer even if the request is reported again; a second emplace would
                // replace the task that is still under way. The request was captured by value
                // because the callback's parameter is gone by the time the timer fires.
                if (!approving)
                    approving.emplace(TurnsAPI::resolveApproval(started.turnId,
                        TurnsAPI::TurnApprovalRequest{.choice = QStringLiteral("once"),
                            .expectedVersion = request.evidenceVersion.value_or(0),
                            .runId = request.runId},
                        std::nullopt, *client));
            });
        };
        callbacks.onClarification = [&, record = callbacks.onClarification](QString question, bool fromSnapshot) {
            record(question, fromSnapshot);
            QTimer::singleShot(0, &context, [&] {
                // The same guard as for the approval: a question reported twice is answered once.
                // This timer needs nothing from the callback's parameters, so it captures by
                // reference alone.
                if (!answering)
                    answering.emplace(
                        TurnsAPI::answerTurn(started.turnId, QStringLiteral("the March notes"), std::nullopt, *client));
            });
        };
        callbacks.onFinished = [&, record = callbacks.onFinished](std::optional<ChatMessage> reply,
                                   TurnStateSnapshot snapshot) -> QCoro::Task<void> {
            finishedWith = reply;
            co_await record(std::move(reply), std::move(snapshot));
        };
        // The run has to be pumped while the answers go out, since the timers, the answer requests
        // and the open stream share one event loop.
        const TurnRunner turnRunner = liveRunner();
        test::runTask(turnRunner.run(started.turnId, started.threadId, std::move(callbacks), {}));

        const QStringList &calls = runnerFixture.calls;
        EXPECT_EQ(calls.count(QStringLiteral("suspended awaiting_user")), 1) << c.message.toStdString();
        EXPECT_EQ(calls.count(c.waitLine), 1) << c.message.toStdString();
        // The pattern has to match a whole line here, hence the trailing wildcard. If no answer
        // line was recorded, its index is -1 and the comparison fails as well, so this also checks
        // that text came after the wait.
        EXPECT_LT(calls.indexOf(c.waitLine), calls.indexOf(QRegularExpression(QStringLiteral("answer .*"))))
            << c.message.toStdString();
        // The stream that reported the wait also carried the rest of the turn; answering did not
        // make the runner connect again.
        EXPECT_EQ(calls.count(QStringLiteral("opened")), 1) << c.message.toStdString();
        EXPECT_EQ(runnerFixture.answer, c.reply) << c.message.toStdString();
        ASSERT_TRUE(finishedWith) << c.message.toStdString();
        EXPECT_EQ(finishedWith->content, c.reply);
        EXPECT_EQ(calls.last(), QStringLiteral("finished ") + finishedWith->id + QStringLiteral(" completed"));
    }
}

} // namespace

namespace {

// What a relaunched client reads to take up turns that wait: the running
// turn list and the waiting list decode with what each turn waits for.
TEST_F(DemoAgentTurnTest, WaitingTurnsAreListedAsTheClientRehydratesThem)
{
    // Kept in the order of starting, the approval first and the question second; the checks below
    // rely on that order.
    QStringList turnIds;
    for (const QString &message : {QStringLiteral("approve"), QStringLiteral("ask")}) {
        const QString clientMessageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        turnIds << test::runTask(chat->startTurn(TurnsAPI::StartTurnRequest{.threadId = demoTurnThread,
                                                     .message = message,
                                                     .clientMessageId = clientMessageId},
                                     clientMessageId, QUuid::createUuid(), *signedIn))
                       .turnId;
    }
    // Both wait after their first fact, a pause after the start.
    for (const QString &turnId : turnIds) {
        // No runner follows these turns, so their state is polled through the API. The agent moves
        // on between polls while the event loop is pumped, and reading the lists before both turns
        // wait would make the test depend on timing.
        ASSERT_TRUE(test::pumpUntil([&] {
            return test::runTask(TurnsAPI::fetchTurnState(turnId, std::nullopt, *client)).status
                == QLatin1String("awaiting_user");
        })) << turnId.toStdString();
    }

    const TurnsAPI::ActiveTurnListResponse active = test::runTask(chat->loadActiveTurns(demoTurnThread));
    // Both turns belong to the same thread and neither has been answered, so both have to be
    // listed, in the order they were started.
    ASSERT_EQ(active.turns.size(), 2);
    const TurnsAPI::ActiveTurnSummary &approving = active.turns[0];
    EXPECT_EQ(approving.turnId, turnIds[0]);
    EXPECT_EQ(approving.status, QStringLiteral("awaiting_user"));
    EXPECT_TRUE(approving.hasPendingApproval);
    ASSERT_TRUE(approving.state.approvalRequest);
    // A client sends this version back as expectedVersion when it resolves the approval, so it has
    // to survive the listing.
    EXPECT_EQ(approving.state.approvalRequest->evidenceVersion, 1);
    EXPECT_EQ(approving.state.approvalRequest->toolName, QStringLiteral("search_notes"));
    const TurnsAPI::ActiveTurnSummary &asking = active.turns[1];
    EXPECT_EQ(asking.status, QStringLiteral("awaiting_user"));
    EXPECT_TRUE(asking.hasPendingClarification);
    EXPECT_EQ(asking.state.clarificationQuestion, QStringLiteral("Which notes should I look at?"));
    // The question arrives both on the summary and inside the state, and the two copies have to
    // agree.
    EXPECT_EQ(asking.agentQuestion, asking.state.clarificationQuestion);

    QList<TurnsAPI::WaitingTurn::Kind> pending;
    for (const TurnsAPI::WaitingTurn &turn : test::runTask(TurnsAPI::waitingTurns(std::nullopt, *client))) {
        // The call is not limited to a thread, so turns that this test did not start are left out.
        // The order of the response is kept, and the comparison below checks it along with the
        // kinds.
        if (turnIds.contains(turn.turnId))
            pending << turn.pending;
    }
    EXPECT_EQ(pending,
        QList<TurnsAPI::WaitingTurn::Kind>(
            {TurnsAPI::WaitingTurn::Kind::approval, TurnsAPI::WaitingTurn::Kind::question}));
}

} // namespace

// The streaming manager against the demo backend's scripted agent on
// loopback, with the real API client, chat service and turn runner: a sent
// message becomes a turn whose reply, tool, approval, question and end
// arrive live, a stop ends a waiting turn, and a relaunched client takes up
// a turn that still waits for the user.

#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamRehydrator.h"
#include "services/streaming/StreamingSessionWaits.h"
#include "services/streaming/ThreadTurnSender.h"
#include "services/streaming/TurnAnswerer.h"
#include "services/streaming/TurnStopper.h"

#include "models/timeline/ApprovalCardViewModel.h"
#include "services/analytics/AnalyticsService.h"
#include "services/journeys/Journeys.h"
#include "tests/services/LiveChatFixture.h"
#include "tests/services/streaming/ChatStreamingManagerTestSeam.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tools/fakebackend/demo/DemoAgent.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {
namespace {

using namespace std::chrono_literals;

// Each test sends a message whose wording steers the scripted agent, pumps events until the
// session reaches the state it needs, acts through the manager's answerer or stopper, and then
// checks how the turn ended. Two clocks are involved: the agent runs on real time, while the
// manager's clock moves only when a test advances it, which waitForEnd does on every check. A
// manager has to be made before anything is sent, and the end of a session may be read only after
// waiting for it.
const QString endToEndThread = QStringLiteral("c1d2e3f4-0002-4a00-8000-000000000002");

class ChatStreamingManagerEndToEndTest : public LiveChatFixture
{
protected:
    void SetUp() override
    {
        LiveChatFixture::SetUp();
        serveDemoSignedIn(10ms);
    }

    void TearDown() override
    {
        // The manager goes first, while the clock, journeys and analytics it was given still
        // exist. Pumping afterwards lets work that is already queued run before those members are
        // destroyed too.
        manager.reset();
        pumpEvents();
    }

    // A manager as the root makes it; only the runner's key comes from the
    // test, as the demo's messages are not sealed.
    ChatStreamingManager &makeManager()
    {
        const ChatStreamingManager::LiveServices services = streamingServices(collaborators.parts(), journeys);
        // The new manager is fully built before the assignment destroys the previous one, so on a
        // second call both exist for a moment.
        manager = std::make_unique<ChatStreamingManager>(ChatStreamingManager::liveDependencies(services, analytics,
            StreamingSession::Dependencies{.clock = clock, .journeys = journeys}));
        // Set before the manager is handed out, so the first send already gets this runner. The
        // function captures the fixture, so the manager must not outlive it.
        ChatStreamingManagerTestSeam::operations(*manager).makeTurnRunner = [this] { return liveRunner(); };
        return *manager;
    }

    ChatStreamingManager::SessionPtr send(const QString &text)
    {
        return manager->sender().sendMessage({.threadId = endToEndThread, .content = text, .fromComposer = true});
    }

    static bool hasEnded(const StreamingSession &session)
    {
        // Both conditions are needed: a session that has a terminal state but is still marked as
        // sending does not count as ended yet.
        return !session.isSending && session.turnSessionStore().terminalState().has_value();
    }

    // Waits for the session's end, moving the manager's clock on so that its
    // polls run; the agent itself runs on real time.
    bool waitForEnd(const StreamingSession &session)
    {
        return pumpUntil(
            [&] {
                // The clock moves on by 100 ms each time the condition is checked, so twenty
                // checks give the manager two seconds however little real time has passed.
                clock.advance(100ms);
                return hasEnded(session);
            },
            10s);
    }

    // Reads the terminal state without checking that there is one, so call it only after
    // waitForEnd has succeeded.
    static TurnSessionStore::TerminalState::Kind endOf(const StreamingSession &session)
    {
        return session.turnSessionStore().terminalState()->kind;
    }

    // The card's answer with that choice for the session's request.
    static ApprovalCardAction cardAction(const StreamingSession &session, const QString &choice)
    {
        // Builds the card from the session's current request, so the answer is one the card really
        // offers. The request must be present, which is why tests wait for it first.
        const ApprovalCardViewModel card = ApprovalCardViewModel::make(*session.waits().currentApprovalRequest(),
            session.turnId(), ApprovalDisplayState::pending);
        for (const ApprovalCardAction &action : card.availableActions) {
            if (action.choice == choice)
                return action;
        }
        // A fatal assertion cannot be used in a function that returns a value, so this records the
        // failure and returns an empty action; the test itself carries on.
        ADD_FAILURE() << "no action " << choice.toStdString();
        return {};
    }

    // The order of these members matters: journeys refers to the signposter and the run loop
    // observers, and analytics to its two recording clients, so those are constructed earlier and
    // destroyed later.
    RecordingSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    RecordingAnalyticsClient analyticsClient;
    RecordingCrashReportClient crashReports;
    AnalyticsService analytics{{
        .client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [] { return std::optional<QString>(); },
        .info = info,
        .clock = clock,
    }};
    RecordingStreamingCollaborators collaborators;
    // Declared last, so it would also be destroyed first, ahead of everything it was built from.
    std::unique_ptr<ChatStreamingManager> manager;
};

TEST_F(ChatStreamingManagerEndToEndTest, ASentMessageStreamsItsReplyToTheEnd)
{
    makeManager();
    const ChatStreamingManager::SessionPtr session = send(QStringLiteral("What changed this week?"));
    ASSERT_TRUE(session);
    // The session is registered under its thread as soon as the send returns, before any event of
    // the turn has been pumped.
    EXPECT_EQ(manager->session(endToEndThread), session);

    ASSERT_TRUE(waitForEnd(*session));
    EXPECT_EQ(endOf(*session), TurnSessionStore::TerminalState::Kind::completed);
    EXPECT_FALSE(session->error());
    ASSERT_TRUE(session->completedMessage());
    EXPECT_EQ(session->completedMessage()->content, fake::demo::DemoAgent::replyText());
    // The saved reply must belong to the turn this session ran, not just carry the expected text.
    EXPECT_EQ(session->completedMessage()->turnId(), session->turnId());
    EXPECT_TRUE(session->usedTools);
    // The user's message went out with the session's client message id.
    const QJsonObject started =
        QJsonDocument::fromJson(backend.requests("POST", "/api/v1/chat/turns").first().body).object();
    EXPECT_EQ(started[QStringLiteral("client_message_id")].toString(), session->idempotencyKey);
}

TEST_F(ChatStreamingManagerEndToEndTest, AHeldToolRunsOnceApproved)
{
    makeManager();
    const ChatStreamingManager::SessionPtr session = send(QStringLiteral("Please approve the search"));
    ASSERT_TRUE(session);
    // This wait leaves the manager's clock alone, so the request has to reach the session without
    // the clock being advanced.
    ASSERT_TRUE(pumpUntil([&] { return session->waits().currentApprovalRequest().has_value(); }, 10s));

    const std::optional<SharedCompletion<ApprovalAnswerOutcome>> outcome =
        manager->answerer().answerApproval(endToEndThread, cardAction(*session, QStringLiteral("once")));
    ASSERT_TRUE(outcome);
    // The outcome is awaited before the turn's end, so a refused answer shows up here and not as a
    // turn that never finishes.
    EXPECT_EQ(runTask(outcome->wait()), ApprovalAnswerOutcome::accepted);

    ASSERT_TRUE(waitForEnd(*session));
    EXPECT_EQ(endOf(*session), TurnSessionStore::TerminalState::Kind::completed);
    ASSERT_TRUE(session->completedMessage());
    EXPECT_EQ(session->completedMessage()->content, fake::demo::DemoAgent::replyText());
    // The request must be gone once the turn is over, or a card could still ask for an answer
    // nobody waits for.
    EXPECT_FALSE(session->waits().currentApprovalRequest());
}

TEST_F(ChatStreamingManagerEndToEndTest, AnAnsweredQuestionLetsTheTurnFinishWithTheAnswer)
{
    makeManager();
    const ChatStreamingManager::SessionPtr session = send(QStringLiteral("Please ask me first"));
    ASSERT_TRUE(session);
    ASSERT_TRUE(pumpUntil([&] { return session->clarificationQuestion().has_value(); }, 10s));

    // Nothing is returned to check here. The proof that the answer arrived is the reply, which has
    // to contain its text.
    manager->answerer().answerQuestion(endToEndThread, QStringLiteral("the blue one"));
    ASSERT_TRUE(waitForEnd(*session));
    EXPECT_EQ(endOf(*session), TurnSessionStore::TerminalState::Kind::completed);
    ASSERT_TRUE(session->completedMessage());
    EXPECT_TRUE(session->completedMessage()->content.contains(QStringLiteral("the blue one")));
    EXPECT_FALSE(session->clarificationQuestion());
}

TEST_F(ChatStreamingManagerEndToEndTest, AStoppedTurnEndsCancelledWithItsStopLine)
{
    makeManager();
    const ChatStreamingManager::SessionPtr session = send(QStringLiteral("Please approve the search"));
    ASSERT_TRUE(session);
    ASSERT_TRUE(pumpUntil([&] { return session->waits().currentApprovalRequest().has_value(); }, 10s));

    // The turn is stopped while it waits for an approval nobody gives, so it cannot complete by
    // itself first and the cancelled end must come from the stop.
    manager->stopper().stopTurn(endToEndThread);
    ASSERT_TRUE(waitForEnd(*session));
    EXPECT_EQ(endOf(*session), TurnSessionStore::TerminalState::Kind::cancelled);
    // One stop sends exactly one cancel request, addressed by the turn's own id.
    EXPECT_EQ(backend.requests("POST", "/api/v1/turns/" + session->turnId()->toUtf8() + "/cancel").size(), 1);
    EXPECT_TRUE(session->stoppedTurn());
    // No reply was saved for it.
    EXPECT_FALSE(session->completedMessage());
}

TEST_F(ChatStreamingManagerEndToEndTest, ARelaunchedClientTakesUpATurnThatWaitsAndFinishesIt)
{
    makeManager();
    const ChatStreamingManager::SessionPtr before = send(QStringLiteral("Please ask me first"));
    ASSERT_TRUE(before);
    ASSERT_TRUE(pumpUntil([&] { return before->clarificationQuestion().has_value(); }, 10s));
    // Copied out as a plain string, so the later comparison does not depend on the first session.
    const QString turnId = *before->turnId();

    // Relaunch: nothing of the first manager survives.
    makeManager();
    // The new manager starts without sessions, so the one found below can only come from what the
    // backend reports as active.
    ASSERT_TRUE(manager->sessions().isEmpty());
    const std::optional<TurnsAPI::ActiveTurnListResponse> active =
        runTask(manager->rehydrator().fetchActiveTurns(endToEndThread));
    ASSERT_TRUE(active);
    runTask(manager->rehydrator().rehydrateActiveTurns(active->turns, true, endToEndThread, true));

    const ChatStreamingManager::SessionPtr after = manager->session(endToEndThread);
    ASSERT_TRUE(after);
    // The same turn is continued: a new turn started for the thread would have another id.
    EXPECT_EQ(after->turnId(), turnId);
    EXPECT_TRUE(after->isRehydrated());
    // The restored session may not have its question yet, so the test waits for it before
    // answering.
    ASSERT_TRUE(pumpUntil([&] { return after->clarificationQuestion().has_value(); }, 10s));

    manager->answerer().answerQuestion(endToEndThread, QStringLiteral("after the relaunch"));
    ASSERT_TRUE(waitForEnd(*after));
    EXPECT_EQ(endOf(*after), TurnSessionStore::TerminalState::Kind::completed);
    ASSERT_TRUE(after->completedMessage());
    // The answer given through the second manager ends up in the reply, so the restored session is
    // connected to the waiting turn and does not merely display it.
    EXPECT_TRUE(after->completedMessage()->content.contains(QStringLiteral("after the relaunch")));
}

} // namespace
} // namespace quorell::test

/*
 * Checks what liveTurnInput() gives for the session stored for the fixture's thread: either
 * nothing, or a ChatTimelineTurnInput that describes its turn. The tests change the session's
 * fields or its renderer state in place and ask again, with no event loop pass between, so an
 * answer reflects the session as it stands at the call. The thread's latest turn, its agent name
 * and the switched off local agent belong to the fixture, and the table tests set them before the
 * view model is built. Those tests drop the view model at the start of a case, so no case reads
 * one built from the values of another.
 */
#include "models/workspace/LatestTurn.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The id is the same for all events made here, so two of them differ only by run id and by their
// place in the list.
HermesRunTimelineEvent liveTurnTimelineEvent(const std::optional<QString> &runId)
{
    HermesRunTimelineEvent event;
    event.id = QStringLiteral("e");
    event.event = QStringLiteral("tool_started");
    event.runId = runId;
    return event;
}

// The status is fixed, so cases vary by turn id, agent name and presence. The turn id decides
// whether the rest counts: it has to be the session's own turn.
LatestTurn liveTurnLatest(const QString &turnId, const std::optional<QString> &agentName,
    const std::optional<LocalAgentPresence> &presence = std::nullopt)
{
    LatestTurn latest;
    latest.turnId = turnId;
    latest.status = QStringLiteral("running");
    latest.agentName = agentName;
    latest.localAgent = presence;
    return latest;
}

// The agent id is what gets matched against the fixture's switched off agent; the state alone
// makes the Mac count as asleep.
LocalAgentPresence asleepOn(const std::optional<QString> &agentId)
{
    return LocalAgentPresence{.state = QStringLiteral("asleep"), .agentId = agentId, .namesItsMac = true};
}

using ChatSessionLiveTurnTest = ChatViewModelFixture;

TEST_F(ChatSessionLiveTurnTest, OnlyASessionWithATurnToShowGivesOne)
{
    ChatViewModel &model = makeViewModel();
    EXPECT_EQ(model.liveTurnInput(), std::nullopt) << "no session";

    std::shared_ptr<StreamingSession> session = storedSession();
    session->cancelRequested = true;
    session->isSending = false;
    // The store has an end here, which would be enough to show the turn, as the next check proves
    // by taking back nothing but the cancel flag.
    endStore(*session, SessionStoreEnd::cancelled);
    EXPECT_EQ(model.liveTurnInput(), std::nullopt) << "a stop asked for and no longer sending";

    session->cancelRequested = false;
    EXPECT_TRUE(model.liveTurnInput()) << "an ended turn shows";

    // isSending is false both before and after this step, so the changed result comes from
    // adoptTurnId(): the end recorded above no longer counts for the session.
    session->adoptTurnId(sessionTurnA);
    session->isSending = false;
    EXPECT_EQ(model.liveTurnInput(), std::nullopt) << "not sending, no message, no end";

    // The cancel flag hid the turn in the first check, where sending was over. With sending still
    // on it leaves the turn visible and turns its status from "running" to "stopping".
    session->cancelRequested = true;
    session->isSending = true;
    ASSERT_TRUE(model.liveTurnInput()) << "a stop still waiting for the end";
    EXPECT_EQ(model.liveTurnInput()->turnStatus, QStringLiteral("stopping"));
}

TEST_F(ChatSessionLiveTurnTest, TheSendingSessionDescribesItsTurn)
{
    ChatViewModel &model = makeViewModel();
    std::shared_ptr<StreamingSession> session = storedSession();
    session->logicalAgentRunId = QStringLiteral("run-logical");
    session->stopUnconfirmed = true;
    session->setClarificationQuestion(QStringLiteral("Which branch?"));
    // Two different times keep the fields apart: the session was last heard from at this instant,
    // while the fact it read dates from five seconds earlier. Mixing up lastHeardAt and lastFactAt
    // would fail.
    const QDateTime heard = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    session->lastHeardAt = heard;
    session->readFact = StreamingSession::ReadFact{.at = heard.addSecs(-5)};
    // The last event has a blank run id, so the newest entry alone is not the answer. The search
    // has to pass over it, stop at " run-new " before reaching the older run, and trim the result
    // to "run-new".
    editRenderer(*session, [](TurnRendererState &r) {
        r.answer = QStringLiteral("Checking");
        r.debugTimeline = {liveTurnTimelineEvent(QStringLiteral(" run-old ")),
            liveTurnTimelineEvent(QStringLiteral(" run-new ")), liveTurnTimelineEvent(QStringLiteral("  "))};
    });

    const std::optional<ChatTimelineTurnInput> turn = model.liveTurnInput();
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->turnId, sessionTurnA);
    EXPECT_EQ(turn->runId, QStringLiteral("run-new")) << "the newest run named, trimmed";
    EXPECT_EQ(turn->agentRunId, QStringLiteral("run-logical"));
    EXPECT_FALSE(turn->isSettled);
    EXPECT_EQ(turn->rendererState.answer, QStringLiteral("Checking"));
    EXPECT_EQ(turn->rendererState.clarificationQuestion, QStringLiteral("Which branch?"));
    EXPECT_EQ(turn->turnStatus, QStringLiteral("running"));
    EXPECT_EQ(turn->lastFactAt, heard.addSecs(-5));
    EXPECT_EQ(turn->startedAt, session->serverStartedAt());
    EXPECT_EQ(turn->lastHeardAt, heard);
    EXPECT_TRUE(turn->stopUnconfirmed);
    EXPECT_FALSE(turn->macAsleep);
    EXPECT_FALSE(turn->agentsOffHere);

    // A question asked live has no fact time yet.
    session->liveQuestion = QStringLiteral("Which branch?");
    EXPECT_EQ(model.liveTurnInput()->lastFactAt, std::nullopt);
    // The live question hides the fact time only while its text equals the clarification question
    // set above, "Which branch?". With another text the time of the read fact is back.
    session->liveQuestion = QStringLiteral("Another?");
    EXPECT_EQ(model.liveTurnInput()->lastFactAt, heard.addSecs(-5));

    // The approval's run wins over the timeline's.
    editRenderer(*session, [](TurnRendererState &r) {
        HermesApprovalRequest request = sessionApproval(2);
        request.runId = QStringLiteral("run-approval");
        r.approvalRequest = request;
    });
    EXPECT_EQ(model.liveTurnInput()->runId, QStringLiteral("run-approval"));
    // Neither the approval nor the one event names a run now. The result has to be nullopt, not an
    // empty string and not a run remembered from the earlier calls.
    editRenderer(*session, [](TurnRendererState &r) {
        r.approvalRequest = sessionApproval(2);
        r.debugTimeline = {liveTurnTimelineEvent(std::nullopt)};
    });
    EXPECT_EQ(model.liveTurnInput()->runId, std::nullopt);
}

TEST_F(ChatSessionLiveTurnTest, ASessionWithoutATurnIdIsNamedByItsMessage)
{
    ChatViewModel &model = makeViewModel();
    // With no turn id on the session, the input still needs something to be known by, and takes
    // the id of the user message that the session was started with.
    storedSession(std::nullopt);

    ASSERT_TRUE(model.liveTurnInput());
    EXPECT_EQ(model.liveTurnInput()->turnId, QStringLiteral("user-message-1"));
}

TEST_F(ChatSessionLiveTurnTest, AnAnswerAheadOfTheTraceCountsAsShown)
{
    ChatViewModel &model = makeViewModel();
    std::shared_ptr<StreamingSession> session = storedSession();
    // The length is counted in QChar units: "Héllo" has 5, although its é takes two bytes in
    // UTF-8, which would make 6. A byte count would put the segment start past the end of the
    // text.
    editRenderer(*session, [](TurnRendererState &r) { r.answer = QStringLiteral("Héllo"); });
    session->localAnswer = StreamingSession::LocalAnswer{.turnId = sessionTurnA, .text = QStringLiteral("Héllo"), .toolStarts = 1};

    EXPECT_EQ(model.liveTurnInput()->rendererState.answerSegmentStart, 5);
    // Without the local answer the same text in the renderer no longer counts as shown, so the
    // segment starts at 0 again.
    session->localAnswer.reset();
    EXPECT_EQ(model.liveTurnInput()->rendererState.answerSegmentStart, 0);
}

// The name is taken from the latest turn if that is the session's turn and its agent name is not
// blank, then from the thread, and is nullopt when both give nothing. Names are trimmed before the
// blank test, so "  " falls through to " Bo ", which comes out as "Bo". A role id that matches no
// role does not stop the search.
TEST_F(ChatSessionLiveTurnTest, TheAgentNameFallsBackToTheTurnAndTheThread)
{
    const struct
    {
        const char *name;
        std::optional<QString> sessionRoleId;
        std::optional<LatestTurn> latest;
        std::optional<QString> threadAgent;
        std::optional<QString> expected;
    } cases[] = {
        {"latest turn's agent, trimmed", std::nullopt, liveTurnLatest(sessionTurnA, QStringLiteral(" Ada \n")),
            QStringLiteral("Bo"), QStringLiteral("Ada")},
        {"a role id no role names", QStringLiteral("role-x"), liveTurnLatest(sessionTurnA, QStringLiteral("Ada")),
            std::nullopt, QStringLiteral("Ada")},
        {"blank latest agent", std::nullopt, liveTurnLatest(sessionTurnA, QStringLiteral("  ")),
            QStringLiteral(" Bo "), QStringLiteral("Bo")},
        {"latest turn of another turn", std::nullopt, liveTurnLatest(sessionTurnB, QStringLiteral("Ada")),
            QStringLiteral("Bo"), QStringLiteral("Bo")},
        {"nothing named", std::nullopt, std::nullopt, QStringLiteral(" "), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vm.reset();
        thread.latestTurn = c.latest;
        thread.agentName = c.threadAgent;
        ChatViewModel &model = makeViewModel();
        std::shared_ptr<StreamingSession> session = makeSession(c.sessionRoleId);
        // The turn id is adopted before the session is stored. It is turn A in all cases, which is
        // why a latest turn for turn B has its "Ada" passed over for the thread's "Bo".
        session->adoptTurnId(sessionTurnA);
        manager->storeSession(session);

        ASSERT_TRUE(model.liveTurnInput());
        EXPECT_EQ(model.liveTurnInput()->agentDisplayName, c.expected);
    }
}

// Two separate answers come from one presence. The Mac is asleep when the latest turn is the
// session's and its state is "asleep"; agents are off here when, on top of that, its agent id
// equals the one switched off on this machine. So "mac-2" asleep with "mac-1" switched off gives
// true and false.
TEST_F(ChatSessionLiveTurnTest, AnAsleepMacAndAgentsSwitchedOffHere)
{
    const struct
    {
        const char *name;
        std::optional<LatestTurn> latest;
        std::optional<QString> switchedOff;
        bool macAsleep;
        bool agentsOff;
    } cases[] = {
        {"asleep, switched off here", liveTurnLatest(sessionTurnA, std::nullopt, asleepOn(QStringLiteral("mac-1"))),
            QStringLiteral("mac-1"), true, true},
        {"asleep, agents on here", liveTurnLatest(sessionTurnA, std::nullopt, asleepOn(QStringLiteral("mac-1"))),
            std::nullopt, true, false},
        {"asleep on another Mac", liveTurnLatest(sessionTurnA, std::nullopt, asleepOn(QStringLiteral("mac-2"))),
            QStringLiteral("mac-1"), true, false},
        {"awake", liveTurnLatest(sessionTurnA, std::nullopt,
                      LocalAgentPresence{.state = QStringLiteral("online"), .namesItsMac = true}),
            QStringLiteral("mac-1"), false, false},
        {"presence of another turn", liveTurnLatest(sessionTurnB, std::nullopt, asleepOn(QStringLiteral("mac-1"))),
            QStringLiteral("mac-1"), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vm.reset();
        thread.latestTurn = c.latest;
        switchedOffLocalAgent = c.switchedOff;
        ChatViewModel &model = makeViewModel();
        // The session stored by default runs turn A, so a presence reported for turn B sets
        // neither flag.
        storedSession();

        const std::optional<ChatTimelineTurnInput> turn = model.liveTurnInput();
        ASSERT_TRUE(turn);
        EXPECT_EQ(turn->macAsleep, c.macAsleep);
        EXPECT_EQ(turn->agentsOffHere, c.agentsOff);
    }
}

} // namespace
} // namespace quorell::test

// The timeline's input: the turn it shows (the live session's, else the
// backend's in a fixed order), its agent's name, this Mac's local-agent
// state, and whether its reply already settled it.

#include "models/chat/EnhancedChatMessage.h"
#include "models/timeline/ChatTimelineEntry.h"
#include "models/workspace/LatestTurn.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "viewmodels/chat/ChatAddressing.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatTimeline.h"
#include "viewmodels/chat/ChatTimelineInput.h"

#include <QtCore/QDate>
#include <QtCore/QTime>

#include <gtest/gtest.h>

#include <variant>

namespace quorell::test {
namespace {

// The run id is passed on untouched, including blanks around it, because trimming and skipping
// blank ids is what the tests expect of the timeline input.
HermesRunTimelineEvent liveTurnTimelineEvent(const std::optional<QString> &runId)
{
    HermesRunTimelineEvent event;
    event.id = QStringLiteral("e");
    event.event = QStringLiteral("tool_started");
    event.runId = runId;
    return event;
}

// The turn id decides whether these facts count: tests give this helper another turn's id to show
// that its name and presence are then left out. The agent name is not trimmed here, so a case can
// pass a blank one.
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

// Without an agent id the presence says a Mac is asleep but not which local agent it belongs to.
// The last test uses that form to check that two absent ids do not count as a match.
LocalAgentPresence asleepOn(const std::optional<QString> &agentId)
{
    return LocalAgentPresence{.state = QStringLiteral("asleep"), .agentId = agentId, .namesItsMac = true};
}

// Builds a running turn of the session's thread. A role id or presence left out stays absent,
// which differs from falling back to the latest turn's: the last test checks that an active turn
// without presence hides the latest turn's.
TurnsAPI::ActiveTurnSummary inputActiveTurn(const QString &turnId, std::optional<QString> roleId = std::nullopt,
    std::optional<LocalAgentPresence> presence = std::nullopt)
{
    TurnsAPI::ActiveTurnSummary turn;
    turn.turnId = turnId;
    turn.threadId = sessionThread;
    turn.status = QStringLiteral("running");
    turn.roleId = std::move(roleId);
    turn.localAgent = std::move(presence);
    return turn;
}

// The event id is made from the type alone, such as "e-turn.started", so two events of one type
// would share it. The lists in this file hold one event at most.
ThreadsAPI::ThreadEvent inputTurnEvent(const char *type, const QString &turnId)
{
    ThreadsAPI::ThreadEvent event;
    event.eventId = QStringLiteral("e-") + u8(type);
    event.threadId = sessionThread;
    event.eventType = u8(type);
    event.turnId = turnId;
    return event;
}

TurnsAPI::ThreadActivityEvent inputActivity(const QString &turnId)
{
    TurnsAPI::ThreadActivityEvent event;
    event.id = 1;
    event.threadId = sessionThread;
    event.eventType = QStringLiteral("turn.started");
    event.turnId = turnId;
    return event;
}

// "<turn id> by <agent>" for each status line among entries.
QStringList inputStatusLines(const QList<ChatTimelineEntry> &entries)
{
    QStringList lines;
    for (const ChatTimelineEntry &entry : entries) {
        // The cast gives null for entries of another kind, so the result lists status lines alone,
        // in entry order. An empty result means that no turn is shown.
        if (const auto *line = entry.as<TurnStatusLineViewModel>())
            lines << line->turnId + QStringLiteral(" by ") + line->agentName;
    }
    return lines;
}

// Gives an assistant message, the role that can settle a turn. The turn id, the run id and the
// time are each optional, so a case can leave out just the one it is about.
EnhancedChatMessage inputReply(std::optional<QString> turnId, std::optional<QString> agentRunId,
    std::optional<QDateTime> createdAt = std::nullopt)
{
    EnhancedChatMessage message;
    message.id = QStringLiteral("reply-1");
    message.role = QStringLiteral("assistant");
    message.turnId = std::move(turnId);
    message.agentRunId = std::move(agentRunId);
    message.createdAt = std::move(createdAt);
    return message;
}

// The turn starts out completed and terminal, so a matching reply settles it without any check of
// times. The waiting cases change the status and the terminal flag themselves.
ChatTimelineTurnInput inputTurn(const QString &turnId, std::optional<QString> agentRunId = std::nullopt)
{
    ChatTimelineTurnInput turn;
    turn.turnId = turnId;
    turn.agentRunId = std::move(agentRunId);
    turn.turnStatus = QStringLiteral("completed");
    turn.rendererState.isTerminal = true;
    return turn;
}

Role inputRole(const char *id, const char *name)
{
    Role role;
    role.id = u8(id);
    role.name = u8(name);
    return role;
}

// Adds one helper to the shared fixture. It goes through the context, so a test must call
// makeContext before serveTimeline.
class ChatTimelineInputTest : public ChatViewModelFixture
{
protected:
    // The timeline's backend lists as a refresh leaves them.
    void serveTimeline(QList<TurnsAPI::ActiveTurnSummary> active, bool authoritative,
        QList<ThreadsAPI::ThreadEvent> events, QList<TurnsAPI::ThreadActivityEvent> activity)
    {
        // The first request gets the events with 1 as the next sequence, and a request for what
        // comes after that gets an empty list, so the same events are not handed out twice. The
        // lists are captured by value because the scripts outlive this call's parameters.
        scripts.loadThreadEvents = [events](QString, qint64 after) -> QCoro::Task<ThreadsAPI::ThreadEventListResponse> {
            if (after > 0)
                co_return ThreadsAPI::ThreadEventListResponse{};
            co_return ThreadsAPI::ThreadEventListResponse{.events = events, .nextAfterSequence = 1};
        };
        scripts.loadThreadActivity = [activity](QString, qint64) -> QCoro::Task<TurnsAPI::ThreadActivityListResponse> {
            co_return TurnsAPI::ThreadActivityListResponse{.events = activity};
        };
        // Both scripts have to be in place before this refresh runs. The authoritative flag goes
        // along with the active list and decides whether a running turn missing from that list may
        // still be shown.
        runTask(context().timeline().refreshTimeline(std::move(active), authoritative));
    }
};

TEST_F(ChatTimelineInputTest, OnlyASessionWithATurnToShowGivesOne)
{
    ChatContext &model = makeContext();
    EXPECT_EQ(model.timelineInput().liveTurnInput(), std::nullopt) << "no session";

    // One session is taken through a series of states, and each step builds on the flags the
    // previous one left. The order of the steps is therefore part of the test.
    std::shared_ptr<StreamingSession> session = storedSession();
    session->cancelRequested = true;
    session->isSending = false;
    endStore(*session, SessionStoreEnd::cancelled);
    EXPECT_EQ(model.timelineInput().liveTurnInput(), std::nullopt) << "a stop asked for and no longer sending";

    // Only the stop request is withdrawn; the cancelled end is still there. The turn shows again,
    // so it was the stop asked for, together with sending being over, that hid it.
    session->cancelRequested = false;
    EXPECT_TRUE(model.timelineInput().liveTurnInput()) << "an ended turn shows";

    // After the turn id is adopted the session is expected to have no end left. With sending off
    // as well, nothing remains to show.
    session->adoptTurnId(sessionTurnA);
    session->isSending = false;
    EXPECT_EQ(model.timelineInput().liveTurnInput(), std::nullopt) << "not sending, no message, no end";

    // The same request to stop that hid the turn above now leaves it visible, because the session
    // is still sending. The status reads "stopping" until the end comes.
    session->cancelRequested = true;
    session->isSending = true;
    ASSERT_TRUE(model.timelineInput().liveTurnInput()) << "a stop still waiting for the end";
    EXPECT_EQ(model.timelineInput().liveTurnInput()->turnStatus, QStringLiteral("stopping"));
}

TEST_F(ChatTimelineInputTest, TheSendingSessionDescribesItsTurn)
{
    ChatContext &model = makeContext();
    std::shared_ptr<StreamingSession> session = storedSession();
    // This id must come out as agentRunId. It is kept apart from runId, which is read from the
    // approval or the debug timeline and has another value here.
    session->logicalAgentRunId = QStringLiteral("run-logical");
    session->stopUnconfirmed = true;
    session->setClarificationQuestion(QStringLiteral("Which branch?"));
    const QDateTime heard = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    session->lastHeardAt = heard;
    // The fact is read five seconds before the session was last heard, so lastFactAt and
    // lastHeardAt cannot be mixed up without a check failing.
    session->readFact = StreamingSession::ReadFact{.at = heard.addSecs(-5)};
    editRenderer(*session, [](TurnRendererState &r) {
        r.answer = QStringLiteral("Checking");
        // The events run from oldest to newest. The last one has a blank run id and is passed
        // over, so the one before it gives "run-new" without its spaces; "run-old" would mean the
        // search went from the front.
        r.debugTimeline = {liveTurnTimelineEvent(QStringLiteral(" run-old ")),
            liveTurnTimelineEvent(QStringLiteral(" run-new ")), liveTurnTimelineEvent(QStringLiteral("  "))};
    });

    // This is a copy of the session's state at this moment. The checks further down ask for a new
    // one after each change to the session.
    const std::optional<ChatTimelineTurnInput> turn = model.timelineInput().liveTurnInput();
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
    EXPECT_EQ(model.timelineInput().liveTurnInput()->lastFactAt, std::nullopt);
    // The live question no longer equals the clarification question "Which branch?", so the fact
    // time of the read applies again. While the two were equal, the time was absent.
    session->liveQuestion = QStringLiteral("Another?");
    EXPECT_EQ(model.timelineInput().liveTurnInput()->lastFactAt, heard.addSecs(-5));

    // The approval's run wins over the timeline's.
    editRenderer(*session, [](TurnRendererState &r) {
        // The debug timeline still names "run-new" at this point, so getting "run-approval" shows
        // that the approval is asked first.
        HermesApprovalRequest request = sessionApproval(2);
        request.runId = QStringLiteral("run-approval");
        r.approvalRequest = request;
    });
    EXPECT_EQ(model.timelineInput().liveTurnInput()->runId, QStringLiteral("run-approval"));
    editRenderer(*session, [](TurnRendererState &r) {
        // The approval is put back without the run id set above, and the one event names no run.
        // With neither source giving an id the result is absent, not an empty string.
        r.approvalRequest = sessionApproval(2);
        r.debugTimeline = {liveTurnTimelineEvent(std::nullopt)};
    });
    EXPECT_EQ(model.timelineInput().liveTurnInput()->runId, std::nullopt);
}

TEST_F(ChatTimelineInputTest, ASessionWithoutATurnIdIsNamedByItsMessage)
{
    ChatContext &model = makeContext();
    // Passing no turn id leaves the session with just its pending user message, whose id then
    // stands in for the turn's.
    storedSession(std::nullopt);

    ASSERT_TRUE(model.timelineInput().liveTurnInput());
    EXPECT_EQ(model.timelineInput().liveTurnInput()->turnId, QStringLiteral("user-message-1"));
}

TEST_F(ChatTimelineInputTest, AnAnswerAheadOfTheTraceCountsAsShown)
{
    ChatContext &model = makeContext();
    std::shared_ptr<StreamingSession> session = storedSession();
    editRenderer(*session, [](TurnRendererState &r) { r.answer = QStringLiteral("Héllo"); });
    // The local answer belongs to the same turn, has the same text as the renderer's answer and
    // counts a tool start that this test adds no trace event for. The whole text then counts as
    // shown, so the segment starts at 5: "Héllo" has five characters in a QString, though it takes
    // six bytes in UTF-8.
    session->localAnswer =
        StreamingSession::LocalAnswer{.turnId = sessionTurnA, .text = QStringLiteral("Héllo"), .toolStarts = 1};

    EXPECT_EQ(model.timelineInput().liveTurnInput()->rendererState.answerSegmentStart, 5);
    session->localAnswer.reset();
    EXPECT_EQ(model.timelineInput().liveTurnInput()->rendererState.answerSegmentStart, 0);
}

TEST_F(ChatTimelineInputTest, TheAgentNameFallsBackToTheTurnTheThreadAndTheSession)
{
    // Names are tried in this order: the latest turn's agent if it is about the same turn, the
    // thread's agent, then the name stored in the session. Each is trimmed and a blank one is
    // passed over, so a latest agent of "  " with a thread agent of " Bo " gives "Bo". When they
    // all fail the result is absent.
    const struct
    {
        const char *name;
        std::optional<QString> sessionRoleId;
        std::optional<LatestTurn> latest;
        std::optional<QString> threadAgent;
        std::optional<QString> expected;
        // What the session was named when it was synced (the wyrle's only agent).
        std::optional<QString> sessionName = std::nullopt;
    } cases[] = {
        {"latest turn's agent, trimmed", std::nullopt, liveTurnLatest(sessionTurnA, QStringLiteral(" Ada \n")),
            QStringLiteral("Bo"), QStringLiteral("Ada")},
        {"a role id no role names", QStringLiteral("role-x"), liveTurnLatest(sessionTurnA, QStringLiteral("Ada")),
            std::nullopt, QStringLiteral("Ada")},
        {"blank latest agent", std::nullopt, liveTurnLatest(sessionTurnA, QStringLiteral("  ")), QStringLiteral(" Bo "),
            QStringLiteral("Bo")},
        {"latest turn of another turn", std::nullopt, liveTurnLatest(sessionTurnB, QStringLiteral("Ada")),
            QStringLiteral("Bo"), QStringLiteral("Bo")},
        {"nothing named", std::nullopt, std::nullopt, QStringLiteral(" "), std::nullopt},
        {"only the session named", std::nullopt, std::nullopt, std::nullopt, QStringLiteral("Ombry"),
            QStringLiteral("Ombry")},
        {"the turn's own name first", std::nullopt, liveTurnLatest(sessionTurnA, QStringLiteral("Ada")), std::nullopt,
            QStringLiteral("Ada"), QStringLiteral("Ombry")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous view model is dropped before the thread changes, and the new one is made
        // afterwards, so a case does not read names left from the one before it.
        vm.reset();
        thread.latestTurn = c.latest;
        thread.agentName = c.threadAgent;
        ChatContext &model = makeContext();
        // The session is made by hand here, so that its role id and display name can be set before
        // it goes into the registry. It adopts sessionTurnA, the turn that the latest turn has to
        // match for its agent to count.
        std::shared_ptr<StreamingSession> session = makeSession(c.sessionRoleId);
        session->adoptTurnId(sessionTurnA);
        session->agentDisplayName = c.sessionName;
        manager->registry().storeSession(session);

        ASSERT_TRUE(model.timelineInput().liveTurnInput());
        EXPECT_EQ(model.timelineInput().liveTurnInput()->agentDisplayName, c.expected);
    }
}

TEST_F(ChatTimelineInputTest, AnAsleepMacAndAgentsSwitchedOffHere)
{
    // The two flags are worked out separately. macAsleep follows the presence of the session's own
    // turn. agentsOff also needs the agent id in that presence to equal the one switched off here:
    // asleep on mac-2 with mac-1 switched off gives true and false. Presence that belongs to
    // another turn sets neither.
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
        {"awake",
            liveTurnLatest(sessionTurnA, std::nullopt,
                LocalAgentPresence{.state = QStringLiteral("online"), .namesItsMac = true}),
            QStringLiteral("mac-1"), false, false},
        {"presence of another turn", liveTurnLatest(sessionTurnB, std::nullopt, asleepOn(QStringLiteral("mac-1"))),
            QStringLiteral("mac-1"), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vm.reset();
        thread.latestTurn = c.latest;
        // A case without a value means that no local agent is switched off on this Mac. It has to
        // be set before the context is made for the case.
        switchedOffLocalAgent = c.switchedOff;
        ChatContext &model = makeContext();
        storedSession();

        const std::optional<ChatTimelineTurnInput> turn = model.timelineInput().liveTurnInput();
        ASSERT_TRUE(turn);
        EXPECT_EQ(turn->macAsleep, c.macAsleep);
        EXPECT_EQ(turn->agentsOffHere, c.agentsOff);
    }
}

TEST_F(ChatTimelineInputTest, TheTimelineShowsTheLiveTurnElseTheBackendsFirstTurn)
{
    // These lists are about sessionTurnB, while a stored session has sessionTurnA. The turn id in
    // the status line thus tells which source it came from.
    const QList<ThreadsAPI::ThreadEvent> runningEvents{inputTurnEvent("turn.started", sessionTurnB)};
    const QList<ThreadsAPI::ThreadEvent> endedEvents{inputTurnEvent("turn.completed", sessionTurnB)};
    const QList<TurnsAPI::ThreadActivityEvent> activity{inputActivity(sessionTurnB)};
    thread.agentName = QStringLiteral("Thread agent");
    enum class Session { none, sending, stopped };
    // A sending session comes first. Otherwise the backend's active list is used, then the turn
    // the events give, then activity. An authoritative list that lacks a running turn overrules an
    // event saying it started, but an ended turn stays. Activity counts only when there are
    // neither thread events nor an authoritative list.
    const struct
    {
        const char *name;
        Session session;
        QList<TurnsAPI::ActiveTurnSummary> active;
        bool authoritative;
        QList<ThreadsAPI::ThreadEvent> events;
        QList<TurnsAPI::ThreadActivityEvent> activity;
        QStringList shown;
    } cases[] = {
        {"a sending session wins over the active list", Session::sending, {inputActiveTurn(sessionTurnB)}, true,
            runningEvents, {}, {sessionTurnA}},
        {"a stopped session's own turn is not shown again", Session::stopped, {inputActiveTurn(sessionTurnA)}, true, {},
            {}, {}},
        {"a stopped session leaves another backend turn shown", Session::stopped, {inputActiveTurn(sessionTurnB)}, true,
            {}, {}, {sessionTurnB}},
        {"a running event turn missing from an authoritative list", Session::none, {}, true, runningEvents, {}, {}},
        {"an ended event turn stays", Session::none, {}, true, endedEvents, {}, {sessionTurnB}},
        {"a running event turn without an authoritative list", Session::none, {}, false, runningEvents, {},
            {sessionTurnB}},
        {"activity without events or an authoritative list", Session::none, {}, false, {}, activity, {sessionTurnB}},
        {"activity beside thread events", Session::none, {}, false, {inputTurnEvent("message.created", sessionTurnA)},
            activity, {}},
        {"activity beside an authoritative list", Session::none, {}, true, {}, activity, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vm.reset();
        // Resetting the view model does not replace the manager, so the session of an earlier case
        // is removed here. Otherwise a case marked none could still show a live turn.
        manager->removeSession(sessionThread);
        ChatContext &model = makeContext();
        serveTimeline(c.active, c.authoritative, c.events, c.activity);
        if (c.session != Session::none) {
            std::shared_ptr<StreamingSession> session = storedSession();
            // A stopped session has a stop asked for and no longer sends, so it gives no live
            // turn. It still matters: its own turn in the backend's list is held back, while
            // another turn there is shown.
            if (c.session == Session::stopped) {
                session->cancelRequested = true;
                session->isSending = false;
            }
        }

        // The cases share one agent name, the thread's, since no turn here has a role or an agent
        // name of its own. They therefore differ just in which turn is listed.
        QStringList expected;
        for (const QString &turnId : c.shown)
            expected << turnId + QStringLiteral(" by Thread agent");
        EXPECT_EQ(inputStatusLines(model.timelineInput().timelineEntries({})), expected);
    }
}

TEST_F(ChatTimelineInputTest, AReplyOnScreenSettlesABackendTurnOrARelaunchedSessionsTurn)
{
    const auto replyOf = [](const QString &turnId) {
        ChatMessage reply;
        reply.id = QStringLiteral("reply-") + turnId;
        reply.threadId = sessionThread;
        reply.role = QStringLiteral("assistant");
        reply.content = QStringLiteral("Done.");
        reply.createdAt = QDateTime(QDate(2026, 12, 17), QTime(10, 0), Qt::UTC);
        // The reply's turn is given in the metadata under "turn_id", as ChatMessage is filled in
        // here without a turn field. This is what ties the reply to the turn it may settle.
        reply.metadata = QMap<QString, AnyCodable>{{QStringLiteral("turn_id"), AnyCodable{turnId}}};
        return reply;
    };
    // The backend turn is paused, so it has a status line unless a reply settles it. The session
    // in the other cases gets the same status, which leaves the reply and the kind of session as
    // the differences.
    TurnsAPI::ActiveTurnSummary paused = inputActiveTurn(sessionTurnA);
    paused.status = QStringLiteral("paused");
    enum class Session { none, sending, relaunched };
    const struct
    {
        const char *name;
        Session session;
        QString repliedTurn;
        bool lineShown;
    } cases[] = {
        {"a backend turn with its reply", Session::none, sessionTurnA, false},
        {"a backend turn with another turn's reply", Session::none, sessionTurnB, true},
        {"a sending session's turn with its reply", Session::sending, sessionTurnA, true},
        {"a relaunched session's turn with its reply", Session::relaunched, sessionTurnA, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vm.reset();
        manager->removeSession(sessionThread);
        ChatContext &model = makeContext();
        serveTimeline({paused}, true, {}, {});
        // The reply is set after the refresh and before a session is stored, so the thread's turn
        // and its reply are both in place when the entries are made.
        model.messageList().setMessages({replyOf(c.repliedTurn)});
        if (c.session != Session::none) {
            std::shared_ptr<StreamingSession> session = storedSession();
            session->turnStatus = QStringLiteral("paused");
            // A pending message whose metadata has "rehydrated_turn_id" marks the session as one
            // brought back after a relaunch. A reply on screen then settles its turn. For a
            // session that is sending in the ordinary way the same reply does not, and the line
            // stays.
            if (c.session == Session::relaunched) {
                session->pendingUserMessage.metadata =
                    QMap<QString, AnyCodable>{{QStringLiteral("rehydrated_turn_id"), AnyCodable{sessionTurnA}}};
            }
        }

        EXPECT_EQ(inputStatusLines(model.timelineInput().timelineEntries({})).size(), c.lineShown ? 1 : 0);
    }
}

TEST_F(ChatTimelineInputTest, OnlyASessionThatStoppedSendingWithoutAReplyHasAnIdleTurn)
{
    ChatContext &model = makeContext();
    EXPECT_EQ(model.timelineInput().idleSessionTurnId(), std::nullopt) << "no session";

    // The turn id has a space in front and a line break behind it, to check that the idle id comes
    // back trimmed. It can then be compared with the ids the backend gives.
    std::shared_ptr<StreamingSession> session = storedSession(QStringLiteral(" %1\n").arg(sessionTurnA));
    EXPECT_EQ(model.timelineInput().idleSessionTurnId(), std::nullopt) << "still sending";
    session->isSending = false;
    EXPECT_EQ(model.timelineInput().idleSessionTurnId(), QStringLiteral(" %1\n").arg(sessionTurnA).trimmed());
    // The session is still not sending, so the completed message alone ends the idle state.
    session->setCompletedMessage(ChatMessage{.id = QStringLiteral("reply-1")});
    EXPECT_EQ(model.timelineInput().idleSessionTurnId(), std::nullopt) << "a reply came";
}

TEST_F(ChatTimelineInputTest, TheBackendTurnIsNamedAndMarkedForThisMac)
{
    thread.agentName = QStringLiteral("Thread agent");
    // The presence is about sessionTurnB and its agent is the one switched off here. A backend
    // turn with that id is therefore marked, and sessionTurnA, which has no presence, is not.
    thread.latestTurn = liveTurnLatest(sessionTurnB, std::nullopt, asleepOn(QStringLiteral("mac-1")));
    switchedOffLocalAgent = QStringLiteral("mac-1");
    ChatContext &model = makeContext();

    EXPECT_EQ(model.timelineInput().backendTurnForDisplay(std::nullopt, std::nullopt), std::nullopt);
    // The second argument is the idle session's turn. A backend turn with the same id is dropped,
    // so a turn the session has let go of does not come back through the backend's list.
    EXPECT_EQ(model.timelineInput().backendTurnForDisplay(inputTurn(sessionTurnA), sessionTurnA), std::nullopt)
        << "the idle turn";

    ChatTimelineTurnInput unnamed = inputTurn(sessionTurnA);
    // The flag is set wrongly on purpose: the result must come from the presence known for this
    // turn, not from the value passed in. The idle turn is another one here, so the turn itself is
    // still shown.
    unnamed.agentsOffHere = true;
    const std::optional<ChatTimelineTurnInput> shown =
        model.timelineInput().backendTurnForDisplay(unnamed, sessionTurnB);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->agentDisplayName, QStringLiteral("Thread agent"));
    EXPECT_FALSE(shown->agentsOffHere) << "recomputed: no presence for this turn";

    ChatTimelineTurnInput named = inputTurn(sessionTurnB);
    // An optional holding an empty string counts as a name that was given. The fallback to the
    // thread's agent applies only when the optional is empty, as for the unnamed turn above.
    named.agentDisplayName = QString();
    const std::optional<ChatTimelineTurnInput> asleep =
        model.timelineInput().backendTurnForDisplay(named, std::nullopt);
    ASSERT_TRUE(asleep);
    EXPECT_EQ(asleep->agentDisplayName, QString()) << "a name given, even empty, stays";
    EXPECT_TRUE(asleep->agentsOffHere);
}

TEST_F(ChatTimelineInputTest, AReplyAmongTheMessagesSettlesItsTurn)
{
    const QDateTime tenOClock(QDate(2026, 12, 17), QTime(10, 0), Qt::UTC);
    // This turn waits for an approval asked at ten, so a reply settles it only if it came later.
    // An earlier one was written before the question and says nothing about its answer.
    ChatTimelineTurnInput waiting = inputTurn(sessionTurnA, QStringLiteral("run-1"));
    waiting.turnStatus = QStringLiteral("awaiting_approval");
    waiting.rendererState.isTerminal = false;
    waiting.lastFactAt = tenOClock;
    // A copy without the time of the last fact. Nothing shows that a reply came after the question
    // then, so even one dated 10:01 leaves the turn waiting.
    ChatTimelineTurnInput waitingWithoutFact = waiting;
    waitingWithoutFact.lastFactAt.reset();
    EnhancedChatMessage intermediate = inputReply(sessionTurnA, std::nullopt);
    intermediate.isIntermediate = true;
    EnhancedChatMessage question = inputReply(sessionTurnA, std::nullopt);
    question.role = QStringLiteral("user");

    // A reply matches by turn id or by agent run id, so one under another turn id with "run-1"
    // still counts. It must be an assistant message that is not intermediate. For the waiting
    // turn, 09:59 does not settle it, 10:01 does, and a reply without a date does not.
    const struct
    {
        const char *name;
        ChatTimelineTurnInput turn;
        QList<EnhancedChatMessage> messages;
        bool checkSettled;
        bool settled;
    } cases[] = {
        {"a reply of its turn", inputTurn(sessionTurnA), {inputReply(sessionTurnA, std::nullopt)}, true, true},
        {"not checked", inputTurn(sessionTurnA), {inputReply(sessionTurnA, std::nullopt)}, false, false},
        {"a reply of its agent run under another turn id", inputTurn(sessionTurnA, QStringLiteral("run-1")),
            {inputReply(sessionTurnB, QStringLiteral("run-1"))}, true, true},
        {"a reply of another run", inputTurn(sessionTurnA, QStringLiteral("run-1")),
            {inputReply(sessionTurnB, QStringLiteral("run-2"))}, true, false},
        {"an intermediate message", inputTurn(sessionTurnA), {intermediate}, true, false},
        {"the user's message", inputTurn(sessionTurnA), {question}, true, false},
        {"waiting, a reply from before the question", waiting,
            {inputReply(sessionTurnA, std::nullopt, tenOClock.addSecs(-60))}, true, false},
        {"waiting, a reply after it", waiting, {inputReply(sessionTurnA, std::nullopt, tenOClock.addSecs(60))}, true,
            true},
        {"waiting, a reply without a date", waiting, {inputReply(sessionTurnA, std::nullopt)}, true, false},
        {"waiting without a last fact", waitingWithoutFact,
            {inputReply(sessionTurnA, std::nullopt, tenOClock.addSecs(60))}, true, false},
    };
    ChatContext &model = makeContext();
    // With no turn there is nothing to mark, even though the list has a reply and the check is
    // switched on.
    EXPECT_EQ(model.timelineInput().markingSettledTurn(std::nullopt, {inputReply(sessionTurnA, std::nullopt)}, true),
        std::nullopt);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ChatTimelineTurnInput> marked =
            model.timelineInput().markingSettledTurn(c.turn, c.messages, c.checkSettled);
        ASSERT_TRUE(marked);
        // The whole turn is compared with a copy in which only isSettled is changed, so marking
        // must leave its other fields alone.
        ChatTimelineTurnInput expected = c.turn;
        expected.isSettled = c.settled;
        EXPECT_EQ(*marked, expected);
    }
}

TEST_F(ChatTimelineInputTest, ATurnsAgentNameFallsBackInOrderSkippingBlankNames)
{
    // Both names have spaces around them. The first comes back as " Scout " when it is taken from
    // the active turn's role, while the name of the thread's current role is trimmed, so the
    // expected value also shows which way it was found.
    roles = {inputRole("role-scout", " Scout "), inputRole("role-thread", " Thread role ")};
    // The order is the active turn's role, the latest turn's agent, the thread's current role,
    // then the thread's agent name. Unknown roles and blank names are passed over. Without a turn
    // id the first two are not looked at, so "role-scout" and "Ada" are ignored and the result is
    // "Thread role".
    const struct
    {
        const char *name;
        std::optional<QString> activeRoleId;
        std::optional<QString> latestName;
        bool currentRole;
        std::optional<QString> threadAgent;
        std::optional<QString> turnId;
        std::optional<QString> expected;
    } cases[] = {
        {"the active turn's role, untrimmed", QStringLiteral(" role-scout "), QStringLiteral("Ada"), true,
            QStringLiteral("Bo"), sessionTurnA, QStringLiteral(" Scout ")},
        {"an active role no role names", QStringLiteral("role-x"), QStringLiteral(" Ada "), true, QStringLiteral("Bo"),
            sessionTurnA, QStringLiteral("Ada")},
        {"a blank latest agent", std::nullopt, QStringLiteral(" "), true, QStringLiteral("Bo"), sessionTurnA,
            QStringLiteral("Thread role")},
        {"no turn id: the current role", QStringLiteral("role-scout"), QStringLiteral("Ada"), true,
            QStringLiteral("Bo"), std::nullopt, QStringLiteral("Thread role")},
        {"the thread's agent", std::nullopt, std::nullopt, false, QStringLiteral(" Bo "), sessionTurnA,
            QStringLiteral("Bo")},
        {"nothing named", std::nullopt, std::nullopt, false, QStringLiteral("\n"), sessionTurnA, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vm.reset();
        thread.latestTurn = liveTurnLatest(sessionTurnA, c.latestName);
        thread.agentName = c.threadAgent;
        // The thread points to a role just in the cases that need a current one. In the others
        // there is none to find, and the search goes on to the thread's agent name.
        thread.agentId = c.currentRole ? std::optional<QString>(QStringLiteral("role-thread")) : std::nullopt;
        scripts.loadRoles = [roles = roles](QString) -> QCoro::Task<QList<Role>> { co_return roles; };
        ChatContext &model = makeContext();
        // The role is loaded before the name is asked for, as the lookup takes no part in loading.
        // Leaving this out would make the current role cases fall through to "Bo".
        runTask(model.addressing().loadThreadAgentRole());
        serveTimeline({inputActiveTurn(sessionTurnA, c.activeRoleId)}, false, {}, {});

        EXPECT_EQ(model.timelineInput().agentDisplayName(c.turnId), c.expected);
    }
}

TEST_F(ChatTimelineInputTest, AnActiveTurnsPresenceComesBeforeTheLatestTurns)
{
    thread.latestTurn = liveTurnLatest(sessionTurnA, std::nullopt, asleepOn(QStringLiteral("mac-1")));
    switchedOffLocalAgent = QStringLiteral("mac-1");
    ChatContext &model = makeContext();
    // No timeline has been served yet, so no active turn is known and the latest turn's presence
    // is used. It is tied to sessionTurnA, which leaves sessionTurnB with none.
    EXPECT_TRUE(model.timelineInput().agentsOffHere(sessionTurnA)) << "the latest turn's presence";
    EXPECT_FALSE(model.timelineInput().agentsOffHere(sessionTurnB)) << "no presence";

    // An active turn now exists for the id but has no presence. It still takes the place of the
    // latest turn, so the answer is absent and does not fall back to the one that says asleep.
    serveTimeline({inputActiveTurn(sessionTurnA)}, false, {}, {});
    EXPECT_EQ(model.timelineInput().localAgentPresence(sessionTurnA), std::nullopt) << "the active turn has none";
    EXPECT_FALSE(model.timelineInput().agentsOffHere(sessionTurnA));

    // Now neither the switched-off agent nor the presence has an id. Two empty optionals compare
    // equal in C++, so comparing them alone would report agents as off here. The expected answer
    // is false, because nothing is switched off.
    switchedOffLocalAgent.reset();
    serveTimeline({inputActiveTurn(sessionTurnA, std::nullopt, asleepOn(std::nullopt))}, false, {}, {});
    EXPECT_EQ(model.timelineInput().localAgentPresence(sessionTurnA), asleepOn(std::nullopt));
    EXPECT_FALSE(model.timelineInput().agentsOffHere(sessionTurnA)) << "agents switched on here";
}

} // namespace
} // namespace quorell::test

// One thread's streaming session: its start, derived values and field rules.

#include "services/streaming/StreamingSession.h"

#include "base/text/Graphemes.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/turn/TurnStatusLine.h"
#include "services/diagnostics/QAObservationLog.h"
#include "services/streaming/StreamingSessionWaits.h"
#include "tests/services/streaming/StreamingSessionFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

using StreamingSessionTest = StreamingSessionFixture;

} // namespace

// Pins the state a session has before any store or snapshot has reached it: sending and running,
// but without a turn id. The store is then at the initial running renderer state, with neither an
// active turn nor an expected thread.
TEST_F(StreamingSessionTest, StartsRunningWithTheGivenRequest)
{
    const Role role{.id = QStringLiteral("role-1"), .name = QStringLiteral("Ada")};
    const auto session = makeSession(QStringLiteral("role-1"), {role}, QStringLiteral("attempt-1"));
    EXPECT_EQ(session->threadId, sessionThread);
    EXPECT_EQ(session->roles, QList<Role>{role});
    EXPECT_EQ(session->idempotencyKey, QStringLiteral("key-1"));
    EXPECT_EQ(session->analyticsAttemptID, QStringLiteral("attempt-1"));
    EXPECT_TRUE(session->isSending);
    EXPECT_EQ(session->turnStatus, QStringLiteral("running"));
    EXPECT_EQ(session->reasoningMessage, u8("Thinking through your request…"));
    EXPECT_EQ(session->approvalFailureText, QStringLiteral("Approval could not be resolved. Refresh and try again."));
    EXPECT_EQ(session->startedAt, clock.now());
    EXPECT_FALSE(session->sawWholeRun);
    EXPECT_EQ(session->queuedStart, std::nullopt);
    EXPECT_EQ(session->turnId(), std::nullopt);
    EXPECT_EQ(session->turnSessionStore().rendererState(), TurnRendererState::initialRunning());
    EXPECT_EQ(session->turnSessionStore().activeTurnId(), std::nullopt);
    EXPECT_EQ(session->turnSessionStore().expectedThreadId(), std::nullopt);
    EXPECT_EQ(session->qaLog, nullptr) << "no QA log outside development";
    EXPECT_TRUE(session->hasTurnToShow());
    EXPECT_FALSE(session->isRehydrated());

    environment = AppEnvironment::development;
    const auto developed = makeSession(QStringLiteral("role-9"));
    ASSERT_NE(developed->qaLog, nullptr);
    EXPECT_EQ(developed->qaLog->agentId(), QStringLiteral("role-9"));

    // 36 characters is the length of a UUID written with hyphens and without braces; two calls
    // must give two keys.
    const QString key = StreamingSession::newIdempotencyKey();
    EXPECT_EQ(key.size(), 36);
    EXPECT_EQ(key, key.toUpper());
    EXPECT_NE(key, StreamingSession::newIdempotencyKey());
}

// A pending stop shows as stopping whatever the stored status says. With only a stopped
// thread-state update, a stored cancelling shows as running; blanks around it and capitals do not
// matter, so " CANCELLING" with a line end matches and "cancel-ling" does not. Once the store is
// terminal neither rule applies. Text that no rule replaces comes back exactly as stored:
// "Completed " keeps its last blank.
TEST_F(StreamingSessionTest, EffectiveStatusShowsStopsAndKeepsTheStoredText)
{
    const struct
    {
        const char *name;
        bool cancelRequested;
        bool stoppedThreadStateUpdate;
        bool terminal;
        const char *turnStatus;
        const char *expected;
    } cases[] = {
        {"stop pending", true, false, false, "running", "stopping"},
        {"stop pending wins", true, true, false, "cancelling", "stopping"},
        {"stop ended", true, false, true, "Completed ", "Completed "},
        {"thread-state stop, capitals and blanks", false, true, false, " CANCELLING\n", "running"},
        {"thread-state stop, hyphen inside", false, true, false, "cancel-ling", "cancel-ling"},
        {"thread-state stop ended", false, true, true, "cancelling", "cancelling"},
        {"no rule, cancelling", false, false, false, "cancelling", "cancelling"},
        {"no rule, as stored", false, false, false, " Running ", " Running "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        session->cancelRequested = c.cancelRequested;
        session->stoppedThreadStateUpdate = c.stoppedThreadStateUpdate;
        session->turnStatus = u8(c.turnStatus);
        if (c.terminal)
            endStore(*session);
        EXPECT_EQ(session->effectiveStatus(), u8(c.expected));
    }
}

// The start counts as known when the whole run was seen or the time itself was confirmed; either
// flag alone is enough. Device time is then moved back by the lead of the device clock, 2.5 s or
// 2500 ms here. A start already in server time is returned unchanged, since correcting it would
// shift it by 2.5 s.
TEST_F(StreamingSessionTest, ServerStartIsKnownOnlyForASeenOrConfirmedRun)
{
    deviceAhead = 2.5;
    const auto session = makeSession();
    const QDateTime start = session->startedAt;
    EXPECT_EQ(session->serverStartedAt(), std::nullopt) << "rebuilt and never confirmed";

    session->sawWholeRun = true;
    EXPECT_EQ(session->serverStartedAt(), start.addMSecs(-2500)) << "device time, corrected";

    session->sawWholeRun = false;
    session->startedAtIsKnown = true;
    EXPECT_EQ(session->serverStartedAt(), start.addMSecs(-2500));

    session->startedAtIsServerTime = true;
    EXPECT_EQ(session->serverStartedAt(), start) << "server time needs no correction";
}

// Each case starts from a streamed "Hello" and a local "Hello world" of the same turn, for which
// the local text shows, and then changes what its name says. The local answer must extend the
// stream of this turn at a character boundary, and neither a stop, a terminal store nor a lagging
// trace may stand against it.
TEST_F(StreamingSessionTest, LocalAnswerShowsOnlyWhileItRunsAheadOfThisTurnsStream)
{
    const struct
    {
        const char *name;
        std::function<void(StreamingSession &)> change;
        bool showsLocal;
    } cases[] = {
        {"running ahead", [](StreamingSession &) {}, true},
        {"stop requested", [](StreamingSession &s) { s.cancelRequested = true; }, false},
        {"cancelling", [](StreamingSession &s) { s.turnStatus = QStringLiteral("cancelling"); }, false},
        {"terminal", [](StreamingSession &s) { endStore(s); }, false},
        {"another turn", [](StreamingSession &s) { s.localAnswer->turnId = sessionTurnB; }, false},
        {"no turn id", [](StreamingSession &s) { s.setTurnId(std::nullopt); }, false},
        {"does not begin with the stream",
            [](StreamingSession &s) { s.localAnswer->text = QStringLiteral("Hi there"); }, false},
        {"not longer", [](StreamingSession &s) { s.localAnswer->text = QStringLiteral("Hello"); }, false},
        {"splits a character",
            [](StreamingSession &s) {
                // The stream ends in a plain e while the local text has e plus the combining
                // accent U+0301. Code unit by code unit the stream is a prefix, but it ends inside
                // a visible character, so a plain prefix check would wrongly accept it.
                editRenderer(s, [](TurnRendererState &r) { r.answer = QStringLiteral("Caf") + QChar(u'e'); });
                s.localAnswer->text = QStringLiteral("Cafe") + QChar(0x0301) + QStringLiteral(" open");
            },
            false},
        {"continues after a mark",
            [](StreamingSession &s) {
                // Here the stream already holds the accent, so the prefix ends between two
                // characters and the local text may continue it.
                editRenderer(s, [](TurnRendererState &r) { r.answer = QStringLiteral("Cafe") + QChar(0x0301); });
                s.localAnswer->text = QStringLiteral("Cafe") + QChar(0x0301) + QStringLiteral(" open");
            },
            true},
        {"trace lags", [](StreamingSession &s) { s.localAnswer->toolStarts = 1; }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        session->setTurnId(sessionTurnA);
        editRenderer(*session, [](TurnRendererState &r) { r.answer = QStringLiteral("Hello"); });
        // The last value is toolStarts. With 0 the empty trace does not lag; the last case raises
        // it to 1, and the trace is then one tool step behind.
        session->localAnswer = StreamingSession::LocalAnswer{sessionTurnA, QStringLiteral("Hello world"), 0};
        c.change(*session);
        const QString streamed = session->turnSessionStore().rendererState().answer;
        EXPECT_EQ(session->visibleAnswerText(), c.showsLocal ? session->localAnswer->text : streamed);
    }
}

// Only steps of kind tool are held against toolStarts. The trace has eight steps, but two tool
// steps against three starts still lag; five said steps and one update do not fill the gap. While
// it lags, the streamed answer stays visible.
TEST_F(StreamingSessionTest, TraceLagCountsOnlyToolSteps)
{
    const auto session = makeSession();
    session->setTurnId(sessionTurnA);
    const QString longAnswer(170, u'a');
    session->localAnswer = StreamingSession::LocalAnswer{sessionTurnA, longAnswer + QStringLiteral(" and more"), 3};
    editRenderer(*session, [&](TurnRendererState &r) {
        r.answer = longAnswer;
        r.trace = {sessionStep(TurnTraceStep::Kind::tool, 0), sessionStep(TurnTraceStep::Kind::tool, 1)};
        for (qint64 id = 2; id < 7; ++id)
            r.trace.append(sessionStep(TurnTraceStep::Kind::said, id));
        r.trace.append(sessionStep(TurnTraceStep::Kind::update, 7));
    });
    EXPECT_TRUE(session->traceLagsLocalAnswer());
    EXPECT_EQ(session->visibleAnswerText(), longAnswer);
    TurnRendererState visible = session->visibleRendererState();
    EXPECT_EQ(visible.answer, longAnswer);
    // 170 is the length of the streamed answer, so the segment starts at its end and the text
    // taken from there is empty.
    EXPECT_EQ(visible.answerSegmentStart, 170);
    EXPECT_EQ(publishableSegmentText(visible), QString()) << "no current segment until the trace catches up";

    // The third tool step brings the trace level with toolStarts, and equal counts no longer lag.
    // The visible state then takes the local answer of 179 characters, and its segment starts at 0
    // again.
    editRenderer(*session, [](TurnRendererState &r) { r.trace.append(sessionStep(TurnTraceStep::Kind::tool, 8)); });
    EXPECT_FALSE(session->traceLagsLocalAnswer());
    visible = session->visibleRendererState();
    EXPECT_EQ(visible.answer, session->localAnswer->text) << "a publishable segment shows the local answer";
    EXPECT_EQ(visible.answerSegmentStart, 0);

    session->localAnswer->turnId = sessionTurnB;
    EXPECT_FALSE(session->traceLagsLocalAnswer()) << "another turn's count does not hold this one back";
}

// The visible renderer state is stricter than the visible answer text: for this short answer it
// stays equal to the stored state although the local text runs ahead. Once a thread-state update
// has started, the local text goes in.
TEST_F(StreamingSessionTest, VisibleRendererStateKeepsAnUnpublishableAnswer)
{
    const auto session = makeSession();
    session->setTurnId(sessionTurnA);
    editRenderer(*session, [](TurnRendererState &r) { r.answer = QStringLiteral("Hello"); });
    session->localAnswer = StreamingSession::LocalAnswer{sessionTurnA, QStringLiteral("Hello world"), 0};
    EXPECT_EQ(session->visibleRendererState(), session->turnSessionStore().rendererState());

    editRenderer(*session, [](TurnRendererState &r) { r.threadStateUpdateStarted = true; });
    EXPECT_EQ(session->visibleRendererState().answer, QStringLiteral("Hello world"));
    // The local text is put into a returned state only; the store must keep what was streamed.
    EXPECT_EQ(session->turnSessionStore().rendererState().answer, QStringLiteral("Hello")) << "the store is untouched";
}

// A stopped turn exists only with all of these together: a requested stop, sending over, a turn id
// and an observed status of exactly "cancelled". The test supplies them step by step, then takes
// single ones away again.
TEST_F(StreamingSessionTest, StoppedTurnNeedsAFinishedCancelledStop)
{
    const auto session = makeSession(std::nullopt);
    session->setTurnId(sessionTurnA);
    session->setTurnId(sessionTurnB);
    session->cancelRequested = true;
    session->isSending = false;
    EXPECT_EQ(session->stoppedTurn(), std::nullopt) << "not yet observed cancelled";
    // Spelled with one l this is not the accepted status, so nothing counts as confirmed.
    session->observedTerminalStatus = QStringLiteral("canceled");
    EXPECT_EQ(session->confirmedCancelledTurnId(), std::nullopt);
    session->observedTerminalStatus = QStringLiteral("cancelled");
    session->isSending = true;
    EXPECT_EQ(session->stoppedTurn(), std::nullopt) << "still sending";
    session->isSending = false;

    session->toolsInProgressAtStop = {QStringLiteral("web_search")};
    session->finishedAt = session->startedAt.addSecs(90);
    EXPECT_EQ(session->confirmedCancelledTurnId(), sessionTurnB);
    session->cancelRequested = false;
    EXPECT_EQ(session->confirmedCancelledTurnId(), std::nullopt) << "the user did not ask to stop";
    session->cancelRequested = true;
    const std::optional<StoppedTurn> stopped = session->stoppedTurn();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->turnId, sessionTurnB);
    // Besides the current turn, the set holds the turn it replaced and the id of the pending user
    // message, so a lookup by any of the three finds this stop.
    EXPECT_EQ(stopped->turnIds, (QSet<QString>{sessionTurnB, sessionTurnA, QStringLiteral("user-message-1")}));
    EXPECT_EQ(stopped->threadId, sessionThread);
    EXPECT_EQ(stopped->text, QString());
    EXPECT_EQ(stopped->line, stopLine(90.0, {}, {QStringLiteral("web_search")}, false, QStringLiteral("the agent")))
        << "measured to the finish, no agent named";
    EXPECT_TRUE(stopped->line.contains(u8(" while the agent was on “web search”")));
    EXPECT_EQ(stopped->createdAt, *session->finishedAt);
    EXPECT_EQ(stopped->authorId, std::nullopt);
    EXPECT_EQ(stopped->agentName, std::nullopt) << "\"the agent\" is no name";

    // Without a finish and a stop time there is nothing to measure to: the record takes the
    // present clock time and the line gives no duration.
    session->finishedAt.reset();
    EXPECT_EQ(session->stoppedTurn()->createdAt, clock.now());
    EXPECT_TRUE(session->stoppedTurn()->line.startsWith(u8("You stopped this while")));

    session->setTurnId(std::nullopt);
    EXPECT_EQ(session->stoppedTurn(), std::nullopt) << "no turn id";
}

// The stop time wins over the finish: 5 s after the start is used, not the 600 s at which the turn
// finished. The role is looked up by its id, so Ada is found although Bea comes first in the list.
TEST_F(StreamingSessionTest, StoppedTurnNamesTheAgentAndMeasuresToTheStop)
{
    const QList<Role> roles = {Role{.id = QStringLiteral("role-0"), .name = QStringLiteral("Bea")},
        Role{.id = QStringLiteral("role-1"), .name = QStringLiteral("Ada")}};
    const auto session = makeSession(QStringLiteral("role-1"), roles);
    session->setTurnId(sessionTurnA);
    session->cancelRequested = true;
    session->isSending = false;
    session->observedTerminalStatus = QStringLiteral("cancelled");
    session->toolsInProgressAtStop = {QStringLiteral("build")};
    session->stopRequestedAt = session->startedAt.addSecs(5);
    session->finishedAt = session->startedAt.addSecs(600);

    EXPECT_EQ(session->stoppedTurn()->line, stopLine(5.0, {}, {QStringLiteral("build")}, false, QStringLiteral("Ada")));
    EXPECT_EQ(session->stoppedTurn()->authorId, QStringLiteral("role-1"));
    EXPECT_EQ(session->stoppedTurn()->agentName, QStringLiteral("Ada"));
    // A display name set on the session goes before the name of its role.
    session->agentDisplayName = QStringLiteral("Deploy bot");
    EXPECT_TRUE(session->stoppedTurn()->line.contains(QStringLiteral("Deploy bot")));
    EXPECT_EQ(session->stoppedTurn()->agentName, QStringLiteral("Deploy bot"));
    // A stop before the start would give -5 s; the line uses 0.0 instead.
    session->stopRequestedAt = session->startedAt.addSecs(-5);
    EXPECT_EQ(session->stoppedTurn()->line,
        stopLine(0.0, {}, {QStringLiteral("build")}, false, QStringLiteral("Deploy bot")))
        << "floored at 0";
}

// A session with neither a turn id nor steps has no work trace. Later the trace carries the start,
// the finish, the tool count and the same set of ids as a stopped turn: the current one, the
// replaced one and the pending message.
TEST_F(StreamingSessionTest, WorkTraceOfTheTurnAndItsEarlierIds)
{
    const auto session = makeSession();
    EXPECT_EQ(session->workTrace(), std::nullopt);
    session->setTurnId(sessionTurnA);
    session->setTurnId(sessionTurnB);
    editRenderer(*session, [](TurnRendererState &r) { r.trace = {sessionStep(TurnTraceStep::Kind::tool, 0)}; });
    session->finishedAt = session->startedAt.addSecs(30);

    std::optional<WorkTrace> trace = session->workTrace();
    ASSERT_TRUE(trace);
    EXPECT_EQ(trace->turnId, sessionTurnB);
    EXPECT_EQ(trace->turnIds, (QSet<QString>{sessionTurnB, QStringLiteral("user-message-1"), sessionTurnA}));
    EXPECT_EQ(trace->toolCount, 1);
    EXPECT_EQ(trace->startedAt, session->startedAt);
    EXPECT_EQ(trace->finishedAt, session->finishedAt);
    EXPECT_FALSE(trace->finishedDespiteStop);
    EXPECT_EQ(trace->answerMessageId, std::nullopt);

    // finishedDespiteStop needs a stop time and a store that ended as completed; the running store
    // and the failed one each miss the second half.
    session->stopRequestedAt = session->startedAt.addSecs(10);
    EXPECT_FALSE(session->workTrace()->finishedDespiteStop) << "not yet completed";
    endStore(*session, SessionStoreEnd::failed);
    EXPECT_FALSE(session->workTrace()->finishedDespiteStop) << "failed is no completion";

    const auto completed = makeSession();
    completed->setTurnId(sessionTurnA);
    completed->stopRequestedAt = completed->startedAt;
    endStore(*completed);
    ChatMessage reply;
    reply.id = QStringLiteral("reply-1");
    completed->setCompletedMessage(reply);
    trace = completed->workTrace();
    EXPECT_TRUE(trace->finishedDespiteStop);
    EXPECT_EQ(trace->answerMessageId, QStringLiteral("reply-1"));
}

// An update in progress needs the renderer's started flag, a session still sending, and no stop,
// neither by its time nor by the request flag. The test sets one obstacle at a time and takes it
// back, so each is seen alone.
TEST_F(StreamingSessionTest, ThreadStateUpdateTurnToShowAndRehydration)
{
    const auto session = makeSession();
    editRenderer(*session, [](TurnRendererState &r) { r.threadStateUpdateStarted = true; });
    EXPECT_TRUE(session->isUpdatingThreadState());
    session->stopRequestedAt = clock.now();
    EXPECT_FALSE(session->isUpdatingThreadState());
    session->stopRequestedAt.reset();
    session->cancelRequested = true;
    EXPECT_FALSE(session->isUpdatingThreadState());
    session->cancelRequested = false;
    session->isSending = false;
    EXPECT_FALSE(session->isUpdatingThreadState());
    EXPECT_FALSE(session->hasTurnToShow());
    // An empty message will do: what counts is that one is present, not its content.
    session->setCompletedMessage(ChatMessage{});
    EXPECT_TRUE(session->hasTurnToShow());
    session->setCompletedMessage(std::nullopt);
    session->isSending = true;
    endStore(*session);
    EXPECT_FALSE(session->isUpdatingThreadState()) << "a terminal state ends it";
    session->isSending = false;
    EXPECT_TRUE(session->hasTurnToShow());

    const auto rebuilt = makeSession();
    rebuilt->pendingUserMessage.metadata = QMap<QString, AnyCodable>{{QStringLiteral("rehydrated_turn_id"), {}}};
    EXPECT_TRUE(rebuilt->isRehydrated()) << "presence is enough, whatever the value";
    rebuilt->pendingUserMessage.metadata = QMap<QString, AnyCodable>{{QStringLiteral("turn_id"), {sessionTurnA}}};
    EXPECT_FALSE(rebuilt->isRehydrated());
}

// An ended wait is compared with the wait pending now. Questions must match to the character:
// "Which branch? " with a trailing blank is another question. An approval counts as ended up to
// the recorded version, so with request 3 an ended 2 leaves it open while 3 and 4 close it; no
// version ranks below a number. A pending question hides a pending approval, and with nothing
// pending a recorded end holds.
TEST_F(StreamingSessionTest, ShownWaitEndedComparesWithTheWaitShownNow)
{
    const struct
    {
        const char *name;
        std::optional<QString> question;
        std::optional<HermesApprovalRequest> rendererApproval;
        std::optional<HermesApprovalRequest> sessionApproval;
        std::optional<SessionWait> endedWait;
        bool expected;
    } cases[] = {
        {"nothing ended", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
        {"nothing pending", std::nullopt, std::nullopt, std::nullopt, SessionWait::question(QStringLiteral("Old?")),
            true},
        {"nothing pending, approval", std::nullopt, std::nullopt, std::nullopt, SessionWait::approval(std::nullopt),
            true},
        {"same question", QStringLiteral("Which branch?"), std::nullopt, std::nullopt,
            SessionWait::question(QStringLiteral("Which branch?")), true},
        {"other question", QStringLiteral("Which branch?"), std::nullopt, std::nullopt,
            SessionWait::question(QStringLiteral("Which branch? ")), false},
        {"question over an ended approval", QStringLiteral("Which branch?"), sessionApproval(3), std::nullopt,
            SessionWait::approval(std::nullopt), false},
        {"older version", std::nullopt, sessionApproval(3), std::nullopt, SessionWait::approval(2), false},
        {"same version", std::nullopt, sessionApproval(3), std::nullopt, SessionWait::approval(3), true},
        {"newer version", std::nullopt, sessionApproval(3), std::nullopt, SessionWait::approval(4), true},
        {"both without version", std::nullopt, sessionApproval(std::nullopt), std::nullopt,
            SessionWait::approval(std::nullopt), true},
        {"request version over none", std::nullopt, sessionApproval(1), std::nullopt,
            SessionWait::approval(std::nullopt), false},
        {"approval over an ended question", std::nullopt, sessionApproval(1), std::nullopt,
            SessionWait::question(QStringLiteral("Which branch?")), false},
        {"session request counts", std::nullopt, std::nullopt, sessionApproval(3), SessionWait::approval(2), false},
        {"renderer request wins", std::nullopt, sessionApproval(2), sessionApproval(5), SessionWait::approval(2), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        session->setClarificationQuestion(c.question);
        // The request can come from the renderer or from the session itself. If both are present
        // the renderer's decides: the last case has 2 there and 5 on the session, and ending 2 is
        // enough.
        editRenderer(*session, [&](TurnRendererState &r) { r.approvalRequest = c.rendererApproval; });
        session->approvalRequest = c.sessionApproval;
        session->endedWait = c.endedWait;
        EXPECT_EQ(session->waits().shownWaitEnded(), c.expected);
    }
}

// Ending a wait stores which wait is shown at that moment, not a flag. A question that comes up
// later is therefore open again by itself, without a reset.
TEST_F(StreamingSessionTest, SetShownWaitEndedRecordsTheWaitShownNow)
{
    const auto session = makeSession();
    const auto changes = countSessionChanges(*session);
    session->approvalRequest = sessionApproval(4);
    session->waits().setShownWaitEnded(true);
    EXPECT_EQ(session->endedWait, SessionWait::approval(4));
    EXPECT_TRUE(session->waits().shownWaitEnded());
    EXPECT_EQ(*changes, 1);
    session->waits().setShownWaitEnded(true);
    EXPECT_EQ(*changes, 1) << "nothing changed";

    session->setClarificationQuestion(QStringLiteral("Which branch?"));
    EXPECT_FALSE(session->waits().shownWaitEnded());
    session->waits().setShownWaitEnded(true);
    EXPECT_EQ(session->endedWait, SessionWait::question(QStringLiteral("Which branch?")));
    session->waits().setShownWaitEnded(false);
    EXPECT_EQ(session->endedWait, std::nullopt);
    EXPECT_EQ(*changes, 3);
}

// The read time is returned only if the wait stored with it equals the wait pending now, and both
// being absent counts as equal. A fact recorded for approval 1 does not cover approval 2.
TEST_F(StreamingSessionTest, CurrentWaitReadAtMatchesTheWaitOfTheReadFact)
{
    const auto session = makeSession();
    const QDateTime readAt = clock.now().addSecs(-30);
    EXPECT_EQ(session->waits().currentWaitReadAt(), std::nullopt);
    session->readFact = StreamingSession::ReadFact{readAt, std::nullopt};
    EXPECT_EQ(session->waits().currentWaitReadAt(), readAt) << "none equals none";
    session->setClarificationQuestion(QStringLiteral("Which branch?"));
    EXPECT_EQ(session->waits().currentWaitReadAt(), std::nullopt);
    session->readFact->wait = SessionWait::question(QStringLiteral("Which branch?"));
    EXPECT_EQ(session->waits().currentWaitReadAt(), readAt);
    session->setClarificationQuestion(std::nullopt);
    session->approvalRequest = sessionApproval(2);
    session->readFact->wait = SessionWait::approval(2);
    EXPECT_EQ(session->waits().currentWaitReadAt(), readAt);
    session->readFact->wait = SessionWait::approval(1);
    EXPECT_EQ(session->waits().currentWaitReadAt(), std::nullopt);
}

// Setting an error text leaves the approval failure as it is, but setting none clears its version
// and its dismissed flag too. This happens even when there was no error: with only version 4 left
// over, the call still clears and notifies.
TEST_F(StreamingSessionTest, ClearingTheErrorClearsTheApprovalFailure)
{
    const auto session = makeSession();
    const auto changes = countSessionChanges(*session);
    session->approvalFailureEvidenceVersion = 3;
    session->approvalFailureDismissed = true;
    session->setError(QStringLiteral("The agent run failed. Please try again."));
    EXPECT_EQ(session->error(), QStringLiteral("The agent run failed. Please try again."));
    EXPECT_EQ(session->approvalFailureEvidenceVersion, 3) << "a text leaves the failure alone";
    EXPECT_TRUE(session->approvalFailureDismissed);
    EXPECT_EQ(*changes, 1);

    // Three fields change here but observers hear of it once: the count goes from 1 to 2.
    session->setError(std::nullopt);
    EXPECT_EQ(session->error(), std::nullopt);
    EXPECT_EQ(session->approvalFailureEvidenceVersion, std::nullopt);
    EXPECT_FALSE(session->approvalFailureDismissed);
    EXPECT_EQ(*changes, 2);

    session->approvalFailureEvidenceVersion = 4;
    session->setError(std::nullopt);
    EXPECT_EQ(session->approvalFailureEvidenceVersion, std::nullopt) << "cleared with no error to clear";
    EXPECT_EQ(*changes, 3);
    session->setError(std::nullopt);
    EXPECT_EQ(*changes, 3) << "nothing changed";
}

// A turn id goes into earlierTurnIds when another value replaces it, unless it is already there. A
// to B adds A, B to A adds B, and dropping A for none adds nothing. The list can therefore contain
// the current turn id, as it does after the third call.
TEST_F(StreamingSessionTest, ReplacedTurnIdsAreKeptOnceInOrderAndLinkedToTheAttempt)
{
    const QString attempt = service().startTurnAttempt(TurnAttemptSurface::thread, TurnRoute::hermes, {});
    const auto session = makeSession(QStringLiteral("role-1"), {}, attempt);
    session->setTurnId(sessionTurnA);
    session->setTurnId(sessionTurnB);
    session->setTurnId(sessionTurnA);
    EXPECT_EQ(session->turnId(), sessionTurnA);
    EXPECT_EQ(session->earlierTurnIds, (QStringList{sessionTurnA, sessionTurnB}));
    session->setTurnId(std::nullopt);
    session->setTurnId(sessionTurnB);
    EXPECT_EQ(session->earlierTurnIds, (QStringList{sessionTurnA, sessionTurnB})) << "each once";
    EXPECT_EQ(service().turnAttemptId(sessionTurnA), attempt);
    EXPECT_EQ(service().turnAttemptId(sessionTurnB), attempt);
    EXPECT_EQ(session->analyticsAttemptID, attempt);
}

// The service knows the attempt only under run-1, and the session starts without one. Linking
// run-1 finds it, stores it on the session and links the turn set earlier. Once the session has an
// attempt, a further id is simply attached to it: message-9 needs no earlier link.
TEST_F(StreamingSessionTest, LinkingARunIdFindsTheAttemptAndLinksTheTurn)
{
    const QString attempt = service().startTurnAttempt(TurnAttemptSurface::thread, TurnRoute::hermes, {});
    service().linkTurnAttempt(attempt, QStringLiteral("run-1"));
    const auto session = makeSession();
    session->setTurnId(sessionTurnA);
    EXPECT_EQ(session->analyticsAttemptID, std::nullopt);
    EXPECT_EQ(service().turnAttemptId(sessionTurnA), std::nullopt);

    session->linkAnalyticsAttempt(QStringLiteral("run-1"));
    EXPECT_EQ(session->analyticsAttemptID, attempt);
    EXPECT_EQ(service().turnAttemptId(sessionTurnA), attempt) << "the turn follows the attempt just found";

    session->linkAnalyticsAttempt(QStringLiteral("message-9"));
    EXPECT_EQ(service().turnAttemptId(QStringLiteral("message-9")), attempt);
}

// A new store has two effects on the attempt: its active turn is linked, and a terminal state
// sends turn_terminal once. A failed store built from this plain snapshot reports the category
// unknown, the other two ends report none.
TEST_F(StreamingSessionTest, StoreLinksItsActiveTurnAndFinishesTheAttemptOnce)
{
    const struct
    {
        SessionStoreEnd end;
        const char *outcome;
        const char *failureCategory;
    } cases[] = {
        {SessionStoreEnd::completed, "success", "none"},
        {SessionStoreEnd::failed, "failure", "unknown"},
        {SessionStoreEnd::cancelled, "cancelled", "none"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.outcome);
        client.clear();
        const QString attempt = service().startTurnAttempt(TurnAttemptSurface::thread, TurnRoute::hermes, {});
        const auto session = makeSession(QStringLiteral("role-1"), {}, attempt);
        // A running store only links. The turn id comes from the store, as no setTurnId was
        // called.
        session->setTurnSessionStore(
            TurnSessionStore::startingTurn(sessionTurnA, QStringLiteral("Deploy"), sessionThread));
        EXPECT_EQ(service().turnAttemptId(sessionTurnA), attempt);
        EXPECT_TRUE(client.named(QStringLiteral("turn_terminal")).isEmpty());

        endStore(*session, c.end);
        ASSERT_EQ(client.named(QStringLiteral("turn_terminal")).size(), 1);
        const auto terminal = client.last(QStringLiteral("turn_terminal"));
        EXPECT_EQ(text(terminal[QStringLiteral("outcome")]), u8(c.outcome));
        EXPECT_EQ(text(terminal[QStringLiteral("failure_category")]), u8(c.failureCategory));
        EXPECT_EQ(session->turnSessionStore().terminalState()->kind, c.end);
    }

    client.clear();
    const QString attempt = service().startTurnAttempt(TurnAttemptSurface::thread, TurnRoute::hermes, {});
    const auto session = makeSession(QStringLiteral("role-1"), {}, attempt);
    endStore(*session);
    // The first end has finished the attempt as completed; the failed store after it must not
    // report a second outcome.
    endStore(*session, SessionStoreEnd::failed);
    EXPECT_EQ(client.named(QStringLiteral("turn_terminal")).size(), 1) << "only the first terminal state finishes it";

    const auto unlinked = makeSession();
    // An id no other step here uses, because sessionTurnA is already linked to attempts in the
    // service.
    unlinked->setTurnId(sessionUuid(7));
    endStore(*unlinked);
    EXPECT_EQ(unlinked->analyticsAttemptID, std::nullopt);
    EXPECT_EQ(client.named(QStringLiteral("turn_terminal")).size(), 1) << "no attempt, nothing to finish";
}

// Setting a message does two things at different times. At once it stores the message and looks up
// the attempt through agent_run_id in the metadata; the evidence goes into a task that runs when
// events are pumped. Setting none queues no task.
TEST_F(StreamingSessionTest, CompletedMessageBecomesEvidenceAfterTheChange)
{
    const QString attempt = service().startTurnAttempt(TurnAttemptSurface::thread, TurnRoute::hermes, {});
    service().linkTurnAttempt(attempt, QStringLiteral("run-1"));
    accountUserId = QStringLiteral("user-1");
    const auto session = makeSession();
    session->setTurnId(sessionTurnA);

    session->setCompletedMessage(std::nullopt);
    test::pumpEvents();
    EXPECT_TRUE(evidence.isEmpty()) << "no message, no task";

    ChatMessage reply;
    reply.id = QStringLiteral("reply-1");
    reply.role = QStringLiteral("assistant");
    reply.metadata = QMap<QString, AnyCodable>{{QStringLiteral("agent_run_id"), {QStringLiteral("run-1")}}};
    session->setCompletedMessage(reply);
    EXPECT_EQ(session->completedMessage(), reply);
    EXPECT_EQ(session->analyticsAttemptID, attempt) << "found through the message's agent run";
    EXPECT_EQ(service().turnAttemptId(sessionTurnA), attempt);
    EXPECT_TRUE(evidence.isEmpty()) << "recorded only after the change";

    // The clock moves between the change and the task, so the check of now below shows that the
    // time is read when the task runs.
    clock.advance(5s);
    test::pumpEvents();
    ASSERT_EQ(evidence.size(), 1);
    EXPECT_EQ(evidence[0].messages, QList<ChatMessage>{reply});
    EXPECT_EQ(evidence[0].userId, QStringLiteral("user-1")) << "the session's account";
    EXPECT_EQ(evidence[0].now, clock.now());
}

// Its collaborators are only known to live as long as it does.
TEST_F(StreamingSessionTest, ASessionGoneBeforeItsEvidenceIsRecordedRecordsNothing)
{
    auto session = makeSession();
    ChatMessage reply;
    reply.id = QStringLiteral("reply-1");
    reply.role = QStringLiteral("assistant");
    session->setCompletedMessage(reply);
    // Destroyed with the task still queued: the task must find the session gone and leave the
    // recorder alone.
    session.reset();
    test::pumpEvents();
    EXPECT_TRUE(evidence.isEmpty());
}

// A task can hold a session past the owner its collaborators die with.
TEST_F(StreamingSessionTest, ASessionWhoseCollaboratorsOwnerIsGoneRecordsNothing)
{
    auto owner = std::make_unique<QObject>();
    StreamingSession::Dependencies owned = dependencies();
    // Sessions from makeSession leave this owner unset and still record, so only an owner that was
    // set and then destroyed stops the recording.
    owned.collaboratorsOwner = QPointer<QObject>(owner.get());
    ChatMessage message;
    message.id = QStringLiteral("user-message-1");
    message.role = QStringLiteral("user");
    // The session lives on the stack to the end of the test, so after owner.reset() it is alive
    // and only the owner is gone. That separates this rule from the one about a destroyed session.
    StreamingSession session(owned, sessionThread, QStringLiteral("role-1"), {}, message, QStringLiteral("key-1"),
        QUuid::createUuid(), service(), std::nullopt);
    ChatMessage reply;
    reply.id = QStringLiteral("reply-1");
    reply.role = QStringLiteral("assistant");

    session.setCompletedMessage(reply);
    test::pumpEvents();
    EXPECT_EQ(evidence.size(), 1) << "recorded while the owner lives";

    session.setCompletedMessage(reply);
    // The second task is queued before the owner goes, so the check must happen when the task runs
    // and not when it is queued.
    owner.reset();
    test::pumpEvents();
    EXPECT_EQ(evidence.size(), 1);
}

// liveQuestion and the recovery belong to one question. Setting the same question again must keep
// both and notify nobody; a different question drops both, and having no question drops the
// recovery as well.
TEST_F(StreamingSessionTest, NewClarificationQuestionDropsWhatBelongsToTheOldOne)
{
    const auto session = makeSession();
    session->setClarificationQuestion(QStringLiteral("Which branch?"));
    session->liveQuestion = QStringLiteral("Which branch?");
    session->clarificationRecovery = StreamingSession::ClarificationRecovery{sessionTurnA,
        QStringLiteral("Which branch?"), QStringLiteral("main"), QStringLiteral("The answer could not be sent.")};
    const auto changes = countSessionChanges(*session);

    session->setClarificationQuestion(QStringLiteral("Which branch?"));
    EXPECT_EQ(session->liveQuestion, QStringLiteral("Which branch?"));
    EXPECT_TRUE(session->clarificationRecovery);
    EXPECT_EQ(*changes, 0);

    session->setClarificationQuestion(QStringLiteral("Which tag?"));
    EXPECT_EQ(session->clarificationQuestion(), QStringLiteral("Which tag?"));
    EXPECT_EQ(session->liveQuestion, std::nullopt);
    EXPECT_EQ(session->clarificationRecovery, std::nullopt);
    EXPECT_EQ(*changes, 1) << "the dropped recovery notifies";

    session->clarificationRecovery = StreamingSession::ClarificationRecovery{sessionTurnA, QStringLiteral("Which tag?"),
        QStringLiteral("v2"), QString()};
    session->setClarificationQuestion(std::nullopt);
    EXPECT_EQ(session->clarificationRecovery, std::nullopt) << "a present recovery differs from no question";
    EXPECT_EQ(*changes, 2);
}

/*
 * Checks what a manager keeps, tells and stops as its sessions come and go. Sessions enter through
 * registry().storeSession and leave when another is stored for the same thread or when
 * removeSession, discardThreadState, tearDownSession or endSessions is called; what a leaving
 * session hands on, such as traces, artifacts, ended turns and QA logs, is then read from
 * records(). Effects outside the manager show up in two lists, calls and collaborators.calls, and
 * notices through its signals. A session's end has to be set up before it leaves, because its
 * state at that moment decides what is kept.
 */
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/TurnStopper.h"

#include "platform/runloop/RunLoopObservers.h"
#include "services/diagnostics/QAObservationLog.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/RecordingSignposter.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// A second thread beside sessionThread, used to show that an effect stays within one thread.
const QString registryOtherThread = sessionUuid(0xb1);

// Builds sessions, traces, stop lines and voice dispatches with just the fields the tests compare,
// and keeps the tasks it starts so that none is left waiting when a test is over.
class ChatStreamingManagerRegistryTest : public StreamingManagerFixture
{
protected:
    void TearDown() override
    {
        // The tasks sleep on the fixture's clock, so they are cancelled first and events are then
        // pumped to let them finish while that clock still exists. Only then may the base class
        // clean up.
        for (const TaskHandle &task : std::as_const(tasks))
            task.cancel();
        test::pumpEvents();
        StreamingManagerFixture::TearDown();
    }

    // A session of threadId that runs turnId, with one tool step in its trace.
    std::shared_ptr<StreamingSession> sessionOf(const QString &threadId, const QString &turnId)
    {
        ChatMessage message;
        message.id = QStringLiteral("user-message-") + turnId;
        message.threadId = threadId;
        message.role = QStringLiteral("user");
        auto session = std::make_shared<StreamingSession>(dependencies(), threadId, QStringLiteral("role-1"),
            QList<Role>{}, message, QStringLiteral("key-") + turnId, QUuid::createUuid(), service(), std::nullopt);
        session->setTurnId(turnId);
        // One step makes the trace worth keeping: a session that ended with an empty trace leaves
        // no finished trace behind.
        editRenderer(*session,
            [](TurnRendererState &state) { state.trace.append(sessionStep(TurnTraceStep::Kind::tool, 1)); });
        return session;
    }

    // The session's store ended as end, keeping its trace; the session no
    // longer sends.
    static void endTurn(StreamingSession &session, SessionStoreEnd end = SessionStoreEnd::completed)
    {
        // Copied before endStore and put back after it, so that the trace survives whatever the
        // end does to the renderer state. Nothing else is put back: a test that needs artifacts
        // sets them after this call.
        const QList<TurnTraceStep> trace = session.turnSessionStore().rendererState().trace;
        endStore(session, end);
        editRenderer(session, [&](TurnRendererState &state) { state.trace = trace; });
        session.isSending = false;
    }

    // A task that runs until the test ends.
    TaskHandle runningTask()
    {
        // Sleeps for an hour on the test clock, so it is still running unless something cancels
        // it. The handle is also kept in tasks, where TearDown finds it.
        const TaskHandle task = startTaskLater([this](CancellationToken token) -> QCoro::Task<void> {
            co_await clock.sleep(std::chrono::hours(1), token);
        });
        tasks.append(task);
        return task;
    }

    static WorkTrace traceOf(const QString &turnId, const QString &text = {})
    {
        WorkTrace trace;
        trace.turnId = turnId;
        trace.steps.append(WorkTrace::Step{.id = 1, .text = text});
        return trace;
    }

    // Overlap is judged by turnIds, which may hold message ids too. threadId is sessionThread even
    // for a stop recorded under another thread; the thread passed to recordStoppedTurn decides
    // where it is kept.
    static StoppedTurn stopOf(const QString &turnId, QSet<QString> turnIds)
    {
        StoppedTurn stopped;
        stopped.turnId = turnId;
        stopped.turnIds = std::move(turnIds);
        stopped.threadId = sessionThread;
        return stopped;
    }

    static VoiceDispatch dispatchOf(const QString &threadId)
    {
        VoiceDispatch dispatch;
        dispatch.id = QUuid::createUuid();
        dispatch.threadId = threadId;
        return dispatch;
    }

    QList<TaskHandle> tasks;
};

TEST_F(ChatStreamingManagerRegistryTest, WritingTheSameSessionAgainRecordsNothing)
{
    ChatStreamingManager &streaming = makeManager();
    const VoiceDispatch own = dispatchOf(sessionThread);
    const VoiceDispatch other = dispatchOf(registryOtherThread);
    streaming.records().voiceDispatches = {{own.id, own}, {other.id, other}};

    std::shared_ptr<StreamingSession> session = sessionOf(sessionThread, sessionTurnA);
    streaming.registry().storeSession(session);
    // A new session supersedes its own thread's voice messages only.
    EXPECT_TRUE(streaming.records().voiceDispatches.value(own.id).isSuperseded);
    EXPECT_FALSE(streaming.records().voiceDispatches.value(other.id).isSuperseded);
    EXPECT_TRUE(session->onTerminalRendered);

    // Set back by hand, since a second superseding would otherwise not show.
    streaming.records().voiceDispatches[own.id].isSuperseded = false;
    // Ended before it is written again: were the same session taken for a leaving one, it would
    // now leave a trace, an ended turn and a queue call, and the checks below would see them.
    endTurn(*session);
    streaming.registry().setSessions(streaming.sessions());
    streaming.registry().storeSession(session);

    EXPECT_FALSE(streaming.records().voiceDispatches.value(own.id).isSuperseded);
    EXPECT_TRUE(streaming.records().finishedTraces.isEmpty());
    EXPECT_TRUE(streaming.records().endedTurnIds.isEmpty());
    EXPECT_TRUE(collaborators.calls.isEmpty());
}

TEST_F(ChatStreamingManagerRegistryTest, QueueGoesOnUnlessASendingSessionIsReplaced)
{
    struct Case
    {
        const char *name;
        bool sending;
        bool replaced;
        bool continues;
    };
    // Only a sending session that is replaced holds the queue back, in the first case. Removal
    // lets it go on even while sending, and so does replacing a session that has ended.
    const Case cases[] = {
        {"sending, replaced", true, true, false},
        {"sending, removed", true, false, true},
        {"ended, replaced", false, true, true},
        {"ended, removed", false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChatStreamingManager &streaming = makeManager();
        collaborators.calls.clear();
        std::shared_ptr<StreamingSession> outgoing = sessionOf(sessionThread, sessionTurnA);
        outgoing->isSending = c.sending;
        streaming.registry().storeSession(outgoing);
        if (c.replaced)
            streaming.registry().storeSession(sessionOf(sessionThread, sessionTurnB));
        else
            streaming.removeSession(sessionThread);
        // An exact count, so a queue continued twice for one departure fails as well.
        EXPECT_EQ(collaborators.calls.count(QStringLiteral("continue queue ") + sessionThread), c.continues ? 1 : 0);
    }
}

TEST_F(ChatStreamingManagerRegistryTest, ALeavingSessionHandsOnItsTraceStopLineAndEndedTurns)
{
    ChatStreamingManager &streaming = makeManager();

    // Ended with work to show: its trace and every turn id it ran are kept.
    std::shared_ptr<StreamingSession> worked = sessionOf(sessionThread, sessionTurnA);
    // The session has now run two turns. Both ids count as ended when it leaves, but its one trace
    // is filed under the later, sessionTurnB.
    worked->setTurnId(sessionTurnB);
    endTurn(*worked);
    streaming.registry().storeSession(worked);
    streaming.removeSession(sessionThread);
    ASSERT_EQ(streaming.records().finishedTraces.value(sessionThread).size(), 1);
    EXPECT_EQ(streaming.records().finishedTraces.value(sessionThread).first().turnId, sessionTurnB);
    EXPECT_EQ(streaming.records().endedTurnIds, (QSet<QString>{sessionTurnA, sessionTurnB}));

    // Ended with an empty trace: no trace, but the turn has ended.
    const QString emptyTurn = sessionUuid(3);
    std::shared_ptr<StreamingSession> idle = sessionOf(registryOtherThread, emptyTurn);
    editRenderer(*idle, [](TurnRendererState &state) { state.trace.clear(); });
    endTurn(*idle);
    streaming.registry().storeSession(idle);
    streaming.removeSession(registryOtherThread);
    EXPECT_FALSE(streaming.records().finishedTraces.contains(registryOtherThread));
    EXPECT_TRUE(streaming.records().endedTurnIds.contains(emptyTurn));

    // Still running: nothing of its turn is recorded.
    const QString runningTurn = sessionUuid(4);
    // sessionOf gives it a trace step, so only the missing end keeps its trace from being
    // recorded.
    streaming.registry().storeSession(sessionOf(registryOtherThread, runningTurn));
    streaming.removeSession(registryOtherThread);
    EXPECT_FALSE(streaming.records().finishedTraces.contains(registryOtherThread));
    EXPECT_FALSE(streaming.records().endedTurnIds.contains(runningTurn));

    // A confirmed stop leaves its stop line, notifying.
    std::shared_ptr<StreamingSession> stopped = sessionOf(registryOtherThread, runningTurn);
    // A confirmed stop is built from the store's cancelled end, the request to cancel and the
    // observed status. runningTurn can be used again because its first session left no record.
    endTurn(*stopped, SessionStoreEnd::cancelled);
    stopped->cancelRequested = true;
    stopped->observedTerminalStatus = QStringLiteral("cancelled");
    streaming.registry().storeSession(stopped);
    int changes = 0;
    QObject::connect(&streaming, &ChatStreamingManager::changed, [&] { ++changes; });
    streaming.removeSession(registryOtherThread);
    ASSERT_EQ(streaming.records().stoppedTurnsForThread(registryOtherThread).size(), 1);
    EXPECT_EQ(streaming.records().stoppedTurnsForThread(registryOtherThread).first().turnId, runningTurn);
    EXPECT_EQ(changes, 2); // the stop line, then the sessions
}

// A screen of one thread hears that thread's session alone, with the fields
// each delivery of it told; every thread's session goes out on
// sessionChanged, and the map's writes on changed alone.
TEST_F(ChatStreamingManagerRegistryTest, AThreadsObserversHearOnlyItsSessionWithTheFieldsItTold)
{
    using Field = StreamingSession::Field;
    using Fields = StreamingSession::Fields;
    ChatStreamingManager &streaming = makeManager();
    QObject screen;
    auto otherScreen = std::make_unique<QObject>();
    QList<Fields> heard;
    QList<Fields> heardByOther;
    QStringList everyThread;
    QList<ChatStreamingManager::Field> managerFields;
    streaming.threadChanges().observe(sessionThread, &screen, [&](Fields fields) { heard << fields; });
    streaming.threadChanges().observe(registryOtherThread, otherScreen.get(),
        [&](Fields fields) { heardByOther << fields; });
    QObject::connect(&streaming, &ChatStreamingManager::sessionChanged,
        [&](const QString &threadId) { everyThread << threadId; });
    QObject::connect(&streaming, &ChatStreamingManager::changed,
        [&](ChatStreamingManager::Field field) { managerFields << field; });

    const std::shared_ptr<StreamingSession> first = sessionOf(sessionThread, sessionTurnA);
    streaming.registry().storeSession(first);
    EXPECT_EQ(heard, QList<Fields>{ThreadSessionChanges::everyField}) << "a stored session is new in every field";
    const std::shared_ptr<StreamingSession> other = sessionOf(registryOtherThread, sessionTurnB);
    streaming.registry().storeSession(other);
    EXPECT_EQ(heard.size(), 1) << "another thread's session is stored";
    EXPECT_EQ(managerFields,
        (QList<ChatStreamingManager::Field>{ChatStreamingManager::Field::sessions,
            ChatStreamingManager::Field::sessions}));
    heard.clear();
    heardByOther.clear();

    {
        // While the hold lives, notices are gathered; its end at the closing brace delivers answer
        // and timing as one set. The other session has no hold, so its two notices arrive as two
        // deliveries.
        const StreamingSession::NoticeHold hold = first->holdNotices();
        first->notify(Field::answer);
        first->notify(Field::timing);
    }
    other->notify(Field::store);
    other->notify(Field::store);
    EXPECT_EQ(heard, (QList<Fields>{Fields{Field::answer, Field::timing}}));
    EXPECT_EQ(heardByOther, (QList<Fields>{Fields{Field::store}, Fields{Field::store}}));
    // One entry per delivery, not per notice: one for the held pair and two for the other session.
    // The earlier stores added none.
    EXPECT_EQ(everyThread, (QStringList{sessionThread, registryOtherThread, registryOtherThread}));
    EXPECT_EQ(managerFields.size(), 2) << "a session's change is no write of the map";

    heard.clear();
    heardByOther.clear();
    streaming.registry().storeSession(sessionOf(sessionThread, sessionTurnB));
    // This session is no longer in the registry but still exists, and its notice must not reach
    // the screen; heard would otherwise have a third entry.
    first->notify(Field::turn);
    streaming.removeSession(sessionThread);
    EXPECT_EQ(heard, (QList<Fields>{ThreadSessionChanges::everyField, ThreadSessionChanges::everyField}))
        << "replaced, then dropped; the replaced session tells nothing";
    EXPECT_TRUE(heardByOther.isEmpty());

    // The other session is still stored and still notifies below, so the silence comes from the
    // destroyed screen.
    otherScreen.reset();
    other->notify(Field::store);
    EXPECT_TRUE(heardByOther.isEmpty()) << "an observation ends with its screen";
}

TEST_F(ChatStreamingManagerRegistryTest, AnEndedTurnsArtifactsStayWithItsThread)
{
    ChatStreamingManager &streaming = makeManager();
    const RunArtifact pullRequest{.artifactId = QStringLiteral("pr-1"), .kind = QStringLiteral("pull_request")};

    // Still running: its artifacts are the live turn's, not kept yet.
    std::shared_ptr<StreamingSession> running = sessionOf(sessionThread, sessionTurnA);
    editRenderer(*running, [&](TurnRendererState &state) { state.artifacts = {pullRequest}; });
    streaming.registry().storeSession(running);
    streaming.removeSession(sessionThread);
    EXPECT_TRUE(streaming.records().finishedArtifactsForThread(sessionThread).isEmpty());

    // Ended: kept under its turn, once however often it ends.
    for (int round = 0; round < 2; ++round) {
        std::shared_ptr<StreamingSession> ended = sessionOf(sessionThread, sessionTurnA);
        endTurn(*ended);
        // As the final state reported them.
        editRenderer(*ended, [&](TurnRendererState &state) { state.artifacts = {pullRequest}; });
        streaming.registry().storeSession(ended);
        // Replacing is what makes the ended session leave. The sessionTurnB session stored here is
        // itself replaced in the next round, but it has not ended and has no artifacts, so it adds
        // nothing.
        streaming.registry().storeSession(sessionOf(sessionThread, sessionTurnB));
    }
    EXPECT_EQ(streaming.records().finishedArtifactsForThread(sessionThread),
        (QList<TurnArtifacts>{{.turnId = sessionTurnA, .artifacts = {pullRequest}}}));
}

TEST_F(ChatStreamingManagerRegistryTest, FinishedTracesKeepTheNewestTwentyOneCopyPerTurn)
{
    ChatStreamingManager &streaming = makeManager();
    int changes = 0;
    QObject::connect(&streaming, &ChatStreamingManager::changed, [&] { ++changes; });
    // One more than the limit of 20: the trace of n = 1 drops out, which leaves 2 as the oldest
    // and 21 as the newest.
    for (int n = 1; n <= 21; ++n)
        streaming.records().recordFinishedTrace(traceOf(sessionUuid(n)), sessionThread);
    QList<WorkTrace> kept = streaming.records().finishedTraces.value(sessionThread);
    ASSERT_EQ(kept.size(), 20);
    EXPECT_EQ(kept.first().turnId, sessionUuid(2));
    EXPECT_EQ(kept.last().turnId, sessionUuid(21));

    // Turn 5 is still among the kept ones, so its trace is replaced and moves to the end: the
    // count stays 20 and nothing else has to drop out.
    streaming.records().recordFinishedTrace(traceOf(sessionUuid(5), QStringLiteral("again")), sessionThread);
    kept = streaming.records().finishedTraces.value(sessionThread);
    ASSERT_EQ(kept.size(), 20);
    EXPECT_EQ(kept.last().turnId, sessionUuid(5));
    EXPECT_EQ(kept.last().steps.first().text, QStringLiteral("again"));
    EXPECT_EQ(std::count_if(kept.cbegin(), kept.cend(), [](const WorkTrace &t) { return t.turnId == sessionUuid(5); }),
        1);
    // Recording a trace is silent, unlike recording a stop line, which notifies.
    EXPECT_EQ(changes, 0);
}

TEST_F(ChatStreamingManagerRegistryTest, AStopLineOverlappingAKeptOneIsIgnored)
{
    ChatStreamingManager &streaming = makeManager();
    int changes = 0;
    QObject::connect(&streaming, &ChatStreamingManager::changed, [&] { ++changes; });
    // The first stop is kept. The second shares message-1 with it and is ignored. The third is
    // kept although it has the turn of the second, because an ignored stop leaves none of its ids
    // behind.
    streaming.records().recordStoppedTurn(stopOf(sessionTurnA, {sessionTurnA, QStringLiteral("message-1")}),
        sessionThread);
    streaming.records().recordStoppedTurn(stopOf(sessionTurnB, {sessionTurnB, QStringLiteral("message-1")}),
        sessionThread);
    streaming.records().recordStoppedTurn(stopOf(sessionTurnB, {sessionTurnB}), sessionThread);
    // Another thread's stop lines are its own.
    streaming.records().recordStoppedTurn(stopOf(sessionTurnA, {sessionTurnA}), registryOtherThread);

    ASSERT_EQ(streaming.records().stoppedTurnsForThread(sessionThread).size(), 2);
    EXPECT_EQ(streaming.records().stoppedTurnsForThread(sessionThread).last().turnId, sessionTurnB);
    EXPECT_EQ(streaming.records().stoppedTurnsForThread(registryOtherThread).size(), 1);
    EXPECT_EQ(changes, 3);
    // An empty set overlaps with nothing, even while the thread has stop lines.
    EXPECT_FALSE(streaming.records().hasOverlappingStoppedTurn({}, sessionThread));
    EXPECT_FALSE(streaming.records().hasOverlappingStoppedTurn({sessionUuid(9)}, sessionThread));
    EXPECT_TRUE(
        streaming.records().hasOverlappingStoppedTurn({sessionUuid(9), QStringLiteral("message-1")}, sessionThread));
}

TEST_F(ChatStreamingManagerRegistryTest, RetainedQALogsDropTheLogWhoseLastEntryIsOldest)
{
    // Each case fills 20 logs, one per thread key "k00".."k19", then removes a
    // session with a log whose last entry is at the given minute.
    struct Case
    {
        const char *name;
        // Minute of each kept log's last entry by index; -1 for no entries.
        std::function<int(int)> minuteOf;
        int newMinute;
        QString dropped;
    };
    // Log i ends at minute 10 + i unless a case changes it, so the usual range is 10 to 29. Minute
    // 1 for k12 lies below that, k03 and k09 tie at 2 and the earlier key goes, and a new log at
    // minute 0 is older than all the others, so it is not kept.
    const Case cases[] = {
        {"an empty log is the distant past", [](int i) { return i == 7 ? -1 : 10 + i; }, 40, QStringLiteral("k07")},
        {"the oldest entry", [](int i) { return i == 12 ? 1 : 10 + i; }, 40, QStringLiteral("k12")},
        {"the first of equals", [](int i) { return i == 3 || i == 9 ? 2 : 10 + i; }, 40, QStringLiteral("k03")},
        {"the new log itself", [](int i) { return 10 + i; }, 0, sessionThread},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChatStreamingManager &streaming = makeManager();
        const QDateTime start = clock.now();
        // Entries get their time from the clock, so it is moved to the wanted minute before
        // recording. A negative minute records nothing and leaves the clock where it was.
        const auto logAt = [&](int minute) {
            auto log = std::make_shared<QAObservationLog>(clock, std::nullopt);
            if (minute >= 0) {
                clock.setNow(start.addSecs(60 * minute));
                log->record(QAObservationLog::Source::localAction, QStringLiteral("entry"));
            }
            return log;
        };
        // Written straight into the map, so the limit is not applied yet. The zero padding keeps
        // the keys in index order, k09 before k10.
        for (int i = 0; i < 20; ++i)
            streaming.records().retainedQALogs.insert(QString::asprintf("k%02d", i), logAt(c.minuteOf(i)));
        std::shared_ptr<StreamingSession> session = sessionOf(sessionThread, sessionTurnA);
        session->qaLog = logAt(c.newMinute);
        streaming.registry().storeSession(session);

        streaming.removeSession(sessionThread);
        EXPECT_EQ(streaming.records().retainedQALogs.size(), 20);
        EXPECT_FALSE(streaming.records().retainedQALogs.contains(c.dropped));
        EXPECT_TRUE(streaming.sessions().isEmpty());
        clock.setNow(start);
    }
}

TEST_F(ChatStreamingManagerRegistryTest, RemovingASessionWithoutALogKeepsTheRetainedLogs)
{
    ChatStreamingManager &streaming = makeManager();
    // k00 to k19 and the thread's own log make 21, and removing k00 brings that back to 20. With
    // the map full, a session without a log must neither push one out nor replace the log already
    // kept for its thread.
    for (int i = 0; i < 20; ++i)
        streaming.records().retainedQALogs.insert(QString::asprintf("k%02d", i),
            std::make_shared<QAObservationLog>(clock, std::nullopt));
    auto previous = std::make_shared<QAObservationLog>(clock, std::nullopt);
    streaming.records().retainedQALogs.insert(sessionThread, previous);
    streaming.records().retainedQALogs.remove(QStringLiteral("k00"));
    const auto before = streaming.records().retainedQALogs;
    streaming.registry().storeSession(sessionOf(sessionThread, sessionTurnA));

    streaming.removeSession(sessionThread);
    // The values are shared pointers, so this also shows that each thread still has the same log
    // object.
    EXPECT_EQ(streaming.records().retainedQALogs, before);
    // Nothing to remove: nothing happens.
    streaming.removeSession(registryOtherThread);
    EXPECT_EQ(streaming.records().retainedQALogs, before);
}

TEST_F(ChatStreamingManagerRegistryTest, QALogIsTheLiveSessionsElseTheRetainedOne)
{
    ChatStreamingManager &streaming = makeManager();
    const auto retained = std::make_shared<QAObservationLog>(clock, std::nullopt);
    streaming.records().retainedQALogs.insert(sessionThread, retained);
    EXPECT_EQ(streaming.qaLog(sessionThread), retained);
    EXPECT_EQ(streaming.qaLog(registryOtherThread), nullptr);

    std::shared_ptr<StreamingSession> session = sessionOf(sessionThread, sessionTurnA);
    streaming.registry().storeSession(session);
    EXPECT_EQ(streaming.qaLog(sessionThread), retained) << "a session without a log";
    session->qaLog = std::make_shared<QAObservationLog>(clock, std::nullopt);
    EXPECT_EQ(streaming.qaLog(sessionThread), session->qaLog);
}

TEST_F(ChatStreamingManagerRegistryTest, DiscardingAThreadForgetsWhatRemovingKeeps)
{
    ChatStreamingManager &streaming = makeManager();
    const auto log = std::make_shared<QAObservationLog>(clock, std::nullopt);
    // The second thread gets a log and a queue too, and a dispatch below; finding them afterwards
    // shows that the discard reached one thread only.
    streaming.records().retainedQALogs = {{sessionThread, log}, {registryOtherThread, log}};
    streaming.records().setQueuedMessages(
        {{sessionThread, {QueuedMessage{}}}, {registryOtherThread, {QueuedMessage{}}}});
    streaming.records().setReturnedDrafts({{sessionThread, ComposerDraft{QStringLiteral("draft")}}});
    streaming.records().setQueueFailures({{sessionThread, QStringLiteral("failed")}});
    const VoiceDispatch own = dispatchOf(sessionThread);
    const VoiceDispatch other = dispatchOf(registryOtherThread);
    streaming.records().voiceDispatches = {{own.id, own}, {other.id, other}};
    std::shared_ptr<StreamingSession> session = sessionOf(sessionThread, sessionTurnA);
    streaming.registry().storeSession(session);
    int drafts = 0;
    // Counts from here, after the draft was set, so only the discard can add to it.
    countNotices(streaming, ChatStreamingManager::Field::returnedDrafts, drafts);

    streaming.discardThreadState(sessionThread);

    EXPECT_FALSE(streaming.sessions().contains(sessionThread));
    EXPECT_EQ(streaming.records().retainedQALogs.keys(), QList<QString>{registryOtherThread});
    EXPECT_EQ(streaming.records().queuedMessages().keys(), QList<QString>{registryOtherThread});
    EXPECT_TRUE(streaming.records().returnedDrafts().isEmpty());
    EXPECT_EQ(drafts, 1);
    EXPECT_TRUE(streaming.records().queueFailures().isEmpty());
    EXPECT_EQ(streaming.records().voiceDispatches.keys(), QList<QUuid>{other.id});

    // A thread the manager holds nothing for.
    streaming.discardThreadState(sessionUuid(0xc1));
    // Nothing was held for that thread, so the other thread's queue stays and no draft notice goes
    // out.
    EXPECT_EQ(streaming.records().queuedMessages().size(), 1);
    EXPECT_EQ(drafts, 1);
}

TEST_F(ChatStreamingManagerRegistryTest, TearingDownStopsTheSessionsWorkAndItsRelay)
{
    RecordingSignposter signposts;
    RunLoopObservers runLoop;
    Journeys recorded(signposts, runLoop);
    journeys = recorded;
    ChatStreamingManager &streaming = makeManager();
    std::shared_ptr<StreamingSession> session = sessionOf(sessionThread, sessionTurnA);
    session->sendIntervals = recorded.beginSend();
    session->streamingTask = runningTask();
    session->terminalReconciliationTask = runningTask();
    session->terminalReconciliationGeneration = QUuid::createUuid();
    session->terminalReconciliationTurnId = sessionTurnA;
    const TaskHandle stopConfirmation = runningTask();
    // The confirmation of a stop is left running by a tear-down: it is the one of the three tasks
    // expected not to be cancelled.
    session->cancellationObservationTask = stopConfirmation;
    // A copy of the handle, since the tear-down clears the session's own field.
    const TaskHandle reconciliation = *session->terminalReconciliationTask;
    streaming.registry().storeSession(session);
    int changes = 0;
    QObject::connect(&streaming, &ChatStreamingManager::changed, [&] { ++changes; });

    streaming.tearDownSession(sessionThread);

    EXPECT_TRUE(streaming.sessions().isEmpty());
    EXPECT_EQ(changes, 1);
    // The streaming task stays on the session, cancelled, whereas the reconciliation task is
    // cancelled and cleared together with its generation and turn id.
    ASSERT_TRUE(session->streamingTask);
    EXPECT_TRUE(session->streamingTask->isCancelled());
    EXPECT_TRUE(reconciliation.isCancelled());
    EXPECT_FALSE(session->terminalReconciliationTask);
    EXPECT_FALSE(session->terminalReconciliationGeneration);
    EXPECT_FALSE(session->terminalReconciliationTurnId);
    EXPECT_FALSE(stopConfirmation.isCancelled());
    QStringList closed;
    // Only interval ends are gathered. Both intervals of the send must be closed with the reason
    // in their message, Accept before Send.
    for (const RecordingSignposter::Call &call : signposts.calls()) {
        if (call.kind == RecordingSignposter::Kind::end)
            closed << call.name + QStringLiteral(": ") + call.message;
    }
    EXPECT_EQ(closed, (QStringList{QStringLiteral("Accept: session closed"), QStringLiteral("Send: session closed")}));
    session->notify(StreamingSession::Field::turn);
    EXPECT_EQ(changes, 1);

    // With no session left the call changes nothing and so notifies nobody.
    streaming.tearDownSession(sessionThread);
    EXPECT_EQ(changes, 1);
    // journeys belongs to the fixture, but recorded was built on the local signposts and runLoop,
    // so it is emptied before they go out of scope.
    journeys = std::nullopt;
}

// The account's session ends the manager's sessions before the manager
// goes: they are recorded as at any write, their queues handed on, their
// work cancelled; a session a task still holds reaches nothing after.
TEST_F(ChatStreamingManagerRegistryTest, EndingTheSessionsRecordsThemAndStopsTheirWork)
{
    ChatStreamingManager &streaming = makeManager();
    // One session has ended and one is still running, each with a different task, so both the
    // records and the cancelling are covered.
    std::shared_ptr<StreamingSession> ended = sessionOf(sessionThread, sessionTurnA);
    endTurn(*ended);
    ended->streamingTask = runningTask();
    std::shared_ptr<StreamingSession> running = sessionOf(registryOtherThread, sessionTurnB);
    running->terminalReconciliationTask = runningTask();
    streaming.registry().storeSession(ended);
    streaming.registry().storeSession(running);
    const TaskHandle stopConfirmation = runningTask();
    // Registered with the stopper rather than on a session, yet ending the sessions has to cancel
    // it too. tearDownSession differs: it leaves a session's stop confirmation running.
    streaming.stopper().confirmations().begin(sessionTurnB, QUuid::createUuid(), stopConfirmation);

    // What the notification of the sessions' end sees: their records.
    std::optional<qsizetype> tracesAtFirstChange;
    std::optional<bool> endedAtFirstChange;
    int changes = 0;
    QObject::connect(&streaming, &ChatStreamingManager::changed, [&] {
        // The increment happens inside the condition, so only the first notice takes the snapshot.
        if (!changes++) {
            tracesAtFirstChange = streaming.records().finishedTraces.value(sessionThread).size();
            endedAtFirstChange = streaming.records().endedTurnIds.contains(sessionTurnA);
        }
    });

    streaming.endSessions();

    // The records are written before the notice goes out: an observer that reads them on the first
    // change already finds the trace and the ended turn.
    EXPECT_EQ(tracesAtFirstChange, 1);
    EXPECT_EQ(endedAtFirstChange, true);
    EXPECT_EQ(changes, 1) << "the sessions, once";
    // The running session's queue is handed on as well, since that session is dropped and not
    // replaced.
    EXPECT_EQ(collaborators.calls,
        (QStringList{QStringLiteral("continue queue ") + sessionThread,
            QStringLiteral("continue queue ") + registryOtherThread}));
    EXPECT_TRUE(ended->streamingTask->isCancelled());
    EXPECT_TRUE(running->terminalReconciliationTask->isCancelled());
    EXPECT_TRUE(stopConfirmation.isCancelled());
    EXPECT_TRUE(streaming.sessions().isEmpty());

    manager.reset();
    // The local pointer keeps the session alive past the manager, as a task would. Its notice and
    // its callback must then do nothing, so the callback cannot rely on the manager being there.
    running->notify(StreamingSession::Field::turn);
    running->onTerminalRendered(*running);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(collaborators.calls.size(), 2);
}

TEST_F(ChatStreamingManagerRegistryTest, TheEndOfATurnLetsTheQueueGoOnAndOffersNotificationsOnlyWhenUnseen)
{
    struct Case
    {
        const char *name;
        SessionStoreEnd end;
        bool onScreen;
        bool inFront;
        bool away;
        bool offers;
    };
    // Only a completed turn can lead to an offer, and only if it went unseen. Seen means that
    // onScreen and inFront hold and away does not; the last three cases each break one of these.
    const Case cases[] = {
        {"cancelled", SessionStoreEnd::cancelled, false, false, true, false},
        {"failed", SessionStoreEnd::failed, false, false, true, false},
        {"completed and seen", SessionStoreEnd::completed, true, true, false, false},
        {"completed in the background", SessionStoreEnd::completed, true, false, false, true},
        {"completed on another thread", SessionStoreEnd::completed, false, true, false, true},
        {"completed while away", SessionStoreEnd::completed, true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChatStreamingManager &streaming = makeManager();
        collaborators.calls.clear();
        calls.clear();
        collaborators.visibleThread = c.onScreen ? std::optional(sessionThread) : std::nullopt;
        collaborators.active = c.inFront;
        collaborators.away = c.away;
        std::shared_ptr<StreamingSession> session = sessionOf(sessionThread, sessionTurnA);
        session->agentDisplayName = QStringLiteral("Builder");
        streaming.registry().storeSession(session);
        endTurn(*session, c.end);

        // Rendered twice on purpose: releasing the queue and refreshing the lists happen each
        // time, the offer once per turn.
        session->noteTerminalRendered();
        session->noteTerminalRendered();

        EXPECT_EQ(collaborators.calls.count(QStringLiteral("release for queue ") + sessionThread), 2);
        EXPECT_EQ(calls.count(QStringLiteral("refresh thread lists ") + sessionThread), 2);
        // Asked at most once per turn.
        EXPECT_EQ(collaborators.calls.count(QStringLiteral("offer notifications Builder")), c.offers ? 1 : 0);
    }
}

TEST_F(ChatStreamingManagerRegistryTest, TheNotificationOfferNamesTheAgentOfTheTurn)
{
    ChatStreamingManager &streaming = makeManager();
    // Makes the end unseen, without which there would be no offer to read the name from.
    collaborators.active = false;
    Thread thread;
    thread.id = sessionThread;
    thread.agentName = QStringLiteral("Thread agent");
    thread.latestTurn = LatestTurn{.turnId = sessionTurnA, .agentName = QStringLiteral("Latest agent")};
    collaborators.threads[sessionThread] = thread;

    std::shared_ptr<StreamingSession> session = sessionOf(sessionThread, sessionTurnA);
    // With neither a role nor an agentDisplayName, the name has to come from the thread: from its
    // latest turn while that is this session's turn, and otherwise from the thread itself.
    session->roleId.reset();
    streaming.registry().storeSession(session);
    endTurn(*session);
    session->noteTerminalRendered();

    // The thread's latest turn is neither this turn nor an earlier one of it.
    collaborators.threads[sessionThread].latestTurn->turnId = sessionUuid(7);
    // A new turn id also allows a second offer, because one is made per turn.
    session->setTurnId(sessionTurnB);
    endTurn(*session);
    session->noteTerminalRendered();

    EXPECT_EQ(collaborators.calls.filter(QStringLiteral("offer")),
        (QStringList{QStringLiteral("offer notifications Latest agent"),
            QStringLiteral("offer notifications Thread agent")}));
}

TEST_F(ChatStreamingManagerRegistryTest, AnEndRenderedAfterTheManagerWentDoesNothing)
{
    ChatStreamingManager &streaming = makeManager();
    collaborators.active = false;
    std::shared_ptr<StreamingSession> session = sessionOf(sessionThread, sessionTurnA);
    streaming.registry().storeSession(session);
    endTurn(*session);
    manager.reset();

    // Storing installed a callback on the session, and the end is rendered here after the manager
    // behind it is gone.
    session->noteTerminalRendered();
    EXPECT_TRUE(collaborators.calls.filter(QStringLiteral("offer")).isEmpty());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ChatStreamingManagerRegistryTest, AStreamingTurnIsFoundByItsLowercasedThreadAndAnyCaseOfItsId)
{
    struct Case
    {
        const char *name;
        QString storedThread;
        QString askedTurn;
        std::function<void(StreamingSession &)> edit;
        bool streaming;
    };
    const auto none = [](StreamingSession &) {};
    // The turn id matches in any case, but the thread id is lowercased for the lookup, so a
    // session stored under capitals is not found even when asked for with the same capitals.
    const Case cases[] = {
        {"streaming", sessionThread, sessionTurnA, none, true},
        {"turn id in capitals", sessionThread, sessionTurnA.toUpper(), none, true},
        {"another turn", sessionThread, sessionTurnB, none, false},
        {"stored under capitals", sessionThread.toUpper(), sessionTurnA, none, false},
        {"no task", sessionThread, sessionTurnA, [](StreamingSession &s) { s.streamingTask.reset(); }, false},
        {"cancelled task", sessionThread, sessionTurnA, [](StreamingSession &s) { s.streamingTask->cancel(); }, false},
        {"ended", sessionThread, sessionTurnA, [](StreamingSession &s) { endStore(s); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChatStreamingManager &streaming = makeManager();
        std::shared_ptr<StreamingSession> session = sessionOf(c.storedThread, sessionTurnA);
        // Set before the edit, because two of the edits drop or cancel it. The ended case keeps
        // its running task, so the ended store alone decides there.
        session->streamingTask = runningTask();
        c.edit(*session);
        streaming.registry().storeSession(session);
        EXPECT_EQ(streaming.isStreamingTurn(c.askedTurn, c.storedThread), c.streaming);
    }
    EXPECT_FALSE(manager->isStreamingTurn(sessionTurnA, registryOtherThread));
}

TEST_F(ChatStreamingManagerRegistryTest, ActiveTurnsEverywhereAreRehydratedAsACompleteListWithoutNewSessions)
{
    ChatStreamingManager &streaming = makeManager();
    std::shared_ptr<StreamingSession> live = sessionOf(sessionThread, sessionTurnA);
    streaming.registry().storeSession(live);

    // The listing fails: nothing is known, nothing changes.
    const ActiveTurnRefreshResult failed = runTask(streaming.refreshActiveTurnsEverywhere());
    EXPECT_TRUE(failed.turns.isEmpty());
    // A failed listing also gives an empty list, and this flag is what keeps it from reading as no
    // active turns. The live session is therefore neither loaded nor ended.
    EXPECT_FALSE(failed.isAuthoritative);
    EXPECT_EQ(calls, QStringList{QStringLiteral("list active -")});
    EXPECT_FALSE(live->turnSessionStore().terminalState());

    calls.clear();
    TurnsAPI::ActiveTurnSummary elsewhere;
    elsewhere.turnId = sessionTurnB;
    elsewhere.threadId = registryOtherThread;
    elsewhere.status = QStringLiteral("running");
    listActiveTurns = [elsewhere](std::optional<QString>) {
        return TurnsAPI::ActiveTurnListResponse{.turns = {elsewhere}};
    };
    // The load answers that the turn is completed, which is how the live session gets its terminal
    // state below.
    loadTurnState = answering(terminalSessionSnapshot(sessionTurnA, "completed"));

    const ActiveTurnRefreshResult listed = runTask(streaming.refreshActiveTurnsEverywhere());

    ASSERT_EQ(listed.turns.size(), 1);
    EXPECT_EQ(listed.turns.first().turnId, sessionTurnB);
    EXPECT_TRUE(listed.isAuthoritative);
    // The listed turn runs in a thread without a session, and the refresh reports it without
    // making one.
    EXPECT_FALSE(streaming.sessions().contains(registryOtherThread));
    // A complete list no longer holds the live turn: its state is loaded.
    EXPECT_EQ(calls,
        (QStringList{QStringLiteral("list active -"), QStringLiteral("default load state ") + sessionTurnA}));
    EXPECT_TRUE(live->turnSessionStore().terminalState());
}

TEST_F(ChatStreamingManagerRegistryTest, ReconcilingAllSessionsStartsItsWorkAndReturnsAtOnce)
{
    ChatStreamingManager &streaming = makeManager();
    streaming.registry().storeSession(sessionOf(sessionThread, sessionTurnA));
    streaming.registry().storeSession(sessionOf(registryOtherThread, sessionTurnB));
    listActiveTurns = [](std::optional<QString>) { return TurnsAPI::ActiveTurnListResponse{}; };

    streaming.reconcileStreamingSessions();
    // Nothing has run yet: the work starts once events are pumped.
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(collaborators.calls.isEmpty());

    // The calls may come in any order, so the test waits for three of them and for the waiting
    // work, then looks for each.
    ASSERT_TRUE(
        pumpUntil([&] { return calls.size() >= 3 && collaborators.calls.contains(QStringLiteral("waiting work")); }));
    EXPECT_TRUE(calls.contains(QStringLiteral("load state ") + sessionTurnA));
    EXPECT_TRUE(calls.contains(QStringLiteral("load state ") + sessionTurnB));
    EXPECT_TRUE(calls.contains(QStringLiteral("list active -")));

    // Work not begun when the manager goes never runs.
    calls.clear();
    collaborators.calls.clear();
    manager->reconcileStreamingSessions();
    // Destroyed before any event is pumped, while the work is still only scheduled.
    manager.reset();
    test::pumpEvents();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(collaborators.calls.filter(QStringLiteral("waiting work")).isEmpty());
}

TEST_F(ChatStreamingManagerRegistryTest, ALocalAnswerGoesToTheSessionRunningExactlyThatTurn)
{
    ChatStreamingManager &streaming = makeManager();
    std::shared_ptr<StreamingSession> other = sessionOf(sessionThread, sessionTurnB);
    std::shared_ptr<StreamingSession> session = sessionOf(registryOtherThread, sessionTurnA);
    streaming.registry().storeSession(other);
    streaming.registry().storeSession(session);
    const auto changes = countSessionChanges(*session);

    // Capitals do not match here, unlike in isStreamingTurn, which accepts a turn id in any case.
    // The second call names a turn no session runs.
    streaming.recordLocalAnswer(QStringLiteral("Done."), sessionTurnA.toUpper(), 1);
    streaming.recordLocalAnswer(QStringLiteral("Done."), sessionUuid(9), 1);
    EXPECT_FALSE(session->localAnswer);
    EXPECT_FALSE(other->localAnswer);
    EXPECT_EQ(*changes, 0);

    // Passes 2 where the ignored calls passed 1, so the recorded value shows which call was taken.
    streaming.recordLocalAnswer(QStringLiteral("Done."), sessionTurnA, 2);
    EXPECT_EQ(session->localAnswer, (StreamingSession::LocalAnswer{sessionTurnA, QStringLiteral("Done."), 2}));
    EXPECT_FALSE(other->localAnswer);
    EXPECT_EQ(*changes, 1);
}

} // namespace
} // namespace quorell::test

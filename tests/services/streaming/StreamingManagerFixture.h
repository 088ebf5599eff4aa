#pragma once

// A streaming manager over recording collaborators and scripted operations:
// every operation writes a line into `calls` and answers what the test set;
// an operation the test did not script throws. The manager's clock is the
// fake clock, so advancing it drives the manager's polls; each of its sleeps
// is written into `calls` as "sleep <milliseconds>".

#include "base/time/Clock.h"
#include "models/chat/TurnRequests.h"
#include "models/workspace/Thread.h"
#include "services/account/BackendUser.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/SendQueue.h"
#include "services/streaming/StreamingCollaborators.h"
#include "services/streaming/TurnBackend.h"
#include "tests/services/TurnRunnerFixture.h"
#include "tests/services/TurnStreamTestEvents.h"
#include "tests/services/streaming/StreamingSessionFixture.h"
#include "tests/support/FakeClock.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QStringList>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>

namespace quorell::test {

// Counts into count the manager's notices of field while the manager lives.
inline void countNotices(ChatStreamingManager &streaming, ChatStreamingManager::Field field, int &count)
{
    // The connection has no receiver object, so it ends only when streaming is destroyed. The
    // lambda keeps a reference to count, which must therefore outlive the manager, including any
    // notice sent during its destruction.
    QObject::connect(&streaming, &ChatStreamingManager::changed, [field, &count](ChatStreamingManager::Field told) {
        if (told == field)
            ++count;
    });
}

// Writes each call down as one line of `calls`:
//   "continue queue <thread>", "release for queue <thread>",
//   "requeue <thread> <message id>", "offer notifications <agent>",
//   "take stamp <thread>", "invalidate lists <uid> <wyrle or ->",
//   "refresh lists <uid> <wyrle>", "refresh metadata <thread>",
//   "refresh messages <thread>", "skills <role or ->", "waiting work",
//   "announce <text>".
// The queue's three calls go on to `queue` when the test sets one.
class RecordingStreamingCollaborators final : public TurnQueueHandoff,
                                              public TurnStartContext,
                                              public TurnPresence,
                                              public ThreadRefreshes,
                                              public TurnWorkspaceLookup
{
public:
    // One object fills all five roles, so the calls made through the different interfaces land in
    // a single list and their order can be compared. The object must outlive the manager that is
    // given these parts.
    StreamingCollaborators parts() { return {*this, *this, *this, *this, *this}; }

    void continueQueueAfterTurn(const std::shared_ptr<StreamingSession> &session, const QString &threadId) override
    {
        // The line is written before the call goes on to queue, so it stands ahead of the lines
        // that the queue's own work causes.
        calls << QStringLiteral("continue queue ") + threadId;
        if (queue)
            queue->continueQueueAfterTurn(session, threadId);
    }
    void releaseSessionForQueue(const std::shared_ptr<StreamingSession> &session) override
    {
        calls << QStringLiteral("release for queue ") + session->threadId;
        if (queue)
            queue->advanceQueueWhenOffscreen(session);
    }
    QCoro::Task<void> requeueRefusedStart(QueuedMessage message, std::shared_ptr<StreamingSession> session,
        QString threadId) override
    {
        // The id has to be read here, because the message is moved away in the forwarding call
        // below. Without a queue the refused message is only noted and then dropped.
        calls << QStringLiteral("requeue %1 %2").arg(threadId, message.id.toString(QUuid::WithoutBraces));
        if (queue)
            co_await queue->requeueRefusedStart(std::move(message), std::move(session), std::move(threadId));
    }
    // This and the other plain getters leave no line in calls; they answer from the public fields,
    // which a test may change between two steps.
    std::optional<QString> visibleThreadId() const override { return visibleThread; }
    bool applicationIsActive() const override { return active; }
    bool wasAway(const QDateTime &) const override { return away; }
    void offerReplyNotifications(const QString &agentName) override
    {
        calls << QStringLiteral("offer notifications ") + agentName;
    }
    DraftsAPI::SentStamp takeSentStamp(const QString &threadId) override
    {
        // Taking does not use the stamp up: each call returns the same sentStamp, whatever the
        // thread, so the lines in calls are what show how often it was taken.
        calls << QStringLiteral("take stamp ") + threadId;
        return sentStamp;
    }
    std::optional<TaskHandle> pendingClaudeSave(const QString &threadId) const override
    {
        // A thread without an entry has no pending save and gives nullopt. An entry stays until
        // the test removes it, even when its task has finished.
        const auto found = claudeSaves.find(threadId);
        return found == claudeSaves.end() ? std::nullopt : std::optional<TaskHandle>(found->second);
    }
    void invalidateThreadLists(const QString &uid, const std::optional<QString> &wyrleId) override
    {
        // A missing wyrle is written as a dash, so user "u1" without one gives "invalidate lists
        // u1 -".
        calls << QStringLiteral("invalidate lists %1 %2").arg(uid, wyrleId.value_or(QStringLiteral("-")));
    }
    QCoro::Task<void> refreshWyrleThreadsAfterTurn(QString uid, QString wyrleId) override
    {
        // The refreshes end at once without suspending, so a caller that awaits them carries on
        // straight away and no refresh is ever seen half done.
        calls << QStringLiteral("refresh lists %1 %2").arg(uid, wyrleId);
        co_return;
    }
    QCoro::Task<void> refreshThreadMetadata(QString threadId) override
    {
        calls << QStringLiteral("refresh metadata ") + threadId;
        co_return;
    }
    QCoro::Task<void> requestThreadMessagesRefresh(QString threadId) override
    {
        calls << QStringLiteral("refresh messages ") + threadId;
        co_return;
    }
    QCoro::Task<QString> enabledSkills(std::optional<QString> roleId) override
    {
        calls << QStringLiteral("skills ") + roleId.value_or(QStringLiteral("-"));
        co_return QString(skills);
    }
    bool agentSendsBlocked() const override { return sendsBlocked; }
    void announce(const QString &text) override { calls << QStringLiteral("announce ") + text; }
    std::optional<QString> wyrleIdForThread(const QString &threadId) const override
    {
        const auto found = wyrleByThread.find(threadId);
        return found == wyrleByThread.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    std::optional<QList<Role>> rolesOfWyrle(const QString &wyrleId) const override
    {
        // An unknown wyrle gives nullopt, which a test can tell apart from a wyrle scripted with
        // an empty list of roles.
        const auto found = rolesByWyrle.find(wyrleId);
        return found == rolesByWyrle.end() ? std::nullopt : std::optional<QList<Role>>(found->second);
    }
    std::optional<QString> defaultWyrleId() const override { return defaultWyrle; }
    std::optional<Thread> storedThread(const QString &threadId) const override
    {
        const auto found = threads.find(threadId);
        return found == threads.end() ? std::nullopt : std::optional<Thread>(found->second);
    }
    QCoro::Task<bool> refreshWaitingWork() override
    {
        calls << QStringLiteral("waiting work");
        // The answer is true each time; there is no script for the other result.
        co_return true;
    }

    // This is not the fixture's calls list. The order between a collaborator line and a backend or
    // sleep line cannot be read from the two lists.
    QStringList calls;
    // Not owned. The test keeps the queue alive for as long as calls may be forwarded, or sets
    // this back to null.
    SendQueue *queue{nullptr};
    std::optional<QString> visibleThread;
    bool active{true};
    bool away{false};
    DraftsAPI::SentStamp sentStamp{};
    std::map<QString, TaskHandle> claudeSaves;
    QString skills;
    bool sendsBlocked{false};
    std::map<QString, QString> wyrleByThread;
    std::map<QString, QList<Role>> rolesByWyrle;
    std::optional<QString> defaultWyrle;
    std::map<QString, Thread> threads;
};

// The fake clock, writing each sleep down as "sleep <milliseconds>".
class SleepRecordingClock final : public Clock
{
public:
    // Keeps references to both arguments, so the clock and the list must outlive this object.
    SleepRecordingClock(FakeClock &clock, QStringList &calls)
        : m_clock(clock)
        , m_calls(calls)
    {
    }

    QDateTime now() const override { return m_clock.now(); }
    Instant monotonicNow() const override { return m_clock.monotonicNow(); }

protected:
    QCoro::Task<void> doSleep(std::chrono::milliseconds duration, CancellationToken token) override
    {
        // Written when the sleep begins, not when it ends, so a sleep that is later cancelled
        // still leaves its line. A sleep of five seconds reads "sleep 5000".
        m_calls << QStringLiteral("sleep %1").arg(duration.count());
        co_await m_clock.sleep(duration, std::move(token));
    }

private:
    FakeClock &m_clock;
    QStringList &m_calls;
};

// Owns the manager and everything handed to it. Scripts start out empty, so an operation the test
// did not expect shows up as an exception rather than as a made-up answer. A test that needs the
// manager calls makeManager itself, since nothing here does so during set-up.
class StreamingManagerFixture : public StreamingSessionFixture
{
protected:
    void TearDown() override
    {
        // The manager goes before the base class tears down, because it was built from the base's
        // session dependencies and may still use them while it is being destroyed.
        manager.reset();
        StreamingSessionFixture::TearDown();
    }

    // The jobs' backend: each call writes "<call> <argument>" into calls
    // and runs the fixture's script; an unscripted one throws.
    class RecordingTurnBackend final : public TurnStarts, public TurnCancels, public ActiveTurnReads, public TurnAnswers
    {
    public:
        explicit RecordingTurnBackend(StreamingManagerFixture &fixture)
            : m_fixture(fixture)
        {
        }

        // One recorder stands behind all four backend interfaces, so starts, cancels, reads and
        // answers share the order of the fixture's list.
        TurnBackend parts() { return {*this, *this, *this, *this}; }

        QCoro::Task<StartTurnResponse> startTurn(TurnSend send, QString clientMessageId, QUuid traceId,
            DraftsAPI::SentStamp sentStamp) override
        {
            const QString threadId = send.threadId;
            m_fixture.calls << QStringLiteral("start %1 %2 %3 %4")
                                   .arg(threadId, send.content, send.roleId.value_or(QStringLiteral("-")),
                                       clientMessageId);
            StartRequest request;
            // An empty list is left as nullopt in the record, so a start without files compares
            // equal to nullopt and not to an empty QStringList.
            if (!send.fileAttachmentIds.isEmpty())
                request.attachmentIds = std::move(send.fileAttachmentIds);
            request.parentMessageId = std::move(send.parentMessageId);
            request.fromComposer = send.fromComposer;
            request.traceId = traceId;
            request.sentStamp = std::move(sentStamp);
            // Recorded before the script is checked, so even a start that throws leaves both its
            // line and its request. The entry at index n belongs to the n-th "start" line,
            // counting from zero.
            m_fixture.startRequests.append(std::move(request));
            if (!m_fixture.startTurn)
                throw std::runtime_error("unscripted start");
            co_return co_await m_fixture.startTurn(threadId);
        }
        QCoro::Task<StartTurnResponse> startSteeredTurn(TurnsAPI::SteeredTurnRequest request, QString clientMessageId,
            QUuid, CancellationToken token) override
        {
            // The line is built before request is moved into the script below. The trace id of a
            // steered turn is not kept; the token goes on to the script, which lets a test watch a
            // steered start being cancelled.
            m_fixture.calls << QStringLiteral("steer %1 %2 %3")
                                   .arg(request.threadId, request.steeredFromTurnId.value_or(QStringLiteral("-")),
                                       clientMessageId);
            if (!m_fixture.startSteeredTurn)
                throw std::runtime_error("unscripted steer");
            co_return co_await m_fixture.startSteeredTurn(std::move(request), std::move(token));
        }
        QCoro::Task<TurnStateSnapshot> cancelTurn(QString turnId) override
        {
            m_fixture.calls << QStringLiteral("cancel ") + turnId;
            co_return co_await scripted(m_fixture.cancelTurn, turnId, "cancel");
        }
        QCoro::Task<TurnsAPI::ActiveTurnListResponse> listActiveTurns(std::optional<QString> threadId) override
        {
            m_fixture.calls << QStringLiteral("list active ") + threadId.value_or(QStringLiteral("-"));
            if (!m_fixture.listActiveTurns)
                throw std::runtime_error("unscripted list active");
            // This script is a plain function, so the answer comes without suspending. A test
            // cannot hold this call open as it can with the coroutine scripts.
            co_return m_fixture.listActiveTurns(threadId);
        }
        QCoro::Task<TurnStateSnapshot> loadTurnStateAs(QString turnId, QString userId) override
        {
            m_fixture.calls << QStringLiteral("load state %1 as %2").arg(turnId, userId);
            co_return co_await scripted(m_fixture.loadTurnState, turnId, "load state");
        }
        QCoro::Task<TurnStateSnapshot> loadTurnState(QString turnId) override
        {
            // Three loads share the loadTurnState script, and only the line tells them apart:
            // "load state X" comes from the manager's operation, "load state X as U" from the read
            // for a given user, and "default load state X" from this one.
            m_fixture.calls << QStringLiteral("default load state ") + turnId;
            co_return co_await scripted(m_fixture.loadTurnState, turnId, "load state");
        }
        QCoro::Task<void> resolveApproval(ApprovalCardAction action) override
        {
            m_fixture.calls << QStringLiteral("resolve %1 %2").arg(action.turnId, action.choice);
            if (!m_fixture.resolveApproval)
                throw std::runtime_error("unscripted resolve");
            co_await m_fixture.resolveApproval(action);
        }
        QCoro::Task<TurnStateSnapshot> answerTurn(QString turnId, QString answer) override
        {
            // The script is given only the turn id, so the answer's text can be checked only
            // through this line.
            m_fixture.calls << QStringLiteral("answer %1 %2").arg(turnId, answer);
            co_return co_await scripted(m_fixture.answerTurn, turnId, "answer");
        }
        QCoro::Task<TurnStateSnapshot> resumeTurn(QString turnId) override
        {
            m_fixture.calls << QStringLiteral("resume ") + turnId;
            co_return co_await scripted(m_fixture.resumeTurn, turnId, "resume");
        }

    private:
        StreamingManagerFixture &m_fixture;
    };

    // Collects the parts from the fixture's members. Backend, collaborators and clock are objects
    // of the fixture, so a test that changes their fields later changes what an already built
    // manager sees.
    ChatStreamingManager::Dependencies managerDependencies()
    {
        return ChatStreamingManager::Dependencies{
            .operations = operations(),
            .backend = turnBackend.parts(),
            .collaborators = collaborators.parts(),
            .analytics = service(),
            .clock = managerClock,
            .session = dependencies(),
            .userId = accountUserId,
            .backendUser = backendUser,
        };
    }

    // The manager's own operations: each writes "<operation> <argument>"
    // into calls and runs the scripted answer; an unscripted one throws.
    ChatStreamingManager::Operations operations()
    {
        // The lambdas capture the fixture and not the scripts, so replacing a script field takes
        // effect at the next call, without making a new manager.
        ChatStreamingManager::Operations ops;
        ops.loadTurnStateOperation = [this](QString turnId) -> QCoro::Task<TurnStateSnapshot> {
            calls << QStringLiteral("load state ") + turnId;
            co_return co_await scripted(loadTurnState, turnId, "load state");
        };
        ops.loadMessageOperation = [this](QString messageId) -> QCoro::Task<ChatMessage> {
            calls << QStringLiteral("load message ") + messageId;
            if (!loadMessage)
                throw std::runtime_error("unscripted load message");
            co_return loadMessage(messageId);
        };
        ops.loadThreadEventsOperation = [this](QString threadId) -> QCoro::Task<ThreadsAPI::ThreadEventListResponse> {
            calls << QStringLiteral("load events ") + threadId;
            if (!loadThreadEvents)
                throw std::runtime_error("unscripted load events");
            co_return loadThreadEvents(threadId);
        };
        ops.loadMessagesOperation = [this](QString threadId) -> QCoro::Task<QList<ChatMessage>> {
            calls << QStringLiteral("load messages ") + threadId;
            if (!loadMessages)
                throw std::runtime_error("unscripted load messages");
            co_return loadMessages(threadId);
        };
        // Reads the same flag as agentSendsBlocked does, so sendsBlocked decides both answers and
        // they cannot disagree.
        ops.canStartAgentTurn = [this] { return !collaborators.agentSendsBlocked(); };
        ops.makeTurnRunner = [this] { return runner.runner(); };
        ops.refreshThreadListsAfterTurnEnded = [this](const QString &threadId) {
            calls << QStringLiteral("refresh thread lists ") + threadId;
        };
        return ops;
    }

    ChatStreamingManager &makeManager()
    {
        // On a second call the new manager is built first and only then is the old one destroyed,
        // so both exist for a moment. References returned earlier dangle after that.
        manager = std::make_unique<ChatStreamingManager>(managerDependencies());
        return *manager;
    }

    // A session of the thread, stored in the manager, following turnId when given.
    std::shared_ptr<StreamingSession> storedSession(const std::optional<QString> &turnId = sessionTurnA)
    {
        // Needs makeManager to have run, since the registry belongs to the manager. The turn id is
        // adopted before storing, so the registry never holds this session without it; passing
        // nullopt stores a session that follows no turn yet.
        std::shared_ptr<StreamingSession> session = makeSession();
        if (turnId)
            session->adoptTurnId(*turnId);
        manager->registry().storeSession(session);
        return session;
    }

    // backend (listening) streams turnId of the session thread to its
    // completed end once, and the runner finds its saved reply "reply-1".
    void serveCompletedTurn(fake::FakeBackend &backend, const QString &turnId)
    {
        using namespace std::chrono_literals;
        // The text fact is number 1 and the terminal fact number 2, with the replayed event
        // between them. The terminal fact names "reply-1", the same id as the message put into
        // threadMessages below; were the two to differ, the reply the turn points at would not be
        // there to find.
        QByteArray body = factEvent(turnId, 1, "text", {{QStringLiteral("delta"), QStringLiteral("Deployed.")}});
        body += replayedEvent();
        body += factEvent(turnId, 2, "terminal",
            {{QStringLiteral("outcome"), QStringLiteral("completed")},
                {QStringLiteral("message_id"), QStringLiteral("reply-1")}});
        body += catchUpEvent(turnId, sessionThread, "completed", QStringLiteral("Deployed."), 5);
        // All events go out in one piece without delay, and the reply serves a single request. A
        // test that makes the runner connect again has to script a further one.
        backend.on("GET", "/api/v1/turns/{turn_id}/events").once(fake::Reply::eventStream({{0ms, body}}));
        // The URL is read now, which is why the backend must already be listening.
        runner.apiBaseURL = backend.apiUrl().toString();
        runner.threadMessages[sessionThread] = {
            agentReply(QStringLiteral("reply-1"), sessionThread, turnId, QStringLiteral("Deployed."))};
    }

    // Runs the event loop and moves the fake clock on by step until task has
    // ended; false when it is still running after many steps. A copy of the
    // handle: the task may clear the field it came from.
    bool finishOnClock(TaskHandle task, std::chrono::milliseconds step = std::chrono::seconds(5))
    {
        // Events are pumped before the clock moves, so that the task can reach its next sleep and
        // be waiting when time passes. A sleep of 12 seconds with the default step takes three
        // advances (5, 10, 15). The limit of 1000 rounds lets at most 5000 seconds of fake time
        // pass at that step, so a task that never ends fails the test instead of hanging it.
        for (int steps = 0; steps < 1000 && !task.isFinished(); ++steps) {
            test::pumpEvents();
            // Checked again after pumping, so the clock does not move once the task is done and
            // the final time stays exact to the step.
            if (!task.isFinished())
                clock.advance(step);
        }
        // Lets work that was queued by the task's end run before the caller checks its results.
        test::pumpEvents();
        return task.isFinished();
    }

    using SnapshotScript = std::function<QCoro::Task<TurnStateSnapshot>(QString turnId)>;

    // A script answering snapshot at once.
    static SnapshotScript answering(TurnStateSnapshot snapshot)
    {
        // The lambda holds its own snapshot and returns a copy on each call, so one script can
        // answer any number of loads, whatever the turn id.
        return [snapshot](QString) -> QCoro::Task<TurnStateSnapshot> { co_return TurnStateSnapshot(snapshot); };
    }

    // What each start was given beyond the line in calls.
    struct StartRequest
    {
        // Has a value only when the start carried at least one file.
        std::optional<QStringList> attachmentIds;
        std::optional<QString> parentMessageId;
        bool fromComposer{false};
        QUuid traceId;
        DraftsAPI::SentStamp sentStamp;
    };

    // Declared ahead of manager, like the other parts lent to it, because members are destroyed in
    // reverse order and the manager must go first.
    RecordingStreamingCollaborators collaborators;
    // The person the manager's sends are from.
    BackendUser backendUser;
    // One entry per startTurn call; steered starts add none.
    QList<StartRequest> startRequests;
    // The runner of every watch; point its apiBaseURL at a loopback stream.
    TurnRunnerFixture runner;
    QStringList calls;
    // Comes after calls, and the base class's clock exists before both, since this object keeps
    // references to the two.
    SleepRecordingClock managerClock{clock, calls};
    // Scripts; empty ones make their operation throw.
    std::function<QCoro::Task<StartTurnResponse>(QString threadId)> startTurn;
    // The only script that is handed a cancellation token.
    std::function<QCoro::Task<StartTurnResponse>(TurnsAPI::SteeredTurnRequest, CancellationToken)> startSteeredTurn;
    SnapshotScript cancelTurn;
    SnapshotScript loadTurnState;
    SnapshotScript answerTurn;
    SnapshotScript resumeTurn;
    std::function<TurnsAPI::ActiveTurnListResponse(std::optional<QString> threadId)> listActiveTurns;
    std::function<QCoro::Task<void>(ApprovalCardAction)> resolveApproval;
    std::function<ChatMessage(QString messageId)> loadMessage;
    std::function<ThreadsAPI::ThreadEventListResponse(QString threadId)> loadThreadEvents;
    std::function<QList<ChatMessage>(QString threadId)> loadMessages;
    // Made while the fixture is still being constructed, which works because the constructor only
    // stores the reference and reads no member through it.
    RecordingTurnBackend turnBackend{*this};
    // Empty until makeManager runs, and reset in TearDown before the members above are destroyed.
    std::unique_ptr<ChatStreamingManager> manager;

private:
    // Shared by the operations whose answer is a snapshot. The script is held by reference, and a
    // suspended coroutine lambda still reads its captures from that std::function, so a test must
    // not replace a script while a call to it is waiting.
    static QCoro::Task<TurnStateSnapshot> scripted(const SnapshotScript &script, QString turnId, const char *what)
    {
        // Thrown inside the coroutine, so the error reaches whoever awaits the task, not the line
        // that made the call. The text names the operation, as in "unscripted cancel".
        if (!script)
            throw std::runtime_error(std::string("unscripted ") + what);
        co_return co_await script(std::move(turnId));
    }
};

} // namespace quorell::test

// Reconciling a thread's session with the server: turn state, then the
// thread's event log, then its newest messages.

#include "services/streaming/ChatStreamingManager.h"

#include "base/async/TaskHandle.h"
#include "models/chat/TurnStateSnapshot.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/Async.h"

#include <QtCore/QtGlobal>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Listing a user message under this id marks where the prompt sits in the thread. Untagged replies
// after it count as answers to the session, and those before it do not.
const QString reconcileUserMessageId = QStringLiteral("user-message-1");
// Expected progress line when there is no usable text to show: the newest assistant message is
// blank after trimming, or it stands before the user message.
const QString stillWorkingFallback = QStringLiteral("Still working… you'll get a notification when it's ready.");

// Without a turnId the metadata is left untouched, which is what the tests call an untagged reply.
// A tag goes under the turn_id key, and the matching of replies to turns depends on it.
ChatMessage reconcileMessage(const QString &id, const char *role, const QString &content,
    const std::optional<QString> &turnId = std::nullopt, const std::optional<QDateTime> &createdAt = std::nullopt)
{
    ChatMessage message;
    message.id = id;
    message.threadId = sessionThread;
    message.role = u8(role);
    message.content = content;
    message.createdAt = createdAt;
    if (turnId)
        message.metadata = QMap<QString, AnyCodable>{{QStringLiteral("turn_id"), AnyCodable{*turnId}}};
    return message;
}

// The role travels in the payload, not in a field of the event, so filtering events by role has to
// look there. A missing messageId gives an event that names nothing to load.
ThreadsAPI::ThreadEvent reconcileEvent(const char *type, const char *role, const std::optional<QString> &messageId,
    const std::optional<QString> &turnId)
{
    ThreadsAPI::ThreadEvent event;
    event.eventType = u8(type);
    event.messageId = messageId;
    event.turnId = turnId;
    event.payload.insert(QStringLiteral("role"), AnyCodable{u8(role)});
    return event;
}

// The streaming diagnostics ("quorell.streaming") while it lives.
class ReconcileLogLines
{
public:
    // Installing the handler returns the one before it, which the destructor puts back. Two
    // instances must therefore end in the reverse order of their creation.
    ReconcileLogLines()
        : m_previous(qInstallMessageHandler(capture))
    {
        // The list is static and outlives every instance, so lines from an earlier capture would
        // otherwise be counted in this one.
        lines().clear();
    }
    // A copy would restore the old handler when it ends, while the original is still meant to be
    // capturing.
    ReconcileLogLines(const ReconcileLogLines &) = delete;
    ReconcileLogLines &operator=(const ReconcileLogLines &) = delete;
    ~ReconcileLogLines() { qInstallMessageHandler(m_previous); }

    // The storage is static because a Qt message handler is a plain function pointer and carries
    // no instance to write to.
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    // Messages of other categories are dropped and not passed on to the previous handler, so they
    // stay silent while an instance lives.
    static void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        // The category is a C string and may be null. Wrapping both sides compares the text, where
        // a bare == would compare addresses.
        if (context.category && QLatin1String(context.category) == QLatin1String("quorell.streaming"))
            lines().append(message);
    }

    QtMessageHandler m_previous;
};

// Each test scripts the loaders it needs, puts a session in the manager's registry, runs one
// reconciliation to its end and then checks three things: the returned flag, the session's fields
// and the ordered list of loads. A loader left unscripted acts as a failing load, which some tests
// rely on.
class ChatStreamingManagerReconcileTest : public StreamingManagerFixture
{
protected:
    // A registered session following turn A, which still runs.
    std::shared_ptr<StreamingSession> runningSession(ChatStreamingManager &streaming)
    {
        std::shared_ptr<StreamingSession> session = makeSession();
        // With a turn id adopted, reconciliation starts by loading that turn's state. Tests that
        // need a session without a turn build it by hand and skip this helper.
        session->adoptTurnId(sessionTurnA);
        streaming.registry().storeSession(session);
        return session;
    }

    // Messages are loaded by id from this list.
    void serveMessages(const QList<ChatMessage> &messages)
    {
        // The list is captured by value, so callers may pass a temporary. An id that is not in it
        // throws, which is how a test scripts a message that can't be loaded.
        loadMessage = [messages](QString id) {
            for (const ChatMessage &message : messages) {
                if (message.id == id)
                    return message;
            }
            throw std::runtime_error("no such message");
        };
    }

    // Events are listed oldest first, as reconciliation walks them from the end. The thread id is
    // ignored, so tests check it through the recorded calls.
    void serveEvents(const QList<ThreadsAPI::ThreadEvent> &events)
    {
        loadThreadEvents = [events](QString) { return ThreadsAPI::ThreadEventListResponse{.events = events}; };
    }

    void serveNewestMessages(const QList<ChatMessage> &messages)
    {
        loadMessages = [messages](QString) { return messages; };
    }

    // Runs the call to completion before returning. A generation marks the run as one attempt of a
    // terminal reconciliation; without one it is an ordinary run.
    bool reconcile(ChatStreamingManager &streaming, std::optional<QUuid> generation = std::nullopt,
        CancellationToken token = {})
    {
        return runTask(streaming.reconcileThread(sessionThread, generation, std::move(token)));
    }

    // What the call loaded, in order; what an ended turn sets off elsewhere is left out.
    QStringList loads() const
    {
        // The fixture's call record also holds other work, so only entries starting with "load "
        // are kept, in the order they were made.
        QStringList result;
        for (const QString &call : calls) {
            if (call.startsWith(QStringLiteral("load ")))
                result << call;
        }
        return result;
    }

    // Fixed send time for the matching by time; the test places replies 30 seconds to either side
    // of it.
    const QDateTime sentAt = QDateTime::fromString(QStringLiteral("2024-01-02T03:00:00Z"), Qt::ISODate);
};

// When the store has its end and the session has its message, the turn state alone is enough. The
// events and messages loaders stay unscripted, since neither may be reached.
TEST_F(ChatStreamingManagerReconcileTest, AnEndedTurnWithItsMessageSettlesWithoutReadingTheThread)
{
    ChatStreamingManager &streaming = makeManager();
    // Nothing is registered yet, so the call returns false before it loads anything.
    EXPECT_FALSE(reconcile(streaming)) << "no session";
    EXPECT_TRUE(calls.isEmpty());

    const auto session = runningSession(streaming);
    endStore(*session);
    session->setCompletedMessage(reconcileMessage(QStringLiteral("reply-1"), "assistant", QStringLiteral("Done")));
    // A leftover error that settling has to clear.
    session->setError(QStringLiteral("Stale"));
    int renders = 0;
    session->onTerminalRendered = [&](StreamingSession &) { ++renders; };
    loadTurnState = answering(terminalSessionSnapshot(sessionTurnA, "completed"));

    EXPECT_TRUE(reconcile(streaming));
    EXPECT_EQ(loads(), QStringList{QStringLiteral("load state ") + sessionTurnA});
    EXPECT_EQ(session->error(), std::nullopt);
    EXPECT_TRUE(session->finishedAt);
    EXPECT_EQ(renders, 1);
}

TEST_F(ChatStreamingManagerReconcileTest, SettlingAnEndedTurnWithItsMessageTellsWhatItCleared)
{
    ChatStreamingManager &streaming = makeManager();
    const auto session = runningSession(streaming);
    endStore(*session);
    session->setCompletedMessage(reconcileMessage(QStringLiteral("reply-1"), "assistant", QStringLiteral("Done")));
    session->setError(QStringLiteral("Stale"));
    // Counting starts after the setup, so the changes made by the setters above are not included.
    const auto changes = countSessionChanges(*session);
    loadTurnState = answering(terminalSessionSnapshot(sessionTurnA, "completed"));

    EXPECT_TRUE(reconcile(streaming));
    EXPECT_EQ(session->error(), std::nullopt);
    EXPECT_TRUE(session->finishedAt);
    EXPECT_EQ(*changes, 1) << "the cleared error and the end's time, told once";
}

// Reading from the end, m3 is skipped for its event type, the user's message for its role and the
// next event for its missing id. That leaves m2 and then m1 to be loaded.
TEST_F(ChatStreamingManagerReconcileTest, TheEventLogIsReadNewestFirstForThisTurnsReply)
{
    ChatStreamingManager &streaming = makeManager();
    const auto session = runningSession(streaming);
    loadTurnState = answering(terminalSessionSnapshot(sessionTurnA, "completed"));
    const ChatMessage ours =
        reconcileMessage(QStringLiteral("m1"), "assistant", QStringLiteral("Deployed."), sessionTurnA);
    const ChatMessage theirs =
        reconcileMessage(QStringLiteral("m2"), "assistant", QStringLiteral("Other."), sessionTurnB);
    serveMessages({ours, theirs});
    serveEvents({
        reconcileEvent("message.created", "assistant", QStringLiteral("m1"), sessionTurnA),
        reconcileEvent("message.created", "assistant", QStringLiteral("m2"), sessionTurnB),
        reconcileEvent("message.created", "assistant", std::nullopt, sessionTurnA),
        reconcileEvent("message.created", "user", QStringLiteral("user-message-1"), sessionTurnA),
        reconcileEvent("message.updated", "assistant", QStringLiteral("m3"), sessionTurnA),
    });

    EXPECT_TRUE(reconcile(streaming));
    // The load of m2 shows that the turn id on an event does not filter it: the message is fetched
    // and then turned down by its own turn_id. Once m1 matches, the newest messages are not asked
    // for.
    EXPECT_EQ(loads(),
        (QStringList{QStringLiteral("load state ") + sessionTurnA, QStringLiteral("load events ") + sessionThread,
            QStringLiteral("load message m2"), QStringLiteral("load message m1")}));
    EXPECT_EQ(session->completedMessage(), ours);
    EXPECT_FALSE(session->isSending);
    ASSERT_TRUE(session->turnSessionStore().terminalState());
    EXPECT_EQ(session->turnSessionStore().terminalState()->kind, SessionStoreEnd::completed);
}

// Failures of the state and of the event log are logged and passed over, so the message list can
// still supply the reply.
TEST_F(ChatStreamingManagerReconcileTest, LoadErrorsFallThroughToTheNewestMessages)
{
    const ReconcileLogLines log;
    ChatStreamingManager &streaming = makeManager();
    const auto session = runningSession(streaming);
    // The turn state is not scripted: its load fails.
    const ChatMessage reply =
        reconcileMessage(QStringLiteral("m1"), "assistant", QStringLiteral("Deployed."), sessionTurnA);
    serveMessages({reply});
    // m-gone is last and so is tried first. Its failed load ends the replay, so m1 is never loaded
    // by id and comes from the list instead.
    serveEvents({
        reconcileEvent("message.created", "assistant", QStringLiteral("m1"), sessionTurnA),
        reconcileEvent("message.created", "assistant", QStringLiteral("m-gone"), sessionTurnA),
    });
    serveNewestMessages({reconcileMessage(reconcileUserMessageId, "user", QStringLiteral("Deploy the site")), reply});

    EXPECT_TRUE(reconcile(streaming));
    EXPECT_EQ(loads(),
        (QStringList{QStringLiteral("load state ") + sessionTurnA, QStringLiteral("load events ") + sessionThread,
            QStringLiteral("load message m-gone"), QStringLiteral("load messages ") + sessionThread}));
    EXPECT_EQ(session->completedMessage(), reply);
    EXPECT_EQ(session->answerBuffer, QStringLiteral("Deployed.")) << "the list's reply replaces the answer";
    EXPECT_FALSE(session->isSending);
    // One line for the turn state and one for the whole replay, in the order the steps ran.
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(log.lines().at(0).startsWith(QStringLiteral("⚠️ Failed to reconcile turn state for ") + sessionTurnA
        + QStringLiteral(": ")));
    EXPECT_TRUE(log.lines().at(1).startsWith(QStringLiteral("⚠️ Failed to replay canonical thread events for ")
        + sessionThread + QStringLiteral(": ")));

    // Only the message list's failure ends the call.
    loadMessages = nullptr;
    // Takes away the reply found by the first call, so the second has to look for one again and
    // get as far as the failing list.
    session->setCompletedMessage(std::nullopt);
    EXPECT_FALSE(reconcile(streaming));
    // The state and the replay fail again and log first, so the list's failure is the last line
    // and not the only new one.
    EXPECT_TRUE(log.lines().last().startsWith(QStringLiteral("⚠️ Failed to reconcile session for thread ")
        + sessionThread + QStringLiteral(": ")));
}

// A failed or cancelled turn settles without a search for a reply, a waiting one goes on sending,
// and only a running one has its thread read.
TEST_F(ChatStreamingManagerReconcileTest, TheTurnStateDecidesWhenItEndedOrWaits)
{
    const struct
    {
        const char *status;
        std::optional<QString> errorCode;
        bool result;
        bool sendingAfter;
        bool threadRead;
        // True where reconciliation writes a failure message of its own. In the table that is
        // worker_lost only; usage_limit and a missing code leave the session without a message.
        bool failedLocally;
    } cases[] = {
        {"failed", QStringLiteral("worker_lost"), true, false, false, true},
        {"failed", QStringLiteral("usage_limit"), true, false, false, false},
        {"failed", std::nullopt, true, false, false, false},
        {"cancelled", std::nullopt, true, false, false, false},
        {"paused", std::nullopt, false, true, false, false},
        {"awaiting_user", std::nullopt, false, true, false, false},
        {"agent_unreachable", std::nullopt, false, true, false, false},
        // Still running: the thread is read and finds no reply.
        {"running", std::nullopt, false, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        calls.clear();
        ChatStreamingManager &streaming = makeManager();
        const auto session = runningSession(streaming);
        // Starts from the opposite of the expected value, so the check passes only if
        // reconciliation set the flag itself.
        session->isSending = !c.sendingAfter;
        session->setError(QStringLiteral("Stale"));
        int renders = 0;
        session->onTerminalRendered = [&](StreamingSession &) { ++renders; };
        // Despite its name the helper accepts any status here, including the waiting and running
        // ones.
        TurnStateSnapshot state = terminalSessionSnapshot(sessionTurnA, c.status);
        state.state.errorCode = c.errorCode;
        loadTurnState = answering(state);
        serveEvents({});
        serveNewestMessages({});

        EXPECT_EQ(reconcile(streaming), c.result);
        EXPECT_EQ(session->isSending, c.sendingAfter);
        EXPECT_EQ(calls.contains(QStringLiteral("load events ") + sessionThread), c.threadRead);
        EXPECT_EQ(session->completedMessage().has_value(), c.failedLocally);
        if (c.failedLocally) {
            // The id is built from the turn id, so the same failed turn gives the same message id.
            EXPECT_EQ(session->completedMessage()->id, QStringLiteral("failed-") + sessionTurnA);
            EXPECT_TRUE(session->error() && !session->error()->isEmpty() && *session->error() != u"Stale");
        } else {
            // No approval failure on record: the error goes.
            EXPECT_EQ(session->error(), std::nullopt);
        }
        // The terminal callback fires once when the turn ended and not at all while it waits or
        // runs.
        EXPECT_EQ(renders, c.result ? 1 : 0);
    }
}

TEST_F(ChatStreamingManagerReconcileTest, AWaitingTurnShowsItsApprovalFailureAndAFailureDuringTheLoadStops)
{
    ChatStreamingManager &streaming = makeManager();
    const auto session = runningSession(streaming);
    // Puts an approval failure on record before the call, so a paused turn has a reason to show
    // where it would otherwise have its error cleared.
    session->approvalFailureEvidenceVersion = 2;
    session->approvalFailureSerial = 1;
    loadTurnState = answering(terminalSessionSnapshot(sessionTurnA, "paused"));
    EXPECT_FALSE(reconcile(streaming));
    EXPECT_EQ(session->error(), session->approvalFailureText);
    EXPECT_TRUE(session->isSending);

    // An approval answer fails while the state loads: the failure stays shown.
    calls.clear();
    session->setError(std::nullopt);
    // Changing the session inside the loader stands for an answer that arrives while the request
    // is under way. The version goes from 2 to 4 and the serial from 1 to 2 before the state is
    // returned.
    loadTurnState = [&](QString) -> QCoro::Task<TurnStateSnapshot> {
        session->approvalFailureEvidenceVersion = 4;
        ++session->approvalFailureSerial;
        session->setError(QStringLiteral("Approval refused."));
        co_return terminalSessionSnapshot(sessionTurnA, "completed");
    };
    // The returned state says completed, yet it is not applied: the call stops after this one
    // load, the store gets no end and the newer error stays.
    EXPECT_FALSE(reconcile(streaming));
    EXPECT_EQ(loads(), QStringList{QStringLiteral("load state ") + sessionTurnA});
    EXPECT_EQ(session->error(), QStringLiteral("Approval refused."));
    EXPECT_FALSE(session->turnSessionStore().terminalState());
}

// The turn state is left unscripted and the event log is empty, so each case is decided by the
// message list alone.
TEST_F(ChatStreamingManagerReconcileTest, TheNewestMessagesMatchByTurnThenByPositionThenByTime)
{
    const QDateTime later = sentAt.addSecs(30);
    const QDateTime earlier = sentAt.addSecs(-30);
    const ChatMessage user = reconcileMessage(reconcileUserMessageId, "user", QStringLiteral("Deploy the site"));
    // Dated after the send and listed after the user message, so it passes both weaker tests and
    // is turned down only for its tag.
    const ChatMessage otherTurn =
        reconcileMessage(QStringLiteral("other"), "assistant", QStringLiteral("Other."), sessionTurnB, later);
    // Dated 30 seconds before the send, which shows that a matching tag outweighs time.
    const ChatMessage thisTurn =
        reconcileMessage(QStringLiteral("ours"), "assistant", QStringLiteral("Ours."), sessionTurnA, earlier);
    const ChatMessage untagged =
        reconcileMessage(QStringLiteral("untagged"), "assistant", QStringLiteral("Plain."), std::nullopt, later);
    const ChatMessage untaggedEarlier = reconcileMessage(QStringLiteral("untagged-earlier"), "assistant",
        QStringLiteral("Old."), std::nullopt, earlier);
    const struct
    {
        const char *name;
        bool rebuilt;
        QList<ChatMessage> messages;
        // The id of the message expected to be taken, or nullopt when none may match.
        std::optional<QString> reply;
    } cases[] = {
        {"another turn's reply never matches", false, {user, otherTurn}, std::nullopt},
        {"after the user message", false, {untaggedEarlier, user, untagged}, QStringLiteral("untagged")},
        {"before the user message", false, {untagged, user}, std::nullopt},
        {"newer than the send", false, {untaggedEarlier, untagged}, QStringLiteral("untagged")},
        {"older than the send", false, {untaggedEarlier}, std::nullopt},
        {"its turn's reply, even older", false, {user, thisTurn}, QStringLiteral("ours")},
        // A rebuilt session has no send time and its placeholder is never listed.
        {"rebuilt: untagged replies never match", true, {thisTurn, untagged}, QStringLiteral("ours")},
        {"rebuilt: nothing tagged", true, {untagged}, std::nullopt},
    };
    // Position outweighs time: in "before the user message" the untagged reply is 30 seconds newer
    // than the send and is still refused. Time is consulted when the list lacks the user message,
    // as in the "newer" and "older" cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChatStreamingManager &streaming = makeManager();
        const auto session = runningSession(streaming);
        if (c.rebuilt) {
            // This id appears in none of the lists, so position can't help, and no send time is
            // set either. Only a tagged reply can match.
            session->pendingUserMessage.id = QStringLiteral("placeholder");
            session->pendingUserMessage.metadata =
                QMap<QString, AnyCodable>{{QStringLiteral("rehydrated_turn_id"), AnyCodable{sessionTurnA}}};
        } else {
            session->pendingUserMessage.createdAt = sentAt;
        }
        serveEvents({});
        serveNewestMessages(c.messages);

        // The call returns true exactly when a reply was found, and sending stops in the same
        // cases.
        EXPECT_EQ(reconcile(streaming), c.reply.has_value());
        EXPECT_EQ(session->completedMessage() ? std::optional(session->completedMessage()->id) : std::nullopt, c.reply);
        EXPECT_EQ(session->isSending, !c.reply);
        EXPECT_EQ(session->reasoningMessage, QStringLiteral("Thinking through your request…"))
            << "a session with a turn keeps its progress line";
    }
}

// With no turn to ask about, the step goes straight to the events and the messages. An unfinished
// message then feeds the progress line and the session keeps sending.
TEST_F(ChatStreamingManagerReconcileTest, ASessionWithoutATurnShowsTheLatestAssistantMessageAsProgress)
{
    // Over the limit of 80, so the line keeps 80 characters and gains an ellipsis. Exactly 80
    // stays whole and gets none.
    const QString hundred = QString(100, u'x');
    const struct
    {
        const char *name;
        QString content;
        bool beforeUser;
        QString line;
    } cases[] = {
        {"long", hundred, false, QStringLiteral("Agent is still working: ") + QString(80, u'x') + QStringLiteral("…")},
        {"exactly 80", QString(80, u'y'), false, QStringLiteral("Agent is still working: ") + QString(80, u'y')},
        {"trimmed", QStringLiteral("\n  Checking the build  \n"), false,
            QStringLiteral("Agent is still working: Checking the build")},
        {"blank", QStringLiteral(" \n\t "), false, stillWorkingFallback},
        {"before the user message", QStringLiteral("Earlier."), true, stillWorkingFallback},
        {"81 emoji", QString(81, u'x').replace(u'x', QStringLiteral("👍🏽")), false,
            QStringLiteral("Agent is still working: ") + QString(80, u'x').replace(u'x', QStringLiteral("👍🏽"))
                + QStringLiteral("…")},
    };
    // The emoji case fixes what counts as a character. Each thumb with its skin tone is two code
    // points and four UTF-16 units, so 81 of them are 324 units and the expected cut is at 320,
    // not at 80.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        ChatStreamingManager &streaming = makeManager();
        std::shared_ptr<StreamingSession> session = makeSession();
        // Cleared first, so the check at the end proves that reconciliation turned sending back
        // on.
        session->isSending = false;
        streaming.registry().storeSession(session);
        ChatMessage step = reconcileMessage(QStringLiteral("step"), "assistant", c.content);
        // Marks the message as a step on the way; it supplies the progress text and is not taken
        // as the reply.
        step.metadata = QMap<QString, AnyCodable>{{QStringLiteral("is_intermediate"), AnyCodable{true}}};
        const ChatMessage user = reconcileMessage(reconcileUserMessageId, "user", QStringLiteral("Deploy the site"));
        serveEvents({});
        serveNewestMessages(c.beforeUser ? QList<ChatMessage>{step, user} : QList<ChatMessage>{user, step});

        EXPECT_FALSE(reconcile(streaming));
        EXPECT_EQ(loads(),
            (QStringList{QStringLiteral("load events ") + sessionThread,
                QStringLiteral("load messages ") + sessionThread}));
        EXPECT_EQ(session->reasoningMessage, c.line);
        EXPECT_TRUE(session->isSending);
    }
}

// Both passes return false because no reply is found. What differs is whether the store accepts
// the end, and the stream may be cancelled only if it does.
TEST_F(ChatStreamingManagerReconcileTest, ATerminalRunsLastAttemptEndsAStreamOnlyWhenTheStoreTakesTheEnd)
{
    for (const bool otherThread : {false, true}) {
        SCOPED_TRACE(otherThread ? "refused" : "taken");
        calls.clear();
        ChatStreamingManager &streaming = makeManager();
        const auto session = runningSession(streaming);
        // Sleeps for an hour on the fixture's clock, so the stream won't finish by itself and a
        // cancelled handle can only come from the reconciliation.
        const TaskHandle stream = startTaskLater([this](CancellationToken token) -> QCoro::Task<void> {
            co_await clock.sleep(std::chrono::hours(1), token);
        });
        session->streamingTask = stream;
        const QUuid generation = QUuid::createUuid();
        // The session has to hold the same generation that is passed in, or the run would be
        // dropped as stale.
        session->terminalReconciliationGeneration = generation;
        TurnStateSnapshot state = terminalSessionSnapshot(sessionTurnA, "completed");
        if (otherThread)
            state.threadId = sessionUuid(0xb1);
        // In the refused pass the state names another thread. The store then stays without an end,
        // the stream keeps running and the message list is not read.
        loadTurnState = answering(state);
        serveEvents({});
        serveNewestMessages({});

        EXPECT_FALSE(reconcile(streaming, generation));
        EXPECT_EQ(stream.isCancelled(), !otherThread);
        EXPECT_EQ(session->streamingTask.has_value(), otherThread);
        EXPECT_EQ(session->turnSessionStore().terminalState().has_value(), !otherThread);
        EXPECT_EQ(session->isSending, otherThread);
        // Taken: the turn completed, so an empty thread leaves it finished, not sending.
        EXPECT_EQ(calls.contains(QStringLiteral("load messages ") + sessionThread), !otherThread);
        // Needed in the refused pass, where the stream still sleeps. Pumping lets it unwind before
        // the next pass begins.
        stream.cancel();
        pumpEvents();
    }
}

// Each case changes one thing while the turn state loads. The completed state that comes back must
// then be ignored.
TEST_F(ChatStreamingManagerReconcileTest, AStaleResultIsDroppedWithoutAChange)
{
    // The table's cancelling lambda holds this by reference, so it must be declared first and it
    // acts on whichever source the current pass has assigned.
    CancellationSource source;
    const struct
    {
        const char *name;
        std::function<void(ChatStreamingManager &, StreamingSession &)> change;
        std::optional<QUuid> generation;
    } cases[] = {
        {"session replaced",
            [this](ChatStreamingManager &streaming, StreamingSession &) {
                streaming.registry().storeSession(makeSession());
            },
            std::nullopt},
        {"turn changed", [](ChatStreamingManager &, StreamingSession &s) { s.setTurnId(sessionTurnB); }, std::nullopt},
        {"task cancelled", [&](ChatStreamingManager &, StreamingSession &) { source.cancel(); }, std::nullopt},
        {"another terminal run",
            [](ChatStreamingManager &, StreamingSession &s) {
                s.terminalReconciliationGeneration = QUuid::createUuid();
            },
            QUuid::createUuid()},
        {"stop requested", [](ChatStreamingManager &, StreamingSession &s) { s.cancelRequested = true; },
            QUuid::createUuid()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // A cancelled source stays cancelled, so each pass needs a new one.
        source = CancellationSource();
        ChatStreamingManager &streaming = makeManager();
        // Holding the pointer keeps the old session alive after the registry has replaced it, so
        // its fields can still be checked.
        const auto session = runningSession(streaming);
        // The session and the call start with equal generations, so a mismatch can only come from
        // the change made during the load.
        session->terminalReconciliationGeneration = c.generation;
        loadTurnState = [&](QString) -> QCoro::Task<TurnStateSnapshot> {
            c.change(streaming, *session);
            co_return terminalSessionSnapshot(sessionTurnA, "completed");
        };

        EXPECT_FALSE(reconcile(streaming, c.generation, source.token()));
        // The events and messages are not asked for, so the staleness check comes right after the
        // state load.
        EXPECT_EQ(loads(), QStringList{QStringLiteral("load state ") + sessionTurnA});
        EXPECT_TRUE(session->isSending);
        EXPECT_FALSE(session->turnSessionStore().terminalState());
    }
}

// A session without a turn normally has its events and messages read. A stream in place with no
// end in the store prevents that, and nothing is loaded.
TEST_F(ChatStreamingManagerReconcileTest, ALiveStreamWithoutAnEndLeavesTheThreadUnread)
{
    ChatStreamingManager &streaming = makeManager();
    std::shared_ptr<StreamingSession> session = makeSession();
    // The handle is what matters here; the task itself does nothing.
    session->streamingTask = startTaskLater([](CancellationToken) -> QCoro::Task<void> { co_return; });
    streaming.registry().storeSession(session);
    EXPECT_FALSE(reconcile(streaming));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(session->isSending);
    // Lets the deferred task run out before the test's objects are destroyed.
    pumpEvents();
}

} // namespace
} // namespace quorell::test

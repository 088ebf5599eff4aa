// The send queue over a streaming manager with scripted operations: messages
// written while a turn runs, started one turn after another, handed back to
// the composer, restarted after a refused start, and voice messages
// transcribed on their way.

#include "services/streaming/SendQueue.h"

#include "api/client/APIError.h"
#include "base/async/SharedCompletion.h"
#include "models/chat/ActiveTurnSummary.h"
#include "models/turn/TurnFailureText.h"
#include "tests/services/streaming/ChatStreamingManagerTestSeam.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace quorell::test {
namespace {

using VoiceReply = WorkspaceEventsAPI::WorkspaceEventResponse;

// Shared by the messages and the expected start lines, so the two cannot drift apart.
const QString queueRole = QStringLiteral("role-1");

// The name follows from the id, f1 giving f1.png, so comparing ids is enough to tell attachments
// apart.
FileAttachmentDetail queueAttachment(const QString &id)
{
    return FileAttachmentDetail{.id = id, .name = id + QStringLiteral(".png")};
}

StartTurnResponse queueAccepted(const QString &turnId)
{
    StartTurnResponse response;
    response.turnId = turnId;
    response.threadId = sessionThread;
    response.status = QStringLiteral("running");
    return response;
}

VoiceReply voiceReply(const QString &transcript, bool startsTurn)
{
    VoiceReply reply;
    reply.threadId = sessionThread;
    reply.modality = QStringLiteral("voice_note");
    reply.transcript = transcript;
    reply.shouldStartAgentTurn = startsTurn;
    return reply;
}

// The status is the caller's choice, so the same helper also builds an ended turn that must not
// count as running. The turn is its own root.
TurnsAPI::ActiveTurnSummary runningTurnOf(const QString &threadId, const QString &turnId, const QString &status)
{
    TurnsAPI::ActiveTurnSummary turn;
    turn.turnId = turnId;
    turn.threadId = threadId;
    turn.status = status;
    turn.version = 3;
    turn.userId = sessionUuid(0xa2);
    turn.agentRunId = sessionUuid(0xa3);
    turn.rootTurnId = turnId;
    turn.sliceIndex = 0;
    return turn;
}

// Runs a SendQueue against a real manager whose start and voice operations are scripted here.
// Starts and voice requests leave their lines in calls and voiceRequests, and work the queue
// defers runs in pumpEvents, so a test can look at the state before and after that point.
class SendQueueTest : public StreamingManagerFixture
{
protected:
    void SetUp() override
    {
        // The queue's dependencies refer to *manager, so the manager has to exist first.
        makeManager();
        queue = std::make_unique<SendQueue>(SendQueue::Dependencies{
            .manager = *manager,
            .sendVoiceEvent = [this](QString threadId, QString audioFileId,
                                  QString firebaseUserID) -> QCoro::Task<VoiceReply> {
                // Recorded before the answer is looked at, so a request that fails still counts as
                // one made.
                voiceRequests << QStringLiteral("%1 %2 %3").arg(threadId, audioFileId, firebaseUserID);
                // No voiceAnswer means a failed request. A test that wants a transcript emplaces
                // one first and finishes it when the reply should arrive.
                if (!voiceAnswer)
                    throw std::runtime_error("no transcript");
                co_return co_await voiceAnswer->wait();
            },
        });
        // A plain pointer to an object this fixture owns; TearDown clears it before the queue is
        // destroyed.
        collaborators.queue = queue.get();
        // Starts are accepted and then left pending: the session keeps sending.
        startTurn = [this](QString) -> QCoro::Task<StartTurnResponse> {
            // Read at the time of the start, so a test can set the flag after SetUp. The refusal
            // is thrown before the wait and reaches the sender without pendingStart being
            // finished.
            if (refuseStarts)
                throw APIError(apierror::HTTPError{.statusCode = 409, .message = QStringLiteral("thread_run_active")});
            // pendingStart is finished in TearDown, so within a test body a start accepted here
            // never gets its response.
            co_await pendingStart.wait();
            co_return queueAccepted(sessionTurnB);
        };
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: first the pointer to the queue, then the queue, then the
        // manager it refers to.
        collaborators.queue = nullptr;
        queue.reset();
        // The starts still held end once the manager is gone, so no frame
        // stays suspended with its session.
        manager.reset();
        pendingStart.finish();
        StreamingManagerFixture::TearDown();
    }

    QueuedMessage textMessage(const QString &text, QList<FileAttachmentDetail> attachments = {})
    {
        QueuedMessage message;
        // A new id per call keeps two messages with equal text apart; the key below depends on the
        // text alone.
        message.id = QUuid::createUuid();
        // Makes the key predictable: the text first gives key-first, which startLine rebuilds.
        message.idempotencyKey = QStringLiteral("key-") + text.trimmed();
        message.content = QueuedMessage::Text{text, std::move(attachments)};
        message.roleId = queueRole;
        message.roles = {Role{.id = queueRole, .name = QStringLiteral("Ada"), .provider = QStringLiteral("openclaw")}};
        message.parentMessageId = QStringLiteral("parent-1");
        // Opens an analytics attempt per message. terminalOutcomes later shows how that attempt
        // was closed.
        message.analyticsAttemptID = service().startTurnAttempt(TurnAttemptSurface::thread, TurnRoute::openclaw, {});
        return message;
    }

    // Starts from an empty text message, so its key is the bare "key-". Without an attempt id a
    // returned voice message has no attempt to close, and a null user makes a message that cannot
    // be transcribed.
    QueuedMessage voiceMessage(const QString &audioFileId, std::optional<QString> user = QStringLiteral("uid-1"))
    {
        QueuedMessage message = textMessage(QString());
        message.content = QueuedMessage::Voice{audioFileId};
        message.analyticsAttemptID.reset();
        message.firebaseUserID = std::move(user);
        return message;
    }

    // A session of the thread whose turn runs.
    std::shared_ptr<StreamingSession> runningSession()
    {
        auto session = storedSession();
        session->isSending = true;
        return session;
    }

    // The session's turn ends as end says and it stops sending.
    static void endTurn(StreamingSession &session, SessionStoreEnd end)
    {
        // The end is stored before sending stops, so the session is never idle without a recorded
        // end.
        endStore(session, end);
        session.isSending = false;
    }

    // An absent entry and an empty list look the same here. Tests that care whether the thread's
    // entry is gone ask the map with contains.
    QList<QueuedMessage> queued() const { return manager->records().queuedMessages().value(sessionThread); }
    // Tells a missing draft from an empty one, and returns a copy that later changes to the
    // records do not touch.
    std::optional<ComposerDraft> draft() const
    {
        const auto found = manager->records().returnedDrafts().constFind(sessionThread);
        return found == manager->records().returnedDrafts().cend() ? std::nullopt
                                                                   : std::optional<ComposerDraft>(*found);
    }
    QString failure() const { return manager->records().queueFailures().value(sessionThread); }
    QStringList startLines() const { return calls.filter(QStringLiteral("start ")); }
    // The text fills both places of %2: for first the line ends in "first role-1 key-first". The
    // arguments go in with one call, so a % sequence in a text is not expanded again. Fits texts
    // without outer whitespace, since the key is trimmed and the text here is not.
    QString startLine(const QString &text) const
    {
        return QStringLiteral("start %1 %2 %3 key-%2").arg(sessionThread, text, queueRole);
    }
    // "outcome failure_category" of each attempt's terminal event.
    QStringList terminalOutcomes() const
    {
        QStringList outcomes;
        for (const auto &event : client.named(QStringLiteral("turn_terminal")))
            outcomes << text(event[QStringLiteral("outcome")]) + QStringLiteral(" ")
                    + text(event[QStringLiteral("failure_category")]);
        return outcomes;
    }

    std::unique_ptr<SendQueue> queue;
    // One completion serves every start held by SetUp's script or by a test's own, so a single
    // finish releases them together.
    SharedCompletion<void> pendingStart;
    bool refuseStarts{false};
    std::optional<SharedCompletion<VoiceReply>> voiceAnswer;
    QStringList voiceRequests;
};

TEST_F(SendQueueTest, QueuedMessagesGoOneTurnAfterAnother)
{
    const auto running = runningSession();
    const QueuedMessage first = textMessage(QStringLiteral("first"), {queueAttachment(QStringLiteral("f1"))});
    const QueuedMessage second = textMessage(QStringLiteral("second"));
    queue->enqueueMessage(first, sessionThread);
    queue->enqueueMessage(second, sessionThread);
    // An explicit request to send must also respect the running session, not just the enqueueing.
    queue->sendNextQueuedMessage(sessionThread);
    pumpEvents();
    EXPECT_TRUE(startLines().isEmpty()) << "the thread's session still sends";
    EXPECT_EQ(queued(), (QList<QueuedMessage>{first, second}));

    // The turn completes and the screen lets its session go.
    endTurn(*running, SessionStoreEnd::completed);
    // Removing the session is what moves the queue on; no further call to sendNextQueuedMessage is
    // made. It depends on the end stored just before, since a turn that did not complete returns
    // the queue instead.
    manager->removeSession(sessionThread);
    EXPECT_TRUE(startLines().isEmpty()) << "the next message goes after this call";
    pumpEvents();
    EXPECT_EQ(startLines(), QStringList{startLine(QStringLiteral("first"))});
    ASSERT_EQ(startRequests.size(), 1);
    EXPECT_EQ(startRequests[0].attachmentIds, QStringList{QStringLiteral("f1")});
    EXPECT_EQ(startRequests[0].parentMessageId, QStringLiteral("parent-1"));
    EXPECT_TRUE(startRequests[0].fromComposer);
    const auto next = manager->session(sessionThread);
    ASSERT_TRUE(next);
    // The session keeps the whole queued message, not just its text, so a refused start can put
    // the same message back in the queue.
    EXPECT_EQ(next->queuedStart, first);
    EXPECT_EQ(next->analyticsAttemptID, first.analyticsAttemptID);
    EXPECT_EQ(queued(), QList<QueuedMessage>{second}) << "the second waits for the turn after";
    EXPECT_FALSE(draft());
}

TEST_F(SendQueueTest, QueueingCutsShortATurnThatOnlyUpdatesTheThreadState)
{
    const auto running = runningSession();
    // Marks the turn as having reached its thread state update, the condition under which queueing
    // a message cancels it.
    editRenderer(*running, [](TurnRendererState &state) { state.threadStateUpdateStarted = true; });
    cancelTurn = answering(terminalSessionSnapshot(sessionTurnA, "cancelling"));
    queue->enqueueMessage(textMessage(QStringLiteral("next")), sessionThread);
    pumpEvents();
    // The full call list is compared, so this also shows that no start went out: the session is
    // still sending.
    EXPECT_EQ(calls, QStringList{QStringLiteral("cancel ") + sessionTurnA});
    // The distinction has an effect: when a start is refused, a session with cancelRequested set
    // gives its queue back to the composer.
    EXPECT_FALSE(running->cancelRequested) << "not a stop of the user's";
}

TEST_F(SendQueueTest, ATurnThatDidNotCompleteHandsTheWholeQueueBack)
{
    const struct
    {
        const char *name;
        // Empty means the session is removed while it still sends, with no end stored.
        std::optional<SessionStoreEnd> end;
        // A stop request outweighs a completed end: the queue is returned even though the turn
        // finished.
        bool stopRequested;
    } cases[] = {
        {"failed", SessionStoreEnd::failed, false},
        {"cancelled", SessionStoreEnd::cancelled, false},
        {"completed after a stop request", SessionStoreEnd::completed, true},
        {"removed before its end", std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Analytics events pile up over the cases; without this the second pass would find six
        // terminal outcomes instead of three.
        client.clear();
        // Replaces the draft the previous case left behind. It also shows that returned text is
        // appended to what is already there.
        manager->records().setReturnedDrafts(
            {{sessionThread, ComposerDraft{QStringLiteral("typed earlier"), {queueAttachment(QStringLiteral("a0"))}}}});
        const auto running = runningSession();
        queue->enqueueMessage(textMessage(QStringLiteral("one"), {queueAttachment(QStringLiteral("a1"))}),
            sessionThread);
        queue->enqueueMessage(textMessage(QStringLiteral(" \n "), {queueAttachment(QStringLiteral("a2"))}),
            sessionThread);
        queue->enqueueMessage(textMessage(QStringLiteral("two")), sessionThread);
        if (c.end)
            endTurn(*running, *c.end);
        if (c.stopRequested)
            running->stopRequestedAt = clock.now();
        manager->removeSession(sessionThread);
        pumpEvents();

        EXPECT_TRUE(startLines().isEmpty());
        EXPECT_FALSE(manager->records().queuedMessages().contains(sessionThread));
        ASSERT_TRUE(draft());
        // Blank text drops out; its attachment stays.
        EXPECT_EQ(draft()->text, QStringLiteral("typed earlier\n\none\n\ntwo"));
        QStringList attachmentIds;
        // draft() returns a temporary. The loop needs a named copy, because ranging over a member
        // reached through the temporary's operator-> would not keep it alive.
        const std::optional<ComposerDraft> returned = draft();
        for (const FileAttachmentDetail &attachment : returned->attachments)
            attachmentIds << attachment.id;
        EXPECT_EQ(attachmentIds, (QStringList{QStringLiteral("a0"), QStringLiteral("a1"), QStringLiteral("a2")}));
        // One outcome for each of the three messages, the blank one included, since its attempt
        // was opened too.
        EXPECT_EQ(terminalOutcomes(), QStringList(3, QStringLiteral("not_accepted not_ready")));
    }
}

TEST_F(SendQueueTest, ReturnedVoiceMessagesLeaveAFailureTextAndNoDraft)
{
    // The returned pointer can be dropped, as the manager keeps the session. It stays busy, so
    // both voice messages remain queued.
    runningSession();
    queue->enqueueMessage(voiceMessage(QStringLiteral("audio-1")), sessionThread);
    queue->enqueueMessage(voiceMessage(QStringLiteral("audio-2")), sessionThread);
    int draftNotices = 0;
    QObject::connect(manager.get(), &ChatStreamingManager::changed, [&](ChatStreamingManager::Field field) {
        if (field == ChatStreamingManager::Field::returnedDrafts)
            ++draftNotices;
    });
    queue->cancelQueuedMessages(sessionThread);

    EXPECT_FALSE(draft());
    // Counts notices as well as reading the record, so that writing an unchanged or empty draft
    // would be noticed.
    EXPECT_EQ(draftNotices, 0);
    // Two returned voice messages leave one text. It is there right after the call, with no event
    // loop turn in between.
    EXPECT_EQ(failure(), QStringLiteral("Your voice message wasn't sent. Record it again."));
    EXPECT_FALSE(queue->hasPendingOutgoing(sessionThread));

    // Queueing again clears the failure text.
    queue->enqueueMessage(textMessage(QStringLiteral("again")), sessionThread);
    EXPECT_FALSE(manager->records().queueFailures().contains(sessionThread));
}

TEST_F(SendQueueTest, RemovingEditingAndWhatIsStillOutgoing)
{
    runningSession();
    const QueuedMessage kept = textMessage(QStringLiteral("kept"));
    const QueuedMessage edited = textMessage(QStringLiteral("edited"), {queueAttachment(QStringLiteral("e1"))});
    queue->enqueueMessage(kept, sessionThread);
    queue->enqueueMessage(edited, sessionThread);
    // Set before the edit, so the edited text has something to join: the draft becomes the old
    // text, a blank line, then the new one.
    manager->records().setReturnedDrafts({{sessionThread, ComposerDraft{QStringLiteral("returned before"), {}}}});

    queue->editQueuedMessage(edited.id, sessionThread);
    EXPECT_EQ(queued(), QList<QueuedMessage>{kept});
    ASSERT_TRUE(draft());
    EXPECT_EQ(draft()->text, QStringLiteral("returned before\n\nedited"));
    EXPECT_EQ(draft()->attachments.size(), 1);
    // The edit ends the attempt as cancelled; the return finds it closed.
    EXPECT_EQ(terminalOutcomes(), QStringList{QStringLiteral("cancelled none")});

    // Removing an unknown id, or editing one, changes nothing.
    queue->removeQueuedMessage(QUuid::createUuid(), sessionThread);
    // Neither call may touch the draft or close an attempt; the checks after the next removal
    // would show a third outcome or a longer text.
    queue->editQueuedMessage(QUuid::createUuid(), sessionThread);
    EXPECT_EQ(queued(), QList<QueuedMessage>{kept});
    EXPECT_TRUE(queue->hasPendingOutgoing(sessionThread));

    // Removing closes the attempt just as editing does, but leaves the draft alone: the text is
    // dropped, not returned.
    queue->removeQueuedMessage(kept.id, sessionThread);
    EXPECT_FALSE(manager->records().queuedMessages().contains(sessionThread))
        << "the thread's entry goes with its last message";
    EXPECT_FALSE(queue->hasPendingOutgoing(sessionThread));
    EXPECT_EQ(draft()->text, QStringLiteral("returned before\n\nedited"));
    EXPECT_EQ(terminalOutcomes(), (QStringList{QStringLiteral("cancelled none"), QStringLiteral("cancelled none")}));

    // A voice message being transcribed is outgoing until a cancel supersedes it.
    manager->records().voiceDispatches.insert(QUuid::createUuid(),
        VoiceDispatch{.id = QUuid::createUuid(), .threadId = sessionThread, .firebaseUserID = QStringLiteral("uid-1")});
    EXPECT_TRUE(queue->hasPendingOutgoing(sessionThread));
    // Pending voice work is matched by thread, so one thread's transcription does not make another
    // look busy.
    EXPECT_FALSE(queue->hasPendingOutgoing(QStringLiteral("other-thread")));
    queue->cancelQueuedMessages(sessionThread);
    EXPECT_FALSE(queue->hasPendingOutgoing(sessionThread));
}

TEST_F(SendQueueTest, TheHeadStaysWhenNoTurnCanStart)
{
    const QueuedMessage first = textMessage(QStringLiteral("first"));
    const QueuedMessage second = textMessage(QStringLiteral("second"));
    queue->enqueueMessage(first, sessionThread);
    queue->enqueueMessage(second, sessionThread);

    // The manager refuses the send while the thread's session sends: the
    // head goes back first.
    const auto running = runningSession();
    // The session looks free when sendNextQueuedMessage is called and turns busy while the manager
    // is asked whether a turn may start. That produces a refusal after the call has begun.
    running->isSending = false;
    ChatStreamingManagerTestSeam::operations(*manager).canStartAgentTurn = [&] {
        running->isSending = true;
        return true;
    };
    queue->sendNextQueuedMessage(sessionThread);
    EXPECT_TRUE(startLines().isEmpty());
    // The order matters as much as the content: first must not end up behind second, and nothing
    // may go to the composer.
    EXPECT_EQ(queued(), (QList<QueuedMessage>{first, second}));

    // Agent turns not allowed: everything goes back to the composer.
    running->isSending = false;
    collaborators.sendsBlocked = true;
    // Replaces the previous hook, which would otherwise mark the session as sending again and
    // allow the turn.
    ChatStreamingManagerTestSeam::operations(*manager).canStartAgentTurn = [&] {
        return !collaborators.agentSendsBlocked();
    };
    queue->sendNextQueuedMessage(sessionThread);
    EXPECT_TRUE(startLines().isEmpty());
    EXPECT_FALSE(manager->records().queuedMessages().contains(sessionThread));
    ASSERT_TRUE(draft());
    // Unlike a busy session, a disallowed turn returns the head together with the rest, in queue
    // order.
    EXPECT_EQ(draft()->text, QStringLiteral("first\n\nsecond"));
}

TEST_F(SendQueueTest, AFinishedTurnOffScreenLetsItsSessionGoAndTheQueueMoveOn)
{
    const auto running = runningSession();
    queue->enqueueMessage(textMessage(QStringLiteral("next")), sessionThread);
    endTurn(*running, SessionStoreEnd::completed);

    // On screen the view lets the session go; nothing happens here.
    collaborators.visibleThread = sessionThread;
    // Invokes the session's callback by hand, as no view is there to report the rendered end.
    running->onTerminalRendered(*running);
    pumpEvents();
    EXPECT_EQ(manager->session(sessionThread), running);

    collaborators.visibleThread = QStringLiteral("another-thread");
    running->onTerminalRendered(*running);
    EXPECT_EQ(manager->session(sessionThread), running) << "removed after this call";
    pumpEvents();
    // The queue moved on by itself: letting the session go is enough, as in a removal by the
    // screen.
    EXPECT_EQ(startLines(), QStringList{startLine(QStringLiteral("next"))});
    EXPECT_NE(manager->session(sessionThread), running);
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(SendQueueTest, AStartFailureHandsTheQueueBack)
{
    startTurn = [](QString) -> QCoro::Task<StartTurnResponse> {
        throw APIError(apierror::HTTPError{.statusCode = 503, .message = QStringLiteral("busy")});
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself instead of surfacing where the task is awaited.
        co_return StartTurnResponse();
    };
    queue->enqueueMessage(textMessage(QStringLiteral("first")), sessionThread);
    queue->enqueueMessage(textMessage(QStringLiteral("second")), sessionThread);
    queue->sendNextQueuedMessage(sessionThread);
    pumpEvents();
    // Both lines belong to first: the send and its retry. second is not tried after the failure.
    EXPECT_EQ(startLines().size(), 2) << "one immediate retry";
    const auto failed = manager->session(sessionThread);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error(), turnFailureDisplayText(QStringLiteral("Failed to start the agent. Please try again.")));
    EXPECT_FALSE(manager->records().queuedMessages().contains(sessionThread));
    ASSERT_TRUE(draft());
    // first is missing from the draft because the failed session still shows it as its pending
    // message; returning it as well would duplicate it.
    EXPECT_EQ(draft()->text, QStringLiteral("second"));
    EXPECT_EQ(failed->pendingUserMessage.content, QStringLiteral("first")) << "shown with its failure";
}

TEST_F(SendQueueTest, ARefusedStartWithNoRunningTurnIsSentTwiceMoreThenFails)
{
    refuseStarts = true;
    int lists = 0;
    listActiveTurns = [&](std::optional<QString>) {
        ++lists;
        TurnsAPI::ActiveTurnListResponse response;
        // Another thread's turn and an ended one of this thread do not count.
        response.turns = {runningTurnOf(QStringLiteral("other-thread"), sessionTurnA, QStringLiteral("running")),
            runningTurnOf(sessionThread, sessionTurnA, QStringLiteral("completed"))};
        return response;
    };
    const QueuedMessage message = textMessage(QStringLiteral("again"));
    const QueuedMessage after = textMessage(QStringLiteral("after"));
    queue->enqueueMessage(message, sessionThread);
    queue->enqueueMessage(after, sessionThread);
    queue->sendNextQueuedMessage(sessionThread);
    pumpEvents();

    // Three sends, each with its immediate retry, each refused.
    EXPECT_EQ(startLines(), QStringList(6, startLine(QStringLiteral("again"))));
    // The active turns are looked up once per refused send, not once per request.
    EXPECT_EQ(lists, 3);
    // Three entries for three sends: the retry within a send adds none.
    EXPECT_EQ(manager->records().refusedMessageIds.size(), 3);
    const auto failed = manager->session(sessionThread);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error(), turnFailureDisplayText(QStringLiteral("Failed to start the agent. Please try again.")));
    // Cleared once the message is given up and returned, unlike in the case where it is sent
    // again.
    EXPECT_FALSE(failed->queuedStart);
    EXPECT_FALSE(manager->records().queuedMessages().contains(sessionThread));
    // The text is handed back once, never both queued and returned.
    ASSERT_TRUE(draft());
    EXPECT_EQ(draft()->text, QStringLiteral("again\n\nafter"));
}

TEST_F(SendQueueTest, RemovingTheRefusedSessionKeepsTheQueueAsItWas)
{
    listActiveTurns = [](std::optional<QString>) { return TurnsAPI::ActiveTurnListResponse{}; };
    // The second send is accepted: the message went once more, not to the composer.
    int starts = 0;
    startTurn = [&](QString) -> QCoro::Task<StartTurnResponse> {
        // Requests 1 and 2 are the first send and its immediate retry. Request 3 is the second
        // send, which is held open as accepted.
        if (++starts <= 2)
            throw APIError(apierror::HTTPError{.statusCode = 409, .message = QStringLiteral("thread_run_active")});
        co_await pendingStart.wait();
        co_return queueAccepted(sessionTurnB);
    };
    const QueuedMessage message = textMessage(QStringLiteral("again"));
    queue->enqueueMessage(message, sessionThread);
    queue->sendNextQueuedMessage(sessionThread);
    pumpEvents();

    EXPECT_EQ(starts, 3);
    EXPECT_FALSE(draft());
    EXPECT_TRUE(queued().isEmpty());
    const auto resent = manager->session(sessionThread);
    ASSERT_TRUE(resent);
    EXPECT_TRUE(resent->isSending);
    QueuedMessage counted = message;
    // The refusal count is the one field in which the resent message differs. It is what limits
    // the repeats, so it has to travel with the message.
    counted.refusalsWithNoTurn = 1;
    EXPECT_EQ(resent->queuedStart, counted);
    EXPECT_EQ(resent->idempotencyKey, message.idempotencyKey) << "the same client message id";
}

TEST_F(SendQueueTest, ARefusedStartFollowsTheRunningTurnAndGoesWhenItCompletes)
{
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.listen());
    // Lets the backend stream sessionTurnA to its end, so the session that follows the turn can
    // finish during the test.
    serveCompletedTurn(backend, sessionTurnA);
    int starts = 0;
    startTurn = [&](QString) -> QCoro::Task<StartTurnResponse> {
        if (++starts <= 2)
            throw APIError(apierror::HTTPError{.statusCode = 409, .message = QStringLiteral("thread_run_active")});
        co_await pendingStart.wait();
        co_return queueAccepted(sessionTurnB);
    };
    listActiveTurns = [](std::optional<QString>) {
        TurnsAPI::ActiveTurnListResponse response;
        response.turns = {runningTurnOf(sessionThread, sessionTurnA, QStringLiteral("running"))};
        return response;
    };
    const QueuedMessage message = textMessage(QStringLiteral("waiting"));
    // On screen: the view lets the finished session go.
    collaborators.visibleThread = sessionThread;
    queue->enqueueMessage(message, sessionThread);
    queue->sendNextQueuedMessage(sessionThread);
    // Taken before the event loop runs, while the refused session is still the thread's session.
    // The wait below needs it to recognise the replacement.
    const auto refused = manager->session(sessionThread);

    // The running turn's session takes the refused one's place and streams to its end.
    ASSERT_TRUE(pumpUntil([&] {
        const auto followed = manager->session(sessionThread);
        return followed && followed != refused && followed->turnId() == sessionTurnA && !followed->isSending;
    }));
    EXPECT_EQ(starts, 2);
    // Equality covers refusalsWithNoTurn, which is still 0: a refusal explained by a running turn
    // does not use up one of the sends.
    EXPECT_EQ(queued(), QList<QueuedMessage>{message}) << "first in the queue, not counted as a refusal";
    EXPECT_FALSE(draft());
    EXPECT_TRUE(manager->records().refusedMessageIds.contains(refused->pendingUserMessage.id));

    // Stands in for the view. The followed turn completed, so this releases the waiting message as
    // the third request.
    manager->removeSession(sessionThread);
    pumpEvents();
    EXPECT_EQ(starts, 3);
    EXPECT_TRUE(queued().isEmpty());
    ASSERT_TRUE(manager->session(sessionThread));
    EXPECT_EQ(manager->session(sessionThread)->queuedStart, message);
}

TEST_F(SendQueueTest, ARefusedStartOfAStoppedSessionHandsTheQueueBack)
{
    refuseStarts = true;
    listActiveTurns = [](std::optional<QString>) { return TurnsAPI::ActiveTurnListResponse{}; };
    queue->enqueueMessage(textMessage(QStringLiteral("stopped")), sessionThread);
    queue->sendNextQueuedMessage(sessionThread);
    // Set after the send began but before the event loop delivers the refusal, so the refusal
    // meets a session already stopped.
    manager->session(sessionThread)->cancelRequested = true;
    pumpEvents();

    // One send with its immediate retry; the stop prevents the further sends an unexplained
    // refusal would otherwise get.
    EXPECT_EQ(startLines().size(), 2) << "not sent again";
    EXPECT_FALSE(manager->records().queuedMessages().contains(sessionThread));
    ASSERT_TRUE(draft());
    EXPECT_EQ(draft()->text, QStringLiteral("stopped"));
}

TEST_F(SendQueueTest, ATranscriptThatStartsATurnGoesBeforeLaterMessages)
{
    voiceAnswer.emplace();
    const QueuedMessage voice = voiceMessage(QStringLiteral("audio-1"));
    const QueuedMessage later = textMessage(QStringLiteral("later"));
    queue->enqueueMessage(voice, sessionThread);
    queue->enqueueMessage(later, sessionThread);
    queue->sendNextQueuedMessage(sessionThread);
    // The voice message has left the queue and is now a dispatch, recorded before its request is
    // made. hasPendingOutgoing therefore has no gap between the two.
    EXPECT_TRUE(queue->hasPendingOutgoing(sessionThread));
    EXPECT_EQ(manager->records().voiceDispatches.size(), 1);
    pumpEvents();
    EXPECT_EQ(voiceRequests, QStringList{QStringLiteral("%1 audio-1 uid-1").arg(sessionThread)});

    // The padded transcript checks the trimming: "Deploy it now" is both what is sent and what is
    // stored.
    voiceAnswer->finish(voiceReply(QStringLiteral("  Deploy it now \n"), true));
    pumpEvents();
    EXPECT_TRUE(manager->records().voiceDispatches.isEmpty());
    ASSERT_EQ(startLines().size(), 1);
    // Compares up to the key and no further, since the key is newly generated and cannot be
    // predicted.
    EXPECT_TRUE(startLines()[0].startsWith(QStringLiteral("start %1 Deploy it now %2 ").arg(sessionThread, queueRole)));
    const auto session = manager->session(sessionThread);
    ASSERT_TRUE(session && session->queuedStart);
    // A reference into the session, kept valid by the shared pointer above.
    const QueuedMessage &sent = *session->queuedStart;
    EXPECT_EQ(sent.content, QueuedMessage::Content(QueuedMessage::Text{QStringLiteral("Deploy it now"), {}}));
    EXPECT_EQ(sent.roleId, voice.roleId);
    EXPECT_EQ(sent.roles, voice.roles);
    EXPECT_EQ(sent.parentMessageId, voice.parentMessageId);
    EXPECT_FALSE(sent.firebaseUserID);
    // The transcript becomes a message of its own, with a new id and key. It takes over role, role
    // list and parent from the voice message, but not its user.
    EXPECT_NE(sent.id, voice.id);
    EXPECT_FALSE(QUuid::fromString(sent.idempotencyKey).isNull());
    // The voice message carried no attempt, so one is opened when its transcript turns into a
    // turn.
    ASSERT_TRUE(sent.analyticsAttemptID);
    EXPECT_EQ(text(client.last(QStringLiteral("turn_send_intent"))[QStringLiteral("selected_route")]),
        QStringLiteral("openclaw"));
    // later still waits, which proves the transcript went ahead of it although it became a text
    // message afterwards.
    EXPECT_EQ(queued(), QList<QueuedMessage>{later});
}

TEST_F(SendQueueTest, TranscriptsThatStartNoTurnLetTheQueueGoOn)
{
    const struct
    {
        const char *name;
        QString transcript;
        bool startsTurn;
    } cases[] = {
        {"blank transcript", QStringLiteral(" \n\t"), true},
        {"no turn wanted", QStringLiteral("Note to self"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // A new completion for each pass, as the previous one has already been finished. Finishing
        // it before the send means the request does not have to wait.
        voiceAnswer.emplace();
        voiceAnswer->finish(voiceReply(c.transcript, c.startsTurn));
        queue->enqueueMessage(voiceMessage(QStringLiteral("audio")), sessionThread);
        queue->enqueueMessage(textMessage(QStringLiteral("next")), sessionThread);
        queue->sendNextQueuedMessage(sessionThread);
        pumpEvents();
        EXPECT_EQ(startLines(), QStringList{startLine(QStringLiteral("next"))});
        EXPECT_TRUE(queued().isEmpty());
        EXPECT_FALSE(manager->records().queueFailures().contains(sessionThread));
        // The start of next is still held, so its session would count as sending and block the
        // queue in the second pass.
        manager->session(sessionThread)->isSending = false;
    }
}

TEST_F(SendQueueTest, VoiceMessagesThatCannotBeTranscribed)
{
    // Without a user the voice message cannot go; the next one does.
    queue->enqueueMessage(voiceMessage(QStringLiteral("audio-0"), std::nullopt), sessionThread);
    queue->enqueueMessage(textMessage(QStringLiteral("next")), sessionThread);
    // One call gets past the voice message to the next entry, so a message without a user does not
    // block the queue.
    queue->sendNextQueuedMessage(sessionThread);
    pumpEvents();
    EXPECT_EQ(failure(), QStringLiteral("Your voice message wasn't sent. Record it again."));
    EXPECT_EQ(startLines(), QStringList{startLine(QStringLiteral("next"))});
    // Frees the thread for the second half; the start of next is still pending.
    manager->session(sessionThread)->isSending = false;

    // A failed request: the rest of the queue goes back to the composer.
    queue->enqueueMessage(voiceMessage(QStringLiteral("audio-1")), sessionThread);
    queue->enqueueMessage(textMessage(QStringLiteral("rest")), sessionThread);
    queue->sendNextQueuedMessage(sessionThread);
    pumpEvents();
    // Counts audio-1 alone: audio-0 had no user and never reached the request.
    EXPECT_EQ(voiceRequests.size(), 1);
    EXPECT_EQ(failure(), QStringLiteral("Your voice message couldn't be sent. Record it again."));
    EXPECT_FALSE(manager->records().queuedMessages().contains(sessionThread));
    ASSERT_TRUE(draft());
    EXPECT_EQ(draft()->text, QStringLiteral("rest"));
    EXPECT_TRUE(manager->records().voiceDispatches.isEmpty());
    // Still the line from the first half, so rest was returned without being tried.
    EXPECT_EQ(startLines().size(), 1);
}

TEST_F(SendQueueTest, CancellingTheQueueSupersedesItsVoiceMessage)
{
    // Before the request: nothing is sent.
    queue->enqueueMessage(voiceMessage(QStringLiteral("audio-1")), sessionThread);
    queue->sendNextQueuedMessage(sessionThread);
    // Cancels between the dispatch being recorded and its request going out, as the event loop has
    // not run yet.
    queue->cancelQueuedMessages(sessionThread);
    EXPECT_FALSE(queue->hasPendingOutgoing(sessionThread));
    pumpEvents();
    EXPECT_TRUE(voiceRequests.isEmpty());
    EXPECT_TRUE(manager->records().voiceDispatches.isEmpty());
    EXPECT_EQ(failure(), QStringLiteral("Your voice message wasn't sent. Record it again."));

    // While the request runs: the transcript lands in the composer.
    voiceAnswer.emplace();
    queue->enqueueMessage(voiceMessage(QStringLiteral("audio-2")), sessionThread);
    queue->enqueueMessage(textMessage(QStringLiteral("queued")), sessionThread);
    queue->sendNextQueuedMessage(sessionThread);
    pumpEvents();
    ASSERT_EQ(voiceRequests.size(), 1);
    // Returns the queued text at once, while the transcription keeps running and reports later.
    queue->cancelQueuedMessages(sessionThread);
    // The reply asks for a turn, but the cancel overrides that: the words are kept as draft text
    // and nothing starts.
    voiceAnswer->finish(voiceReply(QStringLiteral("Ship it"), true));
    pumpEvents();
    EXPECT_TRUE(startLines().isEmpty());
    EXPECT_TRUE(manager->records().voiceDispatches.isEmpty());
    ASSERT_TRUE(draft());
    // The order follows arrival: queued was returned by the cancel, and the transcript is appended
    // when it comes in.
    EXPECT_EQ(draft()->text, QStringLiteral("queued\n\nShip it"));
    EXPECT_EQ(terminalOutcomes().last(), QStringLiteral("not_accepted not_ready"));
}

TEST_F(SendQueueTest, AThreadDiscardedWhileItsVoiceMessageIsTranscribedLeavesNoTrace)
{
    voiceAnswer.emplace();
    queue->enqueueMessage(voiceMessage(QStringLiteral("audio-1")), sessionThread);
    queue->enqueueMessage(textMessage(QStringLiteral("queued")), sessionThread);
    queue->sendNextQueuedMessage(sessionThread);
    pumpEvents();
    ASSERT_EQ(voiceRequests.size(), 1);
    // Discarding goes further than cancelling. The late transcript is dropped, where a cancelled
    // one would land in the composer.
    manager->discardThreadState(sessionThread);
    voiceAnswer->finish(voiceReply(QStringLiteral("Ship it"), true));
    pumpEvents();

    EXPECT_TRUE(startLines().isEmpty());
    // Checks the whole maps, not just this thread's entry, so a record left under another key
    // would show too.
    EXPECT_TRUE(manager->records().queuedMessages().isEmpty());
    EXPECT_TRUE(manager->records().returnedDrafts().isEmpty());
    EXPECT_TRUE(manager->records().queueFailures().isEmpty());
    EXPECT_TRUE(manager->records().voiceDispatches.isEmpty());
}

} // namespace
} // namespace quorell::test

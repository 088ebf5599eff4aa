// Sending a message: the new session, the start with its one retry, and the
// ways the start ends early.

#include "base/async/Cancelled.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/ThreadTurnSender.h"
#include "services/streaming/TurnStopper.h"

#include "api/client/APIError.h"
#include "base/async/Cancellation.h"
#include "base/text/UUID.h"
#include "platform/net/TransportError.h"
#include "services/diagnostics/QAObservationLog.h"
#include "tests/services/TurnStreamTestEvents.h"
#include "tests/services/streaming/ChatStreamingManagerTestSeam.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <variant>

namespace quorell::test {
namespace {

using StartOutcome = std::variant<StartTurnResponse, std::exception_ptr>;

// Errors are kept as exception pointers so that a script can hold them as values and rethrow them
// later with their own type.
std::exception_ptr sendNetworkError()
{
    return std::make_exception_ptr(net::TransportError(net::TransportError::Code::networkConnectionLost));
}

// Status and message both count: a 409 with "thread_run_active" sends a queued message back to the
// queue, while "conflict" or a 503 with the same message is an ordinary failure.
std::exception_ptr sendHTTPError(int status, const char *message)
{
    return std::make_exception_ptr(
        APIError(apierror::HTTPError{.statusCode = status, .message = QString::fromUtf8(message)}));
}

// The thread is fixed, so an accepted answer fits only sends on sessionThread, which is where
// send() puts them.
StartTurnResponse sendAccepted(const QString &turnId)
{
    StartTurnResponse response;
    response.turnId = turnId;
    response.threadId = sessionThread;
    response.status = QStringLiteral("running");
    return response;
}

// A send registers its session at once but runs the start in the session's task, which waits for
// the event loop. Tests use that gap: between send() and pumpEvents() they may still script the
// answers, request a stop or drop the session.
class ChatStreamingManagerSendTest : public StreamingManagerFixture
{
protected:
    void SetUp() override
    {
        journeys = runner.journeys;
        makeManager();
    }

    // Each start answers the next outcome; an accepted start cancels the
    // session's task first, so that no stream is watched.
    void scriptStarts(QList<StartOutcome> outcomes)
    {
        // Replaces what an earlier script left over, so a loop can script each case afresh. The
        // list lives in the fixture because the starts run long after this method has returned.
        startOutcomes = std::move(outcomes);
        startTurn = [this](QString threadId) -> QCoro::Task<StartTurnResponse> {
            // An attempt beyond the script fails instead of waiting, so an unexpected retry shows
            // up as one more start line.
            if (startOutcomes.isEmpty())
                throw std::runtime_error("no more starts");
            const StartOutcome outcome = startOutcomes.takeFirst();
            if (const auto *error = std::get_if<std::exception_ptr>(&outcome))
                std::rethrow_exception(*error);
            // The session is looked up at the time of the start, and may be gone or have no task
            // by then. Tests that want the turn followed set startTurn themselves, since this
            // cancel would end the watch.
            if (const auto running = manager->session(threadId); running && running->streamingTask)
                running->streamingTask->cancel();
            co_return StartTurnResponse(std::get<StartTurnResponse>(outcome));
        };
    }

    std::shared_ptr<StreamingSession> send(const std::optional<QueuedMessage> &queued = std::nullopt,
        const QStringList &attachments = {}, const std::optional<QString> &attemptId = std::nullopt)
    {
        // Text, role and parent are the same for all sends, so two start lines on the thread
        // differ only in their idempotency key. The result is null when the send is refused.
        return manager->sender().sendMessage({
            .threadId = sessionThread,
            .content = QStringLiteral("Deploy the site"),
            .roleId = QStringLiteral("role-1"),
            .roles = {Role{.id = QStringLiteral("role-1"), .name = QStringLiteral("Ada")}},
            .fileAttachmentIds = attachments,
            .parentMessageId = QStringLiteral("parent-1"),
            .fromComposer = true,
            .analyticsAttemptID = attemptId,
            .queuedMessage = queued,
        });
    }

    static QueuedMessage queuedMessage(const QString &key)
    {
        // The message has two identities: the key becomes the session's idempotency key and goes
        // out with the start, while the id is what the queue is given when the message is put
        // back.
        QueuedMessage message;
        message.id = QUuid::createUuid();
        message.idempotencyKey = key;
        message.content = QueuedMessage::Text{QStringLiteral("Deploy the site"), {}};
        return message;
    }

    // Starts and stamps are recorded in two separate lists, the fixture's and the collaborators',
    // so clearing one leaves the other as it was.
    QStringList startLines() const { return calls.filter(QStringLiteral("start ")); }
    QStringList stampLines() const { return collaborators.calls.filter(QStringLiteral("take stamp ")); }

    // Reads the last terminal event, so a test that loops has to clear the client between cases or
    // it would see the previous outcome. The result is empty when no terminal event was sent.
    QString terminalOutcome() const
    {
        const auto terminals = client.named(QStringLiteral("turn_terminal"));
        return terminals.isEmpty() ? QString() : text(terminals.last()[QStringLiteral("outcome")]);
    }

    // Needs a session with a log. The tests that use it set the development environment before
    // they send.
    static QStringList qaTexts(const StreamingSession &session)
    {
        QStringList texts;
        for (const QAObservationLog::Entry &entry : session.qaLog->entries())
            texts << entry.text;
        return texts;
    }

    QList<StartOutcome> startOutcomes;
};

TEST_F(ChatStreamingManagerSendTest, RefusedSendsChangeNothing)
{
    collaborators.sendsBlocked = true;
    EXPECT_EQ(send(), nullptr);
    EXPECT_TRUE(manager->sessions().isEmpty());

    collaborators.sendsBlocked = false;
    // Events are not pumped, so this session's start has not run and it is still sending when the
    // next send arrives.
    const auto first = send();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(send(), nullptr) << "the thread's session is still sending";
    EXPECT_EQ(manager->session(sessionThread), first);
}

TEST_F(ChatStreamingManagerSendTest, AComposerSendShowsItsMessageAtOnce)
{
    // Set before the send, because the message takes its author when it is created.
    backendUser.set(User{.id = QStringLiteral("user-7")});
    const auto session = send();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(manager->session(sessionThread), session);
    EXPECT_TRUE(session->isSending);
    EXPECT_TRUE(session->sawWholeRun);
    EXPECT_EQ(session->queuedStart, std::nullopt);
    EXPECT_EQ(session->turnStatus, QStringLiteral("running"));
    EXPECT_EQ(session->reasoningMessage, QStringLiteral("Thinking through your request…"));
    EXPECT_TRUE(session->streamingTask);
    EXPECT_EQ(session->roles.size(), 1);

    const ChatMessage &message = session->pendingUserMessage;
    // Without a queued message the key is generated, and it is not the message's own id. The
    // metadata below links the two by carrying the key as client_message_id.
    EXPECT_TRUE(text::isUuid(session->idempotencyKey));
    EXPECT_TRUE(text::isUuid(message.id));
    EXPECT_NE(message.id, session->idempotencyKey);
    EXPECT_EQ(message.threadId, sessionThread);
    EXPECT_EQ(message.role, QStringLiteral("user"));
    EXPECT_EQ(message.content, QStringLiteral("Deploy the site"));
    EXPECT_EQ(message.authorId, QStringLiteral("user-7"));
    EXPECT_EQ(message.authorType, QStringLiteral("user"));
    EXPECT_EQ(message.parentMessageId, QStringLiteral("parent-1"));
    EXPECT_EQ(message.isEncrypted, false);
    // No events have run since the send, so the clock still shows the moment the message was made.
    EXPECT_EQ(message.createdAt, clock.now());
    ASSERT_TRUE(message.metadata);
    // An exact match on the keys: nothing about attachments is added when there are none.
    EXPECT_EQ(message.metadata->keys(), QStringList{QStringLiteral("client_message_id")});
    EXPECT_EQ(message.metadataText(QStringLiteral("client_message_id")), session->idempotencyKey);
    EXPECT_TRUE(calls.isEmpty()) << "the start runs in the session's task";
}

TEST_F(ChatStreamingManagerSendTest, AQueuedSendStartsWithTheQueuedKeyAndRetriesOnceWithTheSameIds)
{
    const QString attempt = service().startTurnAttempt(TurnAttemptSurface::thread, TurnRoute::hermes, {});
    // Two different failures, one for the first attempt and one for the retry. The second ends the
    // start, so the retry is not repeated for a new kind of error.
    scriptStarts({sendNetworkError(), sendHTTPError(500, "boom")});
    const auto session = send(queuedMessage(QStringLiteral("queued-key")),
        {QStringLiteral("file-1"), QStringLiteral("file-2")}, attempt);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->idempotencyKey, QStringLiteral("queued-key"));
    EXPECT_EQ(session->pendingUserMessage.fileAttachmentIds(),
        (QStringList{QStringLiteral("file-1"), QStringLiteral("file-2")}));
    pumpEvents();

    // Both attempts must produce this same line. The unchanged key is what lets the server
    // recognise the retry as the same send instead of starting a second turn.
    const QString line = QStringLiteral("start %1 Deploy the site role-1 queued-key").arg(sessionThread);
    EXPECT_EQ(startLines(), (QStringList{line, line})) << "one retry, no third attempt";
    ASSERT_EQ(startRequests.size(), 2);
    // The rest of the request has to match too: a retry that lost its attachments, parent or trace
    // would be a different send under the same key.
    for (const StartRequest &request : startRequests) {
        EXPECT_EQ(request.attachmentIds, (QStringList{QStringLiteral("file-1"), QStringLiteral("file-2")}));
        EXPECT_EQ(request.parentMessageId, QStringLiteral("parent-1"));
        EXPECT_TRUE(request.fromComposer);
        EXPECT_EQ(request.traceId, session->traceId);
    }

    // The start failed: the session ends with the failure and the queue goes on.
    EXPECT_FALSE(session->isSending);
    EXPECT_EQ(session->error(), QStringLiteral("Couldn't start this agent run. Check your connection and try again."));
    EXPECT_EQ(session->queuedStart, std::nullopt);
    EXPECT_EQ(collaborators.calls.filter(QStringLiteral("continue queue ")),
        QStringList{QStringLiteral("continue queue ") + sessionThread});
    // The outcome is reported for the attempt started at the top, which was handed to the send by
    // its id.
    EXPECT_EQ(terminalOutcome(), QStringLiteral("not_accepted"));
}

TEST_F(ChatStreamingManagerSendTest, AComposerSendWithoutAttachmentsLeavesThemOut)
{
    scriptStarts({sendAccepted(sessionTurnA)});
    send();
    pumpEvents();
    ASSERT_EQ(startRequests.size(), 1);
    // send() passes an empty list, and the request carries no list at all rather than an empty
    // one.
    EXPECT_EQ(startRequests.first().attachmentIds, std::nullopt);
}

TEST_F(ChatStreamingManagerSendTest, ARetryThatSucceedsTakesTheDraftStampOnlyOnce)
{
    collaborators.sentStamp.draftTypedAt = clock.now().addSecs(-30);
    // Sent before the script is set, which works because the start does not run until events are
    // pumped.
    const auto session = send();
    scriptStarts({sendNetworkError(), sendAccepted(sessionTurnB)});
    pumpEvents();
    EXPECT_EQ(startLines().size(), 2);
    // The stamp is taken from the collaborator once and kept for the retry: one take, yet both
    // requests below carry it. A second take could return something else, as the draft may have
    // changed by then.
    EXPECT_EQ(stampLines(), QStringList{QStringLiteral("take stamp ") + sessionThread});
    ASSERT_EQ(startRequests.size(), 2);
    EXPECT_EQ(startRequests[0].sentStamp, collaborators.sentStamp);
    EXPECT_EQ(startRequests[1].sentStamp, collaborators.sentStamp);

    // The turn comes from the second answer, and the first failure leaves no error on the session.
    EXPECT_EQ(session->turnId(), sessionTurnB);
    EXPECT_EQ(session->turnSessionStore().activeTurnId(), sessionTurnB);
    EXPECT_EQ(session->error(), std::nullopt);
    EXPECT_TRUE(session->isSending);
}

// Sends the same queued message twice and then a composer message. The stamps taken should count 1
// after both queued sends, which share "queued-key", and 2 after the composer send, which has a
// key of its own.
TEST_F(ChatStreamingManagerSendTest, TheDraftStampIsTakenOncePerClientMessageId)
{
    // A queued message refused and sent again keeps its stamp; the next
    // message takes its own.
    scriptStarts({sendHTTPError(409, "thread_run_active"), sendHTTPError(409, "thread_run_active"),
        sendAccepted(sessionTurnA), sendAccepted(sessionTurnB)});
    const QueuedMessage queued = queuedMessage(QStringLiteral("queued-key"));
    send(queued);
    pumpEvents();
    // A refused queued start leaves its session sending, and a thread whose session is sending
    // refuses the next send. The test clears the flag where the queue would otherwise take over.
    manager->session(sessionThread)->isSending = false;
    send(queued);
    pumpEvents();
    EXPECT_EQ(stampLines().size(), 1);

    // An accepted turn is still sending as well, so the flag has to be cleared again before the
    // third send.
    manager->session(sessionThread)->isSending = false;
    send();
    pumpEvents();
    EXPECT_EQ(stampLines().size(), 2);
}

TEST_F(ChatStreamingManagerSendTest, AQueuedStartRefusedForARunningTurnGoesBackToTheQueue)
{
    environment = AppEnvironment::development;
    const QueuedMessage queued = queuedMessage(QStringLiteral("queued-key"));
    // Scripted twice so that a retry meets the same refusal as the first attempt.
    scriptStarts({sendHTTPError(409, "thread_run_active"), sendHTTPError(409, "thread_run_active")});
    const auto session = send(queued);
    pumpEvents();
    EXPECT_EQ(collaborators.calls.filter(QStringLiteral("requeue ")),
        QStringList{QStringLiteral("requeue %1 %2").arg(sessionThread, queued.id.toString(QUuid::WithoutBraces))});
    // The message itself is waiting in the queue again, so telling the queue to go on from here
    // would be wrong.
    EXPECT_TRUE(collaborators.calls.filter(QStringLiteral("continue queue ")).isEmpty());
    EXPECT_TRUE(session->isSending) << "left to the queue";
    EXPECT_EQ(session->error(), std::nullopt);
    // Kept for the queue. An accepted, failed or cancelled start clears it.
    EXPECT_EQ(session->queuedStart, queued);
    EXPECT_EQ(qaTexts(*session),
        (QStringList{QStringLiteral("Send"), QStringLiteral("Start request refused: a turn runs on the thread")}));
}

TEST_F(ChatStreamingManagerSendTest, OtherRefusalsTakeTheOrdinaryFailure)
{
    environment = AppEnvironment::development;
    // A requeue needs three things together: a queued message, status 409 and the message
    // "thread_run_active". Each case lacks exactly one of them and must fail in the ordinary way.
    const struct
    {
        const char *name;
        bool queued;
        int status;
        const char *message;
    } cases[] = {
        {"a composer send refused for a running turn", false, 409, "thread_run_active"},
        {"a queued send refused for another reason", true, 409, "conflict"},
        {"a queued send that failed otherwise", true, 503, "thread_run_active"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (const auto previous = manager->session(sessionThread))
            previous->isSending = false;
        scriptStarts({sendHTTPError(c.status, c.message), sendHTTPError(c.status, c.message)});
        const auto session = c.queued ? send(queuedMessage(QUuid::createUuid().toString())) : send();
        // The replaced session's queue went on as the send stored the new one.
        collaborators.calls.clear();
        pumpEvents();
        EXPECT_TRUE(collaborators.calls.filter(QStringLiteral("requeue ")).isEmpty());
        // The list was cleared after the send, so this one line comes from the failed start and
        // not from the replaced session.
        EXPECT_EQ(collaborators.calls.filter(QStringLiteral("continue queue ")).size(), 1);
        EXPECT_FALSE(session->isSending);
        EXPECT_EQ(session->queuedStart, std::nullopt);
        EXPECT_EQ(qaTexts(*session), (QStringList{QStringLiteral("Send"), QStringLiteral("Start request failed")}));
    }
}

TEST_F(ChatStreamingManagerSendTest, AFailedStartContinuesTheQueueOnlyForTheCurrentSession)
{
    const auto session = send();
    // Makes another session the thread's current one while the first still has its start ahead of
    // it. Calling failStart directly tests the late failure without running the task.
    manager->registry().storeSession(makeSession());
    manager->sender().failStart(session, sessionThread);
    // The replaced session still ends with its error, but the thread's queue now belongs to its
    // successor and must not be moved on twice.
    EXPECT_FALSE(session->isSending);
    EXPECT_EQ(session->error(), QStringLiteral("Couldn't start this agent run. Check your connection and try again."));
    EXPECT_TRUE(collaborators.calls.filter(QStringLiteral("continue queue ")).isEmpty());
}

TEST_F(ChatStreamingManagerSendTest, ACancelledStartIsNotRetriedAndLeavesTheSessionToTheStop)
{
    const struct
    {
        const char *name;
        bool stopRequested;
        const char *outcome;
    } cases[] = {
        {"cancelled by a stop", true, "cancelled"},
        {"cancelled otherwise", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // terminalOutcome() reads the last event, so the previous case's outcome has to be gone.
        client.clear();
        // A cancelled start leaves its session sending, so without this the second case's send
        // would be refused.
        if (const auto previous = manager->session(sessionThread))
            previous->isSending = false;
        const QString attempt = service().startTurnAttempt(TurnAttemptSurface::thread, TurnRoute::hermes, {});
        // One outcome is enough, because a cancellation must not be retried. A retry would find
        // the script empty and add a second start line.
        scriptStarts({std::make_exception_ptr(Cancelled())});
        const auto session = send(queuedMessage(QStringLiteral("key-") + u8(c.name)), {}, attempt);
        // Set after the send and before the events run, so the start finds the flag when its
        // cancellation arrives. Only with a requested stop is the attempt reported as cancelled.
        session->cancelRequested = c.stopRequested;
        pumpEvents();
        EXPECT_EQ(startLines().size(), 1);
        // Ending the session is left to the stop. The start just gives up its queued message and
        // sets no error.
        EXPECT_TRUE(session->isSending);
        EXPECT_EQ(session->error(), std::nullopt);
        EXPECT_EQ(session->queuedStart, std::nullopt);
        EXPECT_EQ(terminalOutcome(), u8(c.outcome));
    }
}

TEST_F(ChatStreamingManagerSendTest, ASessionReleasedBeforeItsTaskRanSendsNothing)
{
    scriptStarts({sendAccepted(sessionTurnA)});
    // Only a weak reference is kept, so after the registry is emptied nothing here holds the
    // session. Its expiry shows that the waiting task does not keep it alive either.
    std::weak_ptr<StreamingSession> released = send();
    manager->registry().setSessions({});
    pumpEvents();
    EXPECT_TRUE(released.expired());
    EXPECT_TRUE(startLines().isEmpty());
    // The stamp must stay untouched as well, since taking it for a message that is not sent would
    // use it up.
    EXPECT_TRUE(stampLines().isEmpty());
}

TEST_F(ChatStreamingManagerSendTest, AnAcceptedStartRecordsItsTurnAndEndsTheAcceptJourney)
{
    environment = AppEnvironment::development;
    const auto session = send(queuedMessage(QStringLiteral("queued-key")));
    scriptStarts({sendAccepted(sessionTurnA)});
    pumpEvents();
    // The script cancels the session's task before it answers, and the turn is recorded all the
    // same: an accepted turn runs on the server whatever became of the task.
    EXPECT_EQ(session->turnId(), sessionTurnA);
    // Once accepted, the message can no longer go back to the queue.
    EXPECT_EQ(session->queuedStart, std::nullopt);
    EXPECT_EQ(qaTexts(*session),
        (QStringList{QStringLiteral("Send"), QStringLiteral("Start request returned turn ") + sessionTurnA}));
    EXPECT_FALSE(session->sendIntervals.accept);
    EXPECT_TRUE(session->sendIntervals.send) << "the send lasts until the reply";
}

TEST_F(ChatStreamingManagerSendTest, WithTheObservationHookTheTurnIsReconciledInsteadOfWatched)
{
    // The hook replaces the watch, so no backend is needed and the followed turn shows up in
    // calls.
    ChatStreamingManagerTestSeam::operations(*manager).turnObservationTargetHook = [this](const QString &threadId,
                                                                                       const QString &turnId) {
        calls << QStringLiteral("observe %1 %2").arg(threadId, turnId);
    };
    // Set directly, because the scripted starts would cancel the task that goes on to follow the
    // turn.
    startTurn = [](QString) -> QCoro::Task<StartTurnResponse> { co_return sendAccepted(sessionTurnA); };
    const auto session = send();
    pumpEvents();
    EXPECT_EQ(calls.filter(QStringLiteral("observe ")),
        QStringList{QStringLiteral("observe %1 %2").arg(sessionThread, sessionTurnA)});
    EXPECT_EQ(session->terminalReconciliationTurnId, sessionTurnA);
    EXPECT_TRUE(runner.calls.isEmpty()) << "no stream was opened";
    EXPECT_TRUE(session->isSending);
}

TEST_F(ChatStreamingManagerSendTest, AStopPressedDuringTheStartIsSentForTheTurnThatStartedAndTheTurnStillFollowed)
{
    ChatStreamingManagerTestSeam::operations(*manager).turnObservationTargetHook = [this](const QString &threadId,
                                                                                       const QString &turnId) {
        calls << QStringLiteral("observe %1 %2").arg(threadId, turnId);
    };
    // The stop is answered with a state that still runs, so it does not end the turn and following
    // it remains necessary.
    cancelTurn = answering(terminalSessionSnapshot(sessionTurnA, "running"));
    const auto session = send();
    // The stop also cancels the start's task: the answer still gets its stop.
    scriptStarts({sendAccepted(sessionTurnA)});
    // Pressed before the start has run, when there is no turn id to cancel. The request is
    // remembered on the session and sent once the start returns the turn.
    manager->stopper().stopTurn(sessionThread);
    EXPECT_TRUE(calls.isEmpty()) << "no turn to stop yet";
    pumpEvents();
    // One cancel for the turn: the remembered stop is neither lost nor sent twice.
    EXPECT_EQ(calls.count(QStringLiteral("cancel ") + sessionTurnA), 1);
    EXPECT_EQ(calls.filter(QStringLiteral("observe ")),
        QStringList{QStringLiteral("observe %1 %2").arg(sessionThread, sessionTurnA)});
    EXPECT_TRUE(session->cancelRequested);
}

TEST_F(ChatStreamingManagerSendTest, ASendAfterAFinishedSessionClosesItsJourney)
{
    const auto first = send();
    // Ended by hand, so both intervals of its journey are still open when the next send replaces
    // it.
    first->isSending = false;
    ASSERT_TRUE(first->sendIntervals.send);
    ASSERT_TRUE(first->sendIntervals.accept);
    // The ids are copied now because the second send clears both intervals from the first session.
    const QList<quint64> firstIntervals{first->sendIntervals.send->id.value, first->sendIntervals.accept->id.value};
    const auto second = send();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(manager->session(sessionThread), second);
    EXPECT_FALSE(first->sendIntervals.send);
    EXPECT_FALSE(first->sendIntervals.accept);
    int closed = 0;
    // Counts the calls that ended one of the two saved intervals with the message "session
    // closed". Ends of other intervals, or with another message, do not count.
    for (const RecordingSignposter::Call &call : runner.signposter.calls())
        closed += call.kind == RecordingSignposter::Kind::end && firstIntervals.contains(call.id)
            && call.message == QStringLiteral("session closed");
    EXPECT_EQ(closed, 2) << "its Send and Accept intervals";
}

TEST_F(ChatStreamingManagerSendTest, ASentTurnIsWatchedOverItsStreamUntilItsReplyIsTaken)
{
    using namespace std::chrono_literals;
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.listen());
    const QString tool = QStringLiteral("web.search");
    // The text arrives in two pieces, "Deployed " and "the site.", with a tool's end and the
    // replay mark between them. The catch-up event then repeats the whole answer at 5, the number
    // of the terminal event. The buffer must end as "Deployed the site." once, so the catch-up may
    // not be appended to the pieces.
    QByteArray body = factEvent(sessionTurnA, 1, "activity", {{QStringLiteral("tool"), tool}});
    body += factEvent(sessionTurnA, 2, "text", {{QStringLiteral("delta"), QStringLiteral("Deployed ")}});
    body += factEvent(sessionTurnA, 3, "activity",
        {{QStringLiteral("tool"), tool}, {QStringLiteral("status"), QStringLiteral("ok")}});
    body += replayedEvent();
    body += factEvent(sessionTurnA, 4, "text", {{QStringLiteral("delta"), QStringLiteral("the site.")}});
    body += factEvent(sessionTurnA, 5, "terminal",
        {{QStringLiteral("outcome"), QStringLiteral("completed")},
            {QStringLiteral("message_id"), QStringLiteral("reply-1")}});
    body += catchUpEvent(sessionTurnA, sessionThread, "completed", QStringLiteral("Deployed the site."), 5);
    // Answers one request with the whole body in a single piece, so the client has to split the
    // events itself.
    backend.on("GET", "/api/v1/turns/{turn_id}/events").once(fake::Reply::eventStream({{0ms, body}}));
    runner.apiBaseURL = backend.apiUrl().toString();
    // The stream gives just the reply's id. The message is found among the thread's messages, so
    // it has to carry the id the terminal event names.
    runner.threadMessages[sessionThread] = {
        agentReply(QStringLiteral("reply-1"), sessionThread, sessionTurnA, QStringLiteral("Deployed the site."))};
    // Set directly so that the session's task is not cancelled and goes on to watch the stream.
    startTurn = [](QString) -> QCoro::Task<StartTurnResponse> { co_return sendAccepted(sessionTurnA); };

    const auto session = send();
    ASSERT_TRUE(pumpUntil([&session] { return !session->isSending; }));
    ASSERT_TRUE(session->completedMessage());
    EXPECT_EQ(session->completedMessage()->id, QStringLiteral("reply-1"));
    EXPECT_EQ(session->answerBuffer, QStringLiteral("Deployed the site."));
    EXPECT_EQ(session->turnSessionStore().terminalState()->kind, SessionStoreEnd::completed);
    EXPECT_EQ(session->factAnswerTurnId, sessionTurnA);
    EXPECT_TRUE(session->usedTools);
    EXPECT_EQ(session->reasoningMessage, QStringLiteral("Using web.search to look up information on the web…"));
    EXPECT_TRUE(session->sendIntervals.sawStreamEvent);
    ASSERT_EQ(backend.requests().size(), 1);
    // A turn just started has no events behind it, so the watch asks for them from the beginning.
    EXPECT_EQ(QString::fromLatin1(backend.requests().first().query()), QStringLiteral("after=0"));
    EXPECT_TRUE(pumpUntil([&session] { return !session->streamingTask; })) << "the watch ended with the turn";
}

} // namespace
} // namespace quorell::test

// Voice commands: a recording waits behind a running turn or goes out as a
// workspace event, whose answer is carried out by the workspace or sent on
// as a message to people, to the composer or to an agent.

#include "api/client/APIError.h"
#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/async/SharedCompletion.h"
#include "tests/services/streaming/ChatStreamingManagerTestSeam.h"
#include "tests/support/Async.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "viewmodels/chat/ChatComposer.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatSessionSync.h"
#include "viewmodels/chat/ChatTimeline.h"
#include "viewmodels/chat/ChatVoiceCommands.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorell::test {
namespace {

using EventResponse = WorkspaceEventsAPI::WorkspaceEventResponse;

// Shown as the reasoning text while an event is out; the text that stood there before comes back
// when the event fails or is cancelled.
const QString processingText = QStringLiteral("Processing voice command…");
const QString voiceNotSent = QStringLiteral("Your voice message wasn't sent. Record it again.");

// startsTurn decides the path: false means that the workspace carried the command out and the
// messages are reloaded, true that the transcript goes on as a message. The default empty
// transcript fits only the first, since a blank one with true ends in an error.
EventResponse voiceAnswer(bool startsTurn, const char *transcript = "")
{
    EventResponse response;
    response.eventId = u8("event-1");
    response.shouldStartAgentTurn = startsTurn;
    response.transcript = u8(transcript);
    return response;
}

// Builds equal messages from equal arguments, so a test can compare the list with a second call
// instead of keeping the first result: "stored" gives the content "text of stored" each time.
ChatMessage voiceMessage(const char *id, const char *role = "assistant")
{
    ChatMessage message;
    message.id = u8(id);
    message.threadId = sessionThread;
    message.role = u8(role);
    message.content = u8("text of ") + message.id;
    return message;
}

// Coder (c) is the thread's agent; Alice a member of the wyrle. Turn starts
// wait until the test lets them go, so that a started session stays sending.
class ChatVoiceCommandsTest : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        ChatViewModelFixture::SetUp();
        // Set before the view model is made, because makeViewModel() hands roles and thread to its
        // constructor. The provider comes back as selected_route in the analytics of a started
        // turn.
        roles = {Role{.id = u8("c"), .name = u8("coder"), .provider = u8("hermes")}};
        thread.agentId = u8("c");
        setCurrentUser(u8("user-1"));
        // No test here finishes this completion. A started turn waits on it until TearDown fails
        // it, after the view model is gone.
        const SharedCompletion<StartTurnResponse> start = held<StartTurnResponse>();
        startTurn = [start](QString) -> QCoro::Task<StartTurnResponse> { co_return co_await start.wait(); };
        scripts.markThreadAsRead = [](QString, QString) -> QCoro::Task<void> { co_return; };
    }

    // The defaults lead a transcript to the agent. A shared wyrle with otherPeople true leads it
    // to the people of the thread.
    ChatContext &makeVoiceModel(WyrleType type = WyrleType::personal, bool otherPeople = false)
    {
        ChatContext &model = makeContext(type);
        model.setWyrleMembers({WyrleMember{.userId = u8("alice-id"), .name = u8("Alice")}});
        model.setThreadHasOtherPeople(otherPeople);
        return model;
    }

    void answerEvents(const EventResponse &response)
    {
        scripts.sendVoiceEvent = [response](QString, QString, QString) -> QCoro::Task<EventResponse> {
            // The closure is const and may be called again, so each event gets a copy of the
            // answer.
            co_return EventResponse(response);
        };
    }

    void failEvents(std::exception_ptr error)
    {
        scripts.sendVoiceEvent = [error](QString, QString, QString) -> QCoro::Task<EventResponse> {
            // There is no co_await or co_return here, so this is a plain function that throws when
            // it is called. The call stands inside the coroutine of the fixture's wrapper, which
            // turns the exception into a failed task.
            std::rethrow_exception(error);
        };
    }

    // Every event waits until the test finishes the returned completion.
    SharedCompletion<EventResponse> holdEvents()
    {
        // One completion serves each event sent while this script is in place, so finishing it
        // answers them together.
        const SharedCompletion<EventResponse> event = held<EventResponse>();
        scripts.sendVoiceEvent = [event](QString, QString, QString) -> QCoro::Task<EventResponse> {
            co_return co_await event.wait();
        };
        return event;
    }

    // Runs the command to its end, so it does not suit a command that itself waits on a held
    // event; such tests call submitVoiceCommand and keep the task. expectedUserId is the account
    // the recording belongs to and matches the fixture's by default; atStart is the session that
    // was there when the recording began.
    void submit(ChatContext &model, const char *fileId = "file-1", std::optional<QString> expectedUserId = u8("uid-1"),
        std::shared_ptr<StreamingSession> atStart = nullptr)
    {
        runTask(model.voiceCommands().submitVoiceCommand(u8(fileId), std::move(expectedUserId), std::move(atStart)));
    }

    // A session ended as end says, not kept by the manager.
    std::shared_ptr<StreamingSession> endedSession(SessionStoreEnd end, bool stopped)
    {
        std::shared_ptr<StreamingSession> session = makeSession();
        session->adoptTurnId(sessionTurnA);
        endStore(*session, end);
        session->isSending = false;
        // A stop request outweighs how the store ended: a completed session with this time set has
        // its recording refused, one without it has it sent.
        if (stopped)
            session->stopRequestedAt = clock.now();
        return session;
    }

    // Gives an empty string when no such event was sent. Two missing events would therefore
    // compare equal, so a test that compares attempt ids also checks another key for its expected
    // text.
    QString lastEventText(const char *event, const char *key) const
    {
        const auto events = client.named(u8(event));
        return events.isEmpty() ? QString() : AnalyticsTest::text(events.last()[u8(key)]);
    }

    // Holds the events the view model sent itself; those of the send queue bypass depCalls.
    QStringList voiceEvents() const { return depCalls.filter(u8("sendVoiceEvent")); }
};

TEST_F(ChatVoiceCommandsTest, ABlankFileIdIsRefusedAndAPaddedOneGoesOutAsItIs)
{
    ChatContext &model = makeVoiceModel();
    // Refused before anything starts: no event, no progress and no refresh of the timeline.
    submit(model, " \n\t");
    EXPECT_EQ(model.composer().workspaceEventError(), u8("Voice upload did not return a valid audio file."));
    EXPECT_TRUE(voiceEvents().isEmpty());
    EXPECT_FALSE(model.voiceCommands().isProcessingWorkspaceEvent());
    EXPECT_EQ(model.timeline().timelineRefreshGeneration(), 0);

    answerEvents(voiceAnswer(false));
    // An answer that starts no turn makes the view model reload the messages, so the page has to
    // be scripted.
    scripts.loadMessages = [](QString, int, std::optional<QString>) -> QCoro::Task<QList<ChatMessage>> {
        co_return QList<ChatMessage>{};
    };
    submit(model, " file-1 ");
    // The two spaces on either side of the id are the separator of the line and the padding of the
    // id, which shows that trimming serves the blank check alone.
    EXPECT_EQ(voiceEvents(), QStringList{u8("sendVoiceEvent ") + sessionThread + u8("  file-1  uid-1")});
    EXPECT_EQ(model.composer().workspaceEventError(), std::nullopt);
}

TEST_F(ChatVoiceCommandsTest, ARecordingOfAnotherAccountOnlyClearsTheErrorLine)
{
    // The account is "uid-1", so both a missing user and another one differ from it.
    const QList<std::optional<QString>> expected = {std::nullopt, u8("uid-2")};
    for (const std::optional<QString> &userId : expected) {
        SCOPED_TRACE(userId.value_or(u8("no user")).toStdString());
        ChatContext &model = makeVoiceModel();
        model.composer().setWorkspaceEventError(u8("earlier"));
        // A running session would put the recording into the queue. The empty queue below shows
        // that the account is checked first.
        submit(model, "file-1", userId, storedSession());
        EXPECT_EQ(model.composer().workspaceEventError(), std::nullopt);
        EXPECT_TRUE(voiceEvents().isEmpty());
        EXPECT_TRUE(manager->records().queuedMessages().isEmpty());
        EXPECT_FALSE(model.voiceCommands().isProcessingWorkspaceEvent());
        // The manager outlives the view model of this round, so its session has to go before the
        // next round stores another.
        manager->removeSession(sessionThread);
    }

    // Nobody signed in any more.
    firebaseUserId.reset();
    // Made after the reset, so the model's account is empty, while submit() still expects "uid-1".
    ChatContext &model = makeVoiceModel();
    submit(model);
    EXPECT_TRUE(voiceEvents().isEmpty());
    EXPECT_FALSE(model.voiceCommands().isProcessingWorkspaceEvent());
}

TEST_F(ChatVoiceCommandsTest, WhileATurnRunsTheRecordingWaitsInTheQueue)
{
    ChatContext &model = makeVoiceModel();
    // A session given at the start counts, whatever the manager holds now.
    const std::shared_ptr<StreamingSession> atStart = makeSession();
    // This session is not stored with the manager, so the queued message can come only from the
    // argument.
    submit(model, "file-0", u8("uid-1"), atStart);
    EXPECT_EQ(manager->records().queuedMessages().value(sessionThread).size(), 1);

    // Now it is the manager's session that counts, since submit() passes none.
    const std::shared_ptr<StreamingSession> running = storedSession();
    submit(model, " file-1 ");

    EXPECT_TRUE(voiceEvents().isEmpty());
    EXPECT_FALSE(model.voiceCommands().isProcessingWorkspaceEvent());
    EXPECT_EQ(model.timeline().timelineRefreshGeneration(), 0);
    EXPECT_TRUE(manager->records().voiceDispatches.isEmpty());
    const QList<QueuedMessage> queued = manager->records().queuedMessages().value(sessionThread);
    ASSERT_EQ(queued.size(), 2);
    const QueuedMessage &message = queued.last();
    EXPECT_FALSE(message.id.isNull());
    EXPECT_NE(message.id, queued.first().id);
    // The padding survives in the queue as well.
    EXPECT_EQ(message.content, QueuedMessage::Content(QueuedMessage::Voice{.audioFileId = u8(" file-1 ")}));
    EXPECT_EQ(message.roleId, u8("c"));
    EXPECT_EQ(message.roles, roles);
    EXPECT_EQ(message.parentMessageId, std::nullopt);
    EXPECT_EQ(message.firebaseUserID, u8("uid-1"));
    // No send intent was reported yet, so there is no attempt to carry along.
    EXPECT_EQ(message.analyticsAttemptID, std::nullopt);
    EXPECT_EQ(message.refusalsWithNoTurn, 0);
    // A UUID without braces has 32 hex digits and 4 hyphens, 36 characters. The key is an id of
    // its own, apart from the message's.
    EXPECT_EQ(message.idempotencyKey.size(), 36);
    EXPECT_FALSE(QUuid::fromString(message.idempotencyKey).isNull());
    EXPECT_NE(QUuid::fromString(message.idempotencyKey), message.id);
    EXPECT_TRUE(client.named(u8("turn_send_intent")).isEmpty());
    EXPECT_EQ(manager->session(sessionThread), running);
}

TEST_F(ChatVoiceCommandsTest, AfterACompletedUnstoppedTurnTheRecordingIsSentAtOnce)
{
    // Keeps the queue's event out, so that its entry in voiceDispatches is still there to look at
    // after submit() returns.
    holdEvents();
    ChatContext &model = makeVoiceModel();
    // A failure left from before must go once a new recording is accepted.
    manager->records().setQueueFailures({{sessionThread, u8("older failure")}});
    submit(model, "file-1", u8("uid-1"), endedSession(SessionStoreEnd::completed, false));

    // The queue took it and is transcribing it.
    EXPECT_TRUE(manager->records().queuedMessages().value(sessionThread).isEmpty());
    ASSERT_EQ(manager->records().voiceDispatches.size(), 1);
    EXPECT_EQ(manager->records().voiceDispatches.cbegin()->threadId, sessionThread);
    EXPECT_EQ(manager->records().voiceDispatches.cbegin()->firebaseUserID, u8("uid-1"));
    EXPECT_FALSE(manager->records().queueFailures().contains(sessionThread));
    // The event went out through the queue's own dependency, which writes no line, and the view
    // model sent none itself.
    EXPECT_TRUE(voiceEvents().isEmpty());
    EXPECT_FALSE(model.voiceCommands().isProcessingWorkspaceEvent());
}

TEST_F(ChatVoiceCommandsTest, AfterATurnThatDidNotEndWellTheRecordingIsRefused)
{
    struct Case
    {
        const char *name;
        // nullopt stands for a session that stopped sending although its store reached no end.
        std::optional<SessionStoreEnd> end;
        bool stopped;
    };
    const QList<Case> cases = {
        {"stopped by the user", SessionStoreEnd::completed, true},
        {"failed", SessionStoreEnd::failed, false},
        {"cancelled", SessionStoreEnd::cancelled, false},
        {"no terminal state", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChatContext &model = makeVoiceModel();
        // The records live in the manager and outlast the round; without this a failure from the
        // round before would satisfy the check.
        manager->records().setQueueFailures({});
        std::shared_ptr<StreamingSession> session = c.end ? endedSession(*c.end, c.stopped) : nullptr;
        if (!session) {
            session = makeSession();
            session->isSending = false;
        }
        submit(model, "file-1", u8("uid-1"), session);
        // The refusal goes into the thread's queue failures and not into the composer's error
        // line, which stays empty.
        EXPECT_EQ(manager->records().queueFailures().value(sessionThread), voiceNotSent);
        EXPECT_TRUE(manager->records().queuedMessages().isEmpty());
        EXPECT_TRUE(manager->records().voiceDispatches.isEmpty());
        EXPECT_TRUE(voiceEvents().isEmpty());
        EXPECT_EQ(model.composer().workspaceEventError(), std::nullopt);
    }
}

TEST_F(ChatVoiceCommandsTest, OneEventAtATimeShowsItsProgressAndAFailureEndsIt)
{
    SharedCompletion<EventResponse> event = holdEvents();
    ChatContext &model = makeVoiceModel();
    model.sessionSync().setReasoningLoadingMessage(u8("Reading the files…"));
    // An idle session of the thread is no turn to wait for.
    const std::shared_ptr<StreamingSession> idle = storedSession();
    idle->isSending = false;

    // The coroutine runs at once as far as the held event, so the progress can be checked before
    // the task is awaited.
    QCoro::Task<void> first = model.voiceCommands().submitVoiceCommand(u8("file-1"), u8("uid-1"), nullptr);
    EXPECT_TRUE(model.voiceCommands().isProcessingWorkspaceEvent());
    EXPECT_EQ(model.sessionSync().reasoningLoadingMessage(), processingText);
    EXPECT_EQ(model.timeline().timelineRefreshGeneration(), 1);
    EXPECT_EQ(voiceEvents().size(), 1);

    // A second recording does nothing at all.
    submit(model, "file-2");
    // While one event is out, a further recording is dropped: it is not sent, not queued and not
    // reported, and the timeline is not refreshed again.
    EXPECT_EQ(voiceEvents().size(), 1);
    EXPECT_EQ(model.composer().workspaceEventError(), std::nullopt);
    EXPECT_EQ(model.timeline().timelineRefreshGeneration(), 1);
    EXPECT_TRUE(manager->records().queuedMessages().isEmpty());

    // Set up only now, so the capture holds nothing but the lines of the failure.
    const LogCapture log("quorell.chat");
    event.fail(std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 503, .message = u8("busy")})));
    runTask(std::move(first));
    EXPECT_EQ(model.composer().workspaceEventError(), u8("Voice command failed: HTTP 503: busy"));
    EXPECT_FALSE(model.voiceCommands().isProcessingWorkspaceEvent());
    // The text from before the event returns in place of the processing text.
    EXPECT_EQ(model.sessionSync().reasoningLoadingMessage(), u8("Reading the files…"));
    EXPECT_EQ(log.lines(), QStringList{u8("Voice workspace event failed.")});
    // A failed event changed nothing to show, so the messages are not reloaded.
    EXPECT_TRUE(depCalls.filter(u8("loadMessages")).isEmpty());
}

TEST_F(ChatVoiceCommandsTest, AFailureTextIsRedactedAndCut)
{
    const QString run(3000, u'A');
    struct Case
    {
        const char *name;
        QString message;
        QString shown;
    };
    // The unbroken run of 3000 letters is replaced by a marker, while the words around it stay.
    // The 600 letters are cut: "HTTP 500: " takes 10 characters, 489 letters follow and the
    // ellipsis is 1, which makes 500. The prefix "Voice command failed: " comes on top of that
    // limit.
    const QList<Case> cases = {
        {"a large payload", u8("bad ") + run + u8(" end"), u8("HTTP 500: bad [redacted large payload] end")},
        {"a long text", QString(600, u'x'), u8("HTTP 500: ") + QString(489, u'x') + u8("…")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        failEvents(std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 500, .message = c.message})));
        ChatContext &model = makeVoiceModel();
        submit(model);
        EXPECT_EQ(model.composer().workspaceEventError(), u8("Voice command failed: ") + c.shown);
        EXPECT_EQ(model.composer().workspaceEventError()->size(), u8("Voice command failed: ").size() + c.shown.size());
    }
}

TEST_F(ChatVoiceCommandsTest, ACancelledEventEndsWithoutAWord)
{
    // A cancellation is an end and no failure: it leaves no error line and no log line, yet the
    // progress is cleared as after a failure.
    failEvents(std::make_exception_ptr(Cancelled()));
    ChatContext &model = makeVoiceModel();
    model.sessionSync().setReasoningLoadingMessage(u8("Reading the files…"));
    const LogCapture log("quorell.chat");
    submit(model);
    EXPECT_EQ(model.composer().workspaceEventError(), std::nullopt);
    EXPECT_FALSE(model.voiceCommands().isProcessingWorkspaceEvent());
    EXPECT_EQ(model.sessionSync().reasoningLoadingMessage(), u8("Reading the files…"));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(ChatVoiceCommandsTest, ACommandTheWorkspaceCarriedOutShowsItsConfirmation)
{
    // The transcript is there but startsTurn is false, so it must not be sent on as a message.
    answerEvents(voiceAnswer(false, "rename the thread"));
    scripts.loadMessages = [](QString, int, std::optional<QString>) -> QCoro::Task<QList<ChatMessage>> {
        co_return QList<ChatMessage>{voiceMessage("confirmation")};
    };
    // Replaces the script from SetUp. The failure must not reach the error line or keep the
    // reloaded messages from showing.
    scripts.markThreadAsRead = [](QString, QString) -> QCoro::Task<void> { throw std::runtime_error("offline"); };
    ChatContext &model = makeVoiceModel();

    submit(model);
    EXPECT_EQ(model.messageList().messages(), QList<ChatMessage>{voiceMessage("confirmation")});
    // The newest page: 20 messages and no cursor.
    EXPECT_TRUE(depCalls.contains(u8("loadMessages ") + sessionThread + u8(" 20 -")));
    EXPECT_TRUE(depCalls.contains(u8("markThreadAsRead ") + sessionThread + u8(" uid-1")));
    EXPECT_EQ(model.composer().workspaceEventError(), std::nullopt);
    EXPECT_FALSE(model.voiceCommands().isProcessingWorkspaceEvent());
    // This test set no reasoning text, so the one that comes back is the default.
    EXPECT_EQ(model.sessionSync().reasoningLoadingMessage(), u8("Thinking through your request…"));
    EXPECT_TRUE(calls.filter(u8("start ")).isEmpty());
    // The notifications go in a task of their own, even though marking read failed.
    EXPECT_TRUE(depCalls.filter(u8("clearThreadNotifications")).isEmpty());
    test::pumpEvents();
    EXPECT_EQ(depCalls.filter(u8("clearThreadNotifications")),
        QStringList{u8("clearThreadNotifications ") + sessionThread + u8(" uid-1")});
}

TEST_F(ChatVoiceCommandsTest, TheScreenGoingWhileTheEventOrReloadIsOutEndsItQuietly)
{
    // The screen goes with its account's session; what answers after it
    // starts, reads and marks nothing.
    // During the event.
    SharedCompletion<EventResponse> event = holdEvents();
    QCoro::Task<void> submitted =
        makeVoiceModel().voiceCommands().submitVoiceCommand(u8("file-1"), u8("uid-1"), nullptr);
    // Destroys the view model while its task still waits for the event.
    vm.reset();
    // With a live view model this answer would start a turn, so the missing "start " line shows
    // that the task stopped.
    event.finish(voiceAnswer(true, "deploy it"));
    runTask(std::move(submitted));
    test::pumpEvents();
    EXPECT_TRUE(calls.filter(u8("start ")).isEmpty());
    EXPECT_TRUE(depCalls.filter(u8("loadMessages")).isEmpty());

    // During the reload.
    answerEvents(voiceAnswer(false));
    SharedCompletion<QList<ChatMessage>> page = held<QList<ChatMessage>>();
    scripts.loadMessages = [page](QString, int, std::optional<QString>) -> QCoro::Task<QList<ChatMessage>> {
        co_return co_await page.wait();
    };
    ChatContext &model = makeVoiceModel();
    submitted = model.voiceCommands().submitVoiceCommand(u8("file-1"), u8("uid-1"), nullptr);
    EXPECT_TRUE(model.voiceCommands().isProcessingWorkspaceEvent());
    vm.reset();
    page.finish({});
    // Here the command ends by throwing Cancelled, whereas the one interrupted during the event
    // above returns normally.
    EXPECT_THROW(runTask(std::move(submitted)), Cancelled);
    test::pumpEvents();
    EXPECT_TRUE(calls.filter(u8("start ")).isEmpty());
    EXPECT_TRUE(depCalls.filter(u8("markThreadAsRead")).isEmpty());
    EXPECT_TRUE(depCalls.filter(u8("clearThreadNotifications")).isEmpty());
}

TEST_F(ChatVoiceCommandsTest, ABlankTranscriptForAnAgentIsAFailure)
{
    // Nothing but white space counts as blank. The command ends before a send intent is reported,
    // so there is no attempt to close.
    answerEvents(voiceAnswer(true, " \n\t\n"));
    ChatContext &model = makeVoiceModel();
    submit(model);
    EXPECT_EQ(model.composer().workspaceEventError(), u8("Voice command did not produce a transcript."));
    EXPECT_FALSE(model.voiceCommands().isProcessingWorkspaceEvent());
    EXPECT_TRUE(calls.filter(u8("start ")).isEmpty());
    EXPECT_TRUE(client.named(u8("turn_send_intent")).isEmpty());
}

TEST_F(ChatVoiceCommandsTest, WithAgentsBlockedTheTranscriptGoesIntoTheComposer)
{
    collaborators.sendsBlocked = true;
    answerEvents(voiceAnswer(true, "\n B \n"));
    struct Case
    {
        const char *name;
        QString typed;
        QString composed;
    };
    // The transcript is trimmed to "B" and put in front, parted by an empty line, so typed text
    // such as "A " keeps its trailing space. Text of nothing but white space is replaced.
    const QList<Case> cases = {
        {"before what was typed", u8("A "), u8("B\n\nA ")},
        {"alone in an empty composer", QString(), u8("B")},
        {"alone in a blank composer", u8(" \n"), u8("B")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChatContext &model = makeVoiceModel();
        model.composer().setMessageText(c.typed);
        submit(model);
        EXPECT_EQ(model.composer().messageText(), c.composed);
        // The error line is used although the transcript was kept; it tells why it stands in the
        // composer and was not sent.
        EXPECT_EQ(model.composer().workspaceEventError(), u8("Connect an AI to send to an agent."));
        EXPECT_FALSE(model.voiceCommands().isProcessingWorkspaceEvent());
    }
    EXPECT_TRUE(calls.filter(u8("start ")).isEmpty());
}

TEST_F(ChatVoiceCommandsTest, ATranscriptForPeopleIsPostedToThem)
{
    answerEvents(voiceAnswer(true, " hello all \n"));
    scripts.postUserMessage = [](QString, QString, std::optional<QString>, QStringList) -> QCoro::Task<ChatMessage> {
        co_return voiceMessage("stored", "user");
    };
    // A shared wyrle with other people in the thread sends the trimmed transcript to them,
    // although the thread has an agent.
    ChatContext &model = makeVoiceModel(WyrleType::shared, true);
    submit(model);
    // "-" is the missing parent and "[]" the empty list of attachments.
    EXPECT_EQ(depCalls.filter(u8("postUserMessage")),
        QStringList{u8("postUserMessage ") + sessionThread + u8(" hello all - []")});
    // The list shows the message the post returned, with its id and content, and not the
    // transcript as it was sent.
    EXPECT_EQ(model.messageList().messages(), QList<ChatMessage>{voiceMessage("stored", "user")});
    EXPECT_TRUE(calls.filter(u8("start ")).isEmpty());
    EXPECT_FALSE(model.voiceCommands().isProcessingWorkspaceEvent());
    EXPECT_EQ(model.composer().workspaceEventError(), std::nullopt);
}

TEST_F(ChatVoiceCommandsTest, ATranscriptForAnAgentStartsATurnThatKeepsItsReasoningText)
{
    answerEvents(voiceAnswer(true, "\n deploy it \n"));
    ChatContext &model = makeVoiceModel();
    model.messageList().setMessages({voiceMessage("older")});
    model.sessionSync().setReasoningLoadingMessage(u8("Reading the files…"));
    // Returns although the start request is still held: the command is done once the session
    // exists.
    submit(model);

    const std::shared_ptr<StreamingSession> session = manager->session(sessionThread);
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->isSending);
    EXPECT_EQ(session->roleId, u8("c"));
    EXPECT_EQ(session->pendingUserMessage.content, u8("deploy it"));
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(model.messageList().messages(), (QList<ChatMessage>{voiceMessage("older"), session->pendingUserMessage}));
    EXPECT_TRUE(model.sessionSync().isSending());
    // The earlier text does not come back here, because the new session now provides the reasoning
    // text.
    EXPECT_EQ(model.sessionSync().reasoningLoadingMessage(), session->reasoningMessage);
    EXPECT_FALSE(model.voiceCommands().isProcessingWorkspaceEvent());
    EXPECT_EQ(model.composer().workspaceEventError(), std::nullopt);
    // The start request goes out from the event loop, so it can be counted only after this.
    test::pumpEvents();
    ASSERT_EQ(startRequests.size(), 1);
    EXPECT_TRUE(startRequests.first().fromComposer);
    EXPECT_EQ(startRequests.first().parentMessageId, std::nullopt);
    EXPECT_EQ(lastEventText("turn_send_intent", "surface"), u8("thread"));
    EXPECT_EQ(lastEventText("turn_send_intent", "selected_route"), u8("hermes"));
    // The session carries the id of the reported intent, which ties the later events of the turn
    // to it.
    EXPECT_EQ(session->analyticsAttemptID, lastEventText("turn_send_intent", "attempt_id"));
}

TEST_F(ChatVoiceCommandsTest, ARefusedTurnClosesItsAttemptAndRestoresTheReasoningText)
{
    // Makes the manager turn the start down, after the transcript has been accepted and the intent
    // reported.
    ChatStreamingManagerTestSeam::operations(*manager).canStartAgentTurn = [] { return false; };
    answerEvents(voiceAnswer(true, "deploy it"));
    ChatContext &model = makeVoiceModel();
    model.sessionSync().setReasoningLoadingMessage(u8("Reading the files…"));
    submit(model);

    EXPECT_EQ(manager->session(sessionThread), nullptr);
    // The user message of the refused turn must not stay in the list.
    EXPECT_TRUE(model.messageList().messages().isEmpty());
    EXPECT_EQ(model.sessionSync().reasoningLoadingMessage(), u8("Reading the files…"));
    EXPECT_FALSE(model.voiceCommands().isProcessingWorkspaceEvent());
    EXPECT_EQ(model.composer().workspaceEventError(), std::nullopt);
    EXPECT_EQ(lastEventText("turn_terminal", "outcome"), u8("not_accepted"));
    EXPECT_EQ(lastEventText("turn_terminal", "failure_category"), u8("not_ready"));
    // The intent was already out, so a terminal event with the same attempt id has to close it.
    EXPECT_EQ(lastEventText("turn_terminal", "attempt_id"), lastEventText("turn_send_intent", "attempt_id"));
}

} // namespace
} // namespace quorell::test

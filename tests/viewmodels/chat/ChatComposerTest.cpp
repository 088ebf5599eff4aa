// The thread composer's send: to people, a new or steered turn, or behind
// the running turn in the queue; a refused message back in the composer;
// messages to people and the participants their mentions add.

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "base/async/SharedCompletion.h"
#include "tests/services/streaming/ChatStreamingManagerTestSeam.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "viewmodels/chat/ChatComposer.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatPages.h"
#include "viewmodels/chat/ChatTimeline.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace quorell::test {
namespace {

// The content is built from the id, so composerMessage("stored") reads "text of stored" and two
// calls with the same arguments give equal messages. The tests rely on this when they compare a
// whole message from the composer or the list with a freshly built one.
ChatMessage composerMessage(const char *id, const char *role = "user")
{
    ChatMessage message;
    message.id = u8(id);
    message.threadId = sessionThread;
    message.role = u8(role);
    message.content = u8("text of ") + message.id;
    return message;
}

// The name is the same for all of them, so only the id tells two attachments apart.
FileAttachmentDetail composerAttachment(const char *id)
{
    return FileAttachmentDetail{.id = u8(id), .name = u8("file.png")};
}

// Wrapped in an exception_ptr because a held completion's fail() takes one and the failing post
// script rethrows one. The status is fixed at 500, which is why the sentences expected further
// down begin with "HTTP 500:". No message and a blank message are separate cases.
std::exception_ptr composerHTTPError(std::optional<QString> message)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 500, .message = std::move(message)}));
}

bool isUppercaseUuid(const QString &text)
{
    // Each check rules out something else: 36 characters leaves no room for the braces fromString
    // also accepts, the comparison with toUpper() refuses lower-case hex digits, and fromString
    // gives a null id for text that is no UUID.
    return text.size() == 36 && text == text.toUpper() && !QUuid::fromString(text).isNull();
}

// Alice is a member; coder (c) an agent. Starts wait until the test lets
// them go, so that a started session stays sending.
class ChatComposerTest : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, so that the roles, the user and the two start scripts
        // assigned below are the ones in force.
        ChatViewModelFixture::SetUp();
        roles = {Role{.id = u8("c"), .name = u8("coder"), .provider = u8("hermes")}};
        setCurrentUser(u8("user-1"));
        const SharedCompletion<StartTurnResponse> start = held<StartTurnResponse>();
        // The completion is a local captured by value and no test keeps a handle to it, so a start
        // called here stays in flight to the end of the test. That is what lets the tests expect
        // isSending after a send.
        startTurn = [start](QString) -> QCoro::Task<StartTurnResponse> { co_return co_await start.wait(); };
        const SharedCompletion<StartTurnResponse> steered = held<StartTurnResponse>();
        startSteeredTurn = [steered](TurnsAPI::SteeredTurnRequest,
                               CancellationToken) -> QCoro::Task<StartTurnResponse> {
            co_return co_await steered.wait();
        };
    }

    // The type and the other people are set apart because both matter for where a message goes.
    // With the defaults "Deploy" starts a turn; with shared and true, "hello all" is posted to
    // people; with shared and false, "@coder ask @alice" starts a turn. Tests that call this twice
    // leave the first reference alone after the second call.
    ChatContext &makeComposer(WyrleType type = WyrleType::personal, bool otherPeople = false)
    {
        ChatContext &model = makeContext(type);
        model.setWyrleMembers({WyrleMember{.userId = u8("alice-id"), .name = u8("Alice")}});
        model.setThreadHasOtherPeople(otherPeople);
        return model;
    }

    // Every post waits for the next completion the test finishes.
    void holdPosts(int count)
    {
        for (int i = 0; i < count; ++i)
            posts.append(held<ChatMessage>());
        // The two lists share the same completions. postUserMessages is used up from the front,
        // one per post, while posts keeps its indexes, so a test can settle posts[1] before
        // posts[0]. With holdPosts(4) the third post waits on posts[2]. Hold at least as many as
        // the test posts, since takeFirst() needs a list that is not empty.
        postUserMessages = posts;
        scripts.postUserMessage = [this](QString, QString, std::optional<QString>,
                                      QStringList) -> QCoro::Task<ChatMessage> {
            co_return co_await postUserMessages.takeFirst().wait();
        };
    }

    void answerPosts(const ChatMessage &stored)
    {
        // Answers at once and with the same message for each post, so a test that uses it can
        // expect composerMessage("stored") in the list as soon as the send is done.
        scripts.postUserMessage = [stored](QString, QString, std::optional<QString>,
                                      QStringList) -> QCoro::Task<ChatMessage> { co_return ChatMessage(stored); };
    }

    void refuseStarts()
    {
        // The manager itself says it is not ready, so a send is turned down before a start call is
        // made, which is another path than a start that throws. It holds for the rest of the test,
        // so call it only after the sends that should succeed.
        ChatStreamingManagerTestSeam::operations(*manager).canStartAgentTurn = [] { return false; };
    }

    QString lastEventText(const char *event, const char *key) const
    {
        const auto events = client.named(u8(event));
        // The latest event of that name counts. With none sent the answer is an empty string, as
        // last() must not be called on an empty list.
        return events.isEmpty() ? QString() : AnalyticsTest::text(events.last()[u8(key)]);
    }

    QList<SharedCompletion<ChatMessage>> posts;
    QList<SharedCompletion<ChatMessage>> postUserMessages;
};

// The bool tells whether the message was taken on. With neither text nor attachments it is false,
// and neither a start nor a timeline refresh may follow. Two spaces are text: they are not trimmed
// away before the check.
TEST_F(ChatComposerTest, AnEmptyComposerSendsNothingButBlanksAreAMessage)
{
    ChatContext &model = makeComposer();
    EXPECT_FALSE(runTask(model.composer().sendMessage({})));
    EXPECT_TRUE(calls.filter(u8("start ")).isEmpty());
    EXPECT_EQ(model.timeline().timelineRefreshGeneration(), 0);

    model.composer().setMessageText(u8("  "));
    EXPECT_TRUE(runTask(model.composer().sendMessage({})));
    // The start never answers, yet the send has already finished: sendMessage does not wait for
    // the turn's answer. Pending events run first so that the start call is in the log when it is
    // counted.
    test::pumpEvents();
    EXPECT_EQ(calls.filter(u8("start ")).size(), 1);
}

// The block is about agents. "Deploy" would go to one, so it is refused with a line for the user,
// and text and reply stay where they were. "hello all" goes to people through postUserMessage,
// which the block must not touch.
TEST_F(ChatComposerTest, BlockedAgentSendsKeepTheComposerButPeopleStillGetTheirs)
{
    collaborators.sendsBlocked = true;
    ChatContext &model = makeComposer();
    model.composer().setMessageText(u8("Deploy"));
    model.composer().setReplyingTo(composerMessage("parent"));
    EXPECT_FALSE(runTask(model.composer().sendMessage({})));
    EXPECT_EQ(model.composer().workspaceEventError(), u8("Connect an AI to send to an agent."));
    EXPECT_EQ(model.composer().messageText(), u8("Deploy"));
    EXPECT_EQ(model.composer().replyingTo(), composerMessage("parent"));

    ChatContext &shared = makeComposer(WyrleType::shared, true);
    answerPosts(composerMessage("stored"));
    shared.composer().setMessageText(u8("hello all"));
    EXPECT_TRUE(runTask(shared.composer().sendMessage({})));
    EXPECT_EQ(depCalls.filter(u8("postUserMessage ")).size(), 1);
    EXPECT_EQ(shared.composer().workspaceEventError(), std::nullopt);
}

TEST_F(ChatComposerTest, AStartedTurnShowsItsMessageAndEmptiesTheComposer)
{
    ChatContext &model = makeComposer();
    ChatMessage reply = composerMessage("parent", "assistant");
    // The author id is coder's role id and "Deploy" mentions nobody, so it is the reply that
    // points at the agent the turn is expected to run with.
    reply.authorId = u8("c");
    model.messageList().setMessages({reply});
    model.composer().setMessageText(u8("Deploy"));
    model.composer().setReplyingTo(reply);

    EXPECT_TRUE(runTask(model.composer().sendMessage({composerAttachment("f1"), composerAttachment("f2")})));
    test::pumpEvents();

    const std::shared_ptr<StreamingSession> session = manager->session(sessionThread);
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->isSending);
    EXPECT_EQ(model.composer().messageText(), QString());
    EXPECT_EQ(model.composer().replyingTo(), std::nullopt);
    EXPECT_FALSE(model.composer().isSubmittingMessage());
    // One refresh for a started turn: the generation goes from 0 to 1. A refused empty send and a
    // queued message both leave it at 0.
    EXPECT_EQ(model.timeline().timelineRefreshGeneration(), 1);
    ASSERT_EQ(model.messageList().messages().size(), 2);
    // The list shows the very message the session holds as pending, with the same id and fields,
    // and it comes after the reply that was there before.
    EXPECT_EQ(model.messageList().messages().last(), session->pendingUserMessage);
    EXPECT_EQ(session->roleId, u8("c")); // the replied-to agent

    ASSERT_EQ(startRequests.size(), 1);
    EXPECT_EQ(startRequests.first().parentMessageId, u8("parent"));
    EXPECT_EQ(startRequests.first().attachmentIds, (QStringList{u8("f1"), u8("f2")}));
    EXPECT_TRUE(startRequests.first().fromComposer);
    EXPECT_EQ(lastEventText("turn_send_intent", "surface"), u8("thread"));
    EXPECT_EQ(lastEventText("turn_send_intent", "selected_route"), u8("hermes"));
    // The session keeps the attempt id of the intent event, so that a later event about this turn
    // can name the same attempt.
    EXPECT_EQ(session->analyticsAttemptID, lastEventText("turn_send_intent", "attempt_id"));
}

// The intent event has gone out by the time the manager refuses, so the refusal has to send a
// terminal event as well. The user gets text and reply back, and no trace of the message stays in
// the list.
TEST_F(ChatComposerTest, ARefusedStartComesBackAndClosesItsAttempt)
{
    refuseStarts();
    ChatContext &model = makeComposer();
    model.composer().setMessageText(u8("Deploy"));
    model.composer().setReplyingTo(composerMessage("parent"));

    EXPECT_FALSE(runTask(model.composer().sendMessage({})));

    EXPECT_EQ(model.composer().messageText(), u8("Deploy"));
    EXPECT_EQ(model.composer().replyingTo(), composerMessage("parent"));
    EXPECT_FALSE(model.composer().isSubmittingMessage());
    EXPECT_TRUE(model.messageList().messages().isEmpty());
    EXPECT_EQ(lastEventText("turn_terminal", "outcome"), u8("not_accepted"));
    EXPECT_EQ(lastEventText("turn_terminal", "failure_category"), u8("not_ready"));
    // The ids must match: a terminal event with another id would leave the opened attempt without
    // an end.
    EXPECT_EQ(lastEventText("turn_terminal", "attempt_id"), lastEventText("turn_send_intent", "attempt_id"));
}

// A pending turn id turns the send into a steered start. Sending uses up both the id and the
// prompt, so that the next message is an ordinary one again, and it opens no analytics attempt.
TEST_F(ChatComposerTest, ASteerPromptSendStartsASteeredTurnWithoutAnAttempt)
{
    ChatContext &model = makeComposer();
    model.composer().setPendingSteeredFromTurnId(u8("turn-0"));
    model.composer().setShowSteerPrompt(true);
    model.composer().setMessageText(u8("Try again"));

    EXPECT_TRUE(runTask(model.composer().sendMessage({})));
    test::pumpEvents();
    EXPECT_EQ(model.composer().pendingSteeredFromTurnId(), std::nullopt);
    EXPECT_FALSE(model.composer().showSteerPrompt());
    EXPECT_EQ(calls.filter(u8("steer ")).size(), 1);
    EXPECT_TRUE(calls.filter(u8("steer ")).first().contains(u8("turn-0")));
    EXPECT_TRUE(client.named(u8("turn_send_intent")).isEmpty());
    ASSERT_NE(manager->session(sessionThread), nullptr);
    EXPECT_EQ(model.messageList().messages().last(), manager->session(sessionThread)->pendingUserMessage);

    // A refused one puts the prompt and its turn back.
    ChatContext &refused = makeComposer();
    // The first half left a session that is still sending, and a message sent beside it would be
    // queued instead of started. It has to go before the second send. Starts are refused only from
    // here on, because the first half needed one to succeed.
    manager->removeSession(sessionThread);
    refuseStarts();
    refused.composer().setPendingSteeredFromTurnId(u8("turn-0"));
    refused.composer().setMessageText(u8("Try again"));
    EXPECT_FALSE(runTask(refused.composer().sendMessage({})));
    EXPECT_EQ(refused.composer().pendingSteeredFromTurnId(), u8("turn-0"));
    // This half set only the turn id itself, yet the prompt must be showing after the refusal,
    // next to the restored id and text.
    EXPECT_TRUE(refused.composer().showSteerPrompt());
    EXPECT_EQ(refused.composer().messageText(), u8("Try again"));
}

TEST_F(ChatComposerTest, WhileATurnRunsAMessageForAnAgentIsQueued)
{
    // Unlike the busy fixture further down, this test gives the session no role, run id or author,
    // and the message is expected in the queue without a steerRun call.
    const std::shared_ptr<StreamingSession> running = storedSession();
    ChatContext &model = makeComposer();
    model.composer().setWorkspaceEventError(u8("earlier"));
    model.composer().setMessageText(u8("And the docs"));
    model.composer().setReplyingTo(composerMessage("parent"));

    // Queueing counts as taken on: the result is true and the composer is emptied, just as for a
    // start.
    EXPECT_TRUE(runTask(model.composer().sendMessage({composerAttachment("f1")})));

    EXPECT_EQ(model.composer().messageText(), QString());
    EXPECT_EQ(model.composer().replyingTo(), std::nullopt);
    // Queueing leaves an error line that was there before alone, and it does not refresh the
    // timeline either.
    EXPECT_EQ(model.composer().workspaceEventError(), u8("earlier"));
    EXPECT_EQ(model.timeline().timelineRefreshGeneration(), 0);
    EXPECT_TRUE(depCalls.filter(u8("steerRun")).isEmpty());
    const QList<QueuedMessage> queued = manager->records().queuedMessages().value(sessionThread);
    ASSERT_EQ(queued.size(), 1);
    // The queue holds the attachments whole, name included, whereas a start request carries only
    // their ids.
    const QueuedMessage &message = queued.first();
    EXPECT_EQ(message.content,
        QueuedMessage::Content(
            QueuedMessage::Text{.text = u8("And the docs"), .attachments = {composerAttachment("f1")}}));
    // The text mentions nobody and the parent is a user's message, so no agent is fixed. The roles
    // known at the time of sending travel with the message instead.
    EXPECT_EQ(message.roleId, std::nullopt);
    EXPECT_EQ(message.roles, roles);
    EXPECT_EQ(message.parentMessageId, u8("parent"));
    EXPECT_EQ(message.firebaseUserID, std::nullopt);
    EXPECT_EQ(message.refusalsWithNoTurn, 0);
    // The key is new for each message, so only its form can be checked.
    EXPECT_TRUE(isUppercaseUuid(message.idempotencyKey));
    EXPECT_EQ(message.analyticsAttemptID, lastEventText("turn_send_intent", "attempt_id"));
    // The same session object as before: queueing must neither replace nor end the running turn.
    EXPECT_EQ(manager->session(sessionThread), running);
}

// While coder's run can take a message: each steer waits for the test.
class ChatComposerBusyTest : public ChatComposerTest
{
protected:
    void SetUp() override
    {
        ChatComposerTest::SetUp();
        running = storedSession();
        // Role, run id and author make this a run the user can write into: "c" is coder's role id,
        // and "user-1" is the user the base set-up signed in. The run id shows up again in the
        // expected "steerRun run-1" call.
        running->roleId = u8("c");
        running->logicalAgentRunId = u8("run-1");
        running->pendingUserMessage.authorId = u8("user-1");
        // The script captures the fixture, not the completion, and reads steer when it is called.
        // A test can therefore assign a new completion before a send and the next steer waits on
        // that one, as the loops below do for each case.
        scripts.steerRun = [this](QString, QString, QString) -> QCoro::Task<TurnsAPI::SteeringResponse> {
            co_return co_await steer.wait();
        };
    }

    // value() gives an empty list for a thread without an entry, so callers can ask isEmpty()
    // straight away.
    QList<QueuedMessage> queued() const { return manager->records().queuedMessages().value(sessionThread); }

    std::shared_ptr<StreamingSession> running;
    SharedCompletion<TurnsAPI::SteeringResponse> steer = held<TurnsAPI::SteeringResponse>();
};

TEST_F(ChatComposerBusyTest, AMessageForTheRunningAgentIsSteeredAndShownAsStored)
{
    ChatContext &model = makeComposer();
    model.composer().setMessageText(u8("Also check staging"));

    // The task runs up to its first wait as soon as it is called. The checks before finish()
    // therefore see the steer in flight: the composer is already empty and a placeholder with an
    // id of its own stands in the list, marked as pending.
    QCoro::Task<bool> sending = model.composer().sendMessage({});
    EXPECT_EQ(model.composer().messageText(), QString());
    EXPECT_EQ(depCalls.filter(u8("steerRun")), QStringList{u8("steerRun run-1 Also check staging")});
    ASSERT_FALSE(model.messageList().messages().isEmpty());
    EXPECT_TRUE(model.messageList().messages().last().id.startsWith(u8("sent-into-run-")));
    EXPECT_TRUE(model.messageList().messages().last().metadataFlag(u8("steering_pending")));

    steer.finish(TurnsAPI::SteeringResponse{.status = u8("accepted"), .messageId = u8("stored-1")});
    EXPECT_TRUE(runTask(std::move(sending)));

    const ChatMessage &stored = model.messageList().messages().last();
    // The response gives the stored id and the placeholder takes it over; the text is still what
    // the user typed. The pending mark has to go with it, or the message would look as if it were
    // still on its way.
    EXPECT_EQ(stored.id, u8("stored-1"));
    EXPECT_EQ(stored.content, u8("Also check staging"));
    EXPECT_FALSE(stored.metadataFlag(u8("steering_pending")));
    // Looks through the whole list, since a placeholder left further up would not show in a check
    // of the last message.
    EXPECT_TRUE(std::none_of(model.messageList().messages().cbegin(), model.messageList().messages().cend(),
        [](const ChatMessage &m) { return m.id.startsWith(u8("sent-into-run-")); }));
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_TRUE(calls.filter(u8("start ")).isEmpty());
    EXPECT_TRUE(client.named(u8("turn_send_intent")).isEmpty()) << "a steered message opens no attempt";
}

// When the steer fails the message is not handed back to the composer but put in the queue behind
// the running turn. That happens only while the screen is still there: once it has gone, the send
// ends as cancelled and queues nothing.
TEST_F(ChatComposerBusyTest, AFailedSteerQueuesTheMessageUnlessTheScreenWent)
{
    const struct
    {
        const char *name;
        bool screenGoes;
    } cases[] = {{"the screen stays", false}, {"the screen went with its account", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A completion settles once, and the first case leaves a message in the queue. Without a
        // new completion and an empty queue the second case would start from the results of the
        // first.
        steer = held<TurnsAPI::SteeringResponse>();
        manager->records().setQueuedMessages({});
        ChatContext &model = makeComposer();
        model.composer().setMessageText(u8("Also check staging"));
        model.composer().setReplyingTo(composerMessage("parent"));

        QCoro::Task<bool> sending = model.composer().sendMessage({});
        if (c.screenGoes) {
            // Destroys the screen while its send is suspended. From here on model refers to
            // something gone, so this branch looks only at the task, the manager and the fixture.
            vm.reset();
            steer.fail(std::make_exception_ptr(std::runtime_error("run gone")));
            // The send ends with Cancelled and not with the steer's own runtime_error.
            EXPECT_THROW(runTask(std::move(sending)), Cancelled);
            EXPECT_TRUE(queued().isEmpty()) << "nothing is sent for a screen that went";
        } else {
            steer.fail(std::make_exception_ptr(std::runtime_error("run gone")));
            // The failure is no failure for the caller: the message is kept in the queue, so the
            // send still returns true and the composer is not refilled.
            EXPECT_TRUE(runTask(std::move(sending)));
            EXPECT_EQ(model.composer().messageText(), QString()) << "the composer stays empty";
            EXPECT_EQ(model.composer().replyingTo(), std::nullopt);
            EXPECT_TRUE(model.messageList().messages().isEmpty()) << "the placeholder is gone";
            ASSERT_EQ(queued().size(), 1);
            EXPECT_EQ(queued().first().content,
                QueuedMessage::Content(QueuedMessage::Text{.text = u8("Also check staging"), .attachments = {}}));
            // The composer dropped the reply when the send began, so the send must have carried it
            // along to the queued message.
            EXPECT_EQ(queued().first().parentMessageId, u8("parent"));
        }
        test::pumpEvents();
        EXPECT_TRUE(calls.filter(u8("start ")).isEmpty()) << "the turn still runs: the queue waits for it";
        EXPECT_EQ(manager->session(sessionThread), running);
    }
}

// The queue waits for a turn to end, but here the end passes while the steer is in flight and the
// queue is still empty. When the message is queued afterwards there is no further end to wait for,
// so the failed steer has to set the queue going itself.
TEST_F(ChatComposerBusyTest, ASteerThatFailsAfterTheTurnEndedHandsTheQueueOn)
{
    const struct
    {
        const char *name;
        // Whether the thread still has the ended session or none at all; the queue must move on in
        // both states.
        bool letGo;
    } cases[] = {{"the ended session is still the thread's", false}, {"the manager let the session go", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before made a start call, which would turn the expected count of 1 into 2.
        calls.clear();
        steer = held<TurnsAPI::SteeringResponse>();
        // The case before ended its session and a new one took its place, so each case stores a
        // fresh one and fills in again what SetUp gave the first.
        running = storedSession();
        running->roleId = u8("c");
        running->logicalAgentRunId = u8("run-1");
        running->pendingUserMessage.authorId = u8("user-1");
        ChatContext &model = makeComposer();
        model.composer().setMessageText(u8("Also check staging"));

        QCoro::Task<bool> sending = model.composer().sendMessage({});
        // The turn completes while the steer is on its way.
        endStore(*running, SessionStoreEnd::completed);
        // Ending the store is one half and this flag the other; with both done the session counts
        // as an ended turn.
        running->isSending = false;
        if (c.letGo)
            manager->removeSession(sessionThread);
        steer.fail(std::make_exception_ptr(std::runtime_error("run finished")));
        EXPECT_TRUE(runTask(std::move(sending)));
        test::pumpEvents();

        EXPECT_TRUE(queued().isEmpty()) << "the queue went on at once";
        const QStringList starts = calls.filter(u8("start "));
        ASSERT_EQ(starts.size(), 1);
        EXPECT_TRUE(starts.first().startsWith(u8("start %1 Also check staging").arg(sessionThread)));
        ASSERT_TRUE(manager->session(sessionThread));
        // The queued message must run in a session of its own, not in the ended one. It is still
        // sending because the start never answers.
        EXPECT_NE(manager->session(sessionThread), running);
        EXPECT_TRUE(manager->session(sessionThread)->isSending);
    }
}

TEST_F(ChatComposerTest, WhileATurnRunsAMessageForPeopleIsPostedAtOnce)
{
    // Called for its effect: the manager now has a running session for the thread. A message for
    // people does not need the agent, so it goes out at once and does not wait in the queue.
    storedSession();
    ChatContext &model = makeComposer(WyrleType::shared, true);
    answerPosts(composerMessage("stored"));
    model.composer().setMessageText(u8("hello all"));

    EXPECT_TRUE(runTask(model.composer().sendMessage({})));
    EXPECT_EQ(depCalls.filter(u8("postUserMessage ")).size(), 1);
    EXPECT_TRUE(manager->records().queuedMessages().value(sessionThread).isEmpty());
    EXPECT_EQ(model.messageList().messages().last(), composerMessage("stored"));
}

// The composer looks up "@alice" among the members, whatever its case, and adds the person to the
// thread by user id. This holds for the three ways a message can go: posted to people, started as
// a turn, or queued.
TEST_F(ChatComposerTest, MentionedMembersJoinBeforeTheMessageGoesOut)
{
    ChatContext &model = makeComposer(WyrleType::shared, true);
    answerPosts(composerMessage("stored"));
    model.composer().setMessageText(u8("@alice look"));
    EXPECT_TRUE(runTask(model.composer().sendMessage({})));
    EXPECT_EQ(depCalls.filter(u8("addParticipants")),
        QStringList{u8("addParticipants ") + sessionThread + u8(" [alice-id]")});
    // The participants have to be in before the message is posted. indexOf gives -1 for a missing
    // call, which would be smaller than a real index; the check above has already shown that the
    // call is there. The patterns end in ".*" because indexOf matches whole strings.
    EXPECT_LT(depCalls.indexOf(QRegularExpression(u8("addParticipants .*"))),
        depCalls.indexOf(QRegularExpression(u8("postUserMessage .*"))));
    test::pumpEvents();
    EXPECT_EQ(depCalls.filter(u8("requestMessagesRefresh")).size(), 1);

    // A start too, and a queued message.
    depCalls.clear();
    // Nobody else is in the thread and coder is mentioned, so this starts a turn, and Alice is
    // added on the way.
    ChatContext &alone = makeComposer(WyrleType::shared, false);
    alone.composer().setMessageText(u8("@coder ask @alice"));
    EXPECT_TRUE(runTask(alone.composer().sendMessage({})));
    test::pumpEvents();
    EXPECT_EQ(depCalls.filter(u8("addParticipants")).size(), 1);
    EXPECT_EQ(calls.filter(u8("start ")).size(), 1);
    // The start above never answers, so its turn still runs and this message is queued. Alice is
    // added when it is queued, not later when its turn comes: the count goes from 1 to 2 at once.
    alone.composer().setMessageText(u8("@alice and @coder, later"));
    EXPECT_TRUE(runTask(alone.composer().sendMessage({})));
    EXPECT_EQ(depCalls.filter(u8("addParticipants")).size(), 2);
    EXPECT_EQ(manager->records().queuedMessages().value(sessionThread).size(), 1);

    // Mentions of agents only add nobody.
    test::pumpEvents();
    // Cleared only after the pump, so that late calls of the sends above do not end up in the log
    // that must stay empty.
    depCalls.clear();
    runTask(alone.composer().addMentionedParticipants(u8("@coder")));
    test::pumpEvents();
    EXPECT_TRUE(depCalls.isEmpty()) << depCalls.join(u8("; ")).toStdString();
}

// Restoring never overwrites the user's newer input. Text typed since stays and the old text goes
// in front of it; a reply chosen since stays and the old one is dropped.
TEST_F(ChatComposerTest, RestoringKeepsWhatWasTypedSinceAndTheReplyChosenSince)
{
    ChatContext &model = makeComposer();
    model.composer().restoreComposer(u8("first"), composerMessage("a"));
    EXPECT_EQ(model.composer().messageText(), u8("first"));
    EXPECT_EQ(model.composer().replyingTo(), composerMessage("a"));

    // Blanks give way when text is restored, although the same kind of text is a message when it
    // is sent.
    model.composer().setMessageText(u8(" \n"));
    model.composer().restoreComposer(u8("again"), composerMessage("b"));
    EXPECT_EQ(model.composer().messageText(), u8("again"));
    EXPECT_EQ(model.composer().replyingTo(), composerMessage("a"));

    model.composer().setMessageText(u8("new "));
    model.composer().restoreComposer(u8("old"), std::nullopt);
    // The old text comes first, then an empty line, then the new text with its trailing space
    // untouched.
    EXPECT_EQ(model.composer().messageText(), u8("old\n\nnew "));
}

TEST_F(ChatComposerTest, AFailedPostToPeopleMergesWithTheTextTypedMeanwhile)
{
    holdPosts(1);
    ChatContext &model = makeComposer(WyrleType::shared, true);
    model.composer().setMessageText(u8("hello all"));
    model.composer().setReplyingTo(composerMessage("first-target"));
    // The post is held, so the send stops midway: the composer is free for new text while
    // isSubmittingMessage still says that a message is on its way.
    QCoro::Task<bool> send = model.composer().sendMessage({});
    EXPECT_TRUE(model.composer().isSubmittingMessage());
    EXPECT_EQ(model.composer().messageText(), QString());

    model.composer().setMessageText(u8("next one"));
    model.composer().setReplyingTo(composerMessage("second-target"));
    posts.first().fail(composerHTTPError(u8("Thread is closed")));

    EXPECT_FALSE(runTask(std::move(send)));
    // Follows the rules of restoring: "hello all" comes back in front of "next one", and
    // second-target, chosen later, wins over first-target.
    EXPECT_EQ(model.composer().messageText(), u8("hello all\n\nnext one"));
    EXPECT_EQ(model.composer().replyingTo(), composerMessage("second-target"));
    EXPECT_EQ(model.composer().workspaceEventError(), u8("Thread is closed"));
    EXPECT_FALSE(model.composer().isSubmittingMessage());
    EXPECT_TRUE(model.messageList().messages().isEmpty());
}

TEST_F(ChatComposerTest, APeopleMessageShowsAtOnceAndIsSwappedForTheStoredOne)
{
    holdPosts(1);
    ChatContext &model = makeComposer(WyrleType::shared, true);
    // Starts an open-conversation interval and hands it to the pages, so that the test can see the
    // finished post end it.
    viewModelJourneys.beginOpenConversation(sessionThread);
    model.pages().setOpeningConversation(viewModelJourneys.openConversationInterval(sessionThread));
    model.messageList().setMessages({composerMessage("older")});
    QCoro::Task<bool> post = model.composer().postPeopleMessage(u8("hi"), u8("parent"), {u8("f1"), u8("f2")});

    ASSERT_EQ(model.messageList().messages().size(), 2);
    // A copy, not a reference, because the list is replaced below while this message is still
    // needed.
    const ChatMessage optimistic = model.messageList().messages().last();
    EXPECT_TRUE(isUppercaseUuid(optimistic.id));
    EXPECT_EQ(optimistic.threadId, sessionThread);
    EXPECT_EQ(optimistic.role, u8("user"));
    EXPECT_EQ(optimistic.content, u8("hi"));
    EXPECT_EQ(optimistic.authorType, u8("user"));
    EXPECT_EQ(optimistic.authorId, std::nullopt);
    EXPECT_EQ(optimistic.isEncrypted, false);
    EXPECT_EQ(optimistic.parentMessageId, u8("parent"));
    EXPECT_EQ(optimistic.fileAttachmentIds(), (QStringList{u8("f1"), u8("f2")}));
    // The call carries thread, text, parent and file ids in that order. The message is already in
    // the list although the post has not answered.
    EXPECT_EQ(depCalls.filter(u8("postUserMessage")),
        QStringList{u8("postUserMessage ") + sessionThread + u8(" hi parent [f1,f2]")});

    // Something arrives behind it meanwhile: the stored copy takes its place.
    model.messageList().setMessages({composerMessage("older"), optimistic, composerMessage("later", "assistant")});
    // Marking the thread as read fails here. The message is stored by then, so the send must still
    // return true, and the notifications must still be cleared.
    scripts.markThreadAsRead = [](QString, QString) -> QCoro::Task<void> { throw std::runtime_error("offline"); };
    posts.first().finish(composerMessage("stored"));
    EXPECT_TRUE(runTask(std::move(post)));

    // The stored message takes the place of the optimistic one in the middle. Appending it would
    // put it behind "later" and change the order of the thread.
    EXPECT_EQ(model.messageList().messages(),
        (QList<ChatMessage>{composerMessage("older"), composerMessage("stored"),
            composerMessage("later", "assistant")}));
    EXPECT_EQ(viewModelJourneys.openConversationInterval(sessionThread), std::nullopt);
    EXPECT_TRUE(depCalls.contains(u8("refreshThreadList wyrle-1 ") + sessionThread));
    EXPECT_TRUE(depCalls.contains(u8("markThreadAsRead ") + sessionThread + u8(" uid-1")));
    // Clearing the notifications runs from the event loop after the send is done: not there yet at
    // this point, there after the pump.
    EXPECT_TRUE(depCalls.filter(u8("clearThreadNotifications")).isEmpty());
    test::pumpEvents();
    EXPECT_TRUE(depCalls.contains(u8("clearThreadNotifications ") + sessionThread + u8(" uid-1")));
}

TEST_F(ChatComposerTest, AStoredMessageWhoseOptimisticOneWentIsAppended)
{
    holdPosts(1);
    // Reset before the screen is made, since the checks at the end are about a screen without an
    // account.
    firebaseUserId.reset();
    ChatContext &model = makeComposer(WyrleType::shared, true);
    QCoro::Task<bool> post = model.composer().postPeopleMessage(u8("hi"), std::nullopt, {});
    ASSERT_EQ(model.messageList().messages().size(), 1);
    EXPECT_EQ(model.messageList().messages().first().metadata, std::nullopt);

    // The list is replaced while the post is in flight, and the optimistic message goes with it.
    // With nothing left to swap, the stored message has to be added at the end, or it would not
    // show at all.
    model.messageList().setMessages({composerMessage("other")});
    posts.first().finish(composerMessage("stored"));
    EXPECT_TRUE(runTask(std::move(post)));
    test::pumpEvents();

    EXPECT_EQ(model.messageList().messages(),
        (QList<ChatMessage>{composerMessage("other"), composerMessage("stored")}));
    // A screen made for no account marks nothing read and clears nothing.
    EXPECT_TRUE(depCalls.filter(u8("markThreadAsRead")).isEmpty());
    EXPECT_TRUE(depCalls.filter(u8("clearThreadNotifications")).isEmpty());
}

TEST_F(ChatComposerTest, AFailedPostShowsTheServersWordsOrTheErrorsSentence)
{
    const QString blob(4000, u'A');
    struct Case
    {
        const char *name;
        std::exception_ptr error;
        QString shown;
    };
    // The server's words are shown untrimmed. Only blank ones give way to the error's sentence,
    // "HTTP 500: " followed by the blanks themselves. The 600 characters come out as 499 and an
    // ellipsis, 500 in all, while the 4000 behind "bad: " are replaced by a note that leaves the
    // words before them readable.
    const QList<Case> cases = {
        {"the server's message as sent", composerHTTPError(u8(" Closed ")), u8(" Closed ")},
        {"a blank server message gives the error's sentence", composerHTTPError(u8(" \n")), u8("HTTP 500:  \n")},
        {"no server message", composerHTTPError(std::nullopt), u8("HTTP 500: Unknown error")},
        {"a large payload is redacted", composerHTTPError(u8("bad: ") + blob), u8("bad: [redacted large payload]")},
        {"a long message is cut to 500", composerHTTPError(QString(600, u'x')), QString(499, u'x') + u8("…")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::exception_ptr error = c.error;
        // Not a coroutine, as there is no co_return in it: the exception leaves the call itself
        // and not an awaited task. The post has to handle that too and still take its optimistic
        // message out of the list.
        scripts.postUserMessage = [error](QString, QString, std::optional<QString>,
                                      QStringList) -> QCoro::Task<ChatMessage> { std::rethrow_exception(error); };
        ChatContext &model = makeComposer(WyrleType::shared, true);
        EXPECT_FALSE(runTask(model.composer().postPeopleMessage(u8("hi"), std::nullopt, {})));
        EXPECT_EQ(model.composer().workspaceEventError(), c.shown);
        EXPECT_TRUE(model.messageList().messages().isEmpty());
    }
}

TEST_F(ChatComposerTest, AnOlderFailureNeverHidesANewerOneOrAnotherFeaturesLine)
{
    // The posts run side by side, and the test settles them by index in the order it needs: 1, 0,
    // 2, 3.
    holdPosts(4);
    ChatContext &model = makeComposer(WyrleType::shared, true);
    QCoro::Task<bool> first = model.composer().postPeopleMessage(u8("one"), std::nullopt, {});
    QCoro::Task<bool> second = model.composer().postPeopleMessage(u8("two"), std::nullopt, {});
    EXPECT_EQ(model.messageList().messages().size(), 2);

    posts[1].fail(composerHTTPError(u8("second failed")));
    EXPECT_FALSE(runTask(std::move(second)));
    posts[0].fail(composerHTTPError(u8("first failed")));
    EXPECT_FALSE(runTask(std::move(first)));
    // The first send fails last, but it is the older one, so its line is not shown. It still
    // returns false and its message still leaves the list.
    EXPECT_EQ(model.composer().workspaceEventError(), u8("second failed"));
    EXPECT_TRUE(model.messageList().messages().isEmpty());

    // A newer send's failure replaces the line of an older one...
    QCoro::Task<bool> third = model.composer().postPeopleMessage(u8("three"), std::nullopt, {});
    QCoro::Task<bool> fourth = model.composer().postPeopleMessage(u8("four"), std::nullopt, {});
    posts[2].fail(composerHTTPError(u8("third failed")));
    EXPECT_FALSE(runTask(std::move(third)));
    EXPECT_EQ(model.composer().workspaceEventError(), u8("third failed"));
    posts[3].fail(composerHTTPError(u8("fourth failed")));
    EXPECT_FALSE(runTask(std::move(fourth)));
    EXPECT_EQ(model.composer().workspaceEventError(), u8("fourth failed"));

    // ...but never a line another feature set meanwhile.
    scripts.postUserMessage = [this](QString, QString, std::optional<QString>,
                                  QStringList) -> QCoro::Task<ChatMessage> {
        // Sets the line while the post is under way and then fails it. By then the line is no
        // longer the one the send began with, so the failure must leave it standing.
        context().composer().setWorkspaceEventError(u8("Voice command failed"));
        throw std::runtime_error("offline");
    };
    EXPECT_FALSE(runTask(model.composer().postPeopleMessage(u8("five"), std::nullopt, {})));
    EXPECT_EQ(model.composer().workspaceEventError(), u8("Voice command failed"));
}

} // namespace
} // namespace quorell::test

// The messages the timeline shows: stop lines and stopped turns, the pending
// copy of a sent message, system messages left out, and the markers the
// screen works out (agent and sender names, Slack, messages sent into a run).

#include "api/client/APIError.h"
#include "models/chat/EnhancedChatMessage.h"
#include "models/timeline/MessageHistory.h"
#include "services/streaming/StreamingSession.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/chat/ChatMessageBuilder.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "viewmodels/chat/ChatDisplayMessages.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatPages.h"
#include "viewmodels/chat/ChatTimeline.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorell::test {
namespace {

// The turn id ties the event to the messages whose turn_id names the same turn, and the actor
// tells the user's own stop from someone else's.
ThreadsAPI::ThreadEvent displayStopEvent(const char *turnId, const char *actor)
{
    ThreadsAPI::ThreadEvent event;
    event.eventType = QStringLiteral("turn.stop_requested");
    event.turnId = u8(turnId);
    event.actorUserId = u8(actor);
    return event;
}

// The ids in the order shown, so one comparison covers which messages are there and how they are
// sorted. It also describes a layout when a check fails.
QString displayIds(const MessageHistory &messages)
{
    QStringList ids;
    for (const EnhancedChatMessage &message : messages)
        ids << message.id;
    return ids.join(u8(" "));
}

// The sent-into-run markers, "-" when none is set.
QString displayRunMarkers(const EnhancedChatMessage &message)
{
    // The parts come in a fixed order, whatever the metadata order was, so the tests can compare
    // plain text such as "to Ada, pending".
    QStringList parts;
    if (message.origin->sentIntoRunAgentName)
        parts << u8("to ") + *message.origin->sentIntoRunAgentName;
    if (message.origin->sentIntoRunPending)
        parts << u8("pending");
    if (message.origin->sentIntoRunMayAnswerNext)
        parts << u8("next");
    if (message.origin->sentIntoRunLate)
        parts << (*message.origin->sentIntoRunLate == SentIntoRunLate::sendingAsNew ? u8("as new")
                                                                                    : u8("not delivered"));
    if (message.origin->answersSentIntoRun)
        parts << u8("answers");
    return parts.isEmpty() ? u8("-") : parts.join(u8(", "));
}

MessageBuilder displaySteeringMessage(const char *id)
{
    // The builder is a temporary that ends with this statement, so it is moved into the result,
    // which is returned by value and can take further meta() calls.
    return std::move(userMessage(id, "Also the docs").meta("steering", true));
}

MessageBuilder displayLateSteeringMessage(const char *id)
{
    return std::move(displaySteeringMessage(id).meta("steering_late", true));
}

// Three names from three sources: "me" is the signed-in user, Ada is a role, and Scout is the
// thread's own agent. A name in a result therefore tells which source it came from.
class ChatDisplayMessagesTest : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        ChatViewModelFixture::SetUp();
        setCurrentUser(QStringLiteral("me"));
        roles = {Role{.id = u8("role-ada"), .name = u8("Ada")}};
        thread.agentName = u8("Scout");
    }

    // The thread's events become these.
    void showEvents(const QList<ThreadsAPI::ThreadEvent> &events)
    {
        // No activities, so what the timeline takes in comes from the events alone.
        scripts.loadThreadActivity = [](QString, qint64) -> QCoro::Task<TurnsAPI::ThreadActivityListResponse> {
            co_return TurnsAPI::ThreadActivityListResponse{};
        };
        scripts.loadThreadEvents = [events](QString, qint64 after) -> QCoro::Task<ThreadsAPI::ThreadEventListResponse> {
            // The events come as one page. The first load, from 0, gets them all and 1 as the
            // place to go on from; a load after 1 gets an empty page, which ends the paging.
            if (after > 0)
                co_return ThreadsAPI::ThreadEventListResponse{};
            co_return ThreadsAPI::ThreadEventListResponse{.events = events, .nextAfterSequence = 1};
        };
        // An ASSERT leaves only this helper, and the test that called it goes on. The size check
        // makes a load that lost events show up here and not as an odd timeline later.
        ASSERT_TRUE(runTask(context().timeline().refreshTimeline(QList<TurnsAPI::ActiveTurnSummary>{}, false)));
        ASSERT_EQ(context().timeline().threadTimelineEvents().size(), events.size());
    }

    // The session's turn ended cancelled after the user's stop.
    std::shared_ptr<StreamingSession> stoppedSession()
    {
        std::shared_ptr<StreamingSession> session = storedSession();
        // The stop was asked for and the turn was seen to end cancelled, so the session, though no
        // longer sending, can still give a stop line.
        session->cancelRequested = true;
        session->isSending = false;
        session->observedTerminalStatus = u8("cancelled");
        return session;
    }
};

// A cancelled reply is left out when its turn was stopped by the user and stays when only someone
// else stopped it. The user's stops show as lines of their own, from the recorded turns as well as
// from the live session.
TEST_F(ChatDisplayMessagesTest, StoppedTurnsShowAsLinesAndSystemMessagesNever)
{
    makeContext();
    showEvents(
        {displayStopEvent("t-both", "me"), displayStopEvent("t-both", "other"), displayStopEvent("t-other", "other")});
    // r-both belongs to the turn both people stopped, r-other to the one only "other" stopped. The
    // role is compared exactly: s1 with "system" is left out, s2 with "System" stays.
    context().messageList().setMessages({userMessage("u1", "Hi").inThread(sessionThread),
        agentMessage("r-both", "Half").meta("turn_outcome", "cancelled").meta("turn_id", "t-both"),
        agentMessage("r-other", "Half").meta("turn_outcome", "cancelled").meta("turn_id", "t-other"),
        MessageBuilder("s1", u8("system"), u"Joined"), MessageBuilder("s2", u8("System"), u"Joined")});
    // The line's id is made from the turn id, so this record shows up as "cancelled-t-rec", here
    // behind the messages.
    StoppedTurn recorded{.turnId = u8("t-rec"),
        .turnIds = {u8("t-rec")},
        .threadId = sessionThread,
        .line = u8("You stopped this."),
        .createdAt = MessageBuilder::baseTime()};
    manager->records().recordStoppedTurn(recorded, sessionThread);

    // Stopped by me as well as by someone else: no longer someone else's stop.
    EXPECT_EQ(displayIds(context().displayMessages().timelineMessages()), u8("u1 r-other s2 cancelled-t-rec"));

    // The session's own stop adds a second line behind the recorded one. The records are not
    // changed for it; the timeline reads the live session too.
    stoppedSession();
    const MessageHistory shown = context().displayMessages().timelineMessages();
    EXPECT_EQ(displayIds(shown), u8("u1 r-other s2 cancelled-t-rec cancelled-") + sessionTurnA);
    EXPECT_TRUE(shown.last().isStopLine);
    EXPECT_EQ(shown.last().agentRole, u8("Scout"));
}

// While a turn is live its message can be in the list twice: as the session's pending message and
// as the copy that came back. The timeline shows one of them, the echo.
TEST_F(ChatDisplayMessagesTest, ThePendingCopyGivesWayToItsEcho)
{
    makeContext();
    const ChatMessage echo = userMessage("echo-1", "Deploy the site").inThread(sessionThread).by("me");
    std::shared_ptr<StreamingSession> session = storedSession();
    // Given the builder's base time so that the message does not depend on when the session was
    // made.
    session->pendingUserMessage.createdAt = MessageBuilder::baseTime();
    context().messageList().setMessages({session->pendingUserMessage, echo});
    EXPECT_EQ(displayIds(context().displayMessages().timelineMessages()), u8("echo-1"));

    // The echo is known by its author: with nobody signed in it is another message.
    setCurrentUser(std::nullopt);
    EXPECT_EQ(displayIds(context().displayMessages().timelineMessages()), u8("user-message-1 echo-1"));

    // Signed in again, so that the missing session is the only difference from the first check.
    setCurrentUser(u8("me"));
    manager->removeSession(sessionThread);
    EXPECT_EQ(displayIds(context().displayMessages().timelineMessages()), u8("user-message-1 echo-1"))
        << "no live session, no pending copy";
}

TEST_F(ChatDisplayMessagesTest, TheEchoIsKnownOnceTheUserRecordArrives)
{
    // A start again opens the thread before the user record is in.
    backendUser.set(std::nullopt);
    makeContext();
    const ChatMessage echo = userMessage("echo-1", "Deploy the site").inThread(sessionThread).by("me");
    std::shared_ptr<StreamingSession> session = storedSession();
    session->pendingUserMessage.createdAt = MessageBuilder::baseTime();
    context().messageList().setMessages({session->pendingUserMessage, echo});
    EXPECT_EQ(displayIds(context().displayMessages().timelineMessages()), u8("user-message-1 echo-1"));

    // Neither the list nor the session changes here, only the user. The timeline has to notice
    // that as well and must not hand out the layout it made before.
    backendUser.set(User{.id = u8("me")});
    EXPECT_EQ(displayIds(context().displayMessages().timelineMessages()), u8("echo-1"));
}

// The sources are tried in order: the name in the message, the name of its role, the thread's
// agent. The first case carries both role_name and role_id and shows "Bea", not "Ada". A role id
// that matches no role falls through to "Scout".
TEST_F(ChatDisplayMessagesTest, TheAgentsName)
{
    makeContext();
    const struct
    {
        const char *name;
        ChatMessage message;
        std::optional<QString> agentRole;
    } cases[] = {
        {"the name the message carries", agentMessage("a").meta("role_name", "Bea").meta("role_id", "role-ada"),
            u8("Bea")},
        {"its role's name", agentMessage("a").meta("role_id", "role-ada"), u8("Ada")},
        {"a role that is gone: the thread's agent", agentMessage("a").meta("role_id", "role-gone"), u8("Scout")},
        {"no metadata: the thread's agent", agentMessage("a"), u8("Scout")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(context().displayMessages().enhancedMessage(c.message).agentRole, c.agentRole);
    }

    thread.agentName.reset();
    // Made anew so that the context has the thread without a name. With no source left the result
    // is empty, not a made-up name.
    makeContext();
    EXPECT_EQ(context().displayMessages().enhancedMessage(agentMessage("a")).agentRole, std::nullopt);
}

TEST_F(ChatDisplayMessagesTest, WhoWroteAUserMessage)
{
    // The first id is written with capitals although the cases use "user-bo" and "USER-BO", so a
    // match shows that case is ignored. The second member has no name, so the email address stands
    // in for it.
    const QList<WyrleMember> members{WyrleMember{.userId = u8("User-Bo"), .name = u8("Bo")},
        WyrleMember{.userId = u8("user-cy"), .email = u8("cy@example.com")}};
    // An agent that asks is named in a personal wyrle too, while people are named only in a shared
    // one. The author goes before the sender id, and an empty author still counts as one: with
    // by("") the sender id user-bo is not looked at and no name comes out.
    const struct
    {
        const char *name;
        WyrleType wyrle;
        ChatMessage message;
        bool byAgent;
        std::optional<QString> sender;
    } cases[] = {
        {"an agent's reply", WyrleType::shared, agentMessage("a").by("user-bo"), false, std::nullopt},
        {"asked by an agent", WyrleType::personal, userMessage("u").by("role-ada"), true, u8("Ada asked")},
        {"asked by an agent that is gone", WyrleType::shared, userMessage("u").by("role-gone"), true,
            u8("Another agent asked")},
        {"asked by an agent that names none", WyrleType::shared, userMessage("u"), true, u8("Another agent asked")},
        {"a personal wyrle", WyrleType::personal, userMessage("u").by("user-bo"), false, std::nullopt},
        {"a member, whatever the case", WyrleType::shared, userMessage("u").by("USER-BO"), false, u8("Bo")},
        {"a member without a name", WyrleType::shared, userMessage("u").by("user-cy"), false, u8("cy@example.com")},
        {"a member by the sender id", WyrleType::shared, userMessage("u").meta("sender_id", "user-bo"), false,
            u8("Bo")},
        {"the author before the sender id", WyrleType::shared,
            userMessage("u").by("user-cy").meta("sender_id", "user-bo"), false, u8("cy@example.com")},
        {"an empty author", WyrleType::shared, userMessage("u").by("").meta("sender_id", "user-bo"), false,
            std::nullopt},
        {"a sender id that is not text", WyrleType::shared, userMessage("u").meta("sender_id", true), false,
            std::nullopt},
        {"nobody of the wyrle", WyrleType::shared, userMessage("u").by("user-zed"), false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The type is given when the context is made, so each case needs its own, and the members
        // have to be set again on the new one.
        makeContext(c.wyrle);
        context().setWyrleMembers(members);
        ChatMessage message = c.message;
        // Set on the copy, so that the message in the table stays as written.
        if (c.byAgent)
            message.authorType = u8("agent");
        EXPECT_EQ(context().displayMessages().senderName(message), c.sender);
        // The name is checked twice: as worked out directly, and as it arrives in the message the
        // timeline shows.
        EXPECT_EQ(context().displayMessages().enhancedMessage(message).origin->senderName, c.sender);
    }
}

// Messages by the same author point at one origin object and do not each hold their own. The test
// compares addresses, because separate objects with equal values would pass a comparison by value.
TEST_F(ChatDisplayMessagesTest, TheMessagesOfOneAuthorShareOneOrigin)
{
    makeContext(WyrleType::shared);
    context().setWyrleMembers({WyrleMember{.userId = u8("user-bo"), .name = u8("Bo")}});
    context().messageList().setMessages({userMessage("u1", "Hi").by("user-bo"), agentMessage("a1", "Hello"),
        userMessage("u2", "And?").by("user-bo"), agentMessage("a2", "Yes"), userMessage("u3", "Me").by("me")});
    const MessageHistory shown = context().displayMessages().timelineMessages();
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(&*shown[0].origin, &*shown[2].origin);
    EXPECT_EQ(&*shown[1].origin, &*shown[3].origin);
    // u3 is by "me", who is not among the members, so its origin has no name and cannot be the one
    // of Bo's messages.
    EXPECT_NE(&*shown[0].origin, &*shown[4].origin);
    EXPECT_EQ(shown[0].origin->senderName, u8("Bo"));
    EXPECT_EQ(shown[4].origin->senderName, std::nullopt);

    // An older page put in front shares them too.
    context().messageList().putInFront({userMessage("u0", "Before").by("user-bo")});
    // shown is still alive here, so its origins keep their addresses. u0 arrived after that
    // layout, yet it must get the origin already made for Bo's messages, so the origins carry over
    // from one layout to the next.
    const MessageHistory grown = context().displayMessages().timelineMessages();
    ASSERT_EQ(grown.size(), 6);
    EXPECT_EQ(&*grown[0].origin, &*shown[0].origin);
}

TEST_F(ChatDisplayMessagesTest, SlackAndMessagesSentIntoARun)
{
    makeContext();
    // A message counts as sent into a run only when it is a user message whose steering value is
    // the Bool true; the text "true" does not do. An unknown role reads "The agent". "next" needs
    // the route spelled exactly "cloud" or "openclaw". A late message reads "as new" for its own
    // author, and "not delivered" once it is marked as refused.
    const struct
    {
        const char *name;
        ChatMessage message;
        const char *markers;
    } cases[] = {
        {"a plain message", userMessage("u"), "-"},
        {"a reply to a message sent into its run", agentMessage("a").meta("steering_reply", true), "answers"},
        {"a user message is no such reply", userMessage("u").meta("steering_reply", true), "-"},
        {"sent into a run of a known agent, waiting",
            displaySteeringMessage("u").meta("steering_role_id", "role-ada").meta("steering_pending", true),
            "to Ada, pending"},
        {"to an agent that is gone", displaySteeringMessage("u").meta("steering_role_id", "role-gone"), "to The agent"},
        {"a cloud run may answer next", displaySteeringMessage("u").meta("steering_route", "cloud"),
            "to The agent, next"},
        {"so may an openclaw run", displaySteeringMessage("u").meta("steering_route", "openclaw"),
            "to The agent, next"},
        {"routes are spelled exactly", displaySteeringMessage("u").meta("steering_route", "Cloud"), "to The agent"},
        {"steering that is not a Bool", userMessage("u").meta("steering", "true").meta("steering_role_id", "role-ada"),
            "-"},
        {"an agent's message is never sent into a run", agentMessage("a").meta("steering", true), "-"},
        {"my late message is sent as new", displayLateSteeringMessage("u").by("me"), "to The agent, as new"},
        {"refused by the backend", displayLateSteeringMessage("u").by("me").meta("steering_late_refused", true),
            "to The agent, not delivered"},
        {"someone else's", displayLateSteeringMessage("u").by("other"), "to The agent, not delivered"},
        {"one without author", displayLateSteeringMessage("u"), "to The agent, not delivered"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displayRunMarkers(context().displayMessages().enhancedMessage(c.message)), u8(c.markers));
    }

    // Nobody signed in: only a message without author counts as the user's.
    setCurrentUser(std::nullopt);
    // With nobody signed in, the current user and the missing author are both empty and so agree.
    // The same message read "not delivered" above, where "me" was signed in.
    EXPECT_EQ(displayRunMarkers(context().displayMessages().enhancedMessage(displayLateSteeringMessage("u"))),
        u8("to The agent, as new"));
    // The message is by "me", who is no longer the current user, so it now counts as someone
    // else's.
    EXPECT_EQ(displayRunMarkers(context().displayMessages().enhancedMessage(displayLateSteeringMessage("u").by("me"))),
        u8("to The agent, not delivered"));

    EXPECT_TRUE(
        context().displayMessages().enhancedMessage(userMessage("u").meta("source", "slack")).origin->isFromSlack);
    // The source is compared exactly, capitals included.
    EXPECT_FALSE(
        context().displayMessages().enhancedMessage(userMessage("u").meta("source", "Slack")).origin->isFromSlack);
}

// The markers come from the message passed beside the decorated one, and the old ones are not
// merged in. A plain user message has none of the three set here, so each must come back empty;
// otherwise a marker would outlive the state it stood for.
TEST_F(ChatDisplayMessagesTest, MarkersReplaceWhatTheMessageCarried)
{
    makeContext();
    EnhancedChatMessage decorated;
    decorated.origin.edit().senderName = u8("Bo");
    decorated.origin.edit().isFromSlack = true;
    decorated.origin.edit().answersSentIntoRun = true;
    const EnhancedChatMessage marked = context().displayMessages().applyingMessageMarkers(decorated, userMessage("u"));
    EXPECT_EQ(marked.origin->senderName, std::nullopt);
    EXPECT_FALSE(marked.origin->isFromSlack);
    EXPECT_FALSE(marked.origin->answersSentIntoRun);
}

// The backend refuses the late message while the screen is open. The marker has to change from "as
// new" to "not delivered" from what this screen remembers, as the message itself stays the same.
TEST_F(ChatDisplayMessagesTest, ALateMessageRefusedHereIsNotDelivered)
{
    makeContext();
    const ChatMessage late = displayLateSteeringMessage("late-1").inThread(sessionThread).by("me");
    context().messageList().setMessages({late});
    scripts.loadLateMessage = [](QString, QString) -> QCoro::Task<TurnsAPI::LateMessageResponse> {
        co_return TurnsAPI::LateMessageResponse{.messageId = u8("late-1"), .roleId = u8("role-ada")};
    };
    // The co_return behind the throw is never reached, but it makes the lambda a coroutine, so the
    // error is kept in the task and comes out when the task is awaited.
    scripts.startLateMessage = [](QString, QString, std::optional<QString>, QString) -> QCoro::Task<void> {
        throw APIError(apierror::HTTPError{400, std::nullopt});
        co_return;
    };
    // A reload brings back the same message without steering_late_refused. The new marker can
    // therefore only come from lateMessageRefusedHere().
    scripts.loadMessages = [late](QString, int, std::optional<QString>) -> QCoro::Task<QList<ChatMessage>> {
        co_return QList<ChatMessage>{late};
    };
    EXPECT_EQ(displayRunMarkers(context().displayMessages().timelineMessages().first()), u8("to The agent, as new"));

    context().pages().startLateMessageIfNeeded();
    // startLateMessageIfNeeded() gives nothing to wait for, so the load and the refused start run
    // while the events are pumped.
    pumpEvents();
    ASSERT_EQ(context().pages().lateMessageRefusedHere(), u8("late-1"));
    EXPECT_EQ(displayRunMarkers(context().displayMessages().timelineMessages().first()),
        u8("to The agent, not delivered"));
}

// Each layout shows exactly what a first conversion of the same state shows,
// however the messages or the screen changed since the one before.
TEST_F(ChatDisplayMessagesTest, EveryChangeShowsAsAFreshConversion)
{
    // Shared, so that people's names are shown and the step in which Bo joins changes what stands
    // at his question.
    makeContext(WyrleType::shared);
    const ChatMessage question = userMessage("u1", "Deploy it").by("user-bo");
    const ChatMessage answer = agentMessage("a1", "Done").meta("role_id", "role-ada");
    const ChatMessage steering = displaySteeringMessage("s1").meta("steering_role_id", "role-ada");
    // Without an id there is nothing to find this message by from one layout to the next, yet it
    // must come out right when it moves from the end to the front.
    const ChatMessage unnamed = userMessage("", "No id");
    const QList<WyrleMember> bo{WyrleMember{.userId = u8("user-bo"), .name = u8("Bo")}};
    // The steps run in order on one context and build on each other: Bo stays a member, the role
    // keeps its new name and the user stays signed out. Between them they change a message under
    // the same id, add, remove and re-order messages, repeat an id, and change members, roles,
    // user and stops.
    const struct
    {
        const char *name;
        QList<ChatMessage> messages;
        std::function<void()> change;
    } steps[] = {
        {"the first layout", {question, answer, steering, unnamed}, {}},
        {"an edited answer",
            {question, agentMessage("a1", "Done twice").meta("role_id", "role-ada"), steering, unnamed}, {}},
        {"an answer by another role",
            {question, agentMessage("a1", "Done twice").meta("role_id", "role-cy"), steering, unnamed}, {}},
        {"a message added", {question, answer, steering, unnamed, agentMessage("a2", "More")}, {}},
        {"a message removed", {question, steering, unnamed, agentMessage("a2", "More")}, {}},
        {"messages re-ordered", {unnamed, agentMessage("a2", "More"), steering, question}, {}},
        {"two messages of one id", {answer, agentMessage("a1", "Other"), answer}, {}},
        {"a member joined", {question, answer, steering}, [&] { context().setWyrleMembers(bo); }},
        {"the role renamed", {question, answer, steering},
            [&] { context().setRoles({Role{.id = u8("role-ada"), .name = u8("Ada Two")}}); }},
        {"signed out", {question, answer, displayLateSteeringMessage("s1").by("me")},
            [&] { setCurrentUser(std::nullopt); }},
        {"a turn stopped", {question, answer},
            [&] {
                manager->records().recordStoppedTurn(StoppedTurn{.turnId = u8("t-rec"),
                                                         .turnIds = {u8("t-rec")},
                                                         .threadId = sessionThread,
                                                         .line = u8("You stopped this."),
                                                         .createdAt = MessageBuilder::baseTime()},
                    sessionThread);
            }},
        {"a reply stopped by someone else",
            {question, agentMessage("r1", "Half").meta("turn_outcome", "cancelled").meta("turn_id", "t-other")},
            [&] { showEvents({displayStopEvent("t-other", "other")}); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // Most steps only change the messages and leave the function empty; calling an empty
        // std::function would throw.
        if (step.change)
            step.change();
        context().messageList().setMessages(step.messages);
        const MessageHistory shown = context().displayMessages().timelineMessages();
        // Made on the same context but with no earlier layout, so it converts everything from
        // scratch. The context's own object has the layouts of the steps before behind it, and
        // both must give equal results.
        ChatDisplayMessages fresh(context());
        EXPECT_TRUE(shown == fresh.timelineMessages()) << displayIds(shown).toStdString();
    }
}

// Messages that arrive at the end of the thread, or older ones put in front
// of it: each layout shows what a first conversion shows, with a pending copy
// not shown yet, its echo arriving, cancelled replies and system messages
// left out, and a stop line.
TEST_F(ChatDisplayMessagesTest, MessagesArrivingAtEitherEndShowAsAFreshConversion)
{
    makeContext();
    // Only t-other has a stop event, and it is by someone else. So r2 is shown, while r1, whose
    // turn t-mine has no event, is left out.
    showEvents({displayStopEvent("t-other", "other")});
    // A live session is there in all the cases, and its pending message is not in the list until
    // one of them brings it.
    std::shared_ptr<StreamingSession> session = storedSession();
    session->pendingUserMessage.createdAt = MessageBuilder::baseTime();
    const QList<ChatMessage> thread{userMessage("u1", "Deploy it").inThread(sessionThread).by("me"),
        agentMessage("a1", "Done")};
    ChatMessage system = agentMessage("sys-1", "Joined");
    // Built as an agent's message and then given the role that keeps it out of the timeline.
    system.role = u8("system");
    const struct
    {
        const char *name;
        QList<ChatMessage> arriving;
    } cases[] = {
        {"a question and its answer", {userMessage("u2", "And docs?"), agentMessage("a2", "Also done")}},
        {"a system message", {system}},
        {"a reply nobody asked to stop",
            {agentMessage("r1", "Half").meta("turn_outcome", "cancelled").meta("turn_id", "t-mine")}},
        {"a reply someone else stopped",
            {agentMessage("r2", "Half").meta("turn_outcome", "cancelled").meta("turn_id", "t-other")}},
        {"the pending copy", {session->pendingUserMessage}},
        {"the pending copy's echo",
            {session->pendingUserMessage, userMessage("echo-1", "Deploy the site").inThread(sessionThread).by("me")}},
    };
    // The round without a stop line has to come first, because the recorded turn is not taken back
    // afterwards. With two rounds, two ends and six cases, the body runs 24 times.
    for (const bool withStopLine : {false, true}) {
        if (withStopLine) {
            manager->records().recordStoppedTurn(StoppedTurn{.turnId = u8("t-mine"),
                                                     .turnIds = {u8("t-mine")},
                                                     .threadId = sessionThread,
                                                     .line = u8("You stopped this."),
                                                     .createdAt = MessageBuilder::baseTime()},
                sessionThread);
        }
        for (const bool inFront : {false, true}) {
            ChatMessageList &list = context().messageList();
            // In front the messages go in as one page; at the end they go in one by one, as they
            // would arrive. For the case with a question and its answer that is one change to the
            // list or two before the next layout.
            const auto arrive = [&](const QList<ChatMessage> &messages) {
                if (inFront)
                    list.putInFront(messages);
                else
                    for (const ChatMessage &message : messages)
                        list.appendMessage(message);
            };
            for (const auto &c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << (inFront ? ", in front" : ", at the end")
                                                << (withStopLine ? ", with a stop line" : ""));
                // Each case starts again from the same two messages, so nothing that arrived in
                // the case before is left.
                list.setMessages(thread);
                // The result is dropped on purpose. The call gives the context's own object a
                // layout that the arriving messages then change; without it the next call would
                // have no layout of these two messages to go on from.
                context().displayMessages().timelineMessages();
                arrive(c.arriving);
                const MessageHistory shown = context().displayMessages().timelineMessages();
                // Converts the state after the arrival without having seen the one before. It is
                // kept for the check below, where both objects take in one more message.
                ChatDisplayMessages fresh(context());
                EXPECT_TRUE(shown == fresh.timelineMessages()) << displayIds(shown).toStdString();
                // And more after them.
                arrive({userMessage("u3", "Thanks")});
                // A second arrival on top of the first: in front, "u3" goes before what has just
                // come; at the end, behind it. An error in what the first arrival left behind can
                // show up only now.
                const MessageHistory more = context().displayMessages().timelineMessages();
                EXPECT_TRUE(more == fresh.timelineMessages()) << displayIds(more).toStdString();
            }
        }
    }
}

} // namespace
} // namespace quorell::test

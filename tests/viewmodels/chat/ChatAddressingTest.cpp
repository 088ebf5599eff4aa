// Who a composer message is for, the route of its turn, the thread agent's
// role and the small questions about messages and roles.

#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "viewmodels/chat/ChatAddressing.h"
#include "viewmodels/chat/ChatComposer.h"
#include "viewmodels/chat/ChatMessageList.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorell::test {
namespace {

using ChatAddressingTest = ChatViewModelFixture;

Role addressingRole(const char *id, const char *name, std::optional<QString> provider = std::nullopt)
{
    Role role;
    role.id = u8(id);
    role.name = u8(name);
    role.provider = std::move(provider);
    return role;
}

ChatMessage addressingMessage(const char *id, const char *role, std::optional<QString> authorId = std::nullopt,
    std::optional<QMap<QString, AnyCodable>> metadata = std::nullopt)
{
    ChatMessage message;
    message.id = u8(id);
    message.threadId = sessionThread;
    message.role = u8(role);
    message.content = u8("text of ") + message.id;
    message.authorId = std::move(authorId);
    message.metadata = std::move(metadata);
    return message;
}

// Stores the id as text, the form in which a role_id can name an agent.
QMap<QString, AnyCodable> roleIdMetadata(const char *roleId)
{
    return {{u8("role_id"), AnyCodable{u8(roleId)}}};
}

// A member Alice, the agents coder (c) and reviewer (r).
class ChatAddressee : public ChatAddressingTest
{
protected:
    // The roles go into the fixture before a test calls makeContext. The members take another way:
    // a test that needs them hands them over with setWyrleMembers.
    void SetUp() override
    {
        ChatAddressingTest::SetUp();
        roles = {addressingRole("c", "coder", u8("hermes")), addressingRole("r", "reviewer", u8("openclaw"))};
        members = {WyrleMember{.userId = u8("alice-id"), .name = u8("Alice")}};
    }

    QList<WyrleMember> members;
};

// For a message that is not for people, the order is: a mention, the chosen agent, the reply
// target's agent, the agent of the latest message that has one, then the thread agent. The rows
// about this order also fill a later source with another agent, so a wrong order gives a wrong id.
TEST_F(ChatAddressee, FollowsTheRulesInOrder)
{
    const ChatMessage byCoder = addressingMessage("m-c", "assistant", u8("c"));
    const ChatMessage byReviewer = addressingMessage("m-r", "assistant", u8("r"));
    const ChatMessage fromUser = addressingMessage("m-u", "user", u8("r"));
    // This message and the next carry role_id r beside an author that names no role. Their rows
    // expect c from the older coder message, so reading role_id as a second chance would show as
    // r.
    const ChatMessage emptyAuthor = addressingMessage("m-e", "assistant", u8(""), roleIdMetadata("r"));
    const ChatMessage unknownAuthor = addressingMessage("m-x", "assistant", u8("x"), roleIdMetadata("r"));
    const ChatMessage onlyRoleId = addressingMessage("m-o", "assistant", std::nullopt, roleIdMetadata("r"));

    struct Case
    {
        const char *name;
        WyrleType type;
        bool otherPeople;
        const char *text;
        std::optional<QString> chosen;
        std::optional<ChatMessage> replyTarget;
        QList<ChatMessage> messages;
        std::optional<QString> threadAgent;
        bool peopleOnly;
        std::optional<QString> addressed;
    };
    const auto shared = WyrleType::shared;
    const auto personal = WyrleType::personal;
    const std::nullopt_t none = std::nullopt;
    // Which mention counts depends on the audience. Among people in a shared wyrle "@reviewer then
    // @coder" goes to the first, r; in a personal one "@reviewer or @coder" goes to the last, c,
    // even with r chosen. The thread agent "gone", which is no role, yields nothing in a shared
    // wyrle but is passed on unchanged in a personal one. The first row fills the chosen agent,
    // reply target, messages and thread agent, and still expects no agent.
    const QList<Case> cases = {
        {"among people no mention is for people, whatever else is set", shared, true, "hello", u8("c"), byCoder,
            {byReviewer}, u8("c"), true, none},
        {"among people a mention of an agent goes to it", shared, true, "@alice ask @coder", none, none, {}, none,
            false, u8("c")},
        {"among people the first agent mentioned counts", shared, true, "@reviewer then @coder", none, none, {}, none,
            false, u8("r")},
        {"a shared thread alone: a mention of only people", shared, false, "@alice hi", none, none, {}, u8("c"), true,
            u8("c")},
        {"a shared thread alone: no mention is for the agent", shared, false, "hi", none, none, {}, u8("c"), false,
            u8("c")},
        {"a shared wyrle drops a deleted thread agent", shared, false, "hi", none, none, {}, u8("gone"), false, none},
        {"a personal wyrle keeps a deleted thread agent", personal, false, "hi", none, none, {}, u8("gone"), false,
            u8("gone")},
        {"a personal wyrle is never for people only", personal, true, "@alice", none, none, {}, none, false, none},
        {"the last mention beats the chosen agent", personal, false, "@reviewer or @coder", u8("r"), none, {}, none,
            false, u8("c")},
        {"the chosen agent beats the reply target", personal, false, "hi", u8("r"), byCoder, {}, none, false, u8("r")},
        {"the reply target's agent beats the latest agent", personal, false, "hi", none, byCoder, {byReviewer}, none,
            false, u8("c")},
        {"a reply to a user falls through to the latest agent", personal, false, "hi", none, fromUser,
            {byCoder, byReviewer, fromUser}, u8("c"), false, u8("r")},
        {"an empty author has no agent and its role_id is not read", personal, false, "hi", none, none,
            {byCoder, emptyAuthor}, none, false, u8("c")},
        {"an author that is no role has no agent", personal, false, "hi", none, unknownAuthor, {byCoder, unknownAuthor},
            none, false, u8("c")},
        {"without an author the role_id names the agent", personal, false, "hi", none, none, {byCoder, onlyRoleId},
            none, false, u8("r")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before makeContext so that the row's context starts with it. A new context per row
        // also keeps the chosen role and the messages of one row out of the next.
        thread.agentId = c.threadAgent;
        ChatContext &model = makeContext(c.type);
        model.setWyrleMembers(members);
        model.setThreadHasOtherPeople(c.otherPeople);
        model.addressing().setChosenRoleId(c.chosen);
        model.messageList().setMessages(c.messages);
        // The two questions are separate. For "@alice hi" in a shared thread with nobody else the
        // first answer is true and the second is still c, so having an agent id does not rule out
        // that the message is for people only.
        EXPECT_EQ(model.addressing().isAddressedToPeopleOnly(u8(c.text)), c.peopleOnly);
        EXPECT_EQ(model.addressing().addressedAgentId(u8(c.text), c.replyTarget), c.addressed);
    }
}

// A given role id decides by that role's provider; without an id the thread agent's provider does.
// So c gives hermes although the thread agent is r.
TEST_F(ChatAddressee, RouteComesFromTheRoleOrTheThreadAgent)
{
    thread.agentId = u8("r");
    ChatContext &model = makeContext();
    EXPECT_EQ(model.addressing().turnRoute(u8("c")), TurnRoute::hermes);
    EXPECT_EQ(model.addressing().turnRoute(std::nullopt), TurnRoute::openclaw);
    // An id that matches no role is not swapped for the thread agent: r would give openclaw, but
    // the route stays unknown.
    EXPECT_EQ(model.addressing().turnRoute(u8("nobody")), TurnRoute::unknown);

    thread.agentId.reset();
    EXPECT_EQ(makeContext().addressing().turnRoute(std::nullopt), TurnRoute::unknown);
}

// sessionRole looks among the context's roles first and then among those the session was made
// with. An id in neither list gives no role.
TEST_F(ChatAddressee, SessionRoleFallsBackToTheSessionsRoles)
{
    ChatContext &model = makeContext();
    const Role sessionOnly = addressingRole("s", "scout", u8("hermes"));
    // Shares the id c with coder but has another name and no provider, so comparing whole roles
    // shows which list the answer came from.
    const Role shadow = addressingRole("c", "other coder");
    const std::unique_ptr<StreamingSession> session = makeSession(u8("s"), {shadow, sessionOnly});

    EXPECT_EQ(model.addressing().sessionRole(u8("c"), *session), roles.first());
    EXPECT_EQ(model.addressing().sessionRole(u8("s"), *session), sessionOnly);
    EXPECT_EQ(model.addressing().sessionRole(u8("none"), *session), std::nullopt);
    // The route knows only the view model's roles.
    EXPECT_EQ(model.addressing().turnRoute(u8("s")), TurnRoute::unknown);
}

// loadThreadAgentRole asks for the wyrle's roles and keeps the one whose id is the thread's agent
// as currentRole. Three loads go through the outcomes: found, failed and no longer listed.
TEST_F(ChatAddressingTest, ThreadAgentRoleLoads)
{
    const Role agentRole = addressingRole("agent-1", "planner");
    // Two answers serve three loads: the failing load throws before takeFirst, so the list without
    // agent-1 is still there for the third.
    QList<QList<Role>> answers = {{addressingRole("other", "x"), agentRole}, {addressingRole("other", "x")}};
    bool fails = false;
    // Because the lambda is a coroutine, the throw reaches whoever awaits the task, as a failed
    // request would.
    scripts.loadRoles = [&](QString) -> QCoro::Task<QList<Role>> {
        if (fails)
            throw std::runtime_error("offline");
        co_return answers.takeFirst();
    };
    thread.agentId = u8("agent-1");
    ChatContext &model = makeContext();

    runTask(model.addressing().loadThreadAgentRole());
    EXPECT_EQ(model.addressing().currentRole(), agentRole);
    EXPECT_TRUE(model.roles().isEmpty()); // the loaded list is not adopted

    // A failed load says nothing about the agent, so the role found before stays.
    fails = true;
    runTask(model.addressing().loadThreadAgentRole());
    EXPECT_EQ(model.addressing().currentRole(), agentRole);

    // This load succeeds without agent-1 in its list. That does tell that the agent is gone, so
    // currentRole is cleared rather than kept.
    fails = false;
    runTask(model.addressing().loadThreadAgentRole());
    EXPECT_EQ(model.addressing().currentRole(), std::nullopt);
    EXPECT_EQ(depCalls.count(u8("loadRoles wyrle-1")), 3);

    thread.agentId.reset();
    // Cleared before the new context is made, so the check covers its creation as well: without a
    // thread agent no dependency is called.
    depCalls.clear();
    runTask(makeContext().addressing().loadThreadAgentRole());
    EXPECT_TRUE(depCalls.isEmpty());
}

TEST_F(ChatAddressingTest, KnownRoleAndAgentOfMessages)
{
    roles = {addressingRole("a", "Ann"), addressingRole("b", "Bo")};
    ChatContext &model = makeContext();

    EXPECT_EQ(model.addressing().knownRoleId(u8("")), std::nullopt);
    EXPECT_EQ(model.addressing().knownRoleId(u8("zed")), std::nullopt);
    EXPECT_EQ(model.addressing().knownRoleId(std::nullopt), std::nullopt);
    EXPECT_EQ(model.addressing().knownRoleId(u8("a")), u8("a"));
    EXPECT_EQ(model.addressing().roleName(u8("b")), u8("Bo"));
    EXPECT_EQ(model.addressing().roleName(u8("zed")), std::nullopt);

    // An author that is present settles the question even when it is no role: role_id names the
    // known role a and is still not read.
    EXPECT_EQ(model.addressing().agentRoleId(addressingMessage("1", "assistant", u8("zed"), roleIdMetadata("a"))),
        std::nullopt);
    EXPECT_EQ(model.addressing().agentRoleId(addressingMessage("2", "user", u8("a"), roleIdMetadata("a"))),
        std::nullopt);
    EXPECT_EQ(model.addressing().agentRoleId(addressingMessage("3", "assistant", std::nullopt, roleIdMetadata("b"))),
        u8("b"));
    // A role_id that is a number instead of text yields no agent and no failure.
    EXPECT_EQ(model.addressing().agentRoleId(addressingMessage("4", "assistant", std::nullopt,
                  QMap<QString, AnyCodable>{{u8("role_id"), AnyCodable{qint64(7)}}})),
        std::nullopt);

    EXPECT_EQ(model.addressing().lastAgentRoleId(), std::nullopt);
    // Looking from the newest back, 8 has an author that is no role, so its role_id b is passed
    // over, and 7 gives b. Once b leaves the roles, 7 has no agent either, 6 is from a user, and 5
    // gives a. The answer thus depends on the roles as much as on the messages.
    model.messageList().setMessages({addressingMessage("5", "assistant", u8("a")),
        addressingMessage("6", "user", u8("b")), addressingMessage("7", "assistant", u8("b")),
        addressingMessage("8", "assistant", u8("zed"), roleIdMetadata("b"))});
    EXPECT_EQ(model.addressing().lastAgentRoleId(), u8("b"));
    model.setRoles({addressingRole("a", "Ann")});
    EXPECT_EQ(model.addressing().lastAgentRoleId(), u8("a"));
}

// The newest agent follows messages appended, pages put in front, the list
// set again and the roles changing, as a first look finds it.
TEST_F(ChatAddressingTest, TheNewestAgentFollowsEveryChangeOfTheMessages)
{
    roles = {addressingRole("a", "Ann"), addressingRole("b", "Bo")};
    ChatContext &model = makeContext();
    ChatMessageList &list = model.messageList();
    // The steps share one context and must run in this order, since each starts from what the one
    // before left. After "no agent left" the list is just 5; the page with 6 and 7 then brings in
    // b from the front, and the page with 8 puts a before it without changing the answer. When b
    // leaves the roles, 8 is the newest message with an agent and gives a.
    const struct
    {
        const char *name;
        std::function<void()> change;
        std::optional<QString> agent;
    } steps[] = {
        {"loaded",
            [&] {
                list.setMessages({addressingMessage("1", "assistant", u8("a")), addressingMessage("2", "user")});
            },
            u8("a")},
        {"a question appended", [&] { list.appendMessage(addressingMessage("3", "user")); }, u8("a")},
        {"an answer appended", [&] { list.appendMessage(addressingMessage("4", "assistant", u8("b"))); }, u8("b")},
        {"an older answer in front", [&] { list.putInFront({addressingMessage("0", "assistant", u8("a"))}); }, u8("b")},
        {"no agent left", [&] { list.setMessages({addressingMessage("5", "user")}); }, std::nullopt},
        {"a page in front with one",
            [&] {
                list.putInFront({addressingMessage("6", "assistant", u8("b")), addressingMessage("7", "user")});
            },
            u8("b")},
        {"an older page in front", [&] { list.putInFront({addressingMessage("8", "assistant", u8("a"))}); }, u8("b")},
        {"its agent gone from the roles", [&] { model.setRoles({addressingRole("a", "Ann")}); }, u8("a")},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(model.addressing().lastAgentRoleId(), step.agent);
        // This object is made new and has answered nothing yet, so it has nothing to remember. The
        // one in the model has lived through the earlier steps and must still agree with it.
        EXPECT_EQ(ChatAddressing(model).lastAgentRoleId(), step.agent);
    }
}

TEST_F(ChatAddressingTest, FinalAnswersTurnKeysAndMetadataText)
{
    ChatContext &model = makeContext();
    struct Case
    {
        const char *role;
        std::optional<QMap<QString, AnyCodable>> metadata;
        bool finalAnswer;
    };
    // An assistant message is a final answer unless its metadata says otherwise, and the type of
    // the value matters. The boolean true in is_intermediate excludes it while the text "true"
    // does not; a type of workspace_event_confirmation excludes it while a number there is
    // ignored.
    const QList<Case> cases = {
        {"user", std::nullopt, false},
        {"assistant", std::nullopt, true},
        {"assistant", QMap<QString, AnyCodable>{{u8("is_intermediate"), AnyCodable{true}}}, false},
        {"assistant", QMap<QString, AnyCodable>{{u8("is_intermediate"), AnyCodable{false}}}, true},
        {"assistant", QMap<QString, AnyCodable>{{u8("is_intermediate"), AnyCodable{u8("true")}}}, true},
        {"assistant", QMap<QString, AnyCodable>{{u8("type"), AnyCodable{u8("workspace_event_confirmation")}}}, false},
        {"assistant", QMap<QString, AnyCodable>{{u8("type"), AnyCodable{qint64(3)}}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.role << " " << (c.metadata ? c.metadata->size() : -1));
        EXPECT_EQ(model.addressing().isFinalAnswer(addressingMessage("m", c.role, std::nullopt, c.metadata)),
            c.finalAnswer);
    }

    // A QMap keeps its keys sorted, so agent_run_id comes before turn_id here. The expected turn,
    // then run, shows that turnKeys sets its own order and does not follow the map.
    const ChatMessage both = addressingMessage("m", "assistant", std::nullopt,
        QMap<QString, AnyCodable>{{u8("agent_run_id"), AnyCodable{u8("run")}},
            {u8("turn_id"), AnyCodable{u8("turn")}}});
    EXPECT_EQ(model.addressing().turnKeys(both), (QStringList{u8("turn"), u8("run")}));
    // A turn_id that is a number is left out and does not take the run id with it.
    const ChatMessage numberTurn = addressingMessage("m", "assistant", std::nullopt,
        QMap<QString, AnyCodable>{{u8("agent_run_id"), AnyCodable{u8("run")}}, {u8("turn_id"), AnyCodable{qint64(4)}}});
    EXPECT_EQ(model.addressing().turnKeys(numberTurn), QStringList{u8("run")});
    EXPECT_EQ(model.addressing().turnKeys(addressingMessage("m", "user")), QStringList{});
    EXPECT_EQ(model.addressing().metadataString(both, u8("turn_id")), u8("turn"));
    EXPECT_EQ(model.addressing().metadataString(numberTurn, u8("turn_id")), std::nullopt);
    EXPECT_EQ(model.addressing().metadataString(addressingMessage("m", "user"), u8("turn_id")), std::nullopt);
}

TEST_F(ChatAddressingTest, BeginReplyPicksALoadedMessage)
{
    ChatContext &model = makeContext();
    const ChatMessage first = addressingMessage("1", "user");
    model.messageList().setMessages({first, addressingMessage("2", "assistant")});
    model.addressing().beginReply(u8("1"));
    EXPECT_EQ(model.composer().replyingTo(), first);
    // An id that is not loaded changes nothing: the reply begun before stays instead of being
    // cleared.
    model.addressing().beginReply(u8("missing"));
    EXPECT_EQ(model.composer().replyingTo(), first);
}

TEST_F(ChatAddressingTest, ReplyPreviewsAreRecomputedForLoadedParents)
{
    ChatContext &model = makeContext();
    ChatMessage empty = addressingMessage("p-empty", "user");
    empty.content.clear();
    ChatMessage longParent = addressingMessage("p-long", "assistant");
    // One character over the limit: the preview keeps 100 and adds an ellipsis.
    longParent.content = QString(101, u'x');
    ChatMessage shortParent = addressingMessage("p-short", "assistant");
    shortParent.content = u8("fresh");
    const auto replyTo = [](const char *id, const char *parent) {
        ChatMessage reply = addressingMessage(id, "user");
        reply.parentMessageId = u8(parent);
        return reply;
    };
    model.messageList().setMessages({empty, longParent, shortParent, replyTo("r1", "p-empty"), replyTo("r2", "p-long"),
        replyTo("r3", "p-short"), replyTo("r4", "p-gone"), replyTo("r5", "p-never")});
    model.messageList().setReplyParentPreviews(
        {{u8("p-short"), u8("stale")}, {u8("p-gone"), u8("kept")}, {u8("unused"), u8("x")}});

    // Previews are worked out for the parents that the loaded replies point to. A loaded parent
    // gives one from its present text, so "fresh" replaces "stale", and an empty text becomes
    // "message". A parent that is not loaded keeps its stored preview, as p-gone does. p-never has
    // neither and is left out, and so is unused, to which no loaded reply points.
    const QHash<QString, QString> expected = {
        {u8("p-empty"), u8("message")},
        {u8("p-long"), QString(100, u'x') + u8("…")},
        {u8("p-short"), u8("fresh")},
        {u8("p-gone"), u8("kept")},
    };
    EXPECT_EQ(model.addressing().recomputedReplyParentPreviews(), expected);
    // The previews are returned and not written back, so the list still holds the old one.
    EXPECT_EQ(model.messageList().replyParentPreviews().value(u8("p-short")), u8("stale"));
}

} // namespace
} // namespace quorell::test

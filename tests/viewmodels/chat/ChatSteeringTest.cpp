/*
 * Tests when a message written during a running agent turn may be sent into that run, and what
 * sending it does to the chat. The first group calls steeringTargetOf directly with a session and
 * a scripted role lookup. The second sends through steerRunningTurn while the test holds back the
 * answer, so the message list can be checked before and after it. The last starts a turn through
 * the manager and asks the screen's own model for the target. Time comes from the fixture's clock,
 * so the follow-up on a run shows as pending sleepers and counted refresh requests.
 */
#include "tests/viewmodels/chat/ChatViewModelFixture.h"

#include "base/text/UUID.h"
#include "services/streaming/ThreadTurnSender.h"
#include "tests/support/TestText.h"
#include "viewmodels/chat/ChatAddressing.h"
#include "viewmodels/chat/ChatClaude.h"
#include "viewmodels/chat/ChatComposer.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatSteering.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorell::test {
namespace {

// Serves both as the signed-in user and as the author of the turn, and the shared wyrle cases
// steer only when those two match.
const QString steeringUser = QStringLiteral("user-1");

ChatMessage steeringEarlierMessage(const QString &id)
{
    return ChatMessage{.id = id, .threadId = sessionThread, .role = QStringLiteral("assistant"), .content = id};
}

std::optional<QString> steeringMetadataText(const ChatMessage &message, const char *key)
{
    return message.metadataText(u8(key));
}

// A session that the rule lets steer unless a case changes it.
class ChatSteeringRule : public ChatViewModelFixture
{
protected:
    // The blanks around both ids make every case that expects run-1 or role-1 cover trimming too:
    // " role-1\n" has to be looked up as role-1. The author is set so that the session would also
    // pass in a shared wyrle.
    std::unique_ptr<StreamingSession> steerableSession()
    {
        std::unique_ptr<StreamingSession> session = makeSession(QStringLiteral(" role-1\n"));
        session->logicalAgentRunId = QStringLiteral("  run-1 ");
        session->pendingUserMessage.authorId = steeringUser;
        return session;
    }

    // The defaults describe a call that steers: nobody addressed, a personal wyrle, a Hermes
    // agent, no Claude in the thread and the author signed in. A test passes only the arguments up
    // to the one it is about.
    std::optional<ChatViewModel::SteeringTarget> targetOf(const StreamingSession &session,
        const std::optional<QString> &addressed = std::nullopt, WyrleType type = WyrleType::personal,
        const std::optional<QString> &provider = QStringLiteral("hermes"), bool threadHasClaude = false,
        const std::optional<QString> &me = steeringUser)
    {
        // Records each id before answering, so a test can tell whether the rule got as far as the
        // role lookup. A missing provider stands for an unknown role here, not for a role without
        // a provider.
        const auto findRole = [this, provider](const QString &id) -> std::optional<Role> {
            lookedUp << id;
            if (!provider)
                return std::nullopt;
            return Role{.id = id, .name = QStringLiteral("Scout"), .provider = provider};
        };
        return steeringTargetOf(session, addressed, findRole, threadHasClaude, type, me);
    }

    // Grows over all targetOf calls of one test, in call order.
    QStringList lookedUp;
};

TEST_F(ChatSteeringRule, SteersTheRunOfTheSessionAgent)
{
    const std::unique_ptr<StreamingSession> session = steerableSession();
    const ChatViewModel::SteeringTarget expected{.runId = QStringLiteral("run-1"), .route = TurnRoute::hermes};
    EXPECT_EQ(targetOf(*session), expected);
    // Addressing the running agent by name gives the same target as addressing nobody.
    EXPECT_EQ(targetOf(*session, QStringLiteral("role-1")), expected);
    // Two calls with one lookup each, both with the trimmed id.
    EXPECT_EQ(lookedUp, (QStringList{QStringLiteral("role-1"), QStringLiteral("role-1")}));
}

TEST_F(ChatSteeringRule, NoTargetWhileTheRunCannotTakeAMessage)
{
    // Each row takes away one condition from a session that would otherwise steer, so a missing
    // target can only come from that condition.
    const struct
    {
        const char *name;
        std::function<void(StreamingSession &)> edit;
    } cases[] = {
        {"not sending", [](StreamingSession &s) { s.isSending = false; }},
        {"stop requested", [](StreamingSession &s) { s.stopRequestedAt = QDateTime::currentDateTimeUtc(); }},
        {"updating thread state",
            [](StreamingSession &s) {
                // The session still counts as sending at this point, so the rule has to look at
                // the renderer state as well as at isSending.
                editRenderer(s, [](TurnRendererState &r) { r.threadStateUpdateStarted = true; });
            }},
        {"session approval", [](StreamingSession &s) { s.approvalRequest = sessionApproval(1); }},
        {"renderer approval",
            [](StreamingSession &s) {
                // An approval can wait on the session or in the renderer state, and either one
                // alone is enough to block steering.
                editRenderer(s, [](TurnRendererState &r) { r.approvalRequest = sessionApproval(1); });
            }},
        {"question",
            [](StreamingSession &s) {
                editRenderer(s, [](TurnRendererState &r) { r.clarificationQuestion = QStringLiteral("Which site?"); });
            }},
        {"no run id", [](StreamingSession &s) { s.logicalAgentRunId.reset(); }},
        {"blank run id", [](StreamingSession &s) { s.logicalAgentRunId = QStringLiteral(" \n"); }},
        {"no agent", [](StreamingSession &s) { s.roleId.reset(); }},
        {"blank agent", [](StreamingSession &s) { s.roleId = QStringLiteral("  "); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, since the edits would otherwise add up and hide which one
        // blocked the target.
        const std::unique_ptr<StreamingSession> session = steerableSession();
        c.edit(*session);
        EXPECT_FALSE(targetOf(*session));
    }
}

TEST_F(ChatSteeringRule, NoTargetForAnotherAgent)
{
    const std::unique_ptr<StreamingSession> session = steerableSession();
    EXPECT_FALSE(targetOf(*session, QStringLiteral("role-2")));
    // The addressed agent is compared with the session's agent before any role is looked up, so a
    // mismatch costs no lookup.
    EXPECT_TRUE(lookedUp.isEmpty());
}

TEST_F(ChatSteeringRule, OnlyRoutesThatTakeSteering)
{
    const struct
    {
        std::optional<QString> provider;
        // Changes the result for the same provider: anthropic gives byokCloud without Claude in
        // the thread and no target with it.
        bool threadHasClaude;
        // Empty means that there is no target at all, not a target without a route.
        std::optional<TurnRoute> route;
    } cases[] = {
        {QStringLiteral("hermes"), false, TurnRoute::hermes},
        {QStringLiteral("openclaw"), false, TurnRoute::openclaw},
        {QStringLiteral("anthropic"), false, TurnRoute::byokCloud},
        {QStringLiteral("openai_compatible"), false, TurnRoute::openaiCompatible},
        {QStringLiteral("claude_agent"), false, std::nullopt},
        {QStringLiteral("anthropic"), true, std::nullopt},
        {QStringLiteral("mystery"), false, std::nullopt},
        {std::nullopt, false, std::nullopt},
    };
    // One session can serve all rows because targetOf takes it by const reference.
    const std::unique_ptr<StreamingSession> session = steerableSession();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.provider.value_or(QStringLiteral("no role")).toStdString());
        const auto target = targetOf(*session, std::nullopt, WyrleType::personal, c.provider, c.threadHasClaude);
        EXPECT_EQ(target ? std::optional<TurnRoute>(target->route) : std::nullopt, c.route);
    }
}

TEST_F(ChatSteeringRule, InASharedWyrleOnlyWhoStartedTheTurnSteersIt)
{
    // In the last row both ids are missing. Two empty optionals compare equal, so a plain
    // comparison of author and user would let that turn be steered; the rule has to ask for an
    // author as well.
    const struct
    {
        const char *name;
        std::optional<QString> author;
        std::optional<QString> me;
        // Holds for the shared wyrle only; in a personal one every row is expected to steer, even
        // the ones without an author or user.
        bool steers;
    } cases[] = {
        {"own turn", steeringUser, steeringUser, true},
        {"another's turn", QStringLiteral("user-2"), steeringUser, false},
        {"no author", std::nullopt, steeringUser, false},
        {"no author, signed out", std::nullopt, std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<StreamingSession> session = steerableSession();
        session->pendingUserMessage.authorId = c.author;
        EXPECT_EQ(
            targetOf(*session, std::nullopt, WyrleType::shared, QStringLiteral("hermes"), false, c.me).has_value(),
            c.steers);
        // A personal wyrle has only its owner.
        EXPECT_TRUE(targetOf(*session, std::nullopt, WyrleType::personal, QStringLiteral("hermes"), false, c.me));
    }
}

class ChatSteeringTest : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, so the user and the steer script below are put on top of
        // what it prepares.
        ChatViewModelFixture::SetUp();
        setCurrentUser(steeringUser);
        scripts.steerRun = [this](QString, QString,
                               QString clientMessageId) -> QCoro::Task<TurnsAPI::SteeringResponse> {
            // Noted before the call suspends, so a test can read the id as soon as steer returns.
            clientMessageIds << clientMessageId;
            // The copy kept in answers and this one share a completion: finishing or failing the
            // copy resumes the call waiting here.
            SharedCompletion<TurnsAPI::SteeringResponse> answer = held<TurnsAPI::SteeringResponse>();
            answers.append(answer);
            co_return co_await answer.wait();
        };
    }

    // The session of the running turn, its agent written with blanks around it.
    std::shared_ptr<StreamingSession> runningSession()
    {
        std::shared_ptr<StreamingSession> session = storedSession();
        session->roleId = QStringLiteral(" role-1 ");
        return session;
    }

    // A QCoro task runs at once up to its first suspension, so when this returns the placeholder
    // is already listed and answers has a new entry. The fixed text and run id are what the call
    // log is compared with.
    QCoro::Task<bool> steer(ChatContext &model, TurnRoute route = TurnRoute::hermes)
    {
        return model.steering().steerRunningTurn(QStringLiteral("Also check staging"), QStringLiteral("run-1"), route);
    }

    // Answers the latest steer as stored under messageId and returns what it gave.
    bool accept(QCoro::Task<bool> steering, const QString &messageId)
    {
        // Needs a steer that has reached steerRun, since last() must not be called on an empty
        // list. With several steers open, only the newest is answered.
        answers.last().finish(TurnsAPI::SteeringResponse{.status = QStringLiteral("accepted"), .messageId = messageId});
        const bool accepted = runTask(std::move(steering));
        // Lets queued work run, so that callers can count refreshes and sleepers right after this
        // returns.
        pumpEvents();
        return accepted;
    }

    qsizetype refreshRequests() const
    {
        // Counts exact log entries, so a refresh for another wyrle or thread would not be
        // included.
        return depCalls.count(QStringLiteral("requestMessagesRefresh wyrle-1 ") + sessionThread);
    }

    // Has one entry for each steerRun call, at the same index as its completion in answers.
    QStringList clientMessageIds;
    QList<SharedCompletion<TurnsAPI::SteeringResponse>> answers;
};

TEST_F(ChatSteeringTest, PlaceholderShowsAtOnceAndBecomesTheStoredMessageInPlace)
{
    runningSession();
    ChatContext &model = makeContext();
    const ChatMessage earlier = steeringEarlierMessage(QStringLiteral("m1"));
    model.messageList().setMessages({earlier});
    // The clock moves only when a test advances it, so the creation time can be compared exactly.
    const QDateTime sentAt = clock.now();

    QCoro::Task<bool> steering = steer(model);
    ASSERT_EQ(clientMessageIds.size(), 1);
    const QString clientId = clientMessageIds[0];
    // An id that comes back unchanged was already in the normalized upper-case form.
    EXPECT_EQ(text::normalizedUuid(clientId, text::LetterCase::upper), clientId);
    EXPECT_EQ(depCalls.last(), QStringLiteral("steerRun run-1 Also check staging"));

    ASSERT_EQ(model.messageList().messages().size(), 2);
    const ChatMessage placeholder = model.messageList().messages()[1];
    // The id is derived from the client message id, which ties the placeholder to the one request
    // it stands for.
    EXPECT_EQ(placeholder.id, QStringLiteral("sent-into-run-") + clientId);
    EXPECT_EQ(placeholder.threadId, sessionThread);
    EXPECT_EQ(placeholder.role, QStringLiteral("user"));
    EXPECT_EQ(placeholder.content, QStringLiteral("Also check staging"));
    EXPECT_EQ(placeholder.createdAt, sentAt);
    EXPECT_EQ(placeholder.isEncrypted, false);
    EXPECT_EQ(placeholder.authorId, steeringUser);
    EXPECT_EQ(placeholder.authorType, QStringLiteral("user"));
    EXPECT_FALSE(placeholder.parentMessageId);
    EXPECT_EQ(steeringMetadataText(placeholder, "client_message_id"), clientId);
    EXPECT_TRUE(placeholder.metadataFlag(QStringLiteral("steering")));
    // Marks a message whose steer is not answered yet. It is the one metadata entry that goes away
    // once the message is stored.
    EXPECT_TRUE(placeholder.metadataFlag(QStringLiteral("steering_pending")));
    // The session holds " role-1 ", so the id is trimmed before it is written.
    EXPECT_EQ(steeringMetadataText(placeholder, "steering_role_id"), QStringLiteral("role-1"));
    // Hermes is the route that goes unnamed; the others write a steering_route.
    EXPECT_FALSE(placeholder.metadata->contains(QStringLiteral("steering_route")));
    EXPECT_EQ(model.messageList().sentIntoRunAwaitingPage(), QList<ChatMessage>{placeholder});

    // A message arriving meanwhile stays after it.
    const ChatMessage later = steeringEarlierMessage(QStringLiteral("m2"));
    // With a message behind the placeholder, replacing in place can be told from removing and
    // appending: the stored message has to stay at index 1, while an appended one would end up at
    // index 2.
    model.messageList().setMessages(model.messageList().messages() + QList<ChatMessage>{later});
    // Moves the clock between sending and acceptance, so the check below shows that the stored
    // message takes the time of acceptance and not sentAt.
    clock.advance(std::chrono::seconds(2));
    EXPECT_TRUE(accept(std::move(steering), QStringLiteral("stored-1")));

    ASSERT_EQ(model.messageList().messages().size(), 3);
    const ChatMessage stored = model.messageList().messages()[1];
    EXPECT_EQ(model.messageList().messages()[0], earlier);
    EXPECT_EQ(model.messageList().messages()[2], later);
    EXPECT_EQ(stored.id, QStringLiteral("stored-1"));
    EXPECT_EQ(stored.createdAt, clock.now());
    EXPECT_EQ(stored.content, placeholder.content);
    QMap<QString, AnyCodable> settledMetadata = *placeholder.metadata;
    settledMetadata.remove(QStringLiteral("steering_pending"));
    EXPECT_EQ(stored.metadata, settledMetadata);
    // The stored message takes the placeholder's entry here too, so there is one entry and not
    // two.
    EXPECT_EQ(model.messageList().sentIntoRunAwaitingPage(), QList<ChatMessage>{stored});
    EXPECT_EQ(refreshRequests(), 1);
}

TEST_F(ChatSteeringTest, FailedSteerLeavesNoTrace)
{
    runningSession();
    ChatContext &model = makeContext();
    const QList<ChatMessage> before{steeringEarlierMessage(QStringLiteral("m1"))};
    model.messageList().setMessages(before);

    QCoro::Task<bool> steering = steer(model);
    // Makes sure the placeholder was there, as otherwise its absence after the failure would prove
    // nothing.
    EXPECT_EQ(model.messageList().messages().size(), 2);
    answers.last().fail(std::make_exception_ptr(std::runtime_error("refused")));
    // The exception ends inside steerRunningTurn, and the caller learns of the failure only
    // through false.
    EXPECT_FALSE(runTask(std::move(steering)));
    pumpEvents();

    EXPECT_EQ(model.messageList().messages(), before);
    EXPECT_TRUE(model.messageList().sentIntoRunAwaitingPage().isEmpty());
    EXPECT_EQ(refreshRequests(), 0);
    // A refused message starts no follow of the run.
    EXPECT_EQ(clock.pendingSleepers(), 0);
    EXPECT_FALSE(model.composer().workspaceEventError());
}

TEST_F(ChatSteeringTest, RunWithoutAnIdIsNeverAsked)
{
    ChatContext &model = makeContext();
    // A blank run id counts as none. The call gives up before it adds a placeholder or asks the
    // service, so there is nothing to undo.
    EXPECT_FALSE(runTask(model.steering().steerRunningTurn(QStringLiteral("Also check staging"), QStringLiteral(" "),
        TurnRoute::hermes)));
    EXPECT_TRUE(clientMessageIds.isEmpty());
    EXPECT_TRUE(model.messageList().messages().isEmpty());
}

TEST_F(ChatSteeringTest, MetadataNamesTheRoute)
{
    const struct
    {
        TurnRoute route;
        // Empty means the metadata has no route name. Both cloud routes share the name "cloud", so
        // the exact route cannot be read back from it.
        std::optional<QString> name;
    } cases[] = {
        {TurnRoute::hermes, std::nullopt},
        {TurnRoute::openclaw, QStringLiteral("openclaw")},
        {TurnRoute::byokCloud, QStringLiteral("cloud")},
        {TurnRoute::openaiCompatible, QStringLiteral("cloud")},
    };
    // One model is enough for all rows: each steer is failed at the end of its row, which takes
    // its placeholder out again, so last() is the placeholder of the current row.
    ChatContext &model = makeContext();
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.route));
        QCoro::Task<bool> steering = steer(model, c.route);
        const ChatMessage placeholder = model.messageList().messages().last();
        EXPECT_EQ(steeringMetadataText(placeholder, "steering_route"), c.name);
        // Without a session there is no agent to name.
        EXPECT_FALSE(placeholder.metadata->contains(QStringLiteral("steering_role_id")));
        answers.last().fail(std::make_exception_ptr(std::runtime_error("refused")));
        EXPECT_FALSE(runTask(std::move(steering)));
    }
}

TEST_F(ChatSteeringTest, HermesAndOpenClawRunsAreFollowedWhileTheTurnRuns)
{
    const struct
    {
        TurnRoute route;
        // Used twice: as the number of sleepers after acceptance and as the number of refreshes
        // the follow adds when it wakes.
        int loops;
    } cases[] = {
        {TurnRoute::hermes, 1},
        {TurnRoute::openclaw, 1},
        {TurnRoute::byokCloud, 0},
        {TurnRoute::openaiCompatible, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.route));
        runningSession();
        ChatContext &model = makeContext();
        // The log is shared by all rows. Clearing it after the context is made also drops whatever
        // making it logged.
        depCalls.clear();
        EXPECT_TRUE(accept(steer(model, c.route), QStringLiteral("stored-1")));
        EXPECT_EQ(clock.pendingSleepers(), c.loops);
        clock.advance(std::chrono::seconds(30));
        pumpEvents();
        // Acceptance asks for one refresh on every route, and the follow adds one more: 2 for
        // Hermes and OpenClaw, 1 for the cloud routes.
        EXPECT_EQ(refreshRequests(), 1 + c.loops);
        // Ends this row's follow, whose sleeper would otherwise be counted in the next row.
        vm.reset();
        pumpEvents();
    }
}

TEST_F(ChatSteeringTest, OneFollowAtATimeAndALaterSteerStartsItAgain)
{
    const std::shared_ptr<StreamingSession> session = runningSession();
    ChatContext &model = makeContext();
    EXPECT_TRUE(accept(steer(model), QStringLiteral("stored-1")));
    EXPECT_TRUE(accept(steer(model), QStringLiteral("stored-2")));
    // The second steer finds a follow already waiting and does not start another.
    EXPECT_EQ(clock.pendingSleepers(), 1);
    clock.advance(std::chrono::seconds(30));
    pumpEvents();
    // Two acceptances and one wake-up make 3; a second follow would have made it 4.
    EXPECT_EQ(refreshRequests(), 3);

    // The follow looks at this when it wakes, so it ends at the next wake-up and asks for no
    // further refresh.
    session->isSending = false;
    clock.advance(std::chrono::seconds(30));
    pumpEvents();
    EXPECT_EQ(clock.pendingSleepers(), 0);
    EXPECT_EQ(refreshRequests(), 3);

    // The same session sends again. The earlier follow has ended, so this steer has to start a new
    // one and not take it for still running.
    session->isSending = true;
    EXPECT_TRUE(accept(steer(model), QStringLiteral("stored-3")));
    EXPECT_EQ(clock.pendingSleepers(), 1);
}

TEST_F(ChatSteeringTest, FollowEndsWhenTheSessionGoesOrIsReplaced)
{
    const struct
    {
        const char *name;
        std::function<void(ChatStreamingManager &)> change;
    } cases[] = {
        {"removed", [](ChatStreamingManager &manager) { manager.removeSession(sessionThread); }},
        {"replaced",
            [this](ChatStreamingManager &manager) {
                // A session exists again after this, so the follow must check that it is still the
                // one it started with, not just that there is one.
                manager.registry().storeSession(std::shared_ptr<StreamingSession>(makeSession()));
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        runningSession();
        ChatContext &model = makeContext();
        depCalls.clear();
        EXPECT_TRUE(accept(steer(model), QStringLiteral("stored-1")));
        c.change(*manager);
        clock.advance(std::chrono::seconds(30));
        pumpEvents();
        EXPECT_EQ(clock.pendingSleepers(), 0);
        // The one refresh comes from the acceptance; the wake-up finds its session gone and asks
        // for none.
        EXPECT_EQ(refreshRequests(), 1);
    }
}

TEST_F(ChatSteeringTest, FollowStopsWithTheScreen)
{
    runningSession();
    ChatContext &model = makeContext();
    EXPECT_TRUE(accept(steer(model), QStringLiteral("stored-1")));
    // The session is still sending, so the end of the screen is the only thing here that can stop
    // the follow.
    vm.reset();
    pumpEvents();
    clock.advance(std::chrono::seconds(30));
    pumpEvents();
    EXPECT_EQ(clock.pendingSleepers(), 0);
    EXPECT_EQ(refreshRequests(), 1);
}

TEST_F(ChatSteeringTest, ScreenGoneBeforeTheAnswerIsLeftAlone)
{
    runningSession();
    ChatContext &model = makeContext();
    QCoro::Task<bool> steering = steer(model);
    vm.reset();
    // The service accepts the message, yet the result is false, because the model that would take
    // in the stored message is gone by the time the call resumes.
    EXPECT_FALSE(accept(std::move(steering), QStringLiteral("stored-1")));
    EXPECT_EQ(refreshRequests(), 0);
}

// The screen's answer, over its roles and the manager's running session:
// coder (c) runs on Hermes, reviewer (r) on OpenClaw.
class ChatSteeringScreen : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        ChatViewModelFixture::SetUp();
        roles = {Role{.id = u8("c"), .name = u8("coder"), .provider = u8("hermes")},
            Role{.id = u8("r"), .name = u8("reviewer"), .provider = u8("openclaw")}};
        setCurrentUser(steeringUser);
        // The completion is made once, when the lambda is, and no test here finishes it, so a
        // started turn stays open.
        startTurn = [start = held<StartTurnResponse>()](QString) { return start.wait(); };
    }

    // A turn of agentId started from this screen's account through the
    // manager, whose run has begun.
    std::shared_ptr<StreamingSession> startedTurn(const QString &agentId)
    {
        // Goes through the manager's sender and not a hand-made session, so the author is filled
        // in by the same code that a message from the composer uses.
        std::shared_ptr<StreamingSession> session = manager->sender().sendMessage({
            .threadId = sessionThread,
            .content = u8("Deploy the site"),
            .roleId = agentId,
            .roles = roles,
            .fromComposer = true,
        });
        // Set by hand because the start request stays unanswered; without a run id there would be
        // no target.
        session->logicalAgentRunId = u8("run-1");
        return session;
    }

    static std::optional<TurnRoute> routeOf(const std::optional<ChatViewModel::SteeringTarget> &target)
    {
        return target ? std::optional<TurnRoute>(target->route) : std::nullopt;
    }
};

TEST_F(ChatSteeringScreen, TheRouteComesFromTheRunningAgentsRole)
{
    ChatContext &model = makeContext();
    ASSERT_TRUE(startedTurn(u8("r")));

    EXPECT_EQ(model.steering().steeringTarget(std::nullopt),
        (ChatViewModel::SteeringTarget{.runId = u8("run-1"), .route = TurnRoute::openclaw}));
    EXPECT_EQ(routeOf(model.steering().steeringTarget(u8("r"))), TurnRoute::openclaw);
    EXPECT_FALSE(model.steering().steeringTarget(u8("c"))) << "another agent is not running";

    // The composer's text picks the agent by the addressee rules.
    const struct
    {
        const char *text;
        // A mention in the text goes before this choice. With c chosen, "@reviewer and the docs"
        // still reaches the running reviewer, while the same text without the mention addresses
        // the coder and cannot steer.
        std::optional<QString> chosen;
        std::optional<TurnRoute> route;
    } cases[] = {
        {"and the docs", std::nullopt, TurnRoute::openclaw},
        {"@reviewer and the docs", std::nullopt, TurnRoute::openclaw},
        {"@coder and the docs", std::nullopt, std::nullopt},
        {"and the docs", u8("c"), std::nullopt},
        {"@reviewer and the docs", u8("c"), TurnRoute::openclaw},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // steerableRoute takes no arguments and reads the text and the chosen role from the model,
        // so both are set in every row, or one would carry over from the row before.
        model.composer().setMessageText(u8(c.text));
        model.addressing().setChosenRoleId(c.chosen);
        EXPECT_EQ(model.steering().steerableRoute(), c.route);
    }
}

TEST_F(ChatSteeringScreen, AnAgentTheScreenDoesNotKnowIsFoundAmongTheSessionsRoles)
{
    ChatContext &model = makeContext();
    // This id is not among the screen's roles, so only the session can tell its provider.
    const Role guest{.id = u8("g"), .name = u8("guest"), .provider = u8("anthropic")};
    std::shared_ptr<StreamingSession> session = startedTurn(u8("g"));
    // Replaced after the start, because startedTurn sends the screen's roles, which do not include
    // the guest.
    session->roles = {guest};
    EXPECT_EQ(routeOf(model.steering().steeringTarget(std::nullopt)), TurnRoute::byokCloud);

    // A thread with Claude settings runs its Anthropic agents where nothing can be steered.
    model.claude().adoptClaude(ThreadClaude{.providerAccountId = u8("acct-1"), .permissions = u8("ask_first")},
        std::nullopt);
    EXPECT_FALSE(model.steering().steeringTarget(std::nullopt));
    EXPECT_FALSE(model.steering().steerableRoute());
}

TEST_F(ChatSteeringScreen, InASharedWyrleOnlyWhoStartedTheTurnSteersIt)
{
    ChatContext &model = makeContext(WyrleType::shared);
    // The author is recorded when the turn is sent, so the user has to be signed in before this;
    // SetUp sees to that.
    std::shared_ptr<StreamingSession> session = startedTurn(u8("c"));
    EXPECT_EQ(session->pendingUserMessage.authorId, steeringUser) << "the manager names who started it";
    EXPECT_EQ(routeOf(model.steering().steeringTarget(std::nullopt)), TurnRoute::hermes);
    EXPECT_EQ(model.steering().steerableRoute(), TurnRoute::hermes);

    // Another person signed in on this screen sees the turn, but cannot steer it.
    setCurrentUser(u8("user-2"));
    // The session still names user-1 as the author. Only the signed-in user has changed, so the
    // rule must read the current user on each call and not keep an earlier answer.
    EXPECT_FALSE(model.steering().steeringTarget(std::nullopt));
    EXPECT_FALSE(model.steering().steerableRoute());
}

} // namespace
} // namespace quorell::test

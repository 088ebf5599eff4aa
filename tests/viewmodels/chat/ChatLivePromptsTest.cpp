// The steering overlay's prompts: which mode the live turn asks for, the
// agent's name and the answer already given to the live question.

#include "services/streaming/StreamingSessionWaits.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "viewmodels/chat/ChatLivePrompts.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Shared by the sessions and the expected values, since the prompts are compared by the question's
// text.
const QString promptsQuestion = QStringLiteral("Which branch?");

// Tasks made here differ only in their id, so comparing two lists shows which tasks they hold and
// in what order.
AgentTask promptsTask(const char *id)
{
    return AgentTask{.id = u8(id), .title = QStringLiteral("Check"), .completed = false};
}

using ChatLivePromptsTest = ChatViewModelFixture;

// A context alone has no live session; the other tests add one to the registry. Each getter must
// then give its empty answer.
TEST_F(ChatLivePromptsTest, WithoutALiveSessionThereIsNoPrompt)
{
    ChatContext &model = makeContext();

    EXPECT_EQ(model.livePrompts().turnSteeringMode(), std::nullopt);
    EXPECT_EQ(model.livePrompts().liveAgentName(), std::nullopt);
    EXPECT_EQ(model.livePrompts().clarificationRecovery(), std::nullopt);
    EXPECT_FALSE(model.livePrompts().onlyThreadStateUpdateLeft());
}

// A running status alone is not enough; the renderer's flag has to be set too. The context is not
// rebuilt in between, so the answer follows the session's present state.
TEST_F(ChatLivePromptsTest, OnlyTheThreadStateUpdateIsLeftOnceTheRunningTurnStartedIt)
{
    ChatContext &model = makeContext();
    std::shared_ptr<StreamingSession> session = storedSession();
    session->turnStatus = QStringLiteral("running");
    EXPECT_FALSE(model.livePrompts().onlyThreadStateUpdateLeft()) << "the update has not started";

    editRenderer(*session, [](TurnRendererState &state) { state.threadStateUpdateStarted = true; });
    EXPECT_TRUE(model.livePrompts().onlyThreadStateUpdateLeft());
    EXPECT_TRUE(model.facade().onlyThreadStateUpdateLeft()) << "as the bar reads it";
}

// Paused wins over everything else: the first row has a question and an approval and still gives
// the paused mode. Waiting gives a mode only with a question, no approval and a wait not yet
// ended. The status is matched by exact case, so "Paused" gives none.
TEST_F(ChatLivePromptsTest, ThePausedOrWaitingStatusChoosesTheMode)
{
    const struct
    {
        const char *name;
        const char *status;
        QList<AgentTask> tasks;
        bool question;
        bool approval;
        bool waitEnded;
        std::optional<TurnSteeringMode> expected;
    } cases[] = {
        {"paused with its tasks", "paused", {promptsTask("t1"), promptsTask("t2")}, true, true, false,
            TurnSteeringMode::paused({promptsTask("t1"), promptsTask("t2")})},
        {"paused without tasks", "paused", {}, false, false, false, TurnSteeringMode::paused({})},
        {"the word with a capital P", "Paused", {}, false, false, false, std::nullopt},
        {"waiting on a question", "awaiting_user", {}, true, false, false,
            TurnSteeringMode::awaitingUser(promptsQuestion)},
        {"waiting on an approval too", "awaiting_user", {}, true, true, false, std::nullopt},
        {"a wait the user already ended", "awaiting_user", {}, true, false, true, std::nullopt},
        {"waiting without a question", "awaiting_user", {}, false, false, false, std::nullopt},
        {"running with a question", "running", {}, true, false, false, std::nullopt},
    };
    ChatContext &model = makeContext();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The question, the approval and the ended wait are only set below, never cleared, so
        // every case relies on getting a session without them. Reusing one would give "waiting
        // without a question" the question of an earlier row.
        std::shared_ptr<StreamingSession> session = storedSession();
        session->turnStatus = u8(c.status);
        session->tasks = c.tasks;
        if (c.question)
            session->setClarificationQuestion(promptsQuestion);
        if (c.approval)
            session->approvalRequest = sessionApproval(2);
        if (c.waitEnded)
            session->waits().setShownWaitEnded(true);

        const std::optional<TurnSteeringMode> mode = model.livePrompts().turnSteeringMode();
        EXPECT_EQ(mode, c.expected);
        // Paused modes are equal whatever their tasks: compare those too.
        if (mode && c.expected) {
            // With the equality above alone, the first row would pass even if t2 were missing from
            // the mode.
            EXPECT_EQ(mode->pausedTasks(), c.expected->pausedTasks());
        }
    }
}

// The display name counts as soon as it is present, even when empty: the second row gives an empty
// name, not Scout. Only when it is absent is the role id looked up among the session's roles, and
// "the agent" is the last resort.
TEST_F(ChatLivePromptsTest, TheAgentIsTheSessionsNameElseItsRoleElseTheAgent)
{
    // The one role the sessions hold, so role-1 gives Scout while role-2 finds nothing.
    const QList<Role> sessionRoles{Role{.id = QStringLiteral("role-1"), .name = QStringLiteral("Scout")}};
    const struct
    {
        const char *name;
        std::optional<QString> displayName;
        std::optional<QString> roleId;
        QString expected;
    } cases[] = {
        {"the display name", QStringLiteral("Ada"), QStringLiteral("role-1"), QStringLiteral("Ada")},
        {"an empty display name", QString(), QStringLiteral("role-1"), QString()},
        {"the session's role", std::nullopt, QStringLiteral("role-1"), QStringLiteral("Scout")},
        {"a role the session does not hold", std::nullopt, QStringLiteral("role-2"), QStringLiteral("the agent")},
        {"no role", std::nullopt, std::nullopt, QStringLiteral("the agent")},
    };
    ChatContext &model = makeContext();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<StreamingSession> session = makeSession(c.roleId, sessionRoles);
        session->agentDisplayName = c.displayName;
        // The live session is found through the registry, so each case has to be stored before the
        // name is read. The same context serves all cases, which shows that the name is not kept
        // from an earlier one.
        manager->registry().storeSession(session);

        EXPECT_EQ(model.livePrompts().liveAgentName(), c.expected);
    }
}

// The recovered answer stays on the session throughout; whether it is given out depends on the
// question shown at that moment.
TEST_F(ChatLivePromptsTest, TheRecoveredAnswerIsThatOfTheLiveQuestion)
{
    ChatContext &model = makeContext();
    std::shared_ptr<StreamingSession> session = storedSession();
    session->clarificationRecovery = StreamingSession::ClarificationRecovery{.turnId = sessionTurnA,
        .question = promptsQuestion,
        .answer = QStringLiteral("main"),
        .text = QStringLiteral("Not sent.")};
    EXPECT_EQ(model.livePrompts().clarificationRecovery(), std::nullopt) << "no question shown";

    session->setClarificationQuestion(promptsQuestion);
    // Carries just the answer and its text; the turn and the question serve to place the recovery
    // and are not passed on.
    const RecoveredAnswer expected{.answer = QStringLiteral("main"), .text = QStringLiteral("Not sent.")};
    EXPECT_EQ(model.livePrompts().clarificationRecovery(), expected);

    // The turn is unchanged here, so the differing question alone is enough to hold the answer
    // back.
    session->setClarificationQuestion(QStringLiteral("Another?"));
    EXPECT_EQ(model.livePrompts().clarificationRecovery(), std::nullopt) << "another question";
}

} // namespace
} // namespace quorell::test

/*
 * Drives three separate thread tasks of the streaming manager and compares their results with
 * literal expectations. The first looks up the agent context for an active turn from lookup tables
 * the test fills in the fixture's collaborators. The second refreshes an unarchived thread and
 * reads the order of work from the collaborators' shared call list, so that list has to be cleared
 * between cases. The third calls a static function with one thread event and its own snapshot
 * loader, and so builds no manager.
 */
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamRehydrator.h"

#include "tests/services/streaming/StreamingManagerFixture.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using ThreadsAgentContext = ChatStreamingManager::AgentContext;

class ChatStreamingManagerThreadsTest : public StreamingManagerFixture
{
protected:
    // The id doubles as the name, so an expected role list can be rebuilt with the same call and
    // compare equal to the stored one.
    static Role roleNamed(const QString &id)
    {
        Role role;
        role.id = id;
        role.name = id;
        return role;
    }

    // The role has three distinct forms here: absent, present but empty, and named. The first two
    // must both give no context.
    static TurnsAPI::ActiveTurnSummary summaryOf(const QString &threadId, std::optional<QString> roleId)
    {
        TurnsAPI::ActiveTurnSummary summary;
        summary.turnId = sessionTurnA;
        summary.threadId = threadId;
        summary.roleId = std::move(roleId);
        return summary;
    }
};

TEST_F(ChatStreamingManagerThreadsTest, AnActiveTurnsAgentComesWithTheAgentsOfItsWyrle)
{
    const QString knownThread = sessionThread;
    const QString unknownThread = sessionUuid(0xc1);
    const QString role = QStringLiteral("role-1");
    collaborators.wyrleByThread[knownThread] = QStringLiteral("wyrle-1");
    // This thread has a wyrle, but no entry in rolesByWyrle follows for it. unknownThread differs:
    // it has no wyrle at all.
    collaborators.wyrleByThread[sessionUuid(0xc2)] = QStringLiteral("wyrle-without-roles");
    collaborators.rolesByWyrle[QStringLiteral("wyrle-1")] = {roleNamed(QStringLiteral("Planner")), roleNamed(role)};
    collaborators.rolesByWyrle[QStringLiteral("wyrle-2")] = {roleNamed(QStringLiteral("Fallback"))};

    struct Case
    {
        const char *name;
        QString threadId;
        std::optional<QString> roleId;
        std::optional<QString> fallbackWyrleId;
        std::optional<ThreadsAgentContext> context;
    };
    // The third row passes wyrle-2 as fallback and still expects Planner and role-1, so the
    // thread's own wyrle wins. In the last row the known wyrle has no roles, and the result is an
    // empty list, not wyrle-2's Fallback. The context keeps role-1 even where the list found does
    // not contain it.
    const Case cases[] = {
        {"no role", knownThread, std::nullopt, std::nullopt, std::nullopt},
        {"an empty role", knownThread, QString(), QStringLiteral("wyrle-2"), std::nullopt},
        {"the thread's wyrle", knownThread, role, QStringLiteral("wyrle-2"),
            ThreadsAgentContext{role, {roleNamed(QStringLiteral("Planner")), roleNamed(role)}}},
        {"the fallback wyrle", unknownThread, role, QStringLiteral("wyrle-2"),
            ThreadsAgentContext{role, {roleNamed(QStringLiteral("Fallback"))}}},
        {"no wyrle", unknownThread, role, std::nullopt, ThreadsAgentContext{role, {}}},
        {"a wyrle without roles", sessionUuid(0xc2), role, QStringLiteral("wyrle-2"), ThreadsAgentContext{role, {}}},
    };
    ChatStreamingManager &streaming = makeManager();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(streaming.rehydrator().roleContextForActiveTurn(summaryOf(c.threadId, c.roleId), c.fallbackWyrleId),
            c.context);
    }
}

TEST_F(ChatStreamingManagerThreadsTest, AnUnarchivedThreadIsRefreshedAndItsUsersListsInvalidated)
{
    struct Case
    {
        const char *name;
        QString userId;
        QStringList calls;
    };
    const QString refresh = QStringLiteral("refresh metadata ") + sessionThread;
    // The order inside the lists matters: the user's lists are invalidated before the metadata
    // refresh. Without a user id there is nothing to invalidate, but the refresh still happens.
    const Case cases[] = {
        {"an account's", QStringLiteral("user-1"), {QStringLiteral("invalidate lists user-1 -"), refresh}},
        {"no account's", QString(), {refresh}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The call list outlives a pass of the loop, so entries of the first case would otherwise
        // be counted in the second.
        collaborators.calls.clear();
        accountUserId = c.userId;
        ChatStreamingManager &streaming = makeManager();

        runTask(streaming.refreshAfterThreadUnarchived(sessionThread));
        // The metadata refresh is started, not awaited.
        EXPECT_EQ(collaborators.calls.size(), c.calls.size() - 1);
        // Runs the refresh that was left pending. Before it the first case has 2 - 1 = 1 call and
        // the second 1 - 1 = 0.
        test::pumpEvents();
        EXPECT_EQ(collaborators.calls, c.calls);
    }
}

TEST_F(ChatStreamingManagerThreadsTest, ALostWorkerOnTheLatestUserMessageLeavesItsFailureMessage)
{
    ThreadsAPI::ThreadEvent asked;
    asked.threadId = sessionThread;
    asked.eventType = QStringLiteral("message.created");
    asked.authorType = QStringLiteral("user");
    asked.authorId = QStringLiteral("user-1");
    // The event carries the agent run's id, run-1, while the snapshot below has sessionTurnA as
    // its turn id and run-1 as its agentRunId. Keeping them different shows which id is used
    // where.
    asked.turnId = QStringLiteral("run-1");
    asked.messageId = QStringLiteral("m-1");
    TurnStateSnapshot lost;
    lost.turnId = sessionTurnA;
    lost.threadId = sessionThread;
    lost.userId = QStringLiteral("user-1");
    lost.status = QStringLiteral("failed");
    lost.state.errorCode = QStringLiteral("worker_lost");
    lost.agentRunId = QStringLiteral("run-1");
    QStringList loaded;
    // A coroutine lambda keeps its captures in the closure, not in the coroutine frame. The named
    // loader lives until runTask has returned, so loaded and lost stay valid throughout.
    const TurnStateLoader loader = [&loaded, lost](QString turnId) -> QCoro::Task<TurnStateSnapshot> {
        loaded << turnId;
        co_return lost;
    };

    const std::optional<ChatMessage> failure =
        runTask(ChatStreamingManager::lostWorkerFailureFromEvents(sessionThread, {asked}, loader));
    ASSERT_TRUE(failure);
    // The message id is built from the snapshot's turn id, although the snapshot was asked for by
    // the event's run-1.
    EXPECT_EQ(failure->id, QStringLiteral("failed-") + sessionTurnA);
    EXPECT_EQ(failure->content, QStringLiteral("The agent run failed. Please try again."));
    EXPECT_EQ(loaded, QStringList{QStringLiteral("run-1")});
}

} // namespace
} // namespace quorell::test

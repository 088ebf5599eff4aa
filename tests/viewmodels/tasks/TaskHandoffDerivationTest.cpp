/*
 * Checks the two ways a task's hand-off state is derived: from a snapshot of a turn's state and
 * from a live streaming session. Both read the status and a pending approval alike while a turn
 * runs. They part at the end of a turn: a completed snapshot gives finished, while an ended
 * session gives nothing and leaves the answer to the backend.
 */
#include "viewmodels/tasks/TaskHandoffDerivation.h"

#include "models/chat/TurnStateSnapshot.h"
#include "tests/services/streaming/StreamingSessionFixture.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

TEST(TaskHandoffDerivation, TheLastTurnsStatusDecidesBeforeItsApproval)
{
    // Final statuses come first: completed gives finished with or without an approval, and failed
    // gives nothing even with one. After that an approval means needsOK, even while running.
    // Without one, awaiting_user gives needsAnswer, paused and held give paused, and other text,
    // such as the capitalised Completed, counts as working.
    const struct
    {
        const char *status;
        bool approval;
        std::optional<TaskHandoff> expected;
    } cases[] = {
        {"completed", true, TaskHandoff::finished},
        {"completed", false, TaskHandoff::finished},
        {"failed", true, std::nullopt},
        {"cancelled", false, std::nullopt},
        {"awaiting_user", true, TaskHandoff::needsOK},
        {"running", true, TaskHandoff::needsOK},
        {"awaiting_user", false, TaskHandoff::needsAnswer},
        {"paused", false, TaskHandoff::paused},
        {"held", false, TaskHandoff::paused},
        {"running", false, TaskHandoff::working},
        {"Completed", false, TaskHandoff::working},
        {"", false, TaskHandoff::working},
    };
    for (const auto &c : cases) {
        TurnStateSnapshot snapshot;
        snapshot.status = u8(c.status);
        if (c.approval)
            snapshot.state.approvalRequest = test::sessionApproval(1);
        EXPECT_EQ(handoffOfTurnState(snapshot), c.expected) << c.status << (c.approval ? " with approval" : "");
    }
}

class TaskHandoffLiveDerivationTest : public test::StreamingSessionFixture
{};

TEST_F(TaskHandoffLiveDerivationTest, ASessionTellsOnlyOfTheTurnsItFollowsWhileTheyRun)
{
    const std::unique_ptr<StreamingSession> session = makeSession();
    session->adoptTurnId(test::sessionTurnA);
    session->earlierTurnIds = {u8("earlier")};

    EXPECT_EQ(handoffOfLiveSession(*session, test::sessionTurnA), TaskHandoff::working);
    EXPECT_EQ(handoffOfLiveSession(*session, u8("earlier")), TaskHandoff::working) << "an earlier turn of the session";
    EXPECT_EQ(handoffOfLiveSession(*session, u8("other")), std::nullopt);

    const struct
    {
        const char *status;
        bool approval;
        std::optional<TaskHandoff> expected;
    } cases[] = {
        {"awaiting_user", true, TaskHandoff::needsOK},
        {"awaiting_user", false, TaskHandoff::needsAnswer},
        {"paused", false, TaskHandoff::paused},
        {"held", false, TaskHandoff::paused},
        {"running", false, TaskHandoff::working},
    };
    for (const auto &c : cases) {
        // One session serves all the rows, so the approval must be cleared as well as set; left
        // over from the first row, it would turn later ones into needsOK. Asking about the earlier
        // turn shows that the session's current state answers for it too.
        session->turnStatus = u8(c.status);
        session->approvalRequest = c.approval ? std::optional(test::sessionApproval(1)) : std::nullopt;
        EXPECT_EQ(handoffOfLiveSession(*session, u8("earlier")), c.expected) << c.status;
    }

    endStore(*session, test::SessionStoreEnd::completed);
    EXPECT_EQ(handoffOfLiveSession(*session, test::sessionTurnA), std::nullopt) << "its end is the backend's to tell";
}

TEST_F(TaskHandoffLiveDerivationTest, ASessionWithoutATurnTellsNothing)
{
    const std::unique_ptr<StreamingSession> session = makeSession();
    EXPECT_EQ(handoffOfLiveSession(*session, test::sessionTurnA), std::nullopt);
    // A null id must not match a session that has no turn, though a plain comparison of two empty
    // ids would call them equal.
    EXPECT_EQ(handoffOfLiveSession(*session, QString()), std::nullopt);
}

} // namespace
} // namespace quorell

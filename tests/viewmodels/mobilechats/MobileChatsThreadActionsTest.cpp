/*
 * Drives renames, archive changes and deletes through the chats model while the test holds their
 * answers back. Renames and deletes show in the list at once and are rolled back on failure,
 * whereas an archive change waits for its answer before the thread moves. Each test starts an
 * action, checks the state while the request is out, then finishes or fails the recorded call and
 * runs the task to its end. Results reach the model's lists, the workspace store, the failure
 * title, the announcer, the printed log and the feature attempt, and the tests compare these with
 * each other.
 */
#include "tests/viewmodels/mobilechats/MobileChatsFixture.h"

#include "tests/support/Async.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Deletes, renames and archive changes whose requests the test answers in
// any order, over the chosen wyrle chatsW1 listing t1..t5 (t5 newest).
class MobileChatsThreadActionsTest : public MobileChatsFixture
{
protected:
    // The store is filled and the list replies are scripted before the model exists, because
    // choosing the wyrle loads from both. After settled() no list load is pending, so what a test
    // sees later comes from its own action.
    void SetUp() override
    {
        MobileChatsFixture::SetUp();
        // Counts down so that listed is newest first, as the model shows it: index 0 is t5 and
        // index 3 is t2.
        for (int minute = 5; minute >= 1; --minute)
            listed.append(
                chatsThread(QStringLiteral("t%1").arg(minute), chatsW1, minute, QStringLiteral("T%1").arg(minute)));
        readyWorkspace({chatsWyrle(chatsW1), chatsWyrle(chatsW2)}, {{chatsW1, listed}});
        // Requests for chatsW1 get the five threads and those for other wyrles an empty list. The
        // lambda reads listed through this when a request arrives, so the member must stay filled.
        lists.autoReply = [this](const QString &args) {
            return std::optional(args.startsWith(chatsW1) ? listed : QList<Thread>());
        };
        makeModel();
        runTask(model->selectWyrle(chatsW1));
        EXPECT_TRUE(settled());
    }

    // Looks only in the model's main list, not the archived one. An id that isn't there gives a
    // default Thread, whose title then fails the comparison instead of crashing the test.
    Thread shown(const QString &id) const
    {
        for (const Thread &thread : model->threads())
            if (thread.id == id)
                return thread;
        return {};
    }

    QList<Thread> listed;
};

TEST_F(MobileChatsThreadActionsTest, ARenameShowsTheTrimmedTitleAtOnceAndTakesTheAnswer)
{
    const FeatureAttempt rename = attempt(FeatureAction::threadRename);
    // The task runs up to its request before it is handed back, so the request and the new title
    // can be checked before any answer exists.
    QCoro::Task<void> task =
        model->threadActions().renameThread(shown(QStringLiteral("t3")), QStringLiteral("  Plan\n"), rename);
    EXPECT_EQ(manager.updates.argsSent(), texts({"rename t3 Plan"}));
    EXPECT_EQ(shown(QStringLiteral("t3")).title, QStringLiteral("Plan"));

    // A second rename of the thread while the first is out is refused.
    const FeatureAttempt again = attempt(FeatureAction::threadRename);
    // The refused rename ends by itself, which is why it can be run to completion while the first
    // is still unanswered.
    runTask(model->threadActions().renameThread(shown(QStringLiteral("t3")), QStringLiteral("Other"), again));
    EXPECT_EQ(resultsOf(again), texts({"failure not_ready"}));
    EXPECT_EQ(manager.updates.calls.size(), 1);

    Thread answered = chatsThread(QStringLiteral("t3"), chatsW1, 3, QStringLiteral("Plan"));
    // The answer differs from the title shown early only by its time, 30 seconds later. Comparing
    // whole threads below proves that the backend's copy replaced the early one.
    answered.updatedAt = answered.updatedAt->addSecs(30);
    manager.updates.calls[0].reply.finish(answered);
    runTask(std::move(task));
    EXPECT_EQ(shown(QStringLiteral("t3")), answered);
    EXPECT_EQ(resultsOf(rename), texts({"success"}));
    EXPECT_TRUE(model->threadActions().renameRequestIds().isEmpty());
}

TEST_F(MobileChatsThreadActionsTest, ABlankTitleIsRefusedWithoutARequest)
{
    const FeatureAttempt rename = attempt(FeatureAction::threadRename);
    // Spaces, newline and tab trim down to nothing, so the title is refused before a request is
    // sent and the list keeps "T3".
    runTask(model->threadActions().renameThread(shown(QStringLiteral("t3")), QStringLiteral(" \n\t"), rename));
    EXPECT_TRUE(manager.updates.calls.isEmpty());
    EXPECT_EQ(shown(QStringLiteral("t3")).title, QStringLiteral("T3"));
    EXPECT_EQ(resultsOf(rename), texts({"failure not_ready"}));
}

TEST_F(MobileChatsThreadActionsTest, AFailedRenameRollsBackUnlessANewerCopyArrived)
{
    const Thread before = shown(QStringLiteral("t3"));
    // No attempt is passed here, so this also covers an action that has no result to report.
    QCoro::Task<void> plain = model->threadActions().renameThread(before, QStringLiteral("Plan"), std::nullopt);
    manager.updates.calls[0].reply.fail(chatsHttpFailure());
    runTask(std::move(plain));
    EXPECT_EQ(shown(QStringLiteral("t3")).title, QStringLiteral("T3"));
    EXPECT_EQ(model->threadActions().threadActionFailureTitle(), QStringLiteral("Couldn't rename the thread"));
    EXPECT_EQ(printed, texts({"❌ Failed to rename thread"}));

    // Clears the first failure so that the title checked at the end can only come from the second
    // one.
    model->threadActions().dismissThreadActionFailure();
    QCoro::Task<void> overtaken = model->threadActions().renameThread(before, QStringLiteral("Plan"), std::nullopt);
    Thread elsewhere = before.withWyrleIdAndTitle(chatsW1, QStringLiteral("Renamed elsewhere"));
    // 60 seconds newer than the copy the rename began from. Rolling back to "T3" would now destroy
    // a later change, so the failure is still reported but the thread is left alone.
    elsewhere.updatedAt = before.updatedAt->addSecs(60);
    EXPECT_TRUE(model->adoptThread(elsewhere));
    manager.updates.calls[1].reply.fail(chatsHttpFailure());
    runTask(std::move(overtaken));
    EXPECT_EQ(shown(QStringLiteral("t3")).title, QStringLiteral("Renamed elsewhere"));
    EXPECT_EQ(model->threadActions().threadActionFailureTitle(), QStringLiteral("Couldn't rename the thread"));
}

// The account's session ended while the answers were out, so the thread
// changes ended them Cancelled: nothing is shown or rolled back, but the
// attempts end and the threads are free again.
TEST_F(MobileChatsThreadActionsTest, AnAnswerCutOffByTheAccountsEndChangesNothing)
{
    const FeatureAttempt archive = attempt(FeatureAction::threadArchive);
    QCoro::Task<void> archiving = model->threadActions().setThreadArchived(shown(QStringLiteral("t2")), true, archive);
    QCoro::Task<void> renaming =
        model->threadActions().renameThread(shown(QStringLiteral("t4")), QStringLiteral("Plan"), std::nullopt);
    // Taken after both actions have started, so it already includes what the rename shows early.
    const QList<Thread> before = model->threads();

    // The archive change was sent first and is calls[0], the rename is calls[1]. They end in the
    // opposite order to show that neither depends on the other.
    manager.updates.calls[1].reply.fail(chatsCancellation());
    runTask(std::move(renaming));
    manager.updates.calls[0].reply.fail(chatsCancellation());
    runTask(std::move(archiving));
    EXPECT_EQ(chatsIds(model->threads()), chatsIds(before));
    EXPECT_TRUE(model->archivedThreads().isEmpty());
    EXPECT_EQ(model->threadActions().threadActionFailureTitle(), std::nullopt);
    EXPECT_TRUE(announcer.announcements().isEmpty());
    EXPECT_TRUE(model->threadActions().archiveRequestIds().isEmpty());
    EXPECT_TRUE(model->threadActions().renameRequestIds().isEmpty());
    // Guards the first() below, which must not be called on an empty list.
    ASSERT_EQ(resultsOf(archive).size(), 1);
    EXPECT_TRUE(resultsOf(archive).first().startsWith(QStringLiteral("failure")));
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(MobileChatsThreadActionsTest, ArchivingMovesTheThreadAndAnnouncesIt)
{
    // Without a title the announcement needs a fallback name, hence "Archived Untitled" below.
    Thread untitled = shown(QStringLiteral("t2")).withWyrleIdAndTitle(chatsW1, std::nullopt);
    model->navigation().openThread(untitled);
    QCoro::Task<void> task = model->threadActions().setThreadArchived(untitled, true, std::nullopt);
    EXPECT_EQ(model->navigation().selectedThread(), std::nullopt) << "an archived thread does not stay open";
    EXPECT_EQ(chatsIds(model->threads()), texts({"t5", "t4", "t3", "t2", "t1"})) << "listed until the answer";

    // The model moves the thread on the strength of the answer's isArchived flag, so the scripted
    // answer has to set it.
    Thread archived = untitled;
    archived.isArchived = true;
    manager.updates.calls[0].reply.finish(archived);
    runTask(std::move(task));
    EXPECT_EQ(chatsIds(model->threads()), texts({"t5", "t4", "t3", "t1"}));
    EXPECT_EQ(chatsIds(model->archivedThreads()), texts({"t2"}));
    ASSERT_EQ(announcer.announcements().size(), 1);
    EXPECT_EQ(announcer.announcements()[0].text, QStringLiteral("Archived Untitled"));

    // The backend answering the thread still unarchived announces nothing.
    QCoro::Task<void> unchanged =
        model->threadActions().setThreadArchived(shown(QStringLiteral("t1")), true, std::nullopt);
    manager.updates.calls[1].reply.finish(shown(QStringLiteral("t1")));
    runTask(std::move(unchanged));
    EXPECT_EQ(announcer.announcements().size(), 1);
}

TEST_F(MobileChatsThreadActionsTest, AFailedUnarchiveSetsItsTitle)
{
    const FeatureAttempt unarchive = attempt(FeatureAction::threadUnarchive);
    // The thread isn't archived to begin with; passing false is enough to choose the unarchive
    // wording for the failure title and the log.
    QCoro::Task<void> task = model->threadActions().setThreadArchived(shown(QStringLiteral("t2")), false, unarchive);
    manager.updates.calls[0].reply.fail(chatsHttpFailure(404));
    runTask(std::move(task));
    EXPECT_EQ(model->threadActions().threadActionFailureTitle(), QStringLiteral("Couldn't unarchive the thread"));
    EXPECT_EQ(printed, texts({"❌ Failed to unarchive thread"}));
    // Only the first word is compared, because the rest of the result depends on the kind of
    // error.
    EXPECT_EQ(resultsOf(unarchive).value(0).section(QLatin1Char(' '), 0, 0), QStringLiteral("failure"));
}

TEST_F(MobileChatsThreadActionsTest, AFailedDeleteRestoresTheThreadAndKeepsItsQueuedMessages)
{
    model->navigation().openThread(shown(QStringLiteral("t2")));
    const FeatureAttempt deletion = attempt(FeatureAction::threadDelete);
    QCoro::Task<void> task = model->threadActions().deleteThread(QStringLiteral("t2"), deletion);
    // The delete closes the open thread and takes it out of the list before any answer. A failure
    // undoes the second but not the first, so the user isn't pulled back into a thread they left.
    EXPECT_EQ(model->navigation().selectedThread(), std::nullopt);
    EXPECT_EQ(chatsIds(model->threads()), texts({"t5", "t4", "t3", "t1"}));

    deletes.calls[0].reply.fail(chatsHttpFailure());
    runTask(std::move(task));
    EXPECT_EQ(chatsIds(model->threads()), texts({"t5", "t4", "t3", "t2", "t1"})) << "back at its place";
    EXPECT_EQ(model->navigation().selectedThread(), std::nullopt) << "but closed";
    EXPECT_TRUE(discarded.isEmpty()) << "its queued messages and drafts stay";
    EXPECT_TRUE(model->threadActions().deleteFailed());
    EXPECT_EQ(printed, texts({"❌ Failed to delete thread"}));
    EXPECT_EQ(resultsOf(deletion).value(0).section(QLatin1Char(' '), 0, 0), QStringLiteral("failure"));
    // The store must still hold all five threads, or the next load from it would lose the restored
    // one.
    EXPECT_EQ(chatsIds(workspace->contents().threadsByWyrleId().value(chatsW1)).size(), 5);
}

TEST_F(MobileChatsThreadActionsTest, ASuccessfulDeleteDiscardsTheThreadEverywhere)
{
    QCoro::Task<void> task = model->threadActions().deleteThread(QStringLiteral("t2"), std::nullopt);
    // The first delete is still waiting, so t2 counts as being deleted and this call ends without
    // sending anything.
    runTask(model->threadActions().deleteThread(QStringLiteral("t2"), std::nullopt));
    EXPECT_EQ(deletes.calls.size(), 1) << "a second delete of the thread is refused";
    deletes.calls[0].reply.finish();
    runTask(std::move(task));
    EXPECT_EQ(discarded, texts({"t2"}));
    // listed[3] is t2, since the list runs t5, t4, t3, t2, t1.
    EXPECT_FALSE(workspace->contents().threadsByWyrleId().value(chatsW1).contains(listed[3]));
    // The store also remembers the deleted id, besides dropping the thread from its list.
    EXPECT_TRUE(workspace->contents().deletedMessageThreadIds().contains(QStringLiteral("t2")));
    EXPECT_TRUE(model->threadActions().deletingThreadIds().isEmpty());
}

TEST_F(MobileChatsThreadActionsTest, AFailedDeleteGoesBackAtTheEndWhenTheListShrankMeanwhile)
{
    // t1 stood at index 4 of five. By the time the delete fails only t3 and t2 are left, so index
    // 4 lies past the end and the thread has to go in at index 2 instead.
    QCoro::Task<void> task = model->threadActions().deleteThread(QStringLiteral("t1"), std::nullopt);
    model->removeThreadLocally(QStringLiteral("t5"));
    model->removeThreadLocally(QStringLiteral("t4"));
    deletes.calls[0].reply.fail(chatsHttpFailure());
    runTask(std::move(task));
    EXPECT_EQ(chatsIds(model->threads()), texts({"t3", "t2", "t1"}));
}

TEST_F(MobileChatsThreadActionsTest, AFailedDeleteAfterAWyrleSwitchDropsOnlyTheFirstWyrlesCache)
{
    QCoro::Task<void> task = model->threadActions().deleteThread(QStringLiteral("t2"), std::nullopt);
    // The model now shows chatsW2, whose list the fixture answers as empty. Restoring t2 into
    // whatever is on screen would put a chatsW1 thread in the wrong list.
    runTask(model->selectWyrle(chatsW2));
    ASSERT_TRUE(settled());
    const QList<Thread> w2Threads = model->threads();
    deletes.calls[0].reply.fail(chatsHttpFailure());
    runTask(std::move(task));
    EXPECT_EQ(model->threads(), w2Threads);

    // Back in chatsW1 the list is read again rather than shown from the cache.
    lists.calls.clear();
    // A list still in the model's cache would be shown without a request. The store holds
    // chatsW1's threads, so only the forced revalidation is sent and no "w1 store" fetch precedes
    // it.
    runTask(model->selectWyrle(chatsW1));
    ASSERT_TRUE(settled());
    EXPECT_EQ(lists.argsSent(), texts({"w1 forced"}));
}

TEST_F(MobileChatsThreadActionsTest, DeletingWithoutAChosenWyrleIsRefused)
{
    // Replaces the model from SetUp with one that has no chosen wyrle; the store still holds the
    // threads, so it is the missing choice that refuses the delete.
    makeModel();
    const FeatureAttempt deletion = attempt(FeatureAction::threadDelete);
    runTask(model->threadActions().deleteThread(QStringLiteral("t1"), deletion));
    EXPECT_TRUE(deletes.calls.isEmpty());
    EXPECT_EQ(resultsOf(deletion), texts({"failure not_ready"}));
}

} // namespace
} // namespace quorell::test

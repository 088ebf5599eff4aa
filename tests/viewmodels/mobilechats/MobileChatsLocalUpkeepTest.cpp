/*
 * Checks how the chats model keeps its active list, archived list and open thread in step when
 * threads change locally. Setup gives the workspace store and the fake list reads the same three
 * threads, so a test starts with both sides agreeing, changes one of them, then looks at the
 * lists, the selections or the reads sent. A fake read is answered at once through autoReply or
 * held until the test finishes it, which lets an answer arrive late. Between two copies of a
 * thread updatedAt decides, and a thread whose delete is still running stays out of the lists.
 */
#include "tests/viewmodels/mobilechats/MobileChatsFixture.h"

#include "tests/support/Async.h"
#include "tests/support/RunLoopPasses.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Threads taken in, moved and dropped without the backend, and the archived
// list and the store's lists reaching the tab: w1 chosen, listing t1..t3.
class MobileChatsLocalUpkeepTest : public MobileChatsFixture
{
protected:
    void SetUp() override
    {
        MobileChatsFixture::SetUp();
        // Counts down so that the newest comes first: listed[0] is t3, listed[1] is t2 and
        // listed[2] is t1. The tests index by this order.
        for (int minute = 3; minute >= 1; --minute)
            listed.append(chatsThread(QStringLiteral("t%1").arg(minute), chatsW1, minute));
        readyWorkspace({chatsWyrle(chatsW1), chatsWyrle(chatsW2)}, {{chatsW1, listed}});
        // The lambda reads both members when a request comes in, so a test can fill archivedServed
        // after setup and still have it served.
        lists.autoReply = [this](const QString &args) {
            return std::optional(args.contains(QStringLiteral("archived")) ? archivedServed : listed);
        };
        makeModel();
        runTask(model->selectWyrle(chatsW1));
        EXPECT_TRUE(settled());
        // Drops the reads setup itself caused; otherwise reloaded() and the checks on sent
        // arguments would count them.
        lists.calls.clear();
    }

    // Whether a forced list read of w1 was sent since the last clear.
    bool reloaded() const { return lists.argsSent().contains(QStringLiteral("w1 forced")); }

    QList<Thread> listed;
    QList<Thread> archivedServed;
};

TEST_F(MobileChatsLocalUpkeepTest, AnOlderCopyIsIgnoredAndAnArchivedOneMovesToTheArchivedList)
{
    model->navigation().openThread(listed[1]);
    Thread older = listed[1].withWyrleIdAndTitle(chatsW1, QStringLiteral("Older"));
    // One second behind the listed t2 is enough to lose. The changed title would show up in the
    // list or the selection if the copy were taken.
    older.updatedAt = older.updatedAt->addSecs(-1);
    EXPECT_FALSE(model->adoptThread(older));
    EXPECT_EQ(model->threads(), listed);
    EXPECT_EQ(model->navigation().selectedThread(), listed[1]);

    // This copy has the same updatedAt as the listed t2, so an equal time is accepted and only an
    // earlier one is refused.
    Thread archived = listed[1];
    archived.isArchived = true;
    EXPECT_TRUE(model->adoptThread(archived));
    EXPECT_EQ(chatsIds(model->threads()), texts({"t3", "t1"}));
    EXPECT_EQ(model->archivedThreads(), QList<Thread>{archived});
    EXPECT_EQ(model->navigation().selectedThread(), archived) << "the open thread stays open as the archived copy";
    // Choosing w1 again sends a read here because adopting the archived copy made the cached list
    // unusable. Where nothing was changed, the same call sends none.
    runTask(model->selectWyrle(chatsW1));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(reloaded()) << "the cached list was dropped";
}

TEST_F(MobileChatsLocalUpkeepTest, AThreadOfAnotherWyrleOnlyReplacesTheSelections)
{
    Thread elsewhere = chatsThread(QStringLiteral("x"), chatsW2, 9);
    // Selected in the app state alone. w1 stays chosen, so the thread of w2 has no row in the
    // shown list to update.
    appState->selectThread(elsewhere);
    Thread renamed = elsewhere.withWyrleIdAndTitle(chatsW2, QStringLiteral("Renamed"));
    EXPECT_TRUE(model->adoptThread(renamed));
    EXPECT_EQ(model->threads(), listed);
    EXPECT_EQ(appState->selectedThread(), renamed);
}

TEST_F(MobileChatsLocalUpkeepTest, AThreadBeingDeletedIsNotPutBack)
{
    // The task runs at once up to the held backend reply, so t2 has already left the list while
    // the delete is unfinished. Everything up to the finish() call below happens in that state.
    QCoro::Task<void> deletion = model->threadActions().deleteThread(QStringLiteral("t2"), std::nullopt);
    model->navigation().openThread(listed[1]);
    Thread newer = listed[1].withWyrleIdAndTitle(chatsW1, QStringLiteral("Newer"));
    newer.updatedAt = newer.updatedAt->addSecs(5);
    // Adopting still returns true, because the open thread takes the newer copy even though the
    // list does not get t2 back.
    EXPECT_TRUE(model->adoptThread(newer));
    EXPECT_EQ(chatsIds(model->threads()), texts({"t3", "t1"}));
    EXPECT_EQ(model->navigation().selectedThread(), newer);
    deletes.calls[0].reply.finish();
    runTask(std::move(deletion));
}

TEST_F(MobileChatsLocalUpkeepTest, SmallOperationsLeaveWhatTheyDoNotConcern)
{
    // An active copy already listed keeps its place.
    Thread activeAgain = listed[2];
    // An hour after its creation makes t1 the most recently used thread, so a list sorted again
    // would no longer equal listed.
    activeAgain.lastMessageAt = activeAgain.createdAt.addSecs(3600);
    model->placeThreadByArchiveState(activeAgain);
    EXPECT_EQ(model->threads(), listed);

    // Removing an unlisted id keeps the cached list: w1 shows again without a read.
    model->removeThreadLocally(QStringLiteral("unknown"));
    runTask(model->selectWyrle(chatsW1));
    EXPECT_TRUE(lists.calls.isEmpty());

    // Clearing a selection leaves the app state's.
    model->navigation().openThread(listed[0]);
    model->clearSelection(listed[0].id);
    EXPECT_EQ(model->navigation().selectedThread(), std::nullopt);
    EXPECT_EQ(appState->selectedThread(), listed[0]);
}

TEST_F(MobileChatsLocalUpkeepTest, TheArchivedListTakesNewerLocalCopiesAndSkipsDeletions)
{
    // a1 is in neither list yet. Adopting it as archived puts it in the archived list, one minute
    // newer than the copy served below.
    Thread localArchived = chatsThread(QStringLiteral("a1"), chatsW1, 1, QStringLiteral("Local"), true);
    localArchived.updatedAt = localArchived.updatedAt->addSecs(60);
    ASSERT_TRUE(model->adoptThread(localArchived));
    Thread unarchivedHere = listed[0];
    unarchivedHere.updatedAt = unarchivedHere.updatedAt->addSecs(60);
    ASSERT_TRUE(model->adoptThread(unarchivedHere));

    // None of the three served rows gets in as it stands: a1 is 60 seconds behind the local copy,
    // t3 is 60 seconds behind the active one, and a2 is being deleted. That leaves the local a1 as
    // the whole list.
    archivedServed = {chatsThread(QStringLiteral("a1"), chatsW1, 1, QStringLiteral("Server"), true),
        chatsThread(QStringLiteral("t3"), chatsW1, 3, std::nullopt, true),
        chatsThread(QStringLiteral("a2"), chatsW1, 2, std::nullopt, true)};
    QCoro::Task<void> deletion = model->threadActions().deleteThread(QStringLiteral("a2"), std::nullopt);
    runTask(model->loadArchivedThreads());
    EXPECT_EQ(chatsIds(model->archivedThreads()), texts({"a1"}));
    EXPECT_EQ(model->archivedThreads().value(0).title, QStringLiteral("Local"));
    EXPECT_EQ(lists.argsSent().last(), QStringLiteral("w1 archived forced"));
    deletes.calls[0].reply.finish();
    runTask(std::move(deletion));
}

TEST_F(MobileChatsLocalUpkeepTest, AnArchivedListForAnotherWyrleOrWithoutOneChangesNothing)
{
    // Returning nullopt holds the archived read open, while other reads get an empty list, so the
    // switch to w2 can complete in between.
    lists.autoReply = [](const QString &args) -> std::optional<QList<Thread>> {
        if (args.contains(QStringLiteral("archived")))
            return std::nullopt;
        return QList<Thread>();
    };
    QCoro::Task<void> load = model->loadArchivedThreads();
    runTask(model->selectWyrle(chatsW2));
    // The archived read was the first one sent after setup, hence index 0. Its answer belongs to
    // w1, but w2 is chosen by now.
    lists.calls[0].reply.finish({chatsThread(QStringLiteral("a1"), chatsW1, 1, std::nullopt, true)});
    runTask(std::move(load));
    EXPECT_TRUE(model->archivedThreads().isEmpty());

    // A new model has no wyrle chosen. The recorded calls carry over, so the count of 1 below is
    // the read from the first half.
    makeModel();
    runTask(model->loadArchivedThreads());
    EXPECT_TRUE(model->archivedThreads().isEmpty());
    EXPECT_EQ(lists.argsSent().filter(QStringLiteral("archived")).size(), 1) << "no request without a chosen wyrle";
}

TEST_F(MobileChatsLocalUpkeepTest, ACommittedStoreListIsTakenOverAndEndsTheJourneyAfterItIsDrawn)
{
    runLoopPasses(1); // the end the first load of w1 left for the next pass
    signposts.clear();
    lists.autoReply = {};
    // Starts before t4 reaches the store and is held, so its later answer knows only t3, t2 and
    // t1. Accepting that answer would make t4 vanish again.
    QCoro::Task<void> older = model->loadThreads(true, false);
    Thread added = chatsThread(QStringLiteral("t4"), chatsW1, 4);
    ASSERT_TRUE(workspace->applyThreadUpdate(added, QStringLiteral("uid-1"), workspace->bootstrapGeneration()));
    journeys.beginOpenWyrle(chatsW1);

    model->applyStoreThreads(chatsW2);
    EXPECT_EQ(model->threads(), listed) << "another wyrle's list changes nothing";
    model->applyStoreThreads(chatsW1);
    EXPECT_EQ(chatsIds(model->threads()), texts({"t4", "t3", "t2", "t1"}));
    EXPECT_FALSE(model->isLoading());
    // Applying the list does not end the journey by itself; the end appears once the run loop has
    // turned.
    EXPECT_EQ(openWyrleSignposts(), texts({"begin"}));
    EXPECT_TRUE(runLoopUntil([&] { return openWyrleSignposts() == texts({"begin", "end "}); }));

    lists.calls[0].reply.finish(listed);
    runTask(std::move(older));
    EXPECT_EQ(chatsIds(model->threads()), texts({"t4", "t3", "t2", "t1"})) << "the older fetch is dropped";
}

TEST_F(MobileChatsLocalUpkeepTest, TheStoreAsksForAReloadOnlyWhenItHoldsAThreadNotShown)
{
    model->revalidateAgainstStore();
    EXPECT_EQ(model->runningTasks(), 0) << "the same threads in any order start nothing";

    ASSERT_TRUE(workspace->applyThreadUpdate(chatsThread(QStringLiteral("t4"), chatsW1, 4), QStringLiteral("uid-1"),
        workspace->bootstrapGeneration()));
    model->revalidateAgainstStore();
    ASSERT_TRUE(settled());
    EXPECT_EQ(lists.argsSent(), texts({"w1 forced"}));
}

// A refresh of the whole workspace may put a newer copy of a shown thread in
// the store while the tab's own fetch was overtaken by it: the tab takes the
// copy over, fetching nothing, and leaves an older one.
TEST_F(MobileChatsLocalUpkeepTest, ANewerStoredCopyOfAShownThreadIsTakenOver)
{
    Thread talkedIn = listed[2];
    talkedIn.lastMessageAt = talkedIn.createdAt.addSecs(600);
    talkedIn.updatedAt = talkedIn.lastMessageAt;
    Thread older = listed[1];
    older.title = QStringLiteral("Older");
    older.updatedAt = older.updatedAt->addSecs(-60);
    // The load is announced before its result is applied, and the number it returns goes along
    // with the result.
    const qint64 load = workspace->beginThreadLoad(chatsW1);
    ASSERT_TRUE(workspace->applyLoadedThreads({talkedIn, listed[0], older}, chatsW1, QStringLiteral("uid-1"),
        workspace->bootstrapGeneration(), load));

    model->revalidateAgainstStore();
    EXPECT_EQ(model->runningTasks(), 0);
    const QList<Thread> shown = model->threads();
    // The store was given t1, t3, t2, yet the shown order stays. Only the contents of t1 are
    // replaced.
    ASSERT_EQ(chatsIds(shown), texts({"t3", "t2", "t1"}));
    EXPECT_EQ(shown[2].lastMessageAt, talkedIn.lastMessageAt);
    EXPECT_EQ(shown[1], listed[1]) << "an older copy leaves the shown one";
}

TEST_F(MobileChatsLocalUpkeepTest, AStaleStoreListReloadsLoudlyWhileAnotherWyrlesThreadIsShown)
{
    // Leaves a thread of w2 in the shown list while w1 is chosen, which is the state that makes
    // the reload show as loading.
    model->insertThreadIfMissing(chatsThread(QStringLiteral("x"), chatsW2, 9));
    lists.autoReply = {};
    model->threadListDidChange(chatsW1);
    ASSERT_TRUE(reached(lists, 2));
    EXPECT_TRUE(model->isLoading()) << "not quiet";
    const QStringList sent = lists.argsSent();
    // Compared as a set because the active and the archived read may go out in either order. The
    // extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(QSet<QString>(sent.cbegin(), sent.cend()),
        (QSet<QString>{QStringLiteral("w1 archived forced"), QStringLiteral("w1 forced")}));
    for (auto &call : lists.calls)
        call.reply.finish({});
    ASSERT_TRUE(settled());
}

} // namespace
} // namespace quorell::test

// The sidebar's thread lists: first loads, quiet and fenced refreshes,
// archived loads and single updates, with results that arrive too late.

#include "viewmodels/sidebar/ShellSidebarThreadLoading.h"

#include "services/threads/ThreadNotifications.h"
#include "tests/viewmodels/sidebar/ShellSidebarFixture.h"
#include "tests/services/workspace/WorkspaceLoadedAnew.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::navW1;
using test::navW2;
using test::sidebarIds;
using test::sidebarThread;

// The sidebar is made by each test rather than in a common set-up, because most cases depend on
// what the store, the gates or the selection hold before it exists.
class ShellSidebarThreadLoadingTest : public test::ShellSidebarFixture
{
protected:
    // The sidebar shown with w1 selected.
    ShellSidebarModel &shownOnW1()
    {
        // The wyrle is selected before the sidebar is made, so shown() already finds w1 and starts
        // its loads; tests queue their held replies before calling this.
        navigator->selectWyrle(navW1);
        ShellSidebarModel &sidebar = makeModel();
        sidebar.shown();
        return sidebar;
    }

    // The third argument of sidebarThread is a minute past 10:00, so t1 dates from 10:01 and t2
    // from 10:02, and "t2, t1" is newest first.
    Thread t1 = sidebarThread(QStringLiteral("t1"), navW1, 1, QStringLiteral("Cached"));
    Thread t2 = sidebarThread(QStringLiteral("t2"), navW1, 2, QStringLiteral("Fresh"));
};

TEST_F(ShellSidebarThreadLoadingTest, ACachedListShowsAtOnceAndOneQuietRefreshReplacesIt)
{
    readyWorkspace({{navW1, {t1}}});
    // Showing the sidebar sends two list requests, active and archived, so two gates are queued
    // beforehand. While both are held, whatever is on screen can only have come from the store.
    const QList<std::shared_ptr<fake::Gate>> held{lists().hold(), lists().hold()};
    // A failure mark is planted for w1 so that the test can see the cached list clear it.
    home.setFailedThreadsWyrleId(navW1);
    ShellSidebarModel &sidebar = shownOnW1();
    ASSERT_TRUE(arrived(held[0]) && arrived(held[1]));
    EXPECT_EQ(sidebarIds(home.wyrleThreads()), test::lines({"t1"}));
    EXPECT_EQ(home.loadedThreadsWyrleId(), navW1);
    EXPECT_FALSE(home.failedThreadsWyrleId());
    QStringList sent = listRequests();
    // Which of the two requests goes out first is not part of the rule, so they are sorted before
    // comparing.
    sent.sort();
    EXPECT_EQ(sent, test::lines({"w1 active", "w1 archived"}));

    // Either gate may have caught either request, so each reply is chosen by the query: an empty
    // list for the archived request, t2 and t1 for the active one.
    for (const std::shared_ptr<fake::Gate> &gate : held)
        gate->release(listReply(gate->request().query().contains("include_archived=true") ? QList<Thread>{}
                                                                                          : QList<Thread>{t2, t1}));
    // The cached list holds one thread, so a size of two proves that the active reply was taken
    // in.
    ASSERT_TRUE(test::pumpUntil([&] { return home.wyrleThreads().size() == 2; }));
    EXPECT_EQ(sidebarIds(home.wyrleThreads()), test::lines({"t2", "t1"}));
    // The refresh must reach the workspace's store as well as the screen, or the next cached
    // showing would bring back the list without t2.
    EXPECT_EQ(sidebarIds(workspace->contents().threadsByWyrleId().value(navW1)), test::lines({"t2", "t1"}));
    // The requests are counted only once the archived load has ended too, so that 2 covers both
    // loads.
    ASSERT_TRUE(test::pumpUntil([&] { return sidebar.archivedLoadEndedWyrleId() == navW1; }));
    EXPECT_EQ(listRequests().size(), 2);
}

TEST_F(ShellSidebarThreadLoadingTest, NoWyrleSelectedEmptiesTheListAndLoadsNothing)
{
    // A thread is left in the list so that emptying it can be seen.
    home.setWyrleThreads({t1});
    ShellSidebarModel &sidebar = makeModel();
    sidebar.shown();
    sidebar.applicationBecameActive();
    // That nothing was sent can only be checked after pending work has run; a request still to
    // come would slip past the last line.
    ASSERT_TRUE(settled());
    EXPECT_TRUE(home.wyrleThreads().isEmpty());
    EXPECT_TRUE(listRequests().isEmpty());
}

TEST_F(ShellSidebarThreadLoadingTest, AFirstLoadThatEndsAfterTheUserMovedOnChangesNothing)
{
    // The store has no list for w1, which makes this a first load with no cached threads to show.
    readyWorkspace({});
    // The gate is queued first and takes the first list request; the standing empty reply answers
    // the others, including those for w2.
    const std::shared_ptr<fake::Gate> firstLoad = lists().hold();
    lists().always(fake::Reply::json(QJsonArray()));
    shownOnW1();
    ASSERT_TRUE(arrived(firstLoad));

    navigator->selectWyrle(navW2);
    ASSERT_TRUE(test::pumpUntil([&] { return home.loadedThreadsWyrleId() == navW2; }));
    // The 503 belongs to w1 but arrives when w2 is already loaded. Handled as if w1 were still
    // selected, it would set the failure mark checked below.
    firstLoad->release(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("down")}}, 503));
    // The outcome of this wait is not asserted: it only gives the late failure time to be handled
    // before the state is read.
    test::pumpUntil([&] { return !printed.isEmpty(); });
    EXPECT_EQ(home.loadedThreadsWyrleId(), navW2);
    EXPECT_FALSE(home.failedThreadsWyrleId());
}

TEST_F(ShellSidebarThreadLoadingTest, AFailedFirstLoadWithNothingShownIsReportedOnce)
{
    readyWorkspace({});
    lists().always(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("down")}}, 503));
    shownOnW1();
    // The failure is marked with the id of its wyrle, while the loaded id stays unset: a failed
    // first load must not pass for an empty list.
    ASSERT_TRUE(test::pumpUntil([&] { return home.failedThreadsWyrleId() == navW1; }));
    EXPECT_FALSE(home.loadedThreadsWyrleId());
    // One line for each of the two failed lists; a second report of either would make the sorted
    // comparison fail.
    ASSERT_TRUE(test::pumpUntil([&] { return printed.size() == 2; }));
    // The two lists load side by side, so their lines come in either order.
    QStringList lines = printed;
    lines.sort();
    EXPECT_EQ(lines, (test::lines({"❌ Failed to load archived conversations", "❌ Failed to load conversations"})));
}

TEST_F(ShellSidebarThreadLoadingTest, ARefreshIsDroppedWhenItsWorldMovedDuringTheRequest)
{
    struct Case
    {
        const char *name;
        std::function<void()> meanwhile;
    };
    // Each change leaves the reply itself valid; only the world it was asked for is gone. The
    // middle case keeps both account and wyrle, so comparing those two ids alone would not catch
    // it.
    const QList<Case> cases{
        {"a newer load of the wyrle began", [this] { workspace->beginThreadLoad(navW1); }},
        {"the workspace was loaded anew for the same account",
            [this] { test::loadWorkspaceAnew(*workspace, QStringLiteral("uid-1")); }},
        {"another wyrle was selected", [this] { navigator->selectWyrle(navW2); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The last case leaves w2 selected, so every round selects w1 again before it makes its
        // own sidebar.
        navigator->selectWyrle(navW1);
        ShellSidebarModel &sidebar = makeModel();
        home.setWyrleThreads({t1});
        const std::shared_ptr<fake::Gate> request = lists().hold();
        // Set after the awaited refresh, this tells a dropped reply from one not handled yet: in
        // both, the list would still show t1.
        bool ended = false;
        // The coroutine reaches its captures through the lambda object, so the lambda is kept in a
        // variable that outlives the wait for `ended`.
        const auto refresh = [&]() -> QCoro::Task<void> {
            co_await sidebar.refreshThreads(navW1, true);
            ended = true;
        };
        // The task is started and not awaited, as it cannot finish before the gate below is
        // released.
        refresh();
        ASSERT_TRUE(arrived(request));
        c.meanwhile();
        request->release(listReply({t2}));
        ASSERT_TRUE(test::pumpUntil([&] { return ended; }));
        EXPECT_EQ(sidebarIds(home.wyrleThreads()), test::lines({"t1"}));
        // The late reply must stay out of the store too, from where t2 would otherwise reach the
        // screen at the next showing.
        EXPECT_FALSE(workspace->contents().threadsByWyrleId().value(navW1).contains(t2));
        // The sidebar goes before the next round selects w1, so it cannot react to that selection
        // and take the next gate.
        model.reset();
    }
}

TEST_F(ShellSidebarThreadLoadingTest, NewThreadsInTheStoreStartOneQuietRefresh)
{
    readyWorkspace({{navW1, {t1}}});
    lists().always(listReply({t1}));
    navigator->selectWyrle(navW1);
    ShellSidebarModel &sidebar = makeModel();
    // The list and its owner are set by hand to match the store, so the first call finds nothing
    // new.
    home.setWyrleThreads({t1});
    home.setLoadedThreadsWyrleId(navW1);

    sidebar.refreshIfStoreHasNewThreads();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(listRequests().isEmpty());

    // The store now holds t2, which the shown list lacks; that difference starts the refresh.
    readyWorkspace({{navW1, {t2, t1}}});
    sidebar.refreshIfStoreHasNewThreads();
    ASSERT_TRUE(test::pumpUntil([&] { return !listRequests().isEmpty(); }));
    // Only the active list is asked for again; the archived one is left alone.
    EXPECT_EQ(listRequests(), test::lines({"w1 active"}));
}

TEST_F(ShellSidebarThreadLoadingTest, AnArchivedLoadKeepsTheNewestCopiesAndEndsEvenWhenItFails)
{
    navigator->selectWyrle(navW1);
    ShellSidebarModel &sidebar = makeModel();
    Thread archivedOld = sidebarThread(QStringLiteral("a"), navW1, 1, QStringLiteral("old"), true);
    Thread unarchivedHere = archivedOld;
    unarchivedHere.isArchived = false;
    // The shell's copy of "a" is unarchived at 10:02, one minute after the archived copy that the
    // reply will bring.
    unarchivedHere.updatedAt = archivedOld.updatedAt->addSecs(60);
    home.setWyrleThreads({unarchivedHere});
    const Thread b = sidebarThread(QStringLiteral("b"), navW1, 2, QStringLiteral("b"), true);
    // The replies are used in order: the first load gets the list, the second the 503.
    lists().once(listReply({archivedOld, b}));
    lists().once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("down")}}, 503));

    test::runTask(sidebar.loadArchivedThreads(navW1, true));
    // "a" is dropped because its newer copy, from 10:02, is not archived; "b" has no other copy
    // and stays.
    EXPECT_EQ(sidebarIds(sidebar.archivedThreads()), test::lines({"b"}));
    EXPECT_EQ(sidebar.archivedLoadEndedWyrleId(), navW1);

    // The end mark is cleared so that the second load has to set it again, this time after a
    // failure.
    sidebar.setArchivedLoadEndedWyrleId(std::nullopt);
    test::runTask(sidebar.loadArchivedThreads(navW1, true));
    // A failed load keeps the archived list it had instead of emptying it.
    EXPECT_EQ(sidebarIds(sidebar.archivedThreads()), test::lines({"b"}));
    EXPECT_EQ(sidebar.archivedLoadEndedWyrleId(), navW1);
    EXPECT_EQ(printed, test::lines({"❌ Failed to load archived conversations"}));
}

TEST_F(ShellSidebarThreadLoadingTest, UpdateNoticesFoldIntoTheListsUnlessOlderOrOfAnotherWyrle)
{
    navigator->selectWyrle(navW1);
    ShellSidebarModel &sidebar = makeModel();
    home.setWyrleThreads({t1});
    // The thread is also selected, so the test can see that an update reaches the selected copy
    // and not just the list.
    appState->selectThread(t1);

    Thread older = t1;
    older.title = QStringLiteral("older");
    older.updatedAt = t1.updatedAt->addSecs(-60);
    // Dated 10:00 against the listed 10:01, the copy is refused, and the return value says so.
    EXPECT_FALSE(sidebar.upsertUpdatedThread(older));

    Thread undated = t1;
    undated.title = QStringLiteral("undated");
    undated.updatedAt.reset();
    // Without a date there is nothing to call it older by, so the copy is taken in.
    EXPECT_TRUE(sidebar.upsertUpdatedThread(undated));
    EXPECT_EQ(home.wyrleThreads().first().title, QStringLiteral("undated"));
    EXPECT_EQ(appState->selectedThread()->title, QStringLiteral("undated"));

    notifications.post(DidUpdateThread{sidebarThread(QStringLiteral("x"), navW2, 3)});
    EXPECT_EQ(sidebarIds(home.wyrleThreads()), test::lines({"t1"}));

    Thread archived = t1;
    archived.isArchived = true;
    archived.updatedAt = t1.updatedAt->addSecs(60);
    // The checks follow the post directly, with no wait, so the notice has to be handled before
    // post returns.
    notifications.post(DidUpdateThread{archived});
    EXPECT_TRUE(home.wyrleThreads().first().isArchived);
    EXPECT_EQ(sidebarIds(sidebar.archivedThreads()), test::lines({"t1"}));
    // The shell's list still holds t1, now flagged as archived; it is the rows that leave it out
    // and show it in the archived section.
    EXPECT_TRUE(sidebar.threadRows().isEmpty());
    EXPECT_EQ(sidebarIds(sidebar.archivedRows()), test::lines({"t1"}));
}

// A thread made today and a newer message in an old one take their places
// by when they last had something, newest first, whatever order they came in.
TEST_F(ShellSidebarThreadLoadingTest, ANewThreadAndANewerMessageTakeTheirPlacesByRecency)
{
    navigator->selectWyrle(navW1);
    ShellSidebarModel &sidebar = makeModel();
    const QDateTime today(QDate(2026, 3, 9), QTime(8, 0), Qt::UTC);
    // "reading" dates from 2 March and "weekly" from 1 March, so the list starts with "reading" on
    // top.
    Thread reading = sidebarThread(QStringLiteral("reading"), navW1, 0, QStringLiteral("Reading list"));
    reading.createdAt = today.addDays(-7);
    reading.updatedAt = reading.createdAt;
    Thread weekly = sidebarThread(QStringLiteral("weekly"), navW1, 0, QStringLiteral("Weekly planning"));
    weekly.createdAt = today.addDays(-8);
    weekly.lastMessageAt = weekly.createdAt;
    weekly.updatedAt = weekly.createdAt;
    home.setWyrleThreads({reading, weekly});
    const auto order = [&] {
        QStringList shown;
        for (const ShellSidebarThreadRow &row : sidebar.threadRows())
            shown << row.thread->id;
        return shown;
    };
    EXPECT_EQ(order(), test::lines({"reading", "weekly"}));

    Thread untitled = sidebarThread(QStringLiteral("untitled"), navW1, 0);
    // Made at 08:59 today, a week after "reading", so it goes to the top although it has no
    // message.
    untitled.createdAt = today.addSecs(59 * 60);
    untitled.updatedAt = untitled.createdAt;
    notifications.post(DidUpdateThread{untitled});
    EXPECT_EQ(order(), test::lines({"untitled", "reading", "weekly"}));

    // The message at 09:08 is later than 08:59, which lifts "weekly" from last place to first.
    weekly.lastMessageAt = today.addSecs(68 * 60);
    weekly.updatedAt = weekly.lastMessageAt;
    notifications.post(DidUpdateThread{weekly});
    EXPECT_EQ(order(), test::lines({"weekly", "untitled", "reading"}));
}

TEST_F(ShellSidebarThreadLoadingTest, ACommittedListNoticeAdoptsTheStoresList)
{
    readyWorkspace({{navW1, {t2, t1}}});
    navigator->selectWyrle(navW1);
    makeModel();
    // The store holds nothing for w2 and w2 is not selected, so its notice must leave the list
    // empty.
    notifications.post(ThreadListShouldRefresh{.wyrleId = navW2, .committed = true});
    EXPECT_TRUE(home.wyrleThreads().isEmpty());
    // The list and its owner are there right after the post, taken from the store without waiting
    // for a reply.
    notifications.post(ThreadListShouldRefresh{.wyrleId = navW1, .committed = true});
    EXPECT_EQ(sidebarIds(home.wyrleThreads()), (test::lines({"t2", "t1"})));
    EXPECT_EQ(home.loadedThreadsWyrleId(), navW1);
}

// A list is told with whose it is: the overview never reads one wyrle's
// threads as another's (as loaded, or loading with the new list), and the
// rows refresh once for each list shown.
TEST_F(ShellSidebarThreadLoadingTest, AListAndWhoseItIsAreToldAsOneChange)
{
    const Thread u1 = sidebarThread(QStringLiteral("u1"), navW2, 3, QStringLiteral("Other"));
    const Thread u2 = sidebarThread(QStringLiteral("u2"), navW2, 4, QStringLiteral("Newer"));
    readyWorkspace({{navW1, {t1}}, {navW2, {u1}}});
    // Two gates are for w1's loads and two for w2's. The first pair is never released, so no reply
    // for w1 can add to the counts.
    const QList<std::shared_ptr<fake::Gate>> held{lists().hold(), lists().hold(), lists().hold(), lists().hold()};
    ShellSidebarModel &sidebar = shownOnW1();
    ASSERT_TRUE(arrived(held[0]) && arrived(held[1]));

    int listDeliveries = 0;
    int rowRefreshes = 0;
    QStringList misread;
    // Connected only after w1 is on screen, so the counts start with the switch to w2.
    QObject::connect(&home, &HomeState::changed, &sidebar, [&](HomeState::Fields fields) {
        using enum HomeState::Field;
        if (!fields.contains(wyrleThreads) && !fields.contains(loadedThreadsWyrleId))
            return;
        ++listDeliveries;
        for (const Thread &thread : home.wyrleThreads()) {
            // Had the list been told before its owner, u1 would be read here while w1 still
            // counted as loaded, and would land in `misread`. An unset owner equals no id and
            // counts as misread too.
            if (thread.wyrleId != home.loadedThreadsWyrleId())
                misread << thread.id;
        }
    });
    QObject::connect(&sidebar, &ShellSidebarModel::changed, &sidebar,
        [&](ShellSidebarModel::Field field) { rowRefreshes += field == ShellSidebarModel::Field::rowInputs; });

    navigator->selectWyrle(navW2);
    ASSERT_TRUE(arrived(held[2]) && arrived(held[3]));
    EXPECT_EQ(sidebarIds(home.wyrleThreads()), test::lines({"u1"}));
    EXPECT_EQ(home.loadedThreadsWyrleId(), navW2);
    // The list and its owner both change with the switch, yet only one delivery may carry them.
    EXPECT_EQ(listDeliveries, 1);
    EXPECT_EQ(rowRefreshes, 1);

    // Only the active reply is released; the archived one stays held, so the second row refresh
    // can only come from the new active list.
    const std::shared_ptr<fake::Gate> active =
        held[2]->request().query().contains("include_archived=true") ? held[3] : held[2];
    active->release(listReply({u2, u1}));
    ASSERT_TRUE(test::pumpUntil([&] { return home.wyrleThreads().size() == 2; }));
    EXPECT_EQ(listDeliveries, 2);
    EXPECT_EQ(rowRefreshes, 2);
    EXPECT_TRUE(misread.isEmpty()) << misread.join(u' ').toStdString();
}

} // namespace
} // namespace quorell

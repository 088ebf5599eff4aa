// What the sidebar derives for its view and how it follows the shell: the
// rows' context, the clock, the archived section under a search, the keyed
// loads of the selected wyrle.

#include "viewmodels/sidebar/ShellSidebarModel.h"

#include "services/threads/ThreadNotifications.h"
#include "tests/viewmodels/sidebar/ShellSidebarFixture.h"
#include "viewmodels/sidebar/WyrleSwitcher.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

namespace quorell {
namespace {

using test::navW1;
using test::navW2;
using test::sidebarIds;
using test::sidebarThread;

class ShellSidebarModelTest : public test::ShellSidebarFixture
{
protected:
    // One "id:label" per row in shown order, with "-" for a row without activity, so "a:Unread"
    // and "a:-" tell the two states of thread a apart.
    static QStringList kinds(const QList<ShellSidebarThreadRow> &rows)
    {
        QStringList shown;
        for (const ShellSidebarThreadRow &row : rows)
            shown << row.thread->id + QLatin1Char(':') + (row.activity ? row.activity->label() : QStringLiteral("-"));
        return shown;
    }
};

TEST_F(ShellSidebarModelTest, TheThreadOnScreenIsNeitherUnsentNorUnread)
{
    navigator->selectWyrle(navW1);
    ShellSidebarModel &sidebar = makeModel();
    home.setWyrleThreads({sidebarThread(QStringLiteral("a"), navW1, 2), sidebarThread(QStringLiteral("b"), navW1, 1)});
    unreadReplies = {QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_EQ(kinds(sidebar.threadRows()), test::lines({"a:Unread", "b:Unread"}));

    // The spy starts after the first read of the rows, so what it holds comes from the change of
    // the visible thread.
    QSignalSpy rowsChanged(&sidebar, &ShellSidebarModel::changed);
    appState->setVisibleThreadId(QStringLiteral("a"));
    EXPECT_TRUE(rowsChanged.contains(QVariantList{QVariant::fromValue(ShellSidebarModel::Field::rowInputs)}));
    // `unreadReplies` still names both threads. That a loses its mark shows that the model takes
    // the visible thread out of the context, while b is untouched.
    EXPECT_EQ(kinds(sidebar.threadRows()), test::lines({"a:-", "b:Unread"}));
}

// A turn's session can end before the thread's new copy is fetched: the
// message that started the turn keeps the thread first and dates its row
// until the listed copy shows a message at least as recent.
TEST_F(ShellSidebarModelTest, ALiveTurnsMessageLeadsUntilTheListShowsIt)
{
    navigator->selectWyrle(navW1);
    ShellSidebarModel &sidebar = makeModel();
    // Same day and hour as sidebarThread(), so at(7) falls between a thread of minute 5 and a
    // message of minute 8.
    const auto at = [](int minute) { return QDateTime(QDate(2026, 3, 1), QTime(10, minute), Qt::UTC); };
    const Thread newer = sidebarThread(QStringLiteral("newer"), navW1, 5);
    Thread sent = sidebarThread(QStringLiteral("sent"), navW1, 2);
    home.setWyrleThreads({newer, sent});
    const auto order = [&] {
        QStringList shown;
        for (const ShellSidebarThreadRow &row : sidebar.threadRows())
            shown << row.thread->id + QLatin1Char(' ') + row.activityAt.toString(QStringLiteral("HH:mm"));
        return shown;
    };
    // Neither thread has a message time yet, so the rows are dated by the threads' own times.
    EXPECT_EQ(order(), test::lines({"newer 10:05", "sent 10:02"}));

    // The turn runs, then its session goes.
    activities.insert(sent.id, ConversationActivity::moving(QStringLiteral("Sent to the agent")));
    // The turn starts at 10:07, later than the other thread's 10:05, so the thread dated 10:02
    // moves to the top.
    liveTurnStarts.insert(sent.id, at(7));
    // The fixture's maps are plain fields that signal nothing, so the model has to be told to read
    // them again.
    sidebar.rowInputsChanged();
    EXPECT_EQ(order(), test::lines({"sent 10:07", "newer 10:05"}));
    activities.clear();
    liveTurnStarts.clear();
    sidebar.rowInputsChanged();
    // Both maps are empty now, so 10:07 can only come from what the model kept when the turn was
    // live.
    EXPECT_EQ(order(), test::lines({"sent 10:07", "newer 10:05"})) << "the turn's end moves nothing";

    // The fetched copy holds the reply; nothing is kept beyond it.
    sent.lastMessageAt = at(8);
    // The listed message at 10:08 is at least as recent as the kept 10:07, so the list's own time
    // takes over.
    home.setWyrleThreads({newer, sent});
    EXPECT_EQ(order(), test::lines({"sent 10:08", "newer 10:05"}));
    // Taking the message time away again exposes a leftover: had the model merely hidden the kept
    // 10:07, the thread would lead once more instead of returning to 10:02.
    sent.lastMessageAt.reset();
    home.setWyrleThreads({newer, sent});
    EXPECT_EQ(order(), test::lines({"newer 10:05", "sent 10:02"}));
}

TEST_F(ShellSidebarModelTest, TheRowsClockMovesEveryThirtySecondsAndSendsNothing)
{
    ShellSidebarModel &sidebar = makeModel();
    // Read from the model rather than written out, so the steps below are measured from its own
    // starting time.
    const QDateTime created = sidebar.now();
    sidebar.shown();
    clock.advance(std::chrono::seconds(29));
    // Running the loop gives a tick that came too early the chance to show itself; without it the
    // next check would pass untested.
    test::pumpEvents();
    EXPECT_EQ(sidebar.now(), created);
    // The total is now 29 + 1 = 30 seconds, exactly one step.
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(test::pumpUntil([&] { return sidebar.now() == created.addSecs(30); }));
    // A second step shows that the tick repeats and moves on from the first, to 60 seconds after
    // the start.
    clock.advance(std::chrono::seconds(30));
    ASSERT_TRUE(test::pumpUntil([&] { return sidebar.now() == created.addSecs(60); }));
    EXPECT_TRUE(listRequests().isEmpty());
}

// The person's record arrives after the sidebar was made (a start again
// shows the content before the workspace answers) and changes with a profile
// edit: the view hears of each and the switcher names the record of now.
TEST_F(ShellSidebarModelTest, TheSwitcherNamesThePersonAsTheirRecordArrivesAndChanges)
{
    ShellSidebarModel &sidebar = makeModel();
    // With no record set, the name falls back to a general word.
    EXPECT_EQ(sidebar.switcher().accountName(), QStringLiteral("Account"));
    QList<ShellSidebarModel::Field> told;
    QObject::connect(&sidebar, &ShellSidebarModel::changed, &sidebar,
        [&](ShellSidebarModel::Field field) { told << field; });
    const auto toldRowInputs = [&] { return told.contains(ShellSidebarModel::Field::rowInputs); };

    // The record has no name yet, so the email address stands in for it. The checks follow without
    // running the loop, so the view has to be told during set() itself.
    backendUser.set(User{.id = QStringLiteral("p1"), .email = QStringLiteral("ada@example.com")});
    EXPECT_TRUE(toldRowInputs());
    EXPECT_EQ(sidebar.switcher().accountName(), QStringLiteral("ada@example.com"));

    // Emptied so that the next check cannot be satisfied by the signal of the first record.
    told.clear();
    backendUser.set(
        User{.id = QStringLiteral("p1"), .email = QStringLiteral("ada@example.com"), .name = QStringLiteral("Ada")});
    EXPECT_TRUE(toldRowInputs());
    EXPECT_EQ(sidebar.switcher().accountName(), QStringLiteral("Ada"));
}

TEST_F(ShellSidebarModelTest, ASearchKeepsTheArchivedSectionOpenUntilItEnds)
{
    navigator->selectWyrle(navW1);
    ShellSidebarModel &sidebar = makeModel();
    sidebar.setArchivedThreads({sidebarThread(QStringLiteral("plan"), navW1, 1, QStringLiteral("Plan"), true),
        sidebarThread(QStringLiteral("misc"), navW1, 2, QStringLiteral("Misc"), true)});
    // Having archived threads does not open the section by itself.
    EXPECT_FALSE(sidebar.isArchivedExpanded());

    // The filter ignores the folded text and picks by id, so the test depends on the section's
    // handling and not on how titles are matched.
    sidebar.setThreadSearchFilter(
        [](const Thread &thread, const FoldedText &) { return thread.id == QStringLiteral("plan"); });
    EXPECT_TRUE(sidebar.isArchivedExpanded());
    // Asking for the section during a search leaves nothing behind: it is closed again once the
    // filter goes.
    sidebar.setShowsArchived(true);
    EXPECT_EQ(sidebarIds(sidebar.archivedRows()), test::lines({"plan"}));

    // An empty function means no filter, so both archived threads return.
    sidebar.setThreadSearchFilter({});
    EXPECT_FALSE(sidebar.isArchivedExpanded());
    EXPECT_EQ(sidebar.archivedRows().size(), 2);
}

TEST_F(ShellSidebarModelTest, CopyingAsMarkdownWaitsForTheSelectedWyrlesList)
{
    navigator->selectWyrle(navW1);
    ShellSidebarModel &sidebar = makeModel();
    Thread thread = sidebarThread(QStringLiteral("t"), navW1, 1);
    // A thread with messages, so the refusal below cannot be put down to there being nothing to
    // copy.
    thread.messageCount = 3;
    home.setWyrleThreads({thread});
    // The loaded list is said to belong to the other wyrle while navW1 is selected; this mismatch
    // is what blocks copying.
    home.setLoadedThreadsWyrleId(navW2);
    EXPECT_FALSE(sidebar.canCopyThreadMarkdown(thread));
    // Called despite the refusal to check that the action guards itself. No "action_intent" event
    // means that it stopped before an attempt was begun.
    sidebar.copyThreadAsMarkdown(thread);
    EXPECT_TRUE(analyticsClient.named(QStringLiteral("action_intent")).isEmpty());
}

TEST_F(ShellSidebarModelTest, AWaitingConversationAnywhereMarksTheActivityRow)
{
    ShellSidebarModel &sidebar = makeModel();
    EXPECT_FALSE(sidebar.hasWaitingConversation());
    // This thread is in no list of the sidebar, and a moving conversation does not count as
    // waiting.
    activities.insert(QStringLiteral("elsewhere"), ConversationActivity::moving(QStringLiteral("Sent to Ada")));
    EXPECT_FALSE(sidebar.hasWaitingConversation());
    // The answer changes without a call to rowInputsChanged(), so the model asks for the live
    // activities at each call instead of keeping a result.
    activities.insert(QStringLiteral("other"), ConversationActivity::waiting(QStringLiteral("Needs your OK")));
    EXPECT_TRUE(sidebar.hasWaitingConversation());
}

TEST_F(ShellSidebarModelTest, SwitchingWyrlesMidLoadDropsTheEarlierWyrlesAnswers)
{
    readyWorkspace({});
    // Showing the sidebar sends two list requests, active and archived, and each gate catches one.
    // Both holds are set up before the standing reply, which then answers the requests for the
    // second wyrle.
    const std::shared_ptr<fake::Gate> first = lists().hold();
    const std::shared_ptr<fake::Gate> second = lists().hold();
    lists().always(listReply({}));
    navigator->selectWyrle(navW1);
    ShellSidebarModel &sidebar = makeModel();
    sidebar.shown();
    // Both requests must be in flight before the switch; otherwise there would be no earlier
    // answer left to drop.
    ASSERT_TRUE(arrived(first) && arrived(second));

    navigator->selectWyrle(navW2);
    // The second wyrle finishes loading while the first one's requests are still held, so the old
    // answers are certain to come last.
    ASSERT_TRUE(test::pumpUntil([&] { return home.loadedThreadsWyrleId() == navW2; }));
    // Both gates give the same archived thread of navW1, so wrongly applying either answer would
    // show in one of the lists checked below.
    for (const std::shared_ptr<fake::Gate> &gate : {first, second})
        gate->release(listReply({sidebarThread(QStringLiteral("old"), navW1, 1, {}, true)}));
    // Waits until the late answers have been dealt with; checking sooner would pass simply because
    // they had not been handled yet.
    ASSERT_TRUE(settled());
    EXPECT_EQ(home.loadedThreadsWyrleId(), navW2);
    EXPECT_TRUE(home.wyrleThreads().isEmpty());
    EXPECT_TRUE(sidebar.archivedThreads().isEmpty());
    EXPECT_EQ(sidebar.archivedLoadEndedWyrleId(), navW2);
}

TEST_F(ShellSidebarModelTest, NoticesForTheSelectedWyrleRefreshItsLists)
{
    readyWorkspace({});
    lists().always(listReply({}));
    navigator->selectWyrle(navW1);
    // The sidebar is not shown, so no first load runs and the requests seen below come from the
    // notices alone.
    makeModel();
    notifications.post(ThreadListShouldRefresh{.wyrleId = navW2});
    notifications.post(ArchivedThreadsShouldRefresh{.wyrleId = navW2});
    // Gives a request wrongly started by the other wyrle's notices time to reach the backend
    // before the list is checked.
    ASSERT_TRUE(settled());
    EXPECT_TRUE(listRequests().isEmpty());

    // One notice about the thread list refreshes both lists, the active one first.
    notifications.post(ThreadListShouldRefresh{.wyrleId = navW1});
    ASSERT_TRUE(test::pumpUntil([&] { return listRequests().size() == 2; }));
    EXPECT_EQ(listRequests(), test::lines({"w1 active", "w1 archived"}));
}

} // namespace
} // namespace quorell

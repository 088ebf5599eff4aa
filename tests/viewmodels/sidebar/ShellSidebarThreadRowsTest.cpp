/*
 * Checks how the shell's list and the archived list become sidebar rows: which copy of a thread
 * counts, how rows are grouped and ordered, what dates them and what titles them. Activities and
 * unlisted messages are handed in as lambdas, so no model, store or request takes part. Rows are
 * made in two steps: activeThreads picks and sorts the threads, and threadRows then adds activity
 * and dates and settles the final order.
 */
#include "viewmodels/sidebar/ShellSidebarThreadRows.h"

#include "tests/viewmodels/sidebar/ShellSidebarFixture.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::sidebarIds;
using test::sidebarThread;

const QString rowsW1 = QStringLiteral("w1");

// Takes the thread by value, so one base can give several copies that differ only in flag and
// date. They are dated from 11:00 on, later than what sidebarThread makes.
Thread updatedAt(Thread thread, int minute, bool archived)
{
    thread.isArchived = archived;
    thread.updatedAt = QDateTime(QDate(2026, 3, 1), QTime(11, minute), Qt::UTC);
    return thread;
}

QStringList rowIds(const QList<ShellSidebarThreadRow> &rows)
{
    QStringList ids;
    for (const ShellSidebarThreadRow &row : rows)
        ids.append(row.thread->id);
    return ids;
}

// The same thread can sit in both lists at once, for instance after being archived elsewhere, so
// its section has to follow from the dates and not from the list it was found in.
TEST(ShellSidebarThreadRows, TheNewestCopyOfAThreadDecidesItsSection)
{
    const Thread base = sidebarThread(QStringLiteral("t"), rowsW1, 1);
    struct Case
    {
        const char *name;
        QList<Thread> wyrleThreads;
        QList<Thread> archived;
        QStringList active;
        QStringList archivedRows;
    };
    // In the first case the listed copy is from 11:01 and the archived one from 11:02, so "t" is
    // archived; the second case swaps the dates and the outcome.
    const QList<Case> cases{
        {"archived later than the listed copy", {updatedAt(base, 1, false)}, {updatedAt(base, 2, true)}, {},
            test::lines({"t"})},
        {"unarchived later than the archived copy", {updatedAt(base, 2, false)}, {updatedAt(base, 1, true)},
            test::lines({"t"}), {}},
        {"an undated copy never wins over a dated one", {updatedAt(base, 1, false)}, {[&] {
             Thread t = base;
             t.isArchived = true;
             // With its date gone, the archived copy loses to the listed one from 11:01, and "t"
             // stays active.
             t.updatedAt.reset();
             return t;
         }()},
            test::lines({"t"}), {}},
        {"an archived copy of another wyrle is not listed", {},
            {sidebarThread(QStringLiteral("x"), QStringLiteral("w2"), 1, {}, true)}, {}, {}},
        {"an archived flag in the shell's list hides the row", {updatedAt(base, 1, true)}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        // Both functions get the same two lists, so a thread shown in both sections, or missing
        // from the one it belongs to, fails here. In the last two cases neither section may show
        // anything.
        EXPECT_EQ(sidebarIds(sidebarrows::activeThreads(c.wyrleThreads, c.archived)), c.active) << c.name;
        EXPECT_EQ(sidebarIds(sidebarrows::archivedRows(c.wyrleThreads, c.archived, rowsW1)), c.archivedRows) << c.name;
    }
}

TEST(ShellSidebarThreadRows, ConversationsThatDoSomethingComeBeforeNewerSilentOnes)
{
    // Newest first: silent, unread, waiting, silent2, unsent.
    const QList<Thread> listed{sidebarThread(QStringLiteral("unsent"), rowsW1, 1),
        sidebarThread(QStringLiteral("silent"), rowsW1, 5), sidebarThread(QStringLiteral("waiting"), rowsW1, 3),
        sidebarThread(QStringLiteral("unread"), rowsW1, 4), sidebarThread(QStringLiteral("silent2"), rowsW1, 2)};
    // The two silent threads have no entry, which the lambda below turns into nullopt: no activity
    // at all.
    const QHash<QString, ConversationActivity> activities{{QStringLiteral("waiting"),
                                                              ConversationActivity::waiting(
                                                                  QStringLiteral("Needs your OK"))},
        {QStringLiteral("unsent"), ConversationActivity::unsent()},
        {QStringLiteral("unread"), ConversationActivity::unread()}};
    const auto activityOf = [&](const Thread &thread) -> std::optional<ConversationActivity> {
        return activities.contains(thread.id) ? std::optional(activities.value(thread.id)) : std::nullopt;
    };
    // The empty last argument stands for no unlisted messages, so rows are dated by their listed
    // copies alone.
    const QList<ShellSidebarThreadRow> rows =
        sidebarrows::threadRows(sidebarrows::activeThreads(listed, {}), activityOf, {});
    // "waiting" (10:03) and "unsent" (10:01) pass "silent" (10:05). Being unread lifts nothing:
    // "unread" (10:04) keeps its place by date between the two silent ones.
    EXPECT_EQ(rowIds(rows), (test::lines({"waiting", "unsent", "silent", "unread", "silent2"})));
    EXPECT_EQ(rows.first().activity, activities.value(QStringLiteral("waiting")));
}

// A message the listed copy does not show yet dates the row and places it
// among the others of its group; an older one changes nothing.
TEST(ShellSidebarThreadRows, AnUnlistedMessageDatesItsRowAndPlacesIt)
{
    const auto at = [](int minute) { return QDateTime(QDate(2026, 3, 1), QTime(10, minute), Qt::UTC); };
    const QList<Thread> listed{sidebarThread(QStringLiteral("older"), rowsW1, 2),
        sidebarThread(QStringLiteral("newer"), rowsW1, 5), sidebarThread(QStringLiteral("oldest"), rowsW1, 1)};
    // "older" is listed at 10:02 but has a message from 10:07; the one for "oldest", from 10:00,
    // is earlier than its listed 10:01.
    const QHash<QString, QDateTime> unlisted{{QStringLiteral("older"), at(7)}, {QStringLiteral("oldest"), at(0)}};
    const sidebarrows::UnlistedMessageAt unlistedMessageAt = [&](const QString &threadId) -> std::optional<QDateTime> {
        return unlisted.contains(threadId) ? std::optional(unlisted.value(threadId)) : std::nullopt;
    };
    const auto silent = [](const Thread &) { return std::optional<ConversationActivity>(); };
    const QList<SharedThread> active = sidebarrows::activeThreads(listed, {});
    // First without unlisted messages, to show the order by listed dates that the next call
    // changes.
    EXPECT_EQ(rowIds(sidebarrows::threadRows(active, silent, {})), test::lines({"newer", "older", "oldest"}));
    const QList<ShellSidebarThreadRow> rows = sidebarrows::threadRows(active, silent, unlistedMessageAt);
    // 10:07 moves "older" ahead of "newer" at 10:05.
    EXPECT_EQ(rowIds(rows), test::lines({"older", "newer", "oldest"}));
    EXPECT_EQ(rows.at(0).activityAt, at(7));
    // The later of the two times counts, so the row keeps 10:01 and is not dated back to 10:00.
    EXPECT_EQ(rows.at(2).activityAt, at(1));
    // Still behind every thread that does something.
    const auto newerWaits = [](const Thread &thread) {
        return thread.id == QLatin1String("newer")
            ? std::optional(ConversationActivity::waiting(QStringLiteral("Needs your OK")))
            : std::nullopt;
    };
    // By date "older" (10:07) would lead, but "newer" waits for the user, and that group comes
    // first whatever the dates.
    EXPECT_EQ(rowIds(sidebarrows::threadRows(active, newerWaits, unlistedMessageAt)),
        test::lines({"newer", "older", "oldest"}));
}

TEST(ShellSidebarThreadRows, ARowIsTitledByItsProposalElseItsTitle)
{
    const Thread untitled = sidebarThread(QStringLiteral("t"), rowsW1, 1);
    EXPECT_EQ(sidebarrows::rowTitle(untitled, std::nullopt), QStringLiteral("Untitled"));
    EXPECT_EQ(
        sidebarrows::rowTitle(sidebarThread(QStringLiteral("t"), rowsW1, 1, QStringLiteral("Plan")), std::nullopt),
        QStringLiteral("Plan"));
    // A proposal is enough to title a thread that has no title of its own, in place of "Untitled".
    EXPECT_EQ(sidebarrows::rowTitle(untitled, QStringLiteral("Budget")), QStringLiteral("Budget"));
}

} // namespace
} // namespace quorell

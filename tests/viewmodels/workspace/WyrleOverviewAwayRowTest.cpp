/*
 * Checks how awayRow turns one away entry into the text, glyph, day label and action of a row. The
 * fixture holds the listed threads and the sets of task ids that are renewing, failed to renew or
 * are being changed elsewhere; rowFor passes their current state along with a fixed time, locale
 * and zone. A test therefore changes a set and asks for the row again to see the effect.
 */
#include "viewmodels/workspace/WyrleOverviewAwayRow.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A Wednesday at noon. Times of this day are shown as hours and minutes, while the day before
// reads Tue.
const QDateTime awayRowNow(QDate(2025, 3, 12), QTime(12, 0), Qt::UTC);

// Builds a run entry whose kind and unread flag are given directly, so the rows are checked apart
// from the rules that derive them.
WyrleOverviewAwayEntry awayRowRunEntry(WyrleOverviewAwayEntry::RunKind kind, std::optional<QString> threadId,
    bool unread = false, const QString &time = QStringLiteral("2025-03-12T09:05:00Z"))
{
    // The status is a filler that names no kind: the expected rows follow the kind passed in.
    AutomationRun run{.taskId = QStringLiteral("task"),
        .taskTitle = QStringLiteral("Morning digest"),
        .status = QStringLiteral("any"),
        .time = time,
        .threadId = std::move(threadId)};
    return {.value = WyrleOverviewAwayEntry::Run{run, kind, unread}, .id = QStringLiteral("run-task")};
}

class WyrleOverviewAwayRowTest : public ::testing::Test
{
protected:
    using Action = WyrleOverviewAwayRow::Action;
    using Kind = WyrleOverviewAwayEntry::RunKind;

    // Start out empty except for the listed threads, which the constructor fills. Tests set the
    // others between calls of rowFor.
    QList<Thread> listed;
    QSet<QString> renewing;
    QSet<QString> failed;
    QSet<QString> elsewhere;

    WyrleOverviewAwayRowTest()
    {
        Thread titled;
        titled.id = QStringLiteral("titled");
        titled.title = QStringLiteral("Digest notes");
        Thread untitled;
        untitled.id = QStringLiteral("untitled");
        // An empty title that is set, not a missing one; a run into this thread must not name it.
        untitled.title = QString();
        listed = {titled, untitled};
    }

    // The C locale and UTC keep the expected labels independent of the machine that runs the
    // tests.
    WyrleOverviewAwayRow rowFor(const WyrleOverviewAwayEntry &entry)
    {
        const QLocale locale = QLocale::c();
        const QTimeZone zone = QTimeZone::utc();
        return awayRow(entry,
            {.now = awayRowNow,
                .locale = locale,
                .zone = zone,
                .listedThreads = listed,
                .renewingTaskIds = renewing,
                .renewFailedTaskIds = failed,
                .automationChangesRunning = elsewhere});
    }
};

// Expected rows name only the fields that differ from the defaults, and whole rows are compared,
// so a field set by mistake fails a case too.
TEST_F(WyrleOverviewAwayRowTest, RunRowsByKind)
{
    // The default run time, 2025-03-12T09:05:00Z, is on the same day as awayRowNow and so shows as
    // 09:05.
    const std::optional<QString> day = QStringLiteral("09:05");
    // The detail names a thread only if it is listed and has a title: titled gives "Ran and wrote
    // to Digest notes", while gone and untitled give plain "Ran". The action is openRunThread in
    // all three, since opening does not depend on the name.
    const struct
    {
        const char *name;
        WyrleOverviewAwayEntry entry;
        WyrleOverviewAwayRow expected;
    } cases[] = {
        {"ran into a listed thread", awayRowRunEntry(Kind::ran, QStringLiteral("titled")),
            {.title = QStringLiteral("Morning digest"),
                .trailing = day,
                .detail = QStringLiteral("Ran and wrote to Digest notes"),
                .action = Action::openRunThread}},
        {"ran, output unread", awayRowRunEntry(Kind::ran, QStringLiteral("gone"), true),
            {.glyph = ConversationActivity::unread(),
                .title = QStringLiteral("Morning digest"),
                .trailing = day,
                .detail = QStringLiteral("Ran"),
                .action = Action::openRunThread}},
        {"ran into an untitled thread", awayRowRunEntry(Kind::ran, QStringLiteral("untitled")),
            {.title = QStringLiteral("Morning digest"),
                .trailing = day,
                .detail = QStringLiteral("Ran"),
                .action = Action::openRunThread}},
        {"running has no day", awayRowRunEntry(Kind::running, std::nullopt),
            {.glyph = ConversationActivity::moving(QStringLiteral("Running")),
                .title = QStringLiteral("Morning digest"),
                .detailActivity = ConversationActivity::moving(QStringLiteral("Running")),
                .action = Action::openRunThread}},
        {"failed", awayRowRunEntry(Kind::failed, std::nullopt),
            {.showsTriangle = true,
                .title = QStringLiteral("Morning digest"),
                .trailing = day,
                .detailActivity = ConversationActivity::broken(QStringLiteral("Stopped on a problem")),
                .action = Action::openRunThread}},
        {"skipped", awayRowRunEntry(Kind::skipped, QStringLiteral("titled")),
            {.title = QStringLiteral("Morning digest"),
                .trailing = day,
                .detail = QStringLiteral("Skipped"),
                .action = Action::showAutomationDetail}},
        {"renew", awayRowRunEntry(Kind::renew, std::nullopt),
            {.isRenewRow = true, .title = QStringLiteral("Morning digest"), .trailing = day, .action = Action::renew}},
        {"no readable time, no day", awayRowRunEntry(Kind::skipped, std::nullopt, false, QStringLiteral("later")),
            {.title = QStringLiteral("Morning digest"),
                .detail = QStringLiteral("Skipped"),
                .action = Action::showAutomationDetail}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rowFor(c.entry), c.expected) << c.name;
}

// Checks the fallbacks first, with neither title nor agent name set, then the same reply with
// both.
TEST_F(WyrleOverviewAwayRowTest, ReplyRowsNameTheAgent)
{
    ActivityAgentReply reply;
    reply.threadId = QStringLiteral("t1");
    reply.lastMessageAt = QStringLiteral("2025-03-11T18:00:00Z");
    WyrleOverviewAwayEntry entry{.value = reply, .id = QStringLiteral("reply-t1")};
    WyrleOverviewAwayRow row = rowFor(entry);
    EXPECT_EQ(row.title, QStringLiteral("Untitled"));
    EXPECT_EQ(row.detail, QStringLiteral("New reply"));
    EXPECT_EQ(row.glyph, ConversationActivity::unread());
    // The reply was sent at 18:00 the day before, only 18 hours earlier; the calendar day decides
    // the label, not a span of 24 hours.
    EXPECT_EQ(row.trailing, QStringLiteral("Tue")) << "yesterday";
    EXPECT_EQ(row.action, Action::openReplyThread);

    reply.title = QStringLiteral("Launch checklist");
    reply.agentName = QStringLiteral("Ombry");
    // The entry was built from the reply as it stood before the title and name were set, so a new
    // one is made here.
    row = rowFor({.value = reply, .id = QStringLiteral("reply-t1")});
    EXPECT_EQ(row.title, QStringLiteral("Launch checklist"));
    EXPECT_EQ(row.detail, QStringLiteral("Ombry replied"));
}

// The button counts as renewing if the task is in either set, renewing or elsewhere. Each is
// emptied before the next is filled, so that one source is seen at a time.
TEST_F(WyrleOverviewAwayRowTest, TheRenewRowFollowsRenewalsHereAndElsewhere)
{
    const WyrleOverviewAwayEntry entry = awayRowRunEntry(Kind::renew, std::nullopt);
    EXPECT_FALSE(rowFor(entry).isRenewing);
    renewing = {QStringLiteral("task")};
    EXPECT_TRUE(rowFor(entry).isRenewing);
    renewing.clear();
    elsewhere = {QStringLiteral("task")};
    EXPECT_TRUE(rowFor(entry).isRenewing) << "a change from another screen";
    elsewhere.clear();
    // A failed renewal is reported by its own flag and must leave isRenewing false, or the row
    // would look busy when nothing runs.
    failed = {QStringLiteral("task")};
    EXPECT_TRUE(rowFor(entry).renewFailed);
    EXPECT_FALSE(rowFor(entry).isRenewing);
}

} // namespace
} // namespace quorell

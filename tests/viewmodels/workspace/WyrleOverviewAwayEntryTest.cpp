/*
 * Checks how automation runs and agent replies become the entries of the away list. Small builders
 * make replies, runs and threads with just the fields a case needs, and two more reduce results to
 * their ids so that content and order are compared in one step. The tests take the stages in turn:
 * the kind of a run, the replies that count since the last visit, and the merge of both lists into
 * entries sorted by time with ids of their own.
 */
#include "viewmodels/workspace/WyrleOverviewAwayEntry.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The last visit that the reply times are measured against, 08:00:00 UTC.
const QDateTime awayVisit(QDate(2025, 3, 12), QTime(8, 0), Qt::UTC);

ActivityAgentReply awayReply(const QString &threadId, std::optional<QString> at, std::optional<QString> messageId = {})
{
    ActivityAgentReply reply;
    reply.threadId = threadId;
    reply.wyrleId = QStringLiteral("w1");
    reply.lastMessageAt = std::move(at);
    reply.lastReplyMessageId = std::move(messageId);
    return reply;
}

// The task id doubles as the title, and the entry id is built from it, so task digest is found
// again as run-digest.
AutomationRun awayRun(const QString &taskId, const QString &time, std::optional<QString> messageId = {})
{
    return AutomationRun{.taskId = taskId,
        .taskTitle = taskId,
        .status = QStringLiteral("completed"),
        .time = time,
        .messageId = std::move(messageId)};
}

Thread awayThread(const QString &id)
{
    Thread thread;
    thread.id = id;
    return thread;
}

QStringList awayIds(const QList<WyrleOverviewAwayEntry> &entries)
{
    QStringList ids;
    for (const WyrleOverviewAwayEntry &entry : entries)
        ids.append(entry.id);
    return ids;
}

QStringList awayThreadIds(const QList<ActivityAgentReply> &replies)
{
    QStringList ids;
    for (const ActivityAgentReply &reply : replies)
        ids.append(reply.threadId);
    return ids;
}

// The skip reason matters only for a skipped run: running and completed keep their kinds even with
// grant_expired set.
TEST(WyrleOverviewAwayEntry, RunKindsByStatusAndSkipReason)
{
    using Kind = WyrleOverviewAwayEntry::RunKind;
    // The status is matched by exact case, so "Running" falls through to ran, as an empty status
    // does.
    const struct
    {
        const char *status;
        std::optional<QString> skipReason;
        Kind expected;
    } cases[] = {
        {"running", QStringLiteral("grant_expired"), Kind::running},
        {"failed", std::nullopt, Kind::failed},
        {"skipped", QStringLiteral("grant_expired"), Kind::renew},
        {"skipped", QStringLiteral("paused"), Kind::skipped},
        {"skipped", std::nullopt, Kind::skipped},
        {"completed", QStringLiteral("grant_expired"), Kind::ran},
        {"Running", std::nullopt, Kind::ran},
        {"", std::nullopt, Kind::ran},
    };
    for (const auto &c : cases) {
        AutomationRun run;
        run.status = QString::fromUtf8(c.status);
        run.skipReason = c.skipReason;
        EXPECT_EQ(awayRunKind(run), c.expected)
            << c.status << " " << c.skipReason.value_or(QStringLiteral("-")).toStdString();
    }
}

TEST(WyrleOverviewAwayEntry, RepliesCountOnlyAfterTheVisitOnAListedThread)
{
    const QList<ActivityAgentReply> replies{
        awayReply(QStringLiteral("at-visit"), QStringLiteral("2025-03-12T08:00:00Z")),
        awayReply(QStringLiteral("second-later"), QStringLiteral("2025-03-12T08:00:01Z")),
        awayReply(QStringLiteral("fraction-later"), QStringLiteral("2025-03-12T08:00:00.250Z")),
        awayReply(QStringLiteral("unlisted"), QStringLiteral("2025-03-12T09:00:00Z")),
        awayReply(QStringLiteral("no-time"), std::nullopt),
        awayReply(QStringLiteral("bad-time"), QStringLiteral("2025-03-12 09:00")),
        // A second reply on a thread counts as well.
        awayReply(QStringLiteral("second-later"), QStringLiteral("2025-03-12T08:30:00Z")),
    };
    // Lists every thread used above except unlisted, so that reply is dropped for its thread
    // alone, its time being late enough.
    QList<Thread> listed;
    for (const char *id : {"at-visit", "second-later", "fraction-later", "no-time", "bad-time"})
        listed.append(awayThread(QString::fromUtf8(id)));
    // The input order is kept: second-later at 08:00:01 stays ahead of fraction-later at
    // 08:00:00.250. Sorting is left to awayEntries.
    EXPECT_EQ(awayThreadIds(awayRepliesSince(replies, awayVisit, listed)),
        (QStringList{QStringLiteral("second-later"), QStringLiteral("fraction-later"),
            QStringLiteral("second-later")}));
    EXPECT_TRUE(awayRepliesSince(replies, std::nullopt, listed).isEmpty()) << "no reply without a last visit";
}

// A run and a reply are paired by message id. The digest run and the digest-thread reply share m1,
// so only the run is listed, at its own time of 08:29.
TEST(WyrleOverviewAwayEntry, ARunStandsForTheReplyItWrote)
{
    const QList<ActivityAgentReply> replies{
        awayReply(QStringLiteral("digest-thread"), QStringLiteral("2025-03-12T08:30:00Z"), QStringLiteral("m1")),
        awayReply(QStringLiteral("chat"), QStringLiteral("2025-03-12T08:20:00Z"), QStringLiteral("m2")),
        awayReply(QStringLiteral("no-id"), QStringLiteral("2025-03-12T08:10:00Z")),
    };
    const QList<AutomationRun> runs{
        awayRun(QStringLiteral("digest"), QStringLiteral("2025-03-12T08:29:00Z"), QStringLiteral("m1")),
        awayRun(QStringLiteral("read-already"), QStringLiteral("2025-03-12T08:25:00Z"), QStringLiteral("m9")),
        awayRun(QStringLiteral("silent"), QStringLiteral("2025-03-12T08:15:00Z")),
    };
    // The silent run and the no-id reply both lack a message id. That does not pair them, and both
    // appear.
    const QList<WyrleOverviewAwayEntry> entries = awayEntries(replies, runs);
    EXPECT_EQ(awayIds(entries),
        (QStringList{QStringLiteral("run-digest"), QStringLiteral("run-read-already"), QStringLiteral("reply-chat"),
            QStringLiteral("run-silent"), QStringLiteral("reply-no-id")}));
    EXPECT_TRUE(entries.at(0).run()->isUnread) << "its output is still an unread reply";
    // Its message m9 belongs to none of the replies passed in, so the run counts as read.
    EXPECT_FALSE(entries.at(1).run()->isUnread);
    EXPECT_FALSE(entries.at(3).run()->isUnread);
}

// Equal times keep the merge order, replies before runs, and 08:30:00.000Z equals 08:30:00Z.
// Entries without a readable time go last, again replies first.
TEST(WyrleOverviewAwayEntry, NewestFirstWithTiesInMergeOrderAndUniqueIds)
{
    const QString same = QStringLiteral("2025-03-12T08:30:00Z");
    const QList<ActivityAgentReply> replies{
        awayReply(QStringLiteral("r1"), same),
        awayReply(QStringLiteral("undated"), QStringLiteral("yesterday")),
        awayReply(QStringLiteral("r2"), QStringLiteral("2025-03-12T08:30:00.000Z")),
    };
    const QList<AutomationRun> runs{
        awayRun(QStringLiteral("bad"), QStringLiteral("soon")),
        awayRun(QStringLiteral("t"), same),
        awayRun(QStringLiteral("t"), QStringLiteral("2025-03-12T08:45:00.5Z")),
    };
    // Ids are made unique after sorting: the t run at 08:45 comes second in the input but first in
    // the list, so it gets run-t and the 08:30 one gets run-t#2.
    EXPECT_EQ(awayIds(awayEntries(replies, runs)),
        (QStringList{QStringLiteral("run-t"), QStringLiteral("reply-r1"), QStringLiteral("reply-r2"),
            QStringLiteral("run-t#2"), QStringLiteral("reply-undated"), QStringLiteral("run-bad")}));
}

} // namespace
} // namespace quorell

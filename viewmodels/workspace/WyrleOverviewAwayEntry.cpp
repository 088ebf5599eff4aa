/*
 * Brings unread agent replies and automation runs together in one list for the time the user was
 * away. One function narrows the replies to those that arrived since the last visit on threads
 * still listed; another merges replies with runs, leaves out a reply that a run already tells,
 * sorts by date and makes the row ids unique. Every function works from its arguments alone and
 * keeps no state, so the same input gives the same entries in the same order.
 */
#include "viewmodels/workspace/WyrleOverviewAwayEntry.h"

#include "base/time/Iso8601.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>
#include <limits>

namespace quorell {

std::optional<QDateTime> WyrleOverviewAwayEntry::date() const
{
    if (const Run *entry = run())
        return entry->run.date();
    // The variant holds either a run or a reply, so once run() is null, reply() points at a value.
    return parseISO8601Timestamp(reply()->lastMessageAt);
}

// A status other than the three named, an unknown one included, falls through to ran. A skipped
// run is split by its reason: "grant_expired" becomes renew, which offers a renewal, and any other
// reason stays skipped.
WyrleOverviewAwayEntry::RunKind awayRunKind(const AutomationRun &run)
{
    using Kind = WyrleOverviewAwayEntry::RunKind;
    if (run.status == QLatin1String("running"))
        return Kind::running;
    if (run.status == QLatin1String("failed"))
        return Kind::failed;
    if (run.status == QLatin1String("skipped"))
        return run.skipReason == QStringLiteral("grant_expired") ? Kind::renew : Kind::skipped;
    return Kind::ran;
}

QList<ActivityAgentReply> awayRepliesSince(const QList<ActivityAgentReply> &replies,
    const std::optional<QDateTime> &lastVisit, const QList<Thread> &listedThreads)
{
    QList<ActivityAgentReply> since;
    if (!lastVisit)
        return since;
    QSet<QString> repliedIn;
    for (const ActivityAgentReply &reply : replies) {
        const std::optional<QDateTime> at = parseISO8601Timestamp(reply.lastMessageAt);
        // Strictly later: a reply stamped at the very moment of the last visit is left out.
        if (at && *at > *lastVisit) {
            since.append(reply);
            repliedIn.insert(reply.threadId);
        }
    }
    // The few threads replied in are looked for among the thousands listed,
    // not the other way round.
    QSet<QString> listed;
    // Each id found is taken out of repliedIn, so the walk ends once all are found: with replies
    // in two threads at positions 3 and 10 of 5000, it stops after the tenth.
    for (auto thread = listedThreads.cbegin(); thread != listedThreads.cend() && !repliedIn.isEmpty(); ++thread) {
        if (repliedIn.remove(thread->id))
            listed.insert(thread->id);
    }
    since.removeIf([&listed](const ActivityAgentReply &reply) { return !listed.contains(reply.threadId); });
    return since;
}

QList<WyrleOverviewAwayEntry> awayEntries(const QList<ActivityAgentReply> &replies, const QList<AutomationRun> &runs)
{
    QSet<QString> runMessageIds;
    for (const AutomationRun &run : runs) {
        if (run.messageId)
            runMessageIds.insert(*run.messageId);
    }
    // Gathered from all the replies, before any is left out below, so a run that takes the place
    // of a reply can still be marked unread.
    QSet<QString> unreadMessageIds;
    for (const ActivityAgentReply &reply : replies) {
        if (reply.lastReplyMessageId)
            unreadMessageIds.insert(*reply.lastReplyMessageId);
    }

    QList<WyrleOverviewAwayEntry> entries;
    for (const ActivityAgentReply &reply : replies) {
        // A reply without a message id cannot be matched to a run and stays. With a reply whose
        // last message is m1 and a run whose message is m1, only the run is added, with its unread
        // flag set.
        if (!reply.lastReplyMessageId || !runMessageIds.contains(*reply.lastReplyMessageId))
            entries.append({.value = reply, .id = QStringLiteral("reply-") + reply.threadId});
    }
    for (const AutomationRun &run : runs) {
        const bool unread = run.messageId && unreadMessageIds.contains(*run.messageId);
        entries.append({.value = WyrleOverviewAwayEntry::Run{run, awayRunKind(run), unread},
            .id = QStringLiteral("run-") + run.taskId});
    }

    // The distant past for what has no date; stable, so ties keep the merge order.
    const auto sortKey = [](const WyrleOverviewAwayEntry &entry) {
        const std::optional<QDateTime> at = entry.date();
        return at ? at->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    };
    std::stable_sort(entries.begin(), entries.end(),
        [&](const WyrleOverviewAwayEntry &a, const WyrleOverviewAwayEntry &b) { return sortKey(a) > sortKey(b); });

    // Numbered after the sort, so the newest run of a task keeps the bare id: three runs of t1
    // become run-t1, run-t1#2 and run-t1#3, from newest to oldest.
    QHash<QString, int> seen;
    for (WyrleOverviewAwayEntry &entry : entries) {
        if (const int count = ++seen[entry.id]; count > 1)
            entry.id += QLatin1Char('#') + QString::number(count);
    }
    return entries;
}

} // namespace quorell

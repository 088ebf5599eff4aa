#include "viewmodels/sidebar/ShellSidebarThreadRows.h"

#include "models/workspace/ThreadRules.h"
#include "models/workspace/WorkspaceCollections.h"

#include <QtCore/QHash>

#include <algorithm>

namespace quorell::sidebarrows {

namespace {

// A thread whose newest copy among both lists is archived counts as archived
// even when this copy still says otherwise, and the other way round.
bool newestCopyIsArchived(const QHash<QString, Thread> &latest, const Thread &thread)
{
    const auto newest = latest.constFind(thread.id);
    return newest != latest.cend() ? newest->isArchived : thread.isArchived;
}

bool waitsBehindActiveRows(const std::optional<ConversationActivity> &activity)
{
    return !activity || activity->kind == ConversationActivity::Kind::unread;
}

} // namespace

QList<Thread> activeThreads(const QList<Thread> &wyrleThreads, const QList<Thread> &archivedThreads)
{
    const QHash<QString, Thread> latest = latestById(wyrleThreads + archivedThreads);
    QList<Thread> active;
    for (const Thread &thread : wyrleThreads) {
        if (!thread.isArchived && !newestCopyIsArchived(latest, thread))
            active.append(thread);
    }
    sortThreadsByRecency(active);
    return active;
}

QList<ShellSidebarThreadRow> threadRows(const QList<Thread> &activeThreads,
    const std::function<std::optional<ConversationActivity>(const Thread &thread)> &activityOf,
    const UnlistedMessageAt &unlistedMessageAt, const ShellSidebarThreadFilter &filter)
{
    QList<ShellSidebarThreadRow> rows;
    for (const Thread &thread : activeThreads) {
        QDateTime at = activityDate(thread);
        if (const std::optional<QDateTime> unlisted = unlistedMessageAt ? unlistedMessageAt(thread.id) : std::nullopt;
            unlisted && *unlisted > at)
            at = *unlisted;
        rows.append({thread, activityOf(thread), at});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const ShellSidebarThreadRow &a, const ShellSidebarThreadRow &b) {
        return a.activityAt > b.activityAt;
    });
    QList<ShellSidebarThreadRow> doing;
    QList<ShellSidebarThreadRow> quiet;
    for (ShellSidebarThreadRow &row : rows)
        (waitsBehindActiveRows(row.activity) ? quiet : doing).append(std::move(row));
    rows = doing + quiet;
    if (filter)
        rows.removeIf([&filter](const ShellSidebarThreadRow &row) { return !filter(row.thread); });
    return rows;
}

QList<Thread> archivedRows(const QList<Thread> &wyrleThreads, const QList<Thread> &archivedThreads,
    const std::optional<QString> &selectedWyrleId, const ShellSidebarThreadFilter &filter)
{
    const QHash<QString, Thread> latest = latestById(wyrleThreads + archivedThreads);
    QList<Thread> rows;
    for (const Thread &thread : archivedThreads) {
        if (thread.wyrleId == selectedWyrleId && newestCopyIsArchived(latest, thread) && (!filter || filter(thread)))
            rows.append(thread);
    }
    sortThreadsByRecency(rows);
    return rows;
}

QString rowTitle(const Thread &thread, const std::optional<QString> &proposalTitle)
{
    if (proposalTitle)
        return *proposalTitle;
    return thread.title.value_or(QStringLiteral("Untitled"));
}

} // namespace quorell::sidebarrows

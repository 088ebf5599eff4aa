#include "viewmodels/sidebar/ShellSidebarThreadRows.h"

#include "models/workspace/ThreadRules.h"
#include "models/workspace/WorkspaceCollections.h"

#include <QtCore/QHash>

#include <algorithm>
#include <vector>

namespace quorell::sidebarrows {

namespace {

// A thread whose newest copy among both lists is archived counts as archived
// even when this copy still says otherwise, and the other way round.
bool newestCopyIsArchived(const QHash<QString, const Thread *> &newest, const Thread &thread)
{
    const auto found = newest.constFind(thread.id);
    return found != newest.cend() ? (*found)->isArchived : thread.isArchived;
}

bool waitsBehindActiveRows(const std::optional<ConversationActivity> &activity)
{
    return !activity || activity->kind == ConversationActivity::Kind::unread;
}

} // namespace

QList<Thread> activeThreads(const QList<Thread> &wyrleThreads, const QList<Thread> &archivedThreads)
{
    const QHash<QString, const Thread *> latest = newestCopiesById(wyrleThreads, archivedThreads);
    QList<Thread> active;
    active.reserve(wyrleThreads.size());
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
    struct Key
    {
        qsizetype index;
        QDateTime at;
        std::optional<ConversationActivity> activity;
    };
    std::vector<Key> keys;
    keys.reserve(activeThreads.size());
    for (qsizetype i = 0; i < activeThreads.size(); ++i) {
        const Thread &thread = activeThreads.at(i);
        if (filter && !filter(thread))
            continue;
        QDateTime at = activityDate(thread);
        if (const std::optional<QDateTime> unlisted = unlistedMessageAt ? unlistedMessageAt(thread.id) : std::nullopt;
            unlisted && *unlisted > at)
            at = *unlisted;
        keys.push_back({i, std::move(at), activityOf(thread)});
    }
    // Ordered by their keys, so that no thread moves until it is placed: the
    // rows doing something first, each part newest first, ties as listed.
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) { return a.at > b.at; });
    std::stable_partition(keys.begin(), keys.end(), [](const Key &key) { return !waitsBehindActiveRows(key.activity); });
    QList<ShellSidebarThreadRow> rows;
    rows.reserve(qsizetype(keys.size()));
    for (Key &key : keys)
        rows.append({activeThreads.at(key.index), std::move(key.activity), std::move(key.at)});
    return rows;
}

QList<Thread> archivedRows(const QList<Thread> &wyrleThreads, const QList<Thread> &archivedThreads,
    const std::optional<QString> &selectedWyrleId, const ShellSidebarThreadFilter &filter)
{
    const QHash<QString, const Thread *> latest = newestCopiesById(wyrleThreads, archivedThreads);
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

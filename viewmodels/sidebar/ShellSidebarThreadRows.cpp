/*
 * Turns raw thread lists into the ordered rows of the sidebar's active and archived sections. For
 * the active section, activeThreads filters and sorts, then threadRows adds the activities and
 * moves busy rows to the front; archivedRows filters and sorts in one go. Nothing is stored
 * between calls.
 */
#include "viewmodels/sidebar/ShellSidebarThreadRows.h"

#include "models/workspace/ThreadRules.h"
#include "models/workspace/WorkspaceCollections.h"

#include <QtCore/QHash>

#include <algorithm>
#include <vector>

namespace quorell {

QList<SharedThread> sharedThreads(QList<Thread> threads)
{
    // The list's own copy never detaches, so its threads stay where they are.
    const auto list = std::make_shared<const QList<Thread>>(std::move(threads));
    QList<SharedThread> shared;
    shared.reserve(list->size());
    // Each pointer is made with shared_ptr's aliasing constructor: it points at one thread but
    // owns the whole list, so a single remaining row keeps the entire list in memory.
    for (const Thread &thread : *list)
        shared.append(SharedThread(list, &thread));
    return shared;
}

namespace sidebarrows {

namespace {

// A thread whose newest copy among both lists is archived counts as archived
// even when this copy still says otherwise, and the other way round.
bool newestCopyIsArchived(const QHash<QString, const Thread *> &newest, const Thread &thread)
{
    // An id missing from the map falls back on the copy's own flag. The map holds bare pointers,
    // so the threads they point at must outlive it.
    const auto found = newest.constFind(thread.id);
    return found != newest.cend() ? (*found)->isArchived : thread.isArchived;
}

bool waitsBehindActiveRows(const std::optional<ConversationActivity> &activity)
{
    return !activity || activity->kind == ConversationActivity::Kind::unread;
}

} // namespace

QList<SharedThread> activeThreads(const QList<Thread> &wyrleThreads, const QList<Thread> &archivedThreads)
{
    const QHash<QString, const Thread *> latest = newestCopiesIfAnyArchived(wyrleThreads, archivedThreads);
    QList<SharedThread> active = sharedThreads(wyrleThreads);
    // Both tests are needed: a copy marked archived goes even when a newer copy is active, and a
    // copy marked active goes when the newest one is archived.
    active.removeIf(
        [&latest](const SharedThread &thread) { return thread->isArchived || newestCopyIsArchived(latest, *thread); });
    const auto moreRecent = [](const SharedThread &a, const SharedThread &b) { return isMoreRecent(*a, *b); };
    // Lists mostly come newest first already.
    if (!std::is_sorted(active.cbegin(), active.cend(), moreRecent))
        std::stable_sort(active.begin(), active.end(), moreRecent);
    return active;
}

QList<ShellSidebarThreadRow> threadRows(const QList<SharedThread> &activeThreads,
    const std::function<std::optional<ConversationActivity>(const Thread &thread)> &activityOf,
    const UnlistedMessageAt &unlistedMessageAt)
{
    struct Key
    {
        // Position in activeThreads, which must stay unchanged until the rows are built.
        qsizetype index;
        QDateTime at;
        std::optional<ConversationActivity> activity;
    };
    std::vector<Key> keys;
    keys.reserve(activeThreads.size());
    for (qsizetype i = 0; i < activeThreads.size(); ++i) {
        const Thread &thread = *activeThreads.at(i);
        QDateTime at = activityDate(thread);
        // unlistedMessageAt may be an empty function, which would throw if called. activityOf has
        // no such test, so it must be set.
        if (const std::optional<QDateTime> unlisted = unlistedMessageAt ? unlistedMessageAt(thread.id) : std::nullopt;
            unlisted && *unlisted > at)
            at = *unlisted;
        keys.push_back({i, std::move(at), activityOf(thread)});
    }
    // Ordered by their keys, so that no thread moves until it is placed: the
    // rows doing something first, each part newest first, ties as listed.
    const auto later = [](const Key &a, const Key &b) { return a.at > b.at; };
    if (!std::is_sorted(keys.cbegin(), keys.cend(), later))
        std::stable_sort(keys.begin(), keys.end(), later);
    // Being stable, the partition keeps the date order inside both groups. Take A silent at 10:00,
    // B running at 9:00, and C unread at 8:00 with an unlisted message at 10:30: sorting gives C,
    // A, B and the partition B, C, A.
    std::stable_partition(keys.begin(), keys.end(),
        [](const Key &key) { return !waitsBehindActiveRows(key.activity); });
    QList<ShellSidebarThreadRow> rows;
    rows.reserve(qsizetype(keys.size()));
    for (Key &key : keys)
        rows.append({activeThreads.at(key.index), std::move(key.activity), std::move(key.at)});
    return rows;
}

QList<Thread> archivedRows(const QList<Thread> &wyrleThreads, const QList<Thread> &archivedThreads,
    const std::optional<QString> &selectedWyrleId)
{
    const QHash<QString, const Thread *> latest = newestCopiesIfAnyArchived(wyrleThreads, archivedThreads);
    QList<Thread> rows;
    // Rows come from archivedThreads only; wyrleThreads just helps to decide which copy is newest.
    for (const Thread &thread : archivedThreads) {
        if (thread.wyrleId == selectedWyrleId && newestCopyIsArchived(latest, thread))
            rows.append(thread);
    }
    sortThreadsByRecency(rows);
    return rows;
}

QString rowTitle(const Thread &thread, const std::optional<QString> &proposalTitle)
{
    // A present but empty title is used as it is; "Untitled" stands in only for an absent one.
    if (proposalTitle)
        return *proposalTitle;
    return thread.title.value_or(QStringLiteral("Untitled"));
}

} // namespace sidebarrows

} // namespace quorell

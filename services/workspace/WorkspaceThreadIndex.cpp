/*
 * Finds threads by id in one of two ways that must give the same answer: a walk over the store's
 * lists, or hash tables built from them. Both lookups first ask answersLookup, which chooses the
 * way and may rebuild the tables. The tables keep places rather than threads, so they hold only
 * until a list changes, and a change without markStale would make them point at the wrong thread
 * or past the end.
 */
#include "services/workspace/WorkspaceThreadIndex.h"

#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"

#include <algorithm>

namespace quorell {

namespace {

// Building the index costs as much as dozens of walks over every list, and
// a start changes the lists several times with a lookup or two in between.
constexpr int kWalksBeforeIndexing = 8;

// The pointer leads into the list itself and is good only while that list is unchanged; null when
// the id is not there.
const Thread *findById(const QList<Thread> &threads, const QString &threadId)
{
    const auto found =
        std::find_if(threads.cbegin(), threads.cend(), [&](const Thread &thread) { return thread.id == threadId; });
    return found == threads.cend() ? nullptr : &*found;
}

} // namespace

std::optional<Thread> WorkspaceThreadIndex::listedThread(const QString &threadId, const Lists &lists)
{
    if (!answersLookup(lists)) {
        if (const Thread *recent = findById(lists.recentThreads, threadId))
            return *recent;
        for (const Wyrle &wyrle : lists.wyrles) {
            const auto listed = lists.threadsByWyrleId.constFind(wyrle.id);
            // Not every listed wyrle has had its threads loaded.
            if (listed == lists.threadsByWyrleId.cend())
                continue;
            if (const Thread *thread = findById(*listed, threadId))
                return *thread;
        }
        return std::nullopt;
    }
    const auto found = m_firstListed.constFind(threadId);
    if (found == m_firstListed.cend())
        return std::nullopt;
    // No wyrle id marks a place among the recent threads.
    if (!found->wyrleId)
        return lists.recentThreads.at(found->index);
    // Neither the entry nor the index is checked: both were there at the rebuild, and any change
    // since would have made the index stale.
    return lists.threadsByWyrleId.constFind(*found->wyrleId)->at(found->index);
}

std::optional<QString> WorkspaceThreadIndex::holdingWyrleId(const QString &threadId, const Lists &lists)
{
    if (!answersLookup(lists)) {
        std::optional<QString> holder;
        // Does not stop at the first hit, because the last wyrle in key order has to win, just as
        // it does in rebuild.
        for (auto listed = lists.threadsByWyrleId.cbegin(); listed != lists.threadsByWyrleId.cend(); ++listed) {
            if (findById(listed.value(), threadId))
                holder = listed.key();
        }
        return holder;
    }
    const auto found = m_holdingWyrleIds.constFind(threadId);
    return found == m_holdingWyrleIds.cend() ? std::nullopt : std::optional(*found);
}

bool WorkspaceThreadIndex::answersLookup(const Lists &lists)
{
    if (m_isCurrent)
        return true;
    // Both kinds of lookup share this count. The first eight after a change walk the lists, and
    // the ninth builds the index and is answered from it.
    if (++m_walksSinceChange <= kWalksBeforeIndexing)
        return false;
    rebuild(lists);
    return true;
}

void WorkspaceThreadIndex::rebuild(const Lists &lists)
{
    m_firstListed.clear();
    m_holdingWyrleIds.clear();
    // Walked backwards, so that the first place of an id listed twice is the
    // one written last.
    for (auto wyrle = lists.wyrles.crbegin(); wyrle != lists.wyrles.crend(); ++wyrle) {
        const auto listed = lists.threadsByWyrleId.constFind(wyrle->id);
        if (listed == lists.threadsByWyrleId.cend())
            continue;
        for (qsizetype i = listed->size() - 1; i >= 0; --i)
            m_firstListed.insert(listed->at(i).id, Position{.wyrleId = wyrle->id, .index = i});
    }
    // The recent threads are written last and so win over any wyrle's list. With t1 at place 0
    // there and at place 1 in a wyrle's list, the entry ends as recent place 0, the one a walk
    // finds first.
    for (qsizetype i = lists.recentThreads.size() - 1; i >= 0; --i)
        m_firstListed.insert(lists.recentThreads.at(i).id, Position{.wyrleId = std::nullopt, .index = i});
    for (auto listed = lists.threadsByWyrleId.cbegin(); listed != lists.threadsByWyrleId.cend(); ++listed) {
        for (const Thread &thread : listed.value())
            m_holdingWyrleIds.insert(thread.id, listed.key());
    }
    m_isCurrent = true;
}

} // namespace quorell

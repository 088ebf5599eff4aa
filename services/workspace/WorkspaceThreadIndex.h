#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct Thread;
struct Wyrle;

// Where the workspace store's lists hold each thread id, so that a lookup by
// id costs no walk over every wyrle's threads. The store marks it stale at
// every change of its recent threads, its wyrles or its thread lists; the
// first lookups after a change walk the lists, and the index is built again
// once enough of them came to repay it. Main thread only.
class WorkspaceThreadIndex final
{
public:
    // The lists the store holds, read again at each rebuild.
    struct Lists
    {
        const QList<Thread> &recentThreads;
        const QList<Wyrle> &wyrles;
        const QMap<QString, QList<Thread>> &threadsByWyrleId;
    };

    void markStale()
    {
        m_isCurrent = false;
        m_walksSinceChange = 0;
    }

    // The first thread with the id among the recent threads, then each
    // listed wyrle's cached list in wyrle order.
    std::optional<Thread> listedThread(const QString &threadId, const Lists &lists);
    // The wyrle whose cached list holds the id, the last by wyrle id when
    // several do; listed wyrles or not.
    std::optional<QString> holdingWyrleId(const QString &threadId, const Lists &lists);

private:
    // A thread's place: the recent threads (wyrleId absent) or a wyrle's list.
    struct Position
    {
        std::optional<QString> wyrleId;
        qsizetype index = 0;
    };

    // Whether the index answers this lookup, built first when the lookups
    // since the last change repay it; else the lookup walks the lists.
    bool answersLookup(const Lists &lists);
    void rebuild(const Lists &lists);

    QHash<QString, Position> m_firstListed;
    QHash<QString, QString> m_holdingWyrleIds;
    bool m_isCurrent = false;
    int m_walksSinceChange = 0;
};

} // namespace quorell

#include "models/workspace/WorkspaceCollections.h"

#include "models/workspace/Thread.h"
#include "models/workspace/ThreadRules.h"
#include "models/workspace/Wyrle.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace quorell {

void sortThreadsByRecency(QList<Thread> &threads)
{
    if (std::is_sorted(threads.cbegin(), threads.cend(), isMoreRecent))
        return;
    // A thread is large to move or copy: order positions, then take each
    // thread once, moved when the list is ours alone, else copied.
    std::vector<qsizetype> order(threads.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&threads](qsizetype a, qsizetype b) { return isMoreRecent(threads.at(a), threads.at(b)); });
    QList<Thread> sorted;
    sorted.reserve(threads.size());
    if (threads.isDetached()) {
        for (const qsizetype i : order)
            sorted.append(std::move(threads[i]));
    } else {
        for (const qsizetype i : order)
            sorted.append(threads.at(i));
    }
    threads = std::move(sorted);
}

QList<Wyrle> upsertWyrle(const Wyrle &wyrle, QList<Wyrle> wyrles)
{
    const auto same = std::find_if(wyrles.begin(), wyrles.end(), [&](const Wyrle &w) { return w.id == wyrle.id; });
    if (same != wyrles.end())
        *same = wyrle;
    else
        wyrles.append(wyrle);
    return wyrles;
}

QList<Wyrle> upsertWyrles(QList<Wyrle> base, const QList<Wyrle> &additions)
{
    for (const Wyrle &wyrle : additions)
        base = upsertWyrle(wyrle, std::move(base));
    return base;
}

} // namespace quorell

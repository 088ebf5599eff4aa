#include "models/workspace/WorkspaceCollections.h"

#include "models/workspace/Thread.h"
#include "models/workspace/ThreadRules.h"
#include "models/workspace/Wyrle.h"

#include <algorithm>
#include <vector>

namespace quorell {

void sortThreadsByRecency(QList<Thread> &threads)
{
    if (std::is_sorted(threads.cbegin(), threads.cend(), isMoreRecent))
        return;
    // A thread is large to move: order pointers, then move each thread once.
    std::vector<Thread *> order;
    order.reserve(threads.size());
    for (Thread &thread : threads)
        order.push_back(&thread);
    std::stable_sort(order.begin(), order.end(), [](const Thread *a, const Thread *b) { return isMoreRecent(*a, *b); });
    QList<Thread> sorted;
    sorted.reserve(threads.size());
    for (Thread *thread : order)
        sorted.append(std::move(*thread));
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

#include "models/workspace/WorkspaceCollections.h"

#include "models/workspace/Thread.h"
#include "models/workspace/ThreadRules.h"
#include "models/workspace/Wyrle.h"

#include <algorithm>

namespace quorell {

void sortThreadsByRecency(QList<Thread> &threads)
{
    std::stable_sort(threads.begin(), threads.end(), isMoreRecent);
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

#include "models/workspace/WorkspaceCollections.h"

#include "models/workspace/Thread.h"
#include "models/workspace/ThreadRules.h"
#include "models/workspace/Wyrle.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace quorell {

namespace {

// The order of threads by recency, as positions. Each valid date's count of
// milliseconds orders as the dates do, and comparing counts costs far less
// than comparing dates; an invalid date has no count, so any makes the
// dates themselves compared.
std::vector<qsizetype> recencyOrder(const QList<Thread> &threads)
{
    std::vector<qsizetype> order(threads.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::vector<qint64> keys;
    keys.reserve(threads.size());
    for (const Thread &thread : threads) {
        const QDateTime &date = activityDate(thread);
        if (!date.isValid())
            break;
        keys.push_back(date.toMSecsSinceEpoch());
    }
    if (keys.size() == order.size()) {
        std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) { return keys[a] > keys[b]; });
    } else {
        std::stable_sort(order.begin(), order.end(),
            [&threads](qsizetype a, qsizetype b) { return isMoreRecent(threads.at(a), threads.at(b)); });
    }
    return order;
}

} // namespace

void sortThreadsByRecency(QList<Thread> &threads)
{
    if (std::is_sorted(threads.cbegin(), threads.cend(), isMoreRecent))
        return;
    std::vector<qsizetype> order = recencyOrder(threads);
    if (!threads.isDetached()) {
        // Shared: each thread copied once into a list of our own.
        QList<Thread> sorted;
        sorted.reserve(threads.size());
        for (const qsizetype i : order)
            sorted.append(threads.at(i));
        threads = std::move(sorted);
        return;
    }
    // Ours alone: a thread is large to move, so each is moved once, in place,
    // along the cycles of the order, rather than into a new list whose old
    // one is then destroyed.
    for (qsizetype start = 0; start < threads.size(); ++start) {
        if (order[start] == start)
            continue;
        Thread held = std::move(threads[start]);
        qsizetype at = start;
        while (order[at] != start) {
            const qsizetype from = order[at];
            threads[at] = std::move(threads[from]);
            order[at] = at;
            at = from;
        }
        threads[at] = std::move(held);
        order[at] = at;
    }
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

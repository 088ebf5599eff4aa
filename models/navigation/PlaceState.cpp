/*
 * Merges, thins out and reduces a record of where the user was. merging folds another copy in by
 * time stamps, firstBatch caps the two maps by recency, and subtracting drops what a sent copy
 * carried. All three are const and work on a copy of the place, so the caller must use the result.
 * The optional times of a wyrle entry go through isStrictlyLater and laterOf, which settle what an
 * absent time means.
 */
#include "models/navigation/PlaceState.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quorell {

namespace {

// Counts for each map on its own, so one batch can hold 100 wyrle entries and 100 thread visits.
constexpr qsizetype placeBatchLimit = 100;

// An absent time counts as the distant past.
bool isStrictlyLater(const std::optional<QDateTime> &incoming, const std::optional<QDateTime> &held)
{
    return incoming && (!held || *incoming > *held);
}

// On equal stamps the held value stays, so merging the same copy a second time changes nothing.
template <typename T>
void takeIfNewer(std::optional<T> &held, const std::optional<T> &incoming)
{
    if (incoming && (!held || incoming->at > held->at))
        held = incoming;
}

std::optional<QDateTime> laterOf(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return std::max(*a, *b);
}

// The limit entries of map with the latest sort times; absent sorts last.
template <typename Value, typename SortTime>
QHash<QString, Value> latestEntries(const QHash<QString, Value> &map, SortTime sortTime)
{
    // Also guards the partial sort below, whose middle iterator must not pass the end of the
    // vector.
    if (map.size() <= placeBatchLimit)
        return map;
    std::vector<std::pair<std::optional<QDateTime>, QString>> order;
    order.reserve(size_t(map.size()));
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        order.emplace_back(sortTime(it.value()), it.key());
    // Of 250 entries, the latest 100 move to the front in order and the other 150 stay unsorted.
    // Where equal times straddle the limit, which of them is kept is not fixed.
    std::partial_sort(order.begin(), order.begin() + placeBatchLimit, order.end(),
        [](const auto &a, const auto &b) { return isStrictlyLater(a.first, b.first); });
    QHash<QString, Value> kept;
    for (auto it = order.cbegin(); it != order.cbegin() + placeBatchLimit; ++it)
        kept.insert(it->second, map.value(it->second));
    return kept;
}

} // namespace

std::optional<QDateTime> PlaceState::Wyrle::latestAt() const
{
    return laterOf(lastThreadAt, lastVisitAt);
}

PlaceState PlaceState::merging(const PlaceState &incoming) const
{
    PlaceState result = *this;
    takeIfNewer(result.wyrleOrder, incoming.wyrleOrder);
    takeIfNewer(result.lastWyrle, incoming.lastWyrle);
    takeIfNewer(result.activitySeen, incoming.activitySeen);
    for (auto it = incoming.wyrles.cbegin(); it != incoming.wyrles.cend(); ++it) {
        // A key not held yet starts as an empty entry, so any time that incoming carries wins over
        // it.
        Wyrle entry = result.wyrles.value(it.key());
        const Wyrle &other = it.value();
        if (isStrictlyLater(other.lastThreadAt, entry.lastThreadAt)) {
            entry.lastThreadId = other.lastThreadId;
            entry.lastThreadAt = other.lastThreadAt;
        }
        // Settled apart from the thread pair: a held thread of 10:00 and visit of 10:05, merged
        // with 09:00 and 11:00, keep the held thread but take the 11:00 visit.
        entry.lastVisitAt = laterOf(entry.lastVisitAt, other.lastVisitAt);
        result.wyrles.insert(it.key(), entry);
    }
    for (auto it = incoming.threadVisits.cbegin(); it != incoming.threadVisits.cend(); ++it) {
        const auto held = result.threadVisits.constFind(it.key());
        if (held == result.threadVisits.cend() || it.value() > *held)
            result.threadVisits.insert(it.key(), it.value());
    }
    return result;
}

PlaceState PlaceState::firstBatch() const
{
    PlaceState result = *this;
    result.wyrles = latestEntries(wyrles, [](const Wyrle &w) { return w.latestAt(); });
    result.threadVisits = latestEntries(threadVisits, [](const QDateTime &t) { return std::optional(t); });
    return result;
}

PlaceState PlaceState::subtracting(const PlaceState &sent) const
{
    PlaceState result = *this;
    if (sent.wyrleOrder)
        result.wyrleOrder.reset();
    if (sent.lastWyrle)
        result.lastWyrle.reset();
    if (sent.activitySeen)
        result.activitySeen.reset();
    for (auto it = sent.wyrles.keyBegin(); it != sent.wyrles.keyEnd(); ++it)
        result.wyrles.remove(*it);
    for (auto it = sent.threadVisits.keyBegin(); it != sent.threadVisits.keyEnd(); ++it)
        result.threadVisits.remove(*it);
    return result;
}

} // namespace quorell

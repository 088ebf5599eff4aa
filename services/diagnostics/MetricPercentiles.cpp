#include "services/diagnostics/MetricPercentiles.h"

#include <algorithm>
#include <cmath>

namespace quorell {

std::optional<qint64> roundedMilliseconds(MetricDuration duration)
{
    const double rounded = std::round(duration.count()); // halves away from zero
    // 2^63 is exact as a double; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(rounded) || rounded >= limit || rounded < -limit)
        return std::nullopt;
    return qint64(rounded);
}

std::optional<qint64> totalCount(const QList<HistogramBucket> &buckets)
{
    qint64 total = 0;
    for (const HistogramBucket &bucket : buckets) {
        if (__builtin_add_overflow(total, bucket.count, &total))
            return std::nullopt;
    }
    return total;
}

std::optional<qint64> percentile(const QList<HistogramBucket> &buckets, double fraction)
{
    const std::optional<qint64> total = totalCount(buckets);
    if (!total || *total < 1)
        return std::nullopt;
    const double wanted = std::ceil(fraction * double(*total));
    // A target past the total (only a rounding of huge totals) is the total.
    const qint64 target = wanted >= double(*total) ? *total : std::max<qint64>(1, qint64(wanted));
    QList<HistogramBucket> sorted = buckets;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const HistogramBucket &a, const HistogramBucket &b) { return a.endMilliseconds < b.endMilliseconds; });
    qint64 running = 0;
    for (const HistogramBucket &bucket : sorted) {
        if (__builtin_add_overflow(running, bucket.count, &running))
            return std::nullopt;
        if (running >= target)
            return bucket.endMilliseconds;
    }
    return std::nullopt;
}

} // namespace quorell

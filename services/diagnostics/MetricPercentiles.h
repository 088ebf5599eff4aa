#pragma once

#include "platform/analytics/MetricPayload.h"

#include <QtCore/QList>

#include <optional>

namespace quorell {

// One bucket of a duration histogram, reduced to what the summary needs.
struct HistogramBucket
{
    qint64 endMilliseconds = 0; // the bucket's upper bound
    qint64 count = 0;

    friend bool operator==(const HistogramBucket &, const HistogramBucket &) = default;
};

// The duration in whole milliseconds, halves away from zero (2.5 gives 3,
// -2.5 gives -3); absent when it is not finite or does not fit 64 bits.
std::optional<qint64> roundedMilliseconds(MetricDuration duration);

// The sum of the counts; absent when it does not fit 64 bits.
std::optional<qint64> totalCount(const QList<HistogramBucket> &buckets);

// The nearest-rank percentile over the buckets' upper bounds, in whatever
// order they come: the end of the first bucket, by end, at which the running
// count reaches ceil(fraction × total), at least 1. Absent without samples.
std::optional<qint64> percentile(const QList<HistogramBucket> &buckets, double fraction);

} // namespace quorell

/*
 * Reduces each payload to a flat parameter map on the thread that delivers it, then queues one
 * call that logs the maps on the reporter's own thread. The functions that build the maps are
 * static and touch no member, so they need no lock. A value that is missing or doesn't fit is left
 * out of its map, and the event is still sent without it.
 */
#include "services/diagnostics/MetricPayloadReporter.h"

#include "services/analytics/AnalyticsService.h"
#include "services/diagnostics/MetricPercentiles.h"

#include <cmath>

namespace quorell {

MetricPayloadReporter::MetricPayloadReporter(AnalyticsService &analytics, MetricPayloadSource &source, QObject *parent)
    : QObject(parent)
    , m_analytics(analytics)
    , m_source(source)
{
    m_source.subscribe(this);
}

MetricPayloadReporter::~MetricPayloadReporter()
{
    m_source.unsubscribe(this);
}

void MetricPayloadReporter::didReceiveMetricPayloads(const QList<MetricPayload> &payloads)
{
    if (payloads.isEmpty())
        return;
    QList<AnalyticsParameters> events;
    events.reserve(payloads.size());
    for (const MetricPayload &payload : payloads)
        events.append(payloadParameters(payload));
    // Queued even when called on the reporter's own thread. The lambda holds its own copy of the
    // maps, so it doesn't need payloads after the return, and Qt drops the call if the reporter is
    // destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, events] {
            for (const AnalyticsParameters &parameters : events)
                m_analytics.logEvent(QStringLiteral("metrickit_payload"), parameters, false);
        },
        Qt::QueuedConnection);
}

AnalyticsParameters MetricPayloadReporter::payloadParameters(const MetricPayload &payload)
{
    AnalyticsParameters parameters{{QStringLiteral("latest_app_version"), payload.latestApplicationVersion}};
    if (payload.launch) {
        addHistogramParameters(payload.launch->timeToFirstDraw, QStringLiteral("launch"), parameters);
        addHistogramParameters(payload.launch->applicationResumeTime, QStringLiteral("resume"), parameters);
    }
    if (payload.responsiveness)
        addHistogramParameters(payload.responsiveness->applicationHangTime, QStringLiteral("hang"), parameters);
    if (payload.animation && std::isfinite(payload.animation->scrollHitchTimeRatio))
        parameters.insert(QStringLiteral("scroll_hitch_ms_per_s"), payload.animation->scrollHitchTimeRatio);
    if (payload.cpu) {
        if (const std::optional<qint64> cpu = roundedMilliseconds(payload.cpu->cumulativeCpuTime))
            parameters.insert(QStringLiteral("cpu_time_ms"), *cpu);
    }
    return parameters;
}

void MetricPayloadReporter::addHistogramParameters(const MetricHistogram &histogram, const QString &prefix,
    AnalyticsParameters &parameters)
{
    QList<HistogramBucket> buckets;
    bool boundsFit = true;
    for (const MetricHistogramBucket &bucket : histogram) {
        const std::optional<qint64> end = roundedMilliseconds(bucket.end);
        boundsFit = boundsFit && end.has_value();
        // The 0 only fills the place of a bound that doesn't fit. The loop goes on because the
        // count is still wanted, and boundsFit keeps the 0 from being ranked.
        buckets.append({end.value_or(0), bucket.count});
    }
    const std::optional<qint64> total = totalCount(buckets);
    if (!total)
        return; // a count that does not fit is left out, with its percentiles
    parameters.insert(prefix + QStringLiteral("_count"), *total);
    if (!boundsFit)
        return; // a bound that is no number cannot rank
    // With 3 samples up to 100 ms, 6 up to 200 and 1 up to 900, the targets are the 5th and the
    // 10th sample, so p50 is 200 and p95 is 900.
    const std::optional<qint64> p50 = percentile(buckets, 0.5);
    const std::optional<qint64> p95 = percentile(buckets, 0.95);
    // An empty histogram ends here, with a count of 0 and no percentiles.
    if (!p50 || !p95)
        return;
    parameters.insert(prefix + QStringLiteral("_p50_ms"), *p50);
    parameters.insert(prefix + QStringLiteral("_p95_ms"), *p95);
}

} // namespace quorell

#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <chrono>
#include <optional>

namespace quorell {

// A measured duration as the metrics service delivers it, in its own unit;
// any std::chrono duration converts to it.
using MetricDuration = std::chrono::duration<double, std::milli>;

// One bucket of a duration histogram: how many samples fell in [start, end].
struct MetricHistogramBucket
{
    MetricDuration start{};
    MetricDuration end{};
    qint64 count = 0;
};

using MetricHistogram = QList<MetricHistogramBucket>;

// One batch of the application's performance metrics over a period. A group
// is absent when the period measured none of it.
struct MetricPayload
{
    struct LaunchMetrics
    {
        MetricHistogram timeToFirstDraw{};
        MetricHistogram applicationResumeTime{};
    };
    struct ResponsivenessMetrics
    {
        MetricHistogram applicationHangTime{};
    };
    struct AnimationMetrics
    {
        // Milliseconds of hitch per second of scrolling.
        double scrollHitchTimeRatio = 0;
    };
    struct CpuMetrics
    {
        MetricDuration cumulativeCpuTime{};
    };

    QString latestApplicationVersion{};
    std::optional<LaunchMetrics> launch{};
    std::optional<ResponsivenessMetrics> responsiveness{};
    std::optional<AnimationMetrics> animation{};
    std::optional<CpuMetrics> cpu{};
};

} // namespace quorell

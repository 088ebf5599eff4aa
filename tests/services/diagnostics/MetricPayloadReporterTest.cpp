/*
 * Checks how histograms of measured durations become analytics parameters, and how delivered
 * payloads become events. The first tests cover the arithmetic alone: nearest-rank percentiles,
 * overflowing counts and rounding to whole milliseconds. The next feeds whole payloads through
 * payloadParameters(), which builds on the same rules and leaves out what has no usable value. The
 * last delivers payloads from a second thread and pumps the main event loop until the reporter has
 * sent them.
 */
#include "services/diagnostics/MetricPayloadReporter.h"
#include "services/diagnostics/MetricPercentiles.h"
#include "tests/services/AnalyticsTestFixture.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnalyticsMetricSource.h"

#include <cmath>
#include <limits>
#include <thread>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

// The start is 0 in each bucket, as the expected results depend only on the end and the count.
MetricHistogramBucket bucket(MetricDuration end, qint64 count)
{
    return {MetricDuration(0), end, count};
}

} // namespace

TEST(MetricPercentiles, NearestRankOverBucketEnds)
{
    struct Case
    {
        const char *name;
        QList<HistogramBucket> buckets;
        std::optional<qint64> p50;
        std::optional<qint64> p95;
    };
    // The percentile is the end of the bucket that holds the sample of that rank, with buckets
    // taken by ascending end, not in list order. For "three buckets" the running counts are 3 at
    // 40, 8 at 80 and 10 at 160: rank 5 gives 80, and 9.5, rounded up to rank 10, gives 160. In
    // "skewed" the 95th of 100 samples is the single one at 20, so the five at 5000 do not show.
    const Case cases[] = {
        {"no buckets", {}, std::nullopt, std::nullopt},
        {"all empty", {{100, 0}, {200, 0}}, std::nullopt, std::nullopt},
        {"one bucket", {{250, 10}}, 250, 250},
        {"two singles", {{100, 1}, {300, 1}}, 100, 300},
        {"two singles, reversed", {{300, 1}, {100, 1}}, 100, 300},
        {"three buckets", {{160, 2}, {40, 3}, {80, 5}}, 80, 160},
        {"skewed", {{10, 94}, {20, 1}, {5000, 5}}, 10, 20},
        {"one sample", {{0, 0}, {7, 1}}, 7, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(percentile(c.buckets, 0.5), c.p50);
        EXPECT_EQ(percentile(c.buckets, 0.95), c.p95);
    }
    const qint64 max = std::numeric_limits<qint64>::max();
    EXPECT_EQ(totalCount({{1, max}, {2, 1}}), std::nullopt);
    EXPECT_EQ(percentile({{1, max}, {2, 1}}, 0.5), std::nullopt) << "a count that does not fit ranks nothing";
    // The total is exactly the largest qint64, so it still counts. As a double it rounds up to
    // 2^63, past the integer range, yet the top rank must still land in the last bucket.
    EXPECT_EQ(percentile({{1, max - 1}, {2, 1}}, 1.0), 2);
}

TEST(MetricPercentiles, MillisecondsRoundHalfAwayFromZero)
{
    // 2.5 giving 3 rules out rounding half to even, which would give 2. The quarter second
    // converts to 250 ms on its way into MetricDuration. The last two values are finite but lie
    // outside qint64, which ends near 9.22e18 on either side, so they have no result.
    const std::pair<MetricDuration, std::optional<qint64>> cases[] = {
        {MetricDuration(12.5), 13},
        {MetricDuration(12.4), 12},
        {MetricDuration(2.5), 3},
        {MetricDuration(-2.5), -3},
        {std::chrono::duration<double>(0.25), 250},
        {MetricDuration(std::numeric_limits<double>::infinity()), std::nullopt},
        {MetricDuration(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {MetricDuration(1e19), std::nullopt},
        {MetricDuration(-9.3e18), std::nullopt},
    };
    for (const auto &[duration, expected] : cases) {
        SCOPED_TRACE(duration.count());
        EXPECT_EQ(roundedMilliseconds(duration), expected);
    }
}

TEST(MetricPayloadReporter, PayloadBecomesSummaryParameters)
{
    MetricPayload full;
    full.latestApplicationVersion = QStringLiteral("1.4.0");
    full.launch = MetricPayload::LaunchMetrics{
        {bucket(MetricDuration(80), 5), bucket(MetricDuration(40), 3), bucket(MetricDuration(160), 2)},
        {bucket(MetricDuration(12.5), 1)},
    };
    // A group that is present with an empty histogram reports a count of 0, unlike a missing
    // group, which adds no parameter at all.
    full.responsiveness = MetricPayload::ResponsivenessMetrics{{}};
    full.animation = MetricPayload::AnimationMetrics{3.25};
    full.cpu = MetricPayload::CpuMetrics{std::chrono::duration<double>(0.25)};

    // The launch buckets are out of order on purpose: 3 + 5 + 2 samples make 10, with the 5th at
    // 80 and the 10th at 160. The single resume of 12.5 ms rounds to 13, while the hitch ratio of
    // 3.25 passes through unrounded.
    EXPECT_EQ(MetricPayloadReporter::payloadParameters(full),
        (AnalyticsParameters{
            {QStringLiteral("latest_app_version"), QStringLiteral("1.4.0")},
            {QStringLiteral("launch_count"), 10},
            {QStringLiteral("launch_p50_ms"), 80},
            {QStringLiteral("launch_p95_ms"), 160},
            {QStringLiteral("resume_count"), 1},
            {QStringLiteral("resume_p50_ms"), 13},
            {QStringLiteral("resume_p95_ms"), 13},
            {QStringLiteral("hang_count"), 0},
            {QStringLiteral("scroll_hitch_ms_per_s"), 3.25},
            {QStringLiteral("cpu_time_ms"), 250},
        }));

    MetricPayload bare;
    bare.latestApplicationVersion = QStringLiteral("1.4.0");
    EXPECT_EQ(MetricPayloadReporter::payloadParameters(bare),
        (AnalyticsParameters{{QStringLiteral("latest_app_version"), QStringLiteral("1.4.0")}}));

    // Measurements that are no number are left out, and only they.
    MetricPayload odd = bare;
    // The infinite end does not spoil the count: 2 + 1 samples still give 3.
    odd.responsiveness = MetricPayload::ResponsivenessMetrics{
        {bucket(MetricDuration(std::numeric_limits<double>::infinity()), 2), bucket(MetricDuration(5), 1)}};
    odd.animation = MetricPayload::AnimationMetrics{std::numeric_limits<double>::quiet_NaN()};
    odd.cpu = MetricPayload::CpuMetrics{MetricDuration(1e300)};
    EXPECT_EQ(MetricPayloadReporter::payloadParameters(odd),
        (AnalyticsParameters{{QStringLiteral("latest_app_version"), QStringLiteral("1.4.0")},
            {QStringLiteral("hang_count"), 3}}));
}

using MetricPayloadDelivery = AnalyticsTest;

TEST_F(MetricPayloadDelivery, PayloadsFromAnyThreadBecomeEventsOnTheMainThreadInOrder)
{
    RecordingAnalyticsMetricSource source;
    // Declared after the source, so it is destroyed first and can still unsubscribe if an
    // assertion ends the test early.
    auto reporter = std::make_unique<MetricPayloadReporter>(service(), source);
    EXPECT_EQ(source.subscriberCount(), 1);

    QList<MetricPayload> payloads(3);
    for (int i = 0; i < 3; ++i)
        payloads[i].latestApplicationVersion = QStringLiteral("1.%1").arg(i);
    // Drops whatever was recorded during setup, so the counts below cover only the deliveries.
    client.clear();
    std::thread system([&source, payloads] {
        // An empty delivery must add no event, which the count of exactly three below confirms.
        source.deliver({});
        source.deliver(payloads);
    });
    // Once joined, both deliveries are over, so an event already recorded here would have been
    // sent on the wrong thread.
    system.join();
    EXPECT_TRUE(client.events().isEmpty()) << "sent from the event loop, not the system's thread";
    ASSERT_TRUE(pumpUntil([this] { return client.events().size() == 3; }));
    // One more round after the third event, so that a surplus fourth would arrive in time to be
    // noticed.
    pumpEvents();

    ASSERT_EQ(client.names(), QStringList(3, QStringLiteral("metrickit_payload")));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(client.events()[i].parameters,
            (AnalyticsParameters{{QStringLiteral("latest_app_version"), QStringLiteral("1.%1").arg(i)}}))
            << "no session id and no schema parameters";
    }

    reporter.reset();
    EXPECT_EQ(source.subscriberCount(), 0);
}

#include "api/client/ServerClock.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

const QDateTime serverNoon = QDateTime(QDate(2024, 1, 2), QTime(12, 0, 0), Qt::UTC);
const QString noonHeader = QStringLiteral("Tue, 02 Jan 2024 12:00:00 GMT");

// A request that started `ahead` seconds after server noon and took roundTrip.
void sample(ServerClock &clock, const std::optional<QString> &header, double ahead, double roundTrip)
{
    const QDateTime start = serverNoon.addMSecs(qint64(ahead * 1000));
    clock.observe(header, start, start.addMSecs(qint64(roundTrip * 1000)));
}

} // namespace

TEST(ServerClock, KeepsTheLastSampleThatWasFastEnough)
{
    ServerClock clock;
    EXPECT_EQ(clock.deviceAhead(), 0);

    sample(clock, std::nullopt, 100, 0.1); // no header: nothing
    EXPECT_EQ(clock.deviceAhead(), 0);

    // Each step: device ahead at the request's start, round trip, the estimate after it.
    const struct
    {
        double ahead;
        double roundTrip;
        double expected;
    } steps[] = {
        {10, 10, 15},     // first parseable sample: always taken; midpoint = start + 5 s
        {20, 12, 15},     // slower than 2 s and than the kept 10 s: refused
        {-3, 1.5, -2.25}, // taken; kept round trip 1.5
        {7, 1.8, 7.9},    // at most 2 s: taken although slower than 1.5
        {30, 3, 7.9},     // slower than 2 s and than 1.8: refused
        {40, 2, 41},      // exactly 2 s: taken
    };
    for (const auto &step : steps) {
        sample(clock, noonHeader, step.ahead, step.roundTrip);
        EXPECT_DOUBLE_EQ(clock.deviceAhead(), step.expected) << step.ahead;
    }
    EXPECT_EQ(clock.serverTime(serverNoon.addSecs(41)), serverNoon);
}

TEST(ServerClock, UnparseableDatesAndBackwardTimes)
{
    ServerClock clock;
    sample(clock, QStringLiteral("2024-01-02T12:00:00Z"), 10, 0.1);
    sample(clock, QStringLiteral("Tue, 02 Jan 2024 12:00:00 PST"), 10, 0.1);
    EXPECT_EQ(clock.deviceAhead(), 0);

    // An end before the start counts as no round trip at all.
    const QDateTime start = serverNoon.addSecs(5);
    clock.observe(noonHeader, start, start.addSecs(-30));
    EXPECT_DOUBLE_EQ(clock.deviceAhead(), 5);

    // Kept round trip 0: from now on only samples of at most 2 s are taken.
    sample(clock, noonHeader, 50, 2.5);
    EXPECT_DOUBLE_EQ(clock.deviceAhead(), 5);
}

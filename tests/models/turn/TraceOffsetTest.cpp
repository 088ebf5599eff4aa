/*
 * Checks how an offset in seconds is written as text, with negative input shown as zero and
 * fractions cut, never rounded.
 */
#include "models/turn/TraceOffset.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(TraceOffset, TruncatesToWholeSecondsAndSwitchesToHoursAtOneHour)
{
    struct Case
    {
        double seconds;
        const char *text;
    };
    // 36125 is 10 hours plus 125 seconds, hence 10:02:05; 3599.99 would reach the hour form if
    // rounded.
    const Case cases[] = {
        {0, "0:00"},
        {-4, "0:00"},
        {-0.5, "0:00"},
        {0.99, "0:00"},
        {65.9, "1:05"},
        {75.9, "1:15"},
        {3599.99, "59:59"},
        {3600, "1:00:00"},
        {36125, "10:02:05"},
        {360000, "100:00:00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatTraceOffset(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

} // namespace
} // namespace quorell

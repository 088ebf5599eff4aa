/*
 * Checks that each share lifetime keeps its order, raw text, label and length, and that reading a
 * raw text back is exact.
 */
#include "models/assets/AssetShareExpiry.h"

#include "models/common/EnumCases.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(AssetShareExpiry, CasesLabelsAndLifetimes)
{
    using E = AssetShareExpiry;
    EXPECT_EQ(allCases<E>(), (std::array{E::oneDay, E::sevenDays, E::thirtyDays}));
    const struct
    {
        E expiry;
        const char *raw;
        const char *label;
        qint64 seconds;
    } cases[] = {
        {E::oneDay, "oneDay", "1 day", 86'400},
        {E::sevenDays, "sevenDays", "7 days", 604'800},
        {E::thirtyDays, "thirtyDays", "30 days", 2'592'000},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(json::rawValue(c.expiry), QLatin1String(c.raw));
        EXPECT_EQ(json::fromRawValue<E>(QString::fromLatin1(c.raw)), c.expiry);
        EXPECT_EQ(label(c.expiry), QLatin1String(c.label));
        // The expected counts are in seconds, so the interval must use that unit: seven days are 7
        // × 86,400 = 604,800, whereas a duration in days would count 7.
        EXPECT_EQ(interval(c.expiry).count(), c.seconds);
    }
    // Only the exact raw texts make a choice; labels are not raw values.
    for (const char *other : {"7 days", "sevendays", "SevenDays", " oneDay", ""})
        EXPECT_EQ(json::fromRawValue<E>(QString::fromLatin1(other)), std::nullopt) << other;
}

} // namespace
} // namespace quorell

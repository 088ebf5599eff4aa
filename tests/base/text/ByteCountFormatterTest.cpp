// Byte counts in the system's file and binary styles: the extremes of a
// 64-bit count, and the cap that keeps larger counts in the largest allowed unit.

#include "base/text/ByteCountFormatter.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>

#include <limits>

using namespace quorell;
using text::ByteCountFormatter;

TEST(ByteCountFormatter, ExtremesAndNegativeCounts)
{
    const ByteCountFormatter formatter;
    // 9,223,372,036,854,775,807 bytes are 9.223... times 10^18, cut to two decimals.
    EXPECT_EQ(formatter.text(std::numeric_limits<qint64>::max()), u"9.22 EB");
    // The minimum has no positive counterpart in 64 bits, so its size cannot be had by negating
    // the qint64.
    EXPECT_EQ(formatter.text(std::numeric_limits<qint64>::min()), u"-9.22 EB");
    EXPECT_EQ(formatter.text(-1), u"-1 byte");
    // Kilobytes show no decimals: 1.5 rounds to 2 and the sign stays in front.
    EXPECT_EQ(formatter.text(-1500), u"-2 KB");
}

TEST(ByteCountFormatter, LargestUnitCapsTheScale)
{
    // A default-constructed QLocale takes the current default, so it must be made before
    // setDefault. The default is process-wide; a failed EXPECT does not leave the function, so the
    // restore below is still reached.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const ByteCountFormatter kilobytes(ByteCountFormatter::Unit::kilobytes);
    // 999.999 rounds to 1,000, and the cap keeps it from moving on to megabytes.
    EXPECT_EQ(kilobytes.text(999'999), u"1,000 KB");
    EXPECT_EQ(kilobytes.text(2'500'000'000), u"2,500,000 KB");
    EXPECT_EQ(kilobytes.text(999), u"999 bytes");
    const ByteCountFormatter megabytes(ByteCountFormatter::Unit::megabytes);
    // The same count under a higher cap: it rounds to 1,000 KB and so moves up to 1 MB.
    EXPECT_EQ(megabytes.text(999'999), u"1 MB");
    EXPECT_EQ(megabytes.text(1'234'567'890), u"1,234.6 MB");
    QLocale::setDefault(previous);
}

TEST(ByteCountFormatter, NumbersFollowTheLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const ByteCountFormatter formatter;
    EXPECT_EQ(formatter.text(1'500'000'000), u"1,5 GB");
    // A whole number drops its decimals, separator included.
    EXPECT_EQ(formatter.text(2'000'000'000), u"2 GB");
    EXPECT_EQ(formatter.text(1'234'567'890'123), u"1,23 TB");
    QLocale::setDefault(previous);
}

// Limits are written in 1024s: a limit of exactly 10 MiB reads as a round number.
TEST(ByteCountFormatter, BinaryStyleCountsInPowersOf1024)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const ByteCountFormatter binary(ByteCountFormatter::Unit::exabytes, ByteCountFormatter::CountStyle::binary);
    EXPECT_EQ(binary.text(10'485'760), u"10 MB");
    // One byte over 10 × 1024 × 1024 vanishes in the rounding.
    EXPECT_EQ(binary.text(10'485'761), u"10 MB");
    EXPECT_EQ(binary.text(1023), u"1023 bytes");
    EXPECT_EQ(binary.text(1024), u"1 KB");
    // 1,572,864 / 1,048,576 = 1.5.
    EXPECT_EQ(binary.text(1'572'864), u"1.5 MB");
    EXPECT_EQ(binary.text(5'368'709'120), u"5 GB");
    QLocale::setDefault(previous);
}

// Counting and cutting by Unicode scalars.

#include "base/text/Scalars.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(Scalars, ScalarCutNeverSplitsASurrogatePair)
{
    const QString text = QString::fromUtf16(u"a\U0001F600b\U0001F600");
    // Four scalars in six UTF-16 units, since each emoji takes two.
    ASSERT_EQ(text.size(), 6);
    const char16_t *expected[] = {u"", u"a", u"a\U0001F600", u"a\U0001F600b", u"a\U0001F600b\U0001F600"};
    // The index into expected is the scalar limit itself: n = 2 keeps "a" and the first emoji,
    // which is three units.
    for (qsizetype n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        const QString cut = text::truncatedToScalars(text, n);
        EXPECT_EQ(cut, QString::fromUtf16(expected[n]));
        EXPECT_FALSE(!cut.isEmpty() && cut.back().isHighSurrogate());
    }
    EXPECT_EQ(text::truncatedToScalars(text, 99), text);

    // A lone surrogate is one scalar and is kept whole.
    const QString lone = QString(QChar(0xD83D)) + QLatin1Char('x') + QChar(0xDE00);
    // The x between the two halves keeps them from forming a pair, so each counts alone.
    EXPECT_EQ(text::scalarCount(lone), 3);
    EXPECT_EQ(text::truncatedToScalars(lone, 1), QString(QChar(0xD83D)));
}

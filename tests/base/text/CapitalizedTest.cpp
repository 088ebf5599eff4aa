#include "base/text/Capitalized.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(Capitalized, CapitalisesEachWordAndLowersTheRest)
{
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {u"ADMIN"_qs, u"Admin"_qs},
        {u"deep seek"_qs, u"Deep Seek"_qs},
        {u"  two\tWORDS\nhere "_qs, u"  Two\tWords\nHere "_qs},
        {u"o'neil-SMITH"_qs, u"O'neil-smith"_qs},
        {u""_qs, u""_qs},
        // A first letter outside the basic plane goes up as one code point.
        {QString::fromUtf8("\xF0\x90\x90\xA8x"), QString::fromUtf8("\xF0\x90\x90\x80x")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text::capitalizedWords(c.text), c.expected) << c.text.toStdString();
}

} // namespace
} // namespace quorell

#include "ui/composer/GrowingTextHeight.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorell {
namespace {

TEST(GrowingTextHeight, GrowsALineAtATimeFromThirtyToOneHundredForty)
{
    struct Case
    {
        qreal contentHeight;
        qreal lineHeight;
        bool isEmpty;
        GrowingTextHeight expected;
    };
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    for (const auto &[content, line, isEmpty, expected] : std::initializer_list<Case>{
             // One line of 16: 7 + 16 + 7.
             {16, 16, true, {.height = 30, .showsScroller = false}},
             {16, 16, false, {.height = 30, .showsScroller = false}},
             // A small font never makes it less than 30.
             {10, 10, false, {.height = 30, .showsScroller = false}},
             // Only the truly empty text ignores its layout.
             {48, 16, true, {.height = 30, .showsScroller = false}},
             {32, 16, false, {.height = 46, .showsScroller = false}},
             {16.2, 16, false, {.height = 31, .showsScroller = false}},
             // Laid out lower than one line still measures one.
             {0, 16, false, {.height = 30, .showsScroller = false}},
             {126, 16, false, {.height = 140, .showsScroller = false}},
             {127, 16, false, {.height = 140, .showsScroller = true}},
             {400, 16, false, {.height = 140, .showsScroller = true}},
             {nan, 16, false, {.height = 30, .showsScroller = false}},
             {16, nan, true, {.height = 30, .showsScroller = false}},
         }) {
        EXPECT_EQ(growingTextHeight(content, line, 7, isEmpty), expected) << content << " / " << line;
    }
}

} // namespace
} // namespace quorell

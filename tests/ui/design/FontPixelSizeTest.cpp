/*
 * Checks that fractional font sizes become whole pixels, both as a number and when set on a font
 * or a text format, where the pixel size must replace any point size.
 */
#include "ui/design/FontPixelSize.h"

#include <QtGui/QFont>
#include <QtGui/QTextCharFormat>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(FontPixelSize, RoundsToTheNearestWholePixelAHalfUpwardsAndNeverBelowOne)
{
    // 10.5 goes up to 11 while 10.49 goes down to 10. 0.4 would round to 0 and is raised to 1, as
    // are 0 and -3.
    const std::pair<qreal, int> sizes[] = {
        {13, 13},
        {10.49, 10},
        {10.5, 11},
        {11.05, 11},
        {18.2, 18},
        {16.8, 17},
        {0.4, 1},
        {0, 1},
        {-3, 1},
    };
    for (const auto &[size, pixels] : sizes) {
        EXPECT_EQ(wholeFontPixelSize(size), pixels) << size;
        QFont font;
        setFontPixelSize(font, size);
        EXPECT_EQ(font.pixelSize(), pixels) << size;
        // QFont reports a point size of -1 when its size was set in pixels.
        EXPECT_EQ(font.pointSizeF(), -1) << size << ": no point size left to compete";
    }
}

TEST(FontPixelSize, AFormatTakesThePixelSizeInPlaceOfAPointSize)
{
    QTextCharFormat format;
    // A text format stores the two sizes as separate properties, so the point size is set first to
    // see that it is taken away.
    format.setFontPointSize(21);
    setFontPixelSize(format, 10.5);
    EXPECT_FALSE(format.hasProperty(QTextFormat::FontPointSize));
    EXPECT_EQ(format.intProperty(QTextFormat::FontPixelSize), 11);
    EXPECT_EQ(format.font().pixelSize(), 11);
}

} // namespace
} // namespace quorell

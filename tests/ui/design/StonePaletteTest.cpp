#include "ui/design/StonePalette.h"

#include <QtGui/QPalette>

#include <gtest/gtest.h>

namespace quorell {
namespace {

struct HexCase
{
    const char16_t *text;
    QColor expected;
};

TEST(StonePalette, readsHexStringsByTheLengthOfTheTrimmedText)
{
    const HexCase cases[] = {
        {u"#FFF", QColor(255, 255, 255, 255)},
        {u"FFF", QColor(255, 255, 255, 255)},
        {u" #fff ", QColor(255, 255, 255, 255)},
        {u"#A1c", QColor(0xAA, 0x11, 0xCC, 255)},
        {u"#80FF0000", QColor(255, 0, 0, 128)},
        {u"#E8E2D6", QColor(0xE8, 0xE2, 0xD6, 255)},
        // Three digits double each: the same orange with or without "#" and blanks.
        {u"#FF8800", QColor(0xFF, 0x88, 0x00, 255)},
        {u"FF8800", QColor(0xFF, 0x88, 0x00, 255)},
        {u" #f80 ", QColor(0xFF, 0x88, 0x00, 255)},
        // Wrong lengths, the empty text included, are opaque black.
        {u"#12345", QColor(0, 0, 0, 255)},
        {u"", QColor(0, 0, 0, 255)},
        {u"#", QColor(0, 0, 0, 255)},
        {u"#1234567890", QColor(0, 0, 0, 255)},
        // Digits that stop early give the number read so far, laid out by length.
        {u"#GG0000", QColor(0, 0, 0, 255)},
        {u"#12G456", QColor(0, 0, 0x12, 255)},
        {u"#F0G", QColor(0, 255, 0, 255)},
        // Only the ends are trimmed; what sits between counts.
        {u"(#1 2)", QColor(0, 0, 17, 255)},
        // A letter outside the hex digits is alphanumeric and stays.
        {u"#ééé", QColor(0, 0, 0, 255)},
    };
    for (const auto &c : cases) {
        const QColor color = colorFromHex(c.text);
        EXPECT_EQ(color.rgba(), c.expected.rgba()) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(color.spec(), QColor::Rgb);
    }
}

TEST(StonePalette, resolvesEachColourAgainstTheAppearance)
{
    EXPECT_EQ(stoneColor(StoneColor::text, ColorScheme::dark), QColor(0xED, 0xE6, 0xD9));
    EXPECT_EQ(stoneColor(StoneColor::text, ColorScheme::light), QColor(0x29, 0x25, 0x1F));
    EXPECT_EQ(stoneColor(StoneColor::textTertiary, ColorScheme::dark), QColor(0xB4, 0xAA, 0x9A));
    EXPECT_EQ(stoneColor(StoneColor::neutralTint, ColorScheme::dark),
        stoneColor(StoneColor::neutralTint, ColorScheme::light));
    // The same constant, built once.
    EXPECT_EQ(&stoneColor(StoneColor::accent), &stoneColor(StoneColor::accent));
}

TEST(StonePalette, tellsTheSchemeByTheWindowColour)
{
    QPalette palette;
    palette.setColor(QPalette::Window, stoneColor(StoneColor::background, ColorScheme::dark));
    EXPECT_EQ(colorSchemeOf(palette), ColorScheme::dark);
    palette.setColor(QPalette::Window, stoneColor(StoneColor::background, ColorScheme::light));
    EXPECT_EQ(colorSchemeOf(palette), ColorScheme::light);
}

} // namespace
} // namespace quorell

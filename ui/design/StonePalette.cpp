/*
 * Reads hex strings into colours and holds the palette table. A lookup for a widget takes the
 * scheme from its palette, then the table entry, then that entry's light or dark value. The table
 * is built once but the scheme is read at each call, so painting code that asks again follows a
 * change of appearance.
 */
#include "ui/design/StonePalette.h"

#include "base/text/Graphemes.h"

#include <QtGui/QPalette>
#include <QtWidgets/QWidget>

#include <array>

namespace quorell {

QColor colorFromHex(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto alphanumeric = [&](qsizetype i) { return QChar(text[i]).isLetterOrNumber() || QChar(text[i]).isMark(); };
    // Both loops stop where begin meets end, so text with no letters or digits becomes empty and
    // ends as black.
    while (begin < end && !alphanumeric(begin))
        ++begin;
    while (end > begin && !alphanumeric(end - 1))
        --end;
    const QStringView trimmed = text.sliced(begin, end - begin);

    quint64 value = 0;
    for (const QChar c : trimmed) {
        // isDigit() also accepts digits of other scripts, for which subtracting '0' would give a
        // wrong number.
        const int digit = c.isDigit() && c.unicode() < 0x80 ? c.unicode() - '0'
            : (c.unicode() >= 'a' && c.unicode() <= 'f')    ? c.unicode() - 'a' + 10
            : (c.unicode() >= 'A' && c.unicode() <= 'F')    ? c.unicode() - 'A' + 10
                                                            : -1;
        // The length below still counts the whole trimmed text: "12G456" stops at 0x12 but has six
        // characters, giving red 0, green 0, blue 18.
        if (digit < 0)
            break;
        value = (value << 4) | quint64(digit);
    }

    switch (text::graphemeCount(trimmed)) {
    case 3:
        // Times 17 doubles a hex digit: 8 becomes 136, which is 0x88, and F becomes 255.
        return QColor(int((value >> 8) & 0xF) * 17, int((value >> 4) & 0xF) * 17, int(value & 0xF) * 17, 255);
    case 6:
        return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF), 255);
    // Alpha is the top byte: "#80FF0000" is red with alpha 128.
    case 8:
        return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF),
            int((value >> 24) & 0xFF));
    default:
        return QColor(0, 0, 0, 255);
    }
}

DynamicColor DynamicColor::fromHex(QStringView light, QStringView dark)
{
    return {colorFromHex(light), colorFromHex(dark)};
}

const DynamicColor &stoneColor(StoneColor color)
{
    // The enumerator's value is the index, so the entries must stay in the order of StoneColor; a
    // new colour needs its row at the same position and a larger array size.
    static const std::array<DynamicColor, 16> palette = {
        DynamicColor::fromHex(u"#E8E2D6", u"#2C2925"), // background
        DynamicColor::fromHex(u"#DCD5C7", u"#24211E"), // selection
        DynamicColor::fromHex(u"#F0EBE2", u"#37332D"), // surface
        DynamicColor::fromHex(u"#F0EBE2", u"#3A3530"), // hover
        DynamicColor::fromHex(u"#DCD4C5", u"#3B3630"), // bubble
        DynamicColor::fromHex(u"#C9BFAD", u"#4B453C"), // border
        DynamicColor::fromHex(u"#D2C9B9", u"#3E3933"), // hairline
        DynamicColor::fromHex(u"#29251F", u"#EDE6D9"), // text
        DynamicColor::fromHex(u"#575042", u"#ADA397"), // textSecondary
        DynamicColor::fromHex(u"#595148", u"#B4AA9A"), // textTertiary
        DynamicColor::fromHex(u"#36625F", u"#8FBDB6"), // accent
        DynamicColor::fromHex(u"#8A4526", u"#E0A183"), // error
        DynamicColor::fromHex(u"#5A5248", u"#CFC6B6"), // buttonFill
        DynamicColor::fromHex(u"#F3EEE6", u"#25221E"), // buttonText
        DynamicColor::fromHex(u"#36625F", u"#517D79"), // accentTint
        DynamicColor::fromHex(u"#5A5248", u"#5A5248"), // neutralTint
    };
    return palette[std::size_t(color)];
}

QColor stoneColor(StoneColor color, ColorScheme scheme)
{
    return stoneColor(color).resolved(scheme);
}

QColor stoneColor(StoneColor color, const QWidget &widget)
{
    return stoneColor(color, colorSchemeOf(widget.palette()));
}

ColorScheme colorSchemeOf(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128 ? ColorScheme::dark : ColorScheme::light;
}

} // namespace quorell

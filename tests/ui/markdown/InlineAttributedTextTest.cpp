/*
 * Feeds short sources that mix markdown with tags such as "<u>" and "<kbd>" to
 * inlineAttributedText and checks the plain text and format ranges that come back. The ranges
 * index into the stripped text, so most checks cut out the characters a range covers and compare
 * those, which exposes a shifted range as a wrong string. Small predicates pick the ranges by one
 * property of their format. The later tests go on to the order in which overlapping ranges apply,
 * the colours withStoneColors resolves for a scheme, and the pixels a QTextLayout draws from the
 * ranges.
 */
#include "ui/markdown/InlineAttributedText.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/design/TypographyVariant.h"
#include "ui/markdown/InlineAttributedTextColors.h"

#include "tests/ui/SavedGrab.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextLayout>

#include <functional>

#include <gtest/gtest.h>

namespace quorell::inlineattributedtexttest {
namespace {

using FormatTest = std::function<bool(const QTextCharFormat &)>;

// The texts of the format ranges that pass test, in list order.
QStringList styledTexts(const AttributedText &styled, const FormatTest &test)
{
    QStringList texts;
    for (const QTextLayout::FormatRange &range : styled.formats) {
        // Each range adds its own entry, so characters under two matching ranges appear twice in
        // the result.
        if (test(range.format))
            texts.append(styled.text.mid(range.start, range.length));
    }
    return texts;
}

bool isUnderlined(const QTextCharFormat &f)
{
    return f.fontUnderline();
}
bool isStruck(const QTextCharFormat &f)
{
    return f.fontStrikeOut();
}
bool isLink(const QTextCharFormat &f)
{
    return f.isAnchor();
}
// Qt takes the baseline offset as a percentage of the font height, positive for up and negative
// for down.
bool isRaised(const QTextCharFormat &f)
{
    return f.baselineOffset() > 0;
}
bool isLowered(const QTextCharFormat &f)
{
    return f.baselineOffset() < 0;
}
// Keyboard text is told by its colour alone, not by its font, because code spans are fixed pitch
// as well. A format without a stone colour does not match.
bool isKeyboard(const QTextCharFormat &f)
{
    return stoneForeground(f) == StoneColor::text;
}
bool isToken(const QTextCharFormat &f)
{
    return stoneForeground(f) == StoneColor::textTertiary;
}

TEST(InlineAttributedText, KeepsOnlyHttpsAndMailtoLinks)
{
    const AttributedText styled = inlineAttributedText(
        QStringLiteral(
            "[a](http://x.com) [b](https://x.com) [c](HTTPS://x.com) [d](mailto:m@x.com) [e](x.html) [f](ftp://x) "
            "https://bare.com/p"),
        nullptr);
    EXPECT_EQ(styled.text, QStringLiteral("a b c d e f https://bare.com/p"));
    EXPECT_EQ(styledTexts(styled, isLink),
        (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
            QStringLiteral("https://bare.com/p")}));
    // Takes the address of every range, unfiltered, so a range of some other style would add an
    // entry and fail the comparison too.
    QStringList hrefs;
    for (const auto &range : styled.formats)
        hrefs.append(range.format.anchorHref());
    EXPECT_EQ(hrefs,
        (QStringList{QStringLiteral("https://x.com"), QStringLiteral("HTTPS://x.com"), QStringLiteral("mailto:m@x.com"),
            QStringLiteral("https://bare.com/p")}));
}

TEST(InlineAttributedText, KeepsWhiteSpaceAndBlockSyntaxAsWritten)
{
    const QString sources[] = {QStringLiteral("# not a heading"), QStringLiteral("line one\nline  two"),
        QStringLiteral("- a\n1. b\n> c"), QStringLiteral("")};
    for (const QString &source : sources) {
        const AttributedText styled = inlineAttributedText(source, nullptr);
        EXPECT_EQ(styled.text, source);
        EXPECT_TRUE(styled.formats.isEmpty()) << source.toStdString();
    }
    // A lone "<" or "&" is plain text, and so is "<b>", which is not among the tags that are taken
    // out.
    EXPECT_EQ(inlineAttributedText(QStringLiteral("a < b & c <b>"), nullptr).text, QStringLiteral("a < b & c <b>"));
}

// The styled ranges land on the characters between their tags however much
// syntax the parser took out before them.
TEST(InlineAttributedText, PutsRangesOnTheirCharactersAfterEarlierSyntax)
{
    const AttributedText styled = inlineAttributedText(
        QStringLiteral(
            "**bold** `co<de>` [link](https://a.com) a<b &amp; &copy; \\* <u>under</u> ~~gone~~ H<sub>2</sub>O "
            "x<sup>n</sup> <kbd>Ctrl</kbd> @ana https://b.com/$p <u>*both*</u>"),
        nullptr);
    // An assertion that stops the test, since the checks below read ranges against this text. As
    // an example of the shift, the "2" of H2O sits at index 88 of the source and at index 39 here.
    ASSERT_EQ(styled.text,
        QStringLiteral("bold co<de> link a<b & \u00a9 * under gone H2O xn Ctrl @ana "
                       "https://b.com/$p both"));
    // "both" is underlined through its tag and italic through its asterisks, and the underline
    // must cover neither asterisk.
    EXPECT_EQ(styledTexts(styled, isUnderlined), (QStringList{QStringLiteral("under"), QStringLiteral("both")}));
    EXPECT_EQ(styledTexts(styled, isStruck), QStringList{QStringLiteral("gone")});
    EXPECT_EQ(styledTexts(styled, isLowered), QStringList{QStringLiteral("2")});
    EXPECT_EQ(styledTexts(styled, isRaised), QStringList{QStringLiteral("n")});
    EXPECT_EQ(styledTexts(styled, isKeyboard), QStringList{QStringLiteral("Ctrl")});
    // "$p" inside the bare address is a token of the plain text too.
    EXPECT_EQ(styledTexts(styled, isToken), (QStringList{QStringLiteral("@ana"), QStringLiteral("$p")}));
    EXPECT_EQ(styledTexts(styled, [](const QTextCharFormat &f) { return f.fontItalic(); }),
        QStringList{QStringLiteral("both")});
    EXPECT_EQ(styledTexts(styled, [](const QTextCharFormat &f) { return f.fontWeight() == QFont::Bold; }),
        QStringList{QStringLiteral("bold")});
    // Code spans and keyboard text are both fixed pitch, so this list holds one of each. "<de>"
    // stays in the code span because it is no known tag.
    EXPECT_EQ(styledTexts(styled, [](const QTextCharFormat &f) { return f.fontFixedPitch(); }),
        (QStringList{QStringLiteral("co<de>"), QStringLiteral("Ctrl")}));
}

TEST(InlineAttributedText, SkipsRangesWhoseCharactersTheParserDropped)
{
    // The token sits in a link's destination, the underline inside a
    // reference the parser turns into one character: neither may shift
    // onto the characters after them.
    const AttributedText styled =
        inlineAttributedText(QStringLiteral("[pay](https://a.com/?v=$amount) now &c<u>opy</u>; x"), nullptr);
    EXPECT_EQ(styled.text, QStringLiteral("pay now \u00a9 x"));
    EXPECT_TRUE(styledTexts(styled, isToken).isEmpty());
    EXPECT_TRUE(styledTexts(styled, isUnderlined).isEmpty());
    // Losing the token inside the destination must not cost the link its own range.
    EXPECT_EQ(styledTexts(styled, isLink), QStringList{QStringLiteral("pay")});
}

TEST(InlineAttributedText, StylesTagsAsTheDesignAsks)
{
    const AttributedText styled =
        inlineAttributedText(QStringLiteral("<u>~~both~~</u> <sup>up <kbd>K</kbd></sup> #tag"), nullptr);
    ASSERT_EQ(styled.text, QStringLiteral("both up K #tag"));
    // Each style has a range of its own instead of one merged format, so the doubly styled word is
    // listed twice.
    EXPECT_EQ(styledTexts(styled, [](const QTextCharFormat &f) { return f.fontUnderline() || f.fontStrikeOut(); }),
        (QStringList{QStringLiteral("both"), QStringLiteral("both")}));

    const QFont caption = appCaption(nullptr);
    for (const auto &range : styled.formats) {
        const QTextCharFormat &f = range.format;
        if (f.baselineOffset() != 0) {
            EXPECT_EQ(f.intProperty(QTextFormat::FontPixelSize), caption.pixelSize());
            // Turns the percentage back into pixels: with a font height of 20, an offset of 25
            // would be 25 * 20 / 100 = 5. The only shifted range in this text is the superscript,
            // so 5 is the rise.
            EXPECT_NEAR(f.baselineOffset() * QFontMetricsF(caption).height() / 100, 5, 1e-9);
        }
    }
    // Keyboard text brings its own face, size and colour; inside a
    // superscript it comes later, so it wins the font and keeps the rise.
    const auto keyboard = std::find_if(styled.formats.cbegin(), styled.formats.cend(),
        [](const auto &r) { return isKeyboard(r.format); });
    // Must stop the test on failure, because the iterator is dereferenced right below.
    ASSERT_NE(keyboard, styled.formats.cend());
    EXPECT_EQ(keyboard->format.intProperty(QTextFormat::FontPixelSize), baseSize(TextStyle::body));
    EXPECT_TRUE(keyboard->format.fontFixedPitch());
    // The keyboard format leaves the offset unset. An explicit 0 would override the rise of the
    // superscript around it.
    EXPECT_FALSE(keyboard->format.hasProperty(QTextFormat::TextBaselineOffset));
    const auto raised =
        std::find_if(styled.formats.cbegin(), styled.formats.cend(), [](const auto &r) { return isRaised(r.format); });
    // Where ranges overlap, QTextLayout lets the later one win for the properties both set, so
    // list order matters here. If no raised range exists, its iterator is the end and this check
    // fails as well.
    EXPECT_LT(raised - styled.formats.cbegin(), keyboard - styled.formats.cbegin());

    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // The resolved ranges still carry their stone colour next to the concrete one, which lets
        // the loop below compare the two. Ranges without a stone colour are passed over.
        const QList<QTextLayout::FormatRange> resolved = withStoneColors(styled.formats, scheme);
        for (const auto &range : resolved) {
            if (const auto color = stoneForeground(range.format)) {
                EXPECT_EQ(range.format.foreground().color(), stoneColor(*color, scheme));
            }
        }
    }
}

// Where the glyphs' ink is, top and bottom, in one column range of an image.
std::pair<int, int> inkRows(const QImage &image, int left, int right)
{
    // Starting values outside the image: if the columns hold no ink, the result is {height, -1}.
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = left; x < right; ++x) {
            // Counts only pixels darker than mid grey, so the faint edge of a smoothed glyph does
            // not move the rows. The right column is excluded, which keeps neighbouring glyphs
            // apart.
            if (qGray(image.pixel(x, y)) < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return {top, bottom};
}

TEST(InlineAttributedText, RaisesSuperscriptsAndLowersSubscriptsWhenDrawn)
{
    // "x" then a raised and a lowered "x" in the same caption face: the rise
    // and the drop show as the distance between the bottoms of their ink.
    const AttributedText styled = inlineAttributedText(QStringLiteral("x<sup>x</sup><sub>x</sub>"), nullptr);
    ASSERT_EQ(styled.text, QStringLiteral("xxx"));
    QTextLayout layout(styled.text, appCaption(nullptr));
    QList<QTextLayout::FormatRange> formats = styled.formats;
    QTextCharFormat caption;
    caption.setProperty(QTextFormat::FontPixelSize, appCaption(nullptr).pixelSize());
    // Gives the first "x" the caption size as well. The bottoms of the three glyphs can be
    // compared only if they are drawn at one size.
    formats.prepend({.start = 0, .length = 1, .format = caption});
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough to keep all three characters on this one line, which columnOf relies on. Lines
    // can be created only between beginLayout and endLayout.
    line.setLineWidth(400);
    layout.endLayout();
    QImage image(120, 60, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and inkRows needs a light ground to tell ink from paper.
    image.fill(Qt::white);
    {
        // The braces end the painter before the image is saved and read.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        layout.draw(&painter, QPointF(10, 15));
    }
    test::saveGrab(image, QStringLiteral("InlineAttributedText-shifts"));
    // Adds the 10 pixels at which the layout is drawn, since cursorToX counts from the layout's
    // own left edge. If the second character began at 7.6, its column would start at 10 + 8 = 18.
    const auto columnOf = [&](int index) {
        return std::pair(10 + qRound(line.cursorToX(index)), 10 + qRound(line.cursorToX(index + 1)));
    };
    const auto [plainLeft, plainRight] = columnOf(0);
    const auto [upLeft, upRight] = columnOf(1);
    const auto [downLeft, downRight] = columnOf(2);
    const int plainBottom = inkRows(image, plainLeft, plainRight).second;
    // Rows count downwards, so raised ink ends at a smaller row than the plain "x", and lowered
    // ink at a larger one. The tolerance of 1 allows for rounding to whole pixels.
    EXPECT_NEAR(plainBottom - inkRows(image, upLeft, upRight).second, 5, 1);
    EXPECT_NEAR(inkRows(image, downLeft, downRight).second - plainBottom, 3, 1);
}

} // namespace
} // namespace quorell::inlineattributedtexttest

// The three whitespace sets, and trimming and splitting with them.

#include "base/text/Whitespace.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

TEST(Whitespace, TheThreeSetsDiffer)
{
    struct Case
    {
        // Wide enough for a code point beyond the basic plane, such as the 0x1F600 row.
        char32_t c;
        bool whitespaceOrNewline;
        bool spaceOrTab;
        bool lineBreak;
    };
    // In every row the first flag is true exactly when one of the other two is, and those two are
    // never true together. Zero-width characters such as U+200B and U+FEFF belong to no set.
    const Case cases[] = {
        {U' ', true, true, false},
        {U'\t', true, true, false},
        {U'\n', true, false, true},
        {U'\r', true, false, true},
        {0x0B, true, false, true},
        {0x0C, true, false, true},
        {0x85, true, false, true},
        {0x2028, true, false, true},
        {0x2029, true, false, true},
        {0xA0, true, true, false},
        {0x1680, true, true, false},
        {0x2000, true, true, false},
        {0x200A, true, true, false},
        {0x202F, true, true, false},
        {0x205F, true, true, false},
        {0x3000, true, true, false},
        {0x200B, false, false, false},
        {0xFEFF, false, false, false},
        {0x180E, false, false, false},
        {0x1C, false, false, false},
        {U'a', false, false, false},
        {0x1F600, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::number(c.c, 16).toStdString());
        EXPECT_EQ(text::isWhitespaceOrNewline(c.c), c.whitespaceOrNewline);
        EXPECT_EQ(text::isSpaceOrTab(c.c), c.spaceOrTab);
        EXPECT_EQ(text::isLineBreak(c.c), c.lineBreak);
    }
}

TEST(Whitespace, TrimmingUsesExactlyItsSet)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *withoutWhitespaceAndNewlines;
        const char16_t *withoutSpacesAndTabs;
    };
    // Each trim stops at the first character outside its set. In the third row, trimming spaces
    // and tabs takes the no-break space but halts at U+2028, so the space behind that stays; at
    // the end U+0085 stops it at once. In the fourth, the last space goes and the newline before
    // it remains.
    const Case cases[] = {
        {u"", u"", u""},
        {u"  a b  ", u"a b", u"a b"},
        {u"\u00A0\u2028 x y \n\u0085", u"x y", u"\u2028 x y \n\u0085"},
        {u"\t\u3000x\n ", u"x", u"x\n"},
        {u"\u200Bx\u200B", u"\u200Bx\u200B", u"\u200Bx\u200B"},
        {u" \U0001F600 ", u"\U0001F600", u"\U0001F600"},
        {u"\u2029\u2029", u"", u"\u2029\u2029"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toUtf8().toHex(' ').constData());
        EXPECT_EQ(text::trimWhitespaceAndNewlines(text), QString::fromUtf16(c.withoutWhitespaceAndNewlines));
        EXPECT_EQ(text::trimSpacesAndTabs(text), QString::fromUtf16(c.withoutSpacesAndTabs));
        // Blank must mean the same as trimming to nothing, the empty text included.
        EXPECT_EQ(text::isBlank(text), text::trimWhitespaceAndNewlines(text).isEmpty());
    }
    EXPECT_TRUE(text::isBlank(u" \n\u0085\u2028\u00A0\u3000"));
    // A zero-width space is invisible but not whitespace, so it counts as content.
    EXPECT_FALSE(text::isBlank(u"\u200B"));
}

// A text left whole by the trim is the one given, whatever form it came in.
TEST(Whitespace, TrimmedNonEmptyKeepsAWholeTextsData)
{
    const QString id = QStringLiteral("m-1");
    // Compares addresses, not characters: a QString that shares its data keeps the same pointer,
    // while a deep copy with equal text would fail here.
    EXPECT_EQ(text::trimmedNonEmpty(id)->constData(), id.constData());
    EXPECT_EQ(text::trimmedNonEmpty(std::optional<QString>(id))->constData(), id.constData());
    EXPECT_EQ(text::trimmedNonEmpty(QStringLiteral(" m-1\u2028")), id);
    // A view carries no QString to share, so only the value is compared.
    EXPECT_EQ(text::trimmedNonEmpty(QStringView(u"\u00A0m-1")), id);
    // Whitespace alone gives no value instead of an empty string, the same result as for absent
    // input.
    EXPECT_EQ(text::trimmedNonEmpty(QStringLiteral(" \u3000\n")), std::nullopt);
    EXPECT_EQ(text::trimmedNonEmpty(std::optional<QString>()), std::nullopt);
}

TEST(Whitespace, SplitLinesTakesCrLfAsOneBreak)
{
    struct Case
    {
        const char16_t *text;
        QStringList lines;
    };
    // There is one more line than there are breaks: empty text gives one empty line, and a final
    // break leaves an empty line after it. The long row has eight breaks and nine lines. Only CR
    // followed by LF is joined; in the order LF, CR they are two breaks with an empty line
    // between. No-break space and tab do not split.
    const Case cases[] = {
        {u"", {u8("")}},
        {u"a", {u8("a")}},
        {u"a\r\nb\rc\nd\u2028e\u0085f\u000Bg\u000Ch\u2029i",
            {u8("a"), u8("b"), u8("c"), u8("d"), u8("e"), u8("f"), u8("g"), u8("h"), u8("i")}},
        {u"a\n\nb", {u8("a"), u8(""), u8("b")}},
        {u"a\n\rb", {u8("a"), u8(""), u8("b")}},
        {u"a\r\n", {u8("a"), u8("")}},
        {u"a\u00A0b\tc", {u8("a\u00A0b\tc")}},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toUtf8().toHex(' ').constData());
        EXPECT_EQ(text::splitLines(text), c.lines);
    }
}

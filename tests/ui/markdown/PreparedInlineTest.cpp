/*
 * Checks prepareInline, which turns inline source into markdown with its special characters
 * escaped, the plain text a reader sees, ranges over that text and a map from plain positions to
 * markdown positions. Ranges count in the final plain text, so they must be adjusted whenever a
 * tag is taken out. The tests therefore cut the covered words out with coveredTexts instead of
 * comparing raw offsets. removeDisallowedLinks is checked apart, on an AttributedText built by
 * hand.
 */
#include "ui/markdown/InlineAttributedText.h"
#include "ui/markdown/PreparedInline.h"

#include <QtGui/QTextCharFormat>

#include <gtest/gtest.h>

namespace quorell::preparedinlinetest {
namespace {

// A range's end is exclusive, so its length is end minus start. The texts come back in the order
// of the ranges, which makes that order part of each comparison.
QStringList coveredTexts(const QString &text, const QList<InlineRange> &ranges)
{
    QStringList covered;
    for (const InlineRange &range : ranges)
        covered.append(text.mid(range.start, range.end - range.start));
    return covered;
}

struct RewriteCase
{
    // UTF-16 literals ending in a null, which is where fromUtf16 stops reading.
    const char16_t *source;
    const char16_t *markdown;
    const char16_t *plainText;
};

// Code spans are copied untouched, and a double backtick span may hold a single one. A lone
// backtick opens no span, so a "<" after it is still escaped. Escapes appear in the markdown only;
// the plain text keeps the character as written.
TEST(PreparedInline, RewritesOutsideCodeSpansOnly)
{
    // An ampersand stays only where it starts a reference the pass accepts: "&amp;", "&#169;" and
    // "&#x1F600;" stay, while "&x;" and "&#X41;" are escaped. Images become words: the title is
    // dropped, an image with neither text nor address is left alone, and "![logo](x", whose
    // parenthesis never closes, is read as a reference followed by the literal "(x".
    const RewriteCase cases[] = {
        {u"a < b `x < y`", u"a &lt; b `x < y`", u"a < b `x < y`"},
        {u"``a ` b`` c", u"``a ` b`` c", u"``a ` b`` c"},
        {u"`lone <", u"`lone &lt;", u"`lone <"},
        {u"See ![chart](c.png)", u"See Image: chart \u2014 c.png", u"See Image: chart \u2014 c.png"},
        {u"![](c.png 'T')", u"Image attachment \u2014 c.png", u"Image attachment \u2014 c.png"},
        {u"![]()", u"![]()", u"![]()"},
        {u"![logo][l1]", u"Image: logo \u2014 reference l1", u"Image: logo \u2014 reference l1"},
        {u"![logo]", u"Image: logo \u2014 reference logo", u"Image: logo \u2014 reference logo"},
        {u"![logo](x", u"Image: logo \u2014 reference logo(x", u"Image: logo \u2014 reference logo(x"},
        {u"a & b", u"a &amp; b", u"a & b"},
        {u"a &b c", u"a &amp;b c", u"a &b c"},
        {u"&x;", u"&amp;x;", u"&x;"},
        {u"&amp; &#169; &#x1F600;", u"&amp; &#169; &#x1F600;", u"&amp; &#169; &#x1F600;"},
        {u"&#X41;", u"&amp;#X41;", u"&#X41;"},
        {u"<b>", u"&lt;b&gt;", u"<b>"},
        {u"<U>b</U>", u"&lt;U&gt;b&lt;/U&gt;", u"<U>b</U>"},
        {u"go <https://a.com/x>", u"go [https://a.com/x](https://a.com/x)", u"go https://a.com/x"},
        {u"<ftp://a.com>", u"&lt;ftp://a.com&gt;", u"<ftp://a.com>"},
        {u"see https://a.com.", u"see [https://a.com.](https://a.com.)", u"see https://a.com."},
        {u"[site](https://a.com)", u"[site](https://a.com)", u"[site](https://a.com)"},
        // An address that is a link's visible text stays that link.
        {u"[https://a.com](https://a.com)", u"[https://a.com](https://a.com)", u"[https://a.com](https://a.com)"},
        {u"", u"", u""},
    };
    for (const RewriteCase &c : cases) {
        // Rows have no names, so the source is printed on failure to tell which one broke.
        const PreparedInline prepared = prepareInline(QString::fromUtf16(c.source));
        EXPECT_EQ(prepared.markdown, QString::fromUtf16(c.markdown)) << QString::fromUtf16(c.source).toStdString();
        EXPECT_EQ(prepared.plainText, QString::fromUtf16(c.plainText)) << QString::fromUtf16(c.source).toStdString();
    }
}

TEST(PreparedInline, TakesTagsAndStrikePairsOutAsRanges)
{
    {
        const PreparedInline prepared = prepareInline(QStringLiteral("H<sub>2</sub>O"));
        EXPECT_EQ(prepared.plainText, QStringLiteral("H2O"));
        // The digit alone is covered, from 1 to 2 in "H2O", not the places its tags had in the
        // source.
        EXPECT_EQ(coveredTexts(prepared.plainText, prepared.subscriptRanges), QStringList{QStringLiteral("2")});
    }
    {
        const PreparedInline prepared = prepareInline(QStringLiteral("<u>a</u> and <U>b</U>"));
        // Tag names match in lower case only, so the second pair stays as visible text and gives
        // no range.
        EXPECT_EQ(prepared.plainText, QStringLiteral("a and <U>b</U>"));
        EXPECT_EQ(coveredTexts(prepared.plainText, prepared.underlinedRanges), QStringList{QStringLiteral("a")});
    }
    {
        // The later pass moves the earlier range left by what it removed.
        const PreparedInline prepared = prepareInline(QStringLiteral("<sup>1</sup> <u>note</u>"));
        // The two sup tags take up 11 characters in front of "note". With them gone, its range has
        // to run from 2 to 6, or the cut would miss the word.
        EXPECT_EQ(prepared.plainText, QStringLiteral("1 note"));
        EXPECT_EQ(coveredTexts(prepared.plainText, prepared.superscriptRanges), QStringList{QStringLiteral("1")});
        EXPECT_EQ(coveredTexts(prepared.plainText, prepared.underlinedRanges), QStringList{QStringLiteral("note")});
    }
    {
        const PreparedInline prepared = prepareInline(QStringLiteral("~~old~~ new ~~open"));
        // Tildes without a partner stay in the text and give no range.
        EXPECT_EQ(prepared.plainText, QStringLiteral("old new ~~open"));
        EXPECT_EQ(coveredTexts(prepared.plainText, prepared.struckRanges), QStringList{QStringLiteral("old")});
    }
    {
        // Removals inside a range shorten it; tags in a code span stay.
        const PreparedInline prepared = prepareInline(QStringLiteral("<u>x <kbd>K</kbd> ~~y~~</u> `<u>c</u>` <u>open"));
        // The outer range must end up as 0 to 5, "x K y", after the kbd tags and the tildes inside
        // it are gone. The last opening tag has no closing one, so it stays as text.
        EXPECT_EQ(prepared.plainText, QStringLiteral("x K y `<u>c</u>` <u>open"));
        EXPECT_EQ(coveredTexts(prepared.plainText, prepared.underlinedRanges), QStringList{QStringLiteral("x K y")});
        EXPECT_EQ(coveredTexts(prepared.plainText, prepared.keyboardRanges), QStringList{QStringLiteral("K")});
        EXPECT_EQ(coveredTexts(prepared.plainText, prepared.struckRanges), QStringList{QStringLiteral("y")});
    }
    {
        // Nested tags pair the first opening with the first closing after it,
        // and a removal that joins "<" to "u>" makes a new tag.
        const PreparedInline nested = prepareInline(QStringLiteral("<u><u>a</u></u>"));
        // Two pairs around the same letter give two equal ranges; they are not merged into one.
        EXPECT_EQ(nested.plainText, QStringLiteral("a"));
        EXPECT_EQ(coveredTexts(nested.plainText, nested.underlinedRanges),
            (QStringList{QStringLiteral("a"), QStringLiteral("a")}));
        // The inner tag pairs with the first closing one and leaves "<u>x</u>". Its range covers
        // "u>x" at that moment and shrinks to "x" when the newly joined pair is removed as well.
        const PreparedInline joined = prepareInline(QStringLiteral("<<u>u>x</u></u>"));
        EXPECT_EQ(joined.plainText, QStringLiteral("x"));
        EXPECT_EQ(coveredTexts(joined.plainText, joined.underlinedRanges),
            (QStringList{QStringLiteral("x"), QStringLiteral("x")}));
    }
}

TEST(PreparedInline, FindsTokensAfterAStartOrSpaceOnly)
{
    // "a@b" and "x/#c" have a character directly before the sign and give nothing, and a comma
    // ends a token. "@code" is found although a backtick stands before it, and "#$x" is one token,
    // not two.
    const PreparedInline prepared =
        prepareInline(QStringLiteral("@ana and #topic-1, a@b, x/#c, $HOME, ${VAR}, `@code` and #$x"));
    EXPECT_EQ(coveredTexts(prepared.plainText, prepared.specialTokenRanges),
        (QStringList{QStringLiteral("@ana"), QStringLiteral("#topic-1"), QStringLiteral("$HOME"),
            QStringLiteral("${VAR}"), QStringLiteral("@code"), QStringLiteral("#$x")}));
}

TEST(PreparedInline, MapsEveryPlainPositionIntoTheMarkdown)
{
    const PreparedInline prepared = prepareInline(QStringLiteral("a<b see https://x.io `<`"));
    // Asserted first, because the offsets below are counted in exactly this string.
    ASSERT_EQ(prepared.markdown, QStringLiteral("a&lt;b see [https://x.io](https://x.io) `<`"));
    // The extra entry maps the end of the text, so that the exclusive end of a range can be looked
    // up too.
    ASSERT_EQ(prepared.markdownOffsets.size(), prepared.plainText.size() + 1);
    EXPECT_EQ(prepared.markdownOffsets.at(1), 1) << "the < starts its escape";
    // "b" is plain position 2, but "a" and the four characters of the escape come before it in the
    // markdown, which gives 5.
    EXPECT_EQ(prepared.markdownOffsets.at(2), 5);
    EXPECT_EQ(prepared.markdownOffsets.at(8), 12) << "the address starts inside the brackets";
    EXPECT_EQ(prepared.markdownOffsets.back(), prepared.markdown.size());
    for (qsizetype i = 0; i < prepared.plainText.size(); ++i) {
        // An escaped "<" maps to the "&" of its escape, so it cannot be compared as the same
        // character; all others must be.
        if (prepared.plainText.at(i) != u'<') {
            EXPECT_EQ(prepared.markdown.at(prepared.markdownOffsets.at(i)), prepared.plainText.at(i)) << i;
        }
    }
}

TEST(PreparedInline, StaysLinearOnLongRepetitiveInput)
{
    // Each of these is quadratic for a pass that searches from the start
    // again after every removal or every opener.
    const qsizetype count = 20000;
    // Nested 20000 deep, and each pair still gives a range of its own around the single letter.
    // The checks here compare results and not time, so a quadratic pass shows as a test that runs
    // far longer.
    const PreparedInline nested = prepareInline(QStringLiteral("<u>").repeated(count) + QStringLiteral("a")
        + QStringLiteral("</u>").repeated(count));
    EXPECT_EQ(nested.plainText, QStringLiteral("a"));
    EXPECT_EQ(nested.underlinedRanges.size(), count);
    // None of these brackets close, so no image is found and all three characters of each repeat
    // remain.
    const PreparedInline images = prepareInline(QStringLiteral("![a").repeated(count));
    EXPECT_EQ(images.plainText.size(), 3 * count);
    // Each "&a" grows from two characters to the six of "&amp;a".
    const PreparedInline ampersands = prepareInline(QStringLiteral("&a").repeated(count));
    EXPECT_EQ(ampersands.markdown.size(), 6 * count);
    // Neighbouring repeats put four tildes in a row, which must be split into a closing and an
    // opening pair to give one range for each repeat.
    const PreparedInline strikes = prepareInline(QStringLiteral("~~a~~").repeated(count));
    EXPECT_EQ(strikes.struckRanges.size(), count);
}

TEST(PreparedInline, KeepsOnlyHttpsAndMailtoLinks)
{
    // Schemes match in any letter case. "/a:b" holds a colon, but the slash before it means it has
    // no scheme, so it is treated like any other relative address and dropped.
    struct LinkCase
    {
        const char16_t *href;
        bool kept;
    };
    const LinkCase cases[] = {
        {u"https://a.com", true},
        {u"HTTPS://a.com", true},
        {u"mailto:a@b.c", true},
        {u"MailTo:a@b.c", true},
        {u"http://a.com", false},
        {u"page.html", false},
        {u"/a:b", false},
        {u"javascript:x()", false},
        {u"quorell://threads/1", false},
        {u"", false},
    };
    for (const LinkCase &c : cases) {
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(QString::fromUtf16(c.href));
        QTextCharFormat italicLink = link;
        italicLink.setFontItalic(true);
        // The first range is nothing but a link and the second is also italic, so the two show
        // what happens when a format ends up empty and when something is left.
        AttributedText text{.text = QStringLiteral("abc"),
            .formats = {{.start = 0, .length = 1, .format = link}, {.start = 1, .length = 1, .format = italicLink}}};
        // Changes the text in place, so each row builds a new one.
        removeDisallowedLinks(text);
        if (c.kept) {
            // Asserted, since reading an entry from a shorter list would abort the whole run.
            ASSERT_EQ(text.formats.size(), 2) << QString::fromUtf16(c.href).toStdString();
            EXPECT_TRUE(text.formats.at(0).format.isAnchor());
            continue;
        }
        // The link goes, what else the format styles stays.
        ASSERT_EQ(text.formats.size(), 1) << QString::fromUtf16(c.href).toStdString();
        // The range that was only a link is gone altogether, so entry 0 is now the italic one,
        // without its anchor flag and address.
        EXPECT_FALSE(text.formats.at(0).format.isAnchor());
        EXPECT_FALSE(text.formats.at(0).format.hasProperty(QTextFormat::AnchorHref));
        EXPECT_TRUE(text.formats.at(0).format.fontItalic());
    }
}

} // namespace
} // namespace quorell::preparedinlinetest

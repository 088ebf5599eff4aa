/*
 * Checks the text and format ranges that MarkdownView builds from markdown blocks, without
 * creating a widget. Blocks go through blockText, proseText or a StreamingProseBlock; the
 * resulting string is compared whole, and single positions are then read through viewTextFormatAt
 * and viewTextIsFaint. Those positions are offsets counted by hand in the expected string, so a
 * change to a marker or prefix moves them too. Font sizes are compared with the design functions
 * for the same role instead of fixed numbers, so a new type scale leaves the tests valid.
 */
#include "ui/markdown/MarkdownView.h"

#include "ui/design/Typography.h"
#include "ui/markdown/InlineAttributedTextColors.h"
#include "ui/markdown/StyledTextView.h"

#include <QtGui/QTextCharFormat>

#include <gtest/gtest.h>

// Plain words only: what inline styling does to markup is its own test's
// business, so these hold with any inline parser.
namespace quorell {
namespace {

// What a view shows at a position: every range over it laid on in order.
QTextCharFormat viewTextFormatAt(const AttributedText &text, qsizetype position)
{
    // Starts without properties, so a position that no range covers yields a format with no colour
    // and no size. Merging lets a later range override what it sets and keeps the rest.
    QTextCharFormat format;
    // Ranges are half open: start 0 with length 2 covers positions 0 and 1 but not 2.
    for (const QTextLayout::FormatRange &range : text.formats)
        if (position >= range.start && position < range.start + range.length)
            format.merge(range.format);
    return format;
}

// Compares the colour's role as the format carries it, not a resolved colour, so the answer does
// not depend on a light or dark appearance.
bool viewTextIsFaint(const AttributedText &text, qsizetype position)
{
    return stoneForeground(viewTextFormatAt(text, position)) == StoneColor::textTertiary;
}

// Left out, the ordinal and the check state stay unset, which differs from 0 and from false: the
// list then has to choose a marker by itself.
MarkdownListItem viewTextItem(int indent, const QString &text, std::optional<qint64> ordinal = std::nullopt,
    std::optional<bool> checked = std::nullopt)
{
    return {.indent = indent, .text = text, .ordinal = ordinal, .isChecked = checked};
}

TEST(MarkdownViewText, ListMarkersFollowIndentOrdinalAndPosition)
{
    // One item for each indent from 0 to 3. Every level adds two spaces, and the marker changes
    // down to level 2 and then repeats, so "d" gets six spaces and the same dash as "c".
    const QList<MarkdownListItem> bullets{viewTextItem(0, QStringLiteral("a")), viewTextItem(1, QStringLiteral("b")),
        viewTextItem(2, QStringLiteral("c")), viewTextItem(3, QStringLiteral("d"))};
    const AttributedText unordered = MarkdownView::blockText({markdownblock::UnorderedList{bullets}}, false, nullptr);
    EXPECT_EQ(unordered.text, QStringLiteral("\u2022 a\n  \u25E6 b\n    \u2013 c\n      \u2013 d"));
    EXPECT_TRUE(viewTextIsFaint(unordered, 0));
    EXPECT_TRUE(viewTextIsFaint(unordered, 1)) << "the marker's space";
    EXPECT_FALSE(viewTextIsFaint(unordered, 2)) << "the item's text";

    // "nested" has no ordinal and is indented, so it takes the bullet of its level, yet it still
    // counts as an item. "third" is therefore numbered 3 from its place in the list, not 4 as a
    // continuation of the written 3.
    const QList<MarkdownListItem> ordered{viewTextItem(0, QStringLiteral("one"), 3),
        viewTextItem(1, QStringLiteral("nested")), viewTextItem(0, QStringLiteral("third")),
        viewTextItem(2, QStringLiteral("deep"), 7)};
    EXPECT_EQ(MarkdownView::blockText({markdownblock::OrderedList{ordered}}, false, nullptr).text,
        QStringLiteral("3. one\n  \u25E6 nested\n3. third\n    7. deep"))
        << "a written ordinal as written, else the position among all items";

    // The last item has no check state and is drawn with the same empty box as an unchecked one.
    const QList<MarkdownListItem> tasks{viewTextItem(0, QStringLiteral("done"), std::nullopt, true),
        viewTextItem(0, QStringLiteral("open"), std::nullopt, false), viewTextItem(1, QStringLiteral("unknown"))};
    const AttributedText taskText = MarkdownView::blockText({markdownblock::TaskList{tasks}}, false, nullptr);
    EXPECT_EQ(taskText.text, QStringLiteral("\u2611 done\n\u2610 open\n  \u2610 unknown"));
    EXPECT_TRUE(viewTextIsFaint(taskText, 0));
}

TEST(MarkdownViewText, QuotesRulesAndFootnotesAreDrawnWithTheirOwnCharacters)
{
    const AttributedText quote =
        MarkdownView::blockText({markdownblock::Blockquote{QStringLiteral("first\n\nlast")}}, false, nullptr);
    // The empty line in the middle keeps its bar and the space after it, so the quote has one
    // barred line for each source line.
    EXPECT_EQ(quote.text, QStringLiteral("\u2502 first\n\u2502 \n\u2502 last"));
    for (qsizetype position = 0; position < quote.text.size(); ++position)
        EXPECT_TRUE(viewTextIsFaint(quote, position)) << position;

    const AttributedText rule = MarkdownView::blockText({markdownblock::HorizontalRule{}}, false, nullptr);
    // Twelve characters, so position 11 below is the last one and the faint range has to reach the
    // end.
    EXPECT_EQ(rule.text, QString(12, QChar(0x2500)));
    EXPECT_TRUE(viewTextIsFaint(rule, 11));

    for (const bool compact : {false, true}) {
        const AttributedText footnote = MarkdownView::blockText(
            {markdownblock::Footnote{QStringLiteral("1"), QStringLiteral("note")}}, compact, nullptr);
        // In "1: note" the label, colon and space take positions 0 to 2, and the note starts at 3.
        EXPECT_EQ(footnote.text, QStringLiteral("1: note"));
        EXPECT_TRUE(viewTextIsFaint(footnote, 2)) << "the label and its space";
        EXPECT_FALSE(viewTextIsFaint(footnote, 3));
        // Position 0 lies in the label and 5 in the note, so both parts must carry the size.
        for (const qsizetype position : {0, 5})
            EXPECT_EQ(viewTextFormatAt(footnote, position).intProperty(QTextFormat::FontPixelSize),
                appBody(nullptr).pixelSize())
                << "body size in both modes";
    }
}

TEST(MarkdownViewText, HeadingsAndTermsTakeTheirFontsAndShrinkWhenCompact)
{
    // Reads the format at position 4, the last letter of "Title", so a range that stops short of
    // the end fails.
    const auto headingFont = [](int level, bool compact) {
        const AttributedText text =
            MarkdownView::blockText({markdownblock::Heading{level, QStringLiteral("Title")}}, compact, nullptr);
        EXPECT_EQ(text.text, QStringLiteral("Title"));
        return viewTextFormatAt(text, 4);
    };
    // Regular headings take the size of their level, while compact ones all shrink to the footnote
    // size and are told apart from prose by weight alone.
    for (const int level : {1, 2, 3, 6}) {
        const QTextCharFormat regular = headingFont(level, false);
        EXPECT_EQ(regular.intProperty(QTextFormat::FontPixelSize), appHeading(nullptr, level).pixelSize()) << level;
        EXPECT_EQ(regular.fontWeight(), QFont::Bold);
        const QTextCharFormat compact = headingFont(level, true);
        EXPECT_EQ(compact.intProperty(QTextFormat::FontPixelSize), appFootnote(nullptr).pixelSize()) << level;
        EXPECT_EQ(compact.fontWeight(), QFont::DemiBold);
    }

    const MarkdownBlock definitions{
        markdownblock::DefinitionList{{{QStringLiteral("Term"), {QStringLiteral("first"), QStringLiteral("second")}},
            {QStringLiteral("Next"), {QStringLiteral("third")}}}}};
    const AttributedText text = MarkdownView::blockText(definitions, false, nullptr);
    // Offsets used below: "Term" is 0 to 3, the break 4, two spaces 5 and 6, the colon 7, a space
    // 8, and "first" starts at 9.
    EXPECT_EQ(text.text, QStringLiteral("Term\n  : first\n  : second\nNext\n  : third"));
    EXPECT_EQ(viewTextFormatAt(text, 0).intProperty(QTextFormat::FontPixelSize), appTitle3(nullptr).pixelSize());
    EXPECT_EQ(viewTextFormatAt(text, 0).fontWeight(), QFont::DemiBold);
    EXPECT_FALSE(viewTextIsFaint(text, 7)) << "the colon keeps the default colour";
    EXPECT_TRUE(viewTextIsFaint(text, 9)) << "the definition";
    // A definition sets a colour but no size, so it takes the font of whatever shows it.
    EXPECT_FALSE(viewTextFormatAt(text, 9).hasProperty(QTextFormat::FontPixelSize));
    const AttributedText compact = MarkdownView::blockText(definitions, true, nullptr);
    EXPECT_EQ(viewTextFormatAt(compact, 0).intProperty(QTextFormat::FontPixelSize), appFootnote(nullptr).pixelSize());
}

TEST(MarkdownViewText, ProseJoinsBlocksWithABlankLineAndStreamingBlocksLeadWithABreak)
{
    const MarkdownBlock first{markdownblock::Paragraph{QStringLiteral("one")}};
    const MarkdownBlock list{markdownblock::UnorderedList{{viewTextItem(0, QStringLiteral("two"))}}};
    const MarkdownBlock third{markdownblock::Paragraph{QStringLiteral("three")}};
    // The list's own ranges start at 0. After "one" and two breaks its bullet stands at 5, so its
    // ranges must be shifted by 5, and "two" starts at 7.
    const AttributedText prose = MarkdownView::proseText({first, list, third}, false, nullptr);
    EXPECT_EQ(prose.text, QStringLiteral("one\n\n\u2022 two\n\nthree"));
    EXPECT_TRUE(viewTextIsFaint(prose, 5)) << "formats move with their block";
    EXPECT_FALSE(viewTextIsFaint(prose, 7));
    // No blocks means no separators either, so the result is empty and not a stray break.
    EXPECT_TRUE(MarkdownView::proseText({}, false, nullptr).text.isEmpty());

    using Block = MarkdownView::StreamingProseBlock;
    EXPECT_EQ((Block{.block = first, .followsBlock = false}).text(nullptr).text, QStringLiteral("one"));
    // One break is part of the block's own text here, against the two that proseText puts between
    // blocks. It takes position 0, so the faint bullet moves to 1.
    const AttributedText following = Block{.block = list, .followsBlock = true}.text(nullptr);
    EXPECT_EQ(following.text, QStringLiteral("\n\u2022 two"));
    EXPECT_TRUE(viewTextIsFaint(following, 1));
    // Equality has to include both flags: the same block gives a different text after another
    // block, and a different font when compact.
    EXPECT_NE((Block{.block = first, .followsBlock = true}), (Block{.block = first, .followsBlock = false}));
    EXPECT_NE((Block{.block = first, .compact = true}), (Block{.block = first, .compact = false}));
}

} // namespace
} // namespace quorell

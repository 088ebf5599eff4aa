/*
 * Checks how parsed blocks are grouped into segments for drawing: neighbouring prose blocks share
 * one selectable segment, while code, tables and images each stand alone and end the prose before
 * them. The first test builds blocks by hand and compares full segments, payload included. The
 * second runs the real parser and compares a short shape string, so it also covers how text
 * becomes blocks. The last one pins the equality that the first relies on.
 */
#include "ui/markdown/MarkdownRenderSegment.h"

#include "ui/markdown/MarkdownBlockParser.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Segment = MarkdownRenderSegment;

MarkdownBlock renderSegmentParagraph(const QString &text)
{
    return {markdownblock::Paragraph{text}};
}
MarkdownBlock renderSegmentCode(const QString &code)
{
    // The empty optional is a fence without a language.
    return {markdownblock::Code{code, std::nullopt}};
}

TEST(MarkdownRenderSegment, InteractiveBlocksCutTheProseAroundThem)
{
    const MarkdownBlock first = renderSegmentParagraph(QStringLiteral("a"));
    const MarkdownBlock heading{markdownblock::Heading{2, QStringLiteral("h")}};
    const MarkdownBlock rule{markdownblock::HorizontalRule{}};
    const MarkdownBlock code = renderSegmentCode(QStringLiteral("x"));
    const MarkdownBlock table{markdownblock::Table{{QStringLiteral("h")}, {}}};
    const MarkdownBlock image{markdownblock::Image{{QStringLiteral("alt"), QStringLiteral("a.png"), std::nullopt}}};
    const MarkdownBlock last = renderSegmentParagraph(QStringLiteral("b"));

    struct Case
    {
        const char *name;
        QList<MarkdownBlock> blocks;
        QList<Segment> segments;
    };
    // Order matters in the expected lists: segments follow the order of the blocks, and no empty
    // prose segment stands before, between or after interactive ones.
    const QList<Case> cases{
        {"nothing", {}, {}},
        {"prose only", {heading, first, rule}, {{Segment::SelectableProse{{heading, first, rule}}}}},
        {"prose, code, prose", {first, code, last},
            {{Segment::SelectableProse{{first}}}, {Segment::Interactive{code}}, {Segment::SelectableProse{{last}}}}},
        {"two interactive in a row", {code, table}, {{Segment::Interactive{code}}, {Segment::Interactive{table}}}},
        {"image then prose", {image, first, last},
            {{Segment::Interactive{image}}, {Segment::SelectableProse{{first, last}}}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Segment::segments(c.blocks), c.segments) << c.name;
}

// Segments of texts as the parser reads them: "p" a prose segment of so many
// blocks, "i" an interactive one.
QString renderSegmentShape(const QString &text)
{
    QStringList shape;
    for (const Segment &segment : Segment::segments(MarkdownBlockParser::parse(text))) {
        // get_if gives null when the segment holds the other alternative, which is then written as
        // "i".
        const auto *prose = std::get_if<Segment::SelectableProse>(&segment.value);
        shape.append(prose ? QStringLiteral("p") + QString::number(prose->blocks.size()) : QStringLiteral("i"));
    }
    // No segments join to an empty string, which is what the blank text expects.
    return shape.join(u' ');
}

TEST(MarkdownRenderSegment, ParsedTextsGroupAsAReaderSeesThem)
{
    // The second text gives p7 because a whole list is one block: heading, paragraph, list, quote,
    // rule, footnote and definition. Two fences in a row stay "i i", as interactive blocks aren't
    // merged.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("\n \n\t\n"), QString()},
        {QStringLiteral("# Title\n\nText\n\n- a\n- b\n\n> quote\n\n---\n\n[^1]: note\n\nTerm\n: meaning"),
            QStringLiteral("p7")},
        {QStringLiteral("before\n\n```\ncode\n```\n\nafter"), QStringLiteral("p1 i p1")},
        {QStringLiteral("```\na\n```\n```\nb\n```"), QStringLiteral("i i")},
        {QStringLiteral("| A | B |\n|---|---|\n| 1 | 2 |\ntext after"), QStringLiteral("i p1")},
        {QStringLiteral("![chart](https://example.com/c.png)\n\n![](b.png)"), QStringLiteral("i i")},
        // Line endings of any kind read alike.
        {QStringLiteral("one\r\n\r\n```\r\nx\r\n```\r\ntwo"), QStringLiteral("p1 i p1")},
        // While streaming, an unclosed fence is code up to the end.
        {QStringLiteral("text\n\n```py\nprint("), QStringLiteral("p1 i")},
    };
    for (const auto &[text, shape] : cases)
        EXPECT_EQ(renderSegmentShape(text), shape) << text.toStdString();
}

TEST(MarkdownRenderSegment, EqualOnlyWithTheSameCaseAndPayload)
{
    const MarkdownBlock code = renderSegmentCode(QStringLiteral("x"));
    EXPECT_EQ(Segment{Segment::Interactive{code}}, Segment{Segment::Interactive{code}});
    // The same block in both cases: the payload alone doesn't make two segments equal.
    EXPECT_NE(Segment{Segment::Interactive{code}}, Segment{Segment::SelectableProse{{code}}});
    EXPECT_NE(Segment{Segment::Interactive{code}},
        Segment{Segment::Interactive{renderSegmentCode(QStringLiteral("y"))}});
}

} // namespace
} // namespace quorell

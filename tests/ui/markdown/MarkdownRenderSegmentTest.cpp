#include "ui/markdown/MarkdownRenderSegment.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Segment = MarkdownRenderSegment;

MarkdownBlock renderSegmentParagraph(const QString &text) { return {markdownblock::Paragraph{text}}; }
MarkdownBlock renderSegmentCode(const QString &code) { return {markdownblock::Code{code, std::nullopt}}; }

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
    const QList<Case> cases{
        {"nothing", {}, {}},
        {"prose only", {heading, first, rule}, {{Segment::SelectableProse{{heading, first, rule}}}}},
        {"prose, code, prose",
         {first, code, last},
         {{Segment::SelectableProse{{first}}}, {Segment::Interactive{code}}, {Segment::SelectableProse{{last}}}}},
        {"two interactive in a row", {code, table}, {{Segment::Interactive{code}}, {Segment::Interactive{table}}}},
        {"image then prose", {image, first, last},
         {{Segment::Interactive{image}}, {Segment::SelectableProse{{first, last}}}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Segment::segments(c.blocks), c.segments) << c.name;
}

TEST(MarkdownRenderSegment, EqualOnlyWithTheSameCaseAndPayload)
{
    const MarkdownBlock code = renderSegmentCode(QStringLiteral("x"));
    EXPECT_EQ(Segment{Segment::Interactive{code}}, Segment{Segment::Interactive{code}});
    EXPECT_NE(Segment{Segment::Interactive{code}}, Segment{Segment::SelectableProse{{code}}});
    EXPECT_NE(Segment{Segment::Interactive{code}}, Segment{Segment::Interactive{renderSegmentCode(QStringLiteral("y"))}});
}

} // namespace
} // namespace quorell

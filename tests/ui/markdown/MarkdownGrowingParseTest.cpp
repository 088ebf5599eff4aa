/*
 * Streams texts into one MarkdownGrowingParse and holds its blocks against a whole parse of the
 * same prefix. The parser is stateful: an update is judged against the blocks the update before it
 * gave, so each stream and chunk size starts with a new one. The second test feeds hand-written
 * steps and pins how many leading blocks are carried over.
 */
#include "ui/markdown/MarkdownGrowingParse.h"

#include "tests/ui/markdown/MarkdownBlockTestSupport.h"
#include "tests/ui/markdown/MarkdownStreamTexts.h"
#include "ui/markdown/MarkdownBlockParser.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace Qt::StringLiterals;
using namespace markdowntest;

// Every prefix, one UTF-16 unit longer each time: cuts fall inside
// surrogate pairs, grapheme clusters, "**", CRLF and every marker.
TEST(MarkdownGrowingParse, EveryPrefixGivesTheBlocksOfAWholeParse)
{
    for (const StreamText &stream : streamTexts()) {
        for (const qsizetype chunk : {1, 2, 5, 64}) {
            MarkdownGrowingParse parse;
            QList<MarkdownBlock> before;
            // Running to size + chunk makes the last cut reach the end: 11 units in chunks of 2
            // stop at 12, and left(12) gives the whole text.
            for (qsizetype length = 0; length < stream.text.size() + chunk; length += chunk) {
                const QString prefix = stream.text.left(length);
                const QList<MarkdownBlock> blocks = parse.update(prefix);
                ASSERT_EQ(blocks, MarkdownBlockParser::parse(prefix))
                    << stream.name << ", chunk " << chunk << ", at " << length;
                // Checked before the loop below, which indexes both lists up to keptCount().
                ASSERT_LE(parse.keptCount(), std::min(before.size(), blocks.size())) << stream.name;
                for (qsizetype index = 0; index < parse.keptCount(); ++index)
                    ASSERT_EQ(blocks.at(index), before.at(index)) << stream.name << ", kept block " << index;
                before = blocks;
            }
        }
    }
}

TEST(MarkdownGrowingParse, KeepsTheSettledBlocksAndParsesAnyOtherTextWhole)
{
    MarkdownGrowingParse parse;
    parse.update(u"# One\n\npara\n\n- item"_s);
    EXPECT_EQ(parse.keptCount(), 0);
    // The list is still the last block and has grown, so it can't count as kept.
    parse.update(u"# One\n\npara\n\n- item\n- more"_s);
    EXPECT_EQ(parse.keptCount(), 1) << "the heading was settled";
    parse.update(u"# One\n\npara\n\n- item\n- more\n"_s);
    EXPECT_EQ(parse.keptCount(), 2) << "so was the paragraph, once the line after its end was complete";

    // An edit before the settled end: nothing is kept.
    EXPECT_EQ(parse.update(u"# Two\n\npara\n\n- item\n- more"_s),
        (QList<MarkdownBlock>{heading(1, u"Two"_s), paragraph(u"para"_s),
            MarkdownBlockParser::parse(u"- item\n- more"_s).first()}));
    EXPECT_EQ(parse.keptCount(), 0);
    EXPECT_EQ(parse.update(u"short"_s), QList<MarkdownBlock>{paragraph(u"short"_s)});
    EXPECT_EQ(parse.keptCount(), 0);

    // A CR at the end may still become a CRLF.
    parse.update(u"a\r"_s);
    // Read as a finished line of its own, the CR would leave the LF to count as a second line
    // break.
    EXPECT_EQ(parse.update(u"a\r\n- b"_s), MarkdownBlockParser::parse(u"a\n- b"_s));
}

} // namespace
} // namespace quorell

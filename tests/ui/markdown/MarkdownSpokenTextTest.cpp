/*
 * Checks the plain text that is read aloud for a piece of Markdown. Each case pairs a source with
 * the exact words expected, and one parameterised test runs them all.
 */
#include "ui/markdown/MarkdownSpokenText.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

struct SpokenCase
{
    // Printed when a case fails, since the test's own name holds just its number.
    const char *what;
    QString markdown;
    QString spoken;
};

class MarkdownSpokenText : public testing::TestWithParam<SpokenCase>
{};

TEST_P(MarkdownSpokenText, ReadsTheWordsShownWithoutTheirSyntax)
{
    EXPECT_EQ(markdownSpokenText(GetParam().markdown), GetParam().spoken) << GetParam().what;
}

// Blocks are joined as sentences: a heading without an end mark gets a full stop before the next
// block, "venues!" keeps its own mark, and the last block gets nothing added. Test names may hold
// only letters, digits and underscores, so they are built from the index and not from the
// description.
INSTANTIATE_TEST_SUITE_P(Blocks, MarkdownSpokenText,
    testing::Values(SpokenCase{"a heading and emphasis",
                        QStringLiteral("## This week's plan\n\nSplit it, **most urgent first**."),
                        QStringLiteral("This week's plan. Split it, most urgent first.")},
        SpokenCase{"task items told checked or not, tags taken out",
            QStringLiteral("- [x] Collect figures\n- [ ] Draft the review <u>before Thursday</u>"),
            QStringLiteral("Checked: Collect figures. Not checked: Draft the review before Thursday")},
        SpokenCase{"a numbered list with a nested bullet and code",
            QStringLiteral("1. Finish the review\n   - pull `metrics.csv`\n2. Book it"),
            QStringLiteral("Finish the review. pull metrics.csv. Book it")},
        SpokenCase{"a table a row a sentence, its rule left out",
            QStringLiteral("| Item | Cost |\n|:-----|-----:|\n| Venue | 2,400 |\n| Kit | |"),
            QStringLiteral("Item, Cost. Venue, 2,400. Kit")},
        SpokenCase{"a link by its text, a quote, a rule",
            QStringLiteral("See [the venues](https://example.com)!\n\n> Keep it low\n\n---"),
            QStringLiteral("See the venues! Keep it low")},
        SpokenCase{"nothing shown", QStringLiteral("---\n\n   "), QString()}),
    [](const testing::TestParamInfo<SpokenCase> &info) { return "case" + std::to_string(info.index); });

} // namespace
} // namespace quorell

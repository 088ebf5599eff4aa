/*
 * Parses short texts with MarkdownBlockParser::parse and compares the result with a full list of
 * expected blocks. One parameterised test does all the comparing, and the tables below supply its
 * rows, each with a name, a source text and the blocks in order. The expected blocks come from the
 * builders in markdowntest. A table takes part only through the INSTANTIATE_TEST_SUITE_P line that
 * follows it.
 */
#include "ui/markdown/MarkdownBlockParser.h"

#include "tests/ui/markdown/MarkdownBlockTestSupport.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace Qt::StringLiterals;
using namespace markdowntest;

struct ParseCase
{
    const char *name;
    QString text;
    QList<MarkdownBlock> blocks;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it, a failure would show the raw bytes of the struct instead of the row's
// name.
void PrintTo(const ParseCase &parseCase, std::ostream *out)
{
    *out << parseCase.name;
}

// Needs no state of its own; the base class supplies GetParam.
class MarkdownBlockParserCases : public ::testing::TestWithParam<ParseCase>
{};

TEST_P(MarkdownBlockParserCases, GivesTheBlocks)
{
    // Compares whole lists, so a missing, extra or misplaced block fails as surely as a wrong
    // text.
    EXPECT_EQ(MarkdownBlockParser::parse(GetParam().text), GetParam().blocks) << GetParam().name;
}

// The first three backticks open a fence and what follows them on the line is the language,
// further backticks included: "````txt" gives the language "`txt". Text closed by three more
// backticks on the same line is a one-line fence instead, with its spaces kept. A closing line
// needs only to start with three backticks, and the rest of it is dropped. Without a closing line
// the code runs to the end, blank lines and "# c" included.
const ParseCase kEmptyAndCodeCases[] = {
    {"empty", u""_s, {}},
    {"blank lines", u"\n  \n\t\n"_s, {}},
    {"fence with language", u"```text\nlet a = 1\n```"_s, {code(u"let a = 1"_s, u"text"_s)}},
    {"unclosed fence takes the rest", u"```\na\n\n  b\n# c"_s, {code(u"a\n\n  b\n# c"_s)}},
    {"closing line may carry text", u"```\nx\n```ignored\nafter"_s, {code(u"x"_s), paragraph(u"after"_s)}},
    {"empty fence", u"```\n```"_s, {code(u""_s)}},
    {"one-line fence", u"```x```"_s, {code(u"x"_s)}},
    {"one-line fence keeps spaces", u"``` x ```"_s, {code(u" x "_s)}},
    {"six backticks open a fence", u"``````\ny"_s, {code(u"y"_s, u"```"_s)}},
    {"four backticks: one joins the language", u"````txt\nz\n````"_s, {code(u"z"_s, u"`txt"_s)}},
};
// GoogleTest numbers the cases by their place in the array, so "unclosed fence takes the rest"
// runs as EmptyAndCode/MarkdownBlockParserCases.GivesTheBlocks/3. A row added in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(EmptyAndCode, MarkdownBlockParserCases, ::testing::ValuesIn(kEmptyAndCodeCases));

// A heading takes one to six hashes and exactly one space; any further space belongs to the text,
// so "##  Two" gives level 2 and " Two". A tab does not replace that space. A rule needs three
// marks of one kind, with or without spaces between them. A footnote needs the colon right after
// its bracket. Whatever misses its form is kept whole as a paragraph.
const ParseCase kHeadingRuleFootnoteCases[] = {
    {"closing hashes stay", u"# Title ##"_s, {heading(1, u"Title ##"_s)}},
    {"extra space stays", u"##  Two"_s, {heading(2, u" Two"_s)}},
    {"six levels", u"###### Six"_s, {heading(6, u"Six"_s)}},
    {"no space", u"#Title"_s, {paragraph(u"#Title"_s)}},
    {"seven hashes", u"####### x"_s, {paragraph(u"####### x"_s)}},
    {"lone hash", u"#"_s, {paragraph(u"#"_s)}},
    {"tab after hash", u"#\tx"_s, {paragraph(u"#\tx"_s)}},
    {"spaced dashes", u"- - -"_s, {rule()}},
    {"stars", u"***"_s, {rule()}},
    {"underscores", u"___"_s, {rule()}},
    {"mixed marks", u"-*-"_s, {paragraph(u"-*-"_s)}},
    {"two dashes", u"--"_s, {paragraph(u"--"_s)}},
    {"footnote", u"[^1]: See above"_s, {footnote(u"1"_s, u"See above"_s)}},
    {"footnote with empty id and text", u"[^]:"_s, {footnote(u""_s, u""_s)}},
    {"footnote without colon", u"[^1] text"_s, {paragraph(u"[^1] text"_s)}},
};
INSTANTIATE_TEST_SUITE_P(HeadingRuleFootnote, MarkdownBlockParserCases, ::testing::ValuesIn(kHeadingRuleFootnoteCases));

// The line under the header decides whether there is a table: it needs at least two cells, and
// "--" is too short for one while ":--:" will do. Rows keep the cells they have, one or three
// under a header of two, and are neither padded nor cut. An image must fill its line. Its title is
// a quoted part at the end, but a quoted part standing alone serves as both source and title:
// "('t')" gives the source "'t'" and the title "t".
const ParseCase kTableAndImageCases[] = {
    {"table", u"| a | b |\n|---|:--:|\n| 1 |"_s, {table({u"a"_s, u"b"_s}, {{u"1"_s}})}},
    {"table ends at a line without a bar", u"a | b\n--- | ---\n1 | 2 | 3\n\nafter"_s,
        {table({u"a"_s, u"b"_s}, {{u"1"_s, u"2"_s, u"3"_s}}), paragraph(u"after"_s)}},
    {"empty cells are kept", u"|a||\n|---|---|\n||x|"_s, {table({u"a"_s, u""_s}, {{u""_s, u"x"_s}})}},
    {"one separator cell", u"| a |\n|---|"_s, {paragraph(u"| a |\n|---|"_s)}},
    {"short separator cells", u"a | b\n-- | --"_s, {paragraph(u"a | b\n-- | --"_s)}},
    {"a bullet line can head a table", u"- a | b\n--- | ---"_s, {table({u"- a"_s, u"b"_s}, {})}},
    {"a table under paragraph text", u"Intro\n| a | b |\n|---|---|"_s,
        {paragraph(u"Intro"_s), table({u"a"_s, u"b"_s}, {})}},
    {"image with title", u"![logo](img.png 'Logo')"_s, {image(u"logo"_s, u"img.png"_s, u"Logo"_s)}},
    {"source with a space", u"![x](a b)"_s, {image(u"x"_s, u"a b"_s)}},
    {"quoted title only", u"![x]('t')"_s, {image(u"x"_s, u"'t'"_s, u"t"_s)}},
    {"unclosed quote", u"![x](a \"t)"_s, {image(u"x"_s, u"a \"t"_s)}},
    {"empty title", u"![ alt ](a \"\")"_s, {image(u" alt "_s, u"a"_s)}},
    {"empty inside", u"![x]()"_s, {paragraph(u"![x]()"_s)}},
    {"text after the image", u"![x](y) more"_s, {paragraph(u"![x](y) more"_s)}},
};
INSTANTIATE_TEST_SUITE_P(TableAndImage, MarkdownBlockParserCases, ::testing::ValuesIn(kTableAndImageCases));

// A quote line loses at most two markers, so ">>> d" leaves "> d". Depth in a list is the number
// of leading spaces halved and rounded down: three spaces give 3 / 2 = 1, and a tab counts for
// nothing. A change of kind at the same depth starts a new list, while a deeper item of another
// kind stays in the list around it. Numbers must fit a signed 64-bit integer; one past the largest
// turns the line into a paragraph.
const ParseCase kQuoteAndListCases[] = {
    {"two levels collapse", u"> a\n>> b\nc"_s, {quote(u"a\nb"_s), paragraph(u"c"_s)}},
    {"a third level stays", u">>> d"_s, {quote(u"> d"_s)}},
    {"a bare marker is an empty line", u"> a\n>\n> b"_s, {quote(u"a\n\nb"_s)}},
    {"nested number in bullets", u"- a\n  1. b\n- c"_s,
        {bullets({bullet(0, u"a"_s), number(1, u"b"_s, 1), bullet(0, u"c"_s)})}},
    {"kinds at one depth split", u"1. a\n- b"_s, {numbered({number(0, u"a"_s, 1)}), bullets({bullet(0, u"b"_s)})}},
    {"task list then bullets", u"- [ ] a\n- [X] b\n- c"_s,
        {tasks({task(0, u"a"_s, false), task(0, u"b"_s, true)}), bullets({bullet(0, u"c"_s)})}},
    {"bullets then task list", u"- a\n- [ ] b"_s, {bullets({bullet(0, u"a"_s)}), tasks({task(0, u"b"_s, false)})}},
    {"no space before the box", u"-[ ] a"_s, {paragraph(u"-[ ] a"_s)}},
    {"a box with nothing after it", u"- [x]"_s, {bullets({bullet(0, u"[x]"_s)})}},
    {"numbers take no boxes", u"1. [ ] x"_s, {numbered({number(0, u"[ ] x"_s, 1)})}},
    {"bullet kinds and a double space", u"* a\n\u2022  b"_s, {bullets({bullet(0, u"a"_s), bullet(0, u" b"_s)})}},
    {"odd indent rounds down, a tab adds nothing", u"- a\n   - b\n\t- c"_s,
        {bullets({bullet(0, u"a"_s), bullet(1, u"b"_s), bullet(0, u"c"_s)})}},
    {"no continuation lines", u"- a\nmore"_s, {bullets({bullet(0, u"a"_s)}), paragraph(u"more"_s)}},
    {"no period", u"1.x"_s, {paragraph(u"1.x"_s)}},
    {"parenthesis", u"1) x"_s, {paragraph(u"1) x"_s)}},
    {"nothing after the period", u"1."_s, {paragraph(u"1."_s)}},
    {"plus sign", u"+ x"_s, {paragraph(u"+ x"_s)}},
    {"leading zero", u"01. a"_s, {numbered({number(0, u"a"_s, 1)})}},
    {"largest number", u"9223372036854775807. a"_s, {numbered({number(0, u"a"_s, 9223372036854775807LL)})}},
    {"too large for 64 bits", u"9223372036854775808. a"_s, {paragraph(u"9223372036854775808. a"_s)}},
    {"other digits", u"\u0661. a"_s, {paragraph(u"\u0661. a"_s)}},
};
INSTANTIATE_TEST_SUITE_P(QuoteAndList, MarkdownBlockParserCases, ::testing::ValuesIn(kQuoteAndListCases));

// A term counts only where a new block can start: directly under "Intro" it is more paragraph
// text, and so is its ": def" line. The space after the colon is optional. The last row puts a
// paragraph line before each kind of block start, with no blank lines, to show that each of them
// ends the paragraph. Its "2. n" shows that a numbered list may do so without starting at 1, and
// that the number is kept.
const ParseCase kDefinitionAndParagraphCases[] = {
    {"two entries", u"Term\n: one\n:two\nNext\n: three"_s,
        {definitions({{.term = u"Term"_s, .definitions = {u"one"_s, u"two"_s}},
            {.term = u"Next"_s, .definitions = {u"three"_s}}})}},
    {"a blank line splits the list", u"Term\n: one\n\nNext\n: three"_s,
        {definitions({{.term = u"Term"_s, .definitions = {u"one"_s}}}),
            definitions({{.term = u"Next"_s, .definitions = {u"three"_s}}})}},
    {"a term under text joins the paragraph", u"Intro\nTerm\n: def"_s, {paragraph(u"Intro\nTerm\n: def"_s)}},
    {"indentation stays", u"   indented text\nmore"_s, {paragraph(u"   indented text\nmore"_s)}},
    {"a dash rule under text is a rule", u"Text\n---"_s, {paragraph(u"Text"_s), rule()}},
    {"each block start ends a paragraph", u"p\n```\nc\n```\np\n> q\np\n# h\np\n- b\np\n2. n\np\n[^f]: t\np\n![i](s)"_s,
        {paragraph(u"p"_s), code(u"c"_s), paragraph(u"p"_s), quote(u"q"_s), paragraph(u"p"_s), heading(1, u"h"_s),
            paragraph(u"p"_s), bullets({bullet(0, u"b"_s)}), paragraph(u"p"_s), numbered({number(0, u"n"_s, 2)}),
            paragraph(u"p"_s), footnote(u"f"_s, u"t"_s), paragraph(u"p"_s), image(u"i"_s, u"s"_s)}},
};
INSTANTIATE_TEST_SUITE_P(DefinitionAndParagraph, MarkdownBlockParserCases,
    ::testing::ValuesIn(kDefinitionAndParagraphCases));

// Texts from other systems keep their lines: CRLF and a lone CR break lines
// as a line feed does (otherwise the whole message would be one paragraph).
const ParseCase kLineEndingCases[] = {
    {"CRLF", u"# Title\r\n\r\n- a\r\n- b\r\nText\r\nmore"_s,
        {heading(1, u"Title"_s), bullets({bullet(0, u"a"_s), bullet(0, u"b"_s)}), paragraph(u"Text\nmore"_s)}},
    {"lone CR", u"```js\rx\r```"_s, {code(u"x"_s, u"js"_s)}},
    {"a line separator is no line feed", u"a\u2028# b"_s, {paragraph(u"a\u2028# b"_s)}},
};
// CRLF has to count as one break. Taken as two, "Text\r\nmore" would hold an empty line and fall
// apart into two paragraphs.
INSTANTIATE_TEST_SUITE_P(LineEndings, MarkdownBlockParserCases, ::testing::ValuesIn(kLineEndingCases));

// A marker joined with a combining mark is another character, so it is not
// that marker; a cluster counts as one character.
const ParseCase kCharacterCases[] = {
    {"hash with a mark", u"#\u0301 x"_s, {paragraph(u"#\u0301 x"_s)}},
    {"space with a mark after a hash", u"# \u0301x"_s, {paragraph(u"# \u0301x"_s)}},
    {"dash with a mark", u"- \u0301a"_s, {paragraph(u"- \u0301a"_s)}},
    {"rule dash with a mark", u"--\u0301-"_s, {paragraph(u"--\u0301-"_s)}},
    {"bar with a mark splits nothing", u"a |\u0301 b | c\n--- | ---"_s, {table({u"a |\u0301 b"_s, u"c"_s}, {})}},
    {"emoji in a heading", u"## \U0001F469\u200D\U0001F4BB ok"_s, {heading(2, u"\U0001F469\u200D\U0001F4BB ok"_s)}},
};
// In the rule row the middle dash and its mark form one other character, which leaves two dashes,
// one short of a rule. In the table row only the second bar splits, so the header has two cells.
INSTANTIATE_TEST_SUITE_P(Characters, MarkdownBlockParserCases, ::testing::ValuesIn(kCharacterCases));

} // namespace
} // namespace quorell

/*
 * Checks the way back from blocks to text. markdownSource is tried on single blocks built by hand,
 * then markdownCopyText on whole parsed messages, where it puts one blank line between blocks. The
 * text that comes back is a normal form, not the source as it was typed.
 */
#include "ui/markdown/MarkdownCopyText.h"

#include "tests/ui/markdown/MarkdownBlockTestSupport.h"
#include "ui/markdown/MarkdownBlockParser.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace Qt::StringLiterals;
using namespace markdowntest;

TEST(MarkdownCopyText, WritesEachBlockInItsCanonicalForm)
{
    // A heading level of 0 is written as 1. Each step of indent is two spaces, so depth 2 gives
    // four. A separator cell has as many dashes as its header has characters but at least three:
    // "Name" gets four and "ID" three, and the emoji row gets 1 + 4 = 5. Rows are written with the
    // cells they have, and a bar inside a cell is not escaped.
    const struct
    {
        MarkdownBlock block;
        QString source;
    } cases[] = {
        {heading(2, u"Title"_s), u"## Title"_s},
        {heading(0, u"Low"_s), u"# Low"_s},
        {paragraph(u"a\n  b"_s), u"a\n  b"_s},
        {code(u"x()"_s, u"txt"_s), u"```txt\nx()\n```"_s},
        {code(u"x()"_s), u"```\nx()\n```"_s},
        {quote(u"a\n\nb"_s), u"> a\n> \n> b"_s},
        {bullets({bullet(0, u"a"_s), number(1, u"b"_s, 3)}), u"- a\n  3. b"_s},
        {numbered({number(0, u"a"_s, 7), bullet(2, u"b"_s)}), u"7. a\n    - b"_s},
        {tasks({task(0, u"text"_s, true), task(1, u"open"_s, false)}), u"- [x] text\n  - [ ] open"_s},
        {table({u"Name"_s, u"ID"_s}, {{u"Ada"_s, u"7"_s}}), u"| Name | ID |\n| ---- | --- |\n| Ada | 7 |"_s},
        {table({u"a"_s, u"b"_s}, {{u"1"_s}, {u"1"_s, u"2"_s, u"x|y"_s}}),
            u"| a | b |\n| --- | --- |\n| 1 |\n| 1 | 2 | x|y |"_s},
        // Dashes count characters: an emoji sequence is one.
        {table({u"\U0001F469\u200D\U0001F4BBcode"_s, u"b"_s}, {}),
            u"| \U0001F469\u200D\U0001F4BBcode | b |\n| ----- | --- |"_s},
        {definitions(
             {{.term = u"T1"_s, .definitions = {u"d1"_s}}, {.term = u"T2"_s, .definitions = {u"d2"_s, u"d3"_s}}}),
            u"T1\n: d1\n\nT2\n: d2\n: d3"_s},
        {footnote(u"1"_s, u"See"_s), u"[^1]: See"_s},
        {rule(), u"---"_s},
    };
    for (const auto &[block, source] : cases)
        EXPECT_EQ(markdownSource(block), source);
}

TEST(MarkdownCopyText, ImagesBecomeALineOfText)
{
    // Both parts are trimmed first. An alt text of only white space gives way to "Image
    // attachment", and a blank source drops the dash as well.
    const struct
    {
        QString alt;
        QString source;
        QString text;
    } cases[] = {
        {u"Logo"_s, u"a.png"_s, u"Image: Logo \u2014 a.png"_s},
        {u" \t"_s, u"\na.png "_s, u"Image attachment \u2014 a.png"_s},
        {u"Logo"_s, u""_s, u"Image: Logo"_s},
        {u""_s, u" "_s, u"Image attachment"_s},
    };
    // The title passed here appears in none of the expected texts.
    for (const auto &[alt, source, text] : cases)
        EXPECT_EQ(markdownSource(image(alt, source, u"never written"_s)), text)
            << alt.toStdString() << " | " << source.toStdString();
}

TEST(MarkdownCopyText, ParsedMessagesComeBackNormalised)
{
    EXPECT_EQ(markdownCopyText({}), QString());
    EXPECT_EQ(markdownCopyText(MarkdownBlockParser::parse(u"## Title\n\nBody"_s)), u"## Title\n\nBody"_s);
    // The run of blank lines shrinks to one, and the heading gains a blank line above it that the
    // source did not have.
    EXPECT_EQ(markdownCopyText(MarkdownBlockParser::parse(u"One\n\n\n\nTwo\n# Three"_s)), u"One\n\nTwo\n\n# Three"_s);
    EXPECT_EQ(markdownCopyText(MarkdownBlockParser::parse(u"Look:\n![chart](c.png \"Q3\")\n```py\nprint(1)\n```"_s)),
        u"Look:\n\nImage: chart \u2014 c.png\n\n```py\nprint(1)\n```"_s);
}

} // namespace
} // namespace quorell

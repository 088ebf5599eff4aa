// Removal of tool-call, thought and scratchpad markup from agent text.

#include "models/text/AgentMarkupSanitizer.h"

#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

TEST(AgentMarkupSanitizer, RemovesClosedBlocksOnly)
{
    struct Case
    {
        const char *text;
        const char *closedOnly;
        const char *withUnterminated;
    };
    const Case cases[] = {
        {"", "", ""},
        // The blanks around a removed block stay; only the ends are trimmed.
        {"Hello <thought>plan</thought> world", "Hello  world", "Hello  world"},
        {"Answer <thought>still thinking", "Answer <thought>still thinking", "Answer"},
        {"[TOOL_CALL: search {\"q\": 1}][/TOOL_CALL] Done", "Done", "Done"},
        {"ok [TOOL_CALL: search", "ok [TOOL_CALL: search", "ok"},
        {"< TOOL_CALL >x\ny< / TOOL_CALL >after", "after", "after"},
        {"<SCRATCHPAD>notes</SCRATCHPAD>ok", "ok", "ok"},
        {"<THOUGHT>kept</THOUGHT>ok", "<THOUGHT>kept</THOUGHT>ok", "<THOUGHT>kept</THOUGHT>ok"},
        {"<ctrl42>thinking about it</ctrl42>Answer", "Answer", "Answer"},
        {"<ctrl7>thought\nx", "<ctrl7>thought\nx", ""},
        {"a\n\n\n\nb", "a\n\nb", "a\n\nb"},
        {"  <thought>x</thought>  \n", "", ""},
        // Two blocks: neither removal reaches across the text between them.
        {"<thought>a</thought> keep <thought>b</thought>", "keep", "keep"},
        // A closer before its opener closes nothing.
        {"a </thought> b <thought> c", "a </thought> b <thought> c", "a </thought> b"},
        {"  plain text \n", "plain text", "plain text"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sanitizeAgentMarkup(u8(c.text), false), u8(c.closedOnly));
        EXPECT_EQ(sanitizeAgentMarkup(u8(c.text), true), u8(c.withUnterminated));
    }
}

TEST(AgentMarkupSanitizer, RemovesBlocksAroundBrokenCharacters)
{
    const QString text = u8("<thought>x") + QChar(0xD800) + u8("</thought>ok ") + QChar(0xDC00);
    EXPECT_EQ(sanitizeAgentMarkup(text, false), u8("ok ") + QChar(0xDC00));
}

// Openers that never close must not make each pass rescan the rest of the
// text from every opener: at this size that would take minutes.
TEST(AgentMarkupSanitizer, ManyUnclosedOpenersStayLinear)
{
    constexpr int openerCount = 50'000;
    const char *openers[] = {"[TOOL_CALL: x ", "<TOOL_CALL> ", "<thought> ", "<ctrl3>thinking ", "<scratchpad> "};
    for (const char *opener : openers) {
        SCOPED_TRACE(opener);
        QString unclosed;
        for (int i = 0; i < openerCount; ++i)
            unclosed += u8(opener) + QString::number(i) + QLatin1Char(' ');
        const QString text = u8("<thought>plan</thought>Answer ") + unclosed;
        EXPECT_EQ(sanitizeAgentMarkup(text, false), u8("Answer ") + unclosed.trimmed());
        EXPECT_EQ(sanitizeAgentMarkup(text, true), u8("Answer"));
    }
}

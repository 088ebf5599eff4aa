// Removal of tool-call, thought and scratchpad markup from agent text.

#include "models/text/AgentMarkupSanitizer.h"

#include "tests/models/TurnTestSupport.h"

#include <QtCore/QList>

#include <gtest/gtest.h>

#include <string>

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

// A text with nothing to clean is the one given, not a copy: every message
// of a long thread goes through here.
TEST(AgentMarkupSanitizer, ACleanTextIsTheOneGiven)
{
    const QString clean = u8("Two things changed.\n\nThe venue moved.");
    EXPECT_EQ(sanitizeAgentMarkup(clean, false).constData(), clean.constData());
    EXPECT_EQ(sanitizeAgentMarkup(clean, true).constData(), clean.constData());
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

namespace {

// Texts whose markup a streamed piece can cut anywhere: inside an opener or
// a closer, between a block's passes, across folded line feeds and in the
// middle of a surrogate pair.
QList<QString> streamedTexts()
{
    QList<QString> texts;
    for (const char *text : {
             "Hello <thought>plan</thought> world, and more to say.",
             "Answer <thought>still thinking about it",
             "ok [TOOL_CALL: search {\"q\": 1}][/TOOL_CALL] Done [TOOL_CALL: again",
             "< TOOL_CALL >x\ny< / TOOL_CALL >after <  TOOL_CALL  > open",
             "<ctrl42>thinking about it</ctrl42>Answer <ctrl7>thought\nmore",
             "<SCRATCHPAD>notes</scratchpad>ok <scratchpad >x",
             // A block removed by one pass leaves another's opener behind.
             "keep <TOOL_[TOOL_CALL: x[/TOOL_CALL]CALL>hidden</TOOL_CALL> shown",
             "a </thought> b <thought> c </thought> d",
             "See [the notes](https://example.com) and `a < b`, <br> and [x].",
             "a\n\n\n\nb\n\n\n\n\nc\n\n\n",
             "  \n\n  leading <thought>x</thought>  trailing  \n\n",
             "\U0001F600<thought>x</thought>\U0001F600 end",
             // A digit outside the BMP: the opener needs both halves.
             "<ctrl\U0001D7CE>thought hidden</ctrl1> after",
         })
        texts.append(test::u8(text));
    texts.append(u8("a") + QChar(0xD800) + u8(" <thought>b</thought> c ") + QChar(0xDC00) + u8(" d"));
    return texts;
}

} // namespace

// Fed every prefix in order, in pieces of each size, the streaming form
// gives what sanitizeAgentMarkup gives each prefix whole.
TEST(AgentMarkupSanitizer, AStreamedTextCleansAsEachOfItsPrefixesWhole)
{
    for (const QString &text : streamedTexts()) {
        for (const qsizetype piece : {1, 2, 3, 5, 8, 64}) {
            SCOPED_TRACE(text.toStdString() + " in pieces of " + std::to_string(piece));
            StreamingMarkupSanitizer streaming;
            for (qsizetype length = 0; length < text.size() + piece; length += piece) {
                const QString prefix = text.left(length);
                ASSERT_EQ(streaming.sanitized(prefix), sanitizeAgentMarkup(prefix, true)) << "at " << length;
            }
        }
    }
}

// The text after a fixed start, and texts that do not grow from the last:
// each is cleaned as it is.
TEST(AgentMarkupSanitizer, AStreamedTextFromAStartOrChangedCleansAsItIs)
{
    StreamingMarkupSanitizer streaming;
    const QString text = u8("Done. <thought>plan</thought> Next <thought>x");
    for (qsizetype length = 6; length <= text.size(); ++length)
        EXPECT_EQ(streaming.sanitized(text.left(length), 6), sanitizeAgentMarkup(text.left(length).mid(6), true));
    const QString steps[] = {u8("First <thought>a</thought> b"), u8("First"), u8("Other text </thought> c"),
        u8("Other text </thought> c <thought>"), u8("Other text")};
    for (const QString &step : steps)
        EXPECT_EQ(streaming.sanitized(step), sanitizeAgentMarkup(step, true)) << step.toStdString();
    EXPECT_EQ(streaming.sanitized(text, 0), sanitizeAgentMarkup(text, true));
    EXPECT_EQ(streaming.sanitized(text, 3), sanitizeAgentMarkup(text.mid(3), true));
}

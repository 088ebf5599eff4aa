// The first sentence of an agent's longer status text.

#include "models/turn/LeadingSentence.h"

#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

TEST(LeadingSentence, TakesTheFirstOfSeveralSentences)
{
    struct Case
    {
        const char *text;
        std::optional<const char *> sentence;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"Only one sentence.", std::nullopt},
        {"Only one sentence.  \n", std::nullopt},
        {"First \t one,  done.\n\nSecond one.", "First one, done."},
        {"Is it ready? Yes.", "Is it ready?"},
        {"Done! Next.", "Done!"},
        {"He said \"stop.\" Then he left.", "He said \"stop.\""},
        {"(Checked the logs.) Moving on.", "(Checked the logs.)"},
        // Ends without punctuation before more text.
        {"No punctuation here\nNext line.", std::nullopt},
        {"\u4f60\u597d\u3002\u518d\u89c1\u3002", "\u4f60\u597d\u3002"},
        // Line breaks ahead of the first sentence are not a sentence.
        {"\n\nFirst one. Second one.", "First one."},
        {"\n\nOnly one.", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QString> expected =
            c.sentence ? std::optional<QString>(u8(*c.sentence)) : std::nullopt;
        EXPECT_EQ(leadingSentence(u8(c.text)), expected);
    }
}

TEST(LeadingSentence, ManyBreaksAheadCostOnePass)
{
    const QString text = QString(80000, QChar(0x2029)) + u8("First one. Second one.");
    EXPECT_EQ(leadingSentence(text), std::optional<QString>(u8("First one.")));
}

// The first sentence of an agent's longer status text.

#include "models/turn/LeadingSentence.h"

#include "tests/models/TurnTestSupport.h"
#include "tests/support/WorkGrowth.h"

#include <QtCore/QHash>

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
        const std::optional<QString> expected = c.sentence ? std::optional<QString>(u8(*c.sentence)) : std::nullopt;
        EXPECT_EQ(leadingSentence(u8(c.text)), expected);
    }
}

TEST(LeadingSentence, ManyBreaksAheadCostOnePass)
{
    const QString text = QString(80000, QChar(0x2029)) + u8("First one. Second one.");
    EXPECT_EQ(leadingSentence(text), std::optional<QString>(u8("First one.")));
}

// Read from a short prefix, the sentence is the one the whole text gives,
// wherever the prefix ends: the window is tried at every length, so every
// case meets a cut inside its sentence, on its end and in the look past it.
TEST(LeadingSentence, APrefixGivesWhatTheWholeTextGives)
{
    const char *const texts[] = {
        "First one. Second one.",
        // An abbreviation: a full stop before a lower-case word ends nothing.
        "Use a flag, e.g. foo or bar. Then build.",
        "Use a flag, e.g.   \"foo\" or bar. Then build.",
        // Past a full stop Qt looks through digits and marks for the letter.
        "Version 1.2 is out. 3 more. Then done.",
        "Version 1.2 is out. 3 more follow. Then done.",
        "Wait.            and then. Go on.",
        "He said \"stop.\" Then he left.",
        "He said \"stop.\" then he left. Fine.",
        "(Checked the logs.) Moving on.",
        "Mr. Smith went home. Late.",
        "\u4f60\u597d\u3002\u518d\u89c1\u3002",
        "\u4f60\u597d\uff01 \u518d\u89c1",
        "\n\n\n  First one. Second one.",
        "   \u2029\u2029 First one.\u2029Second one.",
        "\U0001F600 First one. \U0001F600 Second one.",
        "First one.\U0001F600 Next one.",
        "No punctuation here\nNext line.",
        "Only one sentence.   ",
        "Only one sentence. ",
        "Ends with its stop.",
        "A. b. C. d.",
        "Is it ready?! Yes.",
        "One line\r\nand the next. Fine.",
        "",
    };
    for (const char *raw : texts) {
        const QString text = u8(raw);
        SCOPED_TRACE(raw);
        const std::optional<QString> whole = detail::leadingSentence(text, text.size());
        for (qsizetype window = 1; window <= text.size(); ++window)
            EXPECT_EQ(detail::leadingSentence(text, window), whole) << "window " << window;
    }
}

// The first sentence of a long answer costs what its prefix does.
TEST(LeadingSentence, ALongAnswerIsReadOnlyAsFarAsItsFirstSentence)
{
    const QString opening = u8("I read the logs. ");
    const QString paragraph = u8("The build passed on every runner, and the deploy waits for review.\n");
    // Made at the first of the three runs, which the best of them leaves out.
    QHash<int, QString> texts;
    const auto read = [&](int paragraphs) {
        if (!texts.contains(paragraphs))
            texts.insert(paragraphs, opening + paragraph.repeated(paragraphs));
        EXPECT_EQ(leadingSentence(texts.value(paragraphs)), std::optional<QString>(u8("I read the logs.")));
    };
    EXPECT_LT(test::cpuTimeGrowth(read, 100, 10000), 10.0);
}

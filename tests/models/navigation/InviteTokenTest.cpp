/*
 * Checks in one table which texts pass as an invite token and what comes back for them: the text
 * without its outer whitespace, or nullopt.
 */
#include "models/navigation/InviteToken.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(InviteToken, OnlyBoundedPrintableASCIIIsAToken)
{
    // The limit applies after trimming: this text with two spaces before it and a newline after it
    // still passes, while one more letter is refused.
    const QString longest(kMaxInviteTokenLength, u'a');
    const struct
    {
        const char *name;
        QString text;
        // nullopt means that the whole text is refused. A bad character is not cut out to save the
        // rest, so "to\tk" does not become "tok". A plain space inside is printable and stays, so
        // "to k" comes back unchanged.
        std::optional<QString> token;
    } cases[] = {
        {"plain", QStringLiteral("tok-1_AZaz09~"), QStringLiteral("tok-1_AZaz09~")},
        {"trimmed", QStringLiteral(" \n\ttok\r\n"), QStringLiteral("tok")},
        {"a space inside", QStringLiteral("to k"), QStringLiteral("to k")},
        {"punctuation", QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}"),
            QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}")},
        {"the longest", longest, longest},
        {"the longest with blanks around", QStringLiteral("  ") + longest + QStringLiteral("\n"), longest},
        {"one past the longest", longest + u'a', std::nullopt},
        {"a megabyte", QString(1 << 20, u'a'), std::nullopt},
        {"empty", QString(), std::nullopt},
        {"blank", QStringLiteral(" \t\n"), std::nullopt},
        {"a NUL", QStringLiteral("tok") + QChar(u'\0') + QStringLiteral("en"), std::nullopt},
        {"a right-to-left override", QStringLiteral("tok\u202Een"), std::nullopt},
        {"a tab inside", QStringLiteral("to\tk"), std::nullopt},
        {"a line break inside", QStringLiteral("to\nk"), std::nullopt},
        {"DEL", QStringLiteral("tok\x7F"), std::nullopt},
        {"a letter beyond ASCII", QStringLiteral("tök"), std::nullopt},
        {"a zero-width space", QStringLiteral("to\u200Bk"), std::nullopt},
        {"a lone surrogate", QStringLiteral("tok") + QChar(0xD800), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(acceptableInviteToken(c.text), c.token);
    }
}

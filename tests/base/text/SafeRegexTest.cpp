// Pattern passes over outside text: offsets of the original text, and a pass
// the engine could not finish is told apart from one that found nothing.

#include "base/text/SafeRegex.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

using namespace quorell;

TEST(SafeRegex, MatchesTextWithLoneSurrogatesAtTheSameOffsets)
{
    const QRegularExpression word(QStringLiteral(R"(\w+)"), QRegularExpression::UseUnicodePropertiesOption);
    // A lone surrogate makes the string invalid UTF-16, which the regex engine refuses by itself.
    // By offsets, "ab" is at 0, the first surrogate at 3, "cd" at 5 and the last surrogate at 8.
    const QString text = QStringLiteral("ab ") + QChar(0xD800) + QStringLiteral(" cd ") + QChar(0xDC00);
    const auto matches = text::allMatches(word, text);
    ASSERT_TRUE(matches);
    ASSERT_EQ(matches->size(), 2);
    // Slicing the original with the match's offsets shows that they have not shifted.
    EXPECT_EQ(text.sliced(matches->at(1).capturedStart(), matches->at(1).capturedLength()), QStringLiteral("cd"));

    const auto first = text::firstMatch(word, QString(QChar(0xDBFF)) + QStringLiteral("x"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->capturedStart(), 1);

    // Only the two words change; the lone surrogates must come back as they were.
    EXPECT_EQ(text::replacedMatches(word, text, [](const QRegularExpressionMatch &) { return QStringLiteral("_"); }),
        QStringLiteral("_ ") + QChar(0xD800) + QStringLiteral(" _ ") + QChar(0xDC00));
}

TEST(SafeRegex, APassThatCannotFinishIsAbsent)
{
    // The nested repeats can divide a run of a's in a number of ways that doubles with each
    // letter. The final b makes every division fail at $, so 40 letters are too many to try.
    const QRegularExpression nested(QStringLiteral(R"((?:a+)+$)"));
    const QString hard = QString(40, u'a') + u'b';
    EXPECT_FALSE(text::allMatches(nested, hard));
    EXPECT_FALSE(text::firstMatch(nested, hard));
    EXPECT_FALSE(text::replacedMatches(nested, hard, [](const QRegularExpressionMatch &) { return QString(); }));

    // A finished pass without matches is a present, empty list, unlike the absent results above.
    const auto none = text::allMatches(nested, QStringLiteral("bbb"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
    // An invalid pattern, here an unclosed group, is absent as well.
    EXPECT_FALSE(text::allMatches(QRegularExpression(QStringLiteral("(")), QStringLiteral("x")));
}

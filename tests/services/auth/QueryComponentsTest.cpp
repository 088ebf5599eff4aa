/*
 * Checks how name and value pairs become "name=value" query pieces: values are percent-encoded,
 * names are copied as they are, and the order is kept.
 */
#include "services/auth/QueryComponents.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(QueryComponents, EncodesValuesWithTheQueryAllowedSetAndLeavesKeysAlone)
{
    // Characters a query may hold stay as they are, including "&", "=" and "+", so a value is not
    // shielded from being read as a separator. Others are escaped byte by byte in UTF-8: "é" is
    // the bytes C3 A9 and becomes "%C3%A9".
    const struct
    {
        QString value;
        QString expected;
    } cases[] = {
        {QStringLiteral("signInWithRedirect"), QStringLiteral("signInWithRedirect")},
        {QStringLiteral("email,profile"), QStringLiteral("email,profile")},
        {QStringLiteral("user:email"), QStringLiteral("user:email")},
        {QStringLiteral("a b"), QStringLiteral("a%20b")},
        {QStringLiteral("a&b=c+d/e?f@g;h"), QStringLiteral("a&b=c+d/e?f@g;h")},
        {QStringLiteral("#%\"<>[]{}|\\^`"), QStringLiteral("%23%25%22%3C%3E%5B%5D%7B%7D%7C%5C%5E%60")},
        {QStringLiteral("-._~!$'()*"), QStringLiteral("-._~!$'()*")},
        {QString::fromUtf8("é✓"), QStringLiteral("%C3%A9%E2%9C%93")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(authQueryComponents({{QStringLiteral("k y"), c.value}}),
            QStringList{QStringLiteral("k y=") + c.expected})
            << c.value.toStdString();
}

TEST(QueryComponents, AValueThatCannotBeEncodedGoesInRaw)
{
    // A surrogate without its partner has no UTF-8 form. The whole value is then left raw, so even
    // the space stays unescaped.
    const QString loneSurrogate = QStringLiteral("a b") + QChar(0xD800);
    EXPECT_EQ(authQueryComponents({{QStringLiteral("v"), loneSurrogate}}),
        QStringList{QStringLiteral("v=") + loneSurrogate});
}

TEST(QueryComponents, OnePieceEachInTheGivenOrder)
{
    EXPECT_EQ(
        authQueryComponents({{QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), QStringLiteral("1")}}),
        (QStringList{QStringLiteral("b=2"), QStringLiteral("a=1")}));
    EXPECT_TRUE(authQueryComponents({}).isEmpty());
}

} // namespace
} // namespace quorell

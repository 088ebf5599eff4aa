// The one form in which ids from links and hand-offs are compared.

#include "base/text/NormalizedUUIDString.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(NormalizedUUIDString, LowersAnyLetterCaseAndRejectsDecorations)
{
    const QString lower = QStringLiteral("123e4567-e89b-12d3-a456-426614174000");
    const struct
    {
        // Absent input stays absent, and text in another form becomes absent too, so a caller
        // cannot tell the two apart from the result.
        std::optional<QString> text;
        std::optional<QString> expected;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {lower, lower},
        {lower.toUpper(), lower},
        {QStringLiteral("123E4567-e89b-12D3-a456-426614174000"), lower},
        {QStringLiteral("123e4567e89b12d3a456426614174000"), std::nullopt},
        {QStringLiteral("{123e4567-e89b-12d3-a456-426614174000}"), std::nullopt},
        {QStringLiteral(" 123e4567-e89b-12d3-a456-426614174000"), std::nullopt},
        {QString(), std::nullopt},
    };
    // Letter case is the one difference that gets repaired. Missing hyphens, braces or a leading
    // space lead to no result, not to a cleaned-up id.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(text::normalizedUUIDString(c.text), c.expected);
    }
}

#include "viewmodels/agents/AgentInstructionLine.h"

#include "models/workspace/Role.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

std::optional<QString> instructionLineOf(const std::optional<QString> &prompt)
{
    Role role;
    role.systemPrompt = prompt;
    return instructionLine(role);
}

TEST(AgentInstructionLine, takesTheFirstLineWithWordsAfterEveryKindOfBreak)
{
    const QString words = QStringLiteral("Keeps the plan");
    // Each break leads with blank lines, then a padded line of words.
    const char16_t *breaks[] = {u"\n", u"\v", u"\f", u"\r", u"\r\n", u"\u0085", u"\u2028", u"\u2029"};
    for (const char16_t *lineBreak : breaks) {
        const QString brk = QString::fromUtf16(lineBreak);
        const QString prompt = brk + QStringLiteral(" \t") + brk + QStringLiteral("  ") + words + QStringLiteral("\t ")
            + brk + QStringLiteral("Second line");
        EXPECT_EQ(instructionLineOf(prompt), words) << QString::number(lineBreak[0], 16).toStdString();
    }
    // The case of the Part: two empty lines, padded words ended by CRLF, more lines.
    EXPECT_EQ(instructionLineOf(QStringLiteral("\n\n   Plan the week  \r\nThen more\nAnd more")),
        QStringLiteral("Plan the week"));
    // A no-break space pads like a blank; a line break inside a line ends it.
    EXPECT_EQ(instructionLineOf(QStringLiteral("\u00a0One\u2028Two")), QStringLiteral("One"));
}

TEST(AgentInstructionLine, noLineForAbsentEmptyOrBlankInstructions)
{
    EXPECT_FALSE(instructionLineOf(std::nullopt));
    EXPECT_FALSE(instructionLineOf(QString()));
    EXPECT_FALSE(instructionLineOf(QStringLiteral(" \t\n\r\n\u2029  \u0085\t")));
}

} // namespace
} // namespace quorell

/*
 * Splits a role's system prompt into lines and returns the first that is not empty after trimming;
 * a missing prompt counts as empty text.
 */
#include "viewmodels/agents/AgentInstructionLine.h"

#include "base/text/Whitespace.h"
#include "models/workspace/Role.h"

namespace quorell {

std::optional<QString> instructionLine(const Role &role)
{
    const QString prompt = role.systemPrompt.value_or(QString());
    for (const QString &line : text::splitLines(prompt)) {
        QString trimmed = text::trimSpacesAndTabs(line);
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return std::nullopt;
}

} // namespace quorell

/*
 * Turns a stored role into the draft the form edits, taking several fallbacks from a
 * default-constructed draft so that a new agent and an incomplete stored one start alike.
 */
#include "viewmodels/agents/AgentDraft.h"

#include "models/workspace/Role.h"

namespace quorell {

AgentDraft AgentDraft::fromRole(const Role &role)
{
    const AgentDraft fresh;
    // Missing settings and settings without a limit both end as an empty optional, which shows as
    // "30"; a stored 12 becomes the text "12".
    const std::optional<qint64> maxSteps = role.settings ? role.settings->autonomousMaxSteps : std::nullopt;
    return AgentDraft{
        .name = role.name,
        .iconSymbol = role.iconSymbol.value_or(fresh.iconSymbol),
        .iconTint = iconTint::fromRawValue(role.iconTint),
        .description = role.description.value_or(QString()),
        .instructions = role.systemPrompt.value_or(QString()),
        .accountId = role.providerAccountId,
        .provider = role.provider ? role.provider->toLower() : QString(),
        .model = role.model.value_or(QString()),
        .temperature = role.temperature.value_or(fresh.temperature),
        .maxTokens = role.maxTokens ? QString::number(*role.maxTokens) : fresh.maxTokens,
        .maxSteps = maxSteps ? QString::number(*maxSteps) : fresh.maxSteps,
    };
}

} // namespace quorell

#include "viewmodels/thread/ComposerAgentChoices.h"

namespace quorell {

std::optional<ClaudeToolsAllowance> ComposerAgentChoices::claudeToolsAllowance(const QString &wyrleId,
    const QString &accountId) const
{
    const auto found = claudeTools.constFind(wyrleId + QLatin1Char('/') + accountId);
    if (found == claudeTools.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<ComposerClaude> ComposerAgentChoices::composerClaude(const std::optional<Role> &agent,
    const std::optional<ThreadClaude> &stored, const QString &wyrleId,
    const std::optional<ClaudeContext> &context, const QDateTime &now) const
{
    ComposerClaudeChoice choice{.agentAccountId = agent ? agent->providerAccountId : std::nullopt,
        .agentModel = agent ? agent->model : std::nullopt,
        .stored = stored,
        .accounts = list};
    if (!choice.isActive())
        return std::nullopt;
    if (choice.runsOnThisMac())
        choice.allowance = claudeToolsAllowance(wyrleId, choice.claudeAccount()->id);
    ComposerClaude claude{.modelsByAccount = modelsByAccount};
    claude.usage = ClaudeUsage::of(choice, context, now);
    claude.choice = std::move(choice);
    return claude;
}

} // namespace quorell

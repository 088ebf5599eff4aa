#include "viewmodels/composer/ComposerInputs.h"

#include <algorithm>

namespace quorell {

namespace {

bool composerInputsIsClaudeProvider(const ProviderAccount &account)
{
    const QString provider = account.provider.toLower();
    return provider == QLatin1String("claude_agent") || provider == QLatin1String("anthropic");
}

} // namespace

QList<ProviderAccount> AgentAccountList::onHereAccounts() const
{
    QList<ProviderAccount> bound;
    for (const ProviderAccount &account : accounts) {
        if (onHere.contains(account.id))
            bound.append(account);
    }
    return bound;
}

bool AgentAccountList::containsAccount(const QString &accountId) const
{
    return std::any_of(accounts.cbegin(), accounts.cend(),
        [&](const ProviderAccount &account) { return account.id == accountId; });
}

std::optional<ProviderAccount> ComposerClaudeChoice::account() const
{
    const std::optional<QString> id = stored && !stored->providerAccountId.isEmpty()
        ? std::optional<QString>(stored->providerAccountId)
        : agentAccountId;
    if (!id)
        return std::nullopt;
    for (const ProviderAccount &candidate : accounts.accounts) {
        if (candidate.id == *id)
            return candidate;
    }
    return std::nullopt;
}

bool ComposerClaudeChoice::applies() const
{
    const std::optional<ProviderAccount> resolved = account();
    return resolved && composerInputsIsClaudeProvider(*resolved);
}

ClaudeUsage ComposerClaudeChoice::usage(const std::optional<ClaudeContext> &context, const QDateTime &now) const
{
    const std::optional<ProviderAccount> resolved = account();
    return ClaudeUsage{
        .context = context, .limits = resolved ? resolved->usageLimits : std::nullopt, .asOf = now};
}

ComposerRecipient ComposerRecipient::everyoneHere()
{
    return ComposerRecipient{.agentName = QStringLiteral("Everyone here"), .toPeople = true};
}

} // namespace quorell

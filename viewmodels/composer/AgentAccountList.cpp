#include "viewmodels/composer/AgentAccountList.h"

#include <algorithm>

namespace quorell {

QList<ProviderAccount> AgentAccountList::onHereAccounts() const
{
    QList<ProviderAccount> bound;
    for (const ProviderAccount &account : accounts) {
        if (onHere.contains(account.id))
            bound.append(account);
    }
    return bound;
}

QList<ProviderAccount> AgentAccountList::offHereAccounts() const
{
    QList<ProviderAccount> others;
    for (const ProviderAccount &account : accounts) {
        if (!onHere.contains(account.id))
            others.append(account);
    }
    return others;
}

std::optional<bool> AgentAccountList::offHereStatus(const std::optional<QString> &accountId,
    const std::optional<QString> &savedAccountId) const
{
    if (!accountId || !containsAccount(*accountId) || onHere.contains(*accountId))
        return std::nullopt;
    return savedAccountId == accountId;
}

std::optional<ProviderAccount> AgentAccountList::account(const QString &accountId) const
{
    const auto found = std::find_if(accounts.cbegin(), accounts.cend(),
        [&](const ProviderAccount &candidate) { return candidate.id == accountId; });
    return found != accounts.cend() ? std::optional<ProviderAccount>(*found) : std::nullopt;
}

bool AgentAccountList::containsAccount(const QString &accountId) const
{
    return account(accountId).has_value();
}

} // namespace quorell

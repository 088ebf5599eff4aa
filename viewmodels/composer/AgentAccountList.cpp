#include "viewmodels/composer/AgentAccountList.h"

#include <algorithm>

namespace quorell {

namespace {

QList<ProviderAccount> agentAccountsWhere(const QList<ProviderAccount> &accounts, const QStringList &onHere, bool on)
{
    QList<ProviderAccount> chosen;
    for (const ProviderAccount &account : accounts) {
        if (onHere.contains(account.id) == on)
            chosen.append(account);
    }
    return chosen;
}

} // namespace

QList<ProviderAccount> AgentAccountList::onHereAccounts() const
{
    return agentAccountsWhere(accounts, onHere, true);
}

QList<ProviderAccount> AgentAccountList::offHereAccounts() const
{
    return agentAccountsWhere(accounts, onHere, false);
}

std::optional<ProviderAccount> AgentAccountList::onHereAccount(const std::optional<QString> &accountId) const
{
    if (!accountId || !onHere.contains(*accountId))
        return std::nullopt;
    return account(*accountId);
}

std::optional<bool> AgentAccountList::offHereStatus(const std::optional<QString> &accountId,
    const std::optional<QString> &savedAccountId) const
{
    if (!accountId || !account(*accountId) || onHere.contains(*accountId))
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

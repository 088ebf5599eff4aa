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

bool AgentAccountList::containsAccount(const QString &accountId) const
{
    return std::any_of(accounts.cbegin(), accounts.cend(),
        [&](const ProviderAccount &account) { return account.id == accountId; });
}

} // namespace quorell

#pragma once

#include "models/workspace/ProviderAccount.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

// The user's AI connections, and which of them the wyrle uses.
struct AgentAccountList
{
    QList<ProviderAccount> accounts{};
    // Ids of the accounts bound to the wyrle.
    QStringList onHere{};

    // The bound accounts, in the order of accounts.
    QList<ProviderAccount> onHereAccounts() const;
    // The others, in the same order.
    QList<ProviderAccount> offHereAccounts() const;
    // None for no id, an id no account has, or one bound here; else whether
    // it is the saved account (which cannot be picked while off here).
    std::optional<bool> offHereStatus(const std::optional<QString> &accountId,
        const std::optional<QString> &savedAccountId) const;
    // The account with that id, the first if several share it.
    std::optional<ProviderAccount> account(const QString &accountId) const;
    bool containsAccount(const QString &accountId) const;
};

} // namespace quorell

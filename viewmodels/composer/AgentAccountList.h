#pragma once

#include "models/workspace/ProviderAccount.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

// The user's AI connections, and which of them the wyrle uses. Ids compare
// as exact text; an id in onHere that names no account is ignored by every
// operation.
struct AgentAccountList
{
    QList<ProviderAccount> accounts{};
    // Ids of the accounts turned on in the wyrle; may name accounts not listed.
    QStringList onHere{};

    // The accounts turned on here, and those that are not, in the order of accounts.
    QList<ProviderAccount> onHereAccounts() const;
    QList<ProviderAccount> offHereAccounts() const;
    // The first account turned on here with that id; none for an absent id.
    std::optional<ProviderAccount> onHereAccount(const std::optional<QString> &accountId) const;
    // Whether the chosen account is off here: none when it is on here or not
    // an account at all; true when it is the agent's saved account, false
    // when it is a new choice.
    std::optional<bool> offHereStatus(const std::optional<QString> &accountId,
        const std::optional<QString> &savedAccountId) const;
    // The account with that id, the first if several share it.
    std::optional<ProviderAccount> account(const QString &accountId) const;
    bool containsAccount(const QString &accountId) const;
};

} // namespace quorell

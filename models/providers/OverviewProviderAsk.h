#pragma once

#include "models/workspace/ProviderAccount.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct Role;

// The AI-connection prompt a wyrle's overview leads with, if any.
struct OverviewProviderAsk
{
    enum class Kind {
        // The wyrle's lead agent runs on `account`, whose key must be entered again.
        enterKey,
        // No usable connection exists.
        connect,
    };

    Kind kind = Kind::connect;
    // enterKey only.
    QString agentName{};
    std::optional<ProviderAccount> account{};

    static OverviewProviderAsk enterKey(QString agentName, ProviderAccount account)
    {
        return {Kind::enterKey, std::move(agentName), std::move(account)};
    }
    static OverviewProviderAsk connect() { return {}; }

    // None while the accounts are not loaded, and none when nothing is due.
    // `roles` may hold agents of any wyrle; only `wyrleId`'s count.
    static std::optional<OverviewProviderAsk> resolve(const std::optional<QList<ProviderAccount>> &accounts,
        const QList<Role> &roles, const QString &wyrleId);

    // Some account can answer: its key was neither rejected nor is missing.
    static bool hasUsableAccount(const QList<ProviderAccount> &accounts);

    // Accounts compare by id: the same prompt for the same connection.
    friend bool operator==(const OverviewProviderAsk &a, const OverviewProviderAsk &b)
    {
        const auto accountId = [](const OverviewProviderAsk &ask) { return ask.account ? ask.account->id : QString(); };
        return a.kind == b.kind && a.agentName == b.agentName && accountId(a) == accountId(b);
    }
};

} // namespace quorell

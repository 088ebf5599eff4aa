#pragma once

#include "models/workspace/ProviderAccount.h"

#include <QtCore/QDateTime>
#include <QtCore/QLatin1StringView>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class NotificationBus;

// The person's AI connections changed: one was added, edited or removed.
// Posters that fetched the new list attach it with the time they asked for
// it; everyone else attaches nothing and listeners read the list afresh.
struct ProviderAccountsDidChange
{
    static constexpr QLatin1StringView name{"providerAccountsDidChange"};

    // The identity-service user the change belongs to; none while nobody is
    // signed in.
    std::optional<QString> identityUserId{};
    std::optional<QList<ProviderAccount>> accounts{};
    std::optional<QDateTime> requestedAt{};
};

// Announces a change of the AI connections of identityUserId (none: nobody
// is signed in). requestedAt travels only with accounts.
void postAccountsDidChange(NotificationBus &bus, const std::optional<QString> &identityUserId,
    const std::optional<QList<ProviderAccount>> &accounts, const QDateTime &requestedAt);

} // namespace quorell

/*
 * Posts the change notice on the bus, filling in the time only together with a list; an empty list
 * still counts as one.
 */
#include "api/provideraccounts/ProviderAccountsDidChange.h"

#include "base/notify/NotificationBus.h"

namespace quorell {

void postAccountsDidChange(NotificationBus &bus, const std::optional<QString> &identityUserId,
    const std::optional<QList<ProviderAccount>> &accounts, const QDateTime &requestedAt)
{
    ProviderAccountsDidChange notice{.identityUserId = identityUserId};
    if (accounts) {
        notice.accounts = *accounts;
        notice.requestedAt = requestedAt;
    }
    bus.post(notice);
}

} // namespace quorell

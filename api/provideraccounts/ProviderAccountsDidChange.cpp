#include "api/provideraccounts/ProviderAccountsDidChange.h"

#include "base/notify/NotificationBus.h"
#include "platform/identity/IdentityClient.h"

namespace quorell {

void postAccountsDidChange(NotificationBus &bus, const IdentityClient &identity,
    const std::optional<QList<ProviderAccount>> &accounts, const QDateTime &requestedAt)
{
    ProviderAccountsDidChange notice;
    if (identity.isConfigured()) {
        if (const std::optional<IdentityUser> user = identity.currentUser())
            notice.identityUserId = user->uid;
    }
    if (accounts) {
        notice.accounts = *accounts;
        notice.requestedAt = requestedAt;
    }
    bus.post(notice);
}

} // namespace quorell

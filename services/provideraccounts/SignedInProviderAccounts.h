#pragma once

#include "base/ref/OptionalRef.h"
#include "services/provideraccounts/ProviderAccountManaging.h"

namespace quorell {

class ProviderAccountService;

// The signed-in account's provider account service as what outlives the
// account reaches it: read from its slot at each call, so a screen made for
// one account asks the next one's, and nothing of the old account's is kept.
// While nobody is signed in each call fails with APIError (noAuthToken).
class SignedInProviderAccounts final : public ProviderAccountManaging
{
public:
    explicit SignedInProviderAccounts(const OptionalRef<ProviderAccountService> &accounts)
        : m_accounts(accounts)
    {
    }

    // The slot itself, for what needs more of the service.
    const OptionalRef<ProviderAccountService> &slot() const { return m_accounts; }

    // Drops the list after a change made elsewhere; signed out nothing is kept.
    void invalidateAccounts();

    QCoro::Task<QList<ProviderAccount>> listAccounts(CancellationToken token) override;
    QCoro::Task<ProviderAccountsAPI::HealthCheckResult> checkHealth(QString accountId, QString configuration,
        bool forceRefresh, bool bypassCache, CancellationToken token) override;
    QCoro::Task<bool> isMacConnected(std::optional<QString> agentId, CancellationToken token) override;
    QCoro::Task<void> deleteAccount(QString id, std::optional<QString> expectedIdentityUserId,
        CancellationToken token) override;

private:
    const OptionalRef<ProviderAccountService> &m_accounts;
};

} // namespace quorell

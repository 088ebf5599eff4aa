/*
 * Forwards account calls to the service found in the slot at that moment, for screens that outlive
 * one account. The coroutines fail through their task when the slot is empty, while
 * invalidateAccounts simply does nothing.
 */
#include "services/provideraccounts/SignedInProviderAccounts.h"

#include "services/account/SignedInObject.h"
#include "services/provideraccounts/ProviderAccountService.h"

namespace quorell {

// Each call resolves the slot inside its coroutine, so that signed out the
// failure reaches the caller through the task it awaits.

void SignedInProviderAccounts::invalidateAccounts()
{
    // The slot is tested directly instead of going through signedInObject, because being signed
    // out is no error here: there is no list to drop.
    if (m_accounts)
        m_accounts->invalidateAccounts();
}

QCoro::Task<QList<ProviderAccount>> SignedInProviderAccounts::listAccounts(CancellationToken token)
{
    co_return co_await signedInObject(m_accounts).listAccounts(std::move(token));
}

QCoro::Task<ProviderAccountsAPI::HealthCheckResult> SignedInProviderAccounts::checkHealth(QString accountId,
    QString configuration, bool forceRefresh, bool bypassCache, CancellationToken token)
{
    // forceRefresh and bypassCache are separate choices and are passed on separately, in this
    // order; as both are bool, swapping them would still compile.
    co_return co_await signedInObject(m_accounts)
        .checkHealth(std::move(accountId), std::move(configuration), forceRefresh, bypassCache, std::move(token));
}

QCoro::Task<bool> SignedInProviderAccounts::isMacConnected(std::optional<QString> agentId, CancellationToken token)
{
    co_return co_await signedInObject(m_accounts).isMacConnected(std::move(agentId), std::move(token));
}

QCoro::Task<void> SignedInProviderAccounts::deleteAccount(QString id, std::optional<QString> expectedIdentityUserId,
    CancellationToken token)
{
    co_await signedInObject(m_accounts)
        .deleteAccount(std::move(id), std::move(expectedIdentityUserId), std::move(token));
}

} // namespace quorell

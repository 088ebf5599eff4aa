/*
 * Adapts the provider-account service to the loader function the readiness store expects, renaming
 * the list's request time to fetchedAt.
 */
#include "services/providers/ProviderAccountsLoader.h"

#include "models/workspace/ProviderAccount.h"
#include "services/provideraccounts/ProviderAccountService.h"

namespace quorell {

namespace {

QCoro::Task<ProviderReadinessStore::AccountRead> readinessAccountRead(ProviderAccountService &accounts, bool forced)
{
    CancellationToken uncancelled;
    ProviderAccountService::AccountList list =
        co_await accounts.listAccountsWithFetchDate(forced, std::move(uncancelled));
    co_return ProviderReadinessStore::AccountRead{.accounts = std::move(list.accounts), .fetchedAt = list.requestedAt};
}

} // namespace

ProviderReadinessStore::LoadAccounts providerAccountsLoader(ProviderAccountService &accounts)
{
    // The lambda only starts the coroutine, which has its own parameters, so a suspended read does
    // not depend on the lambda's captures. The service must outlive both.
    return [&accounts](bool forced) { return readinessAccountRead(accounts, forced); };
}

} // namespace quorell

#include "services/providers/ProviderAccountsLoader.h"

#include "api/provideraccounts/ProviderAccountsAPI.h"
#include "base/time/Clock.h"
#include "models/workspace/ProviderAccount.h"
#include "services/auth/SignedInAccount.h"

namespace quorell {

namespace {

QCoro::Task<ProviderReadinessStore::AccountRead> loaderListAccounts(APIClient &api, QDateTime requestedAt,
    std::optional<QString> userId)
{
    QList<ProviderAccount> accounts = co_await ProviderAccountsAPI::listAccounts(std::move(userId), api);
    co_return ProviderReadinessStore::AccountRead{.accounts = std::move(accounts), .fetchedAt = requestedAt};
}

} // namespace

ProviderReadinessStore::LoadAccounts providerAccountsLoader(APIClient &api, const Clock &clock,
    const SignedInAccount &signedIn)
{
    return [&api, &clock, &signedIn](bool) {
        return loaderListAccounts(api, clock.now(), signedIn.currentFirebaseUserID());
    };
}

} // namespace quorell

// The service's changes of accounts and the add/edit form's sign-ins: each
// calls its endpoint and, only once that succeeded and the session still
// stands, drops what it made stale and announces the change.

#include "services/provideraccounts/ProviderAccountService.h"

#include "api/provideraccounts/ProviderAccountsAPI.h"
#include "api/provideraccounts/ProviderSignInAPI.h"
#include "services/account/AccountSession.h"
#include "services/account/GuardedByAccount.h"

namespace quorell {

// Drops only the list. Health checks are keyed by account id, and no other account's check changes
// because one was added.
QCoro::Task<ProviderAccount> ProviderAccountService::createAccount(
    ProviderAccountsAPI::CreateProviderAccountRequest request, CancellationToken token)
{
    ProviderAccount account = co_await guarded(m_deps.session.handle(),
        ProviderAccountsAPI::createAccount(std::move(request), m_deps.api, std::move(token)));
    // The list goes before the announcement, so a listener that reads it again at once starts a
    // new request instead of getting the list from before the change. The other changes here keep
    // the same order.
    m_accounts.invalidateAll();
    announce();
    co_return account;
}

QCoro::Task<ProviderAccount> ProviderAccountService::updateAccount(QString id,
    ProviderAccountsAPI::UpdateProviderAccountRequest request, CancellationToken token)
{
    // The id is passed without a move because dropChecksOf still needs it after the wait, while
    // the request is used up here.
    ProviderAccount account = co_await guarded(m_deps.session.handle(),
        ProviderAccountsAPI::updateAccount(id, std::move(request), m_deps.api, std::move(token)));
    // An update can change what a check would find, so checks of this account go under whatever
    // configuration they were kept. Checks of other accounts stay.
    dropChecksOf(id);
    m_accounts.invalidateAll();
    announce();
    co_return account;
}

// The expected user goes along with the request, so a delete confirmed under one user is not sent
// for another. A failure leaves the list and the checks as they were.
QCoro::Task<void> ProviderAccountService::deleteAccount(QString id, std::optional<QString> expectedIdentityUserId,
    CancellationToken token)
{
    co_await guarded(m_deps.session.handle(),
        ProviderAccountsAPI::deleteAccount(id, std::move(expectedIdentityUserId), m_deps.api, std::move(token)));
    dropChecksOf(id);
    m_accounts.invalidateAll();
    announce();
}

// Unlike an update, this keeps the account's cached health checks; only the list is loaded anew.
// The id can therefore be moved into the call.
QCoro::Task<ProviderInitializationStatus> ProviderAccountService::initializeAccount(QString id, CancellationToken token)
{
    ProviderInitializationStatus status = co_await guarded(m_deps.session.handle(),
        ProviderAccountsAPI::initializeAccount(std::move(id), m_deps.api, std::move(token)));
    m_accounts.invalidateAll();
    announce();
    co_return status;
}

QCoro::Task<ProviderAccountsAPI::ServerTypeSwitch> ProviderAccountService::switchServerType(QString accountId,
    QString provider, CancellationToken token)
{
    ProviderAccountsAPI::SwitchServerTypeRequest request{.provider = std::move(provider)};
    // The account id is needed again below to drop its checks, so it is not moved. The checks go
    // because they were made against the previous server type.
    ProviderAccountsAPI::ServerTypeSwitch result = co_await guarded(m_deps.session.handle(),
        ProviderAccountsAPI::switchServerType(accountId, std::move(request), m_deps.api, std::move(token)));
    dropChecksOf(accountId);
    m_accounts.invalidateAll();
    announce();
    co_return result;
}

// Works on the key in the request and touches no cache, so it neither announces nor goes through
// the session guard. Its errors reach the form directly.
QCoro::Task<ProviderAccountsAPI::KeyProbeResponse> ProviderAccountService::testKey(
    ProviderAccountsAPI::KeyProbeRequest request, CancellationToken token)
{
    co_return co_await ProviderAccountsAPI::testKey(std::move(request), m_deps.api, std::move(token));
}

QCoro::Task<ProviderAccountsAPI::CodexDeviceCodeResponse> ProviderAccountService::startCodexDeviceLogin(
    CancellationToken token)
{
    co_return co_await ProviderAccountsAPI::startCodexDeviceCode(m_deps.api, std::move(token));
}

QCoro::Task<ProviderAccountsAPI::CodexPollResponse> ProviderAccountService::pollCodexDeviceLogin(
    ProviderAccountsAPI::CodexPollRequest request, CancellationToken token)
{
    // Polls are guarded although most change nothing, because a finishing one drops the list and
    // announces for the current user; after the session ended that must not happen.
    ProviderAccountsAPI::CodexPollResponse reply = co_await guarded(m_deps.session.handle(),
        ProviderAccountsAPI::pollCodexDeviceCode(std::move(request), m_deps.api, std::move(token)));
    // The backend ends a finished authorization with "complete"; "success"
    // is the older word for it. Either way a new account exists.
    if (reply.status == QLatin1String("complete") || reply.status == QLatin1String("success")) {
        m_accounts.invalidateAll();
        announce();
    }
    // Any other status is handed back with the cache untouched, so a form that polls ten times
    // before the login finishes causes one reload of the list, not eleven.
    co_return reply;
}

// The last step of signInWithOpenRouter: the request carries the code and the verifier that
// belongs to it. The account comes back ready made, so the list is dropped as for createAccount.
QCoro::Task<ProviderAccount> ProviderAccountService::exchangeOpenRouterCode(
    ProviderAccountsAPI::OpenRouterOAuthExchangeRequest request, std::optional<QString> expectedIdentityUserId,
    CancellationToken token)
{
    ProviderAccount account = co_await guarded(m_deps.session.handle(),
        ProviderAccountsAPI::exchangeOpenRouterCode(std::move(request), std::move(expectedIdentityUserId), m_deps.api,
            std::move(token)));
    m_accounts.invalidateAll();
    announce();
    co_return account;
}

// Starting a login creates no account yet, so nothing is dropped or announced; that waits for the
// poll that reports the end.
QCoro::Task<ProviderAccountsAPI::AzureEntraDeviceCodeResponse> ProviderAccountService::startAzureEntraDeviceLogin(
    ProviderAccountsAPI::AzureEntraDeviceCodeRequest request, CancellationToken token)
{
    co_return co_await ProviderAccountsAPI::startAzureEntraDeviceCode(std::move(request), m_deps.api, std::move(token));
}

QCoro::Task<ProviderAccountsAPI::AzureEntraPollResponse> ProviderAccountService::pollAzureEntraDeviceLogin(
    QString flowId, CancellationToken token)
{
    ProviderAccountsAPI::AzureEntraPollResponse reply = co_await guarded(m_deps.session.handle(),
        ProviderAccountsAPI::pollAzureEntra(std::move(flowId), m_deps.api, std::move(token)));
    // Just one word ends this flow, unlike the Codex poll above: a reply of "success" would leave
    // the list cached and announce nothing.
    if (reply.status == QLatin1String("complete")) {
        m_accounts.invalidateAll();
        announce();
    }
    co_return reply;
}

// Ends the flow on the backend only. A poll already under way is not stopped by it; that takes the
// poll's own token.
QCoro::Task<void> ProviderAccountService::cancelAzureEntraLogin(QString flowId, CancellationToken token)
{
    co_await ProviderAccountsAPI::cancelAzureEntra(std::move(flowId), m_deps.api, std::move(token));
}

// The three lookups narrow step by step within one login flow: subscriptions, then the resources
// of one, then the deployments of one resource. None is cached, so each call asks the backend.
QCoro::Task<QList<ProviderAccountsAPI::AzureSubscription>> ProviderAccountService::listAzureSubscriptions(
    QString flowId, CancellationToken token)
{
    co_return co_await ProviderAccountsAPI::azureSubscriptions(std::move(flowId), m_deps.api, std::move(token));
}

QCoro::Task<QList<ProviderAccountsAPI::AzureResource>> ProviderAccountService::listAzureResources(QString flowId,
    QString subscriptionId, CancellationToken token)
{
    co_return co_await ProviderAccountsAPI::azureResources(std::move(flowId), std::move(subscriptionId), m_deps.api,
        std::move(token));
}

QCoro::Task<QList<ProviderAccountsAPI::AzureDeployment>> ProviderAccountService::listAzureDeployments(QString flowId,
    QString resourceId, CancellationToken token)
{
    co_return co_await ProviderAccountsAPI::azureDeployments(std::move(flowId), std::move(resourceId), m_deps.api,
        std::move(token));
}

} // namespace quorell

/*
 * Passes the AI connection form's requests on to the provider-account service of whoever is signed
 * in. Each public method is a coroutine that asks service() for the current service, moves its
 * arguments into the matching call and awaits it. Replies and failures therefore travel back
 * through the task the form awaits. No state is kept between calls: steps of a sign-in flow are
 * linked only by the ids and requests the caller passes in.
 */
#include "services/provideraccounts/ProviderKeyFormManager.h"

#include "services/account/SignedInObject.h"
#include "services/provideraccounts/ProviderAccountService.h"

#include <utility>

namespace quorell {

// The reference is fetched anew for each call and not stored, because the slot may hold another
// account's service, or none, by the next call.
ProviderAccountService &ProviderKeyFormManager::service() const
{
    return signedInObject(m_accounts);
}

QCoro::Task<ProviderAccount> ProviderKeyFormManager::createAccount(
    ProviderAccountsAPI::CreateProviderAccountRequest request, CancellationToken token)
{
    // The request and token are taken by value, so the coroutine owns them while it is suspended
    // and the caller's own objects may go away. A reference parameter would not give that.
    co_return co_await service().createAccount(std::move(request), std::move(token));
}

QCoro::Task<ProviderAccount> ProviderKeyFormManager::updateAccount(QString id,
    ProviderAccountsAPI::UpdateProviderAccountRequest request, CancellationToken token)
{
    co_return co_await service().updateAccount(std::move(id), std::move(request), std::move(token));
}

QCoro::Task<void> ProviderKeyFormManager::initializeAccount(QString id, CancellationToken token)
{
    // Nothing is returned, but the await still matters: the task ends only when the service's task
    // does, and a failure there is rethrown here.
    co_await service().initializeAccount(std::move(id), std::move(token));
}

QCoro::Task<void> ProviderKeyFormManager::deleteAccount(QString id, std::optional<QString> expectedIdentityUserId,
    CancellationToken token)
{
    // The expected user is handed on as given, none included; no comparison with the signed-in
    // user happens at this level.
    co_await service().deleteAccount(std::move(id), std::move(expectedIdentityUserId), std::move(token));
}

QCoro::Task<ProviderAccountsAPI::ServerTypeSwitch> ProviderKeyFormManager::switchServerType(QString accountId,
    QString provider, CancellationToken token)
{
    co_return co_await service().switchServerType(std::move(accountId), std::move(provider), std::move(token));
}

QCoro::Task<ProviderAccountsAPI::KeyProbeResponse> ProviderKeyFormManager::testKey(
    ProviderAccountsAPI::KeyProbeRequest request, CancellationToken token)
{
    co_return co_await service().testKey(std::move(request), std::move(token));
}

QCoro::Task<ProviderAccountsAPI::CodexDeviceCodeResponse> ProviderKeyFormManager::startCodexDeviceLogin(
    CancellationToken token)
{
    co_return co_await service().startCodexDeviceLogin(std::move(token));
}

QCoro::Task<ProviderAccountsAPI::CodexPollResponse> ProviderKeyFormManager::pollCodexDeviceLogin(
    ProviderAccountsAPI::CodexPollRequest request, CancellationToken token)
{
    // One call is one poll. There is no loop or delay here, so the caller decides when to ask
    // again and when to stop.
    co_return co_await service().pollCodexDeviceLogin(std::move(request), std::move(token));
}

QCoro::Task<ProviderAccount> ProviderKeyFormManager::exchangeOpenRouterCode(
    ProviderAccountsAPI::OpenRouterOAuthExchangeRequest request, std::optional<QString> expectedIdentityUserId,
    CancellationToken token)
{
    co_return co_await service().exchangeOpenRouterCode(std::move(request), std::move(expectedIdentityUserId),
        std::move(token));
}

QCoro::Task<ProviderAccountsAPI::AzureEntraDeviceCodeResponse> ProviderKeyFormManager::startAzureEntraDeviceLogin(
    ProviderAccountsAPI::AzureEntraDeviceCodeRequest request, CancellationToken token)
{
    co_return co_await service().startAzureEntraDeviceLogin(std::move(request), std::move(token));
}

QCoro::Task<ProviderAccountsAPI::AzureEntraPollResponse> ProviderKeyFormManager::pollAzureEntraDeviceLogin(
    QString flowId, CancellationToken token)
{
    // As with the other device login, repeating is left to the caller, which passes the same
    // flowId each time.
    co_return co_await service().pollAzureEntraDeviceLogin(std::move(flowId), std::move(token));
}

QCoro::Task<void> ProviderKeyFormManager::cancelAzureEntraLogin(QString flowId, CancellationToken token)
{
    co_await service().cancelAzureEntraLogin(std::move(flowId), std::move(token));
}

QCoro::Task<QList<ProviderAccountsAPI::AzureSubscription>> ProviderKeyFormManager::listAzureSubscriptions(
    QString flowId, CancellationToken token)
{
    co_return co_await service().listAzureSubscriptions(std::move(flowId), std::move(token));
}

QCoro::Task<QList<ProviderAccountsAPI::AzureResource>> ProviderKeyFormManager::listAzureResources(QString flowId,
    QString subscriptionId, CancellationToken token)
{
    // The lists narrow step by step: this one takes a subscriptionId, and listAzureDeployments
    // takes a resourceId, both beside the flowId.
    co_return co_await service().listAzureResources(std::move(flowId), std::move(subscriptionId), std::move(token));
}

QCoro::Task<QList<ProviderAccountsAPI::AzureDeployment>> ProviderKeyFormManager::listAzureDeployments(QString flowId,
    QString resourceId, CancellationToken token)
{
    co_return co_await service().listAzureDeployments(std::move(flowId), std::move(resourceId), std::move(token));
}

} // namespace quorell

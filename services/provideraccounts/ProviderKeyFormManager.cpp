#include "services/provideraccounts/ProviderKeyFormManager.h"

#include "services/provideraccounts/ProviderAccountService.h"

#include <utility>

namespace quorell {

QCoro::Task<ProviderAccount> ProviderKeyFormManager::createAccount(
    ProviderAccountsAPI::CreateProviderAccountRequest request, CancellationToken token)
{
    return m_service.createAccount(std::move(request), std::move(token));
}

QCoro::Task<ProviderAccount> ProviderKeyFormManager::updateAccount(QString id,
    ProviderAccountsAPI::UpdateProviderAccountRequest request, CancellationToken token)
{
    return m_service.updateAccount(std::move(id), std::move(request), std::move(token));
}

QCoro::Task<void> ProviderKeyFormManager::initializeAccount(QString id, CancellationToken token)
{
    co_await m_service.initializeAccount(std::move(id), std::move(token));
}

QCoro::Task<void> ProviderKeyFormManager::deleteAccount(QString id, std::optional<QString> expectedIdentityUserId,
    CancellationToken token)
{
    return m_service.deleteAccount(std::move(id), std::move(expectedIdentityUserId), std::move(token));
}

QCoro::Task<ProviderAccountsAPI::ServerTypeSwitch> ProviderKeyFormManager::switchServerType(QString accountId,
    QString provider, CancellationToken token)
{
    return m_service.switchServerType(std::move(accountId), std::move(provider), std::move(token));
}

QCoro::Task<ProviderAccountsAPI::KeyProbeResponse> ProviderKeyFormManager::testKey(
    ProviderAccountsAPI::KeyProbeRequest request, CancellationToken token)
{
    return m_service.testKey(std::move(request), std::move(token));
}

QCoro::Task<ProviderAccountsAPI::CodexDeviceCodeResponse> ProviderKeyFormManager::startCodexDeviceLogin(
    CancellationToken token)
{
    return m_service.startCodexDeviceLogin(std::move(token));
}

QCoro::Task<ProviderAccountsAPI::CodexPollResponse> ProviderKeyFormManager::pollCodexDeviceLogin(
    ProviderAccountsAPI::CodexPollRequest request, CancellationToken token)
{
    return m_service.pollCodexDeviceLogin(std::move(request), std::move(token));
}

QCoro::Task<ProviderAccount> ProviderKeyFormManager::exchangeOpenRouterCode(
    ProviderAccountsAPI::OpenRouterOAuthExchangeRequest request, std::optional<QString> expectedIdentityUserId,
    CancellationToken token)
{
    return m_service.exchangeOpenRouterCode(std::move(request), std::move(expectedIdentityUserId), std::move(token));
}

QCoro::Task<ProviderAccountsAPI::AzureEntraDeviceCodeResponse> ProviderKeyFormManager::startAzureEntraDeviceLogin(
    ProviderAccountsAPI::AzureEntraDeviceCodeRequest request, CancellationToken token)
{
    return m_service.startAzureEntraDeviceLogin(std::move(request), std::move(token));
}

QCoro::Task<ProviderAccountsAPI::AzureEntraPollResponse> ProviderKeyFormManager::pollAzureEntraDeviceLogin(
    QString flowId, CancellationToken token)
{
    return m_service.pollAzureEntraDeviceLogin(std::move(flowId), std::move(token));
}

QCoro::Task<void> ProviderKeyFormManager::cancelAzureEntraLogin(QString flowId, CancellationToken token)
{
    return m_service.cancelAzureEntraLogin(std::move(flowId), std::move(token));
}

QCoro::Task<QList<ProviderAccountsAPI::AzureSubscription>> ProviderKeyFormManager::listAzureSubscriptions(
    QString flowId, CancellationToken token)
{
    return m_service.listAzureSubscriptions(std::move(flowId), std::move(token));
}

QCoro::Task<QList<ProviderAccountsAPI::AzureResource>> ProviderKeyFormManager::listAzureResources(QString flowId,
    QString subscriptionId, CancellationToken token)
{
    return m_service.listAzureResources(std::move(flowId), std::move(subscriptionId), std::move(token));
}

QCoro::Task<QList<ProviderAccountsAPI::AzureDeployment>> ProviderKeyFormManager::listAzureDeployments(QString flowId,
    QString resourceId, CancellationToken token)
{
    return m_service.listAzureDeployments(std::move(flowId), std::move(resourceId), std::move(token));
}

} // namespace quorell

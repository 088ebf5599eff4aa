/*
 * Declares the form's live implementation, which holds nothing but a reference to the slot where
 * the signed-in account's service is found. The overrides resolve that slot through the private
 * service() and forward to what it holds, so one manager can serve several accounts in turn.
 */
#pragma once

#include "base/ref/OptionalRef.h"
#include "services/provideraccounts/ProviderKeyFormManaging.h"

namespace quorell {

class ProviderAccountService;

// The AI connection form's calls through the signed-in account's
// provider-account service, which keeps its caches and announces the
// changes. The service is read from its slot at each call (none while signed
// out: the call fails with noAuthToken).
class ProviderKeyFormManager final : public ProviderKeyFormManaging
{
public:
    // Binds to the caller's slot itself, not to a copy or to the service in it now. The slot must
    // outlive this object, and passing a temporary would leave the reference dangling.
    explicit ProviderKeyFormManager(const OptionalRef<ProviderAccountService> &accounts)
        : m_accounts(accounts)
    {
    }

    QCoro::Task<ProviderAccount> createAccount(ProviderAccountsAPI::CreateProviderAccountRequest request,
        CancellationToken token) override;
    QCoro::Task<ProviderAccount> updateAccount(QString id, ProviderAccountsAPI::UpdateProviderAccountRequest request,
        CancellationToken token) override;
    QCoro::Task<void> initializeAccount(QString id, CancellationToken token) override;
    QCoro::Task<void> deleteAccount(QString id, std::optional<QString> expectedIdentityUserId,
        CancellationToken token) override;
    QCoro::Task<ProviderAccountsAPI::ServerTypeSwitch> switchServerType(QString accountId, QString provider,
        CancellationToken token) override;
    QCoro::Task<ProviderAccountsAPI::KeyProbeResponse> testKey(ProviderAccountsAPI::KeyProbeRequest request,
        CancellationToken token) override;
    QCoro::Task<ProviderAccountsAPI::CodexDeviceCodeResponse> startCodexDeviceLogin(CancellationToken token) override;
    QCoro::Task<ProviderAccountsAPI::CodexPollResponse> pollCodexDeviceLogin(
        ProviderAccountsAPI::CodexPollRequest request, CancellationToken token) override;
    QCoro::Task<ProviderAccount> exchangeOpenRouterCode(ProviderAccountsAPI::OpenRouterOAuthExchangeRequest request,
        std::optional<QString> expectedIdentityUserId, CancellationToken token) override;
    QCoro::Task<ProviderAccountsAPI::AzureEntraDeviceCodeResponse> startAzureEntraDeviceLogin(
        ProviderAccountsAPI::AzureEntraDeviceCodeRequest request, CancellationToken token) override;
    QCoro::Task<ProviderAccountsAPI::AzureEntraPollResponse> pollAzureEntraDeviceLogin(QString flowId,
        CancellationToken token) override;
    QCoro::Task<void> cancelAzureEntraLogin(QString flowId, CancellationToken token) override;
    QCoro::Task<QList<ProviderAccountsAPI::AzureSubscription>> listAzureSubscriptions(QString flowId,
        CancellationToken token) override;
    QCoro::Task<QList<ProviderAccountsAPI::AzureResource>> listAzureResources(QString flowId, QString subscriptionId,
        CancellationToken token) override;
    QCoro::Task<QList<ProviderAccountsAPI::AzureDeployment>> listAzureDeployments(QString flowId, QString resourceId,
        CancellationToken token) override;

private:
    // Fails when the slot is empty. Calling it inside a coroutine body puts that failure into the
    // returned task; in a plain function it would be thrown straight at the caller.
    ProviderAccountService &service() const;

    // Being a reference, it follows sign-in and sign-out without any update here. It also means a
    // manager cannot be assigned to another one.
    const OptionalRef<ProviderAccountService> &m_accounts;
};

} // namespace quorell

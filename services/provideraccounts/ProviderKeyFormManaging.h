#pragma once

#include "api/provideraccounts/ProviderAccountRecords.h"
#include "api/provideraccounts/ProviderSignInRecords.h"
#include "base/async/Cancellation.h"
#include "models/workspace/ProviderAccount.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

// The provider-account calls of the AI connection form: creating, changing
// and initialising a connection, checking a key, and the sign-in flows. Each
// fails with its request's error; replies arrive unchanged.
// ProviderKeyFormManager is the live one over ProviderAccountService.
class ProviderKeyFormManaging
{
public:
    virtual ~ProviderKeyFormManaging() = default;

    virtual QCoro::Task<ProviderAccount> createAccount(ProviderAccountsAPI::CreateProviderAccountRequest request,
        CancellationToken token) = 0;
    virtual QCoro::Task<ProviderAccount> updateAccount(QString id,
        ProviderAccountsAPI::UpdateProviderAccountRequest request, CancellationToken token) = 0;
    // The initialization's status is of no use to the form.
    virtual QCoro::Task<void> initializeAccount(QString id, CancellationToken token) = 0;
    // Sent only while expectedIdentityUserId (none: whoever) is signed in.
    virtual QCoro::Task<void> deleteAccount(QString id, std::optional<QString> expectedIdentityUserId,
        CancellationToken token) = 0;
    virtual QCoro::Task<ProviderAccountsAPI::ServerTypeSwitch> switchServerType(QString accountId, QString provider,
        CancellationToken token) = 0;

    virtual QCoro::Task<ProviderAccountsAPI::KeyProbeResponse> testKey(ProviderAccountsAPI::KeyProbeRequest request,
        CancellationToken token) = 0;

    virtual QCoro::Task<ProviderAccountsAPI::CodexDeviceCodeResponse> startCodexDeviceLogin(
        CancellationToken token) = 0;
    virtual QCoro::Task<ProviderAccountsAPI::CodexPollResponse> pollCodexDeviceLogin(
        ProviderAccountsAPI::CodexPollRequest request, CancellationToken token) = 0;

    // Sent only while expectedIdentityUserId (none: whoever) is signed in.
    virtual QCoro::Task<ProviderAccount> exchangeOpenRouterCode(
        ProviderAccountsAPI::OpenRouterOAuthExchangeRequest request, std::optional<QString> expectedIdentityUserId,
        CancellationToken token) = 0;

    virtual QCoro::Task<ProviderAccountsAPI::AzureEntraDeviceCodeResponse> startAzureEntraDeviceLogin(
        ProviderAccountsAPI::AzureEntraDeviceCodeRequest request, CancellationToken token) = 0;
    virtual QCoro::Task<ProviderAccountsAPI::AzureEntraPollResponse> pollAzureEntraDeviceLogin(QString flowId,
        CancellationToken token) = 0;
    virtual QCoro::Task<void> cancelAzureEntraLogin(QString flowId, CancellationToken token) = 0;
    virtual QCoro::Task<QList<ProviderAccountsAPI::AzureSubscription>> listAzureSubscriptions(QString flowId,
        CancellationToken token) = 0;
    virtual QCoro::Task<QList<ProviderAccountsAPI::AzureResource>> listAzureResources(QString flowId,
        QString subscriptionId, CancellationToken token) = 0;
    virtual QCoro::Task<QList<ProviderAccountsAPI::AzureDeployment>> listAzureDeployments(QString flowId,
        QString resourceId, CancellationToken token) = 0;
};

} // namespace quorell

#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
struct ProviderAccount;

namespace ProviderAccountsAPI {
struct CodexDeviceCodeResponse;
struct CodexPollRequest;
struct CodexPollResponse;
struct AzureEntraDeviceCodeRequest;
struct AzureEntraDeviceCodeResponse;
struct AzureEntraPollResponse;
struct AzureSubscription;
struct AzureResource;
struct AzureDeployment;
struct OpenRouterOAuthExchangeRequest;
} // namespace ProviderAccountsAPI

// The sign-ins of ProviderAccountsAPI that create or re-authorize an AI
// connection without a pasted key: Codex and Microsoft Entra device codes
// (with the Azure discovery lists) and the OpenRouter code exchange. Every
// request is a POST that requires auth, carries no extra headers and sends a
// body; the records are in ProviderSignInRecords.h. Each operation has a
// pure request builder (name + "Spec"); failures reach the caller unchanged.
namespace ProviderAccountsAPI {

// "/provider-accounts/codex/device-code" with "{}" as its body.
APIRequestSpec startCodexDeviceCodeSpec();
QCoro::Task<CodexDeviceCodeResponse> startCodexDeviceCode(APIClient &client, CancellationToken token = {});

// "/provider-accounts/codex/poll"; never with the account key.
APIRequestSpec pollCodexDeviceCodeSpec();
QCoro::Task<CodexPollResponse> pollCodexDeviceCode(CodexPollRequest request, APIClient &client,
    CancellationToken token = {});

// "/provider-accounts/azure/entra/device-code".
APIRequestSpec startAzureEntraDeviceCodeSpec();
QCoro::Task<AzureEntraDeviceCodeResponse> startAzureEntraDeviceCode(AzureEntraDeviceCodeRequest request,
    APIClient &client, CancellationToken token = {});

// "/provider-accounts/azure/entra/poll" with {"flow_id"}; the account key
// goes along when it can be had.
APIRequestSpec pollAzureEntraSpec();
QCoro::Task<AzureEntraPollResponse> pollAzureEntra(QString flowId, APIClient &client, CancellationToken token = {});

// "/provider-accounts/azure/entra/cancel" with {"flow_id"}; an empty reply
// is success.
APIRequestSpec cancelAzureEntraSpec();
QCoro::Task<void> cancelAzureEntra(QString flowId, APIClient &client, CancellationToken token = {});

// The discovery lists of an authorized flow, each a strict array:
// subscriptions for the flow, resources of a subscription, deployments of a
// resource (sent without a subscription id).
APIRequestSpec azureSubscriptionsSpec();
QCoro::Task<QList<AzureSubscription>> azureSubscriptions(QString flowId, APIClient &client,
    CancellationToken token = {});
APIRequestSpec azureResourcesSpec();
QCoro::Task<QList<AzureResource>> azureResources(QString flowId, QString subscriptionId, APIClient &client,
    CancellationToken token = {});
APIRequestSpec azureDeploymentsSpec();
QCoro::Task<QList<AzureDeployment>> azureDeployments(QString flowId, QString resourceId, APIClient &client,
    CancellationToken token = {});

// "/provider-accounts/openrouter/oauth/exchange" with the account key
// (required: a write), sent only while expectedUserId is signed in (none:
// whoever is).
APIRequestSpec exchangeOpenRouterCodeSpec();
QCoro::Task<ProviderAccount> exchangeOpenRouterCode(OpenRouterOAuthExchangeRequest request,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token = {});

} // namespace ProviderAccountsAPI

} // namespace quorell

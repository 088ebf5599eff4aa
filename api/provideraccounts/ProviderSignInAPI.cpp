/*
 * Sends the sign-in requests for Codex, Microsoft Entra and OpenRouter. Each operation takes its
 * path, key rule and decode mode from its Spec builder and hands spec and body to one of two
 * shared coroutines, one for a single reply and one for a list; only the OpenRouter exchange calls
 * the client itself, because it binds the request to an expected user. The Entra calls hang
 * together by the flow id that the start returns: poll, cancel and the discovery lists send it
 * back. Nothing is kept here between calls.
 */
#include "api/provideraccounts/ProviderSignInAPI.h"

#include "api/client/APIClient.h"
#include "api/client/EmptyResponse.h"
#include "api/provideraccounts/ProviderSignInRecords.h"
#include "base/json/Writer.h"

#include <optional>

namespace quorell::ProviderAccountsAPI {

namespace {

// The body of the Codex start: an object with nothing in it.
struct EmptyRequest
{
    QJsonObject toJson() const { return {}; }
};

// Names one Entra flow: the body of its poll and its cancel.
struct AzureEntraFlowRequest
{
    QString flowId{};

    QJsonObject toJson() const
    {
        json::Writer w;
        w.always("flow_id", flowId);
        return w.object();
    }
};

// The body of the discovery lists; each list names only what it narrows by.
struct AzureDiscoveryRequest
{
    QString flowId{};
    std::optional<QString> subscriptionId{};
    std::optional<QString> resourceId{};

    QJsonObject toJson() const
    {
        json::Writer w;
        w.always("flow_id", flowId);
        // Unset ids leave no key behind: subscriptions send flow_id alone, resources add
        // subscription_id, deployments add resource_id.
        w.whenPresent("subscription_id", subscriptionId);
        w.whenPresent("resource_id", resourceId);
        return w.object();
    }
};

// How a request treats the account key: left out, sent along if it can be had, or insisted on.
enum class SignInKey { none, whenAvailable, required };

// Turns the key choice into two flags (include, optional): none gives false and false,
// whenAvailable true and true, required true and false. Callers name a decode mode only when the
// reply is a list or may be empty.
APIRequestSpec signInSpec(QString path, SignInKey key, APIDecodeMode mode = APIDecodeMode::strict)
{
    return {.path = std::move(path),
        .method = HTTPMethod::post,
        .policy = {.requiresAuth = true,
            .includeEncryptionKey = key != SignInKey::none,
            .keyOptionalForWrite = key == SignInKey::whenAvailable,
            .decodeMode = mode}};
}

// The leaf comes without a leading slash: "poll" gives "/provider-accounts/azure/entra/poll".
QString entraPath(QLatin1String leaf)
{
    return QStringLiteral("/provider-accounts/azure/entra/") + leaf;
}

// Named locals throughout: GCC 12 destroys temporaries converted inside a
// co_await twice.
template <typename Reply, typename Body>
QCoro::Task<Reply> sendAsAnyUser(APIRequestSpec spec, Body body, APIClient &client, CancellationToken token)
{
    APIClient::RequestOptions anyUser;
    // The body is passed by name, not moved, so it stays in this coroutine's frame until the
    // request has finished.
    co_return co_await client.request<Reply>(std::move(spec), body, std::move(anyUser), std::move(token));
}

template <typename Element>
QCoro::Task<QList<Element>> discoveryList(APIRequestSpec spec, AzureDiscoveryRequest body, APIClient &client,
    CancellationToken token)
{
    // Left empty, so the list is fetched for whoever is signed in.
    std::optional<QString> anyUser;
    co_return co_await client.requestArray<Element>(std::move(spec), std::move(body), std::move(anyUser),
        std::move(token));
}

} // namespace

APIRequestSpec startCodexDeviceCodeSpec()
{
    return signInSpec(QStringLiteral("/provider-accounts/codex/device-code"), SignInKey::none);
}

QCoro::Task<CodexDeviceCodeResponse> startCodexDeviceCode(APIClient &client, CancellationToken token)
{
    // This function is no coroutine; it hands on the helper's task. Spec, body and token are
    // by-value parameters that move into the helper's frame, so the temporaries may die on return.
    // The client is only referenced and must outlive the task.
    return sendAsAnyUser<CodexDeviceCodeResponse>(startCodexDeviceCodeSpec(), EmptyRequest(), client, std::move(token));
}

APIRequestSpec pollCodexDeviceCodeSpec()
{
    return signInSpec(QStringLiteral("/provider-accounts/codex/poll"), SignInKey::none);
}

QCoro::Task<CodexPollResponse> pollCodexDeviceCode(CodexPollRequest request, APIClient &client, CancellationToken token)
{
    return sendAsAnyUser<CodexPollResponse>(pollCodexDeviceCodeSpec(), std::move(request), client, std::move(token));
}

APIRequestSpec startAzureEntraDeviceCodeSpec()
{
    return signInSpec(entraPath(QLatin1String("device-code")), SignInKey::none);
}

QCoro::Task<AzureEntraDeviceCodeResponse> startAzureEntraDeviceCode(AzureEntraDeviceCodeRequest request,
    APIClient &client, CancellationToken token)
{
    return sendAsAnyUser<AzureEntraDeviceCodeResponse>(startAzureEntraDeviceCodeSpec(), std::move(request), client,
        std::move(token));
}

APIRequestSpec pollAzureEntraSpec()
{
    // The only Entra call that asks for the account key; the poll still goes out without it.
    return signInSpec(entraPath(QLatin1String("poll")), SignInKey::whenAvailable);
}

QCoro::Task<AzureEntraPollResponse> pollAzureEntra(QString flowId, APIClient &client, CancellationToken token)
{
    return sendAsAnyUser<AzureEntraPollResponse>(pollAzureEntraSpec(), AzureEntraFlowRequest{std::move(flowId)}, client,
        std::move(token));
}

APIRequestSpec cancelAzureEntraSpec()
{
    return signInSpec(entraPath(QLatin1String("cancel")), SignInKey::none, APIDecodeMode::allowEmptyBody);
}

QCoro::Task<void> cancelAzureEntra(QString flowId, APIClient &client, CancellationToken token)
{
    // A coroutine of its own, unlike its neighbours: the helper yields an EmptyResponse, which has
    // to be awaited and dropped to make a Task<void>.
    APIRequestSpec spec = cancelAzureEntraSpec();
    AzureEntraFlowRequest body{std::move(flowId)};
    co_await sendAsAnyUser<EmptyResponse>(std::move(spec), std::move(body), client, std::move(token));
}

APIRequestSpec azureSubscriptionsSpec()
{
    // The array mode goes with requestArray in discoveryList, here and in the two lists below.
    return signInSpec(entraPath(QLatin1String("subscriptions")), SignInKey::none, APIDecodeMode::strictArray);
}

QCoro::Task<QList<AzureSubscription>> azureSubscriptions(QString flowId, APIClient &client, CancellationToken token)
{
    return discoveryList<AzureSubscription>(azureSubscriptionsSpec(), {.flowId = std::move(flowId)}, client,
        std::move(token));
}

APIRequestSpec azureResourcesSpec()
{
    return signInSpec(entraPath(QLatin1String("resources")), SignInKey::none, APIDecodeMode::strictArray);
}

// Both ids are QStrings, so swapped arguments would still compile; the order is flow first, then
// subscription.
QCoro::Task<QList<AzureResource>> azureResources(QString flowId, QString subscriptionId, APIClient &client,
    CancellationToken token)
{
    return discoveryList<AzureResource>(azureResourcesSpec(),
        {.flowId = std::move(flowId), .subscriptionId = std::move(subscriptionId)}, client, std::move(token));
}

APIRequestSpec azureDeploymentsSpec()
{
    return signInSpec(entraPath(QLatin1String("deployments")), SignInKey::none, APIDecodeMode::strictArray);
}

QCoro::Task<QList<AzureDeployment>> azureDeployments(QString flowId, QString resourceId, APIClient &client,
    CancellationToken token)
{
    // Only the resource narrows this list; subscriptionId stays unset and its key is not written.
    return discoveryList<AzureDeployment>(azureDeploymentsSpec(),
        {.flowId = std::move(flowId), .resourceId = std::move(resourceId)}, client, std::move(token));
}

APIRequestSpec exchangeOpenRouterCodeSpec()
{
    return signInSpec(QStringLiteral("/provider-accounts/openrouter/oauth/exchange"), SignInKey::required);
}

QCoro::Task<ProviderAccount> exchangeOpenRouterCode(OpenRouterOAuthExchangeRequest request,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = exchangeOpenRouterCodeSpec();
    // Binding keeps the exchange from going out after somebody else has signed in, which would put
    // the new connection under the wrong user.
    APIClient::RequestOptions boundUser = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<ProviderAccount>(std::move(spec), request, std::move(boundUser),
        std::move(token));
}

} // namespace quorell::ProviderAccountsAPI

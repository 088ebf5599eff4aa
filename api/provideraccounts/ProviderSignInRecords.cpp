/*
 * Reads the sign-in replies from JSON and writes the request bodies. Members a reply must have are
 * read with required and the others stay optionals; on the way out, always writes a member
 * whatever it holds and whenPresent skips an unset one. Status texts pass through unchecked, so
 * their meaning is left to the callers.
 */
#include "api/provideraccounts/ProviderSignInRecords.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell::ProviderAccountsAPI {

CodexDeviceCodeResponse CodexDeviceCodeResponse::fromJson(const json::Reader &r)
{
    return CodexDeviceCodeResponse{
        .userCode = r.required<QString>("user_code"),
        .verificationUrl = r.required<QString>("verification_url"),
        .deviceAuthId = r.required<QString>("device_auth_id"),
        .interval = r.required<qint64>("interval"),
        .expiresIn = r.required<qint64>("expires_in"),
    };
}

QJsonObject CodexPollRequest::toJson() const
{
    json::Writer w;
    // These two carry back what the start reply gave under the same keys; that is all that links a
    // poll to its sign-in.
    w.always("device_auth_id", deviceAuthId);
    w.always("user_code", userCode);
    w.always("display_name", displayName);
    w.always("scopes", scopes);
    w.whenPresent("default_model", defaultModel);
    return w.object();
}

CodexPollResponse CodexPollResponse::fromJson(const json::Reader &r)
{
    // Only the status is sure to be there; test the other members before use, even on "complete".
    return CodexPollResponse{
        .status = r.required<QString>("status"),
        .accountId = r.optional<QString>("account_id"),
        .account = r.optional<ProviderAccount>("account"),
        .message = r.optional<QString>("message"),
    };
}

QJsonObject AzureEntraDeviceCodeRequest::toJson() const
{
    json::Writer w;
    w.always("tenant_id", tenantId);
    w.always("client_id", clientId);
    w.always("display_name", displayName);
    w.always("scopes", scopes);
    w.whenPresent("default_model", defaultModel);
    w.always("account_config", accountConfig);
    w.whenPresent("account_id", accountId);
    // Written even when false, so the backend sees an explicit choice.
    w.always("discover_resources", discoverResources);
    return w.object();
}

AzureEntraDeviceCodeResponse AzureEntraDeviceCodeResponse::fromJson(const json::Reader &r)
{
    return AzureEntraDeviceCodeResponse{
        .flowId = r.required<QString>("flow_id"),
        .userCode = r.required<QString>("user_code"),
        .verificationUrl = r.required<QString>("verification_url"),
        .expiresIn = r.required<qint64>("expires_in"),
        .interval = r.required<qint64>("interval"),
        .message = r.optional<QString>("message"),
    };
}

AzureEntraPollResponse AzureEntraPollResponse::fromJson(const json::Reader &r)
{
    return AzureEntraPollResponse{
        .status = r.required<QString>("status"),
        .retryAfter = r.optional<qint64>("retry_after"),
        .accountId = r.optional<QString>("account_id"),
        .account = r.optional<ProviderAccount>("account"),
        .message = r.optional<QString>("message"),
    };
}

AzureSubscription AzureSubscription::fromJson(const json::Reader &r)
{
    // The id is what azureResources takes as its subscriptionId.
    return AzureSubscription{.id = r.required<QString>("id"), .name = r.required<QString>("name")};
}

AzureResource AzureResource::fromJson(const json::Reader &r)
{
    // The id is what azureDeployments takes as its resourceId.
    return AzureResource{
        .id = r.required<QString>("id"),
        .name = r.required<QString>("name"),
        .endpoint = r.required<QString>("endpoint"),
    };
}

AzureDeployment AzureDeployment::fromJson(const json::Reader &r)
{
    return AzureDeployment{
        .id = r.required<QString>("id"),
        .name = r.required<QString>("name"),
        .model = r.required<QString>("model"),
        .format = r.required<QString>("format"),
    };
}

QJsonObject OpenRouterOAuthExchangeRequest::toJson() const
{
    // Nothing is optional here: an empty display name or scope list is still sent.
    json::Writer w;
    w.always("code", code);
    w.always("code_verifier", codeVerifier);
    w.always("display_name", displayName);
    w.always("scopes", scopes);
    return w.object();
}

} // namespace quorell::ProviderAccountsAPI

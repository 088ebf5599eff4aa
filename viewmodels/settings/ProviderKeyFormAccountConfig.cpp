// What the AI connection form sends for a connection: the provider's account
// configuration, the credential and the create request.
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "base/text/Whitespace.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/BedrockKeyForm.h"
#include "viewmodels/settings/LocalServerKeyForm.h"
#include "viewmodels/settings/VertexKeyForm.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1StringView>

#include <initializer_list>

namespace quorell {

namespace {

using namespace Qt::StringLiterals;

// A server address without a scheme is taken for http.
QString providerKeyFormLocalBaseURL(const QString &typed)
{
    const QString url = text::trimWhitespaceAndNewlines(typed);
    if (url.isEmpty() || url.contains("://"_L1))
        return url;
    return "http://"_L1 + url;
}

// The field, trimmed and lower-cased, when it is one of the allowed values; else "auto".
QString providerKeyFormHermesChoice(const QString &field, std::initializer_list<QLatin1StringView> allowed)
{
    // " Direct " gives "direct", while an unknown word gives "auto", so a stray value never
    // reaches the backend.
    const QString choice = text::trimWhitespaceAndNewlines(field).toLower();
    for (const QLatin1StringView value : allowed) {
        if (choice == value)
            return choice;
    }
    return QStringLiteral("auto");
}

} // namespace

// The provider's own form part, where one exists, decides the shape of the map; a provider without
// one gets nullopt rather than an empty map. The create request, the probe and
// storedBaseUrlChanged() all build on this, so a changed key or address rule affects all three.
std::optional<ProviderAccountsAPI::TextMap> ProviderKeyFormViewModel::buildAccountConfig() const
{
    const QString slug = provider();
    ProviderAccountsAPI::TextMap config;
    if (const AzureOpenAIKeyForm *azure = m_azure.get()) {
        config.insert(u"resource_endpoint"_s, text::trimWhitespaceAndNewlines(azure->azureResourceEndpoint()));
        config.insert(u"auth_mode"_s, azure->usesAzureEntra() ? u"entra"_s : u"api_key"_s);
        config.insert(u"deployment_name"_s, text::trimWhitespaceAndNewlines(azure->azureDeploymentName()));
        config.insert(u"api_version"_s, text::trimWhitespaceAndNewlines(azure->azureApiVersion()));
        // Tenant and client belong to Entra sign-in only. With an API key they are left out even
        // if the fields still hold text.
        if (azure->usesAzureEntra()) {
            config.insert(u"tenant_id"_s, text::trimWhitespaceAndNewlines(azure->azureTenantId()));
            config.insert(u"client_id"_s, text::trimWhitespaceAndNewlines(azure->azureClientId()));
        }
        // Present only when it applies; "false" is never sent.
        if (azure->usesFoundryEndpoint())
            config.insert(u"use_foundry"_s, u"true"_s);
        // Sent also when empty while the account stores a type, which clears it.
        if (!azure->azureDeploymentType().isEmpty() || !azure->storedAzureDeploymentType().isEmpty())
            config.insert(u"deployment_type"_s, azure->azureDeploymentType());
        return config;
    }
    if (const VertexKeyForm *vertex = m_vertex.get()) {
        config.insert(u"location"_s, text::trimWhitespaceAndNewlines(vertex->vertexLocation()));
        // An empty project is left out, whereas the location is sent even when empty.
        if (const QString projectId = text::trimWhitespaceAndNewlines(vertex->vertexProjectId()); !projectId.isEmpty())
            config.insert(u"project_id"_s, projectId);
        return config;
    }
    if (m_bedrock) {
        config.insert(u"region"_s, text::trimWhitespaceAndNewlines(m_bedrock->bedrockRegion()));
        return config;
    }
    // One form part serves three kinds of server, so the slug tells them apart. Whatever is
    // neither OpenClaw nor Hermes takes the OpenAI-compatible path at the end.
    const LocalServerKeyForm *local = m_localServer.get();
    if (!local)
        return std::nullopt;
    if (slug == "openclaw"_L1) {
        config.insert(u"base_url"_s, providerKeyFormLocalBaseURL(local->localBaseUrl()));
        // An edit sends an empty gateway too, so that a removed one is dropped.
        const QString gateway = text::trimWhitespaceAndNewlines(local->localGatewayUrl());
        if (editedAccount() || !gateway.isEmpty())
            config.insert(u"gateway_url"_s, gateway);
        return config;
    }
    if (slug == "hermes"_L1) {
        config.insert(u"base_url"_s, providerKeyFormLocalBaseURL(local->localBaseUrl()));
        // Both choices are normalized here because the setters accept any text.
        config.insert(u"transport"_s,
            providerKeyFormHermesChoice(local->hermesTransport(), {"auto"_L1, "local_agent"_L1, "direct"_L1}));
        config.insert(u"durable_runs"_s,
            providerKeyFormHermesChoice(local->hermesDurableRuns(), {"auto"_L1, "enabled"_L1, "disabled"_L1}));
        return config;
    }
    // No scheme is added here, unlike for the other two servers: the address goes out as typed
    // apart from outer whitespace.
    config.insert(u"base_url"_s, text::trimWhitespaceAndNewlines(local->localBaseUrl()));
    // The map holds texts, so the switch travels as a word; LocalServerKeyForm::fill() looks for
    // exactly "false" when reading it back.
    config.insert(u"send_tools"_s, local->compatibleSendsTools() ? u"true"_s : u"false"_s);
    return config;
}

// Gives a single string for every provider, because the request has one credential field whatever
// the provider needs.
QString ProviderKeyFormViewModel::credentialText() const
{
    if (m_vertex)
        return text::trimWhitespaceAndNewlines(m_vertex->vertexServiceAccountJSON());
    if (m_bedrock) {
        // Two keys have to fit that one field, so they are packed as compact JSON, with any quotes
        // escaped by Qt. With both fields blank the result is still
        // {"aws_access_key_id":"","aws_secret_access_key":""}, so an empty credential text can't
        // be used to detect missing Bedrock keys.
        const QJsonObject keys{
            {u"aws_access_key_id"_s, text::trimWhitespaceAndNewlines(m_bedrock->bedrockAccessKey())},
            {u"aws_secret_access_key"_s, text::trimWhitespaceAndNewlines(m_bedrock->bedrockSecretKey())},
        };
        return QString::fromUtf8(QJsonDocument(keys).toJson(QJsonDocument::Compact));
    }
    return text::trimWhitespaceAndNewlines(m_apiKey);
}

ProviderAccountsAPI::CreateProviderAccountRequest ProviderKeyFormViewModel::buildCreateRequest() const
{
    // Built from the current fields at each call, without checking them: blank fields go into the
    // request as empty texts.
    return ProviderAccountsAPI::CreateProviderAccountRequest{
        .provider = provider(),
        .apiKey = credentialText(),
        .displayName = text::trimWhitespaceAndNewlines(m_displayName),
        .scopes = {u"chat"_s},
        .defaultModel = std::nullopt,
        .accountConfig = buildAccountConfig(),
    };
}

ProviderKeyFormViewModel::ProbeInput ProviderKeyFormViewModel::currentProbeInput() const
{
    // Uses the same builders as the create request, so a probe tries the very credential and
    // configuration that a save at this moment would send. The display name is left out.
    return ProbeInput{.provider = provider(), .apiKey = credentialText(), .accountConfig = buildAccountConfig()};
}

} // namespace quorell

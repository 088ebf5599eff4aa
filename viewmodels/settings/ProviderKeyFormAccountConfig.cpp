// What the AI connection form sends for a connection: the provider's account
// configuration, the credential and the create request.
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "base/text/Whitespace.h"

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
    const QString choice = text::trimWhitespaceAndNewlines(field).toLower();
    for (const QLatin1StringView value : allowed) {
        if (choice == value)
            return choice;
    }
    return QStringLiteral("auto");
}

} // namespace

std::optional<ProviderAccountsAPI::TextMap> ProviderKeyFormViewModel::buildAccountConfig() const
{
    const QString slug = provider();
    ProviderAccountsAPI::TextMap config;
    if (slug == "azure_openai"_L1) {
        config.insert(u"resource_endpoint"_s, text::trimWhitespaceAndNewlines(m_azureResourceEndpoint));
        config.insert(u"auth_mode"_s, usesAzureEntra() ? u"entra"_s : u"api_key"_s);
        config.insert(u"deployment_name"_s, text::trimWhitespaceAndNewlines(m_azureDeploymentName));
        config.insert(u"api_version"_s, text::trimWhitespaceAndNewlines(m_azureApiVersion));
        if (usesAzureEntra()) {
            config.insert(u"tenant_id"_s, text::trimWhitespaceAndNewlines(m_azureTenantId));
            config.insert(u"client_id"_s, text::trimWhitespaceAndNewlines(m_azureClientId));
        }
        if (usesFoundryEndpoint())
            config.insert(u"use_foundry"_s, u"true"_s);
        // Sent also when empty while the account stores a type, which clears it.
        if (!m_azureDeploymentType.isEmpty() || !m_storedAzureDeploymentType.isEmpty())
            config.insert(u"deployment_type"_s, m_azureDeploymentType);
        return config;
    }
    if (slug == "vertex"_L1) {
        config.insert(u"location"_s, text::trimWhitespaceAndNewlines(m_vertexLocation));
        if (const QString projectId = text::trimWhitespaceAndNewlines(m_vertexProjectId); !projectId.isEmpty())
            config.insert(u"project_id"_s, projectId);
        return config;
    }
    if (slug == "bedrock"_L1) {
        config.insert(u"region"_s, text::trimWhitespaceAndNewlines(m_bedrockRegion));
        return config;
    }
    if (slug == "openclaw"_L1) {
        config.insert(u"base_url"_s, providerKeyFormLocalBaseURL(m_localBaseUrl));
        // An edit sends an empty gateway too, so that a removed one is dropped.
        const QString gateway = text::trimWhitespaceAndNewlines(m_localGatewayUrl);
        if (editedAccount() || !gateway.isEmpty())
            config.insert(u"gateway_url"_s, gateway);
        return config;
    }
    if (slug == "hermes"_L1) {
        config.insert(u"base_url"_s, providerKeyFormLocalBaseURL(m_localBaseUrl));
        config.insert(u"transport"_s, providerKeyFormHermesChoice(m_hermesTransport, {"auto"_L1, "local_agent"_L1, "direct"_L1}));
        config.insert(u"durable_runs"_s, providerKeyFormHermesChoice(m_hermesDurableRuns, {"auto"_L1, "enabled"_L1, "disabled"_L1}));
        return config;
    }
    if (slug == "openai_compatible"_L1) {
        config.insert(u"base_url"_s, text::trimWhitespaceAndNewlines(m_localBaseUrl));
        config.insert(u"send_tools"_s, m_compatibleSendsTools ? u"true"_s : u"false"_s);
        return config;
    }
    return std::nullopt;
}

QString ProviderKeyFormViewModel::credentialText() const
{
    const QString slug = provider();
    if (slug == "vertex"_L1)
        return text::trimWhitespaceAndNewlines(m_vertexServiceAccountJSON);
    if (slug == "bedrock"_L1) {
        const QJsonObject keys{
            {u"aws_access_key_id"_s, text::trimWhitespaceAndNewlines(m_bedrockAccessKey)},
            {u"aws_secret_access_key"_s, text::trimWhitespaceAndNewlines(m_bedrockSecretKey)},
        };
        return QString::fromUtf8(QJsonDocument(keys).toJson(QJsonDocument::Compact));
    }
    return text::trimWhitespaceAndNewlines(m_apiKey);
}

ProviderAccountsAPI::CreateProviderAccountRequest ProviderKeyFormViewModel::buildCreateRequest() const
{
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
    return ProbeInput{.provider = provider(), .apiKey = credentialText(), .accountConfig = buildAccountConfig()};
}

} // namespace quorell

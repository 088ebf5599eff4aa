// The providers as the AI connection form knows them: their names, which of
// their fields are required, and the sentence that names the first one missing.
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "base/text/Capitalized.h"
#include "base/text/UUID.h"
#include "base/text/Whitespace.h"
#include "localagent/openclaw/OpenClawGatewayRPCClient.h"
#include "models/providers/ProviderCatalog.h"
#include "platform/net/SecureOrigin.h"

#include <QtCore/QLatin1StringView>
#include <QtCore/QUrl>

#include <array>
#include <utility>

namespace quorell {

namespace {

using namespace Qt::StringLiterals;

constexpr std::array<std::pair<QLatin1StringView, QLatin1StringView>, 12> providerKeyFormNames{{
    {"openai"_L1, "OpenAI"_L1},
    {"anthropic"_L1, "Anthropic Claude"_L1},
    {"google"_L1, "Google Gemini"_L1},
    {"mistral"_L1, "Mistral AI"_L1},
    {"openrouter"_L1, "OpenRouter"_L1},
    {"azure_openai"_L1, "Azure OpenAI"_L1},
    {"vertex"_L1, "Google Vertex AI"_L1},
    {"bedrock"_L1, "Amazon Bedrock"_L1},
    {"openclaw"_L1, "OpenClaw"_L1},
    {"hermes"_L1, "Hermes"_L1},
    {"codex"_L1, "OpenAI Codex"_L1},
    {"openai_compatible"_L1, "OpenAI-compatible server"_L1},
}};

bool isProviderKeyFormLocalServer(const QString &provider)
{
    const std::optional<ProviderCatalog::Entry> entry = ProviderCatalog::entry(provider);
    return entry && entry->isLocalServer;
}

bool isProviderKeyFormWebScheme(const QString &scheme)
{
    return scheme == "http"_L1 || scheme == "https"_L1;
}

// A server address typed without a scheme is taken for http.
bool isProviderKeyFormWebAddress(const QString &address)
{
    if (address.isEmpty())
        return false;
    QString candidate = address;
    if (address.contains("://"_L1)) {
        if (!isProviderKeyFormWebScheme(QUrl(address).scheme().toLower()))
            return false;
    } else {
        candidate.prepend("http://"_L1);
    }
    const QUrl url(candidate);
    return url.isValid() && !url.host().isEmpty() && isProviderKeyFormWebScheme(url.scheme().toLower());
}

// A typed key travels over plain http only to this computer: anywhere else
// the network could read it.
bool providerKeyFormKeyMayTravel(const QString &key, const QString &address)
{
    const QString trimmed = text::trimWhitespaceAndNewlines(address);
    if (text::isBlank(key) || trimmed.isEmpty())
        return true;
    return net::maySendCredentials(QUrl(trimmed.contains("://"_L1) ? trimmed : "http://"_L1 + trimmed));
}

} // namespace

QString ProviderKeyFormViewModel::provider() const
{
    return m_selectedProvider.toLower();
}

QString ProviderKeyFormViewModel::providerDisplayName() const
{
    const QString slug = provider();
    for (const auto &[id, name] : providerKeyFormNames) {
        if (slug == id)
            return name;
    }
    return text::capitalizedWords(m_selectedProvider);
}

QString ProviderKeyFormViewModel::apiKeyRequirementLabel() const
{
    if (isProviderKeyFormLocalServer(provider()) && !m_localEndpointRequiresKey)
        return QStringLiteral("Optional");
    return QStringLiteral("Required");
}

bool ProviderKeyFormViewModel::usesAzureEntra() const
{
    return provider() == "azure_openai"_L1 && m_azureAuthMode == "entra"_L1;
}

bool ProviderKeyFormViewModel::azureEntraSignInActive() const
{
    switch (m_azureAuthPhase.value()) {
    case AzureAuthCase::starting:
    case AzureAuthCase::showingCode:
    case AzureAuthCase::polling:
    case AzureAuthCase::choosingDeployment:
    case AzureAuthCase::success:
        return usesAzureEntra();
    default:
        return false;
    }
}

bool ProviderKeyFormViewModel::usesFoundryEndpoint() const
{
    return text::trimWhitespaceAndNewlines(m_azureResourceEndpoint).toLower().contains(QLatin1StringView(foundryEndpointSuffix));
}

bool ProviderKeyFormViewModel::skipsPreflightProbe() const
{
    const QString slug = provider();
    return slug == "codex"_L1 || usesAzureEntra()
        || (slug == "openrouter"_L1 && m_openRouterSignInPhase == OpenRouterSignInCase::success);
}

bool ProviderKeyFormViewModel::canStartOpenRouterSignIn() const
{
    const OpenRouterSignInCase phase = m_openRouterSignInPhase.value();
    return provider() == "openrouter"_L1 && !text::isBlank(m_displayName) && m_acceptedPrivacy && !m_saving
        && (phase == OpenRouterSignInCase::idle || phase == OpenRouterSignInCase::error);
}

bool ProviderKeyFormViewModel::saveDisabled() const
{
    return text::isBlank(m_displayName) || !hasRequiredFields() || !m_acceptedPrivacy || m_saving
        || m_openRouterSignInPhase == OpenRouterSignInCase::signingIn;
}

bool ProviderKeyFormViewModel::matchesWarnedProbe() const
{
    return m_warnedProbeInput && currentProbeInput() == m_warnedProbeInput;
}

bool ProviderKeyFormViewModel::hasRequiredFields() const
{
    const QString slug = provider();
    const bool hasKey = !text::isBlank(m_apiKey);
    if (slug == "azure_openai"_L1) {
        if (text::isBlank(m_azureResourceEndpoint))
            return false;
        const bool deploymentOptional = m_azureAuthMode == "api_key"_L1 && usesFoundryEndpoint();
        if (!deploymentOptional && text::isBlank(m_azureDeploymentName))
            return false;
        if (usesAzureEntra()) {
            return text::isUuid(text::trimWhitespaceAndNewlines(m_azureTenantId)) && text::isUuid(text::trimWhitespaceAndNewlines(m_azureClientId))
                && m_azureAuthPhase == AzureAuthCase::success;
        }
        return hasKey;
    }
    if (slug == "vertex"_L1)
        return !text::isBlank(m_vertexServiceAccountJSON);
    if (slug == "bedrock"_L1)
        return !text::isBlank(m_bedrockAccessKey) && !text::isBlank(m_bedrockSecretKey) && !text::isBlank(m_bedrockRegion);
    if (isProviderKeyFormLocalServer(slug)) {
        if (m_localEndpointRequiresKey && !hasKey)
            return false;
        if (!providerKeyFormKeyMayTravel(m_apiKey, m_localBaseUrl))
            return false;
        if (slug == "openai_compatible"_L1)
            return !text::isBlank(m_localBaseUrl);
        const QString gateway = text::trimWhitespaceAndNewlines(m_localGatewayUrl);
        if (slug == "openclaw"_L1 && !gateway.isEmpty() && !OpenClawGatewayRPCClient::validatedGatewayURL(gateway))
            return false;
        return isProviderKeyFormWebAddress(text::trimWhitespaceAndNewlines(m_localBaseUrl));
    }
    if (slug == "codex"_L1)
        return m_codexAuthPhase == CodexAuthCase::success;
    if (slug == "openrouter"_L1)
        return m_openRouterSignInPhase == OpenRouterSignInCase::success || hasKey;
    return hasKey;
}

std::optional<QString> ProviderKeyFormViewModel::validationMessage() const
{
    if (m_saving)
        return std::nullopt;
    if (text::isBlank(m_displayName))
        return QStringLiteral("Add a display name to help you identify this key later.");
    if (!m_acceptedPrivacy)
        return QStringLiteral("Review and accept the privacy notice to continue.");
    if (hasRequiredFields())
        return std::nullopt;

    const QString slug = provider();
    if (slug == "azure_openai"_L1) {
        if (usesAzureEntra()) {
            return QStringLiteral("Enter the Azure resource, deployment, tenant ID, and public-client app ID, "
                                  "then sign in with Microsoft.");
        }
        return QStringLiteral("Azure OpenAI requires endpoint URL, deployment name, and API key.");
    }
    if (slug == "vertex"_L1)
        return QStringLiteral("Vertex AI requires a service account JSON or application default credentials.");
    if (slug == "bedrock"_L1)
        return QStringLiteral("Bedrock requires access key ID, secret key, and region.");
    const bool keyMissing = m_localEndpointRequiresKey && text::isBlank(m_apiKey);
    if (isProviderKeyFormLocalServer(slug) && !keyMissing && !providerKeyFormKeyMayTravel(m_apiKey, m_localBaseUrl))
        return QStringLiteral("A key travels over http:// only to this computer. Enter the server’s https:// address.");
    if (slug == "openclaw"_L1 || slug == "hermes"_L1) {
        if (keyMissing)
            return providerDisplayName() + " at this address requires an API key. Paste the key that server expects."_L1;
        const QString gateway = text::trimWhitespaceAndNewlines(m_localGatewayUrl);
        if (slug == "openclaw"_L1 && !gateway.isEmpty() && !OpenClawGatewayRPCClient::validatedGatewayURL(gateway))
            return QStringLiteral("Enter a loopback ws:// Gateway address or a secure wss:// address.");
        if (slug == "hermes"_L1)
            return QStringLiteral("Enter the address, an http:// or https:// URL.");
        return QStringLiteral("Enter a compatibility address, an http:// or https:// URL.");
    }
    if (slug == "openai_compatible"_L1) {
        if (keyMissing)
            return QStringLiteral("This server needs an API key. Paste the key it gave you.");
        return QStringLiteral("Enter the server’s address, an http:// or https:// URL.");
    }
    if (slug == "codex"_L1)
        return QStringLiteral("Authorize Quorell in ChatGPT to continue.");
    if (slug == "openrouter"_L1)
        return QStringLiteral("Sign in with OpenRouter, or paste an OpenRouter API key.");
    return QStringLiteral("Add your API key to continue.");
}

void ProviderKeyFormViewModel::applyServerPreset(const std::optional<OpenAICompatibleServerPreset> &preset)
{
    const std::optional<OpenAICompatibleServerPreset> previous = OpenAICompatibleServerPreset::matching(m_localBaseUrl);
    setLocalBaseUrl(preset ? preset->baseURL : QString());
    setLocalEndpointRequiresKey(preset && preset->needsKey);
    if (!preset)
        return;
    const QString name = text::trimWhitespaceAndNewlines(m_displayName);
    if (name.isEmpty() || name == providerDisplayName() || (previous && name == previous->name))
        setDisplayName(preset->name);
}

} // namespace quorell

// The providers as the AI connection form knows them: their names, which of
// their fields are required, and the sentence that names the first one missing.
// Each kind's fields are read from its own form.
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "base/text/Capitalized.h"
#include "base/text/UUID.h"
#include "base/text/Whitespace.h"
#include "localagent/openclaw/OpenClawGatewayRPCClient.h"
#include "platform/net/SecureOrigin.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/BedrockKeyForm.h"
#include "viewmodels/settings/CodexKeyForm.h"
#include "viewmodels/settings/LocalServerKeyForm.h"
#include "viewmodels/settings/OpenRouterKeyForm.h"
#include "viewmodels/settings/VertexKeyForm.h"

#include <QtCore/QLatin1StringView>
#include <QtCore/QUrl>

#include <array>
#include <utility>

namespace quorell {

namespace {

using namespace Qt::StringLiterals;

// An id here has to be lower case, because providerDisplayName compares it exactly with the
// lower-cased provider. The count in the type has to grow with the list: a thirteenth entry does
// not compile until 12 becomes 13, while a count set too high leaves pairs of empty views at the
// end.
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
    // A blank key leaves nothing to read on the way, and an empty address is not this rule's
    // concern: hasRequiredFields refuses it in a later check.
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
    // A scan in table order. An id that is not in the table falls through to its own text,
    // capitalized, so a new provider still shows a name.
    for (const auto &[id, name] : providerKeyFormNames) {
        if (slug == id)
            return name;
    }
    return text::capitalizedWords(m_selectedProvider);
}

// "Optional" is possible only for a local server. It can turn into "Required" during a save, when
// preflightProbe gets the status "invalid" and marks the endpoint as needing a key.
QString ProviderKeyFormViewModel::apiKeyRequirementLabel() const
{
    if (m_localServer && !m_localServer->localEndpointRequiresKey())
        return QStringLiteral("Optional");
    return QStringLiteral("Required");
}

bool ProviderKeyFormViewModel::usesAzureEntra() const
{
    return m_azure && m_azure->usesAzureEntra();
}

// These connections rest on a sign-in rather than on a typed key that could be tested. OpenRouter
// counts only after its sign-in succeeded; with a pasted key it is probed like the others. save()
// reads the same rule to decide whether to open a setup attempt.
bool ProviderKeyFormViewModel::skipsPreflightProbe() const
{
    return m_codex || usesAzureEntra()
        || (m_openRouter && m_openRouter->openRouterSignInPhase() == OpenRouterKeyForm::OpenRouterSignInCase::success);
}

// submitNewConnection asks this again after the probe, so it has to hold for the form as it is
// then and not only when the button was pressed. A running OpenRouter sign-in blocks the save
// because it may create the account itself.
bool ProviderKeyFormViewModel::saveDisabled() const
{
    return text::isBlank(m_displayName) || !hasRequiredFields() || !m_acceptedPrivacy || m_saving
        || (m_openRouter
            && m_openRouter->openRouterSignInPhase() == OpenRouterKeyForm::OpenRouterSignInCase::signingIn);
}

// The first test is needed because no warning means nothing to confirm. The comparison covers
// provider, key and configuration, so an edit to one of them withdraws the confirmation until the
// old value is back.
bool ProviderKeyFormViewModel::matchesWarnedProbe() const
{
    return m_warnedProbeInput && currentProbeInput() == m_warnedProbeInput;
}

// Each kind with its own form returns from its own branch, so the last line is reached only by
// providers that need nothing but a key. A new kind needs a branch here and a matching sentence in
// validationMessage.
bool ProviderKeyFormViewModel::hasRequiredFields() const
{
    const QString slug = provider();
    const bool hasKey = !text::isBlank(m_apiKey);
    if (const AzureOpenAIKeyForm *azure = m_azure.get()) {
        if (text::isBlank(azure->azureResourceEndpoint()))
            return false;
        // Only an API key on a Foundry endpoint may leave the deployment blank. With Entra the
        // name is required even on such an endpoint.
        const bool deploymentOptional = azure->azureAuthMode() == "api_key"_L1 && azure->usesFoundryEndpoint();
        if (!deploymentOptional && text::isBlank(azure->azureDeploymentName()))
            return false;
        // Entra does not look at the API key. Both ids must be UUIDs once trimmed, and the sign-in
        // must have reached success; typed ids alone are not enough.
        if (azure->usesAzureEntra()) {
            return text::isUuid(text::trimWhitespaceAndNewlines(azure->azureTenantId()))
                && text::isUuid(text::trimWhitespaceAndNewlines(azure->azureClientId()))
                && azure->azureAuthPhase() == AzureOpenAIKeyForm::AzureAuthCase::success;
        }
        return hasKey;
    }
    if (m_vertex)
        return !text::isBlank(m_vertex->vertexServiceAccountJSON());
    if (m_bedrock) {
        return !text::isBlank(m_bedrock->bedrockAccessKey()) && !text::isBlank(m_bedrock->bedrockSecretKey())
            && !text::isBlank(m_bedrock->bedrockRegion());
    }
    // The key is checked before the address. A required but blank key fails first, then a key that
    // may not travel to the typed address, and only then the address itself.
    if (const LocalServerKeyForm *local = m_localServer.get()) {
        if (local->localEndpointRequiresKey() && !hasKey)
            return false;
        if (!providerKeyFormKeyMayTravel(m_apiKey, local->localBaseUrl()))
            return false;
        if (slug == "openai_compatible"_L1)
            return !text::isBlank(local->localBaseUrl());
        const QString gateway = text::trimWhitespaceAndNewlines(local->localGatewayUrl());
        // An empty gateway is accepted, since the field is optional; one that was typed must pass
        // validation even when the base address is good.
        if (slug == "openclaw"_L1 && !gateway.isEmpty() && !OpenClawGatewayRPCClient::validatedGatewayURL(gateway))
            return false;
        return isProviderKeyFormWebAddress(text::trimWhitespaceAndNewlines(local->localBaseUrl()));
    }
    if (m_codex)
        return m_codex->codexAuthPhase() == CodexKeyForm::CodexAuthCase::success;
    if (m_openRouter)
        return m_openRouter->openRouterSignInPhase() == OpenRouterKeyForm::OpenRouterSignInCase::success || hasKey;
    return hasKey;
}

// The order of the tests is the order in which the user is led through the form: with both the
// name and the key missing, only the name is asked for. No value means there is nothing to show.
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

    // From here the fields are known to be incomplete, so the branches only choose the wording and
    // most name all that the kind needs. They have to follow the order of hasRequiredFields to
    // name the field that failed.
    const QString slug = provider();
    if (m_azure) {
        if (m_azure->usesAzureEntra()) {
            return QStringLiteral("Enter the Azure resource, deployment, tenant ID, and public-client app ID, "
                                  "then sign in with Microsoft.");
        }
        return QStringLiteral("Azure OpenAI requires endpoint URL, deployment name, and API key.");
    }
    if (m_vertex)
        return QStringLiteral("Vertex AI requires a service account JSON or application default credentials.");
    if (m_bedrock)
        return QStringLiteral("Bedrock requires access key ID, secret key, and region.");
    if (const LocalServerKeyForm *local = m_localServer.get()) {
        // A blank key always may travel, so the two key problems exclude each other and the https
        // sentence appears only when a key was typed.
        const bool keyMissing = local->localEndpointRequiresKey() && text::isBlank(m_apiKey);
        if (!keyMissing && !providerKeyFormKeyMayTravel(m_apiKey, local->localBaseUrl()))
            return QStringLiteral(
                "A key travels over http:// only to this computer. Enter the server’s https:// address.");
        if (slug == "openai_compatible"_L1) {
            if (keyMissing)
                return QStringLiteral("This server needs an API key. Paste the key it gave you.");
            return QStringLiteral("Enter the server’s address, an http:// or https:// URL.");
        }
        if (keyMissing)
            return providerDisplayName()
                + " at this address requires an API key. Paste the key that server expects."_L1;
        const QString gateway = text::trimWhitespaceAndNewlines(local->localGatewayUrl());
        // The same test as in hasRequiredFields. If the two drift apart, a refused gateway is
        // explained with the sentence about the compatibility address.
        if (slug == "openclaw"_L1 && !gateway.isEmpty() && !OpenClawGatewayRPCClient::validatedGatewayURL(gateway))
            return QStringLiteral("Enter a loopback ws:// Gateway address or a secure wss:// address.");
        if (slug == "hermes"_L1)
            return QStringLiteral("Enter the address, an http:// or https:// URL.");
        return QStringLiteral("Enter a compatibility address, an http:// or https:// URL.");
    }
    if (m_codex)
        return QStringLiteral("Authorize Quorell in ChatGPT to continue.");
    if (m_openRouter)
        return QStringLiteral("Sign in with OpenRouter, or paste an OpenRouter API key.");
    return QStringLiteral("Add your API key to continue.");
}

} // namespace quorell

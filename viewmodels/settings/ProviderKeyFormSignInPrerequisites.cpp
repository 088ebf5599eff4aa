// The form's rules that the sign-ins read: the provider, the Microsoft Entra
// and OpenRouter switches, the Azure configuration, the shown failure text
// and the Azure validation sentence.

#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "base/error/Error.h"
#include "base/text/UUID.h"

namespace quorell {

QString ProviderKeyFormViewModel::provider() const
{
    return m_selectedProvider.toLower();
}

// The mode alone does not decide: "entra" left in the field counts for nothing under another
// provider.
bool ProviderKeyFormViewModel::usesAzureEntra() const
{
    return provider() == QLatin1String("azure_openai") && m_azureAuthMode == QLatin1String("entra");
}

bool ProviderKeyFormViewModel::canStartOpenRouterSignIn() const
{
    // Only a flow that has not begun or has failed may start, so one that is running or has
    // succeeded is not started twice. No API key is asked for, since the sign-in takes its place.
    const OpenRouterSignInCase phase = m_openRouterSignInPhase.value();
    return provider() == QLatin1String("openrouter") && !m_displayName.trimmed().isEmpty() && m_acceptedPrivacy
        && !m_saving && (phase == OpenRouterSignInCase::idle || phase == OpenRouterSignInCase::error);
}

std::optional<ProviderAccountsAPI::TextMap> ProviderKeyFormViewModel::buildAccountConfig() const
{
    if (provider() != QLatin1String("azure_openai"))
        return std::nullopt;
    // These four keys are present for every Azure connection; a field left blank is sent as an
    // empty text, not left out.
    ProviderAccountsAPI::TextMap config{
        {QStringLiteral("resource_endpoint"), m_azureResourceEndpoint.trimmed()},
        {QStringLiteral("auth_mode"), usesAzureEntra() ? QStringLiteral("entra") : QStringLiteral("api_key")},
        {QStringLiteral("deployment_name"), m_azureDeploymentName.trimmed()},
        {QStringLiteral("api_version"), m_azureApiVersion.trimmed()},
    };
    // Ids typed before the user switched back to an API key stay in the form but are not sent.
    if (usesAzureEntra()) {
        config.insert(QStringLiteral("tenant_id"), m_azureTenantId.trimmed());
        config.insert(QStringLiteral("client_id"), m_azureClientId.trimmed());
    }
    if (m_azureResourceEndpoint.trimmed().toLower().contains(QLatin1String(foundryEndpointSuffix)))
        config.insert(QStringLiteral("use_foundry"), QStringLiteral("true"));
    // An empty type is sent when one was stored, so that clearing it reaches the server. With
    // nothing stored and nothing chosen, the key is left out.
    if (!m_azureDeploymentType.isEmpty() || !m_storedAzureDeploymentType.isEmpty())
        config.insert(QStringLiteral("deployment_type"), m_azureDeploymentType);
    return config;
}

QString ProviderKeyFormViewModel::userFacingErrorText(const std::exception_ptr &error) const
{
    QString text = quorell::errorMessage(error);
    // A compatible server's own sentence for a refused request replaces the general text. This
    // comes before the redaction, because that sentence may repeat the key.
    if (provider() == QLatin1String("openai_compatible")) {
        const std::optional<QString> serverText = badRequestMessage(error);
        if (serverText)
            text = *serverText;
    }
    // Secrets are matched trimmed. The minimum length keeps a short entry from breaking up
    // ordinary words: "ab" is left alone, "abc" becomes "[redacted]". It also skips empty fields.
    for (const QString &typed : {m_apiKey, m_vertexServiceAccountJSON, m_bedrockAccessKey, m_bedrockSecretKey}) {
        const QString secret = typed.trimmed();
        if (secret.size() >= 3)
            text.replace(secret, QStringLiteral("[redacted]"));
    }
    return text;
}

std::optional<QString> ProviderKeyFormViewModel::validationMessage() const
{
    if (m_saving)
        return std::nullopt;
    if (m_displayName.trimmed().isEmpty())
        return QStringLiteral("Add a display name to help you identify this key later.");
    if (!m_acceptedPrivacy)
        return QStringLiteral("Review and accept the privacy notice to continue.");
    // Other providers have only the name and privacy rules here; what follows is about Azure.
    if (provider() != QLatin1String("azure_openai"))
        return std::nullopt;
    if (usesAzureEntra()) {
        // The ids must be UUIDs after trimming, and the sign-in must have succeeded; until then
        // the sentence lists all the steps together.
        const bool complete = !m_azureResourceEndpoint.trimmed().isEmpty()
            && !m_azureDeploymentName.trimmed().isEmpty() && text::isUuid(m_azureTenantId.trimmed())
            && text::isUuid(m_azureClientId.trimmed()) && m_azureAuthPhase == AzureAuthCase::success;
        if (complete)
            return std::nullopt;
        return QStringLiteral(
            "Enter the Azure resource, deployment, tenant ID, and public-client app ID, then sign in with Microsoft.");
    }
    return QStringLiteral("Azure OpenAI requires endpoint URL, deployment name, and API key.");
}

} // namespace quorell

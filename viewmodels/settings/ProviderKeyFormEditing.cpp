// Editing a saved AI connection: the edit sheet's save guard, the update
// with the credential it sends, and the switch between a Hermes and an
// OpenAI-compatible server at the same address.
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/text/UUID.h"
#include "base/text/Whitespace.h"
#include "localagent/openclaw/OpenClawGatewayRPCClient.h"
#include "models/workspace/AccountConfigText.h"
#include "platform/logging/LoggingCategory.h"
#include "services/analytics/FailureCategory.h"
#include "services/provideraccounts/ProviderKeyFormManaging.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcProviderKeyFormEditing, "providerkeyform")

QString editTrimmed(const QString &text)
{
    return text::trimWhitespaceAndNewlines(text);
}

// Two unparsable ids count as the same; letter case never matters.
bool sameUuid(const QString &stored, const QString &typed)
{
    return text::normalizedUuid(stored, text::LetterCase::lower)
        == text::normalizedUuid(editTrimmed(typed), text::LetterCase::lower);
}

bool parsesAsUuid(const QString &text)
{
    return text::normalizedUuid(editTrimmed(text), text::LetterCase::lower).has_value();
}

QString withoutOuterSlashes(QString text)
{
    while (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

// The local servers whose address can move: a key stored for the old
// server must not be sent to the new one.
bool keyBelongsToAddress(const QString &provider)
{
    return provider == QLatin1String("openai_compatible") || provider == QLatin1String("hermes")
        || provider == QLatin1String("openclaw");
}

} // namespace

// --- edit-mode rules

bool ProviderKeyFormViewModel::storedEntraAuthorizationMatches() const
{
    const ProviderAccount *account = editedAccount();
    if (!account)
        return false;
    const auto stored = [account](const char *key) { return configText(account->accountConfig, QString::fromLatin1(key)); };
    return stored("auth_mode") == QLatin1String("entra") && sameUuid(stored("tenant_id"), m_azureTenantId)
        && sameUuid(stored("client_id"), m_azureClientId)
        && withoutOuterSlashes(stored("resource_endpoint").toLower())
        == withoutOuterSlashes(editTrimmed(m_azureResourceEndpoint).toLower());
}

bool ProviderKeyFormViewModel::editNeedsNewKey() const
{
    const ProviderAccount *account = editedAccount();
    if (!account || !account->needsKey.value_or(false) || usesAzureEntra())
        return false;
    const QString kind = provider();
    if (kind == QLatin1String("vertex"))
        return editTrimmed(m_vertexServiceAccountJSON).isEmpty();
    if (kind == QLatin1String("bedrock"))
        return editTrimmed(m_bedrockAccessKey).isEmpty() || editTrimmed(m_bedrockSecretKey).isEmpty();
    return editTrimmed(m_apiKey).isEmpty();
}

bool ProviderKeyFormViewModel::editSaveBlocked() const
{
    if (editTrimmed(m_displayName).isEmpty() || editNeedsNewKey())
        return true;
    const QString kind = provider();
    const auto empty = [](const QString &field) { return editTrimmed(field).isEmpty(); };
    if (kind == QLatin1String("azure_openai")) {
        if (empty(m_azureResourceEndpoint))
            return true;
        const bool keyOnFoundry = !usesAzureEntra() && usesFoundryEndpoint();
        if (empty(m_azureDeploymentName) && !keyOnFoundry)
            return true;
        if (usesAzureEntra()) {
            if (!parsesAsUuid(m_azureTenantId) || !parsesAsUuid(m_azureClientId))
                return true;
            return !storedEntraAuthorizationMatches() && m_azureAuthPhase != AzureAuthCase::success;
        }
        // Moving from Microsoft Entra to a key needs the key.
        const ProviderAccount *account = editedAccount();
        return account && configText(account->accountConfig, QStringLiteral("auth_mode")) == QLatin1String("entra")
            && empty(m_apiKey);
    }
    if (kind == QLatin1String("vertex"))
        return empty(m_vertexLocation);
    if (kind == QLatin1String("bedrock"))
        return empty(m_bedrockRegion) || empty(m_bedrockAccessKey) != empty(m_bedrockSecretKey);
    if (kind == QLatin1String("openclaw")) {
        const QString gateway = editTrimmed(m_localGatewayUrl);
        return empty(m_localBaseUrl)
            || (!gateway.isEmpty() && !OpenClawGatewayRPCClient::validatedGatewayURL(gateway));
    }
    if (kind == QLatin1String("hermes") || kind == QLatin1String("openai_compatible"))
        return empty(m_localBaseUrl);
    return false;
}

// --- the credential an update sends

std::optional<QString> ProviderKeyFormViewModel::updateCredential() const
{
    const QString kind = provider();
    if (kind == QLatin1String("vertex")) {
        const QString json = editTrimmed(m_vertexServiceAccountJSON);
        return json.isEmpty() ? std::nullopt : std::optional<QString>(json);
    }
    if (kind == QLatin1String("bedrock")) {
        const QString accessKey = editTrimmed(m_bedrockAccessKey);
        const QString secretKey = editTrimmed(m_bedrockSecretKey);
        if (accessKey.isEmpty() || secretKey.isEmpty())
            return std::nullopt;
        const QByteArray pair = QJsonDocument(QJsonObject{{QStringLiteral("aws_access_key_id"), accessKey},
                                                  {QStringLiteral("aws_secret_access_key"), secretKey}})
                                    .toJson(QJsonDocument::Compact);
        return QString::fromUtf8(pair);
    }
    const QString key = editTrimmed(m_apiKey);
    if (!key.isEmpty())
        return key;
    // An empty key removes the one stored for the server the account left.
    if (keyBelongsToAddress(kind) && storedBaseUrlChanged())
        return QString();
    return std::nullopt;
}

bool ProviderKeyFormViewModel::storedBaseUrlChanged() const
{
    const ProviderAccount *account = editedAccount();
    if (!account)
        return false;
    // The address the update sends: local servers other than the
    // OpenAI-compatible one get "http://" in front of a bare host.
    const std::optional<ProviderAccountsAPI::TextMap> config = buildAccountConfig();
    const QString sent = config && config->contains(QStringLiteral("base_url")) ? config->value(QStringLiteral("base_url"))
                                                                                 : m_localBaseUrl;
    return endpointIdentity(configText(account->accountConfig, QStringLiteral("base_url"))) != endpointIdentity(sent);
}

QString ProviderKeyFormViewModel::endpointIdentity(const QString &address)
{
    const QString trimmed = editTrimmed(address);
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return trimmed.toLower();
    const QString port = url.port() < 0 ? QString() : QString::number(url.port());
    return (url.scheme() + QLatin1Char('|') + url.host() + QLatin1Char('|') + port).toLower();
}

// --- update

QCoro::Task<bool> ProviderKeyFormViewModel::update()
{
    const ProviderAccount *edited = editedAccount();
    if (!edited)
        co_return false;
    if (usesAzureEntra() && m_azureAuthPhase == AzureAuthCase::success)
        co_return co_await finishEntraSave();
    if (editSaveBlocked() || m_saving)
        co_return false;
    const ProviderAccount account = *edited;

    openSaveAttempt();
    setSaving(true);
    setErrorMessage(std::nullopt);
    const std::optional<ProviderAccountsAPI::TextMap> config = buildAccountConfig();
    const std::optional<QString> credential = updateCredential();
    trackSetupStarted();
    ProviderAccountsAPI::UpdateProviderAccountRequest request{
        .displayName = editTrimmed(m_displayName),
        .apiKey = credential,
        .accountConfig = config,
    };
    const auto [updated, failure] =
        co_await guarded(this, settled(m_manager.updateAccount(account.id, std::move(request), {})));
    if (failure) {
        const AnalyticsFailureCategory category = analyticsFailureCategory(failure);
        recordSetupResult(m_saveAttempt, SetupOutcome::failure, category);
        setErrorMessage(userFacingErrorText(failure));
        if (m_saveAttempt) // after the message, whose change rule forgets a shown failure
            setShownSaveFailure(ProviderSetupFailure{.attempt = *m_saveAttempt, .category = category});
        m_analytics.trackError(QStringLiteral("provider_update"), failure, QStringLiteral("EditProviderKeySheet"));
        setSaving(false);
        co_return false;
    }

    recordSetupResult(m_saveAttempt, SetupOutcome::success, std::nullopt);
    const QString fieldUpdated = credential ? QStringLiteral("api_key")
        : config                            ? QStringLiteral("account_config")
                                            : QStringLiteral("display_name");
    m_analytics.logEvent(QStringLiteral("provider_account_update"),
        {{QStringLiteral("provider"), account.provider}, {QStringLiteral("field_updated"), fieldUpdated}}, true);
    const QString kind = provider();
    const bool reinitialize = credential || kind == QLatin1String("azure_openai") || kind == QLatin1String("vertex")
        || kind == QLatin1String("bedrock");
    if (reinitialize) {
        const auto [initFailure] = co_await guarded(this, settled(m_manager.initializeAccount(account.id, {})));
        // The update holds either way; only the line tells.
        if (initFailure && !isCancellationError(initFailure))
            qCInfo(lcProviderKeyFormEditing).noquote() << QStringLiteral("⚠️ Re-initialize after provider update: ")
                    + userFacingErrorText(initFailure);
    }
    setSaving(false);
    co_return true;
}

// --- server-type switch

std::optional<QString> ProviderKeyFormViewModel::serverTypeSwitchTarget() const
{
    const ProviderAccount *account = editedAccount();
    if (!account)
        return std::nullopt;
    if (account->provider == QLatin1String("hermes"))
        return QStringLiteral("openai_compatible");
    if (account->provider == QLatin1String("openai_compatible"))
        return QStringLiteral("hermes");
    return std::nullopt;
}

QCoro::Task<bool> ProviderKeyFormViewModel::switchServerType()
{
    const ProviderAccount *edited = editedAccount();
    const std::optional<QString> target = serverTypeSwitchTarget();
    if (!edited || !target || m_saving || m_switchingServerType)
        co_return false;
    const ProviderAccount account = *edited;

    setSwitchingServerType(true);
    setErrorMessage(std::nullopt);
    const auto [result, failure] =
        co_await guarded(this, settled(m_manager.switchServerType(account.id, *target, {})));
    if (failure) {
        // The server's own words, as it gave them; otherwise the form's rule.
        const std::optional<QString> serverMessage = readError<std::optional<QString>>(
            failure,
            [](const Error &error) -> std::optional<QString> {
                const auto *api = dynamic_cast<const APIError *>(&error);
                const auto *http = api ? api->caseAs<apierror::HTTPError>() : nullptr;
                if (!http || !http->message || http->message->isEmpty())
                    return std::nullopt;
                return *http->message;
            },
            std::nullopt);
        setErrorMessage(serverMessage ? *serverMessage : userFacingErrorText(failure));
        m_analytics.trackError(QStringLiteral("provider_switch"), failure, QStringLiteral("EditProviderKeySheet"));
        setSwitchingServerType(false);
        co_return false;
    }
    setServerTypeSwitch(*result);
    m_analytics.logEvent(QStringLiteral("provider_account_update"),
        {{QStringLiteral("provider"), account.provider}, {QStringLiteral("field_updated"), QStringLiteral("provider")}},
        true);
    setSwitchingServerType(false);
    co_return true;
}

QString ProviderKeyFormViewModel::serverTypeSwitchSummary(const ProviderAccountsAPI::ServerTypeSwitch &result)
{
    QStringList lines{QStringLiteral("The address and API key are unchanged.")};
    for (const ProviderAccountsAPI::SwitchedAgent &agent : result.agents) {
        const QString model = agent.model.value_or(QStringLiteral("the server's first model"));
        if (agent.previousModel && agent.model && *agent.previousModel == *agent.model)
            lines.append(agent.name + QStringLiteral(" keeps ") + model + QLatin1Char('.'));
        else if (agent.previousModel && !agent.previousModel->isEmpty())
            lines.append(agent.name + QStringLiteral(" now runs ") + model + QStringLiteral(", which replaces ")
                + *agent.previousModel + QLatin1Char('.'));
        else if (agent.previousModel || agent.model)
            lines.append(agent.name + QStringLiteral(" now runs ") + model + QLatin1Char('.'));
        else
            lines.append(agent.name + QStringLiteral(" keeps the server's first model."));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace quorell

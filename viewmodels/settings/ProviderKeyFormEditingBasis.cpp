// What the edit flow reads of the form's core: the lower-cased provider,
// the Microsoft Entra and Foundry flags, the failure text, the account
// configuration, the save attempt's analytics and the Microsoft Entra save.
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "api/client/APIError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/text/Whitespace.h"
#include "services/analytics/AnalyticsService.h"
#include "services/provideraccounts/ProviderKeyFormManaging.h"

namespace quorell {

namespace {

// Turns the form's raw fields into the values that saving, error display and analytics use.
// Provider checks go through provider(), whose lower-casing lets them compare against lower-case
// names. buildAccountConfig makes the text map sent with an account, and userFacingErrorText picks
// a failure's text and then removes typed secrets from it. The analytics methods share
// m_saveAttempt: openSaveAttempt must set it before trackSetupStarted has something to report.
// finishEntraSave completes a Microsoft authorization by initializing the account, and steps back
// if a newer flow began meanwhile.
QString basisTrimmed(const QString &text)
{
    return text::trimWhitespaceAndNewlines(text);
}

// The trimmed, lower-cased choice when it is one of allowed, else "auto".
QString hermesChoice(const QString &field, std::initializer_list<const char *> allowed)
{
    const QString choice = basisTrimmed(field).toLower();
    for (const char *value : allowed) {
        if (choice == QLatin1String(value))
            return choice;
    }
    return QStringLiteral("auto");
}

QString normalizedLocalBaseURL(const QString &address)
{
    const QString trimmed = basisTrimmed(address);
    if (trimmed.isEmpty() || trimmed.contains(QLatin1String("://")))
        return trimmed;
    return QStringLiteral("http://") + trimmed;
}

// The switch has no default, so a compiler can warn when a new outcome is not handled. Cancelled
// leaves through the break to the last return.
ProviderSetupOutcome setupOutcomeOf(ProviderKeyFormViewModel::SetupOutcome outcome)
{
    using O = ProviderKeyFormViewModel::SetupOutcome;
    switch (outcome) {
    case O::success:
        return ProviderSetupOutcome::success;
    case O::noneFound:
        return ProviderSetupOutcome::noneFound;
    case O::failure:
        return ProviderSetupOutcome::failure;
    case O::cancelled:
        break;
    }
    return ProviderSetupOutcome::cancelled;
}

} // namespace

QString ProviderKeyFormViewModel::provider() const
{
    return m_selectedProvider.toLower();
}

// Both conditions matter: an auth mode left at entra has no effect while another provider is
// selected.
bool ProviderKeyFormViewModel::usesAzureEntra() const
{
    return provider() == QLatin1String("azure_openai") && m_azureAuthMode == QLatin1String("entra");
}

// Looks for the suffix anywhere in the address, so one followed by a path still matches. The
// address is lower-cased first, so the suffix constant has to be lower-case too.
bool ProviderKeyFormViewModel::usesFoundryEndpoint() const
{
    return basisTrimmed(m_azureResourceEndpoint).toLower().contains(QLatin1String(foundryEndpointSuffix));
}

// Collects the trimmed secrets to cut out of messages. Fields under three characters are left out:
// replacing an empty text would insert the marker throughout the message, and a text such as "a"
// would hit ordinary words.
QStringList ProviderKeyFormViewModel::redactionSecrets() const
{
    QStringList secrets;
    for (const QString *field : {&m_apiKey, &m_vertexServiceAccountJSON, &m_bedrockAccessKey, &m_bedrockSecretKey}) {
        if (const QString secret = basisTrimmed(*field); secret.size() >= 3)
            secrets.append(secret);
    }
    return secrets;
}

QString ProviderKeyFormViewModel::userFacingErrorText(const std::exception_ptr &error) const
{
    QString text = quorell::errorMessage(error);
    if (provider() == QLatin1String("openai_compatible")) {
        // Only a 400 with a non-empty message replaces the general text; for other errors the
        // lambda or the fallback gives back the text already chosen.
        text = readError<QString>(
            error,
            [&text](const Error &e) {
                const auto *api = dynamic_cast<const APIError *>(&e);
                const auto *http = api ? api->caseAs<apierror::HTTPError>() : nullptr;
                return http && http->statusCode == 400 && http->message && !http->message->isEmpty() ? *http->message
                                                                                                     : text;
            },
            text);
    }
    // Runs last, so it covers the server's own message as well as the general text.
    for (const QString &secret : redactionSecrets())
        text.replace(secret, QStringLiteral("[redacted]"));
    return text;
}

// Gives nullopt for providers without configuration, which differs from an empty map: update()
// then reports display_name as the changed field if no credential was sent.
std::optional<ProviderAccountsAPI::TextMap> ProviderKeyFormViewModel::buildAccountConfig() const
{
    const QString kind = provider();
    ProviderAccountsAPI::TextMap config;
    if (kind == QLatin1String("azure_openai")) {
        config.insert(QStringLiteral("resource_endpoint"), basisTrimmed(m_azureResourceEndpoint));
        config.insert(QStringLiteral("auth_mode"), usesAzureEntra() ? QStringLiteral("entra") : QStringLiteral("api_key"));
        config.insert(QStringLiteral("deployment_name"), basisTrimmed(m_azureDeploymentName));
        config.insert(QStringLiteral("api_version"), basisTrimmed(m_azureApiVersion));
        if (usesAzureEntra()) {
            config.insert(QStringLiteral("tenant_id"), basisTrimmed(m_azureTenantId));
            config.insert(QStringLiteral("client_id"), basisTrimmed(m_azureClientId));
        }
        // Written only when true; for other endpoints the key is absent, not "false".
        if (usesFoundryEndpoint())
            config.insert(QStringLiteral("use_foundry"), QStringLiteral("true"));
        // A type that was stored and is now cleared is sent as an empty text, so the clearing
        // reaches the backend. If both are empty, the key is left out.
        if (!m_azureDeploymentType.isEmpty() || !m_storedAzureDeploymentType.isEmpty())
            config.insert(QStringLiteral("deployment_type"), m_azureDeploymentType);
    } else if (kind == QLatin1String("vertex")) {
        config.insert(QStringLiteral("location"), basisTrimmed(m_vertexLocation));
        if (const QString project = basisTrimmed(m_vertexProjectId); !project.isEmpty())
            config.insert(QStringLiteral("project_id"), project);
    } else if (kind == QLatin1String("bedrock")) {
        config.insert(QStringLiteral("region"), basisTrimmed(m_bedrockRegion));
    } else if (kind == QLatin1String("openclaw")) {
        config.insert(QStringLiteral("base_url"), normalizedLocalBaseURL(m_localBaseUrl));
        // When editing, a blank gateway is sent too, so that removing a saved one is passed on;
        // when adding, blank is simply omitted.
        if (const QString gateway = basisTrimmed(m_localGatewayUrl); editedAccount() || !gateway.isEmpty())
            config.insert(QStringLiteral("gateway_url"), gateway);
    } else if (kind == QLatin1String("hermes")) {
        config.insert(QStringLiteral("base_url"), normalizedLocalBaseURL(m_localBaseUrl));
        config.insert(QStringLiteral("transport"), hermesChoice(m_hermesTransport, {"auto", "local_agent", "direct"}));
        config.insert(QStringLiteral("durable_runs"), hermesChoice(m_hermesDurableRuns, {"auto", "enabled", "disabled"}));
    } else if (kind == QLatin1String("openai_compatible")) {
        config.insert(QStringLiteral("base_url"), basisTrimmed(m_localBaseUrl));
        // The map holds texts, so the flag is spelled out, and it is sent in both states.
        config.insert(QStringLiteral("send_tools"), m_compatibleSendsTools ? QStringLiteral("true") : QStringLiteral("false"));
    } else {
        return std::nullopt;
    }
    return config;
}

ProviderSetupConnection ProviderKeyFormViewModel::selectedConnection() const
{
    return quorell::selectedConnection(provider(), m_hermesTransport, m_localGatewayUrl);
}

void ProviderKeyFormViewModel::openSaveAttempt()
{
    // The previous attempt's id is read before the assignment replaces it, which lets a retry be
    // tied to the attempt before it.
    m_saveAttempt = m_setupAnalytics.startProviderSetupAttempt(ProviderSetupAction::save, m_selectedProvider,
        m_setupOrigin, m_setupFlowID, m_saveAttempt ? std::optional<QString>(m_saveAttempt->id) : std::nullopt,
        selectedConnection());
}

void ProviderKeyFormViewModel::trackSetupStarted()
{
    if (m_saveAttempt)
        m_setupAnalytics.trackProviderSetupStarted(*m_saveAttempt);
}

// Without an attempt nothing is logged, so callers need not check for one first.
void ProviderKeyFormViewModel::recordSetupResult(const std::optional<ProviderSetupAttempt> &attempt,
    SetupOutcome outcome, std::optional<AnalyticsFailureCategory> category)
{
    if (attempt)
        m_setupAnalytics.logProviderSetupResult(*attempt, setupOutcomeOf(outcome), category,
            resolveProviderSetupRoute(attempt->provider, std::nullopt, std::nullopt, {}));
}

QCoro::Task<bool> ProviderKeyFormViewModel::finishEntraSave()
{
    if (m_azureAuthPhase != AzureAuthCase::success)
        co_return false;
    const ProviderAccount *edited = editedAccount();
    // The edited account takes precedence; the id of an account created by this form serves only
    // when none is being edited.
    const std::optional<QString> accountId = edited ? std::optional<QString>(edited->id) : m_createdAccountId;
    if (!accountId || m_saving)
        co_return false;
    // Remembered before the await to detect a newer flow. If the number has changed, this call
    // returns without touching the saving flag or the error message, which would otherwise
    // overwrite the newer flow's state.
    const int generation = m_azureFlowGeneration;
    setSaving(true);
    setErrorMessage(std::nullopt);
    const auto [failure] = co_await guarded(this, settled(m_manager.initializeAccount(*accountId, {})));
    if (generation != m_azureFlowGeneration) // a newer Microsoft request owns saving
        co_return false;
    if (failure)
        setErrorMessage(userFacingErrorText(failure));
    setSaving(false);
    co_return !failure;
}

} // namespace quorell

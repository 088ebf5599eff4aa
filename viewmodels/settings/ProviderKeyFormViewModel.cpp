#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "models/workspace/AccountConfigText.h"
#include "services/analytics/AnalyticsService.h"
#include "services/provideraccounts/ProviderKeyFormManaging.h"

#include <QtCore/QUuid>

#include <utility>

namespace quorell {

namespace {

QString providerOfMode(const ProviderKeyFormViewModel::Mode &mode)
{
    if (const auto *add = std::get_if<ProviderKeyFormViewModel::AddMode>(&mode))
        return add->provider;
    return std::get<ProviderKeyFormViewModel::EditMode>(mode).account.provider;
}

QString newSetupFlowId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// The configuration's text for key, or fallback when that is empty.
QString configTextOr(const ProviderAccount &account, const QString &key, const char *fallback)
{
    const QString text = configText(account.accountConfig, key);
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

} // namespace

ProviderKeyFormViewModel::ProviderKeyFormViewModel(Mode mode, Dependencies dependencies,
    ProviderSetupOrigin setupOrigin, std::optional<QString> setupFlowID, QObject *parent)
    : QObject(parent)
    , m_mode(std::move(mode))
    , m_manager(dependencies.manager)
    , m_analytics(dependencies.analytics)
    , m_setupAnalytics(dependencies.setupAnalytics)
    , m_setupFlowID(setupFlowID ? std::move(*setupFlowID) : newSetupFlowId())
    , m_setupOrigin(setupOrigin)
    , m_selectedProvider(providerOfMode(m_mode).toLower())
{
    if (const ProviderAccount *account = editedAccount())
        fillFromEditedAccount(*account);
}

ProviderKeyFormViewModel::~ProviderKeyFormViewModel() = default;

const ProviderAccount *ProviderKeyFormViewModel::editedAccount() const
{
    if (const auto *edit = std::get_if<EditMode>(&m_mode))
        return &edit->account;
    return nullptr;
}

// Secrets stay out of the form: the key fields start empty in edit mode too.
void ProviderKeyFormViewModel::fillFromEditedAccount(const ProviderAccount &account)
{
    const auto text = [&account](const char *key) { return configText(account.accountConfig, QString::fromLatin1(key)); };
    setSelectedProvider(account.provider.toLower());
    setDisplayName(account.displayName);
    setAzureResourceEndpoint(text("resource_endpoint"));
    setAzureDeploymentName(text("deployment_name"));
    setAzureApiVersion(configTextOr(account, QStringLiteral("api_version"), defaultAzureApiVersion));
    m_storedAzureDeploymentType = text("deployment_type");
    setAzureDeploymentType(m_storedAzureDeploymentType);
    setAzureAuthMode(text("auth_mode") == QLatin1String("entra") ? QStringLiteral("entra") : QStringLiteral("api_key"));
    setAzureTenantId(text("tenant_id"));
    if (const QString clientId = text("client_id"); !clientId.isEmpty())
        setAzureClientId(clientId);
    setVertexProjectId(text("project_id"));
    setVertexLocation(configTextOr(account, QStringLiteral("location"), defaultVertexLocation));
    setBedrockRegion(configTextOr(account, QStringLiteral("region"), defaultBedrockRegion));
    setLocalBaseUrl(text("base_url"));
    setLocalGatewayUrl(text("gateway_url"));
    setHermesTransport(configTextOr(account, QStringLiteral("transport"), "auto"));
    setHermesDurableRuns(configTextOr(account, QStringLiteral("durable_runs"), "auto"));
    setCompatibleSendsTools(text("send_tools") != QLatin1String("false"));
}

// --- fields with change rules

void ProviderKeyFormViewModel::setErrorMessage(std::optional<QString> message)
{
    const bool announced = message && message != m_errorMessage;
    m_notifier.assign(m_errorMessage, std::move(message), Field::errorMessage);
    if (announced)
        announce(*m_errorMessage);
    setShownSaveFailure(std::nullopt);
}

void ProviderKeyFormViewModel::setPreflightProbeMessage(std::optional<QString> message)
{
    m_notifier.assign(m_preflightProbeMessage, std::move(message), Field::preflightProbeMessage);
    if (m_preflightProbeMessage)
        announce(*m_preflightProbeMessage);
    setShownPreflightFailure(std::nullopt);
}

void ProviderKeyFormViewModel::setAzureAuthMode(QString authMode)
{
    m_notifier.assign(m_azureAuthMode, std::move(authMode), Field::azureAuthMode);
    if (m_azureAuthMode != QLatin1String("entra"))
        setAzureDiscoverResources(false);
}

void ProviderKeyFormViewModel::setAzureUserCode(QString code)
{
    if (m_notifier.assign(m_azureUserCode, std::move(code), Field::azureUserCode) && !m_azureUserCode.isEmpty())
        announce(QStringLiteral("Microsoft sign-in code ready. Open Microsoft Sign In to continue."));
}

void ProviderKeyFormViewModel::setLocalBaseUrl(QString url)
{
    if (!m_notifier.assign(m_localBaseUrl, std::move(url), Field::localBaseUrl))
        return;
    setLocalEndpointRequiresKey(false);
    setPreflightProbeMessage(std::nullopt);
}

void ProviderKeyFormViewModel::setLocalGatewayUrl(QString url)
{
    if (m_notifier.assign(m_localGatewayUrl, std::move(url), Field::localGatewayUrl))
        setPreflightProbeMessage(std::nullopt);
}

void ProviderKeyFormViewModel::setAddFormOnScreen(bool onScreen)
{
    m_addFormOnScreen = onScreen;
}

void ProviderKeyFormViewModel::announce(const QString &text)
{
    m_notifier.assign(m_accessibilityAnnouncement, text, Field::accessibilityAnnouncement);
    ++m_accessibilityEvent;
    m_notifier.notify(Field::accessibilityEvent);
}

// --- plain published fields

void ProviderKeyFormViewModel::setSelectedProvider(QString value)
{
    m_notifier.assign(m_selectedProvider, std::move(value), Field::selectedProvider);
}

void ProviderKeyFormViewModel::setDisplayName(QString value)
{
    m_notifier.assign(m_displayName, std::move(value), Field::displayName);
}

void ProviderKeyFormViewModel::setApiKey(QString value)
{
    m_notifier.assign(m_apiKey, std::move(value), Field::apiKey);
}

void ProviderKeyFormViewModel::setAcceptedPrivacy(bool value)
{
    m_notifier.assign(m_acceptedPrivacy, value, Field::acceptedPrivacy);
}

void ProviderKeyFormViewModel::setSaving(bool value)
{
    m_notifier.assign(m_saving, value, Field::saving);
}

void ProviderKeyFormViewModel::setSwitchingServerType(bool value)
{
    m_notifier.assign(m_switchingServerType, value, Field::switchingServerType);
}

void ProviderKeyFormViewModel::setServerTypeSwitch(std::optional<ProviderAccountsAPI::ServerTypeSwitch> value)
{
    m_notifier.assign(m_serverTypeSwitch, std::move(value), Field::serverTypeSwitch);
}

void ProviderKeyFormViewModel::setShownSaveFailure(std::optional<ProviderSetupFailure> value)
{
    m_notifier.assign(m_shownSaveFailure, std::move(value), Field::shownSaveFailure);
}

void ProviderKeyFormViewModel::setShownPreflightFailure(std::optional<ProviderSetupFailure> value)
{
    m_notifier.assign(m_shownPreflightFailure, std::move(value), Field::shownPreflightFailure);
}

void ProviderKeyFormViewModel::setWarnedProbeInput(std::optional<ProbeInput> value)
{
    m_notifier.assign(m_warnedProbeInput, std::move(value), Field::warnedProbeInput);
}

void ProviderKeyFormViewModel::setProbingCandidate(bool value)
{
    m_notifier.assign(m_probingCandidate, value, Field::probingCandidate);
}

void ProviderKeyFormViewModel::setAzureResourceEndpoint(QString value)
{
    m_notifier.assign(m_azureResourceEndpoint, std::move(value), Field::azureResourceEndpoint);
}

void ProviderKeyFormViewModel::setAzureDeploymentName(QString value)
{
    m_notifier.assign(m_azureDeploymentName, std::move(value), Field::azureDeploymentName);
}

void ProviderKeyFormViewModel::setAzureApiVersion(QString value)
{
    m_notifier.assign(m_azureApiVersion, std::move(value), Field::azureApiVersion);
}

void ProviderKeyFormViewModel::setAzureDeploymentType(QString value)
{
    m_notifier.assign(m_azureDeploymentType, std::move(value), Field::azureDeploymentType);
}

void ProviderKeyFormViewModel::setAzureTenantId(QString value)
{
    m_notifier.assign(m_azureTenantId, std::move(value), Field::azureTenantId);
}

void ProviderKeyFormViewModel::setAzureClientId(QString value)
{
    m_notifier.assign(m_azureClientId, std::move(value), Field::azureClientId);
}

void ProviderKeyFormViewModel::setAzureVerificationUrl(QString value)
{
    m_notifier.assign(m_azureVerificationUrl, std::move(value), Field::azureVerificationUrl);
}

void ProviderKeyFormViewModel::setAzureWaiting(bool value)
{
    m_notifier.assign(m_azureWaiting, value, Field::azureWaiting);
}

void ProviderKeyFormViewModel::setAzureDiscoverResources(bool value)
{
    m_notifier.assign(m_azureDiscoverResources, value, Field::azureDiscoverResources);
}

void ProviderKeyFormViewModel::setAzureSubscriptions(QList<ProviderAccountsAPI::AzureSubscription> value)
{
    m_notifier.assign(m_azureSubscriptions, std::move(value), Field::azureSubscriptions);
}

void ProviderKeyFormViewModel::setAzureResources(QList<ProviderAccountsAPI::AzureResource> value)
{
    m_notifier.assign(m_azureResources, std::move(value), Field::azureResources);
}

void ProviderKeyFormViewModel::setAzureDeployments(QList<ProviderAccountsAPI::AzureDeployment> value)
{
    m_notifier.assign(m_azureDeployments, std::move(value), Field::azureDeployments);
}

void ProviderKeyFormViewModel::setAzureSelectedSubscriptionId(QString value)
{
    m_notifier.assign(m_azureSelectedSubscriptionId, std::move(value), Field::azureSelectedSubscriptionId);
}

void ProviderKeyFormViewModel::setAzureSelectedResourceId(QString value)
{
    m_notifier.assign(m_azureSelectedResourceId, std::move(value), Field::azureSelectedResourceId);
}

void ProviderKeyFormViewModel::setAzureSelectedDeploymentId(QString value)
{
    m_notifier.assign(m_azureSelectedDeploymentId, std::move(value), Field::azureSelectedDeploymentId);
}

void ProviderKeyFormViewModel::setAzureDiscoveryLoading(bool value)
{
    m_notifier.assign(m_azureDiscoveryLoading, value, Field::azureDiscoveryLoading);
}

void ProviderKeyFormViewModel::setVertexProjectId(QString value)
{
    m_notifier.assign(m_vertexProjectId, std::move(value), Field::vertexProjectId);
}

void ProviderKeyFormViewModel::setVertexLocation(QString value)
{
    m_notifier.assign(m_vertexLocation, std::move(value), Field::vertexLocation);
}

void ProviderKeyFormViewModel::setVertexServiceAccountJSON(QString value)
{
    m_notifier.assign(m_vertexServiceAccountJSON, std::move(value), Field::vertexServiceAccountJSON);
}

void ProviderKeyFormViewModel::setBedrockAccessKey(QString value)
{
    m_notifier.assign(m_bedrockAccessKey, std::move(value), Field::bedrockAccessKey);
}

void ProviderKeyFormViewModel::setBedrockSecretKey(QString value)
{
    m_notifier.assign(m_bedrockSecretKey, std::move(value), Field::bedrockSecretKey);
}

void ProviderKeyFormViewModel::setBedrockRegion(QString value)
{
    m_notifier.assign(m_bedrockRegion, std::move(value), Field::bedrockRegion);
}

void ProviderKeyFormViewModel::setHermesTransport(QString value)
{
    m_notifier.assign(m_hermesTransport, std::move(value), Field::hermesTransport);
}

void ProviderKeyFormViewModel::setHermesDurableRuns(QString value)
{
    m_notifier.assign(m_hermesDurableRuns, std::move(value), Field::hermesDurableRuns);
}

void ProviderKeyFormViewModel::setCompatibleSendsTools(bool value)
{
    m_notifier.assign(m_compatibleSendsTools, value, Field::compatibleSendsTools);
}

void ProviderKeyFormViewModel::setLocalEndpointRequiresKey(bool value)
{
    m_notifier.assign(m_localEndpointRequiresKey, value, Field::localEndpointRequiresKey);
}

void ProviderKeyFormViewModel::setCodexAuthPhase(CodexAuthPhase value)
{
    m_notifier.assign(m_codexAuthPhase, std::move(value), Field::codexAuthPhase);
}

void ProviderKeyFormViewModel::setCodexUserCode(QString value)
{
    m_notifier.assign(m_codexUserCode, std::move(value), Field::codexUserCode);
}

void ProviderKeyFormViewModel::setCodexVerificationUrl(QString value)
{
    m_notifier.assign(m_codexVerificationUrl, std::move(value), Field::codexVerificationUrl);
}

void ProviderKeyFormViewModel::setCodexWaiting(bool value)
{
    m_notifier.assign(m_codexWaiting, value, Field::codexWaiting);
}

void ProviderKeyFormViewModel::setOpenRouterSignInPhase(OpenRouterSignInPhase value)
{
    m_notifier.assign(m_openRouterSignInPhase, std::move(value), Field::openRouterSignInPhase);
}

} // namespace quorell

#pragma once

#include "api/provideraccounts/ProviderAccountRecords.h"
#include "api/provideraccounts/ProviderSignInRecords.h"
#include "base/notify/FieldNotifier.h"
#include "models/providers/OpenAICompatibleServerPreset.h"
#include "models/workspace/ProviderAccount.h"
#include "services/analytics/AnalyticsTracking.h"
#include "services/analytics/ProviderSetupVocabulary.h"
#include "viewmodels/settings/ProviderKeyFormPhase.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <variant>

namespace quorell {

class AnalyticsService;
class ProviderKeyFormManaging;

// The form that adds a new AI connection or edits a saved one: every field
// the views bind to, the provider rules that decide what is complete, the
// sign-in flows, saving, and the provider-setup analytics of each save.
// Failures reach the views only as errorMessage, preflightProbeMessage or a
// flow's phase; every shown text has the secrets typed in the form
// redacted. Main thread only; one instance per sheet, never reused.
class ProviderKeyFormViewModel final : public QObject
{
    Q_OBJECT

public:
    // A new connection of a provider (its id as the creator gives it) or an
    // edit of a saved one; fixed for the life of the form.
    struct AddMode
    {
        QString provider{};
    };
    struct EditMode
    {
        ProviderAccount account{};
    };
    using Mode = std::variant<AddMode, EditMode>;

    enum class AzureAuthCase {
        idle,
        starting,
        showingCode,
        polling,
        choosingDeployment,
        success,
        expired,
        declined,
        canceled,
        error
    };
    using AzureAuthPhase = ProviderKeyFormPhase<AzureAuthCase>;
    enum class CodexAuthCase { idle, showingCode, polling, success, expired, error };
    using CodexAuthPhase = ProviderKeyFormPhase<CodexAuthCase>;
    enum class OpenRouterSignInCase { idle, signingIn, success, error };
    using OpenRouterSignInPhase = ProviderKeyFormPhase<OpenRouterSignInCase>;

    // What a preflight probe checked: the lower-cased provider, the
    // credential text and the account configuration.
    struct ProbeInput
    {
        QString provider{};
        QString apiKey{};
        std::optional<ProviderAccountsAPI::TextMap> accountConfig{};

        friend bool operator==(const ProbeInput &, const ProbeInput &) = default;
    };

    // How a setup attempt ended; the form never records noneFound.
    using SetupOutcome = ProviderSetupOutcome;

    struct Dependencies
    {
        ProviderKeyFormManaging &manager;
        // Events and errors outside the setup attempts.
        ProviderKeyFormAnalyticsTracking &analytics;
        // Holds the open setup attempts, shared with the connections list.
        AnalyticsService &setupAnalytics;
    };

    // Published fields: each told through changed(Field) after a real change.
    enum class Field {
        selectedProvider,
        displayName,
        apiKey,
        acceptedPrivacy,
        saving,
        switchingServerType,
        serverTypeSwitch,
        errorMessage,
        shownSaveFailure,
        preflightProbeMessage,
        shownPreflightFailure,
        warnedProbeInput,
        probingCandidate,
        azureResourceEndpoint,
        azureDeploymentName,
        azureApiVersion,
        azureDeploymentType,
        azureAuthMode,
        azureTenantId,
        azureClientId,
        accessibilityEvent,
        accessibilityAnnouncement,
        azureAuthPhase,
        azureUserCode,
        azureVerificationUrl,
        azureWaiting,
        azureDiscoverResources,
        azureSubscriptions,
        azureResources,
        azureDeployments,
        azureSelectedSubscriptionId,
        azureSelectedResourceId,
        azureSelectedDeploymentId,
        azureDiscoveryLoading,
        vertexProjectId,
        vertexLocation,
        vertexServiceAccountJSON,
        bedrockAccessKey,
        bedrockSecretKey,
        bedrockRegion,
        localBaseUrl,
        localGatewayUrl,
        hermesTransport,
        hermesDurableRuns,
        compatibleSendsTools,
        localEndpointRequiresKey,
        codexAuthPhase,
        codexUserCode,
        codexVerificationUrl,
        codexWaiting,
        openRouterSignInPhase,
    };
    Q_ENUM(Field)

    static constexpr auto defaultAzureApiVersion = "2024-08-01-preview";
    static constexpr auto defaultVertexLocation = "us-central1";
    static constexpr auto defaultBedrockRegion = "us-east-1";
    // The public-client application the Microsoft Entra sign-in uses unless
    // the user names another.
    static constexpr auto defaultAzureClientId = "6c2f1e9a-4b7d-4e3a-9f1c-2d8b5a7e0c41";
    // Azure AI Foundry endpoints are published under this domain.
    static constexpr auto foundryEndpointSuffix = ".services.ai.azure.com";

    // setupFlowID: the setup flow that opened the form; none: a new one.
    ProviderKeyFormViewModel(Mode mode, Dependencies dependencies, ProviderSetupOrigin setupOrigin,
        std::optional<QString> setupFlowID = std::nullopt, QObject *parent = nullptr);
    ~ProviderKeyFormViewModel() override;

    const Mode &mode() const { return m_mode; }
    // The saved account in edit mode; null in add mode.
    const ProviderAccount *editedAccount() const;

    // --- published fields (the views may set any of them)

    // Lower-cased at creation; compared lower-cased everywhere.
    const QString &selectedProvider() const { return m_selectedProvider; }
    void setSelectedProvider(QString provider);
    const QString &displayName() const { return m_displayName; }
    void setDisplayName(QString name);
    // Also the key of a local server.
    const QString &apiKey() const { return m_apiKey; }
    void setApiKey(QString key);
    bool acceptedPrivacy() const { return m_acceptedPrivacy; }
    void setAcceptedPrivacy(bool accepted);
    // A save, a sign-in step or an initialization is in flight.
    bool saving() const { return m_saving; }
    void setSaving(bool saving);
    bool switchingServerType() const { return m_switchingServerType; }
    void setSwitchingServerType(bool switching);
    // The last successful server-type switch of this form.
    const std::optional<ProviderAccountsAPI::ServerTypeSwitch> &serverTypeSwitch() const { return m_serverTypeSwitch; }
    void setServerTypeSwitch(std::optional<ProviderAccountsAPI::ServerTypeSwitch> result);

    // Announced when it is new; any assignment forgets shownSaveFailure.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    void setErrorMessage(std::optional<QString> message);
    const std::optional<ProviderSetupFailure> &shownSaveFailure() const { return m_shownSaveFailure; }
    void setShownSaveFailure(std::optional<ProviderSetupFailure> failure);
    // Announced whenever set, even unchanged; any assignment forgets
    // shownPreflightFailure.
    const std::optional<QString> &preflightProbeMessage() const { return m_preflightProbeMessage; }
    void setPreflightProbeMessage(std::optional<QString> message);
    const std::optional<ProviderSetupFailure> &shownPreflightFailure() const { return m_shownPreflightFailure; }
    void setShownPreflightFailure(std::optional<ProviderSetupFailure> failure);
    // The input a non-blocking probe warning was shown for.
    const std::optional<ProbeInput> &warnedProbeInput() const { return m_warnedProbeInput; }
    void setWarnedProbeInput(std::optional<ProbeInput> input);
    bool probingCandidate() const { return m_probingCandidate; }
    void setProbingCandidate(bool probing);

    const QString &azureResourceEndpoint() const { return m_azureResourceEndpoint; }
    void setAzureResourceEndpoint(QString endpoint);
    const QString &azureDeploymentName() const { return m_azureDeploymentName; }
    void setAzureDeploymentName(QString name);
    const QString &azureApiVersion() const { return m_azureApiVersion; }
    void setAzureApiVersion(QString version);
    const QString &azureDeploymentType() const { return m_azureDeploymentType; }
    void setAzureDeploymentType(QString type);
    // "api_key" or "entra"; anything but "entra" turns discovery off.
    const QString &azureAuthMode() const { return m_azureAuthMode; }
    void setAzureAuthMode(QString authMode);
    const QString &azureTenantId() const { return m_azureTenantId; }
    void setAzureTenantId(QString tenantId);
    const QString &azureClientId() const { return m_azureClientId; }
    void setAzureClientId(QString clientId);

    // Bumped with every announcement, so that a repeated text is spoken again.
    int accessibilityEvent() const { return m_accessibilityEvent; }
    const QString &accessibilityAnnouncement() const { return m_accessibilityAnnouncement; }

    const AzureAuthPhase &azureAuthPhase() const { return m_azureAuthPhase; }
    // A new phase is announced: the choice of deployment with its prompt,
    // an ending with azureAuthStatusText. Defined beside the Microsoft sign-in.
    void setAzureAuthPhase(AzureAuthPhase phase);
    // The status line of the current Microsoft sign-in phase.
    QString azureAuthStatusText() const;
    const QString &azureUserCode() const { return m_azureUserCode; }
    void setAzureUserCode(QString code);
    const QString &azureVerificationUrl() const { return m_azureVerificationUrl; }
    void setAzureVerificationUrl(QString url);
    bool azureWaiting() const { return m_azureWaiting; }
    void setAzureWaiting(bool waiting);
    bool azureDiscoverResources() const { return m_azureDiscoverResources; }
    void setAzureDiscoverResources(bool discover);
    const QList<ProviderAccountsAPI::AzureSubscription> &azureSubscriptions() const { return m_azureSubscriptions; }
    void setAzureSubscriptions(QList<ProviderAccountsAPI::AzureSubscription> subscriptions);
    const QList<ProviderAccountsAPI::AzureResource> &azureResources() const { return m_azureResources; }
    void setAzureResources(QList<ProviderAccountsAPI::AzureResource> resources);
    const QList<ProviderAccountsAPI::AzureDeployment> &azureDeployments() const { return m_azureDeployments; }
    void setAzureDeployments(QList<ProviderAccountsAPI::AzureDeployment> deployments);
    const QString &azureSelectedSubscriptionId() const { return m_azureSelectedSubscriptionId; }
    void setAzureSelectedSubscriptionId(QString id);
    const QString &azureSelectedResourceId() const { return m_azureSelectedResourceId; }
    void setAzureSelectedResourceId(QString id);
    const QString &azureSelectedDeploymentId() const { return m_azureSelectedDeploymentId; }
    void setAzureSelectedDeploymentId(QString id);
    bool azureDiscoveryLoading() const { return m_azureDiscoveryLoading; }
    void setAzureDiscoveryLoading(bool loading);

    const QString &vertexProjectId() const { return m_vertexProjectId; }
    void setVertexProjectId(QString projectId);
    const QString &vertexLocation() const { return m_vertexLocation; }
    void setVertexLocation(QString location);
    // SECRET: a service account or application-default-credentials JSON.
    const QString &vertexServiceAccountJSON() const { return m_vertexServiceAccountJSON; }
    void setVertexServiceAccountJSON(QString json);
    // SECRET: both AWS keys.
    const QString &bedrockAccessKey() const { return m_bedrockAccessKey; }
    void setBedrockAccessKey(QString key);
    const QString &bedrockSecretKey() const { return m_bedrockSecretKey; }
    void setBedrockSecretKey(QString key);
    const QString &bedrockRegion() const { return m_bedrockRegion; }
    void setBedrockRegion(QString region);

    // A change of the address forgets that it needs a key and the probe's message.
    const QString &localBaseUrl() const { return m_localBaseUrl; }
    void setLocalBaseUrl(QString url);
    // A change forgets the probe's message.
    const QString &localGatewayUrl() const { return m_localGatewayUrl; }
    void setLocalGatewayUrl(QString url);
    // "auto", "local_agent" or "direct".
    const QString &hermesTransport() const { return m_hermesTransport; }
    void setHermesTransport(QString transport);
    // "auto", "enabled" or "disabled".
    const QString &hermesDurableRuns() const { return m_hermesDurableRuns; }
    void setHermesDurableRuns(QString durableRuns);
    bool compatibleSendsTools() const { return m_compatibleSendsTools; }
    void setCompatibleSendsTools(bool sends);
    bool localEndpointRequiresKey() const { return m_localEndpointRequiresKey; }
    void setLocalEndpointRequiresKey(bool required);

    const CodexAuthPhase &codexAuthPhase() const { return m_codexAuthPhase; }
    void setCodexAuthPhase(CodexAuthPhase phase);
    const QString &codexUserCode() const { return m_codexUserCode; }
    void setCodexUserCode(QString code);
    const QString &codexVerificationUrl() const { return m_codexVerificationUrl; }
    void setCodexVerificationUrl(QString url);
    bool codexWaiting() const { return m_codexWaiting; }
    void setCodexWaiting(bool waiting);

    const OpenRouterSignInPhase &openRouterSignInPhase() const { return m_openRouterSignInPhase; }
    void setOpenRouterSignInPhase(OpenRouterSignInPhase phase);

    // --- plain state

    // The type stored on the edited account ("" in add mode).
    const QString &storedAzureDeploymentType() const { return m_storedAzureDeploymentType; }
    // The account this form created on the server, once there is one.
    const std::optional<QString> &createdAccountId() const { return m_createdAccountId; }
    // The add view sets it when it comes on and leaves the screen; work that
    // ends off screen records "cancelled" rather than a shown failure.
    bool addFormOnScreen() const { return m_addFormOnScreen; }
    void setAddFormOnScreen(bool onScreen);
    const QString &setupFlowID() const { return m_setupFlowID; }
    ProviderSetupOrigin setupOrigin() const { return m_setupOrigin; }
    const std::optional<ProviderSetupAttempt> &saveAttempt() const { return m_saveAttempt; }

    // --- derived values

    QString providerDisplayName() const;
    // "Required" or "Optional", the label of the key field.
    QString apiKeyRequirementLabel() const;
    bool usesAzureEntra() const;
    bool azureEntraSignInActive() const;
    bool usesFoundryEndpoint() const;
    // The provider's own fields are complete.
    bool hasRequiredFields() const;
    bool saveDisabled() const;
    // The first unmet requirement of the add form; none while saving.
    std::optional<QString> validationMessage() const;
    bool canStartOpenRouterSignIn() const;
    // The user may confirm the probe warning shown for the current input.
    bool matchesWarnedProbe() const;
    bool skipsPreflightProbe() const;
    bool storedEntraAuthorizationMatches() const;
    bool editNeedsNewKey() const;
    bool editSaveBlocked() const;
    // The typed secrets of at least 3 characters, trimmed, in redaction order.
    QStringList redactionSecrets() const;
    // The "selected_connection" of the setup events.
    ProviderSetupConnection selectedConnection() const;

    // --- account configuration and saving

    // The configuration the provider sends; none for a provider without one.
    std::optional<ProviderAccountsAPI::TextMap> buildAccountConfig() const;
    // SECRET: the credential sent as api_key; the AWS key pair as a JSON
    // object text.
    QString credentialText() const;
    ProviderAccountsAPI::CreateProviderAccountRequest buildCreateRequest() const;

    // Checks the candidate credential; whether the save may go on.
    QCoro::Task<bool> preflightProbe(bool confirmingWarning);
    // Saves a new connection; true when it exists and the add views may
    // close. False at once while a probe or a save runs.
    QCoro::Task<bool> save(bool confirmingWarning);
    QCoro::Task<bool> submitNewConnection();
    // Initialises the connection a Microsoft Entra sign-in created.
    QCoro::Task<bool> finishEntraSave();

    // --- editing a saved connection (add mode: update and switch give
    // false, serverTypeSwitchTarget none)

    // Sends the new name, credential and configuration; true when the
    // backend took them, also when the re-initialization after it failed.
    QCoro::Task<bool> update();
    // The credential an update sends: none keeps the stored one, "" removes it.
    std::optional<QString> updateCredential() const;
    // The address the update sends names another server than the stored one.
    bool storedBaseUrlChanged() const;
    // What two server addresses are compared by: scheme, host and port.
    static QString endpointIdentity(const QString &address);
    // The server type the edited account can switch to.
    std::optional<QString> serverTypeSwitchTarget() const;
    // Switches between a Hermes and an OpenAI-compatible server at the same
    // address, once the user confirmed; true when it happened.
    QCoro::Task<bool> switchServerType();
    // What the sheet says after a switch, one line per agent.
    static QString serverTypeSwitchSummary(const ProviderAccountsAPI::ServerTypeSwitch &result);

    // --- intents

    // A server preset chosen in the views, or none.
    void applyServerPreset(const std::optional<OpenAICompatibleServerPreset> &preset);
    void announce(const QString &text);

    // --- setup analytics the views report

    // The probe failure or the save failure is on screen now.
    void reportPreflightFailureShown();
    void reportSaveFailureShown();

    // --- sign-ins that make a connection without a pasted key

    // Codex: a device code the user confirms in ChatGPT. A start is taken in
    // every phase and replaces the code, the flow and the interval.
    QCoro::Task<void> startCodexAuthorization();
    // One poll; true once the connection exists and polling should stop.
    QCoro::Task<bool> pollCodexAuthorizationOnce();
    // The seconds the add flow waits before each poll; never under 3.
    int codexPollIntervalSeconds() const { return m_codexPollIntervalSeconds; }

    // What the OpenRouter sign-in needs of the add flow.
    struct OpenRouterSignInRoute
    {
        // OpenRouter's authorization page (configuration) and the backend's
        // API base, where the page sends the browser back.
        QString authorizeEndpoint{};
        QString apiBaseURL{};
        // Who is signed in now (none: nobody); asked again after each wait.
        std::function<std::optional<QString>()> currentUserId{};
        // Shows the page in a web authentication session and gives the
        // address it ended at under the "quorell" scheme. The user closing
        // it fails with WebAuthenticationSessionError canceledLogin.
        std::function<QCoro::Task<QUrl>(QUrl page)> authenticate{};
    };
    // The browser sign-in, the code exchange and the new account's
    // initialization. An account made for a form that has left the screen
    // meanwhile is deleted again for the same user.
    QCoro::Task<void> signInWithOpenRouter(OpenRouterSignInRoute route);

    // Microsoft Entra: a device code for an Azure OpenAI connection, with
    // the subscription, resource and deployment found after the sign-in when
    // azureDiscoverResources is set (add mode only).
    QCoro::Task<void> startAzureSignIn();
    // One poll; true once the connection is complete.
    QCoro::Task<bool> pollAzureSignIn();
    // The seconds the views wait before each poll; never under 1.
    int azurePollIntervalSeconds() const { return m_azurePollIntervalSeconds; }
    QCoro::Task<void> loadAzureSubscriptions();
    // Ids not in the current list are ignored.
    QCoro::Task<void> selectAzureSubscription(QString subscriptionId);
    QCoro::Task<void> selectAzureResource(QString resourceId);
    // Closes the discovery flow and signs in for the chosen deployment.
    QCoro::Task<void> completeAzureSelection();
    // Abandons the sign-in and the discovery and closes the flow on the server.
    QCoro::Task<void> cancelAzureSignIn();

private:
    // The server's own sentence of an HTTP 400 refusal, when it sent one.
    static std::optional<QString> badRequestMessage(const std::exception_ptr &error);
    // "provider_account_add" for the connection a sign-in made.
    void logProviderAccountAdded();
    // The sheet is on screen and the user the sign-in began for is signed in.
    bool openRouterFormCurrent(const OpenRouterSignInRoute &route, const std::optional<QString> &userAtStart) const;
    QCoro::Task<void> discardOffScreenOpenRouterAccount(QString accountId, std::optional<QString> userAtStart,
        std::function<std::optional<QString>()> currentUserId);
    bool azureSignInMayStart(bool discover) const;
    bool azureDiscoveryAvailable() const;
    void clearAzureDiscovery();
    template <typename Item>
    QCoro::Task<void> finishAzureDiscoveryStep(QCoro::Task<QList<Item>> request, int generation,
        void (ProviderKeyFormViewModel::*store)(QList<Item>), const char *readyText, const char *emptyText);

Q_SIGNALS:
    void changed(quorell::ProviderKeyFormViewModel::Field field);

private:
    // The lower-cased provider every rule reads.
    QString provider() const;
    // An error as the form shows it, with the typed secrets redacted.
    QString userFacingErrorText(const std::exception_ptr &error) const;
    // text with every secret of redactionSecrets replaced by "[redacted]".
    QString redacted(QString text) const;
    // What a probe started now would check.
    ProbeInput currentProbeInput() const;
    void fillFromEditedAccount(const ProviderAccount &account);

    void openSaveAttempt();
    void trackSetupStarted();
    void recordSetupResult(const std::optional<ProviderSetupAttempt> &attempt, SetupOutcome outcome,
        std::optional<AnalyticsFailureCategory> category);
    // A blocking probe status: the failure with its route and relay state.
    void recordProbeFailureResult(const ProviderSetupAttempt &attempt, const ProbeInput &input,
        const ProviderAccountsAPI::KeyProbeResponse &response, AnalyticsFailureCategory category);
    void reportShownFailure(const std::optional<ProviderSetupFailure> &failure);

    const Mode m_mode;
    ProviderKeyFormManaging &m_manager;
    ProviderKeyFormAnalyticsTracking &m_analytics;
    AnalyticsService &m_setupAnalytics;
    const QString m_setupFlowID;
    const ProviderSetupOrigin m_setupOrigin;

    FieldNotifier<ProviderKeyFormViewModel, Field> m_notifier{*this, &ProviderKeyFormViewModel::changed};

    QString m_selectedProvider;
    QString m_displayName;
    QString m_apiKey;
    bool m_acceptedPrivacy = false;
    bool m_saving = false;
    bool m_switchingServerType = false;
    std::optional<ProviderAccountsAPI::ServerTypeSwitch> m_serverTypeSwitch;
    std::optional<QString> m_errorMessage;
    std::optional<ProviderSetupFailure> m_shownSaveFailure;
    std::optional<QString> m_preflightProbeMessage;
    std::optional<ProviderSetupFailure> m_shownPreflightFailure;
    std::optional<ProbeInput> m_warnedProbeInput;
    bool m_probingCandidate = false;

    QString m_azureResourceEndpoint;
    QString m_azureDeploymentName;
    QString m_azureApiVersion = QString::fromLatin1(defaultAzureApiVersion);
    QString m_azureDeploymentType;
    QString m_storedAzureDeploymentType;
    QString m_azureAuthMode = QStringLiteral("api_key");
    QString m_azureTenantId;
    QString m_azureClientId = QString::fromLatin1(defaultAzureClientId);

    int m_accessibilityEvent = 0;
    QString m_accessibilityAnnouncement;

    AzureAuthPhase m_azureAuthPhase;
    QString m_azureUserCode;
    QString m_azureVerificationUrl;
    bool m_azureWaiting = false;
    bool m_azureDiscoverResources = false;
    QList<ProviderAccountsAPI::AzureSubscription> m_azureSubscriptions;
    QList<ProviderAccountsAPI::AzureResource> m_azureResources;
    QList<ProviderAccountsAPI::AzureDeployment> m_azureDeployments;
    QString m_azureSelectedSubscriptionId;
    QString m_azureSelectedResourceId;
    QString m_azureSelectedDeploymentId;
    bool m_azureDiscoveryLoading = false;
    // The server's handle of the Microsoft sign-in under way.
    std::optional<QString> m_azureFlowId;
    int m_azurePollIntervalSeconds = 5;
    // Raised by each Microsoft request that replaces the form's Microsoft
    // state; a reply applies only while it still holds the value it saw.
    int m_azureFlowGeneration = 0;

    QString m_vertexProjectId;
    QString m_vertexLocation = QString::fromLatin1(defaultVertexLocation);
    QString m_vertexServiceAccountJSON;
    QString m_bedrockAccessKey;
    QString m_bedrockSecretKey;
    QString m_bedrockRegion = QString::fromLatin1(defaultBedrockRegion);

    QString m_localBaseUrl;
    QString m_localGatewayUrl;
    QString m_hermesTransport = QStringLiteral("auto");
    QString m_hermesDurableRuns = QStringLiteral("auto");
    bool m_compatibleSendsTools = true;
    bool m_localEndpointRequiresKey = false;

    std::optional<QString> m_createdAccountId;
    bool m_addFormOnScreen = true;

    CodexAuthPhase m_codexAuthPhase;
    QString m_codexUserCode;
    QString m_codexVerificationUrl;
    bool m_codexWaiting = false;
    std::optional<QString> m_codexDeviceAuthId;
    int m_codexPollIntervalSeconds = 5;

    OpenRouterSignInPhase m_openRouterSignInPhase;

    std::optional<ProviderSetupAttempt> m_saveAttempt;
};

} // namespace quorell

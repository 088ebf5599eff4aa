#pragma once

#include "api/provideraccounts/ProviderAccountRecords.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/ProviderAccount.h"
#include "services/analytics/AnalyticsTracking.h"
#include "services/analytics/ProviderSetupVocabulary.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace quorell {

class AnalyticsService;
class AzureOpenAIKeyForm;
class BedrockKeyForm;
class CodexKeyForm;
class LocalServerKeyForm;
class OpenRouterKeyForm;
class ProviderKeyFormManaging;
class VertexKeyForm;

// The form that adds a new AI connection or edits a saved one: the fields
// of every provider, the provider rules that decide what is complete,
// saving, and the provider-setup analytics of each save. What only one kind
// of provider has (its fields, its sign-in) lives in that kind's form,
// reached through azure(), vertex(), bedrock(), localServer(), codex() or
// openRouter(), and told through this form's changed(Field).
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

    // setupFlowID: the setup flow that opened the form; none: a new one.
    ProviderKeyFormViewModel(Mode mode, Dependencies dependencies, ProviderSetupOrigin setupOrigin,
        std::optional<QString> setupFlowID = std::nullopt, QObject *parent = nullptr);
    ~ProviderKeyFormViewModel() override;

    // The saved account in edit mode; null in add mode.
    const ProviderAccount *editedAccount() const;

    // The part of the form that only the provider's kind has; null for
    // every other kind. The kind is fixed at creation.
    AzureOpenAIKeyForm *azure() { return m_azure.get(); }
    const AzureOpenAIKeyForm *azure() const { return m_azure.get(); }
    VertexKeyForm *vertex() { return m_vertex.get(); }
    const VertexKeyForm *vertex() const { return m_vertex.get(); }
    BedrockKeyForm *bedrock() { return m_bedrock.get(); }
    const BedrockKeyForm *bedrock() const { return m_bedrock.get(); }
    LocalServerKeyForm *localServer() { return m_localServer.get(); }
    const LocalServerKeyForm *localServer() const { return m_localServer.get(); }
    CodexKeyForm *codex() { return m_codex.get(); }
    const CodexKeyForm *codex() const { return m_codex.get(); }
    OpenRouterKeyForm *openRouter() { return m_openRouter.get(); }
    const OpenRouterKeyForm *openRouter() const { return m_openRouter.get(); }

    // --- the fields of every kind

    // Lower-cased at creation; compared lower-cased everywhere.
    const QString &selectedProvider() const { return m_selectedProvider; }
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
    bool probingCandidate() const { return m_probingCandidate; }

    // Bumped with every announcement, so that a repeated text is spoken again.
    int accessibilityEvent() const { return m_accessibilityEvent; }
    const QString &accessibilityAnnouncement() const { return m_accessibilityAnnouncement; }

    // --- plain state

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
    // The provider's own fields are complete.
    bool hasRequiredFields() const;
    bool saveDisabled() const;
    // The first unmet requirement of the add form; none while saving.
    std::optional<QString> validationMessage() const;
    // The user may confirm the probe warning shown for the current input.
    bool matchesWarnedProbe() const;
    bool skipsPreflightProbe() const;
    bool editNeedsNewKey() const;
    bool editSaveBlocked() const;
    // The "selected_connection" of the setup events.
    ProviderSetupConnection selectedConnection() const;

    // --- account configuration and saving

    // The configuration the provider sends; none for a provider without one.
    std::optional<ProviderAccountsAPI::TextMap> buildAccountConfig() const;

    // Checks the candidate credential; whether the save may go on.
    QCoro::Task<bool> preflightProbe(bool confirmingWarning);
    // Saves a new connection; true when it exists and the add views may
    // close. False at once while a probe or a save runs.
    QCoro::Task<bool> save(bool confirmingWarning);

    // --- editing a saved connection (add mode: update gives false)

    // Sends the new name, credential and configuration; true when the
    // backend took them, also when the re-initialization after it failed.
    QCoro::Task<bool> update();
    // The credential an update sends: none keeps the stored one, "" removes it.
    std::optional<QString> updateCredential() const;

    // --- intents

    void announce(const QString &text);

    // --- setup analytics the views report

    // The probe failure or the save failure is on screen now.
    void reportPreflightFailureShown();
    void reportSaveFailureShown();

Q_SIGNALS:
    void changed(quorell::ProviderKeyFormViewModel::Field field);

private:
    // The kinds' forms publish their fields through this form's notifier
    // and use its error text, its dependencies and its busy state.
    friend class AzureOpenAIKeyForm;
    friend class VertexKeyForm;
    friend class BedrockKeyForm;
    friend class LocalServerKeyForm;
    friend class CodexKeyForm;
    friend class OpenRouterKeyForm;

    void setSelectedProvider(QString provider);
    void setWarnedProbeInput(std::optional<ProbeInput> input);
    void setProbingCandidate(bool probing);

    // The lower-cased provider every rule reads.
    QString provider() const;
    bool usesAzureEntra() const;
    // The typed secrets of at least 3 characters, trimmed, in redaction order.
    QStringList redactionSecrets() const;
    // SECRET: the credential sent as api_key; the AWS key pair as a JSON
    // object text.
    QString credentialText() const;
    ProviderAccountsAPI::CreateProviderAccountRequest buildCreateRequest() const;
    QCoro::Task<bool> submitNewConnection();
    // The server's own sentence of an HTTP 400 refusal, when it sent one.
    static std::optional<QString> badRequestMessage(const std::exception_ptr &error);
    // An error as the form shows it, with the typed secrets redacted.
    QString userFacingErrorText(const std::exception_ptr &error) const;
    // text with every secret of redactionSecrets replaced by "[redacted]".
    QString redacted(QString text) const;
    // What a probe started now would check.
    ProbeInput currentProbeInput() const;
    void fillFromEditedAccount(const ProviderAccount &account);
    // "provider_account_add" for the connection a sign-in made.
    void logProviderAccountAdded();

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
    std::optional<QString> m_errorMessage;
    std::optional<ProviderSetupFailure> m_shownSaveFailure;
    std::optional<QString> m_preflightProbeMessage;
    std::optional<ProviderSetupFailure> m_shownPreflightFailure;
    std::optional<ProbeInput> m_warnedProbeInput;
    bool m_probingCandidate = false;

    int m_accessibilityEvent = 0;
    QString m_accessibilityAnnouncement;

    std::optional<QString> m_createdAccountId;
    bool m_addFormOnScreen = true;

    std::optional<ProviderSetupAttempt> m_saveAttempt;

    // Exactly one of these is set when the provider is of its kind; a
    // provider that needs only a key has none.
    std::unique_ptr<AzureOpenAIKeyForm> m_azure;
    std::unique_ptr<VertexKeyForm> m_vertex;
    std::unique_ptr<BedrockKeyForm> m_bedrock;
    std::unique_ptr<LocalServerKeyForm> m_localServer;
    std::unique_ptr<CodexKeyForm> m_codex;
    std::unique_ptr<OpenRouterKeyForm> m_openRouter;
};

} // namespace quorell

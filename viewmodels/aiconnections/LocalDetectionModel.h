#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "localagent/credentials/AWSSharedCredentialsSource.h"
#include "localagent/credentials/VertexADCParser.h"
#include "localagent/discovery/DetectedLocalProvider.h"
#include "services/analytics/ProviderSetupVocabulary.h"
#include "viewmodels/aiconnections/ProviderFind.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class AnalyticsService;
class FileAccessManager;
class LocalProviderDetectionCache;
class LocalProviderDiscoveryService;
class UserDefaults;

// The first step's look at what already runs or is signed in on this
// computer: the model servers and agent runtimes on their known ports, the
// gcloud application-default credentials and the AWS profiles with static
// keys, the folders the user grants so they can be read, and a server
// checked at a typed address. Each explicit detection and each check is one
// provider-setup attempt of the sheet's flow. Late answers are dropped by
// the current detection's attempt and a revision of the server list, never
// by locks. Main thread only.
class LocalDetectionModel final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        LocalProviderDetectionCache &detectionCache;
        // Probes a typed address and knows which kind listens on a port.
        const LocalProviderDiscoveryService &discovery;
        FileAccessManager &fileAccess;
        // Keeps the gcloud credentials file the user picked.
        UserDefaults &defaults;
        AnalyticsService &analytics;
        // Where the credential files are looked for.
        QString home{};
        QProcessEnvironment environment{};
    };

    // A place the user can let the app read credentials from.
    enum class CredentialLocation { hermes, openclaw, aws, gcloud };

    // What the open panel for a grant says and where it starts.
    struct CredentialAccessRequest
    {
        CredentialLocation location = CredentialLocation::hermes;
        QString title{};
        QString message{};
        QString suggestedFolder{};

        friend bool operator==(const CredentialAccessRequest &, const CredentialAccessRequest &) = default;
    };

    // An agent runtime that did not answer, offered for set-up.
    struct GatewayRow
    {
        QString provider{};
        QString label{};
        // The granted folder that covers its configuration, as shown.
        std::optional<QString> grantedPath{};

        friend bool operator==(const GatewayRow &, const GatewayRow &) = default;
    };

    // The failure line under the manual form and the attempt it belongs to.
    struct ManualEndpointFailure
    {
        ProviderSetupFailure failure{};
        QString message{};

        friend bool operator==(const ManualEndpointFailure &, const ManualEndpointFailure &) = default;
    };

    // A "Connect as" choice of the manual form.
    struct ServerKindChoice
    {
        QString provider{};
        QString label{};
    };

    enum class Field {
        detectedLocalProviders,
        isDetectingLocalProviders,
        hasRunLocalDetection,
        detectFoundNothing,
        detectedVertexADC,
        detectedAWSProfiles,
        selectedAWSProfile,
        manualEndpointText,
        manualEndpointName,
        manualEndpointProvider,
        manualEndpointFailure,
        isCheckingManualEndpoint,
        credentialGrants,
    };
    Q_ENUM(Field)

    static const QList<ServerKindChoice> &manualEndpointProviderChoices();

    // flowId: the sheet's, shared by every attempt it opens. initialProvider:
    // the provider the sheet was opened for; a key-free server of it found
    // when the step is shown is connected at once.
    LocalDetectionModel(Services services, QString flowId, std::optional<QString> initialProvider = std::nullopt,
        QObject *parent = nullptr);
    ~LocalDetectionModel() override;

    const QString &flowId() const { return m_flowId; }

    const QList<DetectedLocalProvider> &detectedLocalProviders() const { return m_detectedLocalProviders; }
    bool isDetectingLocalProviders() const { return m_isDetectingLocalProviders; }
    bool hasRunLocalDetection() const { return m_hasRunLocalDetection; }
    const std::optional<ProviderSetupFailure> &detectFoundNothing() const { return m_detectFoundNothing; }
    const std::optional<VertexADCParser::ParsedConfig> &detectedVertexADC() const { return m_detectedVertexADC; }
    const QList<AWSSharedCredentialsSource::ProfileCredentials> &detectedAWSProfiles() const
    {
        return m_detectedAWSProfiles;
    }
    const QString &selectedAWSProfile() const { return m_selectedAWSProfile; }
    const QString &manualEndpointText() const { return m_manualEndpointText; }
    const QString &manualEndpointName() const { return m_manualEndpointName; }
    const QString &manualEndpointProvider() const { return m_manualEndpointProvider; }
    const std::optional<ManualEndpointFailure> &manualEndpointFailure() const { return m_manualEndpointFailure; }
    bool isCheckingManualEndpoint() const { return m_isCheckingManualEndpoint; }

    // What the section shows, from the state above.
    // The "nothing on known ports" line: after a detection that found none.
    bool showsNotFoundLine() const;
    // The set-up rows and credential cards below the servers.
    bool showsAfterDetectionGroup() const;
    // Hermes and OpenClaw, those no server of theirs answered.
    QList<GatewayRow> localGatewayRows() const;
    // The granted folder covering a server's configuration, when it can be granted.
    std::optional<QString> grantedPath(const DetectedLocalProvider &server) const;
    std::optional<QString> awsGrantedPath() const;
    std::optional<QString> gcloudGrantedPath() const;
    // The found profile named by selectedAWSProfile.
    std::optional<AWSSharedCredentialsSource::ProfileCredentials> selectedAWSProfileCredentials() const;
    bool canCheckManualEndpoint() const;

    // The open panel of each grant.
    CredentialAccessRequest gatewayAccessRequest(CredentialLocation location) const;
    CredentialAccessRequest serverAccessRequest(const DetectedLocalProvider &server) const;

    // Intents.
    // The step came into view: the silent look, from the cache when it can.
    void stepShown();
    // The step left the screen: the silent look stops.
    void stepHidden();
    // The Detect button.
    void detect();
    // The user chose path in a grant's open panel: it is granted, and a
    // detection follows.
    void credentialAccessChosen(const CredentialAccessRequest &request, const QString &path);
    void setSelectedAWSProfile(const QString &profile);
    void setManualEndpointText(const QString &text);
    void setManualEndpointName(const QString &name);
    void setManualEndpointProvider(const QString &provider);
    void checkManualEndpoint();
    // Connect actions: each hands a find on through findChosen.
    void connectServer(const QString &serverId);
    void connectVertexADC();
    void connectAWSProfile();
    // A failure line came into view.
    void detectFailureShown();
    void manualCheckFailureShown();

Q_SIGNALS:
    void changed(LocalDetectionModel::Field field);
    // The user chose what to connect: the sheet opens the provider form for it.
    void findChosen(const ProviderFind &find);

private:
    QCoro::Task<void> runPassiveDetection(CancellationToken token);
    QCoro::Task<void> runLocalDetection();
    QCoro::Task<void> runManualServerCheck(CancellationToken token);
    void suggestManualEndpointProvider();
    void logManualCheckResult(ProviderSetupOutcome outcome, std::optional<AnalyticsFailureCategory> category);
    void choose(ProviderFind::Found found, ProviderSetupOrigin origin);
    // The granted folder that covers path, as shown.
    std::optional<QString> grantedPathCovering(const QString &path) const;
    QString gcloudConfigDirectory() const;
    QString awsCredentialsFilePath() const;
    QString gatewayConfigDirectory(CredentialLocation location) const;

    Services m_services;
    QString m_flowId;
    std::optional<QString> m_initialProvider;

    QList<DetectedLocalProvider> m_detectedLocalProviders{};
    bool m_isDetectingLocalProviders = false;
    bool m_hasRunLocalDetection = false;
    ProviderSetupOrigin m_localServersOrigin = ProviderSetupOrigin::passiveOffer;
    QSet<QString> m_manuallyChecked{};
    int m_localServersRevision = 0;
    std::optional<ProviderSetupAttempt> m_lastDetect{};
    std::optional<ProviderSetupFailure> m_detectFoundNothing{};
    std::optional<ProviderSetupAttempt> m_lastManualCheck{};
    std::optional<VertexADCParser::ParsedConfig> m_detectedVertexADC{};
    QList<AWSSharedCredentialsSource::ProfileCredentials> m_detectedAWSProfiles{};
    QString m_selectedAWSProfile{};
    QString m_manualEndpointText{};
    QString m_manualEndpointName{};
    QString m_manualEndpointProvider = QStringLiteral("openai_compatible");
    std::optional<ManualEndpointFailure> m_manualEndpointFailure{};
    bool m_isCheckingManualEndpoint = false;

    // Ends with the step; the explicit runs and checks end with the model.
    TaskHandle m_passiveDetection{};
    TaskGroup m_work{};
    FieldNotifier<LocalDetectionModel, Field> m_notifier{*this, &LocalDetectionModel::changed};
};

} // namespace quorell

/*
 * Finds local model servers, gcloud credentials and AWS profiles, and emits the one to connect
 * through findChosen. The server list is filled by a silent look when the step is shown, by an
 * explicit detection, or by a check of one typed address. These are coroutines that can overlap,
 * so after its wait each compares the revision counter, its attempt or the typed values with the
 * present ones before it publishes. Granting access to a folder starts a new explicit detection.
 * Changes to what the section shows go through the notifier, field by field.
 */
#include "viewmodels/aiconnections/LocalDetectionModel.h"

#include "base/async/GuardedAwait.h"
#include "base/text/Whitespace.h"
#include "localagent/credentials/GCloudADCSource.h"
#include "localagent/discovery/HermesDotEnvCredentialSource.h"
#include "localagent/discovery/LocalGatewayFiles.h"
#include "localagent/discovery/LocalProviderDetectionCache.h"
#include "localagent/discovery/LocalProviderDiscoveryService.h"
#include "localagent/discovery/OpenClawConfigCredentialSource.h"
#include "localagent/files/FileAccessManager.h"
#include "models/providers/ProviderCatalog.h"
#include "platform/defaults/UserDefaults.h"
#include "services/analytics/AnalyticsService.h"

#include <QtCore/QFileInfo>

#include <algorithm>

namespace quorell {

namespace {

// Written when a file is picked for gcloud, removed when a folder is picked, and read again by
// loadVertexADC() on each detection.
const QString gcloudCredentialsPathKey = QStringLiteral("quorell_gcloud_adc_credentials_path");

// Every location but openclaw reads as Hermes, so gcloud and aws have to be dealt with before this
// is called, as gatewayAccessRequest() does.
QString localDetectionGatewayLabel(LocalDetectionModel::CredentialLocation location)
{
    return location == LocalDetectionModel::CredentialLocation::openclaw ? QStringLiteral("OpenClaw")
                                                                         : QStringLiteral("Hermes");
}

} // namespace

const QList<LocalDetectionModel::ServerKindChoice> &LocalDetectionModel::manualEndpointProviderChoices()
{
    // Besides being the choices offered, this list limits what suggestManualEndpointProvider() may
    // select.
    static const QList<ServerKindChoice> choices{
        {QStringLiteral("openai_compatible"), QStringLiteral("OpenAI-compatible server")},
        {QStringLiteral("hermes"), QStringLiteral("Hermes")},
        {QStringLiteral("openclaw"), QStringLiteral("OpenClaw")},
    };
    return choices;
}

LocalDetectionModel::LocalDetectionModel(Services services, QString flowId, std::optional<QString> initialProvider,
    QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_flowId(std::move(flowId))
    , m_initialProvider(std::move(initialProvider))
{
    // A grant changes which set-up rows say access was given.
    connect(&m_services.fileAccess, &FileAccessManager::changed, this, [this](FileAccessManager::Field field) {
        if (field == FileAccessManager::Field::credentialFolders)
            m_notifier.notify(Field::credentialGrants);
    });
}

LocalDetectionModel::~LocalDetectionModel()
{
    // The silent look has its own handle outside m_work, so it is cancelled here by itself.
    m_passiveDetection.cancel();
}

// --- what the section shows ---

bool LocalDetectionModel::showsNotFoundLine() const
{
    // A silent look does not set m_hasRunLocalDetection, so one that finds nothing leaves this
    // line hidden.
    return m_detectedLocalProviders.isEmpty() && m_hasRunLocalDetection && !m_isDetectingLocalProviders;
}

bool LocalDetectionModel::showsAfterDetectionGroup() const
{
    // The second test matters on a repeated detection: m_hasRunLocalDetection stays true from the
    // earlier run, and the group has to hide until the new one ends.
    return m_hasRunLocalDetection && !m_isDetectingLocalProviders;
}

QList<LocalDetectionModel::GatewayRow> LocalDetectionModel::localGatewayRows() const
{
    QList<GatewayRow> rows;
    for (const CredentialLocation location : {CredentialLocation::hermes, CredentialLocation::openclaw}) {
        const QString provider =
            location == CredentialLocation::hermes ? QStringLiteral("hermes") : QStringLiteral("openclaw");
        // A gateway already in the server list needs no set-up row. With Hermes detected and
        // OpenClaw not, the result is the OpenClaw row alone; with both detected it is empty.
        const bool detected = std::any_of(m_detectedLocalProviders.cbegin(), m_detectedLocalProviders.cend(),
            [&](const DetectedLocalProvider &server) { return server.provider == provider; });
        if (!detected)
            rows.append({provider, localDetectionGatewayLabel(location),
                grantedPathCovering(gatewayConfigDirectory(location))});
    }
    return rows;
}

std::optional<QString> LocalDetectionModel::grantedPath(const DetectedLocalProvider &server) const
{
    if (!server.supportsLocalCredentialGrant)
        return std::nullopt;
    // Goes through serverAccessRequest() so that the folder checked for a grant is the same one
    // the user is asked to select.
    return grantedPathCovering(gatewayConfigDirectory(serverAccessRequest(server).location));
}

std::optional<QString> LocalDetectionModel::awsGrantedPath() const
{
    // Grants are looked up by folder, so the file name is cut off: a path ending in
    // .aws/credentials is looked up as its .aws folder.
    return grantedPathCovering(QFileInfo(awsCredentialsFilePath()).path());
}

std::optional<QString> LocalDetectionModel::gcloudGrantedPath() const
{
    return grantedPathCovering(gcloudConfigDirectory());
}

std::optional<AWSSharedCredentialsSource::ProfileCredentials> LocalDetectionModel::selectedAWSProfileCredentials() const
{
    // The selection is kept as a name and may match no profile, for instance when a new detection
    // no longer lists it. The empty result then makes runLocalDetection() select again and
    // connectAWSProfile() do nothing.
    for (const auto &profile : m_detectedAWSProfiles)
        if (profile.profile == m_selectedAWSProfile)
            return profile;
    return std::nullopt;
}

bool LocalDetectionModel::canCheckManualEndpoint() const
{
    return !m_isCheckingManualEndpoint && !text::trimWhitespaceAndNewlines(m_manualEndpointText).isEmpty();
}

// --- grants ---

LocalDetectionModel::CredentialAccessRequest LocalDetectionModel::gatewayAccessRequest(
    CredentialLocation location) const
{
    // gcloud and aws are separated out first because gatewayConfigDirectory() answers with the
    // Hermes folder for anything that is not openclaw.
    const QString folder = location == CredentialLocation::gcloud ? gcloudConfigDirectory()
        : location == CredentialLocation::aws                     ? QFileInfo(awsCredentialsFilePath()).path()
                                                                  : gatewayConfigDirectory(location);
    switch (location) {
    case CredentialLocation::gcloud:
        return {location, QStringLiteral("Locate gcloud Credentials"),
            QStringLiteral("Select your gcloud configuration folder (usually ") + folder
                + QStringLiteral(") so Quorell can read the Application Default Credentials you already signed in "
                                 "with. If it isn't there, browse to wherever it lives and select the folder or the "
                                 "credentials file itself."),
            folder};
    case CredentialLocation::aws:
        return {location, QStringLiteral("Locate AWS Credentials"),
            QStringLiteral("Select your AWS config folder (usually ") + folder
                + QStringLiteral(") so Quorell can read the credentials the AWS CLI already uses. If it isn't there, "
                                 "browse to wherever it lives and select the folder or the credentials file itself."),
            folder};
    case CredentialLocation::hermes:
    // Both gateways share the text built after the switch, which differs only by label and folder.
    case CredentialLocation::openclaw:
        break;
    }
    const QString label = localDetectionGatewayLabel(location);
    return {location, QStringLiteral("Locate ") + label + QStringLiteral(" Config"),
        QStringLiteral("Select the folder that contains ") + label + QStringLiteral("'s config (usually ") + folder
            + QStringLiteral(") so Quorell can read your local connection details. If it isn't there, browse to "
                             "wherever it lives and select the folder or the config file itself."),
        folder};
}

LocalDetectionModel::CredentialAccessRequest LocalDetectionModel::serverAccessRequest(
    const DetectedLocalProvider &server) const
{
    // Only OpenClaw is told apart here; a server of any other provider gets the Hermes folder.
    // grantedPath() therefore checks supportsLocalCredentialGrant before it asks.
    const CredentialLocation location =
        server.provider == QLatin1String("openclaw") ? CredentialLocation::openclaw : CredentialLocation::hermes;
    const QString folder = gatewayConfigDirectory(location);
    return {location, QStringLiteral("Locate ") + server.displayName + QStringLiteral(" Config"),
        QStringLiteral("Select the folder that contains ") + server.displayName + QStringLiteral("'s config (usually ")
            + folder
            + QStringLiteral(") so Quorell can read your local connection details. If it isn't there, browse to "
                             "wherever it lives and select the folder or the config file itself."),
        folder};
}

void LocalDetectionModel::credentialAccessChosen(const CredentialAccessRequest &request, const QString &path)
{
    // A path that could not be added ends the request: the stored gcloud path stays as it was and
    // no detection starts.
    if (!m_services.fileAccess.addCredentialFolder(path))
        return;
    // Only gcloud's reader can be pointed at a file elsewhere; a folder
    // sends it back to its configuration folder.
    if (request.location == CredentialLocation::gcloud) {
        if (QFileInfo(path).isDir())
            m_services.defaults.remove(gcloudCredentialsPathKey);
        else
            m_services.defaults.setString(gcloudCredentialsPathKey, path);
    }
    // The credential readers run inside a detection, so the new grant shows its effect only after
    // another one. This does not stop for a detection already running, as detect() does, because
    // that one may have read the files before the grant; the newer run takes over through
    // m_lastDetect.
    m_work.startLater([this](CancellationToken) { return runLocalDetection(); });
}

// --- the silent look when the step is shown ---

void LocalDetectionModel::stepShown()
{
    // Showing the step again replaces a look still waiting, so two of them do not both publish and
    // connect.
    m_passiveDetection.cancel();
    m_passiveDetection = startTaskNow([this](CancellationToken token) { return runPassiveDetection(token); });
}

void LocalDetectionModel::stepHidden()
{
    m_passiveDetection.cancel();
}

QCoro::Task<void> LocalDetectionModel::runPassiveDetection(CancellationToken token)
{
    // Results already on show, or an explicit run already completed, take precedence over the
    // silent look.
    if (m_hasRunLocalDetection || !m_detectedLocalProviders.isEmpty())
        co_return;
    // Taken before the wait. A detection or a successful manual check raises the counter
    // meanwhile, which tells this look that its result is out of date.
    const int revision = m_localServersRevision;
    const QList<DetectedLocalProvider> found =
        co_await guarded(this, m_services.detectionCache.detectedProviders(false));
    // m_lastDetect is set as soon as an explicit detection starts, so even an unfinished one wins
    // over this look. An empty result is dropped without a word, leaving the section as it was.
    if (token.isCancelled() || m_lastDetect || revision != m_localServersRevision || found.isEmpty())
        co_return;
    // Set before the list is published, since connectServer() reads it as the origin of any server
    // not checked by hand.
    m_localServersOrigin = ProviderSetupOrigin::passiveOffer;
    m_notifier.assign(m_detectedLocalProviders, found, Field::detectedLocalProviders);

    if (!m_initialProvider)
        co_return;
    const QString provider = m_initialProvider->toLower();
    const std::optional<ProviderCatalog::Entry> entry = ProviderCatalog::entry(provider);
    // Going on to connect without a click is meant for a flow opened for a local server; an
    // unknown or hosted provider stops here with the finds merely listed.
    if (!entry || !entry->isLocalServer)
        co_return;
    const std::optional<DetectedLocalProvider> candidate = DetectedLocalProvider::preferred(provider, found);
    // A server that still needs a key typed in is left for the user. connectServer() searches the
    // published list by id, so the assignment above has to come first.
    if (candidate && !candidate->requiresManualKey)
        connectServer(candidate->id);
}

// --- explicit detection ---

void LocalDetectionModel::detect()
{
    // A second click during a run is ignored rather than started as a retry.
    if (m_isDetectingLocalProviders)
        return;
    m_work.startNow([this](CancellationToken) { return runLocalDetection(); });
}

QCoro::Task<void> LocalDetectionModel::runLocalDetection()
{
    AnalyticsService &analytics = m_services.analytics;
    // Links repeated runs for analytics: the first has no predecessor, the second names the first
    // one's id, the third the second's.
    const std::optional<QString> retryOf = m_lastDetect ? std::optional(m_lastDetect->id) : std::nullopt;
    const ProviderSetupAttempt attempt =
        analytics.startProviderSetupAttempt(ProviderSetupAction::detect, QStringLiteral("unknown"),
            ProviderSetupOrigin::detectExplicit, m_flowId, retryOf, ProviderSetupConnection::notApplicable);
    // Marks this run as the current one before anything is awaited; the comparison after the wait
    // relies on it.
    m_lastDetect = attempt;
    m_notifier.assign(m_detectFoundNothing, std::nullopt, Field::detectFoundNothing);
    // Raising the counter invalidates a silent look in progress. The value kept also reveals a
    // later manual check: if this run holds 5 and a check raises the counter to 6, the list is not
    // overwritten.
    const int revision = ++m_localServersRevision;
    m_notifier.assign(m_isDetectingLocalProviders, true, Field::isDetectingLocalProviders);
    analytics.trackProviderSetupStarted(attempt);

    const QList<DetectedLocalProvider> servers =
        co_await guarded(this, m_services.detectionCache.detectedProviders(true));
    const std::optional<VertexADCParser::ParsedConfig> vertex = loadVertexADC();
    const QList<AWSSharedCredentialsSource::ProfileCredentials> profiles = loadAWSProfiles();

    // Reported whether or not a newer run replaced this one.
    analytics.logProviderSetupResult(attempt,
        servers.isEmpty() ? ProviderSetupOutcome::noneFound : ProviderSetupOutcome::success,
        servers.isEmpty() ? std::optional(AnalyticsFailureCategory::notFound) : std::nullopt,
        {ProviderSetupRoute::unknown, ProviderRelayState::notApplicable});
    // A replaced run must leave the detecting flag alone, because the newer run is still using it
    // and will clear it itself.
    if (m_lastDetect != attempt)
        co_return;

    m_notifier.assign(m_isDetectingLocalProviders, false, Field::isDetectingLocalProviders);
    m_notifier.assign(m_hasRunLocalDetection, true, Field::hasRunLocalDetection);
    m_notifier.assign(m_detectedVertexADC, vertex, Field::detectedVertexADC);
    m_notifier.assign(m_detectedAWSProfiles, profiles, Field::detectedAWSProfiles);
    // Keeps the user's choice when the new profiles still contain it, else takes the first, or an
    // empty name when there are none. The lookup reads m_detectedAWSProfiles, so that has to be
    // assigned before.
    if (!selectedAWSProfileCredentials())
        m_notifier.assign(m_selectedAWSProfile, profiles.isEmpty() ? QString() : profiles.first().profile,
            Field::selectedAWSProfile);
    // A server checked by hand while this run probed stays.
    if (m_localServersRevision != revision)
        co_return;
    m_localServersOrigin = ProviderSetupOrigin::detectExplicit;
    // The list is about to be replaced as a whole. An id left here would make a server found by
    // this detection count as checked by hand in connectServer().
    m_manuallyChecked.clear();
    m_notifier.assign(m_detectedLocalProviders, servers, Field::detectedLocalProviders);
    // Keeps the attempt with the failure so that detectFailureShown() can report the line against
    // the run that caused it.
    if (servers.isEmpty())
        m_notifier.assign(m_detectFoundNothing, ProviderSetupFailure{attempt, AnalyticsFailureCategory::notFound},
            Field::detectFoundNothing);
}

void LocalDetectionModel::setSelectedAWSProfile(const QString &profile)
{
    m_notifier.assign(m_selectedAWSProfile, profile, Field::selectedAWSProfile);
}

// --- the manual check ---

void LocalDetectionModel::setManualEndpointText(const QString &text)
{
    // Without a change the suggestion is skipped, so setting the same text again does not
    // overwrite a kind the user picked afterwards.
    if (!m_notifier.assign(m_manualEndpointText, text, Field::manualEndpointText))
        return;
    suggestManualEndpointProvider();
}

void LocalDetectionModel::setManualEndpointName(const QString &name)
{
    m_notifier.assign(m_manualEndpointName, name, Field::manualEndpointName);
}

void LocalDetectionModel::setManualEndpointProvider(const QString &provider)
{
    m_notifier.assign(m_manualEndpointProvider, provider, Field::manualEndpointProvider);
}

void LocalDetectionModel::suggestManualEndpointProvider()
{
    const std::optional<LocalServerAddress> address = LocalProviderDiscoveryService::parseAddress(m_manualEndpointText);
    if (!address)
        return;
    // The kind is guessed from the port alone. Text that is not yet an address, or a port without
    // a known provider, leaves the current kind in place.
    const std::optional<QString> provider = m_services.discovery.provider(address->port);
    if (!provider)
        return;
    const auto &choices = manualEndpointProviderChoices();
    // A port can belong to a provider the manual check does not offer; selecting that would leave
    // the field with a value outside its choices.
    if (std::any_of(choices.cbegin(), choices.cend(),
            [&](const ServerKindChoice &c) { return c.provider == *provider; }))
        setManualEndpointProvider(*provider);
}

void LocalDetectionModel::checkManualEndpoint()
{
    m_work.startNow([this](CancellationToken token) { return runManualServerCheck(std::move(token)); });
}

QCoro::Task<void> LocalDetectionModel::runManualServerCheck(CancellationToken token)
{
    // One check at a time: the checking flag and m_lastManualCheck are shared, and a second check
    // would log its result over the first.
    if (m_isCheckingManualEndpoint)
        co_return;
    // Copies of the three inputs, used for the probe and compared with the fields after it, since
    // the user can keep typing meanwhile.
    const QString text = m_manualEndpointText;
    const QString name = m_manualEndpointName;
    const QString kind = m_manualEndpointProvider;
    const std::optional<QString> retryOf = m_lastManualCheck ? std::optional(m_lastManualCheck->id) : std::nullopt;
    const ProviderSetupAttempt attempt =
        m_services.analytics.startProviderSetupAttempt(ProviderSetupAction::manualCheck, kind,
            ProviderSetupOrigin::manual, m_flowId, retryOf, ProviderSetupConnection::notApplicable);
    // Has to be set before any result is logged, because logManualCheckResult() takes the attempt
    // from here.
    m_lastManualCheck = attempt;

    const std::optional<LocalServerAddress> address = LocalProviderDiscoveryService::parseAddress(text);
    // Text that does not parse fails at once, before the checking flag is raised, so there is no
    // flag to lower on this way out.
    if (!address) {
        logManualCheckResult(ProviderSetupOutcome::failure, AnalyticsFailureCategory::invalidConfiguration);
        m_notifier.assign(m_manualEndpointFailure,
            ManualEndpointFailure{{attempt, AnalyticsFailureCategory::invalidConfiguration},
                QStringLiteral("Enter a port (e.g. 8080), or a host and port (e.g. 127.0.0.1:8080).")},
            Field::manualEndpointFailure);
        co_return;
    }
    m_notifier.assign(m_manualEndpointFailure, std::nullopt, Field::manualEndpointFailure);
    m_notifier.assign(m_isCheckingManualEndpoint, true, Field::isCheckingManualEndpoint);
    const QString shownAddress = LocalProviderDiscoveryService::hostPort(address->host, address->port);
    const QString trimmedName = text::trimWhitespaceAndNewlines(name);
    const QString serverName = trimmedName.isEmpty() ? shownAddress : trimmedName;
    m_services.analytics.trackProviderSetupStarted(attempt);

    const std::optional<DetectedLocalProvider> found =
        co_await guarded(this, m_services.discovery.probeAddress(*address, kind, serverName, token));
    // The answer belongs to inputs no longer on show, so it is logged as cancelled and dropped,
    // whether or not a server responded. No failure line appears, but the flag has to be lowered
    // for the next check.
    if (text != m_manualEndpointText || name != m_manualEndpointName || kind != m_manualEndpointProvider) {
        logManualCheckResult(ProviderSetupOutcome::cancelled, std::nullopt);
        m_notifier.assign(m_isCheckingManualEndpoint, false, Field::isCheckingManualEndpoint);
        co_return;
    }
    if (!found) {
        logManualCheckResult(ProviderSetupOutcome::failure, AnalyticsFailureCategory::notFound);
        m_notifier.assign(m_manualEndpointFailure,
            ManualEndpointFailure{{attempt, AnalyticsFailureCategory::notFound},
                QStringLiteral("Nothing responded at ") + shownAddress
                    + QStringLiteral(". Check the server is running and serving an OpenAI-compatible API.")},
            Field::manualEndpointFailure);
        m_notifier.assign(m_isCheckingManualEndpoint, false, Field::isCheckingManualEndpoint);
        co_return;
    }
    logManualCheckResult(ProviderSetupOutcome::success, std::nullopt);
    // Tells a detection or silent look still waiting that the list has changed, so that neither
    // replaces it and loses this server.
    ++m_localServersRevision;
    QList<DetectedLocalProvider> servers = m_detectedLocalProviders;
    // Checking a server that is already listed replaces its entry instead of adding a second one
    // with the same id.
    servers.removeIf([&](const DetectedLocalProvider &server) { return server.id == found->id; });
    servers.append(*found);
    // Orders by port, so 8080 and 1234 become 1234 and 8080. Being stable, the sort keeps servers
    // on the same port in their earlier order, with the new one last among them.
    std::stable_sort(servers.begin(), servers.end(),
        [](const DetectedLocalProvider &a, const DetectedLocalProvider &b) { return a.port < b.port; });
    // Recorded before the list is published, so that connecting the server from then on carries
    // the manual origin.
    m_manuallyChecked.insert(found->id);
    m_notifier.assign(m_detectedLocalProviders, servers, Field::detectedLocalProviders);
    // Assigned directly and not through setManualEndpointText(), so emptying the field does not
    // run the suggestion. It has to follow the comparison above, which would otherwise see a
    // change.
    m_notifier.assign(m_manualEndpointText, QString(), Field::manualEndpointText);
    m_notifier.assign(m_manualEndpointName, QString(), Field::manualEndpointName);
    m_notifier.assign(m_hasRunLocalDetection, true, Field::hasRunLocalDetection);
    m_notifier.assign(m_isCheckingManualEndpoint, false, Field::isCheckingManualEndpoint);
}

void LocalDetectionModel::logManualCheckResult(ProviderSetupOutcome outcome,
    std::optional<AnalyticsFailureCategory> category)
{
    if (m_lastManualCheck)
        m_services.analytics.logProviderSetupResult(*m_lastManualCheck, outcome, category,
            {ProviderSetupRoute::unknown, ProviderRelayState::notApplicable});
}

// --- failure lines ---

void LocalDetectionModel::detectFailureShown()
{
    // Uses the attempt stored with the failure. A new detection clears that failure when it
    // starts, and the call then logs nothing.
    if (m_detectFoundNothing)
        m_services.analytics.logProviderSetupEvent(QStringLiteral("provider_setup_error_shown"),
            m_detectFoundNothing->attempt,
            {{QStringLiteral("failure_category"), json::rawValue(m_detectFoundNothing->category)}});
}

void LocalDetectionModel::manualCheckFailureShown()
{
    if (m_manualEndpointFailure) {
        const ProviderSetupFailure &failure = m_manualEndpointFailure->failure;
        m_services.analytics.logProviderSetupEvent(QStringLiteral("provider_setup_error_shown"), failure.attempt,
            {{QStringLiteral("failure_category"), json::rawValue(failure.category)}});
    }
}

// --- connecting a find ---

void LocalDetectionModel::connectServer(const QString &serverId)
{
    // The list can be replaced between showing a row and clicking it, so an id that is gone is
    // ignored.
    const auto server = std::find_if(m_detectedLocalProviders.cbegin(), m_detectedLocalProviders.cend(),
        [&](const DetectedLocalProvider &candidate) { return candidate.id == serverId; });
    if (server == m_detectedLocalProviders.cend())
        return;
    // The origin belongs to the list as a whole, except for servers added by a manual check, which
    // are remembered one by one.
    choose(*server, m_manuallyChecked.contains(serverId) ? ProviderSetupOrigin::manual : m_localServersOrigin);
}

void LocalDetectionModel::connectVertexADC()
{
    // These credentials are filled in by runLocalDetection() alone, never by the silent look, so
    // the origin is fixed. The same holds for the AWS profiles below.
    if (m_detectedVertexADC)
        choose(*m_detectedVertexADC, ProviderSetupOrigin::detectExplicit);
}

void LocalDetectionModel::connectAWSProfile()
{
    if (const auto profile = selectedAWSProfileCredentials())
        choose(*profile, ProviderSetupOrigin::detectExplicit);
}

void LocalDetectionModel::choose(ProviderFind::Found found, ProviderSetupOrigin origin)
{
    const ProviderFind find{std::move(found), origin};
    Q_EMIT findChosen(find);
}

// --- where the credentials are ---

std::optional<VertexADCParser::ParsedConfig> LocalDetectionModel::loadVertexADC() const
{
    // The stored path is read anew on each call, so a file picked in credentialAccessChosen()
    // takes effect in the detection started right after it.
    const GCloudADCSource gcloud{
        .fileAccessManager = m_services.fileAccess,
        .configDirectoryPath = gcloudConfigDirectory(),
        .credentialsPathOverride = m_services.defaults.string(gcloudCredentialsPathKey),
    };
    return gcloud.loadConfig();
}

QList<AWSSharedCredentialsSource::ProfileCredentials> LocalDetectionModel::loadAWSProfiles() const
{
    const AWSSharedCredentialsSource aws{
        .fileAccessManager = m_services.fileAccess,
        .credentialsFilePathValue = awsCredentialsFilePath(),
        .configFilePathValue =
            AWSSharedCredentialsSource::defaultConfigFilePath(m_services.environment, m_services.home),
        .environment = m_services.environment,
    };
    return aws.loadProfiles();
}

std::optional<QString> LocalDetectionModel::grantedPathCovering(const QString &path) const
{
    const std::optional<FileAccessManager::AllowedFolder> folder = m_services.fileAccess.folderContaining(path);
    // No value means that no granted folder contains the path, which the set-up rows show as not
    // found rather than as access granted.
    return folder ? std::optional(folder->displayPath()) : std::nullopt;
}

QString LocalDetectionModel::gcloudConfigDirectory() const
{
    return GCloudADCSource::defaultConfigDirectory(m_services.environment, m_services.home);
}

QString LocalDetectionModel::awsCredentialsFilePath() const
{
    return AWSSharedCredentialsSource::defaultCredentialsFilePath(m_services.environment, m_services.home);
}

QString LocalDetectionModel::gatewayConfigDirectory(CredentialLocation location) const
{
    const LocalGatewayFiles files{
        // Only the configuration folder is asked for, which reads no file.
        .folderContaining = {},
        .environmentValue = [environment = m_services.environment](const char *name) -> std::optional<QString> {
            const QString key = QString::fromLatin1(name);
            // Tells an unset variable from one set to an empty string: the first gives no value,
            // the second an empty one.
            return environment.contains(key) ? std::optional(environment.value(key)) : std::nullopt;
        },
        .realHome = m_services.home,
    };
    if (location == CredentialLocation::openclaw)
        return OpenClawConfigCredentialSource(files).configDirectory();
    // The answer for every location other than openclaw, which is why callers resolve gcloud and
    // aws themselves.
    return HermesDotEnvCredentialSource(files).configDirectory();
}

} // namespace quorell

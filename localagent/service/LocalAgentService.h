#pragma once

#include "api/localagents/LocalAgentRecords.h"
#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "localagent/LocalAgentServiceStatus.h"
#include "localagent/service/LocalAgentToolCall.h"
#include "models/workspace/ProviderAccount.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/AttemptVocabulary.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AnalyticsService;
class APIClient;
class AuthService;
class Clock;
class IdentityClient;
class InfoDictionary;
class Journeys;
class LocalAgentAccountSync;
class LocalAgentDefaults;
class LocalAgentInbound;
class LocalAgentRelayConnection;
class LocalAgentRelaySocket;
class LocalAgentRuntimes;
class LocalAgentSender;
class LocalAgentSwitches;
class LocalAgentToolCalls;
class SignedInAccount;
class UserDefaults;

// This machine as a local agent of the backend: the user's local-tools
// switch and the relay-wanted mark, the account the agent identity is bound
// to, the registration and the relay WebSocket, the inbound messages and the
// senders of results. A facade over parts with one job each
// (LocalAgentSwitches, LocalAgentAccountSync, LocalAgentRelayConnection,
// LocalAgentInbound with LocalAgentToolCalls, LocalAgentSender): it owns them,
// publishes their state with one signal, and forwards every operation to the
// part that does it. Relay problems show in status() and lastErrorMessage(),
// never as errors thrown to callers. Made once by the composition root; it
// outlives every account. Main thread only.
class LocalAgentService final : public QObject
{
    Q_OBJECT

public:
    // The published fields.
    enum class Field {
        isUserEnabled,
        relayWantedUid,
        status,
        lastErrorMessage,
        isFatalRegistrationError,
        isErrorBannerVisible,
    };

    struct Dependencies
    {
        UserDefaults &defaults;
        AnalyticsService &analytics;
        Journeys &journeys;
        Clock &clock;
        LocalAgentRuntimes &runtimes;
        // The signed-in user's id; none when signed out.
        std::function<std::optional<QString>()> currentUserID;
        // An ID token of the expected user; none instead of failing.
        std::function<QCoro::Task<std::optional<QString>>(std::optional<QString> expectedUserId)> idToken;
        // A signed-in user's session is adopted.
        std::function<bool()> isAuthenticated;
        // The user's provider accounts, bound to that user.
        std::function<QCoro::Task<QList<ProviderAccount>>(QString uid, CancellationToken token)> loadProviderAccounts;
        // "POST" "/local-agents/register", bound to the user.
        std::function<QCoro::Task<LocalAgentStatusDTO>(LocalAgentRegisterBody body, QString uid,
            CancellationToken token)>
            registerAgent;
        // The backend's host the relay address is made from.
        std::function<QString()> backendHost;
        // A relay socket that refuses longer messages.
        std::function<std::shared_ptr<LocalAgentRelaySocket>(qint64 maximumMessageSize)> makeSocket;
        // This machine's host name and operating system's version text.
        QString hostName{};
        QString osVersion{};
        std::function<QUuid()> makeUUID;
        // Runs one tool call (the dispatcher).
        LocalAgentToolCallHandler handleToolCall;
        // Seals what an enveloped request sends back.
        LocalAgentOutboundSealing sealOutbound;
    };

    // The live bindings over the app's objects; the tool dispatcher and the
    // sealing are left to the caller. auth is read only once the service runs.
    static Dependencies live(APIClient &api, const InfoDictionary &info, IdentityClient &identity,
        const SignedInAccount &signedIn, const AuthService &auth, UserDefaults &defaults, AnalyticsService &analytics,
        Journeys &journeys, Clock &clock, LocalAgentRuntimes &runtimes);

    explicit LocalAgentService(Dependencies dependencies, QObject *parent = nullptr);
    ~LocalAgentService() override;

    // Published state.
    bool isUserEnabled() const;
    std::optional<QString> relayWantedUid() const;
    LocalAgentServiceStatus status() const { return m_status; }
    std::optional<QString> lastErrorMessage() const { return m_lastErrorMessage; }
    // Registration was refused for good; no sync connects until the switch
    // flips or the account binding is reset.
    bool isFatalRegistrationError() const { return m_isFatalRegistrationError; }
    bool isErrorBannerVisible() const { return m_isErrorBannerVisible; }
    // "Local tools: " + the error ... while the banner is to be shown.
    std::optional<QString> errorBannerText() const;
    // The banner's dismiss action; later syncs still do not connect.
    void dismissErrorBanner();

    // The switches.
    // Flips local tools with its analytics attempt; nothing when unchanged.
    void setUserEnabled(bool enabled, AnalyticsEntryPoint entryPoint);
    // The relay is wanted for the signed-in user, local tools or not.
    bool isRelayWantedForCurrentUser() const;
    void markRelayWanted();
    void clearRelayWanted();
    // One of the accounts is a "claude_agent" account bound to this machine's id.
    bool hasClaudeAccountBoundToThisMac(const QList<ProviderAccount> &accounts);
    // Fails the Claude runs whose folder is no longer allowed.
    void stopClaudeRunsOutsideAllowedFolders();
    // Closes the local-tools attempt opened by switching on, unless a newer one replaced it.
    void finishLocalToolsAttempt(const std::optional<FeatureAttempt> &attempt, bool succeeded,
        AnalyticsFailureCategory failureCategory);

    // This machine's agent id, made on first use and kept until the account binding is reset.
    QString localAgentId();

    // The account binding and the sync.
    // One sync 0.4 s after the last of a burst of calls.
    void scheduleSync();
    // Drops every sync still waiting; the sign-out does it before resetting the binding.
    void advanceSyncDebounceGeneration();
    quint64 syncDebounceGeneration() const;
    // Connects or disconnects as the switches and the signed-in account say.
    QCoro::Task<void> syncWithSignedInAccount();
    // Resets the binding when it belongs to another account (or nobody is signed in).
    QCoro::Task<void> verifyAccountBinding(std::optional<QString> uid);
    // Forgets the account, the relay-wanted mark and this machine's agent id, and stops all work.
    QCoro::Task<void> resetAccountBinding();
    // Cancels the OpenClaw relay requests and closes their gateway clients.
    QCoro::Task<void> cancelOpenClawRelayWork();

    // The relay.
    // Registers and opens the relay; nothing while a connect runs.
    QCoro::Task<void> connect();
    // Closes the relay; with stopWork also cancels the tool calls and stops
    // the local runs, sparing, with spareFailingClaudeRuns, the Claude runs
    // already failing for an unavailable folder.
    QCoro::Task<void> disconnect(bool stopWork, bool spareFailingClaudeRuns);
    // Acts on one inbound message.
    QCoro::Task<void> handleRelayMessage(QString text);
    // The senders (tokens: the calling task's).
    QCoro::Task<bool> sendRelayMessage(QJsonObject message, QString label, CancellationToken token = {});
    QCoro::Task<void> sendToolResult(QString requestId, QJsonObject payload, CancellationToken token = {});
    QCoro::Task<bool> sendToolResultChunk(QString requestId, QJsonObject chunk, CancellationToken token = {});
    // {"type": "watch_turn", "payload": {"turn_id"}}.
    QCoro::Task<bool> sendWatchTurn(QString turnId);

Q_SIGNALS:
    // After every real change of a published field.
    void changed(LocalAgentService::Field field);

private:
    friend class LocalAgentAccountSync;
    friend class LocalAgentRelayConnection;
    friend class LocalAgentSwitches;

    void setStatus(LocalAgentServiceStatus status);
    void setLastErrorMessage(const std::optional<QString> &message);
    // Both the fatal flag and the banner.
    void setFatalRegistrationError(bool fatal);
    void notify(Field field) { m_notifier.notify(field); }

    Dependencies m_deps;
    CancellationSource m_lifetime;
    LocalAgentServiceStatus m_status = LocalAgentServiceStatus::disconnected;
    std::optional<QString> m_lastErrorMessage;
    bool m_isFatalRegistrationError = false;
    bool m_isErrorBannerVisible = false;

    std::unique_ptr<LocalAgentDefaults> m_defaults;
    LocalAgentToolCalls *m_toolCalls = nullptr;
    LocalAgentSender *m_sender = nullptr;
    LocalAgentInbound *m_inbound = nullptr;
    LocalAgentSwitches *m_switches = nullptr;
    LocalAgentRelayConnection *m_connection = nullptr;
    LocalAgentAccountSync *m_accountSync = nullptr;
    FieldNotifier<LocalAgentService, Field> m_notifier{*this, &LocalAgentService::changed};
};

} // namespace quorell

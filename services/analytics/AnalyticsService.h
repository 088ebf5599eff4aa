#pragma once

#include "base/notify/FieldNotifier.h"
#include "base/ref/OptionalRef.h"
#include "base/time/Clock.h"
#include "platform/analytics/AnalyticsValue.h"
#include "services/analytics/AnalyticsSurface.h"
#include "services/analytics/AnalyticsTracking.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/AttemptVocabulary.h"
#include "services/analytics/ProviderSetupVocabulary.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <exception>
#include <functional>
#include <optional>

namespace quorell {

class AnalyticsClient;
class ApplicationActivity;
class CrashReportClient;
class InfoDictionary;
enum class SettingsPane;

// The one road for product analytics and non-fatal error reports. It keeps
// an analytics session (rotated every 500 events), stamps events with its
// id, and measures user actions as attempts that open with an intent and
// close once with an outcome. Events carry no account identity: the signed-in
// account only decides who may finish a feature attempt. Main thread only.
class AnalyticsService final : public QObject, public AuthFlowAnalyticsTracking, public ProviderKeysAnalyticsTracking
{
    Q_OBJECT

public:
    enum class Field { enabled, sessionStartTime };

    struct Dependencies
    {
        AnalyticsClient &client;
        CrashReportClient &crashReports;
        // The signed-in account's id; absent when nobody is signed in.
        std::function<std::optional<QString>()> currentAccount;
        // "APP_ENV" and the build number.
        const InfoDictionary &info;
        Clock &clock;
        // Sessions end when the application resigns active or quits and
        // start again when it becomes active; none: no lifecycle.
        OptionalRef<ApplicationActivity> activity{};
        std::function<QString()> detectBuildChannel = quorell::detectBuildChannel;
    };

    static constexpr qint64 maxEventsPerSession = 500;
    static constexpr qint64 sessionWarningThreshold = 450;
    static constexpr qsizetype maxParameterValueLength = 100;

    // Opens the first session (sending "session_start").
    explicit AnalyticsService(Dependencies dependencies, QObject *parent = nullptr);

    // The master switch: while off, no event is counted or sent. Session
    // events and non-fatal error reports still go out.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Start of the open session (wall clock); absent between sessions.
    std::optional<QDateTime> sessionStartTime() const { return m_sessionStartTime; }

    // The base send: counts the event, rotates the session at its limit and,
    // when asked, sets "session_id" to the open session's id.
    void logEvent(const QString &name, const AnalyticsParameters &parameters, bool includeSessionId) override;
    // A plain event with the session id; text values are cut to 100 characters.
    void track(const QString &name, const AnalyticsParameters &parameters) override;
    void trackScreenView(const QString &screenName, const std::optional<QString> &screenClass) override;
    // "app_error", and a non-fatal report even while analytics are off.
    void trackError(const QString &errorType, const std::exception_ptr &error,
        const std::optional<QString> &context) override;
    void trackAuthError(const QString &method, const std::exception_ptr &error) override;
    void trackProviderHealthCheck(const QString &provider, bool succeeded) override;

    // Schema events: unknown names are dropped, parameters outside the
    // event's keys are dropped, and the common parameters are added.
    void logSchemaEvent(const QString &name, const AnalyticsParameters &parameters);
    // A schema event at most once per attempt and name; true when sent.
    bool logAttemptEvent(const QString &name, const QString &attemptId, const AnalyticsParameters &parameters);
    // Forgets an attempt of any kind without sending anything.
    void discardAttempt(const QString &id);
    // At every change of the signed-in account: only sign-in attempts stay.
    void resetAttemptsForAccountChange();

    // Feature attempts: start at the first gesture, commit when the user
    // confirms, finish once. A cancel no longer closes a committed attempt.
    FeatureAttempt startFeatureAttempt(FeatureAction action, AnalyticsEntryPoint entryPoint,
        const std::optional<QString> &flowId);
    FeatureAttempt commitFeatureAttempt(const FeatureAttempt &attempt);
    void markFeatureAttemptCommitted(const FeatureAttempt &attempt);
    void finishFeatureAttempt(const QString &id, FeatureAction action, FeatureAttemptOutcome outcome,
        std::optional<AnalyticsFailureCategory> failureCategory);
    // true: success; false: failure (unknown); absent: cancelled, even when committed.
    void settleFeatureAttempt(const FeatureAttempt &attempt, std::optional<bool> succeeded);
    // A success without a failure, else a failure of the failure's category.
    void finishFeatureAttempt(const FeatureAttempt &attempt, const std::exception_ptr &failure);

    AuthAttempt startAuthAttempt(AuthAttemptMethod method, AuthAttemptMode mode);
    void logAuthEvent(const QString &name, const AuthAttempt &attempt, const AnalyticsParameters &extra);
    void finishAuthAttempt(const AuthAttempt &attempt, AuthAttemptOutcome outcome,
        std::optional<AnalyticsFailureCategory> failureCategory);

    // A flow (onboarding, ...) whose id serves as the attempt id of its
    // events; the caller discards it when the flow ends.
    QString startFlow();

    ProviderSetupAttempt startProviderSetupAttempt(ProviderSetupAction action, const QString &provider,
        ProviderSetupOrigin origin, const std::optional<QString> &flowId, const std::optional<QString> &retryOf,
        ProviderSetupConnection selectedConnection);
    void trackProviderSetupStarted(const ProviderSetupAttempt &attempt);
    void logProviderSetupEvent(const QString &name, const ProviderSetupAttempt &attempt,
        const AnalyticsParameters &extra);
    // "provider_setup_result" of an open attempt, timed from its intent; a
    // category only for a failure's cause ("none" without one).
    void logProviderSetupResult(const ProviderSetupAttempt &attempt, ProviderSetupOutcome outcome,
        std::optional<AnalyticsFailureCategory> failureCategory,
        std::pair<ProviderSetupRoute, ProviderRelayState> resolution);

    // Turn attempts stay open after their terminal event, so that the
    // rendering can follow; only an account change closes them.
    QString startTurnAttempt(TurnAttemptSurface surface, TurnRoute route, const QStringList &retryMessageIds);
    std::optional<QString> turnAttemptId(const QString &messageId) const;
    std::optional<QString> linkTurnAttempt(const std::optional<QString> &attemptId, const QString &messageId);
    void finishTurnAttempt(const QString &attemptId, TurnAttemptOutcome outcome,
        std::optional<AnalyticsFailureCategory> failureCategory);
    void trackTurnsRendered(const QStringList &messageIds);

    void trackSurfaceView(AnalyticsSurface surface, AnalyticsEntryPoint entryPoint);
    void trackSettingsPaneView(SettingsPane pane, AnalyticsEntryPoint entryPoint);

Q_SIGNALS:
    // At once, once per change.
    void changed(quorell::AnalyticsService::Field field);

private:
    struct OpenAttempt
    {
        Clock::Instant intentAt;
        QSet<QString> sent;
        bool outlivesAccountChange = false;
        std::optional<TurnRoute> route;
        bool succeeded = false;
        bool committed = false;
        std::optional<QString> owner;
    };

    void startSession();
    void endSession();
    void observeAppLifecycle(OptionalRef<ApplicationActivity> activity);

    // Opens an attempt under a new id and returns the id.
    QString openNewAttempt(OpenAttempt attempt);
    OpenAttempt newAttempt() const;
    // The open attempt, when the signed-in account is its owner; an attempt
    // of another account is dropped.
    std::optional<OpenAttempt> openAttemptOfCurrentAccount(const QString &id);
    qint64 durationMs(const OpenAttempt &attempt) const;
    AnalyticsParameters turnParameters(const QString &attemptId, const OpenAttempt &attempt) const;

    AnalyticsClient &m_client;
    CrashReportClient &m_crashReports;
    std::function<std::optional<QString>()> m_currentAccount;
    Clock &m_clock;

    bool m_enabled = true;
    std::optional<QDateTime> m_sessionStartTime;
    Clock::Instant m_sessionStartedAt{};
    std::optional<QString> m_sessionId;
    qint64 m_sessionEventCount = 0;

    QHash<QString, OpenAttempt> m_openAttempts;
    QHash<QString, QString> m_turnAttempts; // message id -> turn attempt id

    QString m_environment;
    QString m_appBuild;
    QString m_buildChannel;
    FieldNotifier<AnalyticsService, Field> m_notifier{*this, &AnalyticsService::changed};
};

} // namespace quorell

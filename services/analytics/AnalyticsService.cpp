/*
 * Runs the analytics session and sends the plain events and error reports. The constructor opens
 * the first session and ties later ones to the application's activity. The track methods all end
 * in logEvent, which checks the switch, counts, rotates the session and adds its id. Session
 * events go straight to the client instead, so they are neither counted nor held back by the
 * switch. An error takes a second path as well, to the crash-report client.
 */
#include "services/analytics/AnalyticsService.h"

#include "base/text/Graphemes.h"
#include "base/text/UUID.h"
#include "base/time/Iso8601.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/AnalyticsLogging.h"
#include "platform/analytics/ApplicationActivity.h"
#include "platform/analytics/CrashReportClient.h"
#include "platform/info/InfoDictionary.h"
#include "services/analytics/ErrorFacts.h"

namespace quorell {

namespace {

// Matches without regard to case: "Production" gives "production", while "prod" or a missing value
// gives "unknown".
QString environmentOf(const InfoDictionary &info)
{
    const QString name = info.value(InfoKey::appEnv).value_or(QString()).toLower();
    for (const char *known : {"development", "staging", "production"}) {
        if (name == QLatin1String(known))
            return name;
    }
    return QStringLiteral("unknown");
}

// Free texts in error events: at most 100 characters as a person counts them,
// the longer ones ending in "...".
QString cutText(const QString &text)
{
    if (text::graphemeCount(text) <= AnalyticsService::maxParameterValueLength)
        return text;
    // Three characters are set aside for the dots: a text of 100 stays whole, one of 101 becomes
    // 97 plus "...", again 100.
    return text::truncatedToGraphemes(text, AnalyticsService::maxParameterValueLength - 3) + QStringLiteral("...");
}

} // namespace

// The client, the crash reports and the clock are kept as references and must outlive the service;
// the info dictionary is read only during construction.
AnalyticsService::AnalyticsService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_client(dependencies.client)
    , m_crashReports(dependencies.crashReports)
    , m_currentAccount(std::move(dependencies.currentAccount))
    , m_clock(dependencies.clock)
    , m_environment(environmentOf(dependencies.info))
    , m_appBuild(dependencies.info.buildNumber().isEmpty() ? QStringLiteral("unknown")
                                                           : dependencies.info.buildNumber())
    , m_buildChannel(QStringLiteral("unknown"))
{
    startSession();
    observeAppLifecycle(dependencies.activity);
    // An empty detector leaves the channel at "unknown".
    if (dependencies.detectBuildChannel)
        m_buildChannel = dependencies.detectBuildChannel();
}

// Only flips the flag. The open session runs on, and events logged while off are lost, not queued.
void AnalyticsService::setEnabled(bool enabled)
{
    m_notifier.assign(m_enabled, enabled, Field::enabled);
}

// Replaces whatever session is open without ending it. The wall clock gives the shown start and
// the timestamp, the monotonic clock the base for the length.
void AnalyticsService::startSession()
{
    const QDateTime now = m_clock.now();
    m_sessionId = text::newUuid(text::LetterCase::upper);
    m_sessionStartTime = now;
    m_sessionStartedAt = m_clock.monotonicNow();
    m_sessionEventCount = 0;
    // Notified once all session fields are set, as listeners are called at once and may read the
    // new start time.
    m_notifier.notify(Field::sessionStartTime);
    m_client.logEvent(QStringLiteral("session_start"),
        {
            {QStringLiteral("session_id"), *m_sessionId},
            {QStringLiteral("timestamp"), iso8601::format(now, iso8601::Precision::wholeSeconds)},
        });
}

void AnalyticsService::endSession()
{
    // Makes a second end harmless, as when the application resigns active and then quits.
    if (!m_sessionId)
        return;
    // Measured on the continuous clock: a wall clock set back mid-session
    // would give a negative length.
    const auto length = std::chrono::duration_cast<std::chrono::seconds>(m_clock.monotonicNow() - m_sessionStartedAt);
    // Sent before the reset below, because the id and the count come from the fields being
    // cleared. The length is cut to whole seconds: 59.9 gives 59.
    m_client.logEvent(QStringLiteral("session_end"),
        {
            {QStringLiteral("session_id"), *m_sessionId},
            {QStringLiteral("duration_seconds"), qint64(length.count())},
            {QStringLiteral("event_count"), m_sessionEventCount},
        });
    m_sessionId.reset();
    m_sessionStartTime.reset();
    m_sessionEventCount = 0;
    m_notifier.notify(Field::sessionStartTime);
}

void AnalyticsService::observeAppLifecycle(OptionalRef<ApplicationActivity> given)
{
    // Without an activity nothing is connected, and the session from the constructor runs until
    // the event limit rotates it.
    if (!given)
        return;
    ApplicationActivity *const activity = given.pointer();
    // Queued, like the notifications they stand for; this service going away
    // cuts them.
    connect(activity, &ApplicationActivity::resignedActive, this, &AnalyticsService::endSession, Qt::QueuedConnection);
    connect(
        activity, &ApplicationActivity::becameActive, this,
        [this] {
            // The constructor has already opened a session, so becoming active at launch must not
            // open a second one.
            if (!m_sessionId)
                startSession();
        },
        Qt::QueuedConnection);
    // Direct: at quit the event loop is ending and queued calls never run.
    connect(activity, &ApplicationActivity::willTerminate, this, &AnalyticsService::endSession);
}

void AnalyticsService::logEvent(const QString &name, const AnalyticsParameters &parameters, bool includeSessionId)
{
    if (!m_enabled)
        return;
    // The rotated-out session gets no "session_end".
    if (m_sessionEventCount >= maxEventsPerSession)
        startSession();
    ++m_sessionEventCount;
    AnalyticsParameters sent = parameters;
    // Between sessions the event still goes out, but without an id.
    if (includeSessionId && m_sessionId)
        sent.insert(QStringLiteral("session_id"), *m_sessionId);
    m_client.logEvent(name, sent);
    // Tested for equality so that the notice is logged once per session, at event 450, and not for
    // each one after it.
    if (m_sessionEventCount == sessionWarningThreshold) {
        qCInfo(lcAnalytics).noquote() << QStringLiteral(
            "⚠️ Analytics: Session approaching event limit (%1/%2). Session will auto-rotate at limit.")
                                             .arg(m_sessionEventCount)
                                             .arg(maxEventsPerSession);
    }
}

void AnalyticsService::track(const QString &name, const AnalyticsParameters &parameters)
{
    // Works on a copy, as the caller's map is const. Only text values are cut; numbers and flags
    // pass unchanged.
    AnalyticsParameters capped = parameters;
    for (auto it = capped.begin(); it != capped.end(); ++it) {
        if (const QString *text = it.value().text())
            it.value() = cutText(*text);
    }
    logEvent(name, capped, true);
}

void AnalyticsService::trackScreenView(const QString &screenName, const std::optional<QString> &screenClass)
{
    AnalyticsParameters parameters{{QStringLiteral("screen_name"), screenName}};
    // An absent class leaves the key out altogether; no "none" is sent in its place.
    if (screenClass)
        parameters.insert(QStringLiteral("screen_class"), *screenClass);
    logEvent(QStringLiteral("screen_view"), parameters, true);
}

void AnalyticsService::trackError(const QString &errorType, const std::exception_ptr &error,
    const std::optional<QString> &context)
{
    AnalyticsParameters parameters = analyticsErrorParameters(error);
    // Inserted after the error's own parameters, so this value wins should the key already be
    // there.
    parameters.insert(QStringLiteral("error_type"), cutText(errorType));
    if (context)
        parameters.insert(QStringLiteral("context"), cutText(*context));
    logEvent(QStringLiteral("app_error"), parameters, true);

    // Domain and code are the same for every report; what tells errors apart is in userInfo, as
    // plain text. The session id is missing there, since logEvent adds it to its own copy.
    NonFatalError report{QStringLiteral("QuorellError"), -1, {}};
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        report.userInfo.insert(it.key(), it.value().toPlainText());
    m_crashReports.recordNonFatal(report);
}

// Unlike trackError, this sends the event only and records no non-fatal report.
void AnalyticsService::trackAuthError(const QString &method, const std::exception_ptr &error)
{
    AnalyticsParameters parameters = analyticsErrorParameters(error);
    parameters.insert(QStringLiteral("auth_method"), cutText(method));
    logEvent(QStringLiteral("auth_error"), parameters, true);
}

void AnalyticsService::trackProviderHealthCheck(const QString &provider, bool succeeded)
{
    // Good and failed checks share this one event and differ in "test_success".
    logEvent(QStringLiteral("provider_account_update"),
        {
            {QStringLiteral("provider"), provider},
            {QStringLiteral("field_updated"), QStringLiteral("health_check")},
            {QStringLiteral("test_success"), succeeded},
        },
        true);
}

} // namespace quorell

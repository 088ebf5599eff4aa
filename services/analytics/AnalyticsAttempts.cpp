// Schema events and the open-attempt table of AnalyticsService: auth
// attempts, flows, surfaces and the account reset. Feature, provider-setup
// and turn attempts have files of their own.
#include "services/analytics/AnalyticsService.h"

#include "base/text/UUID.h"
#include "models/navigation/SettingsPane.h"
#include "services/analytics/AnalyticsSchema.h"

namespace quorell {

// An event without a schema is dropped silently, so a new event must be added to the schema table
// before it is sent. The same goes for a parameter its schema doesn't list.
void AnalyticsService::logSchemaEvent(const QString &name, const AnalyticsParameters &parameters)
{
    const auto schema = analyticsEventSchemas().constFind(name);
    if (schema == analyticsEventSchemas().cend())
        return;
    // These go out with each schema event, whether or not its schema lists them. They are inserted
    // first, so a caller's value under the same name replaces them if the schema has that name.
    AnalyticsParameters sent{
        {QStringLiteral("schema_version"), 1},
        {QStringLiteral("environment"), m_environment},
        {QStringLiteral("build_channel"), m_buildChannel},
        {QStringLiteral("app_build"), m_appBuild},
        {QStringLiteral("session_id"), QStringLiteral("none")},
    };
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        if (schema->contains(it.key()))
            sent.insert(it.key(), it.value());
    }
    logEvent(name, sent, true);
}

// Sends an event name at most once per attempt. False means nothing was sent: the attempt is
// closed, the name already went out, or it has no schema. The attempt's id isn't added to the
// parameters; the caller must include it.
bool AnalyticsService::logAttemptEvent(const QString &name, const QString &attemptId,
    const AnalyticsParameters &parameters)
{
    const auto attempt = m_openAttempts.find(attemptId);
    if (attempt == m_openAttempts.end() || attempt->sent.contains(name) || !analyticsEventSchemas().contains(name))
        return false;
    attempt->sent.insert(name);
    logSchemaEvent(name, parameters);
    return true;
}

// Uses the monotonic clock, so a change of the system time can't distort a duration. All flags
// start false, and callers set what differs before opening the attempt.
AnalyticsService::OpenAttempt AnalyticsService::newAttempt() const
{
    return OpenAttempt{m_clock.monotonicNow(), {}, false, std::nullopt, false, false, std::nullopt};
}

QString AnalyticsService::openNewAttempt(OpenAttempt attempt)
{
    const QString id = text::newUuid(text::LetterCase::lower);
    m_openAttempts.insert(id, std::move(attempt));
    return id;
}

// An attempt begun under another account is removed on sight and reported as missing, so its
// events can't be counted for the present account. The result is a copy, which stays valid when
// the table changes.
std::optional<AnalyticsService::OpenAttempt> AnalyticsService::openAttemptOfCurrentAccount(const QString &id)
{
    const auto attempt = m_openAttempts.constFind(id);
    if (attempt == m_openAttempts.cend())
        return std::nullopt;
    if (attempt->owner != m_currentAccount()) {
        m_openAttempts.erase(attempt);
        return std::nullopt;
    }
    return *attempt;
}

qint64 AnalyticsService::durationMs(const OpenAttempt &attempt) const
{
    // Truncated: a remainder below a millisecond is dropped.
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.monotonicNow() - attempt.intentAt).count();
}

void AnalyticsService::discardAttempt(const QString &id)
{
    m_openAttempts.remove(id);
}

// Attempts marked to outlive the change stay, since signing in can itself change the account and
// its result must still find its attempt. Turn attempts are all dropped.
void AnalyticsService::resetAttemptsForAccountChange()
{
    m_openAttempts.removeIf([](const auto &entry) { return !entry.value().outlivesAccountChange; });
    m_turnAttempts.clear();
}

AuthAttempt AnalyticsService::startAuthAttempt(AuthAttemptMethod method, AuthAttemptMode mode)
{
    OpenAttempt attempt = newAttempt();
    attempt.outlivesAccountChange = true;
    // The attempt must be in the table before the event is logged, because logAttemptEvent ignores
    // an unknown id.
    const AuthAttempt started{openNewAttempt(std::move(attempt)), method, mode};
    logAuthEvent(QStringLiteral("auth_attempt"), started, {});
    return started;
}

void AnalyticsService::logAuthEvent(const QString &name, const AuthAttempt &attempt, const AnalyticsParameters &extra)
{
    AnalyticsParameters parameters{
        {QStringLiteral("attempt_id"), attempt.id},
        {QStringLiteral("method"), json::rawValue(attempt.method)},
        {QStringLiteral("mode"), json::rawValue(attempt.mode)},
    };
    parameters.insert(extra); // the extra map wins
    logAttemptEvent(name, attempt.id, parameters);
}

void AnalyticsService::finishAuthAttempt(const AuthAttempt &attempt, AuthAttemptOutcome outcome,
    std::optional<AnalyticsFailureCategory> failureCategory)
{
    const auto open = m_openAttempts.constFind(attempt.id);
    // Already finished or never opened: a second call sends no second result.
    if (open == m_openAttempts.cend())
        return;
    logAuthEvent(QStringLiteral("auth_result"), attempt,
        {
            {QStringLiteral("outcome"), json::rawValue(outcome)},
            {QStringLiteral("failure_category"),
                failureCategory ? json::rawValue(*failureCategory) : QLatin1String("none")},
            {QStringLiteral("duration_ms"), durationMs(*open)},
        });
    // Removed after logging, as the result event and its duration both need the open entry.
    m_openAttempts.remove(attempt.id);
}

// Sends no event; the id just ties later events together. The entry stays until it is discarded or
// the account changes.
QString AnalyticsService::startFlow()
{
    return openNewAttempt(newAttempt());
}

// Belongs to no attempt, so repeated views are each logged.
void AnalyticsService::trackSurfaceView(AnalyticsSurface surface, AnalyticsEntryPoint entryPoint)
{
    logSchemaEvent(QStringLiteral("surface_view"),
        {
            {QStringLiteral("surface"), json::rawValue(surface)},
            {QStringLiteral("entry_point"), json::rawValue(entryPoint)},
        });
}

void AnalyticsService::trackSettingsPaneView(SettingsPane pane, AnalyticsEntryPoint entryPoint)
{
    trackSurfaceView(surfaceForSettingsPane(pane), entryPoint);
}

} // namespace quorell

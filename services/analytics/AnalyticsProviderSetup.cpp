// Provider-setup attempts of AnalyticsService: the checks and saves of the
// AI-connection screens.
#include "services/analytics/AnalyticsService.h"

#include "models/providers/ProviderCatalog.h"

namespace quorell {

namespace {

// A catalog slug or "claude_agent", in lower case; anything else is "unknown".
QString normalizedProvider(const QString &provider)
{
    // Lowered before the lookup, so "Claude_Agent" gives "claude_agent". A text that matches
    // nothing is replaced as a whole and does not reach the events.
    const QString slug = provider.toLower();
    if (ProviderCatalog::entry(slug) || slug == QLatin1String("claude_agent"))
        return slug;
    return QStringLiteral("unknown");
}

} // namespace

ProviderSetupAttempt AnalyticsService::startProviderSetupAttempt(ProviderSetupAction action, const QString &provider,
    ProviderSetupOrigin origin, const std::optional<QString> &flowId, const std::optional<QString> &retryOf,
    ProviderSetupConnection selectedConnection)
{
    // An earlier attempt is named only while it is still in the table; one that was discarded or
    // dropped at an account change gives "none".
    const QString retry = retryOf && m_openAttempts.contains(*retryOf) ? *retryOf : QStringLiteral("none");
    // The provider is normalized once and kept in the attempt, so the intent, the start and the
    // result all report the same spelling.
    const ProviderSetupAttempt attempt{openNewAttempt(newAttempt()), action, normalizedProvider(provider)};
    logProviderSetupEvent(QStringLiteral("provider_setup_intent"), attempt,
        {
            {QStringLiteral("flow_id"), flowId.value_or(QStringLiteral("none"))},
            {QStringLiteral("retry_of"), retry},
            {QStringLiteral("origin"), json::rawValue(origin)},
            {QStringLiteral("selected_connection"), json::rawValue(selectedConnection)},
        });
    return attempt;
}

void AnalyticsService::trackProviderSetupStarted(const ProviderSetupAttempt &attempt)
{
    // The value follows from the action alone: "no" for detect, "none" for any other action.
    const QString cacheHit =
        attempt.action == ProviderSetupAction::detect ? QStringLiteral("no") : QStringLiteral("none");
    logProviderSetupEvent(QStringLiteral("provider_setup_started"), attempt, {{QStringLiteral("cache_hit"), cacheHit}});
}

// Puts the id, action and provider in front of the event's own parameters. The send goes through
// logAttemptEvent, so repeating a name for the same attempt sends nothing, and keys outside that
// event's schema are dropped: "cache_hit" passes for "provider_setup_started" but not for
// "provider_setup_result".
void AnalyticsService::logProviderSetupEvent(const QString &name, const ProviderSetupAttempt &attempt,
    const AnalyticsParameters &extra)
{
    AnalyticsParameters parameters{
        {QStringLiteral("attempt_id"), attempt.id},
        {QStringLiteral("action"), json::rawValue(attempt.action)},
        {QStringLiteral("provider"), attempt.provider},
    };
    parameters.insert(extra); // the extra map wins
    logAttemptEvent(name, attempt.id, parameters);
}

void AnalyticsService::logProviderSetupResult(const ProviderSetupAttempt &attempt, ProviderSetupOutcome outcome,
    std::optional<AnalyticsFailureCategory> failureCategory,
    std::pair<ProviderSetupRoute, ProviderRelayState> resolution)
{
    // Without an open attempt there is no intent time to measure from, so the result is skipped.
    const auto open = m_openAttempts.constFind(attempt.id);
    if (open == m_openAttempts.cend())
        return;
    // The duration is read through the iterator while the arguments are built, before the call can
    // touch the table. Nothing here removes the attempt, so a following startProviderSetupAttempt
    // can still name it in "retry_of".
    logProviderSetupEvent(QStringLiteral("provider_setup_result"), attempt,
        {
            {QStringLiteral("outcome"), json::rawValue(outcome)},
            {QStringLiteral("failure_category"),
                failureCategory ? json::rawValue(*failureCategory) : QStringLiteral("none")},
            {QStringLiteral("resolved_route"), json::rawValue(resolution.first)},
            {QStringLiteral("relay_state"), json::rawValue(resolution.second)},
            {QStringLiteral("duration_ms"), durationMs(*open)},
        });
}

} // namespace quorell

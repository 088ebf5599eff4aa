// Feature attempts of AnalyticsService: one user action from its first
// gesture to its result.
#include "services/analytics/AnalyticsService.h"

#include "base/text/UUID.h"
#include "services/analytics/FailureCategory.h"

namespace quorell {

// Sends the intent and returns the id that ties the later result to it. A one-shot action is
// logged but never stored, so a later finish for its id finds nothing and sends nothing.
FeatureAttempt AnalyticsService::startFeatureAttempt(FeatureAction action, AnalyticsEntryPoint entryPoint,
    const std::optional<QString> &flowId)
{
    const QString id = text::newUuid(text::LetterCase::lower);
    const AnalyticsParameters parameters{
        {QStringLiteral("feature"), featureName(action)},
        {QStringLiteral("action"), actionName(action)},
        {QStringLiteral("entry_point"), json::rawValue(entryPoint)},
        {QStringLiteral("attempt_id"), id},
        {QStringLiteral("flow_id"), flowId.value_or(QStringLiteral("none"))},
    };
    if (isOneShot(action)) {
        logSchemaEvent(QStringLiteral("action_intent"), parameters);
    } else {
        OpenAttempt attempt = newAttempt();
        // The account is noted at the start, since only this owner may later commit or finish the
        // attempt through openAttemptOfCurrentAccount.
        attempt.owner = m_currentAccount();
        m_openAttempts.insert(id, std::move(attempt));
        logAttemptEvent(QStringLiteral("action_intent"), id, parameters);
    }
    return {id, action};
}

// Callers must go on with the returned attempt, as its id may differ. The first commit of an open
// attempt A returns A; committing A again, or after it has finished, opens B with its own intent
// and returns B.
FeatureAttempt AnalyticsService::commitFeatureAttempt(const FeatureAttempt &attempt)
{
    if (const std::optional<OpenAttempt> open = openAttemptOfCurrentAccount(attempt.id); open && !open->committed) {
        // The lookup above returned a copy, so the flag has to be set in the table itself. The key
        // is known to exist here, so the subscript adds no empty entry.
        m_openAttempts[attempt.id].committed = true;
        return attempt;
    }
    const FeatureAttempt fresh = startFeatureAttempt(attempt.action, AnalyticsEntryPoint::inlineContent, std::nullopt);
    markFeatureAttemptCommitted(fresh);
    return fresh;
}

void AnalyticsService::markFeatureAttemptCommitted(const FeatureAttempt &attempt)
{
    const auto open = m_openAttempts.find(attempt.id);
    if (open != m_openAttempts.end())
        open->committed = true;
}

void AnalyticsService::finishFeatureAttempt(const QString &id, FeatureAction action, FeatureAttemptOutcome outcome,
    std::optional<AnalyticsFailureCategory> failureCategory)
{
    const std::optional<OpenAttempt> open = openAttemptOfCurrentAccount(id);
    if (!open)
        return;
    // A cancel is ignored once the user has committed; settleFeatureAttempt gets past this by
    // clearing the flag first.
    if (outcome == FeatureAttemptOutcome::cancelled && open->committed)
        return; // still waiting for the result the user committed to
    // A category counts only for a failure: success with a category still sends "none", and
    // failure without one sends "unknown".
    QLatin1String category("none");
    if (outcome == FeatureAttemptOutcome::failure)
        category = json::rawValue(failureCategory.value_or(AnalyticsFailureCategory::unknown));
    logAttemptEvent(QStringLiteral("action_result"), id,
        {
            {QStringLiteral("feature"), featureName(action)},
            {QStringLiteral("action"), actionName(action)},
            {QStringLiteral("attempt_id"), id},
            {QStringLiteral("outcome"), json::rawValue(outcome)},
            {QStringLiteral("failure_category"), category},
            {QStringLiteral("duration_ms"), durationMs(*open)},
        });
    // Removed only after the result is logged. A second finish with the same id then returns
    // early, so each attempt gets one result.
    m_openAttempts.remove(id);
}

void AnalyticsService::settleFeatureAttempt(const FeatureAttempt &attempt, std::optional<bool> succeeded)
{
    if (!succeeded) {
        // Clearing the commitment first lets the cancel below through. An unknown id is left
        // alone, as find adds no entry.
        const auto open = m_openAttempts.find(attempt.id);
        if (open != m_openAttempts.end())
            open->committed = false;
        finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::cancelled, std::nullopt);
    } else if (*succeeded) {
        finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
    } else {
        finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            AnalyticsFailureCategory::unknown);
    }
}

void AnalyticsService::finishFeatureAttempt(const FeatureAttempt &attempt, const std::exception_ptr &failure)
{
    // A null exception pointer tests false and means success.
    if (failure)
        finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            analyticsFailureCategory(failure));
    else
        finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
}

} // namespace quorell

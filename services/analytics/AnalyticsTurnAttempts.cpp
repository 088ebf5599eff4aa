// Turn attempts of AnalyticsService: a conversation turn from send to its
// terminal state to the moment its answer is shown.
#include "services/analytics/AnalyticsService.h"

namespace quorell {

// Opens a fresh attempt for each send, a retry included, and returns its id for linkTurnAttempt
// and finishTurnAttempt to use. A retry is tied to the earlier attempt only through "retry_of".
QString AnalyticsService::startTurnAttempt(TurnAttemptSurface surface, TurnRoute route,
    const QStringList &retryMessageIds)
{
    // The first listed message that still leads to an open attempt wins; "none" is sent when no
    // message does.
    QString retryOf = QStringLiteral("none");
    for (const QString &messageId : retryMessageIds) {
        if (const std::optional<QString> earlier = turnAttemptId(messageId)) {
            retryOf = *earlier;
            break;
        }
    }
    OpenAttempt attempt = newAttempt();
    // The route is stored on the attempt because turnParameters reads it back for the later
    // events, which are not given it again.
    attempt.route = route;
    const QString id = openNewAttempt(std::move(attempt));
    logAttemptEvent(QStringLiteral("turn_send_intent"), id,
        {
            {QStringLiteral("attempt_id"), id},
            {QStringLiteral("retry_of"), retryOf},
            {QStringLiteral("surface"), json::rawValue(surface)},
            {QStringLiteral("selected_route"), json::rawValue(route)},
        });
    return id;
}

std::optional<QString> AnalyticsService::turnAttemptId(const QString &messageId) const
{
    const auto link = m_turnAttempts.constFind(messageId);
    // A link counts only while its attempt is open, so a message linked to a closed attempt is
    // treated like one that was never linked.
    if (link == m_turnAttempts.cend() || !m_openAttempts.contains(*link))
        return std::nullopt;
    return *link;
}

// Without an id this only looks up the link the message already has. An id that is not open gives
// nullopt and leaves an existing link untouched; an open one replaces it. Several messages may
// share one attempt.
std::optional<QString> AnalyticsService::linkTurnAttempt(const std::optional<QString> &attemptId,
    const QString &messageId)
{
    if (!attemptId)
        return turnAttemptId(messageId);
    if (!m_openAttempts.contains(*attemptId))
        return std::nullopt;
    m_turnAttempts.insert(messageId, *attemptId);
    return attemptId;
}

AnalyticsParameters AnalyticsService::turnParameters(const QString &attemptId, const OpenAttempt &attempt) const
{
    return {
        {QStringLiteral("attempt_id"), attemptId},
        {QStringLiteral("selected_route"), json::rawValue(attempt.route.value_or(TurnRoute::unknown))},
        {QStringLiteral("duration_ms"), durationMs(attempt)},
    };
}

void AnalyticsService::finishTurnAttempt(const QString &attemptId, TurnAttemptOutcome outcome,
    std::optional<AnalyticsFailureCategory> failureCategory)
{
    const auto open = m_openAttempts.constFind(attemptId);
    if (open == m_openAttempts.cend())
        return;
    // A cancelled turn is not a failure: a category passed with it is dropped and "none" is sent.
    // A failure without a category sends "unknown".
    const bool failed = outcome == TurnAttemptOutcome::failure || outcome == TurnAttemptOutcome::notAccepted;
    AnalyticsParameters parameters = turnParameters(attemptId, *open);
    parameters.insert(QStringLiteral("outcome"), json::rawValue(outcome));
    parameters.insert(QStringLiteral("failure_category"),
        failed ? json::rawValue(failureCategory.value_or(AnalyticsFailureCategory::unknown)) : QLatin1String("none"));
    const bool sent = logAttemptEvent(QStringLiteral("turn_terminal"), attemptId, parameters);
    // trackTurnsRendered requires this flag, so a success whose terminal event was not sent gets
    // no "turn_rendered" either.
    if (sent && outcome == TurnAttemptOutcome::success)
        m_openAttempts[attemptId].succeeded = true;
    // The attempt stays open so that "turn_rendered" can follow.
}

void AnalyticsService::trackTurnsRendered(const QStringList &messageIds)
{
    // Ids are gathered without repeats first: two messages linked to the same attempt give one
    // event, not two.
    QStringList attemptIds;
    for (const QString &messageId : messageIds) {
        if (const std::optional<QString> id = turnAttemptId(messageId); id && !attemptIds.contains(*id))
            attemptIds.append(*id);
    }
    for (const QString &id : attemptIds) {
        const auto open = m_openAttempts.constFind(id);
        if (open != m_openAttempts.cend() && open->succeeded)
            logAttemptEvent(QStringLiteral("turn_rendered"), id, turnParameters(id, *open));
    }
}

} // namespace quorell

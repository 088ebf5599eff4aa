/*
 * Holds the allow-list of schema events as a table from event name to permitted parameter keys.
 * Each key set is written as one space-separated string, which a small helper splits when the
 * table is first asked for. The attempt code builds its parameters against these sets, so the two
 * have to change together.
 */
#include "services/analytics/AnalyticsSchema.h"

#include <QtCore/QStringList>

namespace quorell {

namespace {

// Words must be separated by exactly one space: split keeps empty parts, so a double space would
// add an empty key. Repeated words collapse in the set.
QSet<QString> keys(const char *spaceSeparated)
{
    const QStringList list = QString::fromLatin1(spaceSeparated).split(QLatin1Char(' '));
    return QSet<QString>(list.cbegin(), list.cend());
}

} // namespace

const QHash<QString, QSet<QString>> &analyticsEventSchemas()
{
    // Built on the first call and then shared, so the returned reference stays valid between
    // calls. A new parameter needs its key here too, or it is dropped without notice;
    // startFeatureAttempt, for one, sends exactly the five keys of "action_intent".
    static const QHash<QString, QSet<QString>> schemas{
        {QStringLiteral("provider_setup_intent"),
            keys("flow_id attempt_id retry_of action provider origin selected_connection")},
        {QStringLiteral("provider_setup_started"), keys("attempt_id action provider cache_hit")},
        {QStringLiteral("provider_setup_result"),
            keys("attempt_id action provider outcome failure_category resolved_route relay_state duration_ms")},
        {QStringLiteral("provider_setup_error_shown"), keys("attempt_id action provider failure_category")},
        {QStringLiteral("auth_attempt"), keys("attempt_id method mode")},
        {QStringLiteral("auth_result"), keys("attempt_id method mode outcome failure_category duration_ms")},
        {QStringLiteral("onboarding_result"), keys("flow_id disposition last_step persisted")},
        {QStringLiteral("turn_send_intent"), keys("attempt_id retry_of surface selected_route")},
        {QStringLiteral("turn_terminal"), keys("attempt_id outcome failure_category selected_route duration_ms")},
        {QStringLiteral("turn_rendered"), keys("attempt_id selected_route duration_ms")},
        {QStringLiteral("surface_view"), keys("surface entry_point")},
        {QStringLiteral("action_intent"), keys("feature action entry_point attempt_id flow_id")},
        {QStringLiteral("action_result"), keys("feature action attempt_id outcome failure_category duration_ms")},
    };
    return schemas;
}

} // namespace quorell

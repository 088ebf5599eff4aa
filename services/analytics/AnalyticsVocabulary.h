#pragma once

#include "base/error/ErrorCategory.h"
#include "base/json/RawValue.h"

#include <QtCore/QMap>
#include <QtCore/QString>

#include <array>
#include <optional>

// The words product analytics sends as parameter values: lower case, joined
// by underscores, exactly as written in the tables. Unrecognised inputs fall
// to "unknown".
namespace quorell {

// A map of texts, as health-check details and account configurations come.
using TextMap = QMap<QString, QString>;

// Why an attempt failed ("failure_category"; "none" when it did not fail): the
// category an error gives itself, under its analytics name.
using AnalyticsFailureCategory = ErrorCategory;

constexpr auto rawValues(AnalyticsFailureCategory)
{
    using C = AnalyticsFailureCategory;
    return std::to_array<json::RawValue<C>>({
        {C::notFound, "not_found"},
        {C::authRequired, "auth_required"},
        {C::authRejected, "auth_rejected"},
        {C::permissionRequired, "permission_required"},
        {C::relayOffline, "relay_offline"},
        {C::network, "network"},
        {C::timeout, "timeout"},
        {C::invalidConfiguration, "invalid_configuration"},
        {C::serverError, "server_error"},
        {C::refused, "refused"},
        {C::verificationFailed, "verification_failed"},
        {C::notReady, "not_ready"},
        {C::unknown, "unknown"},
    });
}

// Where a user action or a surface view started ("entry_point").
enum class AnalyticsEntryPoint {
    sidebar,
    placesRow,
    tabBar,
    switcher,
    toolbar,
    menuCommand,
    menuBar,
    inlineContent, // "inline": a control inside the content itself
    overviewCard,
    deepLink,
    notification,
    liveActivity,
    settingsPane,
    unknown,
};

constexpr auto rawValues(AnalyticsEntryPoint)
{
    using E = AnalyticsEntryPoint;
    return std::to_array<json::RawValue<E>>({
        {E::sidebar, "sidebar"},
        {E::placesRow, "places_row"},
        {E::tabBar, "tab_bar"},
        {E::switcher, "switcher"},
        {E::toolbar, "toolbar"},
        {E::menuCommand, "menu_command"},
        {E::menuBar, "menu_bar"},
        {E::inlineContent, "inline"},
        {E::overviewCard, "overview_card"},
        {E::deepLink, "deep_link"},
        {E::notification, "notification"},
        {E::liveActivity, "live_activity"},
        {E::settingsPane, "settings_pane"},
        {E::unknown, "unknown"},
    });
}

// How a conversation turn reaches its model ("selected_route").
enum class TurnRoute { byokCloud, hermes, openclaw, localAgent, openaiCompatible, unknown };

constexpr auto rawValues(TurnRoute)
{
    return std::to_array<json::RawValue<TurnRoute>>({
        {TurnRoute::byokCloud, "byok_cloud"},
        {TurnRoute::hermes, "hermes"},
        {TurnRoute::openclaw, "openclaw"},
        {TurnRoute::localAgent, "local_agent"},
        {TurnRoute::openaiCompatible, "openai_compatible"},
        {TurnRoute::unknown, "unknown"},
    });
}

// The route of a turn answered by an agent of the given provider.
// threadHasClaude: the conversation carries Claude settings (the chat view
// model sets it when it does, the send queue always, the new-thread composer
// never).
TurnRoute turnRoute(const std::optional<QString> &provider, bool threadHasClaude);

// The install channel sent as "build_channel": "app_store", "sandbox",
// "debug" or "unknown". Linux has no store receipt to read: a build with
// assertions on is a developer's ("debug"); any other cannot tell ("unknown").
QString detectBuildChannel();

} // namespace quorell

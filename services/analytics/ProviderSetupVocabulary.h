#pragma once

#include "base/json/RawValue.h"
#include "services/analytics/AnalyticsVocabulary.h"

#include <QtCore/QString>

#include <array>
#include <optional>
#include <utility>

// How an AI connection being set up is reached, as the provider-setup
// events name it.
namespace quorell {

// What a provider-setup attempt does ("action").
enum class ProviderSetupAction { detect, manualCheck, save, test };

constexpr auto rawValues(ProviderSetupAction)
{
    using A = ProviderSetupAction;
    return std::to_array<json::RawValue<A>>({
        {A::detect, "detect"},
        {A::manualCheck, "manual_check"},
        {A::save, "save"},
        {A::test, "test"},
    });
}

// How the user came to set a provider up ("origin").
enum class ProviderSetupOrigin { detectExplicit, passiveOffer, manual };

constexpr auto rawValues(ProviderSetupOrigin)
{
    using O = ProviderSetupOrigin;
    return std::to_array<json::RawValue<O>>({
        {O::detectExplicit, "detect_explicit"},
        {O::passiveOffer, "passive_offer"},
        {O::manual, "manual"},
    });
}

// The connection chosen in the form ("selected_connection").
enum class ProviderSetupConnection { automatic, localAgent, direct, baseUrl, gateway, notApplicable };

constexpr auto rawValues(ProviderSetupConnection)
{
    using C = ProviderSetupConnection;
    return std::to_array<json::RawValue<C>>({
        {C::automatic, "auto"},
        {C::localAgent, "local_agent"},
        {C::direct, "direct"},
        {C::baseUrl, "base_url"},
        {C::gateway, "gateway"},
        {C::notApplicable, "not_applicable"},
    });
}

// The route a check actually took ("resolved_route").
enum class ProviderSetupRoute { direct, macRelay, gateway, cloud, unknown };

constexpr auto rawValues(ProviderSetupRoute)
{
    using R = ProviderSetupRoute;
    return std::to_array<json::RawValue<R>>({
        {R::direct, "direct"},
        {R::macRelay, "mac_relay"},
        {R::gateway, "gateway"},
        {R::cloud, "cloud"},
        {R::unknown, "unknown"},
    });
}

// The state of this computer's relay for the check ("relay_state").
enum class ProviderRelayState { connected, offline, notApplicable, unknown };

constexpr auto rawValues(ProviderRelayState)
{
    using S = ProviderRelayState;
    return std::to_array<json::RawValue<S>>({
        {S::connected, "connected"},
        {S::offline, "offline"},
        {S::notApplicable, "not_applicable"},
        {S::unknown, "unknown"},
    });
}

// How a provider-setup attempt ended ("outcome"); noneFound: a detection
// found nothing to set up.
enum class ProviderSetupOutcome { success, noneFound, failure, cancelled };

constexpr auto rawValues(ProviderSetupOutcome)
{
    using O = ProviderSetupOutcome;
    return std::to_array<json::RawValue<O>>({
        {O::success, "success"},
        {O::noneFound, "none_found"},
        {O::failure, "failure"},
        {O::cancelled, "cancelled"},
    });
}

// One provider-setup attempt: its id, what it does and the provider,
// normalised to a catalog slug, "claude_agent" or "unknown".
struct ProviderSetupAttempt
{
    QString id{};
    ProviderSetupAction action = ProviderSetupAction::detect;
    QString provider{};

    friend bool operator==(const ProviderSetupAttempt &, const ProviderSetupAttempt &) = default;
};

// Which failure of which attempt a screen is showing.
struct ProviderSetupFailure
{
    ProviderSetupAttempt attempt{};
    AnalyticsFailureCategory category = AnalyticsFailureCategory::unknown;

    friend bool operator==(const ProviderSetupFailure &, const ProviderSetupFailure &) = default;
};

// The connection the form has chosen. provider: the form's provider,
// lower-cased; hermesTransport and gatewayUrl: the form's texts.
ProviderSetupConnection selectedConnection(const QString &provider, const QString &hermesTransport,
    const QString &gatewayUrl);

// The route and relay state of a provider check. configuration: the
// account's configuration, absent when the caller has none; status and
// details: the health check's result.
std::pair<ProviderSetupRoute, ProviderRelayState> resolveProviderSetupRoute(const QString &provider,
    const std::optional<TextMap> &configuration, const std::optional<QString> &status, const TextMap &details);

} // namespace quorell

/*
 * Works out which connection the form selects and which route a finished check took. Both
 * functions depend only on their arguments, and the order of their tests decides the result.
 */
#include "services/analytics/ProviderSetupVocabulary.h"

#include "base/text/Whitespace.h"
#include "models/providers/ProviderCatalog.h"

namespace quorell {

namespace {

bool hasNonEmpty(const TextMap &map, QLatin1String key)
{
    return !map.value(key).isEmpty();
}

} // namespace

ProviderSetupConnection selectedConnection(const QString &provider, const QString &hermesTransport,
    const QString &gatewayUrl)
{
    using C = ProviderSetupConnection;
    if (provider == QLatin1String("hermes")) {
        // Stray spaces and capitals are tolerated: " Direct " gives direct. Text matching none of
        // the three candidates counts as automatic.
        const QString transport = text::trimWhitespaceAndNewlines(hermesTransport).toLower();
        for (const C candidate : {C::automatic, C::localAgent, C::direct}) {
            if (transport == json::rawValue(candidate))
                return candidate;
        }
        return C::automatic;
    }
    if (provider == QLatin1String("openclaw"))
        return text::isBlank(gatewayUrl) ? C::baseUrl : C::gateway;
    return C::notApplicable;
}

std::pair<ProviderSetupRoute, ProviderRelayState> resolveProviderSetupRoute(const QString &provider,
    const std::optional<TextMap> &configuration, const std::optional<QString> &status, const TextMap &details)
{
    using R = ProviderSetupRoute;
    using S = ProviderRelayState;
    const std::optional<ProviderCatalog::Entry> entry = ProviderCatalog::entry(provider);
    const bool hostedProvider = entry && !entry->isLocalServer;
    // Without a status no route is claimed, but a hosted provider is already known to need no
    // relay.
    if (!status)
        return {R::unknown, hostedProvider ? S::notApplicable : S::unknown};
    if (hostedProvider)
        return {R::cloud, S::notApplicable};
    const QLatin1String gatewayUrl("gateway_url");
    // This provider has no catalog row, so its route is judged by the status alone.
    if (provider == QLatin1String("claude_agent")) {
        if (*status == QLatin1String("healthy"))
            return {R::macRelay, S::connected};
        if (*status == QLatin1String("disconnected"))
            return {R::unknown, S::offline};
        return {R::unknown, S::unknown};
    }
    // An agent id proves the relay connected, whatever the status says, so this precedes the
    // "disconnected" test. For hermes with an agent id and a configuration lacking "gateway_url",
    // the result is macRelay and connected.
    if (hasNonEmpty(details, QLatin1String("agent_id"))) {
        if (!configuration)
            return {provider == QLatin1String("openclaw") ? R::unknown : R::macRelay, S::connected};
        return {hasNonEmpty(*configuration, gatewayUrl) ? R::gateway : R::macRelay, S::connected};
    }
    if (*status == QLatin1String("disconnected"))
        return {R::unknown, S::offline};
    if (*status == QLatin1String("healthy"))
        return {R::direct, S::notApplicable};
    // For other statuses, such as "invalid", direct is reported only if a configuration is present
    // and names no gateway.
    if (!configuration || hasNonEmpty(*configuration, gatewayUrl))
        return {R::unknown, S::unknown};
    return {R::direct, S::notApplicable};
}

} // namespace quorell

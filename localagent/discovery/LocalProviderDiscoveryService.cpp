#include "localagent/discovery/LocalProviderDiscoveryService.h"

#include "base/text/Whitespace.h"
#include "localagent/discovery/DecimalInteger.h"
#include "localagent/discovery/HermesDotEnvCredentialSource.h"
#include "localagent/discovery/LocalGatewayFiles.h"
#include "localagent/discovery/LocalProviderModelIds.h"
#include "localagent/discovery/LocalProviderProbeTransport.h"
#include "localagent/discovery/OpenClawConfigCredentialSource.h"
#include "localagent/shell/LocalAgentShellListeners.h"

#include <QtCore/QUrl>

#include <algorithm>
#include <vector>

namespace quorell {

namespace {

constexpr int highestPort = 65535;

bool isServerPort(qint64 port)
{
    return port >= 1 && port <= highestPort;
}

QString loopbackBase(int port)
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(port);
}

QStringList modelsOf(const QByteArray &body)
{
    return LocalProviderDiscovery::parseModelIds(body).value_or(QStringList());
}

// Replaces the ports that "from=to" entries name; the rest stay.
void movePorts(QList<LocalProviderDiscoveryService::KnownEndpoint> &endpoints, QStringView overrides)
{
    for (const QStringView entry : overrides.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0)
            continue;
        const std::optional<qint64> from =
            LocalProviderDiscovery::decimalInteger(text::trimWhitespaceAndNewlines(entry.first(equals)));
        const std::optional<qint64> to =
            LocalProviderDiscovery::decimalInteger(text::trimWhitespaceAndNewlines(entry.sliced(equals + 1)));
        if (!from || !to || !isServerPort(*to))
            continue;
        for (LocalProviderDiscoveryService::KnownEndpoint &endpoint : endpoints)
            if (endpoint.port == *from)
                endpoint.port = static_cast<int>(*to);
    }
}

QCoro::Task<std::optional<DetectedLocalProvider>> probeEndpoint(LocalProviderProbeTransport &transport,
    LocalProviderDiscoveryService::KnownEndpoint endpoint, CancellationToken token)
{
    const LocalGatewayCredentialSource *source = endpoint.credentialSource.get();
    const std::optional<qint64> configuredPort = source ? source->port() : std::nullopt;
    const std::optional<QString> key = source ? source->apiKey() : std::nullopt;
    const int port =
        configuredPort && isServerPort(*configuredPort) ? static_cast<int>(*configuredPort) : endpoint.port;
    const QUrl url(loopbackBase(port) + endpoint.path, QUrl::StrictMode);
    if (!url.isValid())
        co_return std::nullopt;
    // A command of the shell tool may listen there as long as it runs (none
    // outlives it): its answer would be bait for the key and, once added,
    // for the person's prompts.
    if (LocalAgentShellHelper::commandMayListenAt(quint16(port)))
        co_return std::nullopt;

    DetectedLocalProvider detection{
        .id = endpoint.provider + u'-' + QString::number(port),
        .provider = endpoint.provider,
        .displayName = endpoint.displayName,
        .baseURL = loopbackBase(port),
        .gatewayURL = endpoint.provider == QLatin1String("openclaw")
            ? std::optional<QString>(QStringLiteral("ws://127.0.0.1:") + QString::number(port))
            : std::nullopt,
        .port = port,
        .supportsLocalCredentialGrant = source != nullptr,
    };
    if (key && !key->isEmpty()) {
        const LocalProviderProbeResult keyed = co_await transport.fetch(url, key, token);
        if (keyed.kind == LocalProviderProbeResult::Kind::body) {
            detection.models = modelsOf(keyed.body);
            detection.apiKey = key;
            co_return detection;
        }
        // A key the server refuses is dropped: the keyless probe decides.
    }
    const LocalProviderProbeResult open = co_await transport.fetch(url, std::nullopt, token);
    switch (open.kind) {
    case LocalProviderProbeResult::Kind::body:
        detection.models = modelsOf(open.body);
        co_return detection;
    case LocalProviderProbeResult::Kind::unauthorized:
        detection.requiresManualKey = true;
        co_return detection;
    case LocalProviderProbeResult::Kind::noAnswer:
        break;
    }
    co_return std::nullopt;
}

} // namespace

QList<LocalProviderDiscoveryService::KnownEndpoint> LocalProviderDiscoveryService::defaultEndpoints(
    const LocalGatewayFiles &files, QStringView portOverrides)
{
    const QString models = QStringLiteral("/v1/models");
    QList<KnownEndpoint> endpoints{
        {18789, QStringLiteral("openclaw"), QStringLiteral("OpenClaw"), models,
            std::make_shared<const OpenClawConfigCredentialSource>(files)},
        {8642, QStringLiteral("hermes"), QStringLiteral("Hermes (local relay)"), models,
            std::make_shared<const HermesDotEnvCredentialSource>(files)},
        {1234, QStringLiteral("openai_compatible"), QStringLiteral("LM Studio"), models, nullptr},
        {11434, QStringLiteral("openai_compatible"), QStringLiteral("Ollama"), models, nullptr},
    };
    movePorts(endpoints, portOverrides);
    return endpoints;
}

QCoro::Task<QList<DetectedLocalProvider>> LocalProviderDiscoveryService::discover(CancellationToken token) const
{
    LocalProviderProbeTransport &transport = m_transport;
    // Each probe runs up to its first request here, so all are under way at once.
    std::vector<QCoro::Task<std::optional<DetectedLocalProvider>>> probes;
    for (const KnownEndpoint &endpoint : m_endpoints)
        probes.push_back(probeEndpoint(transport, endpoint, token));
    QList<DetectedLocalProvider> found;
    for (QCoro::Task<std::optional<DetectedLocalProvider>> &probe : probes)
        if (std::optional<DetectedLocalProvider> detection = co_await std::move(probe))
            found.append(std::move(*detection));
    // Two rows may reach one server on one port: both stay, in table order.
    std::stable_sort(found.begin(), found.end(),
        [](const DetectedLocalProvider &a, const DetectedLocalProvider &b) { return a.port < b.port; });
    co_return found;
}

QCoro::Task<std::optional<DetectedLocalProvider>> LocalProviderDiscoveryService::probeAddress(
    LocalServerAddress address, QString provider, QString displayName, CancellationToken token) const
{
    if (!isServerPort(address.port) || address.host.isEmpty())
        co_return std::nullopt;
    const auto known = std::find_if(m_endpoints.cbegin(), m_endpoints.cend(),
        [&address](const KnownEndpoint &endpoint) { return endpoint.port == address.port; });
    const QString path = known != m_endpoints.cend() ? known->path : QStringLiteral("/v1/models");
    LocalProviderProbeTransport &transport = m_transport;

    const QString base = address.scheme + QStringLiteral("://") + hostPort(address.host, address.port);
    const QUrl url(base + path, QUrl::StrictMode);
    // The text must name the host it was typed with, not another one read into it.
    if (!url.isValid() || url.port() != address.port || url.host().compare(address.host, Qt::CaseInsensitive) != 0)
        co_return std::nullopt;

    const LocalProviderProbeResult result = co_await transport.fetch(url, std::nullopt, token);
    if (result.kind == LocalProviderProbeResult::Kind::noAnswer)
        co_return std::nullopt;
    const bool onLoopbackByDefault =
        address.scheme == QLatin1String("http") && address.host == QLatin1String("127.0.0.1");
    co_return DetectedLocalProvider{
        .id = onLoopbackByDefault
            ? provider + u'-' + QString::number(address.port)
            : provider + u'-' + address.scheme + u'-' + address.host + u'-' + QString::number(address.port),
        .provider = provider,
        .displayName = displayName,
        .baseURL = base,
        .port = address.port,
        .models = result.kind == LocalProviderProbeResult::Kind::body ? modelsOf(result.body) : QStringList(),
        .requiresManualKey = result.kind == LocalProviderProbeResult::Kind::unauthorized,
    };
}

std::optional<QString> LocalProviderDiscoveryService::provider(int port) const
{
    const auto known = std::find_if(m_endpoints.cbegin(), m_endpoints.cend(),
        [port](const KnownEndpoint &endpoint) { return endpoint.port == port; });
    return known != m_endpoints.cend() ? std::optional<QString>(known->provider) : std::nullopt;
}

} // namespace quorell

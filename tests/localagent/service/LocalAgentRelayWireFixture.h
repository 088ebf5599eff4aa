#pragma once

// The local agent service against the fake backend's registration and relay
// on loopback: a real API client, Qt's WebSocket client and the service's
// own socket over it, the backend's relay routes accepting "id-token-1" for
// "uid-1", and runtimes that record what the relay asks of them.

#include "api/localagents/LocalAgentEndpoints.h"
#include "localagent/service/LocalAgentService.h"
#include "localagent/service/LocalAgentWebSocket.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/analytics/AnalyticsService.h"
#include "services/journeys/Journeys.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/localagent/service/RecordingRuntimes.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tests/support/RecordingSignposter.h"
#include "tools/fakebackend/LocalAgentRelayRoutes.h"

#include <chrono>
#include <memory>

namespace quorell::test {

class LocalAgentRelayWireFixture : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        routes = std::make_unique<fake::LocalAgentRelayRoutes>(backend,
            fake::LocalAgentRelayRoutes::acceptingToken("id-token-1", QStringLiteral("uid-1")));
    }

    // The service's bindings on loopback, with the test's tool calls and
    // sealing.
    LocalAgentService::Dependencies serviceDependencies(LocalAgentToolCallHandler handleToolCall,
        LocalAgentOutboundSealing sealOutbound)
    {
        return {
            .defaults = defaults,
            .analytics = analytics,
            .journeys = journeys,
            .clock = clock,
            .runtimes = runtimes,
            .currentUserID = [this] { return signedIn; },
            .idToken = [this](std::optional<QString> uid) { return wireIdToken(std::move(uid)); },
            .isAuthenticated = [this] { return signedIn.has_value(); },
            .loadProviderAccounts = {},
            .registerAgent =
                [this](LocalAgentRegisterBody body, QString uid, CancellationToken token) {
                    return registerLocalAgent(std::move(body), std::move(uid), *client, std::move(token));
                },
            .backendHost = [this] { return backend.baseUrl().toString(); },
            .makeSocket = &LocalAgentWebSocket::make,
            .hostName = QStringLiteral("wire-box"),
            .osVersion = QStringLiteral("Debian 12"),
            .makeUUID = [] { return QUuid::fromString(QStringLiteral("{feedbeef-0000-4000-8000-000000000000}")); },
            .handleToolCall = std::move(handleToolCall),
            .sealOutbound = std::move(sealOutbound),
        };
    }

    // Switches local tools on and waits for the relay to connect.
    bool connectRelay()
    {
        service->setUserEnabled(true, AnalyticsEntryPoint::menuBar);
        pumpEvents();
        clock.advance(std::chrono::milliseconds(400));
        return pumpUntil([this] { return service->status() == LocalAgentServiceStatus::connected; });
    }

    QCoro::Task<std::optional<QString>> wireIdToken(std::optional<QString> uid)
    {
        if (!uid || uid != signedIn || !tokens.contains(*uid))
            co_return std::nullopt;
        co_return std::optional<QString>(tokens.value(*uid));
    }

    RecordingAnalyticsClient analyticsClient;
    RecordingCrashReportClient crashReports;
    AnalyticsService analytics{{.client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [this] { return signedIn; },
        .info = info,
        .clock = clock}};
    RecordingSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    RecordingRuntimes runtimes;
    std::unique_ptr<fake::LocalAgentRelayRoutes> routes;
    std::unique_ptr<LocalAgentService> service;
};

} // namespace quorell::test

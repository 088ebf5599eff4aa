#pragma once

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "localagent/service/LocalAgentDefaults.h"
#include "localagent/service/LocalAgentService.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/analytics/AnalyticsService.h"
#include "services/journeys/Journeys.h"
#include "tests/localagent/service/RecordingRuntimes.h"
#include "tests/localagent/service/ScriptedRelaySocket.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tests/support/RecordingSignposter.h"

#include <gtest/gtest.h>

#include <QtCore/QList>

#include <exception>
#include <memory>

namespace quorell::test {

// A local agent service over scripted dependencies: a signed-in "uid-a"
// whose token is "token-a", a registration the test answers (at once by
// default), relay sockets the test plays the backend of (opened at once
// by default), recording runtimes and a tool dispatcher that records calls.
class LocalAgentServiceTest : public ::testing::Test
{
protected:
    struct Registration
    {
        LocalAgentRegisterBody body;
        QString uid;
    };

    LocalAgentService &service()
    {
        if (!m_service)
            m_service = std::make_unique<LocalAgentService>(dependencies());
        return *m_service;
    }

    LocalAgentService::Dependencies dependencies()
    {
        return {
            .defaults = defaults,
            .analytics = analytics,
            .journeys = journeys,
            .clock = clock,
            .runtimes = runtimes,
            .currentUserID = [this] { return uid; },
            .idToken = [this](std::optional<QString> expected) { return scriptedIdToken(std::move(expected)); },
            .isAuthenticated = [this] { return uid.has_value(); },
            .loadProviderAccounts = [this](QString, CancellationToken) { return scriptedAccounts(); },
            .registerAgent =
                [this](LocalAgentRegisterBody body, QString forUid, CancellationToken token) {
                    return scriptedRegistration(std::move(body), std::move(forUid), std::move(token));
                },
            .backendHost = [this] { return host; },
            .makeSocket =
                [this](qint64 maximumMessageSize) {
                    auto socket = std::make_shared<ScriptedRelaySocket>(maximumMessageSize);
                    if (opensAtOnce)
                        socket->finishOpening();
                    if (firstMessage)
                        socket->deliver(*firstMessage);
                    sockets.append(socket);
                    return std::shared_ptr<LocalAgentRelaySocket>(socket);
                },
            .hostName = QStringLiteral("Test-Box.local"),
            .osVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
            .makeUUID = [] { return QUuid::fromString(QStringLiteral("{0a1b2c3d-0000-4000-8000-000000000000}")); },
            .handleToolCall =
                [this](LocalAgentToolCall call, CancellationToken token) {
                    return scriptedToolCall(std::move(call), std::move(token));
                },
            .sealOutbound =
                [this](QString requestId, QJsonObject payload, LocalAgentPayloadStage stage) {
                    return scriptedSeal(std::move(requestId), std::move(payload), stage);
                },
        };
    }

    // Cancelled work ends while the fixture is still there.
    void TearDown() override
    {
        m_service.reset();
        pumpEvents();
        pumpEvents();
    }

    QCoro::Task<std::optional<QString>> scriptedIdToken(std::optional<QString> expected)
    {
        if (expected != uid)
            co_return std::nullopt;
        co_return std::optional<QString>(token);
    }
    QCoro::Task<QList<ProviderAccount>> scriptedAccounts()
    {
        ++accountLoads;
        if (accountsFailure)
            std::rethrow_exception(accountsFailure);
        co_return QList<ProviderAccount>(accounts);
    }
    QCoro::Task<LocalAgentStatusDTO> scriptedRegistration(LocalAgentRegisterBody body, QString forUid,
        CancellationToken cancellation)
    {
        registrations.append({body, forUid});
        const SharedCompletion<void> gate = registrationGate;
        co_await gate.wait(cancellation);
        if (registrationFailure)
            std::rethrow_exception(registrationFailure);
        co_return LocalAgentStatusDTO(registrationReply);
    }
    QCoro::Task<void> scriptedToolCall(LocalAgentToolCall call, CancellationToken cancellation)
    {
        toolCalls.append(call);
        const SharedCompletion<void> gate = toolGate;
        try {
            co_await gate.wait(cancellation);
        } catch (const Cancelled &) {
            cancelledToolCalls.append(call.requestId);
        }
        ++finishedToolCalls;
    }
    QCoro::Task<QJsonObject> scriptedSeal(QString requestId, QJsonObject payload, LocalAgentPayloadStage)
    {
        sealed.append(requestId);
        co_return QJsonObject{{QStringLiteral("openclaw_envelope"), QJsonObject{{QStringLiteral("sealed"), payload}}}};
    }

    ScriptedRelaySocket &socket(qsizetype index = -1) { return *sockets.at(index < 0 ? sockets.size() - 1 : index); }
    // Runs the service's pending work: posted tasks and due sleepers.
    void settle()
    {
        pumpEvents();
        pumpEvents();
        pumpEvents();
    }
    // Tasks just started begin their sleeps first.
    void advance(std::chrono::milliseconds step)
    {
        settle();
        clock.advance(step);
        settle();
    }
    // Switches local tools on and lets the debounced sync connect.
    void connectWithLocalTools()
    {
        service().setUserEnabled(true, AnalyticsEntryPoint::menuBar);
        advance(std::chrono::milliseconds(400));
    }
    static std::exception_ptr httpError(int status)
    {
        return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::nullopt}));
    }
    std::optional<QString> stored(const char *key) const
    {
        const QVariant value = defaults.values().value(QString::fromLatin1(key));
        return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
    }

    FakeClock clock;
    FakeUserDefaults defaults;
    FakeInfoDictionary info;
    RecordingAnalyticsClient analyticsClient;
    RecordingCrashReportClient crashReports;
    std::optional<QString> analyticsAccount = QStringLiteral("uid-a");
    AnalyticsService analytics{{.client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [this] { return analyticsAccount; },
        .info = info,
        .clock = clock}};
    RecordingSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    RecordingRuntimes runtimes;

    std::optional<QString> uid = QStringLiteral("uid-a");
    std::optional<QString> token = QStringLiteral("token-a");
    QString host = QStringLiteral("https://relay.test/");
    QList<ProviderAccount> accounts;
    std::exception_ptr accountsFailure;
    int accountLoads = 0;
    QList<Registration> registrations;
    SharedCompletion<void> registrationGate = [] {
        SharedCompletion<void> open;
        open.finish();
        return open;
    }();
    std::exception_ptr registrationFailure;
    LocalAgentStatusDTO registrationReply;
    bool opensAtOnce = true;
    std::optional<QJsonObject> firstMessage = QJsonObject{{QStringLiteral("type"), QStringLiteral("register_ack")}};
    QList<std::shared_ptr<ScriptedRelaySocket>> sockets;
    QList<LocalAgentToolCall> toolCalls;
    QStringList cancelledToolCalls;
    int finishedToolCalls = 0;
    SharedCompletion<void> toolGate;
    QStringList sealed;

private:
    std::unique_ptr<LocalAgentService> m_service;
};

} // namespace quorell::test

/*
 * Fills the service's dependencies with calls into the app's real API, identity, account and
 * system objects. Most entries are small lambdas that ask those objects anew at each call, so a
 * change of account shows without rebuilding anything. The host name and the system version are
 * read once, when live() runs.
 */
#include "localagent/service/LocalAgentService.h"

#include "api/client/AppEnvironment.h"
#include "api/localagents/LocalAgentEndpoints.h"
#include "api/provideraccounts/ProviderAccountsAPI.h"
#include "localagent/service/LocalAgentWebSocket.h"
#include "services/auth/AuthService.h"
#include "services/auth/SignedInAccount.h"

#include <QtCore/QSysInfo>

namespace quorell {

LocalAgentService::Dependencies LocalAgentService::live(APIClient &api, const InfoDictionary &info,
    IdentityClient &identity, const SignedInAccount &signedIn, const AuthService &auth, UserDefaults &defaults,
    AnalyticsService &analytics, Journeys &journeys, Clock &clock, LocalAgentRuntimes &runtimes)
{
    // The lambdas and reference members hold the arguments by reference, so those objects must
    // outlive the service. The two empty entries at the end have to be filled in before the
    // service is constructed, because its constructor hands them on to its parts.
    return {
        .defaults = defaults,
        .analytics = analytics,
        .journeys = journeys,
        .clock = clock,
        .runtimes = runtimes,
        .currentUserID = [&signedIn] { return signedIn.currentFirebaseUserID(); },
        .idToken = [&identity](std::optional<QString> uid) { return AuthService::idToken(identity, std::move(uid)); },
        .isAuthenticated = [&auth] { return auth.isAuthenticated(); },
        .loadProviderAccounts =
            [&api](QString uid, CancellationToken token) {
                return ProviderAccountsAPI::listAccounts(std::move(uid), api, std::move(token));
            },
        .registerAgent =
            [&api](LocalAgentRegisterBody body, QString uid, CancellationToken token) {
                return registerLocalAgent(std::move(body), std::move(uid), api, std::move(token));
            },
        .backendHost = [&info] { return backendHost(currentAppEnvironment(info), info); },
        .makeSocket = &LocalAgentWebSocket::make,
        // The desktop's host name serves as the device's name too.
        .hostName = QSysInfo::machineHostName(),
        .osVersion = QSysInfo::prettyProductName(),
        .makeUUID = [] { return QUuid::createUuid(); },
        .handleToolCall = {},
        .sealOutbound = {},
    };
}

} // namespace quorell

#pragma once

#include "services/analytics/AttemptVocabulary.h"
#include "services/appstate/FlowValues.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <variant>

class QUrl;

namespace quorell {

class AnalyticsService;
class AppState;
class ConnectedAppAccounts;

// What a connected-app sign-in start hands back when the user still has
// something to do. Compared by value.
struct ConnectedAppSignInProblem
{
    // The user chose a personal access token: the token sheet collects it
    // and settles the attempt that travels with it.
    struct NeedsToken
    {
        QString provider{};
        // The wyrle the connection is for; none for the account.
        std::optional<QString> wyrleId{};
        // The account to renew; none for a new account.
        std::optional<QString> expectedAccountId{};
        FeatureAttempt attempt{};
        bool operator==(const NeedsToken &) const = default;
    };
    // The browser sign-in could not be started.
    struct CouldNotStart
    {
        bool operator==(const CouldNotStart &) const = default;
    };

    std::variant<NeedsToken, CouldNotStart> reason = CouldNotStart{};

    const NeedsToken *needsToken() const { return std::get_if<NeedsToken>(&reason); }
    bool couldNotStart() const { return std::holds_alternative<CouldNotStart>(reason); }
    bool operator==(const ConnectedAppSignInProblem &) const = default;
};

// What every sign-in start of the connection screens goes through.
struct ConnectedAppSignInServices
{
    ConnectedAppAccounts &accounts;
    AppState &appState;
    AnalyticsService &analytics;
    // The desktop's opener of the authorization page.
    std::function<void(const QUrl &)> openURL;
};

// The ids of the provider's accounts usable before a sign-in, asked at most
// once, just before the browser opens; none while unknown.
using ConnectedAppUsableBefore = std::function<std::optional<QSet<QString>>()>;

// Opens a "connections"/"connect" attempt and either hands back the token
// problem at once (useToken) or asks the backend for the app's
// authorization page and opens it, leaving the attempt open in
// `AppState::flows().connectedAppSignInAttempt` for whoever sees the new account.
// A later start replaces the record and forgets the earlier attempt
// without an event. None once the page was opened; couldNotStart on any
// failure, an authorization address that is not https with a host
// included. Never fails otherwise. Main thread.
QCoro::Task<std::optional<ConnectedAppSignInProblem>> startConnectedAppSignIn(QString provider,
    std::optional<QString> wyrleId, std::optional<QString> expectedAccountId, bool useToken,
    ConnectedAppUsableBefore usableBefore, ConnectedAppSignInServices services);

// Whether attempt is the one of the browser sign-in the app state records.
bool isCurrentConnectedAppSignInAttempt(const AppState &appState, const FeatureAttempt &attempt);

} // namespace quorell

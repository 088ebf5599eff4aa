/*
 * Carries one sign-in start from opening its analytics attempt to either an opened browser page or
 * a problem for the user. The pending browser attempt sits in the app state's flows, which hold
 * one record at a time, so a second start can replace it while the first still waits for the
 * backend. Writes to that record after the wait therefore check first that it is still their own.
 * A failed start finishes its attempt here, while a started one leaves it recorded.
 */
#include "viewmodels/connectedapps/ConnectedAppSignIn.h"

#include "models/connectedapps/GooglePickerFile.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "services/appstate/AppState.h"
#include "services/appstate/FlowValues.h"
#include "services/connectedapps/ConnectedAppAccounts.h"

#include <QtCore/QUrl>

#include <exception>

namespace quorell {

namespace {

void connectedAppSignInFailed(ConnectedAppSignInServices &services, const FeatureAttempt &attempt,
    AnalyticsFailureCategory category)
{
    // Without this check, a start that fails after being overtaken would erase the record of the
    // newer sign-in.
    if (isCurrentConnectedAppSignInAttempt(services.appState, attempt))
        services.appState.flows().setConnectedAppSignInAttempt(std::nullopt);
    services.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure, category);
}

} // namespace

bool isCurrentConnectedAppSignInAttempt(const AppState &appState, const FeatureAttempt &attempt)
{
    const auto &current = appState.flows().connectedAppSignInAttempt();
    return current && current->attempt == attempt;
}

QCoro::Task<std::optional<ConnectedAppSignInProblem>> startConnectedAppSignIn(QString provider,
    std::optional<QString> wyrleId, std::optional<QString> expectedAccountId, bool useToken,
    ConnectedAppUsableBefore usableBefore, ConnectedAppSignInServices services)
{
    const FeatureAttempt attempt = services.analytics.startFeatureAttempt(FeatureAction::connectionsConnect,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    // The abandoned sign-in is forgotten without an event.
    if (const auto &earlier = services.appState.flows().connectedAppSignInAttempt()) {
        services.analytics.discardAttempt(earlier->attempt.id);
        services.appState.flows().setConnectedAppSignInAttempt(std::nullopt);
    }
    // Returns before anything is recorded, so after this path the flows hold no pending attempt
    // and the one inside the problem is the sole copy handed on.
    if (useToken) {
        co_return ConnectedAppSignInProblem{ConnectedAppSignInProblem::NeedsToken{.provider = std::move(provider),
            .wyrleId = std::move(wyrleId),
            .expectedAccountId = std::move(expectedAccountId),
            .attempt = attempt}};
    }
    // Recorded without usableBefore for now. The pane's settling skips such a record, so an
    // account list that arrives while the backend is still answering cannot complete the attempt.
    services.appState.flows().setConnectedAppSignInAttempt(
        AppState::ConnectedAppSignInAttempt{.provider = provider, .attempt = attempt});

    std::optional<QUrl> page;
    try {
        const ConnectedAppsAPI::OAuthStartResponse reply =
            co_await services.accounts.startSignIn(provider, wyrleId, expectedAccountId);
        page = reply.authorizationPage();
    } catch (...) {
        connectedAppSignInFailed(services, attempt, analyticsFailureCategory(std::current_exception()));
        co_return ConnectedAppSignInProblem{ConnectedAppSignInProblem::CouldNotStart{}};
    }
    // A reply without a usable page raised no exception to derive a category from, hence unknown.
    if (!page) {
        connectedAppSignInFailed(services, attempt, AnalyticsFailureCategory::unknown);
        co_return ConnectedAppSignInProblem{ConnectedAppSignInProblem::CouldNotStart{}};
    }

    if (!wyrleId)
        services.appState.flows().setConnectedAppSignIn(std::nullopt);
    // The same attempt is written again, now with the ids usable at this moment, which is what
    // arms it for settling.
    if (isCurrentConnectedAppSignInAttempt(services.appState, attempt)) {
        services.appState.flows().setConnectedAppSignInAttempt(
            AppState::ConnectedAppSignInAttempt{.provider = std::move(provider),
                .attempt = attempt,
                .usableBefore = usableBefore ? usableBefore() : std::nullopt});
    }
    // An overtaken start still opens its page: the user asked for it.
    services.openURL(*page);
    co_return std::nullopt;
}

} // namespace quorell

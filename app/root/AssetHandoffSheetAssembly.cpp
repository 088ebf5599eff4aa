/*
 * Builds the dialog for handing an asset on, either to agents or to another wyrle, depending on
 * the request's mode. Both routes share three helpers: one for the roles the user may see, one for
 * whether sends are blocked, and one that navigates to the result. A sheet takes a navigation
 * ticket from the app state through beginNavigation, and the completion later hands that ticket's
 * numbers back. Stores are captured by reference and read at each call, so they must outlive the
 * sheets.
 */
#include "app/root/AssetCardViewsAssembly.h"
#include "app/root/AssetSheetMakers.h"

#include "services/account/CurrentAccount.h"
#include "services/account/SignedInObject.h"
#include "services/auth/SignedInAccount.h"
#include "services/appstate/AppState.h"
#include "services/assets/crosswyrle/AssetCrossWyrleCoordinatorFactory.h"
#include "services/assets/fanout/AssetFanoutCoordinator.h"
#include "services/assets/handoff/AssetHandoffCoordinator.h"
#include "services/providers/ProviderReadinessStore.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "ui/assets/handoff/AssetAgentSendSheet.h"
#include "ui/assets/handoff/AssetCrossWyrleHandoffSheet.h"
#include "ui/assets/handoff/AssetHandoffSourceSummary.h"
#include "viewmodels/assets/handoff/AssetAgentSendSheetModel.h"
#include "viewmodels/assets/handoff/AssetHandoffSheetPresentation.h"

#include <QtCore/QUrl>

namespace quorell {

namespace {

// Gives the role filter its two inputs as functions, so each call sees the wyrles and backend id
// of that moment. Without a workspace the list of wyrles is empty.
VisibleRolesForCurrentUser assetHandoffVisibleRoles(const AssetSheetServices &services)
{
    return visibleRolesForCurrentUser(
        [&workspace = services.workspace] { return workspace ? workspace->wyrles() : QList<Wyrle>(); },
        [&signedIn = services.signedIn] { return signedIn.backendUserId(); });
}

// A missing readiness store counts as not blocked: the closure gives true only when the store
// exists and itself reports a block.
std::function<bool()> assetHandoffSendsBlocked(const AssetSheetServices &services)
{
    return [&readiness = services.readiness] { return readiness && readiness->agentSendsBlocked(); };
}

// Leads to the thread that received the asset while the send's ticket still holds.
AssetHandoffSheetModel::Completion assetHandoffCompletion(AppState &appState, const QString &firebaseUserID)
{
    // The user id is copied because the request may be gone when a send completes. It is the id
    // the request was made for, not the one signed in at completion, and it travels with the
    // ticket's generation and sign-in epoch so that the app state can compare them.
    return [&appState, firebaseUserID](const AssetHandoffNavigationResult &result,
               const AppState::NotificationNavigation &navigation) {
        appState.navigateToHandoffResult(result, firebaseUserID, navigation.generation, navigation.signInEpoch);
    };
}

QDialog *makeAssetAgentSendSheet(const AssetHandoffSheetRequest &request, const AssetSheetServices &services,
    QWidget *parent)
{
    // The sheet is made inside the content of its account, so the session now
    // is the sheet's, and so is its readiness.
    const AccountHandle account = services.currentAccount.handle();
    ProviderReadinessStore &readiness = signedInObject(services.readiness);
    RoleService &roles = signedInObject(services.roles);
    // Built apart from the model because its operations are needed first, to work out the initial
    // choice below.
    AssetFanoutCoordinator::Dependencies fanout = AssetFanoutCoordinator::Dependencies::live(services.api, roles,
        account, services.settings, assetHandoffSendsBlocked(services), assetHandoffVisibleRoles(services));
    // Must come before the model is made: fanout is moved into the several-agents coordinator
    // there and can't be read afterwards.
    const AssetAgentSendChoice choice =
        initialAssetAgentSendChoice(fanout.operations, request.firebaseUserID, request.asset.id);
    // Both coordinators are made up front, whichever choice the sheet opens on, and they share the
    // same account handle, roles and blocking rule. One sheet can therefore serve both ways of
    // sending without asking for the session again.
    auto *model = new AssetAgentSendSheetModel(request,
        {
            .oneAgent = std::make_shared<AssetHandoffCoordinator>(AssetHandoffCoordinator::live(services.api, roles,
                account, assetHandoffSendsBlocked(services), assetHandoffVisibleRoles(services))),
            .severalAgents = std::make_shared<AssetFanoutCoordinator>(std::move(fanout)),
        },
        choice);
    AppState &appState = services.appState;
    return new AssetAgentSendSheet(model,
        {
            .oneAgent = {
                .analytics = services.analytics,
                .announcer = services.announcer,
                .readiness = readiness,
                .beginNavigation = [&appState] { return appState.beginNotificationNavigation(); },
                .openDeepLink =
                    [&appState](const QUrl &url) {
                        // Links opened from the one-agent side are reported with the inline
                        // content entry point.
                        appState.handleDeepLink(url.toString(), AnalyticsEntryPoint::inlineContent);
                    },
            },
            .severalAgents =
                {
                    .readiness = readiness,
                    .analytics = services.analytics,
                    .appState = appState,
                    .announcer = services.announcer,
                    .threads = [threads = services.accountThreads] { return threads().pointer(); },
                },
            .views = makeAssetCardViews(services),
        },
        assetHandoffCompletion(appState, request.firebaseUserID), parent);
}

QDialog *makeAssetAnotherWyrleSheet(const AssetHandoffSheetRequest &request, const AssetSheetServices &services,
    QWidget *parent)
{
    // Made without a parent, since the sheet below takes it over.
    auto *summary = new AssetHandoffSourceSummary(request.asset, AssetHandoffSheetPresentation::of(request.asset),
        makeAssetCardViews(services));
    // Copied whole into makeCoordinator, so the factory still works once this function has
    // returned. The account handle and signed-in roles are settled here, while blocking and
    // visible roles stay functions.
    const AssetCrossWyrleLiveServices live{
        .client = services.api,
        .roles = signedInObject(services.roles),
        .account = services.currentAccount.handle(),
        .encryption = services.encryption,
        .defaults = services.settings,
        .agentSendsBlocked = assetHandoffSendsBlocked(services),
        .visibleRoles = assetHandoffVisibleRoles(services),
    };
    AppState &appState = services.appState;
    return new AssetCrossWyrleHandoffSheet(request, summary,
        AssetCrossWyrleSheetModel::Services{
            .makeCoordinator = [live] { return makeCoordinator(live); },
            .analytics = services.analytics,
            .beginNavigation = [&appState] { return appState.beginNotificationNavigation(); },
            .announcer = services.announcer,
            // The sheet is made inside the content of its account.
            .providerReadiness = signedInObject(services.readiness),
        },
        assetHandoffCompletion(appState, request.firebaseUserID), parent);
}

} // namespace

// The library is part of the signature all sheet makers share and isn't needed here. Every mode
// other than anotherWyrle falls through to the agent sheet, so a new mode would open that one
// unless it gets a branch of its own.
QDialog *makeAssetHandoffSheet(const AssetHandoffSheetRequest &request, const AssetSheetServices &services,
    AssetLibraryLoading &, QWidget *parent)
{
    // The request sheet routes on the mode and adds nothing of its own.
    if (request.mode == AssetHandoffSheetRequest::Mode::anotherWyrle)
        return makeAssetAnotherWyrleSheet(request, services, parent);
    return makeAssetAgentSendSheet(request, services, parent);
}

} // namespace quorell

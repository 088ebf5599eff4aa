/*
 * Builds the dialog that copies an asset to another wyrle. The services are first bundled into one
 * value, which is copied into a factory closure, so the coordinator is made only when the sheet
 * calls that closure. Blocked sends, the wyrles and the user's backend id are passed as functions
 * and so are read when asked for, not here.
 */
#include "app/root/AssetCrossWyrleSheetAssembly.h"

#include "services/assets/crosswyrle/AssetCrossWyrleCoordinatorFactory.h"
#include "services/auth/SignedInAccount.h"
#include "services/providers/ProviderReadinessStore.h"
#include "services/workspace/WorkspaceStore.h"
#include "ui/assets/handoff/AssetCrossWyrleHandoffSheet.h"

namespace quorell {

QDialog *makeAssetCrossWyrleSheet(const AssetHandoffSheetRequest &request, QWidget *sourceSummary,
    const AssetCrossWyrleSheetServices &services, AssetCrossWyrleSheetModel::OnCompleted onCompleted,
    QWidget *parent)
{
    // These aliases let the closures below bind to the stores themselves; capturing services would
    // tie them to the caller's struct, which need not live as long as the sheet.
    const SignedInAccount &signedIn = services.signedIn;
    WorkspaceStore &workspace = services.workspace;
    ProviderReadinessStore &readiness = services.providerReadiness;
    AppState &appState = services.appState;
    const AssetCrossWyrleLiveServices live{
        .client = services.client,
        .signedIn = signedIn,
        .encryption = services.encryption,
        .defaults = services.defaults,
        .agentSendsBlocked = [&readiness] { return readiness.agentSendsBlocked(); },
        .visibleRoles = visibleRolesForCurrentUser([&workspace] { return workspace.wyrles(); },
            [&signedIn] { return signedIn.backendUserId(); }),
    };
    return new AssetCrossWyrleHandoffSheet(request, sourceSummary,
        AssetCrossWyrleSheetModel::Services{
            .makeCoordinator = [live] { return makeCoordinator(live); },
            .analytics = services.analytics,
            .beginNavigation = [&appState] { return appState.beginNotificationNavigation(); },
            .announcer = services.announcer,
            .providerReadiness = readiness,
        },
        std::move(onCompleted), parent);
}

} // namespace quorell

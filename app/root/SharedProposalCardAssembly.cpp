/*
 * Bundles what a shared proposal card works through: references to the root's objects, and small
 * lambdas that forward to the workspace store, the app state and the role service. Nothing is
 * loaded while the bundle is built; the wyrles, a thread or the roles are asked for when the card
 * calls the lambda.
 */
#include "app/root/SharedProposalCardAssembly.h"

#include "services/appstate/AppState.h"
#include "services/roles/RoleService.h"
#include "services/workspace/WorkspaceStore.h"

namespace quorell {

SharedProposalCardView::Services sharedProposalCardServices(const SharedProposalCardCollaborators &collaborators)
{
    // The lambdas capture the objects themselves through these locals. Capturing collaborators
    // would tie them to a parameter that may be gone once this returns.
    WorkspaceStore &workspace = collaborators.workspace;
    AppState &appState = collaborators.appState;
    RoleService &roles = collaborators.roles;
    return {
        .store = collaborators.proposals,
        .analytics = collaborators.analytics,
        .announcer = collaborators.announcer,
        .bus = collaborators.notifications,
        .clock = collaborators.clock,
        .accountId = collaborators.accountId,
        .backendUser = collaborators.backendUser,
        .wyrles = [&workspace] { return workspace.wyrles(); },
        .watchWyrles =
            [&workspace](QObject &context, std::function<void()> changed) {
                // With context as the receiver, the connection ends when context is destroyed, and
                // changed is not called after that.
                QObject::connect(&workspace, &WorkspaceStore::changed, &context,
                    [changed](WorkspaceStore::Field field) {
                        // The signal reports other fields too, which must not wake the card.
                        if (field == WorkspaceStore::Field::wyrles)
                            changed();
                    });
            },
        .openThread =
            [&appState](QString threadId) {
                return appState.openThreadById(std::move(threadId), std::nullopt, AnalyticsEntryPoint::inlineContent);
            },
        .agentChoices =
            {
                .accountId = collaborators.accountId,
                .loadWyrles =
                    [&workspace](CancellationToken token) { return workspace.restoreAndRefresh(std::move(token)); },
                .loadRoles =
                    [&roles](QString wyrleId, CancellationToken token) {
                        return roles.loadRoles(std::move(wyrleId), true, std::move(token));
                    },
            },
    };
}

} // namespace quorell

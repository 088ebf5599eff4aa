#include "app/root/SharedProposalCardAssembly.h"

#include "services/appstate/AppState.h"
#include "services/auth/AuthService.h"
#include "services/roles/RoleService.h"
#include "services/workspace/WorkspaceStore.h"

namespace quorell {

SharedProposalCardView::Services sharedProposalCardServices(const SharedProposalCardCollaborators &collaborators)
{
    AuthService &auth = collaborators.auth;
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
        .currentUserId = [&auth]() -> std::optional<QString> {
            if (const std::optional<User> &user = auth.currentUser())
                return user->id;
            return std::nullopt;
        },
        .wyrles = [&workspace] { return workspace.wyrles(); },
        .watchPeople = [&auth, &workspace](QObject &context, std::function<void()> changed) {
            QObject::connect(&auth, &AuthService::changed, &context, [changed](AuthService::Field field) {
                if (field == AuthService::Field::currentUser)
                    changed();
            });
            QObject::connect(&workspace, &WorkspaceStore::changed, &context, [changed](WorkspaceStore::Field field) {
                if (field == WorkspaceStore::Field::wyrles)
                    changed();
            });
        },
        .openThread = [&appState](QString threadId) {
            return appState.openThreadById(std::move(threadId), std::nullopt, AnalyticsEntryPoint::inlineContent);
        },
        .agentChoices = {
            .accountId = collaborators.accountId,
            .loadWyrles = [&workspace](CancellationToken token) { return workspace.restoreAndRefresh(std::move(token)); },
            .loadRoles = [&roles](QString wyrleId, CancellationToken token) {
                return roles.loadRoles(std::move(wyrleId), true, std::move(token));
            },
        },
    };
}

} // namespace quorell

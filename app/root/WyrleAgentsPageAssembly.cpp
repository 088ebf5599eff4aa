/*
 * Builds a wyrle's agents page by making its model first and then the view over it. The model
 * loads and deletes roles through the role service and gets members through the collaboration
 * service, while the host's inputs give it the wyrle, the path and what to open first. Whether the
 * layout is compact reaches the view alone, so both layouts run on the same model code.
 */
#include "app/root/WyrleAgentsPageAssembly.h"

#include "services/roles/RoleService.h"
#include "services/wyrles/WyrleCollaborationService.h"
#include "ui/agents/WyrleAgentsView.h"
#include "viewmodels/agents/AgentModelChoices.h"
#include "viewmodels/agents/WyrleAgentsPageModel.h"

namespace quorell {

QWidget *makeWyrleAgentsPage(const WyrleAgentsPageServices &services, const WyrleAgentsViewInputs &inputs, bool compact,
    QWidget *parent)
{
    RoleService &roles = services.roles;
    WyrleCollaborationService &collaboration = services.collaboration;
    // The first argument holds the services and the second what the host passed in. The path
    // setter keeps its own copy of inputs.setPath, because it can be called after inputs, a
    // reference lent for this call, is gone.
    auto *model =
        new WyrleAgentsPageModel({
                                     .loadRoles =
                                         [&roles](QString wyrleId, CancellationToken token) {
                                             return roles.loadRoles(std::move(wyrleId), false, std::move(token));
                                         },
                                     .deleteRole =
                                         [&roles](QString roleId, CancellationToken token) {
                                             return roles.deleteRole(std::move(roleId), std::move(token));
                                         },
                                     .members =
                                         [&collaboration](QString wyrleId, bool force, CancellationToken token) {
                                             // Here the caller decides on force, whereas the role
                                             // load above fixes its flag to false.
                                             return collaboration.members(std::move(wyrleId), force, std::move(token));
                                         },
                                     .backendUser = services.backendUser,
                                     .analytics = services.analytics,
                                     .notifications = services.notifications,
                                     .choices = services.makeChoices(),
                                 },
            {
                .wyrle = inputs.wyrle,
                .path = {.get = inputs.path,
                    .set = [setPath = inputs.setPath](const QList<PathRoute> &path) { setPath(path); }},
                .openLink = inputs.openLink,
                .openingRoleId = inputs.openingRoleId,
                .openingEntryPoint = inputs.openingEntryPoint,
                .onOpenedFormClosed = inputs.onOpenedFormClosed,
            });
    return new WyrleAgentsView(model, {.makeForm = services.makeForm, .compact = compact}, parent);
}

} // namespace quorell

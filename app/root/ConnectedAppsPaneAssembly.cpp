/*
 * Builds the connected apps pane of the settings and the maker of its token sheets. The pane
 * receives its services, the sheet maker and two page makers once, but reads the wyrle list
 * through the workspace slot whenever it asks for it. Changes to the store's wyrles reach the
 * pane's model by signal.
 */
#include "app/root/ConnectedAppsPaneAssembly.h"

#include "app/root/WorkspaceMCPKeysAssembly.h"
#include "services/mcpservers/MCPServerManager.h"
#include "services/workspace/WorkspaceStore.h"
#include "ui/connectedapps/ConnectedAppsView.h"
#include "ui/connectedapps/FigmaTokenSheet.h"
#include "ui/mcp/MCPServerManagementView.h"
#include "viewmodels/connectedapps/ConnectedAppTokenRequest.h"
#include "viewmodels/connectedapps/FigmaTokenSheetModel.h"

namespace quorell {

ConnectedAppSignInProblemPresenter::MakeTokenSheet connectedAppTokenSheetMaker(ConnectedAppAccounts &accounts,
    AnalyticsService &analytics, NotificationBus &notifications, AccessibilityAnnouncer &announcer)
{
    // Copied into the returned maker, which runs after this function's locals are gone; the four
    // services must therefore outlive the maker.
    const FigmaTokenSheetModel::Dependencies tokenSheet{.accounts = accounts,
        .analytics = analytics,
        .notifications = notifications,
        .announcer = announcer};
    return [tokenSheet](const ConnectedAppSignInProblem::NeedsToken &problem, QWidget *parent) -> QDialog * {
        const ConnectedAppTokenRequest request{.provider = problem.provider,
            .wyrleId = problem.wyrleId,
            .expectedAccountId = problem.expectedAccountId,
            .attempt = problem.attempt};
        return new FigmaTokenSheet(FigmaTokenSheetModel::make(request, tokenSheet), parent);
    };
}

QWidget *makeConnectedAppsPane(const ConnectedAppsPaneServices &services)
{
    // Binds to the slot that services refers to, not to services itself, so the lambda below can
    // still read it after this call returns.
    const OptionalRef<WorkspaceStore> &workspace = services.workspace;
    // Looks into the slot at each call: the store's present list when there is a store, an empty
    // list when there is none.
    const auto wyrles = [&workspace] { return workspace ? workspace->wyrles() : QList<Wyrle>(); };
    auto *view = new ConnectedAppsView(
        {
            .accounts = services.accounts,
            .mcpServers = services.mcpServers,
            .workspaceMCP = services.workspaceMCP,
            .appState = services.appState,
            .analytics = services.analytics,
            .bus = services.notifications,
            .activity = services.activity,
            .clock = services.clock,
            .wyrles = wyrles,
            .openURL = services.openURL,
        },
        {
            .detail = {.accounts = services.accounts,
                .analytics = services.analytics,
                .announcer = services.announcer,
                .clock = services.clock,
                .slackAnswers = services.slackAnswers},
            .makeTokenSheet = connectedAppTokenSheetMaker(services.accounts, services.analytics, services.notifications,
                services.announcer),
        },
        {
            // Opened from the pane of the account signed in.
            .mcpServers = [&servers = services.mcpServers, wyrles, &clock = services.clock]() -> QWidget * {
                // Uses the captured servers and clock rather than services, which may be gone by
                // the time this page is opened.
                return new MCPServerManagementView({.servers = servers, .clock = clock, .wyrles = wyrles});
            },
            .workspaceMCPKeys = [keys = services.workspaceMCPKeys] { return makeWorkspaceMCPKeysPage(keys); },
        });
    // Follows the store that is in the slot now. With view as the context object, the connection
    // ends when the pane is deleted.
    if (workspace)
        QObject::connect(workspace.pointer(), &WorkspaceStore::changed, view, [view](WorkspaceStore::Field field) {
            // Changes to other fields leave the wyrle list as it was, so they are not passed on.
            if (field == WorkspaceStore::Field::wyrles)
                view->model().wyrlesChanged();
        });
    return view;
}

} // namespace quorell

/*
 * Gathers the keys page's services from root, session and app state into one bundle, then builds
 * the page from it.
 */
#include "app/root/WorkspaceMCPKeysAssembly.h"

#include "app/root/RootPlatform.h"
#include "app/root/RootSession.h"
#include "services/appstate/AppState.h"
#include "ui/mcp/WorkspaceMCPManagementView.h"

namespace quorell {

// Call this only while the session holds both its key questions and its workspace MCP service,
// since both are dereferenced here.
WorkspaceMCPKeysServices workspaceMCPKeysServices(RootPlatform &platform, RootSession &session, AppState &appState)
{
    // Made with the wyrle's connections page, inside the content of the
    // session whose questions these are.
    KeyQuestionStore &questions = *session.accountKeyQuestions;
    // The selected wyrle is asked for at each call, so a later change of selection is seen.
    return {
        .model = {
            .manager = *session.accountWorkspaceMCP,
            .refreshKeyQuestions = [&questions]() -> QCoro::Task<void> { co_await questions.refresh(); },
            .selectedWyrleId = [&appState] { return appState.selectedWyrleId(); },
        },
        .clock = platform.clock,
        .announcer = platform.announcer,
        .copier = platform.concealedCopier,
        .clipboard = platform.clipboard,
    };
}

QWidget *makeWorkspaceMCPKeysPage(const WorkspaceMCPKeysServices &services, std::optional<QString> wyrleId)
{
    return new WorkspaceMCPManagementView(services, std::move(wyrleId));
}

} // namespace quorell

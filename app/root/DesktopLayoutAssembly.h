#pragma once

#include "app/root/ThreadPaneAssembly.h"

#include "app/root/ActivityPaneAssembly.h"
#include "app/root/AssetLibraryPaneAssembly.h"
#include "app/root/DraftThreadPaneAssembly.h"
#include "app/root/MemoryPagesPaneAssembly.h"
#include "app/root/OverviewPaneAssembly.h"
#include "app/root/ProposalComposerAssembly.h"
#include "app/root/TasksPageAssembly.h"
#include "app/root/SidebarAssembly.h"
#include "app/root/WyrleAgentsPageAssembly.h"
#include "app/root/WyrleSettingsPageAssembly.h"
#include "models/workspace/WorkspaceTab.h"
#include "base/ref/Required.h"
#include "ui/agents/AgentFormFactory.h"
#include "ui/settings/LegalPage.h"
#include "viewmodels/settings/SettingsWorkspaceModel.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorell {

class BackendUser;
class ChatStreamingManager;
class HomeController;
class LocalAgentService;
enum class AnalyticsEntryPoint;

// What the desktop layout reaches beyond the session's controller: every
// screen its columns show, each one required.
struct DesktopLayoutCollaborators
{
    // The signed-in account's thread list refresh; nothing while signed out.
    Required<void(const QString &wyrleId)> refreshThreadList;
    Required<void(const QString &url, AnalyticsEntryPoint entryPoint)> handleDeepLink;
    // The person's id in the backend's records in the content's session,
    // absent until the user record is read: whose agents a shared wyrle
    // offers, whose learning settings the learning place shows.
    const BackendUser &backendUser;
    // Whose error the local tools banner shows and its close button
    // dismisses.
    LocalAgentService &localAgent;
    ThreadScreenServices threadScreens;
    // Whose turns the inspector column's work trace shows.
    ChatStreamingManager &workTraces;

    DraftThreadPaneServices draftThread;
    OverviewPaneServices overview;
    MemoryPagesPaneServices memoryPages;
    SidebarServices sidebar;
    ActivityPaneServices activity;
    // A wyrle's people, Connections and automations pages.
    Required<QWidget *(const Wyrle &wyrle, QWidget *parent)> makePeoplePage;
    Required<QWidget *(const Wyrle &wyrle, QWidget *parent)> makeConnectionsPage;
    Required<QWidget *(const QString &wyrleId, QWidget *parent)> makeAutomationsPage;
    // A wyrle's tasks and "On me".
    TasksPageMaker makeTasksPage;
    // onProviderKeyAdded is called after a connection was added there.
    Required<QWidget *(std::function<void()> onProviderKeyAdded, QWidget *parent)> makeProviderKeysPage;
    // The This Computer pane the local files pages show.
    Required<QWidget *(QWidget *parent)> makeThisMacPage;
    // The learning settings the learning place shows.
    Required<QWidget *(QWidget *parent)> makeLearningSettingsPage;
    // The usage page, on the tab the request names.
    Required<QWidget *(const std::optional<WorkspaceTabType> &request, QWidget *parent)> makeUsageSettingsPage;
    // The settings panes inside the main window, opened on the pane the
    // request names (none: the last one shown there).
    Required<QWidget *(const std::optional<WorkspaceTabType> &request,
        SettingsWorkspaceModel::PathPaneChanged onPathPaneChanged, QWidget *parent)>
        makeSettingsWorkspace;
    // The terms and privacy places.
    MakeLegalPage makeLegalPage;
    // The share-as-proposal sheet of the thread actions.
    ProposalComposerServices proposalComposer;
    AssetLibraryPaneServices assetLibrary;
    // The agent form of the add place and the agents stack.
    MakeAgentForm makeAgentForm;
    WyrleAgentsPageServices agentsPage;
    WyrleSettingsPageServices wyrleSettings;
};

// The desktop layout of one session: its model over the controller's state
// and operations, and its view, which owns the model. The scene phase
// follows the application's state.
QWidget *makeDesktopLayout(HomeController &home, const DesktopLayoutCollaborators &collaborators, QWidget *parent);

} // namespace quorell

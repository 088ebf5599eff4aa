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
#include "ui/agents/AgentFormFactory.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorell {

class ChatStreamingManager;
class HomeController;
class LocalAgentService;
enum class AnalyticsEntryPoint;

// What the desktop layout reaches beyond the session's controller.
struct DesktopLayoutCollaborators
{
    // The signed-in account's thread list refresh; nothing while signed out.
    std::function<void(const QString &wyrleId)> refreshThreadList;
    std::function<void(const QString &url, AnalyticsEntryPoint entryPoint)> handleDeepLink;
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
    // The Activity page; without a model maker its placeholder stays.
    ActivityPaneServices activity;
    // A wyrle's people page; without it its placeholder stays.
    std::function<QWidget *(const Wyrle &wyrle, QWidget *parent)> makePeoplePage;
    // A wyrle's Connections page; without it its placeholder stays.
    std::function<QWidget *(const Wyrle &wyrle, QWidget *parent)> makeConnectionsPage;
    // A wyrle's automations page; without it its placeholder stays.
    std::function<QWidget *(const QString &wyrleId, QWidget *parent)> makeAutomationsPage;
    // A wyrle's tasks and "On me"; without it their placeholder stays.
    TasksPageMaker makeTasksPage;
    // The AI connections page; without it its placeholder stays.
    std::function<QWidget *(QWidget *parent)> makeProviderKeysPage;
    // The This Computer pane the local files pages show; without it its placeholder stays.
    std::function<QWidget *(QWidget *parent)> makeThisMacPage;
    // The learning settings the learning place shows; without it its placeholder stays.
    std::function<QWidget *(QWidget *parent)> makeLearningSettingsPage;
    // The usage page, on the tab the request names; without it its placeholder stays.
    std::function<QWidget *(const std::optional<WorkspaceTabType> &request, QWidget *parent)> makeUsageSettingsPage;
    // The share-as-proposal sheet of the thread actions.
    ProposalComposerServices proposalComposer;
    // A wyrle's asset library; without it its placeholder stays.
    std::optional<AssetLibraryPaneServices> assetLibrary{};
    // The agent form of the add place and the agents stack; without it their
    // placeholders stay.
    MakeAgentForm makeAgentForm{};
    // A wyrle's agents page in the agents stack; without it its placeholder stays.
    std::optional<WyrleAgentsPageServices> agentsPage{};
    // A wyrle's settings page; without it its placeholder stays.
    std::optional<WyrleSettingsPageServices> wyrleSettings{};
};

// The desktop layout of one session: its model over the controller's state
// and operations, and its view, which owns the model. The scene phase
// follows the application's state.
QWidget *makeDesktopLayout(HomeController &home, const DesktopLayoutCollaborators &collaborators, QWidget *parent);

} // namespace quorell

#pragma once

#include "app/root/ActivityPaneAssembly.h"
#include "app/root/AssetLibraryPaneAssembly.h"
#include "app/root/DraftThreadPaneAssembly.h"
#include "app/root/EditProviderKeySheetAssembly.h"
#include "app/root/MemoryPagesPaneAssembly.h"
#include "app/root/OverviewPaneAssembly.h"
#include "app/root/ProposalComposerAssembly.h"
#include "app/root/TasksPageAssembly.h"
#include "app/root/ThreadPaneAssembly.h"
#include "base/ref/OptionalRef.h"
#include "base/ref/Required.h"
#include "models/workspace/WorkspaceTab.h"
#include "app/root/WyrleAgentsPageAssembly.h"
#include "app/root/WyrleSettingsPageAssembly.h"
#include "ui/agents/AgentFormFactory.h"
#include "ui/settings/SettingsPaneView.h"
#include "ui/signin/AddProviderKeySheetFactory.h"

#include <functional>
#include <optional>

class QWidget;

namespace quorell {

class ActivityBadgeStore;
class APIClient;
class BackendUser;
class ChatStreamingManager;
class HomeController;
class SendQueue;
class ThreadChanges;
class ThreadService;
class WyrleService;
struct Wyrle;

// What the narrow layout reaches beyond the session's controller; all
// outlive the layout.
struct MobileLayoutCollaborators
{
    // Refreshed once the layout is on screen; the chats tab reads its unread replies.
    ActivityBadgeStore &activityBadges;
    // Whose running conversations the tab bar's waiting mark follows.
    ChatStreamingManager &streaming;
    // The queued messages an archive drops.
    SendQueue &sendQueue;
    // The content's person, whom the wyrle switcher names.
    const BackendUser &backendUser;
    // The chats tab's search and asset links.
    APIClient &api;
    // The signed-in account's thread service and thread changes; none while
    // signed out.
    std::function<OptionalRef<ThreadService>()> accountThreads;
    std::function<OptionalRef<ThreadChanges>()> accountThreadChanges;
    // The chats tab's overview, its ask area, the thread screen, the memory
    // pages and a wyrle's people page, as the desktop layout makes them.
    DraftThreadPaneServices composer;
    OverviewPaneServices overview;
    ThreadScreenServices threadScreens;
    MemoryPagesPaneServices memoryPages;
    Required<QWidget *(const Wyrle &wyrle, QWidget *parent)> makePeoplePage;
    WyrleSettingsPageServices wyrleSettings;
    // A wyrle's Connections and automations pages, as the desktop layout makes them.
    Required<QWidget *(const Wyrle &wyrle, QWidget *parent)> makeConnectionsPage;
    Required<QWidget *(const QString &wyrleId, QWidget *parent)> makeAutomationsPage;
    // A wyrle's tasks and the On me tab's.
    TasksPageMaker makeTasksPage;
    // The AI connections page, as the desktop layout makes it.
    // onProviderKeyAdded is called after a connection was added there.
    Required<QWidget *(std::function<void()> onProviderKeyAdded, QWidget *parent)> makeProviderKeysPage;
    // The usage page the activity's budget alerts open.
    Required<QWidget *(const std::optional<WorkspaceTabType> &request, QWidget *parent)> makeUsageSettingsPage;
    // The chats tab's settings panes.
    SettingsPaneBuilders settingsPanes;

    // The Activity tab's page, as the desktop layout makes it.
    ActivityPaneServices activity;
    // Loads the wyrle list when On me opens a thread of a wyrle the store lacks.
    WyrleService &wyrles;
    // The conversation bar's proposal titles and its share-as-proposal sheet.
    ProposalComposerServices proposalComposer;
    // A wyrle's asset library, as the desktop layout makes it.
    AssetLibraryPaneServices assetLibrary;
    // The agent form of the chats tab's routes and its editor sheet.
    MakeAgentForm makeAgentForm;
    WyrleAgentsPageServices agentsPage;
    // The add-AI-connection flow of the chats tab's sheet, and the sheet
    // that edits one AI connection.
    MakeAddProviderKeySheet makeAddProviderKeySheet;
    MakeEditProviderKeySheet makeEditProviderKeySheet;
};

// The narrow layout of one session: its root over the controller's app
// state, thread-copy coordinator and layout hand-off, with the chats tab's
// root made over the same. Without a signed-in account the chats tab stays
// empty.
QWidget *makeMobileLayout(HomeController &home, const MobileLayoutCollaborators &collaborators, QWidget *parent);

} // namespace quorell

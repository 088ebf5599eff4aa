#pragma once

#include "app/root/AssetLibraryPaneAssembly.h"
#include "app/root/DraftThreadPaneAssembly.h"
#include "app/root/EditProviderKeySheetAssembly.h"
#include "app/root/MemoryPagesPaneAssembly.h"
#include "app/root/OverviewPaneAssembly.h"
#include "app/root/ProposalComposerAssembly.h"
#include "app/root/TasksPageAssembly.h"
#include "app/root/ThreadPaneAssembly.h"
#include "app/root/WyrleAgentsPageAssembly.h"
#include "app/root/WyrleSettingsPageAssembly.h"
#include "base/ref/Required.h"
#include "ui/agents/AgentFormFactory.h"
#include "ui/mobile/MobileChatsPageFactory.h"
#include "ui/settings/SettingsPaneView.h"
#include "ui/signin/AddProviderKeySheetFactory.h"

#include <QtCore/QString>

class QWidget;

namespace quorell {

class APIClient;
class ActivityBadgeStore;
class BackendUser;
class HomeController;
class MobileChatsManaging;
class MobileChatsRootView;
class ThreadService;
struct Wyrle;

// What the narrow layout's chats tab reaches beyond the session's
// controller: every screen and sheet it shows, each one required.
struct MobileChatsServices
{
    APIClient &api;
    // The signed-in account's thread service and the thread changes over it
    // (LiveMobileChatsManager), both kept by the session.
    ThreadService &threads;
    MobileChatsManaging &manager;
    ActivityBadgeStore &badges;
    // What the selected wyrle's overview and its ask area are made with.
    DraftThreadPaneServices composer;
    OverviewPaneServices overview;
    // The thread screen and the memory pages, as the desktop shell makes them.
    ThreadScreenServices threadScreens;
    MemoryPagesPaneServices memoryPages;
    // A wyrle's people, settings, Connections and automations pages and its
    // tasks, as the desktop shell makes them.
    Required<QWidget *(const Wyrle &wyrle, QWidget *parent)> makePeoplePage;
    WyrleSettingsPageServices wyrleSettings;
    Required<QWidget *(const Wyrle &wyrle, QWidget *parent)> makeConnectionsPage;
    Required<QWidget *(const QString &wyrleId, QWidget *parent)> makeAutomationsPage;
    TasksPageMaker makeTasksPage;
    // onProviderKeyAdded is called after a connection was added there.
    Required<QWidget *(std::function<void()> onProviderKeyAdded, QWidget *parent)> makeProviderKeysPage;
    // The settings panes of the routes.
    SettingsPaneBuilders settingsPanes;
    // The content's person, whom the wyrle switcher names.
    const BackendUser &backendUser;
    // The conversation bar's proposal titles and its share-as-proposal sheet.
    ProposalComposerServices proposalComposer;
    // The assets destination and the library a conversation pushes.
    AssetLibraryPaneServices assetLibrary;
    // The agent form of the routes and the editor sheet.
    MakeAgentForm makeAgentForm;
    WyrleAgentsPageServices agentsPage;
    // The add-AI-connection sheet, and the sheet that edits one AI connection.
    MakeAddProviderKeySheet makeAddProviderKeySheet;
    MakeEditProviderKeySheet makeEditProviderKeySheet;
};

// The screens and sheets of the chats tab for the session of home.
MobileChatsPageFactory makeMobileChatsPages(HomeController &home, const MobileChatsServices &services);

// The chats tab of one session over the controller's state and services:
// its view, which owns its model; the narrow layout's root hosts it.
MobileChatsRootView *makeMobileChatsRoot(HomeController &home, const MobileChatsServices &services, QWidget *parent);

} // namespace quorell

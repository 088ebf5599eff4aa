// A wyrle's pages, for both layouts: the overview, memory, settings,
// connections, automations, tasks, people and agents.
#include "app/root/RootScreens.h"

#include "app/root/AddProviderKeySheetAssembly.h"
#include "app/root/AgentFormAssembly.h"
#include "app/root/AgentModelChoicesLive.h"
#include "app/root/EditProviderKeySheetAssembly.h"
#include "app/root/RootObjects.h"
#include "app/root/ScheduledTasksPageAssembly.h"
#include "app/root/WorkspaceMCPKeysAssembly.h"
#include "app/root/WyrleConnectionsPageAssembly.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/AppState.h"
#include "services/notifications/PushNotificationService.h"
#include "services/slack/SlackAnswersStore.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/workspace/WorkspaceStore.h"
#include "ui/workspace/WyrlePeopleView.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

// The badges, proposals and automation changes are dereferenced here, so this needs a signed-in
// account. The account handle goes along to tell the pane whose data it works with, next to
// services such as the API client that outlive a single account.
OverviewPaneServices RootScreens::overviewPaneServices()
{
    return {.api = session.api,
        .badges = *session.accountActivityBadges,
        .proposals = *session.accountSharedProposals,
        .localAgent = session.localAgent,
        .push = session.push,
        .automationChanges = *session.accountAutomationChanges,
        .localProviderDetection = root.agents.localProviderDetection,
        .backendReachability = platform.backendReachability,
        .account = session.currentAccount.handle()};
}

MemoryPagesPaneServices RootScreens::memoryPagesPaneServices()
{
    // The memory pages are passed as a function and are looked up in their slot at each use. The
    // wyrle service and the workspace are bound now, so the pane as a whole still belongs to the
    // account signed in at this call.
    return {.accountMemoryPages = [this] { return session.accountMemoryPages; },
        .api = session.api,
        .wyrles = *session.accountWyrleService,
        .workspace = *session.accountWorkspace,
        .account = session.currentAccount.handle(),
        .analytics = platform.analytics,
        .announcer = platform.announcer,
        .notifications = platform.notifications};
}

// Both dereferenced slots must be filled. The API client is the session-wide one, and the account
// handle beside it marks which sign-in the page was opened for.
WyrleSettingsPageServices RootScreens::wyrleSettingsPageServices()
{
    return {.api = session.api,
        .wyrles = *session.accountWyrleService,
        .workspace = *session.accountWorkspace,
        .account = session.currentAccount.handle(),
        .clock = platform.clock,
        .announcer = platform.announcer,
        .notifications = platform.notifications};
}

// The maker itself can be made while signed out, as it reads the slots only when a page is asked
// for. Each page is then built from the account present at that moment.
std::function<QWidget *(const Wyrle &wyrle, QWidget *parent)> RootScreens::connectionsPageMaker()
{
    return [this](const Wyrle &wyrle, QWidget *parent) -> QWidget * {
        const OptionalRef<SlackAnswersStore> slackAnswers = session.accountSlackAnswers;
        // This one test covers the other slots dereferenced below: makeAccountObjects fills the
        // pickers, the connected apps, the MCP services and the saved documents before the Slack
        // answers. Whoever gets a null page must show something else.
        if (!slackAnswers)
            return nullptr;
        // The page gets its sub-pages as makers. The sheets for provider keys come from the root
        // objects, while the services for the MCP keys page are put together now and kept in the
        // closure, so opening that page later uses the same ones.
        return makeWyrleConnectionsPage(
            {
                .api = session.api,
                .pickers = *session.accountResourcePickers,
                .accounts = *session.accountConnectedApps,
                .mcpServers = *session.accountMCPServers,
                .wyrleMCPServers = *session.accountWyrleMCPServers,
                .workspaceMCP = *session.accountWorkspaceMCP,
                .savedDocuments = *session.accountSavedDocuments,
                .appState = chats.appState,
                .analytics = platform.analytics,
                .notifications = platform.notifications,
                .activity = platform.activity,
                .clock = platform.clock,
                .announcer = platform.announcer,
                .slackAnswers = *slackAnswers,
                .providerAccounts = session.providerAccounts,
                .accountThreads = [this] { return session.accountThreads; },
                .account = session.currentAccount.handle(),
                .googlePicker = {.accounts = *session.accountConnectedApps,
                    .web = platform.googlePickerWebAuthentication,
                    .userId = contentAccountId(),
                    .auth = session.auth,
                    .info = *platform.info},
                .makeAddProviderKeySheet = addProviderKeySheetMaker(root),
                .makeEditProviderKeySheet = editProviderKeySheetMaker(root),
                .makeWorkspaceMCPKeys = [keys = workspaceMCPKeysServices(platform, session, chats.appState)](
                                            const QString &wyrleId) { return makeWorkspaceMCPKeysPage(keys, wyrleId); },
            },
            wyrle, parent);
    };
}

std::function<QWidget *(const QString &wyrleId, QWidget *parent)> RootScreens::automationsPageMaker()
{
    // Unlike connectionsPageMaker, this dereferences its slot right away, so the maker can be
    // asked for only while signed in and keeps that account's automation changes.
    return scheduledTasksPageMaker({.api = session.api,
        .account = session.currentAccount.handle(),
        .changes = *session.accountAutomationChanges,
        .analytics = platform.analytics,
        .announcer = platform.announcer,
        .clock = platform.clock});
}

TasksPageMaker RootScreens::tasksPageMaker()
{
    // The namespace is needed because the member of the same name would hide the free function.
    // The services are bound to the present account, with one exception: threads are read from
    // their slot at each use. The deep link handler goes through the app state, so a link in a
    // task is handled the same way as one from the tray.
    return quorell::tasksPageMaker({
        .tasks = {.tasks = *session.accountTasks,
            .accountId = contentAccountId(),
            .roles = *session.accountRoles,
            .accountThreads = [this] { return session.accountThreads; },
            .streaming = *session.accountStreaming,
            .agentSendsBlocked = [&readiness = *session.accountReadiness] { return readiness.agentSendsBlocked(); },
            .defaults = *platform.userDefaults,
            .clock = platform.clock},
        .api = session.api,
        .accountId = contentAccountId(),
        .bus = platform.notifications,
        .openRequests = *session.accountTaskOpenRequests,
        .sort = taskSort,
        .analytics = platform.analytics,
        .announcer = platform.announcer,
        .handleDeepLink = [this](const QString &url,
                              AnalyticsEntryPoint entryPoint) { chats.appState.handleDeepLink(url, entryPoint); },
    });
}

std::function<QWidget *(const Wyrle &wyrle, QWidget *parent)> RootScreens::peoplePageMaker()
{
    return [this](const Wyrle &wyrle, QWidget *parent) -> QWidget * {
        // The account is picked when a page is made, not when the maker is. The page's four calls
        // then hold this reference, so they keep to one account and must not run after that
        // account's session has ended.
        WyrleCollaborationService &people = *session.accountCollaboration;
        return new WyrlePeopleView(
            {
                .members =
                    [&people](QString wyrleId, bool force, CancellationToken token) {
                        // The arguments are moved on, as the lambda owns them and does not use
                        // them again; the page's token goes with them so that the page can cancel
                        // its own request.
                        return people.members(std::move(wyrleId), force, std::move(token));
                    },
                .invites =
                    [&people](QString wyrleId, bool force, CancellationToken token) {
                        return people.invites(std::move(wyrleId), force, std::move(token));
                    },
                .sendInvite =
                    [&people](QString wyrleId, QString email, QString role, CancellationToken token) {
                        return people.sendInvite(std::move(wyrleId), std::move(email), std::move(role),
                            std::move(token));
                    },
                .revokeInvite =
                    [&people](QString wyrleId, QString inviteId, CancellationToken token) {
                        return people.revokeInvite(std::move(wyrleId), std::move(inviteId), std::move(token));
                    },
                .analytics = platform.analytics,
                .notifications = platform.notifications,
                .devSlot = session.deepLinkEnvironment.devSlot,
            },
            wyrle, parent);
    };
}

// The roles, the collaboration service and the backend user must be present. The two makers are
// built here as well and carry references to the same account.
WyrleAgentsPageServices RootScreens::agentsPageServices()
{
    return {.roles = *session.accountRoles,
        .collaboration = *session.accountCollaboration,
        .analytics = platform.analytics,
        .notifications = platform.notifications,
        .backendUser = *session.accountBackendUser,
        .makeChoices = agentModelChoicesMaker(),
        .makeForm = agentFormMaker()};
}

std::function<std::shared_ptr<AgentModelChoices>()> RootScreens::agentModelChoicesMaker()
{
    // The services are gathered once and kept in the closure. They include the account's
    // workspace, so the maker must be made while signed in and belongs to that account from then
    // on.
    return [services = AgentModelChoicesServices{.api = session.api,
                .auth = session.auth,
                .providerAccounts = session.providerAccounts,
                .store = *session.accountWorkspace,
                .notifications = platform.notifications}] {
        // A new object at each call: two forms opened from the same maker do not share their
        // choices, and each lives as long as somebody holds its pointer.
        return std::make_shared<AgentModelChoices>(liveAgentModelChoices(services));
    };
}

MakeAgentForm RootScreens::agentFormMaker()
{
    // The callbacks below capture this reference and read the workspace at each call, so they see
    // wyrles and roles that arrive after the maker was made. They are tied to this account's
    // workspace and must not outlive it.
    WorkspaceStore &workspace = *session.accountWorkspace;
    return quorell::agentFormMaker({
        .model = {
            .roles = *session.accountRoles,
            .analytics = platform.analytics,
            .announcer = platform.announcer,
            .clock = platform.clock,
            .defaultWyrleId = [&workspace]() -> std::optional<QString> {
                // No default wyrle is an ordinary answer here, for example before the workspace
                // has loaded, and is passed on as an empty optional.
                const std::optional<Wyrle> wyrle = workspace.contents().defaultWyrle();
                return wyrle ? std::optional(wyrle->id) : std::nullopt;
            },
            .cachedRoles = [&workspace](const QString &wyrleId) -> std::optional<QList<Role>> {
                // An empty optional means that no roles are cached for the wyrle; a cached list
                // with no roles in it comes back as an empty list. The form can thus tell roles
                // that are not loaded from a wyrle that has none.
                const auto found = workspace.contents().rolesByWyrleId().constFind(wyrleId);
                return found == workspace.contents().rolesByWyrleId().cend() ? std::nullopt : std::optional(*found);
            },
        },
        .makeChoices = agentModelChoicesMaker(),
        .makeAddProviderKeySheet = addProviderKeySheetMaker(root),
    });
}

} // namespace quorell

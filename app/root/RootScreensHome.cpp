// The main content of a session: the home controller's dependencies, the
// approvals beside the conversation and the two layouts' collaborators.
#include "app/root/RootScreens.h"

#include "api/assets/AssetsAPI.h"
#include "app/root/AddProviderKeySheetAssembly.h"
#include "app/root/EditProviderKeySheetAssembly.h"
#include "app/root/LegalPagesAssembly.h"
#include "app/root/RootObjects.h"
#include "app/root/SettingsPanesAssembly.h"
#include "services/account/BackendUser.h"
#include "services/activity/ActivityBadgeStore.h"
#include "viewmodels/approvals/AlongsideApprovals.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/AppState.h"
#include "services/auth/AuthService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "services/wyrles/WyrleCollaborationService.h"
#include "services/wyrles/WyrleService.h"
#include "services/roles/RoleService.h"
#include "ui/cards/AlongsideApprovalsSlot.h"
#include "ui/focus/EnvironmentValues.h"
#include "ui/settings/SettingsWorkspaceView.h"
#include "viewmodels/approvals/AlongsideApprovalsHost.h"
#include "viewmodels/approvals/AlongsideApprovalsSlotModel.h"
#include "viewmodels/assets/MemoryPagesModel.h"

#include <QtWidgets/QWidget>

#include <optional>

namespace quorell {

namespace {

// The wyrle an asset belongs to, as the backend has it.
QCoro::Task<std::optional<QString>> assetWyrleId(APIClient &api, QString assetId, CancellationToken token)
{
    // The whole asset is fetched for this one field. The id is taken by value so that it lives in
    // the coroutine while the request runs; api is only a reference and must outlive the task.
    const Asset asset = co_await AssetsAPI::fetchAsset(std::move(assetId), api, std::move(token));
    co_return asset.wyrleId;
}

// A wyrle's memory pages, in the signed-in account's pages; nothing while
// nobody is signed in.
QCoro::Task<void> loadAccountMemoryPages(OptionalRef<MemoryPagesModel> pages, std::optional<QString> wyrleId)
{
    // Without pages the task finishes without waiting for anything, so a caller can await it in
    // either case.
    if (pages)
        co_await pages->load(std::move(wyrleId));
}

} // namespace

// Hands the home controller its collaborators, many of them as callbacks so that it needs no
// knowledge of the services behind them. It has to run while an account is signed in, because most
// account members are dereferenced on the spot. The callbacks that capture such a service keep
// using that one, so the controller must not outlive the account's objects. The memory pages are
// the exception: they are looked up at each call and may be missing.
HomeController::Dependencies RootScreens::homeDependencies()
{
    // Named once because both loadRoles callbacks and fetchRole use it. A lambda that captures
    // this reference refers to the service itself and not to the local name, so it stays valid
    // after the function returns.
    RoleService &roles = *session.accountRoles;
    WyrleCollaborationService &people = *session.accountCollaboration;
    // The account id is read once and stays fixed for this controller, while isIdentityConfigured
    // and isAuthenticated ask again at each call and so can change their answer.
    return {
        .appState = chats.appState,
        .workspace = *session.accountWorkspace,
        .placeStore = *session.accountPlace,
        .visits = *session.accountVisits,
        .clock = platform.clock,
        .journeys = platform.journeys,
        .analytics = platform.analytics,
        .notifications = platform.notifications,
        .announcer = platform.announcer,
        .taskOpenRequests = *session.accountTaskOpenRequests,
        .threadExport = ThreadMarkdownExportCoordinator::liveDependencies({
            .chat = *session.accountChat,
            .clipboard = platform.clipboard,
            .signedIn = session.signedIn,
            .backendUser = *session.accountBackendUser,
            .loadRoles =
                [&roles](QString wyrleId, CancellationToken token) {
                    return roles.loadRoles(std::move(wyrleId), false, std::move(token));
                },
            .loadMembers =
                [&people](QString wyrleId, CancellationToken token) {
                    return people.members(std::move(wyrleId), false, std::move(token));
                },
        }),
        .accountId = contentAccountId(),
        .isIdentityConfigured = [this] { return platform.identity.isConfigured(); },
        .isAuthenticated = [this] { return session.auth.isAuthenticated(); },
        .discardThreadState = [&streaming = *session.accountStreaming](
                                  const QString &threadId) { streaming.discardThreadState(threadId); },
        .listProviderAccounts =
            [this](CancellationToken token) { return session.providerAccounts.listAccounts(std::move(token)); },
        .loadRoles =
            [&roles](QString wyrleId, CancellationToken token) {
                return roles.loadRoles(std::move(wyrleId), false, std::move(token));
            },
        .fetchRole =
            [this, &roles](QString roleId, CancellationToken token) {
                // The user id is read at the call and not kept from when the dependencies were
                // built.
                return roles.fetchRole(std::move(roleId), session.signedIn.currentFirebaseUserID(), std::move(token));
            },
        .fetchAsset =
            [this](QString assetId, CancellationToken token) {
                // The controller's fetchAsset yields only the id of the wyrle, not the asset: for
                // an asset "a1" kept in wyrle "w7" the result is "w7".
                return assetWyrleId(session.api, std::move(assetId), std::move(token));
            },
        .moveOmbry =
            [&ombry = *session.accountOmbrySwitch](QString accountId, CancellationToken token) {
                return ombry.switchAccount(std::move(accountId), std::move(token));
            },
        .markActivityOpened = [&badges = *session.accountActivityBadges] { badges.markLatestActivitySeen(); },
        .invalidateMemoryPages =
            [this](const std::optional<QString> &wyrleId) {
                // Copying the member into a local makes the test and the call use the same object.
                // With no memory pages there is nothing to invalidate, and the call does nothing.
                if (const OptionalRef<MemoryPagesModel> pages = session.accountMemoryPages)
                    pages->invalidate(wyrleId);
            },
        .loadMemoryPages =
            [this](std::optional<QString> wyrleId, CancellationToken) {
                // The pages are looked up when the controller calls and then handed to the task by
                // value, so the task works on the ones found at that moment.
                return loadAccountMemoryPages(session.accountMemoryPages, std::move(wyrleId));
            },
        .openSettingsWindow = [this] { showSettingsWindow(); },
        .createWyrle =
            [&wyrles = *session.accountWyrleService](WyrleService::Creation creation,
                WorkspaceAccountMutationContext context) {
                return wyrles.createWyrle(std::move(creation), std::move(context));
            },
    };
}

// Gives the home widget a host for the approvals beside the conversation, then publishes the
// approvals and the slot model on it as environment values. The host is built from the account's
// stores, and home becomes its parent, so it is deleted together with home and needs no clearing
// up here.
void RootScreens::applyAlongsideApprovalsHost(QWidget &home)
{
    // The content is made for the session it shows, so the account's
    // approvals outlive it.
    auto *host = new AlongsideApprovalsHost(
        AlongsideApprovalsHost::live(*session.accountStreaming, *session.accountAlongsideAnswers,
            *session.accountWorkspace, chats.appState, *session.accountMemoryProposals, *session.accountSlackDrafts,
            *session.accountKeyQuestions, platform.runLoop, platform.clock),
        &home);
    // A QPointer turns null when the object it points to is destroyed, so a reader that outlives
    // the host finds null and not a dangling pointer. Readers therefore have to test it before
    // use.
    setEnvironmentValue<AlongsideApprovalsKey>(home, QPointer<AlongsideApprovals>(&host->approvals()));
    // The slot model belongs to the account and not to the host, so its life does not depend on
    // home. Dereferencing the member and taking the address gives the plain pointer that QPointer
    // needs.
    setEnvironmentValue<AlongsideApprovalsSlotModelKey>(home,
        QPointer<AlongsideApprovalsSlotModel>(&*session.accountAlongsideSlot));
    // Comes last so that whatever the first sync sets off finds both environment values already in
    // place on home.
    host->sync();
}

// Collects what the desktop layout works with. Pages are passed as makers, which build a widget
// when the layout calls them, whereas the service structs for the panes, such as activity and
// assetLibrary, are built right here. Every account member those structs dereference must
// therefore be set before this is called, even if the user never opens the pane.
DesktopLayoutCollaborators RootScreens::desktopLayoutCollaborators()
{
    // The settings pane builders are made twice below, once for the learning page alone and once
    // for the settings workspace. Each set carries its own copy of the services struct, so neither
    // depends on the other.
    return {
        .refreshThreadList =
            [this](const QString &wyrleId) {
                // The thread service is looked up at each call. If there is none, the request is
                // dropped and not kept for later.
                if (const OptionalRef<ThreadService> threads = session.accountThreads)
                    threads->requestThreadListRefresh(wyrleId, std::nullopt);
            },
        .handleDeepLink = [this](const QString &url,
                              AnalyticsEntryPoint entryPoint) { chats.appState.handleDeepLink(url, entryPoint); },
        .backendUser = *session.accountBackendUser,
        .localAgent = session.localAgent,
        .threadScreens = threadScreenServices(),
        .workTraces = *session.accountStreaming,
        .draftThread = draftThreadPaneServices(),
        .overview = overviewPaneServices(),
        .memoryPages = memoryPagesPaneServices(),
        .sidebar = {.streaming = *session.accountStreaming,
            .sendQueue = *session.accountSendQueue,
            .backendUser = *session.accountBackendUser,
            .api = session.api,
            .accountThreads = [this] { return session.accountThreads; },
            .accountThreadChanges = [this] { return session.accountThreadChanges; },
            .activityBadges = *session.accountActivityBadges,
            .sharedProposals = *session.accountSharedProposals},
        .activity = activityPaneServices(),
        .makePeoplePage = peoplePageMaker(),
        .makeConnectionsPage = connectionsPageMaker(),
        .makeAutomationsPage = automationsPageMaker(),
        .makeTasksPage = tasksPageMaker(),
        .makeProviderKeysPage = providerKeysPageMaker(),
        .makeThisMacPage =
            [this](QWidget *parent) {
                // The pane's maker takes no parent, so the page starts without one and is attached
                // in the next step. Until then nothing but this pointer holds it.
                QWidget *page =
                    makeThisMacSettingsPane(std::nullopt, {.platform = platform, .session = session, .chats = chats});
                // From here the parent owns the page. Qt hides a widget when setParent changes its
                // parent, so the page still has to be shown by the layout that receives it. With a
                // null parent it stays a top-level widget that the caller must delete.
                page->setParent(parent);
                return page;
            },
        .makeLearningSettingsPage =
            [make = settingsPaneBuilders().learning](QWidget *parent) {
                // Only the learning builder is kept out of the whole set. The empty braces give it
                // default arguments, as this maker receives no request to pass on.
                QWidget *page = make({});
                page->setParent(parent);
                return page;
            },
        .makeUsageSettingsPage = usageSettingsPageMaker(),
        .makeSettingsWorkspace =
            [this, builders = settingsPaneBuilders()](const std::optional<WorkspaceTabType> &request,
                SettingsWorkspaceModel::PathPaneChanged onPathPaneChanged, QWidget *parent) {
                // The builders were copied into the lambda when the collaborators were made, so
                // each workspace opened later starts from the same set. The request and the
                // callback differ from one opening to the next, and the parent takes ownership of
                // the view.
                return new SettingsWorkspaceView({.appState = chats.appState,
                                                     .analytics = platform.analytics,
                                                     .defaults = *platform.userDefaults,
                                                     .windowScope = SettingsWorkspaceModel::mainWindowScope},
                    request, builders, std::move(onPathPaneChanged), parent);
            },
        .makeLegalPage = legalPagesMaker(platform.analytics),
        .proposalComposer = proposalComposerServices(),
        .assetLibrary = assetLibraryPaneServices(),
        .makeAgentForm = agentFormMaker(),
        .agentsPage = agentsPageServices(),
        .wyrleSettings = wyrleSettingsPageServices(),
    };
}

// The narrow layout's counterpart of desktopLayoutCollaborators, drawing on many of the same
// makers, so a change to one of those reaches both layouts. It differs in taking the settings pane
// builders whole instead of wrapped as single pages, and in getting the makers of the two provider
// key sheets. The draft thread's services go in as composer here.
MobileLayoutCollaborators RootScreens::mobileLayoutCollaborators()
{
    // The account's threads and thread changes are callbacks so that the layout sees the current
    // ones at each use. The dereferenced members are fixed now and have to be set.
    return {.activityBadges = *session.accountActivityBadges,
        .streaming = *session.accountStreaming,
        .sendQueue = *session.accountSendQueue,
        .backendUser = *session.accountBackendUser,
        .api = session.api,
        .accountThreads = [this] { return session.accountThreads; },
        .accountThreadChanges = [this] { return session.accountThreadChanges; },
        .composer = draftThreadPaneServices(),
        .overview = overviewPaneServices(),
        .threadScreens = threadScreenServices(),
        .memoryPages = memoryPagesPaneServices(),
        .makePeoplePage = peoplePageMaker(),
        .wyrleSettings = wyrleSettingsPageServices(),
        .makeConnectionsPage = connectionsPageMaker(),
        .makeAutomationsPage = automationsPageMaker(),
        .makeTasksPage = tasksPageMaker(),
        .makeProviderKeysPage = providerKeysPageMaker(),
        .makeUsageSettingsPage = usageSettingsPageMaker(),
        .settingsPanes = settingsPaneBuilders(),
        .activity = activityPaneServices(),
        .wyrles = *session.accountWyrleService,
        .proposalComposer = proposalComposerServices(),
        .assetLibrary = assetLibraryPaneServices(),
        .makeAgentForm = agentFormMaker(),
        .agentsPage = agentsPageServices(),
        .makeAddProviderKeySheet = addProviderKeySheetMaker(root),
        .makeEditProviderKeySheet = editProviderKeySheetMaker(root)};
}

} // namespace quorell

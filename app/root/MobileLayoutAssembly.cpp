/*
 * Builds the narrow layout's root widget and its three tabs from the session's HomeController and
 * a bundle of collaborators. makeMobileLayout gives the root view one factory per tab and then
 * wires app state and streaming signals to the root's model. The tabs do not call each other:
 * Activity and On me hand their navigation to the shared AppState, whose signals the root model
 * listens to. Services are captured by reference throughout, so home and those services must
 * outlive the widgets, while the collaborators bundle itself is copied.
 */
#include "app/root/MobileLayoutAssembly.h"

#include "app/root/MobileChatsAssembly.h"
#include "services/activity/ActivityBadgeStore.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/SendQueue.h"
#include "services/streaming/TurnStopper.h"
#include "services/threadchanges/ThreadChanges.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "services/wyrles/WyrleService.h"
#include "ui/activity/ActivityView.h"
#include "ui/mobile/MobileActivityRootView.h"
#include "ui/mobile/MobileChatsRootView.h"
#include "ui/mobile/MobileOnMeView.h"
#include "ui/mobile/MobileRootView.h"
#include "ui/tasks/TasksView.h"
#include "viewmodels/mobilechats/LiveMobileChatsManager.h"
#include "viewmodels/shell/HomeController.h"
#include "viewmodels/tasks/TasksPageModel.h"

#include <QtCore/QObject>
#include <QtGui/QGuiApplication>

namespace quorell {

namespace {

// Keeps the chats tab's thread updates for as long as the tab lives.
class MobileChatsManagerHolder final : public QObject
{
public:
    // Takes the dependencies by value so their callbacks can be moved into the manager. Being a
    // QObject member's owner lets the manager be deleted through Qt parenting, along with the
    // holder.
    MobileChatsManagerHolder(LiveMobileChatsManager::Dependencies dependencies, QObject *parent)
        : QObject(parent)
        , manager(std::move(dependencies))
    {
    }

    // The tab receives this by reference as its MobileChatsManaging, so the holder must stay alive
    // for as long as the tab's model can call it.
    LiveMobileChatsManager manager;
};

// Only references to long-lived objects are captured below, never c itself, because c is borrowed
// for the call and the callbacks are kept afterwards.
MobileRootModel::Dependencies mobileRootDependencies(HomeController &home, const MobileLayoutCollaborators &c)
{
    const HomeController::Dependencies &deps = home.dependencies();
    AppState &appState = deps.appState;
    ThreadMarkdownExportCoordinator &exporter = home.threadExporter();
    return {
        .analytics = deps.analytics,
        .runningActivity =
            [&streaming = c.streaming, &store = deps.workspace, &clock = deps.clock] {
                // Computed afresh on each call from the streaming manager, the workspace store and
                // the clock. Nothing is cached here, so a caller sees a change only by asking
                // again, which is why makeMobileLayout forwards the streaming signals.
                return currentConversationActivities(streaming,
                    [&store](const QString &threadId) {
                        return agentNameForThread(threadId, store.wyrles(), store.contents().threadsByWyrleId());
                    },
                    {.now = clock.now(), .deviceAhead = streaming.deviceAhead()});
            },
        .pendingDeepLink =
            [&appState] {
                // Link and entry point are read together, in the same pairing that the
                // pendingDeepLinkSet connection passes to pendingDeepLinkChanged.
                return MobileRootModel::PendingDeepLink{appState.pendingDeepLink(),
                    appState.pendingDeepLinkEntryPoint()};
            },
        .clearPendingDeepLink = [&appState] { appState.setPendingDeepLink(std::nullopt); },
        .cancelMarkdownExport = [&exporter] { exporter.cancel(); },
        .refreshActivityBadges = [&badges = c.activityBadges](CancellationToken token) -> QCoro::Task<void> {
            co_await badges.refresh(false, std::move(token));
        },
    };
}

// Both account services are looked up once, when the tab is built. If either is absent, the result
// is a plain empty widget, since the manager and the tab below need real references to them.
QWidget *makeChatsRoot(HomeController &home, const MobileLayoutCollaborators &c, QWidget *parent)
{
    const OptionalRef<ThreadService> threads = c.accountThreads();
    const OptionalRef<ThreadChanges> threadChanges = c.accountThreadChanges();
    if (!threads || !threadChanges)
        return new QWidget(parent);
    // Local references let the callbacks below capture the services themselves. Capturing c
    // instead would leave them tied to a parameter that may be gone when a thread is changed
    // later.
    ChatStreamingManager &streaming = c.streaming;
    SendQueue &sendQueue = c.sendQueue;
    // Created before the view because the view's services need a reference to the manager. It
    // therefore starts without a parent and gets one as soon as the view exists.
    auto *holder = new MobileChatsManagerHolder(
        {
            .changes = *threadChanges,
            .cancelQueuedMessages = [&sendQueue](const QString &threadId) { sendQueue.cancelQueuedMessages(threadId); },
            .stopTurnIfSending =
                [&streaming](const QString &threadId) { streaming.stopper().stopTurnIfSending(threadId); },
        },
        nullptr);
    MobileChatsRootView *const chats = makeMobileChatsRoot(home,
        {
            .api = c.api,
            .threads = *threads,
            .manager = holder->manager,
            .badges = c.activityBadges,
            .composer = c.composer,
            .overview = c.overview,
            .threadScreens = c.threadScreens,
            .memoryPages = c.memoryPages,
            .makePeoplePage = c.makePeoplePage,
            .wyrleSettings = c.wyrleSettings,
            .makeConnectionsPage = c.makeConnectionsPage,
            .makeAutomationsPage = c.makeAutomationsPage,
            .makeTasksPage = c.makeTasksPage,
            .makeProviderKeysPage = c.makeProviderKeysPage,
            .settingsPanes = c.settingsPanes,
            .backendUser = c.backendUser,
            .proposalComposer = c.proposalComposer,
            .assetLibrary = c.assetLibrary,
            .makeAgentForm = c.makeAgentForm,
            .agentsPage = c.agentsPage,
            .makeAddProviderKeySheet = c.makeAddProviderKeySheet,
            .makeEditProviderKeySheet = c.makeEditProviderKeySheet,
        },
        parent);
    // Goes after the tab's model, which reaches it to its end.
    holder->setParent(chats);
    MobileChatsRootModel *const model = &chats->model();
    // The signal connected next reports only later changes, so the current state has to be set by
    // hand first. A tab built while the app is in the background starts as false and turns true on
    // the next switch to ApplicationActive; inactive, hidden and suspended all count as false.
    model->setSceneActive(QGuiApplication::applicationState() == Qt::ApplicationActive);
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, model,
        [model](Qt::ApplicationState state) { model->setSceneActive(state == Qt::ApplicationActive); });
    return chats;
}

// The Activity tab: a thread it opens becomes the app's pending link.
QWidget *makeActivityRoot(HomeController &home, const MobileLayoutCollaborators &c, QWidget *parent)
{
    AppState &appState = home.dependencies().appState;
    // The page factories copy what they need from c, as they may run after this function has
    // returned.
    return new MobileActivityRootView(
        {
            .model =
                {
                    .analytics = home.dependencies().analytics,
                    .openPendingDeepLink =
                        [&appState](const DeepLinkTarget &target, AnalyticsEntryPoint entryPoint) {
                            appState.openPendingDeepLink(target, entryPoint);
                        },
                },
            .makeActivityPage =
                [services = c.activity](ActivityPageModel::OpenTab onOpenTab, bool isExplicitlyVisible,
                    QWidget *pageParent) {
                    return makeActivityView(services, std::move(onOpenTab), isExplicitlyVisible, pageParent);
                },
            .makeUsageSettings =
                [make = c.makeUsageSettingsPage](QWidget *pageParent) { return make(std::nullopt, pageParent); },
        },
        parent);
}

// The On me tab: a task's thread opens in its wyrle through the app state.
QWidget *makeOnMeRoot(HomeController &home, const MobileLayoutCollaborators &c, QWidget *parent)
{
    const HomeController::Dependencies &deps = home.dependencies();
    AppState &appState = deps.appState;
    WorkspaceStore &store = deps.workspace;
    WyrleService &wyrles = c.wyrles;
    return new MobileOnMeView(
        {
            .model = {
                .analytics = deps.analytics,
                .wyrles = [&store] { return store.wyrles(); },
                .fetchWyrles =
                    [&wyrles](CancellationToken token) { return wyrles.fetchWyrles(false, std::move(token)); },
                .openWyrle =
                    [&appState](const AppState::WyrleNavigationRequest &request) {
                        // Emitting the signal directly reaches every listener of AppState, among
                        // them the root model through the connection in makeMobileLayout.
                        Q_EMIT appState.openWyrleRequested(request);
                    },
            },
            .makeTasksPage = [make = c.makeTasksPage, &store](MobileOnMeModel &onMe, QWidget *pageParent) -> QWidget * {
                // The page's callbacks hold the tab's model weakly: once it is gone, opening a
                // thread or storing a selection does nothing, and the open task reads as none.
                const QPointer<MobileOnMeModel> tab(&onMe);
                // The new-task binding is a constant: it reads false and ignores writes, so no
                // request for a new task comes in from this tab. The selected task, in contrast,
                // lives in the tab's model, and the page reads and writes it through its binding.
                TasksView *page =
                    make({
                             .wyrles = [&store] { return store.wyrles(); },
                             .wyrleId = std::nullopt,
                             .onOpenThread =
                                 [tab](const Thread &thread) {
                                     if (tab)
                                         tab->openThread(thread);
                                 },
                             .newTaskRequested = {.get = [] { return false; }, .set = [](const bool &) {}},
                             .heldSelectedTaskId = Binding<std::optional<QString>>{.get =
                                                                                       [tab] {
                                                                                           return tab
                                                                                               ? tab->openTaskId()
                                                                                               : std::nullopt;
                                                                                       },
                                 .set =
                                     [tab](const std::optional<QString> &taskId) {
                                         if (tab)
                                             tab->setOpenTaskId(taskId);
                                     }},
                         },
                        pageParent);
                // A binding answers only when read, so the page must be told when the tab's open
                // task changes from outside. With page as the connection's context, Qt drops the
                // connection when the page is deleted.
                QObject::connect(&onMe, &MobileOnMeModel::changed, page, [page](MobileOnMeModel::Field field) {
                    if (field == MobileOnMeModel::Field::openTaskId)
                        page->model().heldSelectionChanged();
                });
                return page;
            },
        },
        parent);
}

} // namespace

// Each factory holds its own copy of collaborators, so the caller's bundle may go away before a
// tab is built. home is captured by reference and may not.
QWidget *makeMobileLayout(HomeController &home, const MobileLayoutCollaborators &collaborators, QWidget *parent)
{
    auto *root = new MobileRootView(mobileRootDependencies(home, collaborators),
        {
            .chats = [&home,
                         collaborators](QWidget *pageParent) { return makeChatsRoot(home, collaborators, pageParent); },
            .activity = [&home, collaborators](
                            QWidget *pageParent) { return makeActivityRoot(home, collaborators, pageParent); },
            .onMe = [&home,
                        collaborators](QWidget *pageParent) { return makeOnMeRoot(home, collaborators, pageParent); },
        },
        parent);
    // The model is also the context object of the connections below. Qt removes them when it is
    // destroyed, so the raw pointer in the lambdas is not used after that, even though AppState
    // and the streaming manager may live on.
    MobileRootModel *const model = &root->model();
    AppState &appState = home.dependencies().appState;
    // The value as written: the content root may take a link before the
    // narrow root hears of it.
    QObject::connect(&appState, &AppState::pendingDeepLinkSet, model,
        [model](const std::optional<DeepLinkTarget> &target, AnalyticsEntryPoint entryPoint) {
            // The target is optional, so an empty value is passed on just like a new link.
            model->pendingDeepLinkChanged({target, entryPoint});
        });
    // The slot drops the signal's argument: the root learns that a wyrle is to be opened, not
    // which one.
    QObject::connect(&appState, &AppState::openWyrleRequested, model, [model] { model->openWyrleRequested(); });
    QObject::connect(&collaborators.streaming, &ChatStreamingManager::changed, model,
        [model] { model->streamingChanged(); });
    // Both streaming signals lead to the same call, as runningActivity reads the manager's state
    // as a whole and needs no detail of what changed.
    QObject::connect(&collaborators.streaming, &ChatStreamingManager::sessionChanged, model,
        [model] { model->streamingChanged(); });
    return root;
}

} // namespace quorell

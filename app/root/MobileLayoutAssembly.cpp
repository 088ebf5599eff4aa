#include "app/root/MobileLayoutAssembly.h"

#include "app/root/MobileChatsAssembly.h"
#include "base/text/StandardOutput.h"
#include "services/activity/ActivityBadgeStore.h"
#include "services/auth/AuthService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/SendQueue.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "ui/mobile/MobileChatsRootView.h"
#include "ui/mobile/MobileRootView.h"
#include "viewmodels/mobilechats/LiveMobileChatsManager.h"
#include "viewmodels/shell/HomeController.h"
#include "viewmodels/threadsearch/LiveThreadSearch.h"

#include <QtCore/QObject>
#include <QtGui/QGuiApplication>


namespace quorell {

namespace {

// Keeps the chats tab's thread updates for as long as the tab lives.
class MobileChatsManagerHolder final : public QObject
{
public:
    MobileChatsManagerHolder(LiveMobileChatsManager::Dependencies dependencies, QObject *parent)
        : QObject(parent)
        , manager(std::move(dependencies))
    {
    }

    LiveMobileChatsManager manager;
};

MobileRootModel::Dependencies mobileRootDependencies(HomeController &home, const MobileLayoutCollaborators &c)
{
    const HomeController::Dependencies &deps = home.dependencies();
    AppState &appState = deps.appState;
    ThreadMarkdownExportCoordinator &exporter = home.threadExporter();
    return {
        .analytics = deps.analytics,
        .runningActivity = [&streaming = c.streaming, &store = deps.workspace, &clock = deps.clock] {
            return currentConversationActivities(streaming,
                [&store](const QString &threadId) {
                    return agentNameForThread(threadId, store.wyrles(), store.threadsByWyrleId());
                },
                {.now = clock.now(), .deviceAhead = streaming.deviceAhead()});
        },
        .pendingDeepLink = [&appState] {
            return MobileRootModel::PendingDeepLink{appState.pendingDeepLink(), appState.pendingDeepLinkEntryPoint()};
        },
        .clearPendingDeepLink = [&appState] { appState.setPendingDeepLink(std::nullopt); },
        .cancelMarkdownExport = [&exporter] { exporter.cancel(); },
        .refreshActivityBadges = [&badges = c.activityBadges](CancellationToken token) -> QCoro::Task<void> {
            co_await badges.refresh(false, std::move(token));
        },
    };
}

MobileChatsViewModel::Dependencies mobileChatsDependencies(HomeController &home, const MobileLayoutCollaborators &c,
    ThreadService &threads, MobileChatsManaging &manager)
{
    const HomeController::Dependencies &deps = home.dependencies();
    WorkspaceStore &store = deps.workspace;
    AppState &appState = deps.appState;
    return {
        .store = store,
        .manager = manager,
        .appState = appState,
        .visits = deps.visits,
        .placeStore = deps.placeStore,
        .journeys = deps.journeys,
        .analytics = deps.analytics,
        .announcer = deps.announcer,
        .taskOpenRequests = deps.taskOpenRequests,
        .clock = deps.clock,
        .search = {.clock = deps.clock, .announcer = deps.announcer, .search = liveThreadSearch(c.api),
            .account = deps.signedInUserId},
        .currentFirebaseUserId = deps.signedInUserId,
        .currentSignIn = [&appState] { return appState.signInEpoch(); },
        .listWyrleThreads = [&threads](QString wyrleId, bool includeArchived, bool forceRefresh,
                                CancellationToken token) {
            return threads.listWyrleThreads(std::move(wyrleId), includeArchived, forceRefresh, std::move(token));
        },
        .deleteThread = [&threads](QString threadId, QString wyrleId, CancellationToken token) {
            return threads.deleteThread(std::move(threadId), std::move(wyrleId), std::move(token));
        },
        .restoreAndRefreshWyrles = [&store](CancellationToken token) { return store.restoreAndRefresh(std::move(token)); },
        .refreshWyrles = [&store](bool force, CancellationToken token) {
            return store.refreshWyrles(force, {}, std::move(token));
        },
        .listProviderAccounts = deps.listProviderAccounts,
        .discardThreadState = deps.discardThreadState,
        .printLine = printToStandardOutput,
    };
}

QWidget *makeChatsRoot(HomeController &home, const MobileLayoutCollaborators &c, QWidget *parent)
{
    const OptionalRef<ThreadService> threads = c.accountThreads();
    if (!threads) {
        auto *empty = new QWidget(parent);
        empty->setObjectName(QStringLiteral("MobileChatsRootView"));
        return empty;
    }
    const HomeController::Dependencies &deps = home.dependencies();
    ChatStreamingManager &streaming = c.streaming;
    SendQueue &sendQueue = c.sendQueue;
    auto *holder = new MobileChatsManagerHolder(
        {
            .api = c.api,
            .threads = *threads,
            .store = deps.workspace,
            .currentFirebaseUserId = deps.signedInUserId,
            .cancelQueuedMessages = [&sendQueue](const QString &threadId) { sendQueue.cancelQueuedMessages(threadId); },
            .stopTurnIfSending = [&streaming](const QString &threadId) {
                const ChatStreamingManager::SessionPtr session = streaming.session(threadId);
                if (session && session->isSending)
                    streaming.stopTurn(threadId);
            },
        },
        nullptr);
    AuthService &auth = c.auth;
    const auto loadMemoryPages = deps.loadMemoryPages;
    auto *chats = new MobileChatsRootView(
        {
            .model = {
                .chats = mobileChatsDependencies(home, c, *threads, holder->manager),
                .assetLoader = MobileAssetNavigationModel::liveLoader(c.api),
                .appState = deps.appState,
                .layoutHandoff = home.handoff(),
                .store = deps.workspace,
                .placeStore = deps.placeStore,
                .analytics = deps.analytics,
                .badges = c.activityBadges,
                .notifications = deps.notifications,
                .threadMarkdownExporter = home.threadExporter(),
                .isIdentityConfigured = deps.isIdentityConfigured,
                .signedInUserId = deps.signedInUserId,
                .currentUser = [&auth] { return auth.currentUser(); },
                .loadRoles = deps.loadRoles,
                .fetchRole = deps.fetchRole,
                .loadMemoryPages = [loadMemoryPages](QString wyrleId, CancellationToken token) {
                    return loadMemoryPages(std::move(wyrleId), std::move(token));
                },
                .printLine = printToStandardOutput,
            },
            .pages = makeMobileChatsPages(),
            .announcer = deps.announcer,
        },
        parent);
    // Goes after the tab's model, which reaches it to its end.
    holder->setParent(chats);
    MobileChatsRootModel *const model = &chats->model();
    model->setSceneActive(QGuiApplication::applicationState() == Qt::ApplicationActive);
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, model,
        [model](Qt::ApplicationState state) { model->setSceneActive(state == Qt::ApplicationActive); });
    return chats;
}

} // namespace

QWidget *makeMobileLayout(HomeController &home, const MobileLayoutCollaborators &collaborators, QWidget *parent)
{
    auto *root = new MobileRootView(mobileRootDependencies(home, collaborators),
        [&home, collaborators](QWidget *pageParent) { return makeChatsRoot(home, collaborators, pageParent); },
        parent);
    MobileRootModel *const model = &root->model();
    AppState &appState = home.dependencies().appState;
    // The value as written: the content root may take a link before the
    // narrow root hears of it.
    QObject::connect(&appState, &AppState::pendingDeepLinkSet, model,
        [model](const std::optional<DeepLinkTarget> &target, AnalyticsEntryPoint entryPoint) {
            model->pendingDeepLinkChanged({target, entryPoint});
        });
    QObject::connect(&appState, &AppState::openWyrleRequested, model, [model] { model->openWyrleRequested(); });
    QObject::connect(&collaborators.streaming, &ChatStreamingManager::changed, model,
        [model] { model->streamingChanged(); });
    return root;
}

} // namespace quorell

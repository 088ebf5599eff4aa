#include "app/root/MobileChatsAssembly.h"

#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/place/PlaceStore.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "ui/mobile/MobileChatsRootView.h"
#include "ui/workspace/WyrleListPlaceholder.h"
#include "viewmodels/shell/HomeController.h"
#include "viewmodels/threadsearch/LiveThreadSearch.h"

#include <QtCore/QTextStream>

namespace quorell {

namespace {

// The failure lines of the tab go to standard output, as its loads print them.
void mobileChatsPrintLine(const QString &line)
{
    QTextStream(stdout) << line << Qt::endl;
}

MobileChatsViewModel::Dependencies mobileChatsViewModelDependencies(HomeController &home,
    const MobileChatsServices &services)
{
    const HomeController::Dependencies &deps = home.dependencies();
    WorkspaceStore &store = deps.workspace;
    ThreadService &threads = services.threads;
    AppState &appState = deps.appState;
    return {
        .store = store,
        .manager = services.manager,
        .appState = appState,
        .visits = deps.visits,
        .placeStore = deps.placeStore,
        .journeys = deps.journeys,
        .analytics = deps.analytics,
        .announcer = deps.announcer,
        .taskOpenRequests = deps.taskOpenRequests,
        .clock = deps.clock,
        .search = {.clock = deps.clock,
            .announcer = deps.announcer,
            .search = liveThreadSearch(services.api),
            .account = deps.signedInUserId},
        .currentFirebaseUserId = deps.signedInUserId,
        .currentSignIn = [&appState] { return appState.signInEpoch(); },
        .listWyrleThreads =
            [&threads](QString wyrleId, bool includeArchived, bool force, CancellationToken token) {
                return threads.listWyrleThreads(std::move(wyrleId), includeArchived, force, std::move(token));
            },
        .deleteThread =
            [&threads](QString threadId, QString wyrleId, CancellationToken token) {
                return threads.deleteThread(std::move(threadId), std::move(wyrleId), std::move(token));
            },
        .restoreAndRefreshWyrles = [&store](CancellationToken token) { return store.restoreAndRefresh(std::move(token)); },
        .refreshWyrles =
            [&store](bool force, CancellationToken token) { return store.refreshWyrles(force, {}, std::move(token)); },
        .listProviderAccounts = deps.listProviderAccounts,
        .discardThreadState = deps.discardThreadState,
        .printLine = &mobileChatsPrintLine,
    };
}

} // namespace

MobileChatsPageFactory makeMobileChatsPages(const MobileChatsServices &services)
{
    MobileChatsPageFactory pages = MobileChatsPageFactory::placeholders();
    pages.wyrleList = [](MobileChatsRootModel &model, QWidget *parent) -> QWidget * {
        const QPointer<MobileChatsRootModel> guard(&model);
        auto *placeholder = new WyrleListPlaceholder(model.dependencies().chats.announcer,
            model.viewModel().wyrlesLoadFailed(), [guard] {
                if (guard)
                    guard->retryWyrleList();
            }, parent);
        QObject::connect(&model.viewModel(), &MobileChatsViewModel::changed, placeholder,
            [placeholder, &model](MobileChatsViewModel::Field field) {
                if (field == MobileChatsViewModel::Field::wyrlesLoadFailed)
                    placeholder->setLoadFailed(model.viewModel().wyrlesLoadFailed());
            });
        return placeholder;
    };
    if (services.makePeoplePage) {
        pages.wyrlePeople = [make = services.makePeoplePage](const MobileChatsStackPage &, MobileChatsRootModel &model,
                                QWidget *parent) -> QWidget * {
            const std::optional<Wyrle> wyrle = model.viewModel().selectedWyrle();
            return wyrle ? make(*wyrle, parent) : new QWidget(parent);
        };
    }
    return pages;
}

MobileChatsRootView *makeMobileChatsRoot(HomeController &home, const MobileChatsServices &services, QWidget *parent)
{
    const HomeController::Dependencies &deps = home.dependencies();
    return new MobileChatsRootView({
        .model = {
            .chats = mobileChatsViewModelDependencies(home, services),
            .assetLoader = MobileAssetNavigationModel::liveLoader(services.api),
            .appState = deps.appState,
            .layoutHandoff = home.handoff(),
            .store = deps.workspace,
            .placeStore = deps.placeStore,
            .analytics = deps.analytics,
            .badges = services.badges,
            .notifications = deps.notifications,
            .threadMarkdownExporter = home.threadExporter(),
            .isIdentityConfigured = deps.isIdentityConfigured,
            .signedInUserId = deps.signedInUserId,
            .currentUser = services.currentUser,
            .loadRoles = deps.loadRoles,
            .fetchRole = deps.fetchRole,
            .loadMemoryPages = [load = deps.loadMemoryPages](QString wyrleId, CancellationToken token) {
                return load(std::move(wyrleId), std::move(token));
            },
            .printLine = &mobileChatsPrintLine,
        },
        .pages = makeMobileChatsPages(services),
        .announcer = deps.announcer,
    }, parent);
}

} // namespace quorell

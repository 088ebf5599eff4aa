/*
 * Assembles the narrow layout's chats view from the home controller's dependencies and a set of
 * services. makeMobileChatsRoot fills the models' dependencies and takes its table of page and
 * sheet makers from makeMobileChatsPages. A maker runs when its page is wanted, reads the root
 * model at that moment and returns null if what it needs, such as a selected wyrle, is absent.
 * Later actions go back to the root model through guarded pointers, while pages that show changing
 * state follow the models' changed signals.
 */
#include "app/root/MobileChatsAssembly.h"

#include "api/assets/AssetsAPI.h"
#include "app/root/AgentFormAssembly.h"
#include "app/root/CreateWyrleSheetAssembly.h"

#include "app/root/MobileChatsPagesAssembly.h"

#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/place/PlaceStore.h"
#include "ui/memory/MemoryPagesView.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "ui/aiconnections/AddProviderKeySheetDialog.h"
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"
#include "ui/mobile/MobileChatsOverviewLeadView.h"
#include "ui/mobile/MobileChatsRootView.h"
#include "ui/settings/SettingsList.h"
#include "ui/tasks/TasksView.h"
#include "ui/workspace/CreateWyrleSheet.h"
#include "ui/workspace/WyrleListPlaceholder.h"
#include "ui/workspace/WyrleOverviewView.h"
#include "viewmodels/mobile/MobileChatsPagesModel.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"
#include "viewmodels/shell/HomeController.h"
#include "viewmodels/threadsearch/LiveThreadSearch.h"

#include <QtCore/QPointer>
#include <QtCore/QTextStream>

namespace quorell {

namespace {

// The failure lines of the tab go to standard output, as its loads print them.
void mobileChatsPrintLine(const QString &line)
{
    // Qt::endl also flushes the stream, so a line shows at once even when standard output is
    // buffered.
    QTextStream(stdout) << line << Qt::endl;
}

// Most values come straight from the home controller, so both layouts work on the same stores.
// Thread listing and deletion and the search are built from the services passed in.
MobileChatsViewModel::Dependencies mobileChatsViewModelDependencies(HomeController &home,
    const MobileChatsServices &services)
{
    const HomeController::Dependencies &deps = home.dependencies();
    // These locals are references, so the lambdas below that capture them by reference bind to the
    // services themselves and not to this call's frame. The services must outlive the view model
    // that gets the lambdas.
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
        .search = {.clock = deps.clock, .announcer = deps.announcer, .search = liveThreadSearch(services.api)},
        .accountId = deps.accountId,
        .currentSignIn = [&appState] { return appState.signInEpoch(); },
        .listWyrleThreads =
            [&threads](QString wyrleId, bool includeArchived, bool force, CancellationToken token) {
                return threads.listWyrleThreads(std::move(wyrleId), includeArchived, force, std::move(token));
            },
        .deleteThread =
            [&threads](QString threadId, QString wyrleId, CancellationToken token) {
                return threads.deleteThread(std::move(threadId), std::move(wyrleId), std::move(token));
            },
        .restoreAndRefreshWyrles =
            [&store](CancellationToken token) { return store.restoreAndRefresh(std::move(token)); },
        .refreshWyrles = [&store](bool force,
                             CancellationToken token) { return store.refreshWyrles(force, {}, std::move(token)); },
        .listProviderAccounts = deps.listProviderAccounts,
        .discardThreadState = deps.discardThreadState,
        .printLine = &mobileChatsPrintLine,
    };
}

// Takes a full snapshot of what the overview shows. It runs when the page is made and again on
// each change the page follows, so a value read here also needs its field in the handlers in
// mobileOverview, or the page will go on showing the old one.
WyrleOverviewModel::Inputs mobileOverviewInputs(const Wyrle &wyrle, MobileChatsRootModel &model)
{
    MobileChatsViewModel &chats = model.viewModel();
    WyrleOverviewModel::Inputs inputs;
    inputs.wyrle = wyrle;
    inputs.threads = chats.threads();
    inputs.roles = model.wyrleRoles();
    inputs.isLoadingRoles = model.isLoadingWyrleRoles();
    inputs.lastVisit = chats.previousWyrleVisit();
    inputs.isLoadingThreads = chats.isLoading();
    inputs.threadsLoadFailed = chats.threadsLoadFailed();
    // The matcher is set only while the model supplies one; otherwise matchesSearch keeps its
    // default.
    if (auto matcher = chats.threadSearchMatcher())
        inputs.matchesSearch = std::move(*matcher);
    // This tests the parsed terms, not the raw text, so a query that yields no terms leaves
    // inputs.search at its default.
    if (!chats.threadSearch().query().terms().isEmpty())
        inputs.search = chats.threadSearch().snapshot();
    inputs.archivedThreads = chats.archivedThreads();
    return inputs;
}

// Turns the overview's actions into calls on the root model's pages and sheets. The wyrle is
// captured by value, so copying a thread works on the wyrle the page was made for, even if the
// selection has moved on since.
WyrleOverviewView::Callbacks mobileOverviewCallbacks(MobileChatsRootModel &model, const Wyrle &wyrle)
{
    // A QPointer turns null when the model is deleted, so a callback that fires after that does
    // nothing.
    const QPointer<MobileChatsRootModel> owner(&model);
    // Wraps a step that needs the model and a thread into a callback that takes the thread alone,
    // with the null check in one place. Callbacks with other arguments or a result do their own
    // check.
    const auto withOwner = [owner](auto step) {
        return [owner, step](const Thread &thread) {
            if (owner)
                step(*owner, thread);
        };
    };
    return {
        .onOpenThread =
            withOwner([](MobileChatsRootModel &m, const Thread &t) { m.pages().openThreadFromOverview(t); }),
        .onCopyMarkdown = withOwner([wyrle](MobileChatsRootModel &m, const Thread &t) {
            m.pages().copyMarkdown(t, wyrle, AnalyticsEntryPoint::overviewCard);
        }),
        .canCopyMarkdown =
            [owner, wyrle](const Thread &thread) { return owner && owner->pages().canCopyMarkdown(thread, wyrle); },
        .onOpenTasks =
            [owner] {
                if (owner)
                    owner->pages().openPlace(MobileWyrlePlace::tasks, AnalyticsSurface::tasks,
                        AnalyticsEntryPoint::overviewCard);
            },
        .onOpenAutomations =
            [owner] {
                if (owner)
                    owner->pages().openPlace(MobileWyrlePlace::automations, AnalyticsSurface::automations,
                        AnalyticsEntryPoint::overviewCard);
            },
        .onRetryThreads =
            [owner] {
                if (owner)
                    owner->pages().retryThreads();
            },
        .onAddAgent =
            [owner] {
                if (owner)
                    owner->pages().openAgents(AnalyticsEntryPoint::overviewCard);
            },
        .onAsk = [owner]() -> std::function<void(const Thread &)> {
            if (owner)
                return owner->pages().beginOverviewAsk();
            // A callable that does nothing is returned once the model is gone, because calling an
            // empty std::function would throw std::bad_function_call.
            return [](const Thread &) {};
        },
        .onRename = withOwner([](MobileChatsRootModel &m, const Thread &t) { m.sheets().requestRename(t); }),
        .onArchive = withOwner([](MobileChatsRootModel &m, const Thread &t) { m.pages().setArchived(t, true); }),
        .onDelete =
            [owner](const ThreadActionTarget &target) {
                if (owner)
                    owner->pages().deleteThread(target);
            },
    };
}

// A page of the selected wyrle; none while no wyrle is selected.
MobileChatsPageFactory::Make selectedWyrlePage(
    std::function<QWidget *(const Wyrle &wyrle, MobileChatsRootModel &model, QWidget *parent)> make)
{
    // The selection is read when the page is made, not when this maker is built, so one maker
    // serves whichever wyrle is selected at the time.
    return [make = std::move(make)](const MobileChatsStackPage &, MobileChatsRootModel &model,
               QWidget *parent) -> QWidget * {
        const std::optional<Wyrle> wyrle = model.viewModel().selectedWyrle();
        return wyrle ? make(*wyrle, model, parent) : nullptr;
    };
}

// Makes the root page that stands in for the wyrle list, with a retry that goes to the model's
// pages.
MobileChatsPageFactory::MakeRoot mobileWyrleList()
{
    return [](MobileChatsRootModel &model, QWidget *parent) -> QWidget * {
        const QPointer<MobileChatsRootModel> guard(&model);
        auto *placeholder = new WyrleListPlaceholder(
            model.dependencies().chats.announcer, model.viewModel().wyrlesLoadFailed(),
            [guard] {
                if (guard)
                    guard->pages().retryWyrleList();
            },
            parent);
        // The constructor took the load state as it was; this keeps it current. The placeholder is
        // the context object, so the connection goes when it is deleted, and changes to other
        // fields are ignored.
        QObject::connect(&model.viewModel(), &MobileChatsViewModel::changed, placeholder,
            [placeholder, &model](MobileChatsViewModel::Field field) {
                if (field == MobileChatsViewModel::Field::wyrlesLoadFailed)
                    placeholder->setLoadFailed(model.viewModel().wyrlesLoadFailed());
            });
        return placeholder;
    };
}

// Makes the overview page and keeps it in step with two sources: the root model for roles, and the
// view model for threads, visits and search.
MobileChatsPageFactory::MakeRoot mobileOverview(const MobileChatsServices &services)
{
    // The two service groups are copied into the maker, which can then be kept after the services
    // argument is gone.
    return [composer = services.composer, overview = services.overview](MobileChatsRootModel &model,
               QWidget *parent) -> QWidget * {
        const std::optional<Wyrle> wyrle = model.viewModel().selectedWyrle();
        if (!wyrle)
            return nullptr;
        // The root's identity holds the wyrle, so a page never changes wyrle.
        WyrleOverviewView *view = makeWyrleOverviewView(composer, overview, PlatformCapabilities::SizeClass::compact,
            mobileOverviewInputs(*wyrle, model), mobileOverviewCallbacks(model, *wyrle),
            new MobileChatsOverviewLeadView(model, *wyrle,
                overviewLocalProviderSearch(overview.localProviderDetection)),
            parent);
        if (!view)
            return nullptr;
        // Rebuilds the whole set of inputs instead of patching one field, so the view never mixes
        // values from different moments. The wyrle is copied, since the local optional ends with
        // this call.
        const auto follow = [view, &model, wyrle = *wyrle] { view->setInputs(mobileOverviewInputs(wyrle, model)); };
        // Roles and their loading flag live on the root model, so they need a connection apart
        // from the view model's.
        QObject::connect(&model, &MobileChatsRootModel::changed, view, [follow](MobileChatsRootModel::Field field) {
            if (field == MobileChatsRootModel::Field::wyrleRoles
                || field == MobileChatsRootModel::Field::isLoadingWyrleRoles)
                follow();
        });
        QObject::connect(&model.viewModel(), &MobileChatsViewModel::changed, view,
            [follow](MobileChatsViewModel::Field field) {
                using F = MobileChatsViewModel::Field;
                // These are the fields behind the values mobileOverviewInputs takes from the view
                // model. Others fall to the default, which spares the page a rebuild for changes
                // it doesn't show.
                switch (field) {
                case F::threads:
                case F::archivedThreads:
                case F::isLoading:
                case F::threadsLoadFailed:
                case F::previousWyrleVisit:
                case F::threadSearch:
                case F::threadSearchText:
                    follow();
                    break;
                default:
                    break;
                }
            });
        return view;
    };
}

// Makes the tasks page for the selected wyrle.
MobileChatsPageFactory::Make mobileTasks(TasksPageMaker make)
{
    return selectedWyrlePage(
        [make = std::move(make)](const Wyrle &wyrle, MobileChatsRootModel &model, QWidget *parent) -> QWidget * {
            const QPointer<MobileChatsRootModel> root(&model);
            // The wyrle list is asked for through a function, so the page sees the current one on
            // each call, and an empty list once the model is gone. The wyrle's id, in contrast, is
            // fixed when the page is made.
            return make({
                            .wyrles = [root] { return root ? root->viewModel().wyrles() : QList<Wyrle>(); },
                            .wyrleId = wyrle.id,
                            .onOpenThread =
                                [root](const Thread &thread) {
                                    if (root)
                                        root->openThread(thread, AnalyticsEntryPoint::inlineContent);
                                },
                            // The narrow layout has no new-task command.
                            .newTaskRequested = {.get = [] { return false; }, .set = [](const bool &) {}},
                        },
                parent);
        });
}

// Makes the agents page, which shares the tab's navigation path instead of keeping one of its own:
// it reads the path through one callback and writes it back through two others.
MobileChatsPageFactory::Make mobileAgents(WyrleAgentsPageServices agentsPage)
{
    return selectedWyrlePage([agentsPage = std::move(agentsPage)](const Wyrle &wyrle, MobileChatsRootModel &model,
                                 QWidget *parent) -> QWidget * {
        const QPointer<MobileChatsRootModel> root(&model);
        const auto path = [root] { return root ? root->viewModel().navigation().path() : QList<PathRoute>(); };
        return makeWyrleAgentsPage(agentsPage,
            {
                .wyrle = wyrle,
                .path = path,
                .setPath =
                    [root](QList<PathRoute> routes) {
                        // The page hands over a complete path here, while openLink below gives one
                        // route to add to the end.
                        if (root)
                            root->setPathQuietly(routes);
                    },
                .openLink =
                    [root, path](const PathRoute &route) {
                        // The route is appended to a fresh copy of the current path. With two
                        // routes on the path, following a link sets a path of three, the new one
                        // last.
                        if (root)
                            root->setPathFromStack(path() << route);
                    },
            },
            true, parent);
    });
}

// Makes the create-wyrle sheet over the home controller's dependencies. The controller is captured
// by reference and must outlive the maker.
MobileChatsPageFactory::MakeSheet mobileCreateWyrle(HomeController &home)
{
    return [&home](MobileChatsRootModel &model, QWidget *parent) -> QDialog * {
        const QPointer<MobileChatsRootModel> root(&model);
        return makeCreateWyrleSheet(
            home.dependencies(),
            [root](const Wyrle &wyrle) {
                if (root)
                    root->sheets().wyrleCreated(wyrle);
            },
            parent);
    };
}

// Makes the sheet that adds a provider key. Both ways out end in finishAddProviderKey, whose
// argument tells whether a key was added.
MobileChatsPageFactory::MakeSheet mobileAddProviderKey(MakeAddProviderKeySheet make)
{
    return [make = std::move(make)](MobileChatsRootModel &model, QWidget *parent) -> QDialog * {
        const QPointer<MobileChatsRootModel> root(&model);
        // The request is read from the model's state when the sheet is made, so it has to be set
        // before the sheet is asked for. Without one the sheet still opens, with no provider
        // chosen.
        const std::optional<AddProviderKeyRequest> &request = model.sheets().addProviderKeyRequest();
        AddProviderKeySheetArguments arguments;
        arguments.onComplete = [root] {
            if (root)
                root->sheets().finishAddProviderKey(false);
        };
        arguments.onProviderKeyAdded = [root] {
            if (root)
                root->sheets().finishAddProviderKey(true);
        };
        arguments.initialProvider = request ? request->provider : std::nullopt;
        // The introduction is for a sheet opened without a provider. A request that names one
        // gives false; a request without one, or no request, gives true.
        arguments.introducesConnecting = !arguments.initialProvider.has_value();
        return makeAddProviderKeySheetDialog(make, std::move(arguments), parent);
    };
}

// Makes the sheet that edits a provider key, for the account held in the sheets' state.
MobileChatsPageFactory::MakeSheet mobileEditProviderKey(MakeEditProviderKeySheet make)
{
    return [make = std::move(make)](MobileChatsRootModel &model, QWidget *parent) -> QDialog * {
        // Unlike the add sheet, this one can't open without its state: with no account there is
        // nothing to edit, and the result is null.
        const std::optional<ProviderAccount> &account = model.sheets().editProviderKeyAccount();
        if (!account)
            return nullptr;
        // The state is cleared before the presenter's own work.
        const QPointer<MobileChatsRootModel> guard(&model);
        return make(
            *account,
            [guard] {
                if (guard)
                    guard->sheets().finishEditProviderKey();
            },
            parent);
    };
}

// Makes the settings list. It needs no selected wyrle, so it isn't wrapped in selectedWyrlePage.
MobileChatsPageFactory::Make mobileSettingsList()
{
    return [](const MobileChatsStackPage &, MobileChatsRootModel &model, QWidget *parent) -> QWidget * {
        const QPointer<MobileChatsRootModel> root(&model);
        return new SettingsList(
            [root](SettingsPane pane) {
                if (!root)
                    return;
                // The path is read when a pane is picked, not when the list is made, so the pane
                // goes on top of the path as it is then. If the path holds just the list's route,
                // it becomes that route followed by the pane's.
                QList<PathRoute> path = root->viewModel().navigation().path();
                path.append(PathRoute::settingsPane(pane));
                root->setPathFromStack(path);
            },
            parent);
    };
}

// Makes the page for one settings pane, the one a route from mobileSettingsList carries.
MobileChatsPageFactory::Make mobileSettingsPane(SettingsPaneBuilders builders)
{
    return [builders = std::move(builders)](const MobileChatsStackPage &page, MobileChatsRootModel &,
               QWidget *parent) -> QWidget * {
        // The route's pane, asked for by no workspace tab.
        const std::optional<SettingsPane> pane = page.route ? page.route->pane() : std::nullopt;
        // A page without a route, or with a route that carries no pane, gets no widget.
        if (!pane)
            return nullptr;
        // The builder is given no parent, so the widget is handed to its owner afterwards.
        // QWidget::setParent leaves a widget hidden, and it has to be shown again after this.
        QWidget *shown = builders[*pane]({});
        shown->setParent(parent);
        return shown;
    };
}

} // namespace

// Fills the table of makers. The services are read during this call only: makers copy what they
// need from them, but hold home by reference.
MobileChatsPageFactory makeMobileChatsPages(HomeController &home, const MobileChatsServices &services)
{
    // Built once, because the thread, draft, conversation assets and proposal composer entries
    // below all come from this one set.
    const MobileConversationPages conversations = mobileConversationPages(home, services.composer,
        services.threadScreens, services.proposalComposer, services.assetLibrary);
    // Adapts a maker that needs just a wyrle and a parent to the page signature, with
    // selectedWyrlePage supplying the wyrle or the null result.
    const auto wyrlePage = [](Required<QWidget *(const Wyrle &wyrle, QWidget *parent)> make) {
        return selectedWyrlePage([make = std::move(make)](const Wyrle &wyrle, MobileChatsRootModel &, QWidget *parent) {
            return make(wyrle, parent);
        });
    };
    // Designated initializers must follow the order in which the struct declares its members, so a
    // new entry goes where its member stands.
    return {
        .overview = mobileOverview(services),
        .wyrleList = mobileWyrleList(),
        .providerKeys =
            [make = services.makeProviderKeysPage](const MobileChatsStackPage &, MobileChatsRootModel &model,
                QWidget *parent) {
                // The page is made whether or not a wyrle is selected. Its callback tells the
                // model that a key was added, unless the model has gone.
                return make(
                    [root = QPointer(&model)] {
                        if (root)
                            root->pages().providerKeyAdded();
                    },
                    parent);
            },
        .tasks = mobileTasks(services.makeTasksPage),
        .wyrlePeople = wyrlePage(services.makePeoplePage),
        .assetLibrary = makeMobileAssetLibraryPage(services.assetLibrary),
        .connectedApps = wyrlePage(services.makeConnectionsPage),
        .scheduledTasks =
            selectedWyrlePage([make = services.makeAutomationsPage](const Wyrle &wyrle, MobileChatsRootModel &,
                                  QWidget *parent) { return make(wyrle.id, parent); }),
        .settingsList = mobileSettingsList(),
        .settingsPane = mobileSettingsPane(services.settingsPanes),
        .agents = mobileAgents(services.agentsPage),
        .agentForm = makeMobileAgentFormPage(services.makeAgentForm),
        .wyrleSettings = makeMobileWyrleSettingsPage(services.wyrleSettings),
        .memoryPages = [memory = services.memoryPages](const MobileChatsStackPage &page, MobileChatsRootModel &model,
                           QWidget *parent) -> QWidget * {
            // A wyrle carried by the page itself wins over the selection, so a memory page opened
            // for A stays with A while B is selected. The selection is the fallback for a page
            // that carries none.
            const std::optional<Wyrle> wyrle = page.wyrle ? page.wyrle : model.viewModel().selectedWyrle();
            const OptionalRef<MemoryPagesModel> pagesModel = memory.accountMemoryPages();
            // Both are needed: there may be no wyrle to show, or no memory pages while nobody is
            // signed in.
            if (!wyrle || !pagesModel)
                return nullptr;
            return makeMemoryPagesView(memory, *pagesModel, *wyrle, parent);
        },
        .thread = conversations.thread,
        .draftThread = conversations.draftThread,
        .conversationAssets = conversations.conversationAssets,
        .createWyrle = mobileCreateWyrle(home),
        .addProviderKey = mobileAddProviderKey(services.makeAddProviderKeySheet),
        .editProviderKey = mobileEditProviderKey(services.makeEditProviderKeySheet),
        .agentEditor = makeMobileAgentEditorSheet(services.makeAgentForm),
        .proposalComposer = conversations.proposalComposer,
    };
}

// Makes the root view, owned by parent. The controller must outlive it, because the view model and
// the makers use its stores and the controller itself long after this call returns.
MobileChatsRootView *makeMobileChatsRoot(HomeController &home, const MobileChatsServices &services, QWidget *parent)
{
    const HomeController::Dependencies &deps = home.dependencies();
    return new MobileChatsRootView(
        {
            .model = {
                .chats = mobileChatsViewModelDependencies(home, services),
                .assetLoader =
                    [&api = services.api](QString assetId, CancellationToken token) {
                        // The task is returned as it is, so the caller awaits the fetch itself and
                        // can cancel it with the token it passed.
                        return AssetsAPI::fetchAsset(std::move(assetId), api, std::move(token));
                    },
                .appState = deps.appState,
                .layoutHandoff = home.handoff(),
                .store = deps.workspace,
                .placeStore = deps.placeStore,
                .analytics = deps.analytics,
                .badges = services.badges,
                .notifications = deps.notifications,
                .threadMarkdownExporter = home.threadExporter(),
                .isIdentityConfigured = deps.isIdentityConfigured,
                .accountId = deps.accountId,
                .backendUser = services.backendUser,
                .isAuthenticated = deps.isAuthenticated,
                .loadRoles = deps.loadRoles,
                .fetchRole = deps.fetchRole,
                .loadMemoryPages = [load = deps.loadMemoryPages](QString wyrleId,
                                       CancellationToken token) { return load(std::move(wyrleId), std::move(token)); },
                .printLine = &mobileChatsPrintLine,
            },
            .pages = makeMobileChatsPages(home, services),
            .announcer = deps.announcer,
        },
        parent);
}

} // namespace quorell

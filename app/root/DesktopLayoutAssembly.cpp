/*
 * Puts the desktop layout together from the home controller and its collaborators. A table of pane
 * makers turns a ShellPaneChoice into a page: each maker picks what its page needs from the choice
 * and reaches back to the shell through the ShellContentModel. The layout's model gets callbacks
 * into the controller, the proposal store and the badge store. The model is made first, as the
 * layout takes it by reference, and is then handed to the layout to own. Last, the present banner
 * text, user and scene phase are set and the later changes connected.
 */
#include "app/root/DesktopLayoutAssembly.h"

#include "app/root/AgentFormAssembly.h"
#include "app/root/AppRootReactions.h"
#include "localagent/service/LocalAgentService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/activity/ActivityBadgeStore.h"
#include "services/proposals/SharedProposalStore.h"
#include "ui/message/WorkTraceView.h"
#include "ui/shell/DesktopLayout.h"
#include "ui/shell/DesktopLayoutFactory.h"
#include "ui/shell/ShellAgentsStack.h"
#include "ui/tasks/TasksView.h"
#include "ui/workspace/WyrleIcon.h"
#include "viewmodels/message/WorkTraceModel.h"
#include "viewmodels/shell/DesktopLayoutModel.h"
#include "viewmodels/shell/HomeController.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/shell/ShellPaneChoice.h"
#include "viewmodels/tasks/TasksPageModel.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QGuiApplication>

#include <functional>
#include <memory>
#include <utility>

namespace quorell {

namespace {

// Passed to WyrleIcon as the side of the toolbar picture.
constexpr int toolbarWyrleIconSide = 20;

// The local tools banner's close button: the agent's own dismiss.
std::function<void()> localAgentErrorClose(LocalAgentService &agent)
{
    // Keeps a pointer to the agent, not to the parameter, so the agent must outlive whatever holds
    // this callback.
    return [agent = &agent] { agent->dismissErrorBanner(); };
}

// A page that needs the selected wyrle; none while no wyrle is selected.
ShellPaneFactory::Make wyrlePane(Required<QWidget *(const Wyrle &wyrle, QWidget *parent)> make)
{
    // The maker is moved into the closure because the factory calls it again for later choices. It
    // can count on a real wyrle: without one it isn't called and the pane is null.
    return [make = std::move(make)](const ShellPaneChoice &choice, ShellContentModel &, QWidget *parent) -> QWidget * {
        return choice.wyrle ? make(*choice.wyrle, parent) : nullptr;
    };
}

// A page that needs nothing of the choice.
ShellPaneFactory::Make plainPane(Required<QWidget *(QWidget *parent)> make)
{
    // Adapts a maker that takes just a parent to the signature the factory expects, dropping the
    // choice and the content model.
    return [make = std::move(make)](const ShellPaneChoice &, ShellContentModel &, QWidget *parent) {
        return make(parent);
    };
}

// Makes the tasks page and keeps it in touch with the shell in both directions: the page calls
// back through guarded lambdas, and the shell's input changes are forwarded to the page's model.
ShellPaneFactory::Make tasksPane(TasksPageMaker make)
{
    return [make = std::move(make)](const ShellPaneChoice &choice, ShellContentModel &content,
               QWidget *parent) -> QWidget * {
        // The page's callbacks can run after the content model is gone. The guard is then null:
        // the wyrle list reads as empty, the request flag as false, and the other two callbacks do
        // nothing.
        const QPointer<ShellContentModel> shell(&content);
        // The wyrle id is fixed from the choice when the page is made, while the wyrles and the
        // new task flag are read from the shell at each call.
        TasksView *page =
            make({
                     .wyrles = [shell] { return shell ? shell->inputs().wyrles : QList<Wyrle>(); },
                     .wyrleId = choice.wyrleId,
                     .onOpenThread =
                         [shell](const Thread &thread) {
                             if (shell)
                                 shell->openTaskThread(thread);
                         },
                     .newTaskRequested = {.get = [shell] { return shell && shell->inputs().newTaskRequested; },
                         .set =
                             [shell](const bool &raised) {
                                 // The flag isn't stored here. Setting it goes out through the
                                 // shell's action, which may be unset and is therefore tested
                                 // before the call; reading it comes back through the shell's
                                 // inputs.
                                 if (shell && shell->actions().setNewTaskRequested)
                                     shell->actions().setNewTaskRequested(raised);
                             }},
                 },
                parent);
        // With page as the context object, Qt drops the connection when the page is deleted, so
        // the raw page pointer in the lambda is not used after that.
        QObject::connect(&content, &ShellContentModel::changed, page, [page](ShellContentModel::Field field) {
            // The new task flag is part of the inputs, so this field alone matters. The signal
            // carries no value; the flag's current value is available through the get callback
            // above.
            if (field == ShellContentModel::Field::inputs)
                page->model().newTaskRequestChanged();
        });
        return page;
    };
}

// The settings panes in the main window: a settings place opens them on
// its own pane; the settings person place also tells the navigator the
// pane its path shows.
ShellPaneFactory::Make settingsWorkspacePane(Required<QWidget *(const std::optional<WorkspaceTabType> &request,
        SettingsWorkspaceModel::PathPaneChanged onPathPaneChanged, QWidget *parent)>
        make)
{
    // The callback is built anew for each pane, because whether it is filled in depends on the
    // choice at hand.
    return [make = std::move(make)](const ShellPaneChoice &choice, ShellContentModel &content, QWidget *parent) {
        SettingsWorkspaceModel::PathPaneChanged onPathPaneChanged;
        // A choice with a place leaves the callback empty, so pane changes there do not touch the
        // path the navigator shows. Without a place, each change is reported to the shell.
        if (!choice.place) {
            onPathPaneChanged = [shell = QPointer<ShellContentModel>(&content)](std::optional<SettingsPane> pane) {
                if (shell)
                    shell->noteSettingsPathPane(pane);
            };
        }
        return make(choice.settingsRequest, std::move(onPathPaneChanged), parent);
    };
}

// The terms and privacy places: the page embedded in the content column.
ShellPaneFactory::Make legalPagePane(MakeLegalPage make)
{
    // Only the privacy page is told apart; any other choice that reaches this maker shows the
    // terms.
    return [make = std::move(make)](const ShellPaneChoice &choice, ShellContentModel &, QWidget *parent) {
        return make(choice.page == ShellPaneChoice::Page::privacy ? LegalPage::privacy : LegalPage::terms, true,
            parent);
    };
}

// The overview's toolbar icon: the selected wyrle's picture or symbol.
ShellPaneFactory::Make wyrleIconPane()
{
    // The wyrle is passed on even when none is selected, so unlike the wyrle pages this maker
    // still returns a widget.
    return [](const ShellPaneChoice &choice, ShellContentModel &, QWidget *parent) -> QWidget * {
        return new WyrleIcon(choice.wyrle, toolbarWyrleIconSide, parent);
    };
}

// A wyrle's agents page in its stack, with the agent forms, the people page
// and a new thread with one member pushed on it.
ShellPaneFactory::Make agentsStackPane(const DesktopLayoutCollaborators &c, AnalyticsService &analytics)
{
    // The makers are copied into the closure, so it doesn't depend on the collaborators struct
    // staying alive. Analytics is held by reference and must outlive the factory.
    return [makeForm = c.makeAgentForm, agents = c.agentsPage, people = c.makePeoplePage, draft = c.draftThread,
               &analytics](const ShellPaneChoice &choice, ShellContentModel &content, QWidget *parent) -> QWidget * {
        // The stack's pages are made without a parent here: the people page and the member draft
        // are given null, so placing and owning them is left to the stack.
        ShellAgentsStackMakers makers{
            .agents =
                [agents](const WyrleAgentsViewInputs &inputs) { return makeWyrleAgentsPage(agents, inputs, false); },
            .people = [people](const Wyrle &wyrle) { return people(wyrle, nullptr); },
            .memberDraft = [draft, shell = QPointer<ShellContentModel>(&content)](const Wyrle &wyrle,
                               const QSet<QString> &participantUserIds,
                               std::function<void(const Thread &)> onThreadCreated) -> QWidget * {
                // The draft screen needs a live content model by reference, so null is returned
                // once the model is gone.
                return shell ? makeMemberDraftThreadScreen(draft, wyrle, *shell, participantUserIds,
                           std::move(onThreadCreated), nullptr)
                             : nullptr;
            },
        };
        // The agent-link place is done with once the form it opened closes;
        // only a form left unsaved reports the agents page it goes back to.
        const auto closeLinkPlace = [content = QPointer(&content), place = choice.place](bool closedWithoutSaving) {
            // Without a place there is nothing to close. With one, a form left unsaved passes the
            // unknown entry point, while a saved one passes none, which keeps the return to the
            // agents page from being reported.
            if (content && place)
                content->closePlace(*place,
                    closedWithoutSaving ? std::optional(AnalyticsEntryPoint::unknown) : std::nullopt);
        };
        // With no wyrle selected the stack gets a default Wyrle rather than a null pane. The close
        // callback is set only when the choice names a role, since only then does the stack open a
        // form by itself; otherwise it stays empty.
        return new ShellAgentsStack(choice.wyrle.value_or(Wyrle{}), analytics, makeForm, std::move(makers),
            {.roleId = choice.roleId,
                .entryPoint = content.navigator().agentFormLinkEntryPoint(),
                .onOpenedFormClosed = choice.roleId ? std::function<void(bool)>(closeLinkPlace) : nullptr},
            parent);
    };
}

// Fills the table of panes. Some entries come ready from their own builders, and the rest are
// wrapped by the helpers above or by a lambda where the page needs one value worked out from the
// choice.
ShellPaneFactory desktopPanes(HomeController &home, const DesktopLayoutCollaborators &c)
{
    AnalyticsService &analytics = home.dependencies().analytics;
    // Designated initializers must follow the order in which ShellPaneFactory declares its fields,
    // so an entry added here has to go at its field's position.
    return {
        .wyrleList = makeWyrleListPane(c.draftThread.announcer),
        .overview = makeOverviewPane(c.draftThread, c.overview),
        .thread = makeThreadPane(home, c.threadScreens),
        .draftThread = makeDraftThreadPane(c.draftThread),
        .agentForm = makeAgentFormPane(c.makeAgentForm),
        .agentsStack = agentsStackPane(c, analytics),
        .memoryPages = makeMemoryPagesPane(c.memoryPages),
        .wyrleSettings = makeWyrleSettingsPane(c.wyrleSettings),
        .assetLibrary = makeAssetLibraryPane(c.assetLibrary),
        .tasks = tasksPane(c.makeTasksPage),
        .wyrlePeople = wyrlePane(c.makePeoplePage),
        .settingsWorkspace = settingsWorkspacePane(c.makeSettingsWorkspace),
        .providerKeys =
            [make = c.makeProviderKeysPage](const ShellPaneChoice &, ShellContentModel &content, QWidget *parent) {
                return make(
                    [shell = QPointer(&content)] {
                        // The action is looked up when a key is connected, not when the page is
                        // made, so an action set or replaced in the meantime is the one that runs.
                        if (shell && shell->actions().onProviderKeyConnected)
                            shell->actions().onProviderKeyConnected();
                    },
                    parent);
            },
        .usageSettings =
            [make = c.makeUsageSettingsPage](const ShellPaneChoice &choice, ShellContentModel &, QWidget *parent) {
                // One maker serves two pages: the budgets page opens the budget tab, and any other
                // page that comes here opens the usage tab.
                return make(choice.page == ShellPaneChoice::Page::budgets ? WorkspaceTabType::budget()
                                                                          : WorkspaceTabType::usage(),
                    parent);
            },
        .connectedApps = wyrlePane(c.makeConnectionsPage),
        .scheduledTasks = [make = c.makeAutomationsPage](const ShellPaneChoice &choice, ShellContentModel &,
                              QWidget *parent) -> QWidget * {
            // The selected wyrle's id comes first and the bare id in the choice is the fallback.
            // With no wyrle but the id "a", the page is made for "a".
            const std::optional<QString> wyrleId = choice.wyrle ? std::optional(choice.wyrle->id) : choice.wyrleId;
            // With neither a wyrle nor an id there is nothing to list, so no page is made.
            return wyrleId ? make(*wyrleId, parent) : nullptr;
        },
        .learningSettings = plainPane(c.makeLearningSettingsPage),
        .thisMac = plainPane(c.makeThisMacPage),
        .legalPage = legalPagePane(c.makeLegalPage),
        .activity = makeActivityPane(home, c.activity),
        .wyrleIcon = wyrleIconPane(),
        .proposalComposer = makeProposalComposer(c.proposalComposer),
    };
}

} // namespace

// Returns a layout that belongs to parent and owns its model. The home controller, the badge and
// proposal stores, the work trace manager and the local agent are held by reference or pointer, so
// they must outlive the layout.
QWidget *makeDesktopLayout(HomeController &home, const DesktopLayoutCollaborators &collaborators, QWidget *parent)
{
    const HomeController::Dependencies &deps = home.dependencies();
    const QPointer<HomeController> controller(&home);
    ActivityBadgeStore &badges = collaborators.sidebar.activityBadges;
    // The home view deletes its layout before its controller; the guard keeps
    // a call that comes late anyway harmless.
    auto *model = new DesktopLayoutModel(home.state(), home.navigator(), home.handoff(),
        {
            .analytics = deps.analytics,
            .placeStore = deps.placeStore,
            .startNewThread =
                [controller](std::optional<AnalyticsEntryPoint> entryPoint) {
                    if (controller)
                        controller->startNewThread(entryPoint);
                },
            .requestCreateWyrle =
                [controller](AnalyticsEntryPoint entryPoint) {
                    if (controller)
                        controller->requestCreateWyrle(entryPoint);
                },
            .showSettings =
                [controller](std::optional<WorkspaceTabType> pane, std::optional<AnalyticsEntryPoint> entryPoint) {
                    if (controller)
                        controller->showSettings(std::move(pane), entryPoint);
                },
            .moveWyrle =
                [controller](const QString &wyrleId, int index) {
                    if (controller)
                        controller->moveWyrle(wyrleId, index);
                },
            .moveSelectedWyrle =
                [controller](int offset) {
                    if (controller)
                        controller->moveSelectedWyrle(offset);
                },
            .openType =
                [controller](const WorkspaceTabType &type, std::optional<AnalyticsEntryPoint> entryPoint) {
                    if (controller)
                        controller->openType(type, entryPoint);
                },
            .loadInitialData = [&home] { return home.loadInitialData(); },
            .loadProviderAccounts = [&home] { return home.loadProviderAccounts(); },
            .syncWyrlesFromStore =
                [controller] {
                    if (controller)
                        controller->syncWyrlesFromStore();
                },
            .loadRoles = [&home](QString wyrleId,
                             CancellationToken token) { return home.loadRoles(std::move(wyrleId), std::move(token)); },
            .loadMemoryPages = [&home](CancellationToken token) { return home.loadMemoryPages(std::move(token)); },
            .proposalTitle = [&proposals = collaborators.sidebar.sharedProposals](
                                 const QString &threadId) { return proposals.proposalTitle(threadId); },
            .setHasUnreadActivity = [&badges](bool unread) { badges.setHasUnreadActivity(unread); },
            .latestSignature = [&badges] { return badges.latestSignature(); },
            .markActivitySeen = [&badges](const QString &signature) { badges.markActivitySeen(signature); },
        });
    // Each work trace view gets a new model of its own and owns it; only the manager behind them
    // is shared.
    DesktopLayoutFactory factory{
        .sidebar = makeSidebar(home, collaborators.sidebar),
        .workTrace = [&manager = collaborators.workTraces](const WorkTraceTarget &target, QWidget *parent)
            -> QWidget * { return new WorkTraceView(std::make_unique<WorkTraceModel>(target, manager), parent); },
        .panes = desktopPanes(home, collaborators),
    };
    // The layout and its model are given the same state and navigator from home, so both work on
    // one selection and one path.
    auto *layout = new DesktopLayout(
        {
            .model = *model,
            .state = home.state(),
            .navigator = home.navigator(),
            .analytics = deps.analytics,
            .exporter = home.threadExporter(),
            .refreshThreadList = collaborators.refreshThreadList,
            .handleDeepLink = collaborators.handleDeepLink,
            .backendUser = collaborators.backendUser,
            .closeLocalAgentError = localAgentErrorClose(collaborators.localAgent),
        },
        std::move(factory), parent);
    // The model had to exist before the layout and so was made without a parent. From here it is
    // deleted with the layout; Qt deletes children in the base class destructor, after the
    // layout's own destructor has run.
    model->setParent(layout);
    LocalAgentService *const agent = &collaborators.localAgent;
    // The signal below tells only of later changes, so a banner text that is already there has to
    // be set by hand first.
    layout->setLocalAgentErrorText(agent->errorBannerText());
    // The signal is used as a bare notice: the text is read again from the agent each time. The
    // connection ends when either the layout or the agent is deleted.
    QObject::connect(agent, &LocalAgentService::changed, layout,
        [layout, agent] { layout->setLocalAgentErrorText(agent->errorBannerText()); });
    layout->setCurrentUserId(deps.accountId);
    // Set once from the application's current state for the same reason as the banner text: the
    // signal fires only when the state changes, and the window may open in any state.
    layout->setScenePhase(scenePhaseOf(QGuiApplication::applicationState()));
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, layout,
        [layout](Qt::ApplicationState state) { layout->setScenePhase(scenePhaseOf(state)); });
    return layout;
}

} // namespace quorell

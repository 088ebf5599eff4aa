#include "app/root/DesktopLayoutAssembly.h"

#include "app/root/AgentFormAssembly.h"
#include "app/root/AppRootReactions.h"
#include "localagent/service/LocalAgentService.h"
#include "services/activity/ActivityBadgeStore.h"
#include "services/proposals/SharedProposalStore.h"
#include "ui/shell/DesktopLayout.h"
#include "ui/message/WorkTraceView.h"
#include "ui/shell/DesktopLayoutFactory.h"
#include "ui/tasks/TasksView.h"
#include "viewmodels/message/WorkTraceModel.h"
#include "viewmodels/shell/DesktopLayoutModel.h"
#include "viewmodels/shell/HomeController.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ShellPaneChoice.h"
#include "viewmodels/tasks/TasksPageModel.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>

#include <functional>
#include <memory>
#include <utility>

namespace quorell {

namespace {

// The local tools banner's close button: the agent's own dismiss.
std::function<void()> localAgentErrorClose(LocalAgentService &agent)
{
    return [agent = &agent] { agent->dismissErrorBanner(); };
}

} // namespace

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
            .startNewThread = [controller](std::optional<AnalyticsEntryPoint> entryPoint) {
                if (controller)
                    controller->startNewThread(entryPoint);
            },
            .requestCreateWyrle = [controller](AnalyticsEntryPoint entryPoint) {
                if (controller)
                    controller->requestCreateWyrle(entryPoint);
            },
            .showSettings = [controller](std::optional<WorkspaceTabType> pane, std::optional<AnalyticsEntryPoint> entryPoint) {
                if (controller)
                    controller->showSettings(std::move(pane), entryPoint);
            },
            .moveWyrle = [controller](const QString &wyrleId, int index) {
                if (controller)
                    controller->moveWyrle(wyrleId, index);
            },
            .moveSelectedWyrle = [controller](int offset) {
                if (controller)
                    controller->moveSelectedWyrle(offset);
            },
            .openType = [controller](const WorkspaceTabType &type, std::optional<AnalyticsEntryPoint> entryPoint) {
                if (controller)
                    controller->openType(type, entryPoint);
            },
            .loadInitialData = [&home] { return home.loadInitialData(); },
            .loadProviderAccounts = [&home] { return home.loadProviderAccounts(); },
            .syncWyrlesFromStore = [controller] {
                if (controller)
                    controller->syncWyrlesFromStore();
            },
            .loadRoles = [&home](QString wyrleId, CancellationToken token) {
                return home.loadRoles(std::move(wyrleId), std::move(token));
            },
            .loadMemoryPages = [&home](CancellationToken token) { return home.loadMemoryPages(std::move(token)); },
            .proposalTitle = [&proposals = collaborators.sidebar.sharedProposals](const QString &threadId) {
                return proposals.proposalTitle(threadId);
            },
            .setHasUnreadActivity = [&badges](bool unread) { badges.setHasUnreadActivity(unread); },
            .latestSignature = [&badges] { return badges.latestSignature(); },
            .markActivitySeen = [&badges](const QString &signature) { badges.markActivitySeen(signature); },
        });
    DesktopLayoutFactory factory = DesktopLayoutFactory::placeholders();
    factory.panes.thread = makeThreadPane(home, collaborators.threadScreens);
    factory.workTrace = [&manager = collaborators.workTraces](const WorkTraceTarget &target,
                            QWidget *parent) -> QWidget * {
        return new WorkTraceView(std::make_unique<WorkTraceModel>(target, manager), parent);
    };

    factory.panes.draftThread = makeDraftThreadPane(collaborators.draftThread);
    factory.panes.overview = makeOverviewPane(collaborators.draftThread, collaborators.overview);
    factory.panes.wyrleList = makeWyrleListPane(collaborators.draftThread.announcer);
    factory.panes.memoryPages = makeMemoryPagesPane(collaborators.memoryPages, factory.panes.memoryPages);
    if (collaborators.activity.page.makeModel)
        factory.panes.activity = makeActivityPane(home, collaborators.activity);
    factory.sidebar = makeSidebar(home, collaborators.sidebar);
    factory.panes.proposalComposer = makeProposalComposer(collaborators.proposalComposer);
    if (collaborators.wyrleSettings)
        factory.panes.wyrleSettings = makeWyrleSettingsPane(*collaborators.wyrleSettings, factory.panes.wyrleSettings);
    if (collaborators.assetLibrary)
        factory.panes.assetLibrary = makeAssetLibraryPane(*collaborators.assetLibrary, factory.panes.assetLibrary);
    if (collaborators.makePeoplePage) {
        const ShellPaneFactory::Make placeholder = factory.panes.wyrlePeople;
        factory.panes.wyrlePeople = [make = collaborators.makePeoplePage, placeholder](const ShellPaneChoice &choice,
                                        ShellContentModel &content, QWidget *parent) {
            return choice.wyrle ? make(*choice.wyrle, parent) : placeholder(choice, content, parent);
        };
    }
    if (collaborators.makeConnectionsPage) {
        const ShellPaneFactory::Make placeholder = factory.panes.connectedApps;
        factory.panes.connectedApps = [make = collaborators.makeConnectionsPage, placeholder](
                                          const ShellPaneChoice &choice, ShellContentModel &content, QWidget *parent) {
            return choice.wyrle ? make(*choice.wyrle, parent) : placeholder(choice, content, parent);
        };
    }
    if (collaborators.makeAutomationsPage) {
        const ShellPaneFactory::Make placeholder = factory.panes.scheduledTasks;
        factory.panes.scheduledTasks = [make = collaborators.makeAutomationsPage, placeholder](
                                           const ShellPaneChoice &choice, ShellContentModel &content, QWidget *parent) {
            const std::optional<QString> wyrleId = choice.wyrle ? std::optional(choice.wyrle->id) : choice.wyrleId;
            return wyrleId ? make(*wyrleId, parent) : placeholder(choice, content, parent);
        };
    }
    if (collaborators.makeTasksPage) {
        factory.panes.tasks = [make = collaborators.makeTasksPage](const ShellPaneChoice &choice,
                                  ShellContentModel &content, QWidget *parent) -> QWidget * {
            const QPointer<ShellContentModel> shell(&content);
            TasksView *page = make(
                {
                    .wyrles = [shell] { return shell ? shell->inputs().wyrles : QList<Wyrle>(); },
                    .wyrleId = choice.wyrleId,
                    .onOpenThread = [shell](const Thread &thread) {
                        if (shell)
                            shell->openTaskThread(thread);
                    },
                    .newTaskRequested = {.get = [shell] { return shell && shell->inputs().newTaskRequested; },
                        .set = [shell](const bool &raised) {
                            if (shell && shell->actions().setNewTaskRequested)
                                shell->actions().setNewTaskRequested(raised);
                        }},
                },
                parent);
            QObject::connect(&content, &ShellContentModel::changed, page, [page](ShellContentModel::Field field) {
                if (field == ShellContentModel::Field::inputs)
                    page->model().newTaskRequestChanged();
            });
            return page;
        };
    }
    if (collaborators.makeProviderKeysPage) {
        factory.panes.providerKeys = [make = collaborators.makeProviderKeysPage](const ShellPaneChoice &,
                                         ShellContentModel &, QWidget *parent) { return make(parent); };
    }
    if (collaborators.makeThisMacPage) {
        factory.panes.thisMac = [make = collaborators.makeThisMacPage](const ShellPaneChoice &, ShellContentModel &,
                                    QWidget *parent) { return make(parent); };
    }
    if (collaborators.makeLearningSettingsPage) {
        factory.panes.learningSettings = [make = collaborators.makeLearningSettingsPage](const ShellPaneChoice &,
                                             ShellContentModel &, QWidget *parent) { return make(parent); };
    }
    if (collaborators.makeUsageSettingsPage) {
        factory.panes.usageSettings = [make = collaborators.makeUsageSettingsPage](const ShellPaneChoice &choice,
                                          ShellContentModel &, QWidget *parent) {
            return make(choice.page == ShellPaneChoice::Page::budgets ? WorkspaceTabType::budget()
                                                                      : WorkspaceTabType::usage(),
                parent);
        };
    }
    if (collaborators.makeAgentForm) {
        factory.panes.agentForm = makeAgentFormPane(collaborators.makeAgentForm);
        ShellAgentsStackMakers agentsStackPages;
        if (collaborators.agentsPage) {
            agentsStackPages.agents = [services = *collaborators.agentsPage](const WyrleAgentsViewInputs &inputs) {
                return makeWyrleAgentsPage(services, inputs, false);
            };
        }
        if (collaborators.makePeoplePage) {
            agentsStackPages.people = [make = collaborators.makePeoplePage](const Wyrle &wyrle) {
                return make(wyrle, nullptr);
            };
        }
        factory.panes.agentsStack =
            makeAgentsStackPane(collaborators.makeAgentForm, deps.analytics, std::move(agentsStackPages));
    }
    auto *layout = new DesktopLayout(
        {
            .model = *model,
            .state = home.state(),
            .navigator = home.navigator(),
            .analytics = deps.analytics,
            .exporter = home.threadExporter(),
            .refreshThreadList = collaborators.refreshThreadList,
            .handleDeepLink = collaborators.handleDeepLink,
            .currentUserId = deps.signedInUserId,
            .closeLocalAgentError = localAgentErrorClose(collaborators.localAgent),
        },
        std::move(factory), parent);
    model->setParent(layout);
    LocalAgentService *const agent = &collaborators.localAgent;
    layout->setLocalAgentErrorText(agent->errorBannerText());
    QObject::connect(agent, &LocalAgentService::changed, layout,
        [layout, agent] { layout->setLocalAgentErrorText(agent->errorBannerText()); });
    layout->setCurrentUserId(deps.signedInUserId());
    layout->setScenePhase(scenePhaseOf(QGuiApplication::applicationState()));
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, layout,
        [layout](Qt::ApplicationState state) { layout->setScenePhase(scenePhaseOf(state)); });
    return layout;
}

} // namespace quorell

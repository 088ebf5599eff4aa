/*
 * Assembles a wyrle's overview page, and the placeholder for when the wyrle list is not there,
 * from the app's services. Data reaches the page by two routes: its model gets closures that fetch
 * and read on demand, and a snapshot of the shell's content model is pushed in again whenever the
 * relevant fields change. User actions travel back through callbacks to the content model.
 * makeWyrleOverviewView joins these parts and connects the service signals, while makeOverviewPane
 * wraps it for the shell's pane switch and keeps the snapshot current. Closures and connections
 * hold plain references to the services, so these must outlive the page.
 */
#include "app/root/OverviewPaneAssembly.h"

#include "app/root/ScheduledTaskDetailAssembly.h"
#include "api/client/BackendReachability.h"
#include "api/scheduledtasks/ScheduledTasksAPI.h"
#include "api/tasks/TaskEndpoints.h"
#include "api/wyrles/WyrleAutomationRunsAPI.h"
#include "localagent/discovery/LocalProviderDetectionCache.h"
#include "localagent/service/LocalAgentService.h"
#include "models/tasks/AutomationRun.h"
#include "models/tasks/ScheduledTaskDetail.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/activity/ActivityBadgeStore.h"
#include "services/appstate/AppState.h"
#include "services/notifications/PushNotificationService.h"
#include "services/proposals/SharedProposalStore.h"
#include "services/streaming/ChatStreamingManager.h"
#include "ui/aiconnections/OverviewProviderAskCard.h"
#include "ui/message/NotificationAskLine.h"
#include "ui/workspace/WyrleListPlaceholder.h"
#include "ui/workspace/WyrleOverviewView.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/shell/ShellPaneChoice.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

namespace {

// The detail the backend answers with is not read here.
QCoro::Task<void> renewOverviewAutomation(APIClient &api, QString taskId, std::optional<QString> userId)
{
    // The strings are by-value parameters, so the coroutine frame owns them instead of pointing
    // into the caller. The client is held by reference and must outlive the request.
    co_await reauthorizeScheduledTaskAutomation(std::move(taskId), std::nullopt, std::move(userId), api);
}

// A run's thread the overview does not list, through the pending link; the
// automations are the fallback only while no other navigation or account
// came in between.
QCoro::Task<bool> openOverviewRunThread(AppState &appState, QString threadId, QString wyrleId)
{
    // The ticket has to be taken before the await: it marks this navigation, so that one begun
    // during the wait can be told apart afterwards.
    const AppState::NotificationNavigation ticket = appState.beginNotificationNavigation();
    const bool opened = co_await appState.openThreadWithTicket(ticket, std::move(threadId), std::move(wyrleId),
        AnalyticsEntryPoint::overviewCard);
    // True asks the caller for the fallback. A thread that opened gives false; a failed opening
    // gives true while the ticket is still current, and false once something else has taken over,
    // so a late failure does not pull the person away from where they went.
    co_return !opened && appState.isCurrentNavigation(ticket);
}

// Captures name the single services rather than c or s, so these closures do not depend on the two
// structs staying alive. The account id is the exception to reading on demand: it is copied once
// here, so a page stays with the account it was made for.
WyrleOverviewModel::Dependencies overviewModelDependencies(const DraftThreadPaneServices &c,
    const OverviewPaneServices &s)
{
    return {
        .clock = c.clock,
        .analytics = c.analytics,
        .userId = s.account.accountId(),
        .fetchTasks =
            [&api = s.api](QString wyrleId, QString userId, CancellationToken token) {
                return fetchWyrleTasks(std::move(wyrleId), std::move(userId), api, std::move(token));
            },
        .fetchRuns =
            [&api = s.api](QString wyrleId, QDateTime since, QString userId, CancellationToken token) {
                return fetchAutomationRuns(std::move(wyrleId), std::move(since), std::move(userId), api,
                    std::move(token));
            },
        .refreshProposals = [&proposals = s.proposals](QString wyrleId, CancellationToken token) -> QCoro::Task<void> {
            // This lambda is itself a coroutine, and its capture lives in the closure, not in the
            // coroutine frame. The store is reached before the first suspension; code added after
            // the await should not use the capture, as the closure may be gone by then.
            co_await proposals.refreshWyrleCards(std::move(wyrleId), std::move(token));
        },
        .threadActivity =
            [&streaming = c.streaming](const Thread &thread, const ConversationActivity::ThreadContext &context) {
                return ConversationActivity::forThread(thread, streaming, context);
            },
        .liveActivities =
            [&streaming = c.streaming](const QDateTime &at) {
                // The name lookup ignores the id it is given and answers "the agent" for each one.
                // The caller's instant is passed on as now, so activities are reckoned at the
                // model's time and not at a second clock reading.
                return currentConversationActivities(streaming,
                    [](const QString &) { return QStringLiteral("the agent"); }, {.now = at});
            },
        .switchedOffLocalAgentId =
            [&agent = s.localAgent] {
                // All three values are read at each call. The page learns that they may have
                // changed through the LocalAgentService connection in makeWyrleOverviewView.
                return switchedOffLocalAgentId(agent.isUserEnabled(), agent.isRelayWantedForCurrentUser(),
                    agent.localAgentId());
            },
        .unreadReplies = [&badges = s.badges] { return badges.unreadReplies(); },
        .visibleThreadId = [&appState = c.appState] { return appState.visibleThreadId(); },
        .draftThreadIds = [&appState = c.appState] { return appState.draftThreadIds(); },
        .agentSendsBlocked = c.agentSendsBlocked,
        .automationChanges = s.automationChanges,
        .announcer = c.announcer,
        .renewAutomation =
            [&api = s.api](QString taskId, std::optional<QString> userId) {
                return renewOverviewAutomation(api, std::move(taskId), std::move(userId));
            },
        .openUnlistedThread =
            [&appState = c.appState](QString threadId, QString wyrleId) {
                return openOverviewRunThread(appState, std::move(threadId), std::move(wyrleId));
            },
    };
}

// Takes a snapshot by value: later changes in the content model do not show in it, so
// makeOverviewPane calls this again and hands the result to setInputs.
WyrleOverviewModel::Inputs overviewInputs(const Wyrle &wyrle, const ShellContentModel &model)
{
    const ShellContentModel::Inputs &shell = model.inputs();
    WyrleOverviewModel::Inputs inputs;
    inputs.wyrle = wyrle;
    inputs.threads = shell.wyrleThreads;
    inputs.roles = shell.roles;
    inputs.isLoadingRoles = shell.isLoadingRoles;
    // Visits are keyed by wyrle id. Without an entry lastVisit keeps its default value, and the
    // lookup does not insert one.
    if (const auto visit = model.navigator().previousVisits().constFind(wyrle.id);
        visit != model.navigator().previousVisits().cend())
        inputs.lastVisit = *visit;
    inputs.isLoadingThreads = shell.isLoadingWyrleThreads;
    inputs.threadsLoadFailed = shell.wyrleThreadsLoadFailed;
    return inputs;
}

WyrleOverviewView::Callbacks overviewCallbacks(ShellContentModel &model, const Wyrle &wyrle)
{
    // A QPointer turns null when the content model is destroyed, so a callback that fires after
    // that does nothing instead of reaching a dead object.
    const QPointer<ShellContentModel> owner(&model);
    // Turns a step that takes the model and a thread into the view's one-thread callback, with the
    // null check written once. Callbacks of another shape, such as onDelete with its
    // ThreadActionTarget, cannot go through it and check the owner themselves.
    const auto withOwner = [owner](auto step) {
        return [owner, step](const Thread &thread) {
            if (owner)
                step(*owner, thread);
        };
    };
    return {
        .onOpenThread = withOwner([](ShellContentModel &m, const Thread &t) { m.openThreadFromOverview(t); }),
        .onCopyMarkdown = withOwner([wyrle](ShellContentModel &m, const Thread &t) {
            m.copyThreadMarkdown(t, wyrle, AnalyticsEntryPoint::overviewCard);
        }),
        .canCopyMarkdown = [owner,
                               wyrle](const Thread &thread) { return owner && owner->canCopyMarkdown(thread, wyrle); },
        .onOpenTasks =
            [owner] {
                if (owner)
                    owner->openTasks();
            },
        .onOpenAutomations =
            [owner] {
                if (owner)
                    owner->openAutomations();
            },
        .onRetryThreads =
            [owner] {
                if (owner)
                    owner->retryThreads();
            },
        .onAddAgent =
            [owner, wyrleId = wyrle.id] {
                // The dereference relies on WorkspaceTab::from yielding a tab for an addRole type.
                if (owner)
                    owner->openPlace(*WorkspaceTab::from(WorkspaceTabType::addRole(wyrleId)),
                        AnalyticsEntryPoint::overviewCard);
            },
        .onAsk = [owner]() -> std::function<void(const Thread &)> {
            // Asking has two stages: this call returns the function that later receives the
            // thread.
            if (owner)
                return owner->askOverview();
            // A lambda that does nothing is returned rather than an empty std::function, because
            // calling an empty one throws std::bad_function_call.
            return [](const Thread &) {};
        },
        .onRename = withOwner(
            [](ShellContentModel &m, const Thread &t) { m.startRename(t, AnalyticsEntryPoint::overviewCard); }),
        .onArchive = withOwner(
            [](ShellContentModel &m, const Thread &t) { m.toggleArchive(t, AnalyticsEntryPoint::overviewCard); }),
        .onDelete =
            [owner](const ThreadActionTarget &target) {
                if (owner)
                    owner->deleteFromOverview(target);
            },
    };
}

} // namespace

// The returned function keeps a reference to the cache, which must therefore outlive it.
DetectLocalProviders overviewLocalProviderSearch(LocalProviderDetectionCache &detection)
{
    // A recent search's result is reused rather than probing the ports again.
    return [&detection] { return detection.detectedProviders(false); };
}

// On null the view was not made and lead has not been handed over, so the caller still owns lead
// and must delete it. The struct passed as composer services must outlive the view, because the
// ask line's maker refers to it.
WyrleOverviewView *makeWyrleOverviewView(const DraftThreadPaneServices &c, const OverviewPaneServices &services,
    PlatformCapabilities::SizeClass horizontalSizeClass, WyrleOverviewModel::Inputs inputs,
    WyrleOverviewView::Callbacks callbacks, QWidget *lead, QWidget *parent)
{
    // A missing accountBubbles function and one that returns nothing are treated alike: both end
    // in null below.
    const OptionalRef<const MessageBubbleServices> bubbles =
        c.accountBubbles ? c.accountBubbles() : OptionalRef<const MessageBubbleServices>();
    if (!bubbles)
        return nullptr;
    // The draft screen's bundle is taken apart here; three of its parts are moved into the view's
    // services, so it must not be read after that.
    DraftWyrleChatView::Services composer = draftThreadScreenServices(c, *bubbles);
    auto *view = new WyrleOverviewView(
        {
            .model = overviewModelDependencies(c, services),
            .composer = std::move(composer.composer),
            .submission = std::move(composer.submission),
            .editor = std::move(composer.editor),
            .proposalTitle = [&proposals = services.proposals](
                                 const QString &threadId) { return proposals.proposalTitle(threadId); },
            .makeAskLine = [&push = services.push, &c](QWidget *parent) -> QWidget * {
                // Unlike the model's closures, this one reads c when it runs, not when it is made.
                return new NotificationAskLine({.push = push,
                                                   .defaults = c.defaults,
                                                   .clock = c.clock,
                                                   .entryPoint = AnalyticsEntryPoint::overviewCard},
                    parent);
            },
            .makeAutomationDetail = automationDetailMaker({.api = services.api,
                .account = services.account,
                .changes = services.automationChanges,
                .analytics = c.analytics,
                .announcer = c.announcer,
                .clock = c.clock}),
            .horizontalSizeClass = horizontalSizeClass,
        },
        std::move(inputs), std::move(callbacks), lead, parent);

    // The model serves as the context object of each connection below, so Qt drops them when it is
    // destroyed and the captured pointer is not used afterwards.
    WyrleOverviewModel *const page = &view->model();
    QObject::connect(&c.streaming, &ChatStreamingManager::changed, page, [page] { page->streamingChanged(); });
    QObject::connect(&c.streaming, &ChatStreamingManager::sessionChanged, page, [page] { page->streamingChanged(); });
    // A new change feed revision and new unread replies take different paths: the first has its
    // own handler, the second only tells the page that something it reads has changed. Other badge
    // fields are ignored.
    QObject::connect(&services.badges, &ActivityBadgeStore::changed, page, [page](ActivityBadgeStore::Field field) {
        if (field == ActivityBadgeStore::Field::changeFeedRevision)
            page->changeFeedRevisionChanged();
        else if (field == ActivityBadgeStore::Field::unreadReplies)
            page->sourcesChanged();
    });
    // These are the two app state fields the model reads through its closures. A field added to
    // those closures needs a case here too, or the page keeps showing the old value.
    QObject::connect(&c.appState, &AppState::changed, page, [page](AppState::Field field) {
        if (field == AppState::Field::visibleThreadId || field == AppState::Field::draftThreadIds)
            page->sourcesChanged();
    });
    QObject::connect(&services.localAgent, &LocalAgentService::changed, page, [page] { page->sourcesChanged(); });
    // What failed to load while the backend was away loads again by itself.
    QObject::connect(&services.backendReachability, &BackendReachability::changed, page,
        [page, &reachability = services.backendReachability] {
            // A change that leaves the backend out of reach is dropped, since a reload could not
            // be answered.
            if (!reachability.isReachable())
                return;
            page->retryTasks();
            // Reuses the handler of a new change feed revision, as if the feed had moved on while
            // the backend was away.
            page->changeFeedRevisionChanged();
        });
    // A thread that discusses a shared proposal goes by the proposal's
    // title, which comes with the proposals' refresh.
    QObject::connect(&services.proposals, &SharedProposalStore::changed, page,
        [page](SharedProposalStore::Field field) {
            if (field == SharedProposalStore::Field::cards)
                page->sourcesChanged();
        });
    return view;
}

// Both structs move into the returned closure, which can run several times and builds a separate
// page each time. They stay there for the pages, whose ask line maker refers to c.
ShellPaneFactory::Make makeOverviewPane(DraftThreadPaneServices composerServices, OverviewPaneServices services)
{
    return [c = std::move(composerServices), services = std::move(services)](const ShellPaneChoice &choice,
               ShellContentModel &model, QWidget *parent) -> QWidget * {
        // Without a selected wyrle there is nothing to show, and null is returned before any
        // widget is created.
        if (!choice.wyrle)
            return nullptr;
        // The pane's identity holds the wyrle, so a page never changes wyrle.
        const Wyrle wyrle = *choice.wyrle;
        // Created without a parent, as it is meant to be passed into the view; until that succeeds
        // it belongs to this function.
        auto *lead = new OverviewProviderAskLead({
            .openProviderKeys = [&model] { model.openProviderKeys(); },
            .openDeepLink =
                [&model](const QUrl &url) {
                    // The deep link handler is optional, and an empty one must not be called.
                    if (model.actions().handleDeepLink)
                        model.actions().handleDeepLink(url.toString(), AnalyticsEntryPoint::overviewCard);
                },
            .detectLocalProviders = overviewLocalProviderSearch(services.localProviderDetection),
        });
        lead->setAsk(model.overviewLead());
        WyrleOverviewView *view = makeWyrleOverviewView(c, services, PlatformCapabilities::SizeClass::regular,
            overviewInputs(wyrle, model), overviewCallbacks(model, wyrle), lead, parent);
        if (!view) {
            // No parent would clean this up, so it is deleted by hand when no view was made.
            delete lead;
            return nullptr;
        }
        // Renews page and lead together so they show the same state of the model. The wyrle is the
        // copy taken when the pane was made; the rest is read anew.
        const auto follow = [view, lead, &model, wyrle] {
            view->setInputs(overviewInputs(wyrle, model));
            lead->setAsk(model.overviewLead());
        };
        // Fields that concern the sheets are filtered out, so that opening or changing a sheet
        // does not rebuild the page's inputs. With view as context, following ends when the view
        // goes.
        QObject::connect(&model, &ShellContentModel::changed, view, [follow](ShellContentModel::Field field) {
            if (!ShellContentModel::sheetFields.contains(field))
                follow();
        });
        // The navigator signals separately from the content model, so lastVisit would go stale
        // without this connection.
        QObject::connect(&model.navigator(), &ShellNavigator::changed, view, [follow](ShellNavigator::Field field) {
            if (field == ShellNavigator::Field::previousVisits)
                follow();
        });
        return view;
    };
}

// The choice is ignored, because this pane does not depend on a wyrle.
ShellPaneFactory::Make makeWyrleListPane(AccessibilityAnnouncer &announcer)
{
    return [&announcer](const ShellPaneChoice &, ShellContentModel &model, QWidget *parent) -> QWidget * {
        const QPointer<ShellContentModel> owner(&model);
        auto *placeholder = new WyrleListPlaceholder(
            announcer, model.inputs().wyrlesLoadFailed,
            [owner] {
                // Both the model and its retry handler may be missing; in either case the press
                // does nothing.
                if (owner && owner->actions().onRetryWyrles)
                    owner->actions().onRetryWyrles();
            },
            parent);
        // The constructor gets the first value of the failure flag, and this connection carries
        // later ones, for instance when a retry clears the failure.
        QObject::connect(&model, &ShellContentModel::changed, placeholder,
            [placeholder, &model](ShellContentModel::Field field) {
                if (field == ShellContentModel::Field::inputs)
                    placeholder->setLoadFailed(model.inputs().wyrlesLoadFailed);
            });
        return placeholder;
    };
}

} // namespace quorell

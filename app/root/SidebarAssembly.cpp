/*
 * Builds the desktop sidebar column through a factory that is run once for each column. A run
 * looks up the account's thread objects, makes the model with its lambdas over the root's
 * services, puts the view over it and then connects the stores' signals. Data reaches the model in
 * two ways: it pulls current values through the lambdas, and the signals tell it when to look
 * again. The account's objects are looked up on each run, while the other services are references
 * held from the start.
 */
#include "app/root/SidebarAssembly.h"

#include "services/activity/ActivityBadgeStore.h"
#include "services/proposals/SharedProposalStore.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/SendQueue.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/TurnStopper.h"
#include "services/threadchanges/ThreadChanges.h"
#include "ui/sidebar/ShellSidebar.h"
#include "viewmodels/shell/DesktopLayoutModel.h"
#include "viewmodels/shell/HomeController.h"
#include "viewmodels/sidebar/ShellSidebarModel.h"
#include "viewmodels/threadsearch/LiveThreadSearch.h"

#include <QtGui/QGuiApplication>

#include <utility>

namespace quorell {

namespace {

// No parent is passed to the model, so the caller has to give it an owner. The lambdas capture the
// service objects and not services or context, because context belongs to a single run of the
// factory and the model lives on after it.
ShellSidebarModel *makeSidebarModel(HomeController &home, const SidebarServices &services,
    const DesktopSidebarContext &context, ThreadService &threads, ThreadChanges &threadChanges)
{
    // What the session already holds comes from the controller's dependencies, what belongs to
    // this layout from context, and the rest from services.
    const HomeController::Dependencies &deps = home.dependencies();
    ChatStreamingManager &streaming = services.streaming;
    SendQueue &sendQueue = services.sendQueue;
    ActivityBadgeStore &badges = services.activityBadges;
    SharedProposalStore &proposals = services.sharedProposals;
    DesktopLayoutModel &layout = context.model;
    return new ShellSidebarModel({
        .home = context.state,
        .navigator = context.navigator,
        .store = deps.workspace,
        .threads = threads,
        .threadChanges = threadChanges,
        .threadSearch = liveThreadSearch(services.api),
        .analytics = deps.analytics,
        .appState = deps.appState,
        .journeys = deps.journeys,
        .notifications = deps.notifications,
        .announcer = deps.announcer,
        .markdownExporter = context.exporter,
        .clock = deps.clock,
        .accountId = deps.accountId,
        .backendUser = services.backendUser,
        .cancelQueuedMessages = [&sendQueue](const QString &threadId) { sendQueue.cancelQueuedMessages(threadId); },
        .stopTurnIfSending = [&streaming](const QString &threadId) { streaming.stopper().stopTurnIfSending(threadId); },
        .discardThreadState = deps.discardThreadState,
        .threadActivity =
            [&streaming](const Thread &thread, const ConversationActivity::ThreadContext &threadContext) {
                return ConversationActivity::forThread(thread, streaming, threadContext);
            },
        .liveTurnStart = [&streaming](const QString &threadId) -> std::optional<QDateTime> {
            const ChatStreamingManager::SessionPtr session = streaming.session(threadId);
            // A session that has no turn id yet counts as no live turn, so it gives nullopt just
            // as a thread without a session does.
            if (!session || !session->turnId())
                return std::nullopt;
            return session->serverStartedAt();
        },
        .liveActivities =
            [&streaming](const ConversationActivity::Now &time,
                const std::function<QString(const QString &)> &agentName) {
                // The arguments change places: the model passes the time first, and the function
                // takes it last.
                return currentConversationActivities(streaming, agentName, time);
            },
        .unreadReplyThreadIds =
            [&badges] {
                // A set, so several unread replies in one thread count once: replies in threads a,
                // a and b give a and b.
                QSet<QString> threadIds;
                for (const ActivityAgentReply &reply : badges.unreadReplies())
                    threadIds.insert(reply.threadId);
                return threadIds;
            },
        .setHasUnreadActivity = [&badges](bool unread) { badges.setHasUnreadActivity(unread); },
        .latestSignature = [&badges] { return badges.latestSignature(); },
        .markActivitySeen = [&badges](const QString &signature) { badges.markActivitySeen(signature); },
        .proposalTitle = [&proposals](const QString &threadId) { return proposals.proposalTitle(threadId); },
        .refreshWyrleCards = [&proposals](QString wyrleId, CancellationToken token) -> QCoro::Task<void> {
            // Awaiting the store means the model's task ends only when the refresh does, and an
            // exception from the refresh reaches whoever awaits that task.
            co_await proposals.refreshWyrleCards(std::move(wyrleId), std::move(token));
        },
        .printLine = {},
        .unreadReplyWyrleIds =
            [&badges] {
                QSet<QString> wyrleIds;
                for (const ActivityAgentReply &reply : badges.unreadReplies()) {
                    // A reply may carry no wyrle id. It is left out here, though its thread still
                    // counts in unreadReplyThreadIds: replies with w1, none and w1 give just w1.
                    if (reply.wyrleId)
                        wyrleIds.insert(*reply.wyrleId);
                }
                return wyrleIds;
            },
        .onCreateWyrle = [&layout](AnalyticsEntryPoint entryPoint) { layout.onCreateWyrle(entryPoint); },
        .onOpenSettings = [&layout](AnalyticsEntryPoint entryPoint) { layout.onOpenSettings(entryPoint); },
        .onMoveWyrle = [&layout](const QString &wyrleId, int index) { layout.onMoveWyrle(wyrleId, index); },
    });
}

} // namespace

// The closure owns services but holds home by reference, so home must outlive the factory. The
// lambdas and connections made in a run point at the objects behind services, not at the closure's
// copy, so a column does not depend on the factory staying alive.
DesktopLayoutFactory::MakeSidebar makeSidebar(HomeController &home, SidebarServices services)
{
    return [&home, services = std::move(services)](const DesktopSidebarContext &context, QWidget *parent) -> QWidget * {
        const OptionalRef<ThreadService> threads = services.accountThreads();
        const OptionalRef<ThreadChanges> threadChanges = services.accountThreadChanges();
        // The model takes plain references to both, so both must be present. If either is missing,
        // a bare widget fills the column under the object name that style rules and child lookups
        // can match. Nothing here swaps it for a real sidebar after a sign-in; that takes another
        // run of the factory.
        if (!threads || !threadChanges) {
            auto *empty = new QWidget(parent);
            empty->setObjectName(QStringLiteral("ShellSidebar"));
            return empty;
        }
        ShellSidebarModel *const model = makeSidebarModel(home, services, context, *threads, *threadChanges);
        ActivityBadgeStore &badges = services.activityBadges;
        // The unread state is passed as a function, so the view asks the badge store for the
        // present value instead of keeping the one from when it was made.
        auto *sidebar = new ShellSidebar({.model = *model,
                                             .clock = home.dependencies().clock,
                                             .hasUnreadActivity = [&badges] { return badges.hasUnreadActivity(); }},
            parent);
        // Made after the column's children, so it goes after them.
        model->setParent(sidebar);

        DesktopLayoutModel &layout = context.model;
        // The signal below tells only of later changes, so the wyrles of this moment are set by
        // hand first.
        model->setWyrles(layout.displayedWyrles());
        // The model is the context of this and the following connections. They end when it is
        // deleted with the sidebar, although the senders live on.
        QObject::connect(&layout, &DesktopLayoutModel::changed, model,
            [model, &layout] { model->setWyrles(layout.displayedWyrles()); });
        // Every thread's session: the rows and the other wyrles' lines show them all.
        QObject::connect(&services.streaming, &ChatStreamingManager::changed, model,
            &ShellSidebarModel::rowInputsChanged);
        QObject::connect(&services.streaming, &ChatStreamingManager::sessionChanged, model,
            &ShellSidebarModel::rowInputsChanged);
        QObject::connect(&services.sharedProposals, &SharedProposalStore::changed, model,
            &ShellSidebarModel::rowInputsChanged);
        QObject::connect(&badges, &ActivityBadgeStore::changed, model, [model](ActivityBadgeStore::Field field) {
            using Field = ActivityBadgeStore::Field;
            // Only these two fields pass; a change to another badge field does not make the model
            // go over its rows.
            if (field == Field::hasUnreadActivity || field == Field::unreadReplies)
                model->rowInputsChanged();
        });
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, model,
            [model](Qt::ApplicationState state) {
                // The signal also fires when the application loses activation. Switching to
                // another program and back gives inactive, then active, and only the second calls
                // the model.
                if (state == Qt::ApplicationActive)
                    model->applicationBecameActive();
            });
        return sidebar;
    };
}

} // namespace quorell

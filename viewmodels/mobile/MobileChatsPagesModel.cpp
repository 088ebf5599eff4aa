/*
 * Carries out what the chats tab's pages ask for: it moves the navigation, records analytics and
 * starts work on the chats view model. Navigation and analytics are handled in the call itself,
 * while anything that has to wait goes to m_deps.tasks as a coroutine. Those coroutines hold the
 * view model by QPointer and do nothing if it is gone when they run. The held bindings at the end
 * read and write the navigation's pushed state, tied to the generation current when they were
 * made.
 */
#include "viewmodels/mobile/MobileChatsPagesModel.h"

#include "base/async/TaskGroup.h"
#include "models/chat/ChatMessage.h"
#include "models/workspace/SharedWyrles.h"
#include "services/analytics/AnalyticsService.h"
#include "services/appstate/AppState.h"
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"
#include "viewmodels/mobilechats/MobileChatsViewModel.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

MobileChatsPagesModel::MobileChatsPagesModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

void MobileChatsPagesModel::openPlace(MobileWyrlePlace place, AnalyticsSurface surface, AnalyticsEntryPoint entryPoint)
{
    m_deps.chats.navigation().openPlace(place);
    m_deps.analytics.trackSurfaceView(surface, entryPoint);
}

void MobileChatsPagesModel::openThreadFromOverview(const Thread &thread)
{
    // The thread opens at once from the row's own record; loading the threads again is a separate
    // task that this call does not wait for.
    m_deps.chats.navigation().openThread(thread);
    m_deps.tasks.startLater([chats = QPointer(&m_deps.chats)](CancellationToken token) -> QCoro::Task<void> {
        if (chats)
            co_await chats->loadThreads(true, true, std::move(token));
    });
    // Unlike a link, a row reports the thread even when it is the one open.
    m_deps.analytics.trackSurfaceView(AnalyticsSurface::thread, AnalyticsEntryPoint::overviewCard);
}

void MobileChatsPagesModel::retryWyrleList()
{
    // isLaunching() is asked when the task runs, not when the retry is made, so a launch begun in
    // between counts too.
    m_deps.tasks.startLater([chats = QPointer(&m_deps.chats)](CancellationToken token) -> QCoro::Task<void> {
        // The launch under way answers the retry.
        if (chats && !chats->isLaunching())
            co_await chats->launch(std::move(token));
    });
}

void MobileChatsPagesModel::retryThreads()
{
    m_deps.tasks.startLater([chats = QPointer(&m_deps.chats)](CancellationToken token) -> QCoro::Task<void> {
        if (chats)
            co_await chats->loadThreads(true, false, std::move(token));
    });
}

void MobileChatsPagesModel::copyMarkdown(const Thread &thread, const Wyrle &wyrle, AnalyticsEntryPoint entryPoint)
{
    // The exporter reports the outcome in its own notice; the attempt is not kept.
    m_deps.analytics.startFeatureAttempt(FeatureAction::threadCopyMarkdown, entryPoint, std::nullopt);
    m_deps.threadMarkdownExporter.copyMarkdown(thread, wyrle);
}

bool MobileChatsPagesModel::canCopyMarkdown(const Thread &thread, const Wyrle &wyrle) const
{
    return m_deps.threadMarkdownExporter.canCopyMarkdown(thread, wyrle);
}

// The target brings its own analytics attempt, if there is one, so none is started here, unlike in
// setArchived().
void MobileChatsPagesModel::deleteThread(const ThreadActionTarget &target)
{
    // Captures live in the lambda object, not in the coroutine's frame, so the lambda has to be
    // kept until the coroutine has ended. This goes for each task started in this class.
    m_deps.tasks.startLater([chats = QPointer(&m_deps.chats), target](CancellationToken token) -> QCoro::Task<void> {
        // Named first: GCC destroys some temporaries of a co_await expression twice.
        const std::optional<FeatureAttempt> attempt = target.attempt;
        if (chats)
            co_await chats->threadActions().deleteThread(target.thread.id, attempt, std::move(token));
    });
}

void MobileChatsPagesModel::setArchived(const Thread &thread, bool archived)
{
    // Started in the call, not in the task, so the attempt begins with the person's action even if
    // the task runs later.
    const FeatureAttempt attempt =
        m_deps.analytics.startFeatureAttempt(archived ? FeatureAction::threadArchive : FeatureAction::threadUnarchive,
            AnalyticsEntryPoint::overviewCard, std::nullopt);
    m_deps.tasks.startLater(
        [chats = QPointer(&m_deps.chats), thread, archived, attempt](CancellationToken token) -> QCoro::Task<void> {
            // Named for the same reason as in deleteThread(): passing attempt directly would make
            // a temporary optional inside the co_await expression.
            const std::optional<FeatureAttempt> held = attempt;
            if (chats)
                co_await chats->threadActions().setThreadArchived(thread, archived, held, std::move(token));
        });
}

std::function<void(const Thread &)> MobileChatsPagesModel::beginOverviewAsk()
{
    // Taken when the question is sent, so a later move of the tab outdates it.
    const MobileChatsOverviewAsk ask = m_deps.chats.beginOverviewAsk();
    // The callback can outlive this model, so it checks self before it touches m_deps. The task it
    // starts runs later still and therefore holds a pointer of its own to the view model.
    return [self = QPointer(this), ask](const Thread &thread) {
        if (!self)
            return;
        self->m_deps.tasks.startLater(
            [chats = QPointer(&self->m_deps.chats), thread, ask](CancellationToken token) -> QCoro::Task<void> {
                if (chats)
                    co_await chats->overviewAskCreatedThread(thread, ask, std::move(token));
            });
    };
}

bool MobileChatsPagesModel::canShareAsProposal(const Wyrle &wyrle) const
{
    // Takes a wyrle that is not shared and at least one shared wyrle in the list. A personal wyrle
    // with one shared wyrle beside it gives true, with none false; a shared wyrle gives false
    // whatever the list holds.
    return wyrle.wyrleType != WyrleType::shared && !filterSharedWyrles(m_deps.chats.wyrles()).isEmpty();
}

void MobileChatsPagesModel::providerKeyAdded()
{
    m_deps.tasks.startLater([chats = QPointer(&m_deps.chats)](CancellationToken token) -> QCoro::Task<void> {
        if (chats)
            co_await chats->providerAccountsDidChange(std::move(token));
    });
}

void MobileChatsPagesModel::agentFormFinished()
{
    // The pop that follows shows the agents again without reporting them.
    m_deps.chats.navigation().setAgentFormSaved(true);
}

void MobileChatsPagesModel::draftParticipantsChanged(const QSet<QString> &participantUserIds)
{
    m_deps.chats.navigation().setDraftParticipantUserIds(participantUserIds);
}

void MobileChatsPagesModel::draftThreadCreated(const Thread &thread, quint64 draftNavigation)
{
    // Cleared right away, not in the task, so a draft page made before the task runs does not
    // start with the participants of this one.
    m_deps.chats.navigation().setDraftParticipantUserIds({});
    m_deps.tasks.startLater(
        [chats = QPointer(&m_deps.chats), thread, draftNavigation](CancellationToken token) -> QCoro::Task<void> {
            // The navigation number the draft was given, not the current one, so that
            // threadCreated() can be told which navigation the thread belongs to.
            const std::optional<quint64> generation = draftNavigation;
            if (chats)
                co_await chats->threadCreated(thread, generation, std::move(token));
        });
}

void MobileChatsPagesModel::memberThreadCreated(const PathRoute &route)
{
    // These lambdas capture a plain this, unlike the held bindings below, so they must not be used
    // once the model is gone.
    removeRoute(route,
        {.get = [this] { return m_deps.chats.navigation().path(); },
            .set = [this](const QList<PathRoute> &path) { m_deps.chats.navigation().setPath(path); }});
}

void MobileChatsPagesModel::notePersistedMessages(const Thread &thread, const QString &wyrleId,
    const QList<ChatMessage> &messages)
{
    // A screen still closing after the person moved on counts for nothing.
    const std::optional<Thread> &selected = m_deps.chats.navigation().selectedThread();
    if (selected && selected->id == thread.id && m_deps.chats.selectedWyrleId() == wyrleId)
        m_deps.threadMarkdownExporter.noteLoadedMessages(messages, thread.id);
}

Binding<bool> MobileChatsPagesModel::heldShowsAssets()
{
    const QPointer<MobileChatsViewModel> chats(&m_deps.chats);
    // Read once, when the binding is made, and passed along with each write, so setPushed() can
    // tell a write that belongs to an older push.
    const quint64 generation = chats->navigation().pushedGeneration();
    return {
        .get = [chats] { return chats && chats->navigation().pushed().conversationAssets; },
        .set =
            [chats, generation](const bool &shows) {
                if (!chats)
                    return;
                // The whole state is read again at the time of the write and only one member is
                // changed, so an asset id set since the binding was made is kept.
                MobileChatsPushed pushed = chats->navigation().pushed();
                pushed.conversationAssets = shows;
                chats->navigation().setPushed(pushed, generation);
            },
    };
}

Binding<std::optional<QString>> MobileChatsPagesModel::heldOpenAssetId()
{
    const QPointer<MobileChatsViewModel> chats(&m_deps.chats);
    const quint64 generation = chats->navigation().pushedGeneration();
    // A read is not tied to the generation: it gives the asset id pushed now, or none once the
    // view model is gone.
    return {
        .get = [chats] { return chats ? chats->navigation().pushed().assetId : std::nullopt; },
        .set =
            [chats, generation](const std::optional<QString> &assetId) {
                if (!chats)
                    return;
                // Starts from the current state for the same reason as in heldShowsAssets(): if
                // conversationAssets is true, it is still true in what is written back.
                MobileChatsPushed pushed = chats->navigation().pushed();
                pushed.assetId = assetId;
                chats->navigation().setPushed(pushed, generation);
            },
    };
}

} // namespace quorell

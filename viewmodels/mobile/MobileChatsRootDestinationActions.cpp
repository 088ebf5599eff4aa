/*
 * Carries out what the pages ask for by calling the chats view model or the Markdown exporter and
 * reporting to analytics. Work that has to wait starts as a task holding a weak pointer to the
 * view model, which is tested when the task runs. Rename and share do no work themselves: they
 * store the thread with its feature attempt as a target and notify. State of the pushed route is
 * written together with a generation, which tells the view model which route the write was meant
 * for.
 */
#include "viewmodels/mobile/MobileChatsRootModel.h"

#include "models/chat/ChatMessage.h"
#include "models/workspace/SharedWyrles.h"
#include "services/analytics/AnalyticsService.h"
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

// What the pages over the chats tab's stack hand back: each runs on the main
// thread, and the work it starts runs to its end in the model's task group,
// whatever the person does next.

void MobileChatsRootModel::openPlace(MobileWyrlePlace place, AnalyticsSurface surface, AnalyticsEntryPoint entryPoint)
{
    m_viewModel->openPlace(place);
    m_deps.analytics.trackSurfaceView(surface, entryPoint);
}

void MobileChatsRootModel::openThreadFromOverview(const Thread &thread)
{
    m_viewModel->openThread(thread);
    // The thread opens at once from the row's own copy, and the list reloads behind it. The task
    // may run after the view model is gone, hence the weak pointer and the test.
    m_tasks.startLater([chats = QPointer(m_viewModel)](CancellationToken token) -> QCoro::Task<void> {
        if (chats)
            co_await chats->loadThreads(true, true, std::move(token));
    });
    // Unlike a link, a row reports the thread even when it is the one open.
    m_deps.analytics.trackSurfaceView(AnalyticsSurface::thread, AnalyticsEntryPoint::overviewCard);
}

void MobileChatsRootModel::retryWyrleList()
{
    // Whether a launch is under way is asked when the task runs, so one that began after the tap
    // is seen too.
    m_tasks.startLater([chats = QPointer(m_viewModel)](CancellationToken token) -> QCoro::Task<void> {
        // The launch under way answers the retry.
        if (chats && !chats->isLaunching())
            co_await chats->launch(std::move(token));
    });
}

void MobileChatsRootModel::retryThreads()
{
    m_tasks.startLater([chats = QPointer(m_viewModel)](CancellationToken token) -> QCoro::Task<void> {
        if (chats)
            co_await chats->loadThreads(true, false, std::move(token));
    });
}

void MobileChatsRootModel::copyMarkdown(const Thread &thread, const Wyrle &wyrle, AnalyticsEntryPoint entryPoint)
{
    // The exporter reports the outcome in its own notice; the attempt is not kept.
    m_deps.analytics.startFeatureAttempt(FeatureAction::threadCopyMarkdown, entryPoint, std::nullopt);
    m_deps.threadMarkdownExporter.copyMarkdown(thread, wyrle);
}

bool MobileChatsRootModel::canCopyMarkdown(const Thread &thread, const Wyrle &wyrle) const
{
    return m_deps.threadMarkdownExporter.canCopyMarkdown(thread, wyrle);
}

void MobileChatsRootModel::requestRename(const Thread &thread)
{
    // The attempt starts when renaming is asked for and is kept beside the thread, so the later
    // steps can go on with the same attempt.
    const FeatureAttempt attempt =
        m_deps.analytics.startFeatureAttempt(FeatureAction::threadRename, AnalyticsEntryPoint::overviewCard, std::nullopt);
    m_notifier.assign(m_threadToRename, ThreadActionTarget{thread, attempt}, Field::threadToRename);
}

// Unlike setArchived this starts no attempt: the target brings one, or none. The target is
// captured by value, as the caller's reference may not outlive the call.
void MobileChatsRootModel::deleteThread(const ThreadActionTarget &target)
{
    m_tasks.startLater([chats = QPointer(m_viewModel), target](CancellationToken token) -> QCoro::Task<void> {
        // Named first: GCC destroys some temporaries of a co_await expression twice.
        const std::optional<FeatureAttempt> attempt = target.attempt;
        if (chats)
            co_await chats->deleteThread(target.thread.id, attempt, std::move(token));
    });
}

void MobileChatsRootModel::setArchived(const Thread &thread, bool archived)
{
    // Archiving and unarchiving are separate features, chosen by the flag. The attempt starts
    // before the task, so it is counted even if the view model is gone by the time the task runs.
    const FeatureAttempt attempt = m_deps.analytics.startFeatureAttempt(
        archived ? FeatureAction::threadArchive : FeatureAction::threadUnarchive, AnalyticsEntryPoint::overviewCard,
        std::nullopt);
    m_tasks.startLater([chats = QPointer(m_viewModel), thread, archived, attempt](CancellationToken token)
            -> QCoro::Task<void> {
        // Made into an optional in a statement of its own for the same reason as in deleteThread:
        // no converted temporary may sit in the co_await expression.
        const std::optional<FeatureAttempt> held = attempt;
        if (chats)
            co_await chats->setThreadArchived(thread, archived, held, std::move(token));
    });
}

std::function<void(const Thread &)> MobileChatsRootModel::beginOverviewAsk()
{
    // Taken when the question is sent, so a later move of the tab outdates it.
    const MobileChatsOverviewAsk ask = m_viewModel->beginOverviewAsk();
    // The caller may keep this function longer than the model lives, so it holds the model weakly
    // and then does nothing. The ask is copied in, and each call passes on the stamp from the time
    // of sending, not a newer one.
    return [self = QPointer(this), ask](const Thread &thread) {
        if (!self)
            return;
        self->m_tasks.startLater([chats = QPointer(self->m_viewModel), thread, ask](CancellationToken token)
                -> QCoro::Task<void> {
            if (chats)
                co_await chats->overviewAskCreatedThread(thread, ask, std::move(token));
        });
    };
}

bool MobileChatsRootModel::canShareAsProposal(const Wyrle &wyrle) const
{
    // The type is tested first, so for a shared wyrle the list is not looked at. For another wyrle
    // one shared entry in the list is enough.
    return wyrle.wyrleType != WyrleType::shared && !filterSharedWyrles(m_viewModel->wyrles()).isEmpty();
}

// Expects canShareAsProposal to have been true for the thread's wyrle; it is not asked again here.
void MobileChatsRootModel::shareAsProposal(const Thread &thread)
{
    const FeatureAttempt attempt = m_deps.analytics.startFeatureAttempt(FeatureAction::threadShareProposal,
        AnalyticsEntryPoint::toolbar, std::nullopt);
    m_notifier.assign(m_threadToShare, ThreadActionTarget{thread, attempt}, Field::threadToShare);
}

void MobileChatsRootModel::providerKeyAdded()
{
    m_tasks.startLater([chats = QPointer(m_viewModel)](CancellationToken token) -> QCoro::Task<void> {
        if (chats)
            co_await chats->providerAccountsDidChange(std::move(token));
    });
}

void MobileChatsRootModel::openMemoryFromSettings()
{
    m_notifier.assign(m_settingsShowsMemory, true, Field::settingsShowsMemory);
    m_deps.analytics.trackSurfaceView(AnalyticsSurface::memory, AnalyticsEntryPoint::inlineContent);
}

void MobileChatsRootModel::agentFormFinished()
{
    // The pop that follows shows the agents again without reporting them.
    m_viewModel->setAgentFormSaved(true);
}

void MobileChatsRootModel::draftParticipantsChanged(const QSet<QString> &participantUserIds)
{
    m_viewModel->setDraftParticipantUserIds(participantUserIds);
}

void MobileChatsRootModel::draftThreadCreated(const Thread &thread, quint64 draftNavigation)
{
    // Cleared right away and not in the task, so a draft begun while the created thread is still
    // being handled does not start with the old participants.
    m_viewModel->setDraftParticipantUserIds({});
    m_tasks.startLater([chats = QPointer(m_viewModel), thread, draftNavigation](CancellationToken token)
            -> QCoro::Task<void> {
        const std::optional<quint64> generation = draftNavigation;
        if (chats)
            co_await chats->threadCreated(thread, generation, std::move(token));
    });
}

void MobileChatsRootModel::memberThreadCreated(const PathRoute &route)
{
    // removeRoute gets the path as a pair of functions, so it reads the view model's path as it is
    // now and writes the result back through setPath.
    removeRoute(route,
        {.get = [this] { return m_viewModel->path(); },
            .set = [this](const QList<PathRoute> &path) { m_viewModel->setPath(path); }});
}

void MobileChatsRootModel::notePersistedMessages(const Thread &thread, const QString &wyrleId,
    const QList<ChatMessage> &messages)
{
    // A screen still closing after the person moved on counts for nothing.
    const std::optional<Thread> &selected = m_viewModel->selectedThread();
    if (selected && selected->id == thread.id && m_viewModel->selectedWyrleId() == wyrleId)
        m_deps.threadMarkdownExporter.noteLoadedMessages(messages, thread.id);
}

// The held bindings below pass the generation they noted when they were made;
// closeConversationAssets writes to the view model directly, with the current one.
void MobileChatsRootModel::setPushed(const MobileChatsPushed &pushed, quint64 pushedGeneration)
{
    m_viewModel->setPushed(pushed, pushedGeneration);
}

Binding<bool> MobileChatsRootModel::heldShowsAssets()
{
    const QPointer<MobileChatsRootModel> owner(this);
    // Noted once, when the binding is made. A screen that outlives its route therefore still
    // writes with the old generation and cannot pass for the route that replaced it.
    const quint64 generation = m_viewModel->pushedGeneration();
    return {
        .get = [owner] { return owner && owner->viewModel().pushed().conversationAssets; },
        .set = [owner, generation](const bool &shows) {
            if (!owner)
                return;
            // Starts from the pushed state of this moment and changes one field, so an asset id
            // written through the other binding in the meantime is kept.
            MobileChatsPushed pushed = owner->viewModel().pushed();
            pushed.conversationAssets = shows;
            owner->setPushed(pushed, generation);
        },
    };
}

Binding<std::optional<QString>> MobileChatsRootModel::heldOpenAssetId()
{
    const QPointer<MobileChatsRootModel> owner(this);
    const quint64 generation = m_viewModel->pushedGeneration();
    // Reads none once the model is gone, as the flag's binding reads false; a write then does
    // nothing.
    return {
        .get = [owner] { return owner ? owner->viewModel().pushed().assetId : std::nullopt; },
        .set = [owner, generation](const std::optional<QString> &assetId) {
            if (!owner)
                return;
            MobileChatsPushed pushed = owner->viewModel().pushed();
            pushed.assetId = assetId;
            owner->setPushed(pushed, generation);
        },
    };
}

void MobileChatsRootModel::closeConversationAssets()
{
    // Emitted before the flag is read: directly connected slots have run when this returns, so the
    // test below sees whether a screen has closed the page already.
    Q_EMIT conversationAssetsClosing();
    // No screen took it: the route closes the page itself.
    if (MobileChatsPushed pushed = m_viewModel->pushed(); pushed.conversationAssets) {
        // Just the flag is cleared; the asset id of the pushed route stays as it is.
        pushed.conversationAssets = false;
        m_viewModel->setPushed(pushed, m_viewModel->pushedGeneration());
    }
}

int MobileChatsRootModel::asleepThreadCount() const
{
    return m_viewModel->asleepThreadCount();
}

} // namespace quorell

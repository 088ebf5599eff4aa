/*
 * Reads an open thread again by awaiting its steps one after another: caches dropped, latest page,
 * active turns, timeline, then participants. The screen or its view model can go during a wait, so
 * guarded pointers are tested before either is used again. The change feed's reload reports an
 * outcome and passes a missing thread to handleDeletedThread, while the lighter refreshes share a
 * shorter page-and-timeline path and report nothing.
 */
#include "viewmodels/thread/EnhancedChatReload.h"

#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/appstate/AppState.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamRehydrator.h"
#include "services/threads/ThreadNotifications.h"
#include "viewmodels/chat/ChatContext.h"
#include "viewmodels/chat/ChatPaging.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/thread/EnhancedChatModel.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

namespace {

// The message the thread's session is still sending, kept in a reloaded page.
std::optional<ChatMessage> reloadPendingMessage(const ChatViewModel &vm)
{
    // The local shared pointer keeps the session alive while its message is read.
    if (const std::shared_ptr<StreamingSession> session = vm.currentSession())
        return session->pendingUserMessage;
    return std::nullopt;
}

// The first step of every reload: the thread's cached pages and reads go.
QCoro::Task<void> reloadInvalidateCaches(ChatViewModel &vm)
{
    co_await ChatContext::get(vm).dependencies().invalidateThreadLoads(vm.thread().id);
}

// The refreshes' reload: the page (a missing thread is left to the change
// feed's reload) and the timeline without an active-turn list.
QCoro::Task<void> reloadPageAndTimeline(QPointer<ChatViewModel> vm)
{
    // The pointer is taken by value, so it lives in the coroutine's frame and can be tested again
    // after each wait.
    if (!vm)
        co_return;
    co_await reloadInvalidateCaches(*vm);
    if (!vm)
        co_return;
    co_await vm->pages().reloadLatestMessages(reloadPendingMessage(*vm));
    if (!vm)
        co_return;
    co_await vm->refreshTimeline(std::nullopt, false);
}

// A failed turn list or timeline outweighs the page: a loaded page with no turn list is still
// failed. Deferred needs both to have succeeded and the page to be superseded by another load.
RefreshOutcome reloadOutcome(bool listed, bool fresh, MessagePageReloadOutcome page)
{
    if (!listed || !fresh)
        return RefreshOutcome::failed;
    switch (page) {
    case MessagePageReloadOutcome::loaded:
        return RefreshOutcome::applied;
    case MessagePageReloadOutcome::superseded:
        return RefreshOutcome::deferred;
    case MessagePageReloadOutcome::failed:
    case MessagePageReloadOutcome::threadNotFound:
        break;
    }
    return RefreshOutcome::failed;
}

} // namespace

QCoro::Task<RefreshOutcome> EnhancedChatReload::reloadAfterThreadChange(CancellationToken token)
{
    // The model owns this object, so once self is null m_model and this are gone too. That is why
    // self is tested before members are touched after a wait.
    const QPointer<EnhancedChatModel> self(&m_model);
    const QPointer<ChatViewModel> vm = m_model.viewModel();
    if (!vm)
        co_return RefreshOutcome::applied;
    co_await reloadInvalidateCaches(*vm);
    if (!self || !vm)
        co_return RefreshOutcome::applied;
    const MessagePageReloadOutcome page = co_await vm->pages().reloadLatestMessages(reloadPendingMessage(*vm));
    // A screen that went meanwhile stops here, its thread as good as applied.
    if (!self || !vm || !m_model.changeFeedRegistration())
        co_return RefreshOutcome::applied;
    // Just this outcome closes the thread. A page that failed or was superseded lets the remaining
    // steps run, and reloadOutcome reports it at the end.
    if (page == MessagePageReloadOutcome::threadNotFound) {
        handleDeletedThread();
        co_return RefreshOutcome::applied;
    }
    const QString threadId = m_model.thread().id;
    ChatStreamingManager &manager = ChatContext::get(*vm).services().streamingManager;
    const std::optional<TurnsAPI::ActiveTurnListResponse> listed =
        co_await manager.rehydrator().fetchActiveTurns(threadId);
    if (!self || !vm)
        co_return RefreshOutcome::applied;
    std::optional<QList<TurnsAPI::ActiveTurnSummary>> turns;
    if (listed)
        turns = listed->turns;
    if (turns) {
        co_await manager.rehydrator().rehydrateActiveTurns(*turns, true, threadId, true);
        if (!self || !vm)
            co_return RefreshOutcome::applied;
    }
    // An empty list and a missing one differ: a reply with zero turns passes an empty list as
    // authoritative, while a failed request passes the same empty list as not authoritative.
    const bool authoritative = turns.has_value();
    const bool fresh =
        co_await vm->refreshTimeline(turns.value_or(QList<TurnsAPI::ActiveTurnSummary>()), authoritative);
    if (!self || !vm)
        co_return RefreshOutcome::applied;
    co_await vm->settleStreamingSession();
    if (!self || !vm)
        co_return RefreshOutcome::applied;
    // Cancellation skips this step alone; the participants are still loaded and the outcome still
    // returned.
    if (!token.isCancelled())
        vm->syncStreamingSession();
    // After this wait only the coroutine's own locals are read, so no further test of self is
    // needed.
    co_await m_model.loadThreadParticipants(true);
    co_return reloadOutcome(listed.has_value(), fresh, page);
}

QCoro::Task<void> EnhancedChatReload::refreshAfterActivation()
{
    const QPointer<EnhancedChatModel> self(&m_model);
    // m_model is used again after this wait and the next, so both go through guarded with self; a
    // plain wait could resume with the model gone.
    co_await guarded(self, m_model.loadWyrleMembers(true));
    co_await guarded(self, reloadPageAndTimeline(m_model.viewModel()));
    co_await m_model.loadThreadParticipants(true);
}

QCoro::Task<void> EnhancedChatReload::refreshOnRequest()
{
    const QPointer<EnhancedChatModel> self(&m_model);
    co_await guarded(self, reloadPageAndTimeline(m_model.viewModel()));
    // Dropped before the load, so that the load does not settle for participants kept from
    // earlier.
    m_model.dependencies().invalidateParticipants(m_model.thread().id);
    co_await m_model.loadThreadParticipants(true);
}

QCoro::Task<void> EnhancedChatReload::refreshAfterPersonKnown()
{
    const QPointer<ChatViewModel> vm = m_model.viewModel();
    if (!vm)
        co_return;
    // Neither the caches nor the message page are touched here. The later steps use the view model
    // alone, so it is the one pointer tested.
    co_await vm->refreshTimeline(std::nullopt, false);
    if (vm)
        co_await vm->settleStreamingSession();
}

void EnhancedChatReload::handleDeletedThread()
{
    const QString threadId = m_model.thread().id;
    const QString wyrleId = m_model.wyrle().id;
    const EnhancedChatModel::Dependencies &deps = m_model.dependencies();
    if (deps.handledDeletedThreadIds.contains(threadId))
        return;
    // Recorded before the steps below, so a second screen on this thread, or a call made while
    // they run, returns at the check above.
    deps.handledDeletedThreadIds.insert(threadId);
    // Each step below may make the shell close this screen: from here on only
    // the app's objects are used, never the screen's.
    AppState &appState = deps.appState;
    NotificationBus &notifications = deps.notifications;
    const auto removeThread = deps.removeThreadFromStore;
    const QPointer<ChatViewModel> vm = m_model.viewModel();
    // Without a view model the stream state is not discarded and nothing is announced, but the
    // thread still leaves the store and the notification is still posted.
    const ChatViewModel::Services *const services = vm ? &ChatContext::get(*vm).services() : nullptr;
    ChatStreamingManager *const manager = services ? &services->streamingManager : nullptr;
    AccessibilityAnnouncer *const announcer = services ? &services->announcer : nullptr;
    const std::optional<QString> userId = vm ? ChatContext::get(*vm).accountFirebaseUserID() : std::nullopt;

    if (manager)
        manager->discardThreadState(threadId);
    removeThread(threadId, wyrleId);
    // A different selected thread stays selected; the selection is cleared just when it is the
    // deleted one.
    if (appState.selectedThread() && appState.selectedThread()->id == threadId)
        appState.setSelectedThread(std::nullopt);
    if (announcer)
        announcer->announce(QStringLiteral("This conversation was deleted."));
    // The user id was read before the removal, while the view model was still there; an unknown
    // user is posted as an empty id.
    notifications.post(DidDeleteThread{.firebaseUserId = userId.value_or(QString()), .threadId = threadId});
}

} // namespace quorell

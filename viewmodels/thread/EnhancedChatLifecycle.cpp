/*
 * Ties the chat screen's background work to its time on screen. appear selects the thread,
 * registers with the change feed and starts the loads; disappear cancels the keyed loads and takes
 * the registration back. The work runs in the model's task group, and its coroutines hold
 * QPointers, since the screen can close at any await. Loaded lists go into the model or its view
 * model, whose change signals come back to the observers set up here. Some of these observers
 * compare with a remembered previous value to tell a first fill or a new send from a later change.
 */
#include "viewmodels/thread/EnhancedChatLifecycle.h"

#include "api/provideraccounts/ProviderAccountsDidChange.h"
#include "base/async/SharedCompletion.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "base/time/Clock.h"
#include "services/appstate/AppState.h"
#include "services/journeys/Journeys.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamRehydrator.h"
#include "services/threads/ThreadNotifications.h"
#include "viewmodels/chat/ChatAttending.h"
#include "viewmodels/chat/ChatContext.h"
#include "viewmodels/chat/ChatPaging.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/thread/EnhancedChatModel.h"
#include "viewmodels/thread/EnhancedChatScreenState.h"

#include <QtCore/QPointer>

#include <chrono>
#include <utility>

namespace quorell {

namespace {

// More than a day since the previous visit brings the last-here line back.
constexpr qint64 lifecycleLastHereAfterMs = 86'400'000;

// A free coroutine with by-value parameters: a lambda's captures would die
// with the lambda while the coroutine still runs.
QCoro::Task<RefreshOutcome> lifecycleChangeFeedReload(QPointer<EnhancedChatModel> model, CancellationToken token)
{
    if (!model)
        co_return RefreshOutcome::applied;
    co_return co_await model->reloadAfterThreadChange(std::move(token));
}

} // namespace

EnhancedChatLifecycle::EnhancedChatLifecycle(EnhancedChatModel &model)
    : m_model(model)
{
    // Seeds the flags before observe() connects anything. Were m_previousMembersEmpty left true
    // for a view model that already has members, the first change to them would pass as a first
    // fill and go unannounced.
    if (const ChatViewModel *vm = model.viewModel()) {
        m_previousMembersEmpty = vm->wyrleMembers().isEmpty();
        m_previousIsSending = vm->isSending();
    }
    observe();
}

EnhancedChatLifecycle::~EnhancedChatLifecycle()
{
    // Covers a model destroyed without disappear(). The model resets this object in the body of
    // its destructor, so the model's task group and dependencies still exist here.
    for (TaskHandle &task : m_keyedTasks)
        task.cancel();
    unregister();
}

QCoro::Task<void> EnhancedChatLifecycle::recordVisit(QPointer<EnhancedChatModel> model)
{
    ChatViewModel *const vm = model ? model->viewModel() : nullptr;
    if (!vm)
        co_return;
    const QDateTime now = ChatContext::get(*vm).services().clock.now();
    const std::optional<QDateTime> previous =
        model->dependencies().arriveAtThread(model->thread().id, model->wyrle().id, now);
    // The limit itself is not enough: a gap of 86,400,000 ms shows nothing, 86,400,001 ms brings
    // the line. A first visit has no previous time, and a message being sent suppresses the line
    // just as the start of a send clears it in observeViewModel.
    if (!previous || previous->msecsTo(now) <= lifecycleLastHereAfterMs || vm->isSending())
        co_return;
    co_await vm->attention().refreshLastHere(*previous);
}

QCoro::Task<void> EnhancedChatLifecycle::loadOpenThread(QPointer<EnhancedChatModel> model, CancellationToken token)
{
    const QPointer<ChatViewModel> vm = model ? model->viewModel() : nullptr;
    if (!vm)
        co_return;
    // Copied because setInputs can replace the model's thread while this coroutine waits; the
    // requests below that name a thread keep to this one.
    const QString threadId = model->thread().id;
    // Used only before the first await; later tasks go through model->tasks() after a fresh test
    // of model.
    TaskGroup &tasks = model->tasks();
    const std::optional<QString> userId = ChatContext::get(*vm).accountFirebaseUserID();
    if (userId) {
        tasks.startLater([vm, threadId, uid = *userId](CancellationToken) -> QCoro::Task<void> {
            if (vm)
                ChatContext::get(*vm).dependencies().clearThreadNotifications(threadId, uid);
            co_return;
        });
    }
    // The active turns load beside the first page.
    ChatStreamingManager &manager = ChatContext::get(*vm).services().streamingManager;
    // Links the side task to this coroutine: the task hands over its result through finish, and
    // wait() below collects it.
    SharedCompletion<std::optional<TurnsAPI::ActiveTurnListResponse>> activeTurns;
    // startNow and not startLater, so the request is under way before loadInitialMessages is
    // awaited.
    tasks.startNow([&manager, threadId, activeTurns](CancellationToken) mutable -> QCoro::Task<void> {
        std::optional<TurnsAPI::ActiveTurnListResponse> listed =
            co_await manager.rehydrator().fetchActiveTurns(threadId);
        activeTurns.finish(std::move(listed));
    });

    co_await vm->pages().loadInitialMessages();
    if (!model || !vm)
        co_return;
    // Started only after the first page has been awaited, and as a task of its own so that a slow
    // read mark does not hold up the rest of the load.
    if (userId) {
        const auto markRead = ChatContext::get(*vm).dependencies().markThreadAsRead;
        model->tasks().startLater([markRead, threadId, uid = *userId](CancellationToken) -> QCoro::Task<void> {
            try {
                co_await markRead(threadId, uid);
            } catch (...) {
                // A read mark that did not go out is not worth a word.
            }
        });
    }
    model->tasks().startLater([vm](CancellationToken) -> QCoro::Task<void> {
        if (vm)
            co_await vm->loadThreadAgentRole();
    });

    const std::optional<TurnsAPI::ActiveTurnListResponse> listed = co_await activeTurns.wait();
    if (!model || !vm || token.isCancelled())
        co_return;
    // Keeps no answer apart from an empty answer. A fetched list with no turns makes authoritative
    // true, and refreshTimeline gets an empty list with true; without a fetched list it gets the
    // same empty list with false.
    std::optional<QList<TurnsAPI::ActiveTurnSummary>> turns;
    if (listed)
        turns = listed->turns;
    if (turns) {
        co_await manager.rehydrator().rehydrateActiveTurns(*turns, true, threadId, true);
        // Only the model and the view model are tested here and after the refresh. The token is
        // next read after settleStreamingSession, before the final sync.
        if (!model || !vm)
            co_return;
    }
    const bool authoritative = turns.has_value();
    co_await vm->refreshTimeline(turns.value_or(QList<TurnsAPI::ActiveTurnSummary>()), authoritative);
    if (!model || !vm)
        co_return;
    co_await vm->settleStreamingSession();
    if (!model || !vm || token.isCancelled())
        co_return;
    vm->syncStreamingSession();
}

template <typename Factory>
void EnhancedChatLifecycle::startLater(Factory factory)
{
    m_model.tasks().startLater(std::move(factory));
}

void EnhancedChatLifecycle::appear()
{
    EnhancedChatModel &model = m_model;
    model.screenState().setIsTimelineOnScreen(true);
    AppState &appState = model.dependencies().appState;
    appState.selectThread(model.thread());
    if (ChatViewModel *vm = model.viewModel()) {
        // Handed over before startKeyedTasks, so the paging already holds the interval when
        // loadInitialMessages runs.
        if (auto interval = ChatContext::get(*vm).services().journeys.openConversationInterval(model.thread().id))
            vm->pages().setOpeningConversation(std::move(interval));
    }
    appState.setVisibleThreadId(model.thread().id);
    appState.publishPresenceThread();
    register_();
    startKeyedTasks();
    const QPointer<EnhancedChatModel> self(&model);
    // Not kept in m_keyedTasks, so disappear() does not cancel this load.
    startLater([self](CancellationToken token) -> QCoro::Task<void> {
        if (self)
            co_await self->loadWyrleMembers(false, token);
    });
}

void EnhancedChatLifecycle::disappear()
{
    EnhancedChatModel &model = m_model;
    for (TaskHandle &task : m_keyedTasks)
        task.cancel();
    // Leaves an empty list for the next appear(), which appends its own handles. m_openThreadLoad
    // keeps its copy, so isOpeningThread() can still tell whether the cancelled load has finished.
    m_keyedTasks.clear();
    model.screenState().setIsTimelineOnScreen(false);
    model.dependencies().appState.deselectThread(model.thread().id);
    if (const ChatViewModel *vm = model.viewModel())
        model.dependencies().leaveThread(model.thread().id, ChatContext::get(*vm).services().clock.now());
    unregister();
}

// The underscore is there because register is a C++ keyword. A registration already held is kept,
// so repeated calls add no second one.
void EnhancedChatLifecycle::register_()
{
    EnhancedChatModel &model = m_model;
    if (model.changeFeedRegistration())
        return;
    const QPointer<EnhancedChatModel> self(&model);
    // The callback holds a QPointer instead of this, since a reload it starts can outlive the
    // model.
    const ChangeFeedClient::OpenThreadRegistration registration =
        model.dependencies().registerOpenThread(model.thread().id,
            [self](CancellationToken token) { return lifecycleChangeFeedReload(self, std::move(token)); });
    model.setChangeFeedRegistration(registration.token);
    if (registration.missedChanges) {
        startLater([self](CancellationToken token) -> QCoro::Task<void> {
            co_await lifecycleChangeFeedReload(self, std::move(token));
        });
    }
}

void EnhancedChatLifecycle::unregister()
{
    // Clearing the token makes a second call do nothing, which is what happens when the destructor
    // runs after disappear().
    if (const std::optional<QUuid> token = m_model.changeFeedRegistration()) {
        m_model.dependencies().unregisterOpenThread(*token);
        m_model.setChangeFeedRegistration(std::nullopt);
    }
}

void EnhancedChatLifecycle::startKeyedTasks()
{
    const QPointer<EnhancedChatModel> self(&m_model);
    TaskGroup &tasks = m_model.tasks();
    // Thread id: the visit record, the open-thread load.
    m_keyedTasks.push_back(tasks.startLater([self](CancellationToken) { return recordVisit(self); }));
    // Wyrle id: the members, the agent choices.
    m_keyedTasks.push_back(tasks.startLater([self](CancellationToken token) -> QCoro::Task<void> {
        if (self)
            co_await self->loadWyrleMembers(false, token);
    }));
    m_keyedTasks.push_back(tasks.startLater([self](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->loadAgentChoices();
    }));
    // The handle is kept twice: in m_keyedTasks for cancelling, in m_openThreadLoad for
    // isOpeningThread().
    m_openThreadLoad =
        tasks.startLater([self](CancellationToken token) { return loadOpenThread(self, std::move(token)); });
    m_keyedTasks.push_back(m_openThreadLoad);
}

bool EnhancedChatLifecycle::isOpeningThread() const
{
    // Before the first appear() the handle equals a default one, so no load counts as running.
    // EnhancedChatModel skips its activation refresh while this returns true.
    return m_openThreadLoad != TaskHandle() && !m_openThreadLoad.isFinished();
}

QCoro::Task<void> EnhancedChatLifecycle::loadWyrleMembers(bool force, CancellationToken token)
{
    const QPointer<EnhancedChatModel> self(&m_model);
    // A wyrle that is not shared has its member list emptied, which drops members left from
    // earlier inputs.
    if (!m_model.isSharedWyrle()) {
        if (ChatViewModel *vm = m_model.viewModel())
            vm->setWyrleMembers({});
        co_return;
    }
    QList<WyrleMember> members;
    try {
        members = co_await guarded(self, m_model.dependencies().loadMembers(m_model.wyrle().id, force, token));
    } catch (...) {
        // Any failure keeps the previous list. m_model is not touched here, as it may have gone
        // during the wait.
        co_return;
    }
    // A result that arrives after a cancel is dropped.
    if (token.isCancelled())
        co_return;
    if (ChatViewModel *vm = m_model.viewModel())
        vm->setWyrleMembers(std::move(members));
}

QCoro::Task<void> EnhancedChatLifecycle::loadThreadParticipants(bool force, CancellationToken token)
{
    const QPointer<EnhancedChatModel> self(&m_model);
    if (!m_model.isSharedWyrle())
        co_return;
    QList<ThreadParticipant> participants;
    try {
        participants =
            co_await guarded(self, m_model.dependencies().listParticipants(m_model.thread().id, force, token));
    } catch (...) {
        co_return;
    }
    if (token.isCancelled())
        co_return;
    m_model.setThreadParticipants(std::move(participants));
}

bool EnhancedChatLifecycle::notificationConcernsWyrle(const std::optional<QString> &wyrleId) const
{
    // A notification without an id, or with an empty one, is taken to concern this wyrle too; only
    // a different id is turned away.
    return !wyrleId || wyrleId->isEmpty() || *wyrleId == m_model.wyrle().id;
}

void EnhancedChatLifecycle::observe()
{
    EnhancedChatModel &model = m_model;
    const QPointer<EnhancedChatModel> self(&model);
    NotificationBus &bus = model.dependencies().notifications;

    bus.observe<DidUpdateThread>(&model, [this](const DidUpdateThread &n) { threadUpdated(n.thread); });
    bus.observe<ProviderAccountsDidChange>(&model, [this, self](const ProviderAccountsDidChange &) {
        startLater([self](CancellationToken) -> QCoro::Task<void> {
            if (self)
                co_await self->loadAgentChoices();
        });
    });
    bus.observe<WyrleMembershipDidChange>(&model, [this, self](const WyrleMembershipDidChange &n) {
        if (m_model.isSharedWyrle() && notificationConcernsWyrle(n.wyrleId))
            startForcedMembersLoad();
    });
    // The notification's content is not read, so an update of any wyrle forces a member load while
    // this one is shared.
    bus.observe<DidUpdateWyrle>(&model, [this](const DidUpdateWyrle &) {
        if (m_model.isSharedWyrle())
            startForcedMembersLoad();
    });
    bus.observe<ThreadMessagesShouldRefresh>(&model, [this, self](const ThreadMessagesShouldRefresh &n) {
        if (n.threadId != m_model.thread().id)
            return;
        startLater([self](CancellationToken) -> QCoro::Task<void> {
            if (self)
                co_await self->refreshOnRequest();
        });
    });

    QObject::connect(&model, &EnhancedChatModel::changed, &model, [this](EnhancedChatModel::Field field) {
        if (field != EnhancedChatModel::Field::threadParticipants)
            return;
        // announce depends on the list before this change: empty to [a] gives false, [a] to [a, b]
        // gives true, and [a] to empty gives true but makes the next fill false again.
        const bool announce = !m_previousParticipantsEmpty;
        m_previousParticipantsEmpty = m_model.threadParticipants().isEmpty();
        if (const auto &refresh = m_model.hooks().refreshThreadHasOtherPeople)
            refresh(announce);
    });
    if (ChatViewModel *vm = model.viewModel())
        observeViewModel(*vm);
}

void EnhancedChatLifecycle::observeViewModel(ChatViewModel &vm)
{
    EnhancedChatModel &model = m_model;
    const QPointer<EnhancedChatModel> self(&model);
    QObject::connect(&vm, &ChatViewModel::changed, &model, [this, self, &vm](ChatViewModel::Field field) {
        switch (field) {
        case ChatViewModel::Field::wyrleMembers: {
            const bool announce = !m_previousMembersEmpty;
            m_previousMembersEmpty = vm.wyrleMembers().isEmpty();
            if (const auto &refresh = m_model.hooks().refreshThreadHasOtherPeople)
                refresh(announce);
            break;
        }
        case ChatViewModel::Field::isSending: {
            const bool sending = vm.isSending();
            // Reacts only to the step from not sending to sending; a repeated signal during the
            // same send clears nothing.
            if (sending && !m_previousIsSending)
                vm.attention().setLastHere(std::nullopt);
            m_previousIsSending = sending;
            break;
        }
        case ChatViewModel::Field::claudeRejections:
            startLater([self](CancellationToken) -> QCoro::Task<void> {
                if (self)
                    co_await self->loadAgentChoices();
            });
            break;
        default:
            break;
        }
    });
}

void EnhancedChatLifecycle::threadUpdated(const Thread &updated)
{
    if (updated.id != m_model.thread().id)
        return;
    if (ChatViewModel *vm = m_model.viewModel()) {
        vm->adoptClaude(updated.claude, updated.updatedAt);
        vm->adoptClaudeContext(updated.claudeContext, updated.updatedAt);
    }
    AppState &appState = m_model.dependencies().appState;
    // Refreshes the selection only while this thread still holds it; otherwise an update would
    // pull the selection back to a thread the user has left. The model's own thread input is not
    // changed here.
    if (appState.selectedThread() && appState.selectedThread()->id == updated.id)
        appState.selectThread(updated);
}

void EnhancedChatLifecycle::startForcedMembersLoad()
{
    const QPointer<EnhancedChatModel> self(&m_model);
    startLater([self](CancellationToken token) -> QCoro::Task<void> {
        if (self)
            co_await self->loadWyrleMembers(true, token);
    });
}

} // namespace quorell

#include "viewmodels/chat/ChatSessionSync.h"

#include "base/async/TaskGroup.h"
#include "base/text/Whitespace.h"
#include "models/chat/CancelledTurnSuppression.h"
#include "models/turn/TurnSessionStore.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "viewmodels/chat/ChatReplyLinkage.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// Awaits work whose failure its callee reports itself; the steps after it
// run all the same.
template <typename T>
QCoro::Task<void> sessionSyncAwaitIgnoringFailure(QCoro::Task<T> work)
{
    try {
        co_await std::move(work);
    } catch (...) {
    }
}

bool sessionSyncShowsMessage(const QList<ChatMessage> &messages, const QString &id)
{
    return std::any_of(messages.cbegin(), messages.cend(), [&](const ChatMessage &m) { return m.id == id; });
}

} // namespace

ChatSessionSync::ChatSessionSync(ChatViewModel &vm, RunLoopObservers &runLoop)
    : ChatPart(vm), m_streamingSyncCoalescer(runLoop)
{
}

void ChatSessionSync::scheduleStreamingSync()
{
    m_streamingSyncCoalescer.schedule([self = QPointer<ChatViewModel>(&m_vm)] {
        if (!self)
            return;
        self->syncStreamingSession();
        self->adoptCompletedStreamMessage();
    });
}

void ChatSessionSync::syncStreamingSession()
{
    ChatStreamingManager &manager = m_vm.streamingManager();
    const QString &threadId = m_vm.thread().id;

    std::optional<CancelledTurnSuppression> suppression;
    if (const auto found = manager.records().cancelledTurnsPendingLocalSuppression.constFind(threadId);
        found != manager.records().cancelledTurnsPendingLocalSuppression.cend()) {
        suppression = *found;
        manager.records().cancelledTurnsPendingLocalSuppression.remove(threadId);
        m_vm.markTimelineTurnCompletedLocally(suppression->turnId, suppression->agentRunId);
    }

    m_vm.dropRefusedPendingMessage();
    m_vm.syncSessionSettledState();

    const std::shared_ptr<StreamingSession> session = m_vm.currentSession();
    if (m_lastSyncedSession)
        countSucceededTurn(*m_lastSyncedSession);
    if (session)
        countSucceededTurn(*session);
    m_lastSyncedSession = session;

    if (!session) {
        if (suppression) {
            m_vm.setPendingSteeredFromTurnId(std::nullopt);
            m_vm.setShowSteerPrompt(false);
        }
        resetStreamingDisplay();
        return;
    }

    if (session->turnId())
        m_vm.reportPersistedMessages({session->pendingUserMessage});
    session->agentDisplayName = agentDisplayName(*session);
    m_vm.holdPendingMessageForPage(std::nullopt);

    if (const std::optional<QString> cancelledTurnId = session->confirmedCancelledTurnId()) {
        if (const std::optional<QString> &userId = m_vm.accountFirebaseUserID())
            startMarkingRead(*userId);
        m_vm.markTimelineTurnCompletedLocally(cancelledTurnId, session->logicalAgentRunId);
        m_vm.setPendingSteeredFromTurnId(std::nullopt);
        m_vm.setShowSteerPrompt(false);
        manager.removeSession(threadId);
        resetStreamingDisplay();
        return;
    }

    publish(m_isSending, session->isSending, ChatViewModel::Field::isSending);
    publish(m_streamingTasks, session->turnSessionStore().rendererState().tasks, ChatViewModel::Field::streamingTasks);
    publish(m_reasoningLoadingMessage, session->reasoningMessage, ChatViewModel::Field::reasoningLoadingMessage);
    publish(m_streamSessionError, session->error(), ChatViewModel::Field::streamSessionError);

    const std::optional<ChatMessage> completed = session->completedMessage();
    if (!completed)
        return;
    m_vm.holdCompletedMessageForPage(*completed);
    appendMissingMessage(*completed);
    if (session->isSending)
        return;

    m_vm.setReplyParentPreviews(
        updatedReplyParentPreviews(m_vm.messages(), session->pendingUserMessage, m_vm.replyParentPreviews()));
    storeMessagesInCache();
    manager.removeSession(threadId);
    m_vm.markTimelineTurnCompletedLocally(session->turnId(), std::nullopt);
    // The session's error stays shown.
    publish(m_isSending, false, ChatViewModel::Field::isSending);
    publish(m_streamingTasks, {}, ChatViewModel::Field::streamingTasks);
    publish(m_reasoningLoadingMessage, idleReasoningText(), ChatViewModel::Field::reasoningLoadingMessage);
    startAfterTurnTask(m_vm.accountFirebaseUserID(), session->pendingUserMessage, session->turnId());
}

void ChatSessionSync::adoptCompletedStreamMessage()
{
    const std::shared_ptr<StreamingSession> session = m_vm.currentSession();
    if (!session || !session->completedMessage())
        return;
    const ChatMessage completed = *session->completedMessage();
    m_vm.holdPendingMessageForPage(std::nullopt);
    m_vm.holdCompletedMessageForPage(completed);

    if (appendMissingMessage(completed)) {
        if (const std::optional<QString> &userId = m_vm.accountFirebaseUserID()) {
            const QString threadId = m_vm.thread().id;
            m_vm.tasks().startLater([this, threadId, userId = *userId](CancellationToken) -> QCoro::Task<void> {
                co_await sessionSyncAwaitIgnoringFailure(m_vm.dependencies().markThreadAsRead(threadId, userId));
            });
            m_vm.tasks().startLater([this, threadId, userId = *userId](CancellationToken) -> QCoro::Task<void> {
                m_vm.dependencies().clearThreadNotifications(threadId, userId);
                co_return;
            });
        }
    }

    if (session->isSending)
        return;
    storeMessagesInCache();
    m_vm.streamingManager().removeSession(m_vm.thread().id);
    m_vm.markTimelineTurnCompletedLocally(session->turnId(), std::nullopt);
}

std::optional<QString> ChatSessionSync::agentDisplayName(const StreamingSession &session) const
{
    const QString roleId = session.roleId ? text::trimWhitespaceAndNewlines(*session.roleId) : QString();
    if (!roleId.isEmpty()) {
        if (const std::optional<Role> role = m_vm.sessionRole(roleId, session))
            return role->name;
        return std::nullopt;
    }
    if (m_vm.roles().size() == 1)
        return m_vm.roles().constFirst().name;
    return std::nullopt;
}

void ChatSessionSync::setReasoningLoadingMessage(QString text)
{
    publish(m_reasoningLoadingMessage, std::move(text), ChatViewModel::Field::reasoningLoadingMessage);
}

void ChatSessionSync::setStreamSessionError(std::optional<QString> text)
{
    publish(m_streamSessionError, std::move(text), ChatViewModel::Field::streamSessionError);
}

void ChatSessionSync::resetStreamingDisplay()
{
    publish(m_isSending, false, ChatViewModel::Field::isSending);
    publish(m_streamingTasks, {}, ChatViewModel::Field::streamingTasks);
    publish(m_reasoningLoadingMessage, idleReasoningText(), ChatViewModel::Field::reasoningLoadingMessage);
    publish(m_streamSessionError, std::optional<QString>(), ChatViewModel::Field::streamSessionError);
}

QString ChatSessionSync::idleReasoningText()
{
    return QStringLiteral("Thinking through your request…");
}

void ChatSessionSync::countSucceededTurn(const StreamingSession &session)
{
    const std::optional<TurnSessionStore::TerminalState> &terminal = session.turnSessionStore().terminalState();
    if (!terminal || terminal->kind != TurnSessionStore::TerminalState::Kind::completed
        || m_lastSucceededTurnId == terminal->turnId)
        return;
    m_lastSucceededTurnId = terminal->turnId;
    publish(m_succeededTurns, m_succeededTurns + 1, ChatViewModel::Field::succeededTurns);
}

bool ChatSessionSync::appendMissingMessage(const ChatMessage &message)
{
    if (sessionSyncShowsMessage(m_vm.messages(), message.id))
        return false;
    m_vm.setMessages(m_vm.messages() + QList<ChatMessage>{message});
    m_vm.messagesDidChange();
    return true;
}

void ChatSessionSync::storeMessagesInCache()
{
    if (const std::optional<WorkspaceAccountMutationContext> &context = m_vm.messageCacheContext())
        m_vm.dependencies().storeMessages(m_vm.thread().id, m_vm.messages(), *context);
}

void ChatSessionSync::startAfterTurnTask(std::optional<QString> userId, ChatMessage pending,
    std::optional<QString> turnId)
{
    // The task ends with the view model's group: a closed screen has nothing
    // left to reload.
    m_vm.tasks().startLater([this, userId = std::move(userId), threadId = m_vm.thread().id,
                                pending = std::move(pending), turnId = std::move(turnId)](
                                CancellationToken) -> QCoro::Task<void> {
        const QPointer<ChatViewModel> self(&m_vm);
        if (userId) {
            co_await sessionSyncAwaitIgnoringFailure(m_vm.dependencies().markThreadAsRead(threadId, *userId));
            if (!self)
                co_return;
            m_vm.dependencies().clearThreadNotifications(threadId, *userId);
        }
        co_await sessionSyncAwaitIgnoringFailure(m_vm.dependencies().invalidateThreadLoads(threadId));
        if (!self)
            co_return;
        co_await sessionSyncAwaitIgnoringFailure(m_vm.reloadLatestMessages(pending));
        if (!self)
            co_return;
        co_await sessionSyncAwaitIgnoringFailure(m_vm.refreshTimeline(std::nullopt, false));
        if (!self)
            co_return;
        m_vm.dependencies().refreshThreadList(m_vm.wyrle().id, threadId);
        // The lists reloaded meanwhile may name further turns of the same run.
        m_vm.markTimelineTurnCompletedLocally(turnId, std::nullopt);
    });
}

void ChatSessionSync::startMarkingRead(const QString &userId)
{
    m_vm.tasks().startLater([this, userId, threadId = m_vm.thread().id](CancellationToken) -> QCoro::Task<void> {
        const QPointer<ChatViewModel> self(&m_vm);
        co_await sessionSyncAwaitIgnoringFailure(m_vm.dependencies().markThreadAsRead(threadId, userId));
        if (!self)
            co_return;
        m_vm.dependencies().clearThreadNotifications(threadId, userId);
    });
}

} // namespace quorell

/*
 * Carries the state of the thread's live streaming session over to what the screen shows, and
 * closes the session once its turn is over. Scheduled syncs are coalesced and run two steps in
 * order: publish the session's state, then adopt a completed message that is still waiting.
 * Completed messages are added by id, so both steps can meet the same one without showing it
 * twice. A finished turn is written to the cache, its session removed and its timeline turn marked
 * as completed; a background task then reloads the page, timeline and thread list.
 */
#include "viewmodels/chat/ChatSessionSync.h"

#include "base/async/GuardedAwait.h"
#include "base/async/TaskGroup.h"
#include "base/text/Whitespace.h"
#include "models/chat/CancelledTurnSuppression.h"
#include "models/turn/TurnSessionStore.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "viewmodels/chat/ChatAddressing.h"
#include "viewmodels/chat/ChatComposer.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatPages.h"
#include "viewmodels/chat/ChatReplyLinkage.h"
#include "viewmodels/chat/ChatStopLines.h"
#include "viewmodels/chat/ChatTimeline.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// Awaits work whose failure its callee reports itself; the steps after it
// run all the same.
bool sessionSyncShowsMessage(const QList<ChatMessage> &messages, const QString &id)
{
    return std::any_of(messages.cbegin(), messages.cend(), [&](const ChatMessage &m) { return m.id == id; });
}

} // namespace

ChatSessionSync::ChatSessionSync(ChatContext &chat, RunLoopObservers &runLoop)
    : ChatPart(chat)
    , m_streamingSyncCoalescer(runLoop)
{
}

void ChatSessionSync::scheduleStreamingSync()
{
    // The callback may run after the screen has closed, so it holds a guarded pointer and reaches
    // this object through it instead of capturing this.
    m_streamingSyncCoalescer.schedule([self = QPointer<ChatViewModel>(&m_chat.facade())] {
        if (!self)
            return;
        ChatContext::get(*self).sessionSync().syncStreamingSession();
        ChatContext::get(*self).sessionSync().adoptCompletedStreamMessage();
    });
}

// Can be called at any time and repeatedly. It ends in one of four ways: no session, a confirmed
// cancellation, a turn still under way, or a completed message that finishes the turn.
void ChatSessionSync::syncStreamingSession()
{
    ChatStreamingManager &manager = m_chat.streamingManager();
    const QString &threadId = m_chat.thread().id;

    std::optional<CancelledTurnSuppression> suppression;
    if (const auto found = manager.records().cancelledTurnsPendingLocalSuppression.constFind(threadId);
        found != manager.records().cancelledTurnsPendingLocalSuppression.cend()) {
        // Copied before the removal, which invalidates the iterator. Removing the record means a
        // cancellation is handled by one sync only; the copy is still needed below if no session
        // is left.
        suppression = *found;
        manager.records().cancelledTurnsPendingLocalSuppression.remove(threadId);
        m_chat.timeline().markTimelineTurnCompletedLocally(suppression->turnId, suppression->agentRunId);
    }

    m_chat.messageList().dropRefusedPendingMessage();
    m_chat.stopLines().syncSessionSettledState();

    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    // The session of the previous sync is counted first. It may have completed and been removed or
    // replaced since, and the shared pointer kept here is then how its success is still seen. When
    // both are the same session, the second call finds the turn already counted.
    if (m_lastSyncedSession)
        countSucceededTurn(*m_lastSyncedSession);
    if (session)
        countSucceededTurn(*session);
    m_lastSyncedSession = session;

    if (!session) {
        // A cancelled turn also takes its steering prompt with it. Without such a record the
        // prompt is left alone, as a missing session is also the normal idle state.
        if (suppression) {
            m_chat.composer().setPendingSteeredFromTurnId(std::nullopt);
            m_chat.composer().setShowSteerPrompt(false);
        }
        resetStreamingDisplay();
        return;
    }

    // A turn id shows that the backend accepted the start, so the user's message can be reported
    // as persisted.
    if (session->turnId())
        m_chat.messageList().reportPersistedMessages({session->pendingUserMessage});
    session->agentDisplayName = agentDisplayName(*session);
    m_chat.messageList().holdPendingMessageForPage(std::nullopt);

    // Nothing of a cancelled turn is published: the session goes first, then the display returns
    // to idle. The local shared pointer keeps the session readable after its removal.
    if (const std::optional<QString> cancelledTurnId = session->confirmedCancelledTurnId()) {
        if (const std::optional<QString> &userId = m_chat.accountFirebaseUserID())
            startMarkingRead(*userId);
        m_chat.timeline().markTimelineTurnCompletedLocally(cancelledTurnId, session->logicalAgentRunId);
        m_chat.composer().setPendingSteeredFromTurnId(std::nullopt);
        m_chat.composer().setShowSteerPrompt(false);
        manager.removeSession(threadId);
        resetStreamingDisplay();
        return;
    }

    m_notifier.assign(m_isSending, session->isSending, ChatViewModel::Field::isSending);
    m_notifier.assign(m_streamingTasks, session->turnSessionStore().rendererState().tasks,
        ChatViewModel::Field::streamingTasks);
    m_notifier.assign(m_reasoningLoadingMessage, session->reasoningMessage,
        ChatViewModel::Field::reasoningLoadingMessage);
    m_notifier.assign(m_streamSessionError, session->error(), ChatViewModel::Field::streamSessionError);

    const std::optional<ChatMessage> completed = session->completedMessage();
    if (!completed)
        return;
    // Held for the page before it is appended, so a page load that does not contain the message
    // yet need not lose it.
    m_chat.messageList().holdCompletedMessageForPage(*completed);
    appendMissingMessage(*completed);
    // The answer can be complete while the session is still sending. It is shown already, but the
    // session stays until a later sync sees the sending end.
    if (session->isSending)
        return;

    // Done after the append, so the previews are worked out from a list that includes the new
    // answer.
    m_chat.messageList().setReplyParentPreviews(updatedReplyParentPreviews(m_chat.messageList().messages(),
        session->pendingUserMessage, m_chat.messageList().replyParentPreviews()));
    // From here the turn is closed: the cache gets the list with the answer in it before the
    // session, the other holder of that message, is removed.
    storeMessagesInCache();
    manager.removeSession(threadId);
    m_chat.timeline().markTimelineTurnCompletedLocally(session->turnId(), std::nullopt);
    // The session's error stays shown.
    m_notifier.assign(m_isSending, false, ChatViewModel::Field::isSending);
    m_notifier.assign(m_streamingTasks, QList<AgentTask>(), ChatViewModel::Field::streamingTasks);
    m_notifier.assign(m_reasoningLoadingMessage, idleReasoningText(), ChatViewModel::Field::reasoningLoadingMessage);
    // The session is gone from the manager by now, so the task is given copies of the pending
    // message and the turn id.
    startAfterTurnTask(m_chat.accountFirebaseUserID(), session->pendingUserMessage, session->turnId());
}

// Takes in a completed message without publishing the streaming display or starting the after-turn
// task. The settling step relies on this and does its own reload afterwards.
void ChatSessionSync::adoptCompletedStreamMessage()
{
    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    if (!session || !session->completedMessage())
        return;
    // Copied out, because the session may be removed further down.
    const ChatMessage completed = *session->completedMessage();
    m_chat.messageList().holdPendingMessageForPage(std::nullopt);
    m_chat.messageList().holdCompletedMessageForPage(completed);

    // Marking as read hangs on the message being new to the list, so a repeated call does not ask
    // for it again.
    if (appendMissingMessage(completed)) {
        if (const std::optional<QString> &userId = m_chat.accountFirebaseUserID()) {
            const QString threadId = m_chat.thread().id;
            m_chat.tasks().startLater([this, threadId, userId = *userId](CancellationToken) -> QCoro::Task<void> {
                co_await ignoringFailure(m_chat.dependencies().markThreadAsRead(threadId, userId));
            });
            // A task of its own, so clearing the notifications does not wait for the read mark.
            m_chat.tasks().startLater([this, threadId, userId = *userId](CancellationToken) -> QCoro::Task<void> {
                m_chat.dependencies().clearThreadNotifications(threadId, userId);
                co_return;
            });
        }
    }

    // While the session is still sending, it keeps running and is closed by a later call.
    if (session->isSending)
        return;
    storeMessagesInCache();
    m_chat.streamingManager().removeSession(m_chat.thread().id);
    m_chat.timeline().markTimelineTurnCompletedLocally(session->turnId(), std::nullopt);
}

// Tries the agent named by the session, then a thread's sole agent, then the composer's recipient.
// A role id of only blanks, such as "  ", counts as none and falls through to the later steps.
std::optional<QString> ChatSessionSync::agentDisplayName(const StreamingSession &session) const
{
    const QString roleId = session.roleId ? text::trimWhitespaceAndNewlines(*session.roleId) : QString();
    if (!roleId.isEmpty()) {
        if (const std::optional<Role> role = m_chat.addressing().sessionRole(roleId, session))
            return role->name;
        // An id that was named but cannot be resolved gives no name. Falling through would credit
        // the answer to a different agent.
        return std::nullopt;
    }
    if (m_chat.roles().size() == 1)
        return m_chat.roles().constFirst().name;
    // A message that named no agent went to the one the composer showed.
    if (const std::optional<Role> recipient = m_chat.addressing().unaddressedRecipient())
        return recipient->name;
    return std::nullopt;
}

void ChatSessionSync::setReasoningLoadingMessage(QString text)
{
    m_notifier.assign(m_reasoningLoadingMessage, std::move(text), ChatViewModel::Field::reasoningLoadingMessage);
}

void ChatSessionSync::setStreamSessionError(std::optional<QString> text)
{
    m_notifier.assign(m_streamSessionError, std::move(text), ChatViewModel::Field::streamSessionError);
}

// Clears the error as well, unlike the end of a completed turn, which leaves it in view.
void ChatSessionSync::resetStreamingDisplay()
{
    m_notifier.assign(m_isSending, false, ChatViewModel::Field::isSending);
    m_notifier.assign(m_streamingTasks, QList<AgentTask>(), ChatViewModel::Field::streamingTasks);
    m_notifier.assign(m_reasoningLoadingMessage, idleReasoningText(), ChatViewModel::Field::reasoningLoadingMessage);
    m_notifier.assign(m_streamSessionError, std::optional<QString>(), ChatViewModel::Field::streamSessionError);
}

QString ChatSessionSync::idleReasoningText()
{
    return QStringLiteral("Thinking through your request…");
}

// Syncs run many times for one turn, so the last counted id is remembered. If t1 completes and
// three syncs follow, the count goes from 0 to 1 and stays; t2 then makes it 2. Turns that ended
// in another way are not counted.
void ChatSessionSync::countSucceededTurn(const StreamingSession &session)
{
    const std::optional<TurnSessionStore::TerminalState> &terminal = session.turnSessionStore().terminalState();
    if (!terminal || terminal->kind != TurnSessionStore::TerminalState::Kind::completed
        || m_lastSucceededTurnId == terminal->turnId)
        return;
    m_lastSucceededTurnId = terminal->turnId;
    m_notifier.assign(m_succeededTurns, m_succeededTurns + 1, ChatViewModel::Field::succeededTurns);
}

// Returns true only when the message was added; callers use that to tell a first sight from a
// repeat. A message already shown is left as it is, even if its content differs.
bool ChatSessionSync::appendMissingMessage(const ChatMessage &message)
{
    if (sessionSyncShowsMessage(m_chat.messageList().messages(), message.id))
        return false;
    m_chat.messageList().appendMessage(message);
    m_chat.messagesDidChange();
    return true;
}

// Without an account context there is no owner to store the messages under, so nothing is written.
void ChatSessionSync::storeMessagesInCache()
{
    if (const std::optional<WorkspaceAccountMutationContext> &context = m_chat.messageCacheContext())
        m_chat.dependencies().storeMessages(m_chat.thread().id, m_chat.messageList().messages(), *context);
}

void ChatSessionSync::startAfterTurnTask(std::optional<QString> userId, ChatMessage pending,
    std::optional<QString> turnId)
{
    // The task ends with the view model's group: a closed screen has nothing
    // left to reload.
    m_chat.tasks().startLater([this, userId = std::move(userId), threadId = m_chat.thread().id,
                                  pending = std::move(pending),
                                  turnId = std::move(turnId)](CancellationToken) -> QCoro::Task<void> {
        const QPointer<ChatViewModel> self(&m_chat.facade());
        if (userId) {
            // The steps run one after another. A failure in one is swallowed so that the next
            // still runs, while the guard ends the task if the view model goes during a wait.
            co_await guarded(self, ignoringFailure(m_chat.dependencies().markThreadAsRead(threadId, *userId)));
            m_chat.dependencies().clearThreadNotifications(threadId, *userId);
        }
        // Loads are invalidated before the reload, so that the reload does not settle for a result
        // from before the turn ended.
        co_await guarded(self, ignoringFailure(m_chat.dependencies().invalidateThreadLoads(threadId)));
        co_await guarded(self, ignoringFailure(m_chat.pages().reloadLatestMessages(pending)));
        co_await guarded(self, ignoringFailure(m_chat.timeline().refreshTimeline(std::nullopt, false)));
        m_chat.dependencies().refreshThreadList(m_chat.wyrle().id, threadId);
        // The lists reloaded meanwhile may name further turns of the same run.
        m_chat.timeline().markTimelineTurnCompletedLocally(turnId, std::nullopt);
    });
}

void ChatSessionSync::startMarkingRead(const QString &userId)
{
    // The ids are captured by value: the parameter is a reference and the task runs after this
    // call has returned. The notifications are cleared even when marking as read fails.
    m_chat.tasks().startLater([this, userId, threadId = m_chat.thread().id](CancellationToken) -> QCoro::Task<void> {
        const QPointer<ChatViewModel> self(&m_chat.facade());
        co_await guarded(self, ignoringFailure(m_chat.dependencies().markThreadAsRead(threadId, userId)));
        m_chat.dependencies().clearThreadNotifications(threadId, userId);
    });
}

} // namespace quorell

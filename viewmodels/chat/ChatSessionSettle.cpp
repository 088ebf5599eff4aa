// Settling the live session after a timeline refresh: an approval failure
// waiting for the server's view, a completed turn whose final message never
// came, or a finished turn whose message no page took in yet.
#include "viewmodels/chat/ChatSessionSync.h"

#include "models/turn/TurnSessionStore.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatPages.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

bool settleCompletedWithoutMessage(const StreamingSession &session)
{
    const std::optional<TurnSessionStore::TerminalState> &terminal = session.turnSessionStore().terminalState();
    return !session.isSending && !session.completedMessage() && terminal
        && terminal->kind == TurnSessionStore::TerminalState::Kind::completed;
}

} // namespace

QCoro::Task<void> ChatSessionSync::settleStreamingSession()
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    if (!session)
        co_return;
    const QString threadId = m_chat.thread().id;
    m_chat.messageList().holdPendingMessageForPage(std::nullopt);

    if (session->approvalFailureEvidenceVersion) {
        co_await m_chat.streamingManager().reconcileThread(threadId);
        // Across the wait the session may have gone or been replaced.
        if (!self || m_chat.currentSession() != session)
            co_return;
        syncStreamingSession();
    }

    if (settleCompletedWithoutMessage(*session)) {
        const std::optional<QString> turnId = session->turnId();
        const bool reconciled = co_await m_chat.streamingManager().reconcileThread(threadId);
        if (!self || m_chat.currentSession() != session || session->turnId() != turnId)
            co_return;
        if (!reconciled)
            m_chat.streamingManager().recoverCompletedMessage(threadId);
        syncStreamingSession();
        co_return;
    }

    if (!session->isSending && session->completedMessage()) {
        adoptCompletedStreamMessage();
        co_await m_chat.dependencies().invalidateThreadLoads(threadId);
        if (!self)
            co_return;
        co_await m_chat.pages().reloadLatestMessages(std::nullopt);
        if (!self)
            co_return;
        m_chat.dependencies().refreshThreadList(m_chat.wyrle().id, threadId);
        co_return;
    }

    adoptCompletedStreamMessage();
}

} // namespace quorell

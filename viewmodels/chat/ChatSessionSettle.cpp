// Settling the live session after a timeline refresh: an approval failure
// waiting for the server's view, a completed turn whose final message never
// came, or a finished turn whose message no page took in yet.
#include "viewmodels/chat/ChatSessionSync.h"

#include "models/turn/TurnSessionStore.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"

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
    const QPointer<ChatViewModel> self(&m_vm);
    const std::shared_ptr<StreamingSession> session = m_vm.currentSession();
    if (!session)
        co_return;
    const QString threadId = m_vm.thread().id;
    m_vm.holdPendingMessageForPage(std::nullopt);

    if (session->approvalFailureEvidenceVersion) {
        co_await m_vm.streamingManager().reconcileThread(threadId);
        // Across the wait the session may have gone or been replaced.
        if (!self || m_vm.currentSession() != session)
            co_return;
        syncStreamingSession();
    }

    if (settleCompletedWithoutMessage(*session)) {
        const std::optional<QString> turnId = session->turnId();
        const bool reconciled = co_await m_vm.streamingManager().reconcileThread(threadId);
        if (!self || m_vm.currentSession() != session || session->turnId() != turnId)
            co_return;
        if (!reconciled)
            m_vm.streamingManager().recoverCompletedMessage(threadId);
        syncStreamingSession();
        co_return;
    }

    if (!session->isSending && session->completedMessage()) {
        adoptCompletedStreamMessage();
        co_await m_vm.dependencies().invalidateThreadLoads(threadId);
        if (!self)
            co_return;
        co_await m_vm.reloadLatestMessages(std::nullopt);
        if (!self)
            co_return;
        m_vm.dependencies().refreshThreadList(m_vm.wyrle().id, threadId);
        co_return;
    }

    adoptCompletedStreamMessage();
}

} // namespace quorell

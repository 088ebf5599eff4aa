#include "viewmodels/chat/ChatPages.h"

#include "base/async/TaskGroup.h"
#include "services/streaming/SendQueue.h"
#include "services/streaming/StreamingSession.h"

#include <QtCore/QPointer>

namespace quorell {

void ChatPages::startLateMessageIfNeeded()
{
    const std::shared_ptr<StreamingSession> session = m_vm.currentSession();
    if (session && session->isSending)
        return;
    if (m_vm.services().sendQueue.hasPendingOutgoing(m_vm.thread().id))
        return;
    const std::optional<QString> &account = m_vm.accountFirebaseUserID();
    if (!account || m_vm.dependencies().currentFirebaseUserID() != account)
        return;
    if (m_lateMessageStarting) {
        m_lateMessageAskedAgain = true;
        return;
    }

    m_lateMessageStarting = true;
    m_lateMessageAskedAgain = false;
    m_vm.tasks().startLater(
        [this, self = QPointer<ChatViewModel>(&m_vm), userId = *account](CancellationToken) -> QCoro::Task<void> {
            if (self)
                co_await runLateMessage(userId);
        });
}

QCoro::Task<void> ChatPages::runLateMessage(QString expectedUserId)
{
    const QPointer<ChatViewModel> self(&m_vm);
    const QString threadId = m_vm.thread().id;
    const ChatViewModelDependencies &dependencies = m_vm.dependencies();
    const auto loadLateMessage = dependencies.loadLateMessage;
    const auto startLateMessage = dependencies.startLateMessage;
    const auto invalidateThreadLoads = dependencies.invalidateThreadLoads;
    const auto userIsUnchanged = [&] { return dependencies.currentFirebaseUserID() == expectedUserId; };

    std::optional<TurnsAPI::LateMessageResponse> late;
    try {
        late = co_await loadLateMessage(threadId, expectedUserId);
    } catch (...) {
        // Nothing to start; a second ask is still served below.
    }
    if (!self)
        co_return;

    if (late && late->messageId && late->messageId != m_lateMessageRefusedHere
        && !m_vm.services().sendQueue.hasPendingOutgoing(threadId) && userIsUnchanged()) {
        const QString messageId = *late->messageId;
        std::exception_ptr error;
        try {
            co_await startLateMessage(threadId, messageId, late->roleId, expectedUserId);
        } catch (...) {
            error = std::current_exception();
        }
        if (!self)
            co_return;
        // A refused message is remembered so this screen never starts it
        // again; either way the thread's messages are reloaded. The reload
        // asks again itself once it has applied its page.
        const bool refused = error && isHTTPError(error, 400);
        if (!error || refused) {
            if (refused)
                m_lateMessageRefusedHere = messageId;
            m_lateMessageStarting = false;
            if (userIsUnchanged()) {
                co_await invalidateThreadLoads(threadId);
                if (!self)
                    co_return;
                co_await m_vm.reloadLatestMessages(std::nullopt);
            }
            co_return;
        }
    }

    m_lateMessageStarting = false;
    if (userIsUnchanged() && m_lateMessageAskedAgain)
        startLateMessageIfNeeded();
}

} // namespace quorell

#include "viewmodels/chat/ChatPages.h"

#include "api/client/APIError.h"
#include "base/async/GuardedAwait.h"
#include "base/async/TaskGroup.h"
#include "services/streaming/SendQueue.h"
#include "services/streaming/StreamingSession.h"
#include "viewmodels/chat/ChatMessageList.h"

#include <QtCore/QPointer>

namespace quorell {

void ChatPages::startLateMessageIfNeeded()
{
    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    if (session && session->isSending)
        return;
    if (m_chat.services().sendQueue.hasPendingOutgoing(m_chat.thread().id))
        return;
    const std::optional<QString> &account = m_chat.accountFirebaseUserID();
    if (!account)
        return;
    if (m_lateMessageStarting) {
        m_lateMessageAskedAgain = true;
        return;
    }

    m_lateMessageStarting = true;
    m_lateMessageAskedAgain = false;
    m_chat.tasks().startLater([this, self = QPointer<ChatViewModel>(&m_chat.facade()),
                                  userId = *account](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await runLateMessage(userId);
    });
}

QCoro::Task<std::optional<ChatMessage>> ChatPages::lateMessageToStart(QString messageId)
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    std::optional<ChatMessage> message;
    for (const ChatMessage &loaded : m_chat.messageList().messages()) {
        if (loaded.id == messageId) {
            message = loaded;
            break;
        }
    }
    if (!message) {
        const auto loadMessage = m_chat.dependencies().loadMessage;
        try {
            message = co_await loadMessage(messageId);
        } catch (...) {
            // Unknown author: nothing is started.
        }
        if (!self)
            co_return std::nullopt;
    }
    const std::optional<QString> me = m_chat.currentUserId();
    if (!message || message->role != QLatin1String("user") || !me || message->authorId != me)
        co_return std::nullopt;
    co_return message;
}

QCoro::Task<void> ChatPages::runLateMessage(QString expectedUserId)
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    const QString threadId = m_chat.thread().id;
    const ChatViewModelDependencies &dependencies = m_chat.dependencies();
    const auto loadLateMessage = dependencies.loadLateMessage;
    const auto startLateMessage = dependencies.startLateMessage;
    const auto invalidateThreadLoads = dependencies.invalidateThreadLoads;

    std::optional<TurnsAPI::LateMessageResponse> late;
    try {
        late = co_await loadLateMessage(threadId, expectedUserId);
    } catch (...) {
        // Nothing to start; a second ask is still served below.
    }
    if (!self)
        co_return;

    bool mayStart = late && late->messageId && late->messageId != m_lateMessageRefusedHere
        && !m_chat.services().sendQueue.hasPendingOutgoing(threadId);
    if (mayStart) {
        // Only the signed-in person's own message starts a turn from here:
        // the backend does not say who wrote it, and starting a turn in
        // someone else's name is not this screen's to do.
        const std::optional<ChatMessage> message = co_await guarded(self, lateMessageToStart(*late->messageId));
        mayStart = message.has_value();
    }
    if (mayStart) {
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
        const bool refused = error && isHTTPStatus(error, 400);
        if (!error || refused) {
            if (refused)
                m_lateMessageRefusedHere = messageId;
            m_lateMessageStarting = false;
            co_await guarded(self, invalidateThreadLoads(threadId));
            co_await reloadLatestMessages(std::nullopt);
            co_return;
        }
    }

    m_lateMessageStarting = false;
    if (m_lateMessageAskedAgain)
        startLateMessageIfNeeded();
}

} // namespace quorell

#include "viewmodels/chat/ChatPages.h"

namespace quorell {

void ChatPages::setOldestMessageId(std::optional<QString> id)
{
    publish(m_oldestMessageId, std::move(id), ChatViewModel::Field::oldestMessageId);
}

QCoro::Task<void> ChatPages::loadInitialMessages()
{
    co_return;
}

QCoro::Task<MessagePageReloadOutcome> ChatPages::reloadLatestMessages(std::optional<ChatMessage> pending)
{
    co_return {};
}

QCoro::Task<std::optional<QString>> ChatPages::loadMoreMessagesIfNeeded()
{
    co_return {};
}

QCoro::Task<void> ChatPages::loadMissingReplyParentPreviews()
{
    co_return;
}

void ChatPages::startLateMessageIfNeeded()
{
}

QCoro::Task<void> ChatPages::runLateMessage(QPointer<ChatViewModel> vm, QString expectedUserId)
{
    co_return;
}

} // namespace quorell

#pragma once

#include "models/chat/ChatMessage.h"
#include "services/journeys/Journeys.h"
#include "viewmodels/chat/ChatViewModel.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>

#include <optional>

namespace quorell {

// The thread's message pages as a screen reads and moves them: the first
// page, reloads of the newest page and older pages as the user scrolls up.
// Its fields are the chat view model's, told through its changed(field).
class ChatPaging
{
public:
    virtual bool isInitialLoading() const = 0;
    virtual bool didLoadInitialMessages() const = 0;
    virtual bool isLoadingMore() const = 0;
    virtual bool hasMoreMessages() const = 0;
    virtual const std::optional<QString> &oldestMessageId() const = 0;
    virtual bool isPrependingMessages() const = 0;
    virtual const std::optional<QString> &pendingScrollAnchorId() const = 0;
    // The timeline has taken the anchor of the prepended page: both fields clear.
    virtual void clearPendingScrollAnchor() = 0;
    // The conversation-opening interval this thread may end.
    virtual void setOpeningConversation(std::optional<Journeys::ConversationInterval> interval) = 0;
    virtual QCoro::Task<void> loadInitialMessages() = 0;
    virtual QCoro::Task<MessagePageReloadOutcome> reloadLatestMessages(std::optional<ChatMessage> pending) = 0;
    // The scroll anchor, or none when nothing was put in front.
    virtual QCoro::Task<std::optional<QString>> loadMoreMessagesIfNeeded() = 0;

protected:
    ~ChatPaging() = default;
};

} // namespace quorell

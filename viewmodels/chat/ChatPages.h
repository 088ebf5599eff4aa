#pragma once

#include "viewmodels/chat/ChatPart.h"
#include "viewmodels/chat/ChatPaging.h"

#include <exception>

namespace quorell {

// The thread's message pages: the first page when it opens, reloads of the
// newest page, older pages as the user scrolls up, the parents of replies
// that are not loaded, and the late message no turn picked up
// (ChatPagesLate.cpp).
class ChatPages final : public ChatPart, public ChatPaging
{
public:
    using ChatPart::ChatPart;

    bool isInitialLoading() const override { return m_isInitialLoading; }
    bool didLoadInitialMessages() const override { return m_didLoadInitialMessages; }
    bool isLoadingMore() const override { return m_isLoadingMore; }
    bool hasMoreMessages() const override { return m_hasMoreMessages; }
    const std::optional<QString> &oldestMessageId() const override { return m_oldestMessageId; }
    void setOldestMessageId(std::optional<QString> id);
    bool isPrependingMessages() const override { return m_isPrependingMessages; }
    const std::optional<QString> &pendingScrollAnchorId() const override { return m_pendingScrollAnchorId; }
    void clearPendingScrollAnchor() override;
    const std::optional<Journeys::ConversationInterval> &openingConversation() const { return m_openingConversation; }
    void setOpeningConversation(std::optional<Journeys::ConversationInterval> interval) override
    {
        m_openingConversation = std::move(interval);
    }

    QCoro::Task<void> loadInitialMessages() override;
    QCoro::Task<MessagePageReloadOutcome> reloadLatestMessages(std::optional<ChatMessage> pending) override;
    QCoro::Task<std::optional<QString>> loadMoreMessagesIfNeeded() override;
    QCoro::Task<void> loadMissingReplyParentPreviews();
    void startLateMessageIfNeeded();
    // The late message the backend refused to start from this screen.
    const std::optional<QString> &lateMessageRefusedHere() const { return m_lateMessageRefusedHere; }

private:
    // What a newest-page load kept when it started, and for a reload the
    // pending message its page should hold.
    struct NewestPageLoad
    {
        qint64 generation{0};
        std::optional<Journeys::ConversationInterval> opening{};
        bool isReload{false};
        std::optional<ChatMessage> heldPending{};
    };

    // The newest page as loaded, or the error its request failed with.
    struct NewestPageAnswer
    {
        std::optional<QList<ChatMessage>> page{};
        std::exception_ptr error{};
    };

    // Asks for the thread's newest page; never throws.
    static QCoro::Task<NewestPageAnswer> requestNewestPage(
        std::function<QCoro::Task<QList<ChatMessage>>(QString, int, std::optional<QString>)> loadMessages,
        QString threadId);
    // Shows a newest page that is still the current load's and runs its
    // follow-ups.
    QCoro::Task<void> applyNewestPage(QList<ChatMessage> page, NewestPageLoad load);
    // Asks for a message of the thread that no turn picked up and starts a
    // turn for it, while expectedUserId stays signed in (ChatPagesLate.cpp).
    QCoro::Task<void> runLateMessage(QString expectedUserId);
    // The late message when the signed-in person wrote it: from the loaded
    // messages, else loaded by id.
    QCoro::Task<std::optional<ChatMessage>> lateMessageToStart(QString messageId);

    bool m_isInitialLoading{false};
    bool m_didLoadInitialMessages{false};
    bool m_isLoadingMore{false};
    bool m_hasMoreMessages{false};
    std::optional<QString> m_oldestMessageId;
    bool m_isPrependingMessages{false};
    std::optional<QString> m_pendingScrollAnchorId;
    qint64 m_messageLoadGeneration{0};
    qint64 m_initialLoadCount{0};
    std::optional<Journeys::ConversationInterval> m_openingConversation;
    bool m_lateMessageStarting{false};
    bool m_lateMessageAskedAgain{false};
    std::optional<QString> m_lateMessageRefusedHere;
};

} // namespace quorell

#pragma once

#include "viewmodels/chat/ChatPart.h"

namespace quorell {

// The thread composer: its text, reply target and error line, and where a
// message goes when it is sent (to people, a new or steered turn, into the
// running turn, or behind it in the queue); a refused message comes back
// into the composer. Messages to people only are posted here too
// (ChatComposerPeople.cpp).
class ChatComposer final : public ChatPart
{
public:
    using ChatPart::ChatPart;

    const QString &messageText() const { return m_messageText; }
    void setMessageText(QString text);
    const std::optional<ChatMessage> &replyingTo() const { return m_replyingTo; }
    void setReplyingTo(std::optional<ChatMessage> message);
    const std::optional<QString> &workspaceEventError() const { return m_workspaceEventError; }
    void setWorkspaceEventError(std::optional<QString> text);
    bool isProcessingWorkspaceEvent() const { return m_isProcessingWorkspaceEvent; }
    void setIsProcessingWorkspaceEvent(bool value);
    bool isSubmittingMessage() const { return m_isSubmittingMessage; }
    bool showSteerPrompt() const { return m_showSteerPrompt; }
    void setShowSteerPrompt(bool value);
    const std::optional<QString> &pendingSteeredFromTurnId() const { return m_pendingSteeredFromTurnId; }
    void setPendingSteeredFromTurnId(std::optional<QString> turnId);

    QCoro::Task<bool> sendMessage(QList<FileAttachmentDetail> attachments);
    void restoreComposer(const QString &text, const std::optional<ChatMessage> &replyTarget);
    QCoro::Task<bool> postPeopleMessage(QString text, std::optional<QString> parentMessageId,
        QStringList attachmentIds);
    QCoro::Task<void> addMentionedParticipants(QString text);

private:
    // Which people message's failure the error line shows.
    struct ShownHumanSendFailure
    {
        int send{0};
        QString error{};
    };

    QString m_messageText;
    std::optional<ChatMessage> m_replyingTo;
    std::optional<QString> m_workspaceEventError;
    int m_humanSendCount{0};
    std::optional<ShownHumanSendFailure> m_humanSendFailureShown;
    bool m_isProcessingWorkspaceEvent{false};
    bool m_isSubmittingMessage{false};
    bool m_showSteerPrompt{false};
    std::optional<QString> m_pendingSteeredFromTurnId;
};

} // namespace quorell

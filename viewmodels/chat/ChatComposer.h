#pragma once

#include "viewmodels/chat/ChatPart.h"
#include "viewmodels/chat/ChatComposing.h"

#include <exception>
#include <memory>

namespace quorell {

struct QueuedMessage;

// The thread composer: its text, reply target and error line, and where a
// message goes when it is sent (to people, a new or steered turn, into the
// running turn, or behind it in the queue); a refused message comes back
// into the composer. Messages to people only are posted here too
// (ChatComposerPeople.cpp).
class ChatComposer final : public ChatPart, public ChatComposing
{
public:
    using ChatPart::ChatPart;

    const QString &messageText() const override { return m_messageText; }
    void setMessageText(QString text) override;
    const std::optional<ChatMessage> &replyingTo() const override { return m_replyingTo; }
    void setReplyingTo(std::optional<ChatMessage> message) override;
    const std::optional<QString> &workspaceEventError() const override { return m_workspaceEventError; }
    void setWorkspaceEventError(std::optional<QString> text) override;
    bool isSubmittingMessage() const { return m_isSubmittingMessage; }
    bool showSteerPrompt() const override { return m_showSteerPrompt; }
    void setShowSteerPrompt(bool value) override;
    const std::optional<QString> &pendingSteeredFromTurnId() const override { return m_pendingSteeredFromTurnId; }
    void setPendingSteeredFromTurnId(std::optional<QString> turnId) override;

    QCoro::Task<bool> sendMessage(QList<FileAttachmentDetail> attachments) override;
    void restoreComposer(const QString &text, const std::optional<ChatMessage> &replyTarget);
    QCoro::Task<bool> postPeopleMessage(QString text, std::optional<QString> parentMessageId,
        QStringList attachmentIds);
    QCoro::Task<void> addMentionedParticipants(QString text);

private:
    // No turn runs, or the message is for people: posted or started now.
    QCoro::Task<bool> sendDirectly(QString text, bool peopleOnly, QStringList attachmentIds);
    // A turn runs and the message is for an agent: steered into it, or queued.
    QCoro::Task<bool> sendWhileTurnRuns(QString text, QList<FileAttachmentDetail> attachments,
        std::shared_ptr<StreamingSession> sessionBefore);
    // Opens the message's turn attempt.
    QueuedMessage queuedMessage(const QString &text, QList<FileAttachmentDetail> attachments,
        const std::optional<QString> &roleId, const std::optional<ChatMessage> &replyTarget);
    // Removes the optimistic message of a failed post; shows the failure
    // unless a newer one or another feature's line shows.
    void takeBackPeopleMessage(const QString &localId, int send, const std::exception_ptr &error);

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
    bool m_isSubmittingMessage{false};
    bool m_showSteerPrompt{false};
    std::optional<QString> m_pendingSteeredFromTurnId;
};

} // namespace quorell

#pragma once

#include "models/chat/ChatMessage.h"
#include "models/chat/MessageDetails.h"
#include "viewmodels/chat/ChatViewModel.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The thread composer as a screen reads and drives it: its text, reply
// target, error line and steer prompt, and the send. Its fields are the
// chat view model's, told through its changed(field).
class ChatComposing
{
public:
    virtual const QString &messageText() const = 0;
    virtual void setMessageText(QString text) = 0;
    virtual const std::optional<ChatMessage> &replyingTo() const = 0;
    virtual void setReplyingTo(std::optional<ChatMessage> message) = 0;
    virtual const std::optional<QString> &workspaceEventError() const = 0;
    virtual void setWorkspaceEventError(std::optional<QString> text) = 0;
    virtual bool showSteerPrompt() const = 0;
    virtual void setShowSteerPrompt(bool value) = 0;
    virtual const std::optional<QString> &pendingSteeredFromTurnId() const = 0;
    virtual void setPendingSteeredFromTurnId(std::optional<QString> turnId) = 0;
    virtual QCoro::Task<bool> sendMessage(QList<FileAttachmentDetail> attachments) = 0;

protected:
    ~ChatComposing() = default;
};

} // namespace quorell

#pragma once

#include "models/chat/EnhancedChatMessage.h"
#include "models/chat/MessageDetails.h"
#include "models/chat/MessageOrigin.h"
#include "models/chat/ProviderRecoveryAction.h"
#include "models/common/SharedOptional.h"
#include "models/common/SharedValue.h"
#include "models/providers/ProviderSetupPrompt.h"
#include "models/tasks/CreateTaskDraft.h"
#include "models/timeline/TurnReceipt.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// One message of a thread's timeline, with the texts its views read. The
// texts are derived from the fields on every read. Identified by id. A
// thread's timeline holds one per loaded message, so the fields most messages
// leave empty are kept apart (SharedOptional) and cost a pointer when empty.
struct MessageBubbleViewModel
{
    QString id{};
    QString messageId{};
    QString threadId{};
    // As received: "user", "assistant" or another word.
    QString role{};
    QString content{};
    std::optional<QString> agentRole{};
    std::optional<qint64> tokens{};
    SharedOptional<QList<FileAttachmentDetail>> attachments{};
    SharedOptional<QList<ParsedImage>> images{};
    std::optional<QDateTime> createdAt{};
    // The message's, shared with its display form.
    SharedValue<MessageOrigin> origin{};
    bool isIntermediate{false};
    bool isStreaming{false};
    bool isError{false};
    QList<ProviderRecoveryAction> recoveryActions{};
    SharedOptional<ProviderSetupPrompt> providerSetupPrompt{};
    bool isStopLine{false};
    SharedOptional<QString> stopLine{};
    SharedOptional<TurnReceipt> receipt{};

    QString accessibilityLabel() const;
    std::optional<QString> accessibilityHint() const;
    // The sentence under a message sent into agentName's running turn.
    QString sentIntoRunText(const QString &agentName) const;
    // "Token usage: 3 tokens".
    std::optional<QString> tokenUsageText() const;
    // A trusted agent's final reply with open list items. Parses the content
    // on every read.
    bool canCreateTasks() const;
    QList<CreateTaskDraft> taskDrafts() const;

    // "User message. From Ana", "Assistant message. From Scout", "System message".
    static QString speakerLabel(const QString &role, const std::optional<QString> &agentRole,
        const std::optional<QString> &senderName);
    // The content on one line, or "Empty message.".
    static QString spokenContent(const QString &content);

    bool operator==(const MessageBubbleViewModel &) const = default;
};

} // namespace quorell

#pragma once

#include "models/chat/MessageDetails.h"
#include "models/chat/MessageOrigin.h"
#include "models/chat/ProviderRecoveryAction.h"
#include "models/common/SharedOptional.h"
#include "models/common/SharedValue.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

struct ChatMessage;

// One message of a thread in the form the screens use. fromChatMessage fills
// it from a ChatMessage; the chat screen then fills, on a copy, the sender
// name, the Slack origin and the sent-into-run fields of its origin. No JSON
// form.
// Identified by id; equality and hashing cover every field. A thread holds one
// per loaded message, so the fields most messages leave empty are kept apart
// (SharedOptional) and cost a pointer when empty.
struct EnhancedChatMessage
{
    QString id{};
    QString threadId{};
    // "user", "assistant" or "system", as the backend gives it.
    QString role{};
    // Tool-call and thought markup removed.
    QString content{};
    std::optional<QString> agentRole{};
    std::optional<QString> model{};
    std::optional<QString> provider{};
    std::optional<qint64> tokens{};
    std::optional<double> cost{};
    SharedOptional<QStringList> thoughts{};
    SharedOptional<QList<ToolCallDetail>> toolCalls{};
    SharedOptional<QList<FileAttachmentDetail>> attachments{};
    SharedOptional<QList<ParsedImage>> images{};
    SharedOptional<QList<GeneratedFile>> generatedFiles{};
    std::optional<QDateTime> createdAt{};
    // Shared with the bubble made from it.
    SharedValue<MessageOrigin> origin{};
    bool isIntermediate{false};
    bool isError{false};
    // Valid actions only, in the order the metadata lists them; never absent.
    QList<ProviderRecoveryAction> recoveryActions{};
    SharedOptional<QString> errorCode{};
    SharedOptional<QString> failedProvider{};
    std::optional<QString> turnId{};
    std::optional<QString> agentRunId{};
    bool isStopLine{false};
    SharedOptional<QString> stopLine{};
    // The text could not be opened: content is still the sealed text and is
    // never shown.
    bool isEncrypted{false};

    // The display form of a backend message. Never fails: metadata that is
    // missing or of another type leaves its field absent or false.
    static EnhancedChatMessage fromChatMessage(const ChatMessage &message);

    bool operator==(const EnhancedChatMessage &) const = default;
};

size_t qHash(const EnhancedChatMessage &message, size_t seed = 0);

} // namespace quorell

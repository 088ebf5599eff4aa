#include "models/timeline/TimelineMessages.h"

#include "base/text/Whitespace.h"
#include "models/chat/EnhancedChatMessage.h"
#include "models/timeline/ChatTimelineTurnInput.h"
#include "models/timeline/MessageBubbleViewModel.h"
#include "models/timeline/TimelineEntryIdentity.h"

namespace quorell {
namespace {

bool isFoldedRole(const QString &role, QLatin1String wanted)
{
    return text::trimWhitespaceAndNewlines(role).compare(wanted, Qt::CaseInsensitive) == 0;
}

template<typename List>
bool isPresentAndNotEmpty(const std::optional<List> &list)
{
    return list && !list->isEmpty();
}

bool showsTokens(const EnhancedChatMessage &message, bool isIntermediate)
{
    if (!isFoldedRole(message.role, QLatin1String("assistant")) || isIntermediate)
        return false;
    return !message.model || !isFoldedRole(*message.model, QLatin1String("system"));
}

} // namespace

QString undecryptableMessageText()
{
    return QStringLiteral("This message can't be decrypted.");
}

bool hasVisibleContent(const EnhancedChatMessage &message, const std::optional<QString> &excludedTurnId)
{
    // No excluded turn excludes nothing, not the messages without a turn.
    if (excludedTurnId && message.role == QLatin1String("assistant") && message.turnId == excludedTurnId)
        return false;
    return !text::isBlank(message.content) || isPresentAndNotEmpty(message.attachments)
        || isPresentAndNotEmpty(message.images) || isPresentAndNotEmpty(message.generatedFiles);
}

bool hasAnswerAfterLastUserMessage(const QList<EnhancedChatMessage> &messages,
                                   const std::optional<QString> &excludedTurnId)
{
    qsizetype start = 0;
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        if (isFoldedRole(messages[i].role, QLatin1String("user")) && hasVisibleContent(messages[i], excludedTurnId)) {
            start = i + 1;
            break;
        }
    }
    for (qsizetype i = start; i < messages.size(); ++i) {
        const EnhancedChatMessage &message = messages[i];
        if (isFoldedRole(message.role, QLatin1String("assistant")) && hasVisibleContent(message, excludedTurnId)
            && !message.isIntermediate && !message.answersSentIntoRun)
            return true;
    }
    return false;
}

bool belongsToLiveTurn(const ChatTimelineTurnInput &turn, const EnhancedChatMessage &message,
                       const std::optional<QString> &liveText)
{
    if (message.role != QLatin1String("assistant") || message.isIntermediate)
        return false;
    if (message.turnId && *message.turnId == turn.turnId)
        return true;
    return message.agentRunId && turn.agentRunId && *message.agentRunId == *turn.agentRunId && liveText
        && !liveText->isEmpty();
}

MessageBubbleViewModel makeMessageBubble(const EnhancedChatMessage &message,
                                         const std::optional<QString> &contentOverride, bool isStreaming)
{
    MessageBubbleViewModel bubble;
    bubble.messageId = stableMessageKey(message);
    bubble.id = QStringLiteral("message:") + bubble.messageId;
    bubble.threadId = message.threadId;
    bubble.role = message.role;
    bubble.agentRole = message.agentRole;
    if (contentOverride)
        bubble.content = *contentOverride;
    else
        bubble.content = message.isEncrypted ? undecryptableMessageText() : message.content;
    bubble.isIntermediate = contentOverride.has_value() || message.isIntermediate;
    if (showsTokens(message, bubble.isIntermediate))
        bubble.tokens = message.tokens;
    bubble.attachments = message.attachments;
    bubble.images = message.images;
    bubble.createdAt = message.createdAt;
    bubble.authorId = message.authorId;
    bubble.authorType = message.authorType;
    bubble.isTrustedTaskSource = message.isTrustedTaskSource;
    bubble.parentMessageId = message.parentMessageId;
    bubble.senderName = message.senderName;
    bubble.isFromSlack = message.isFromSlack;
    bubble.sentIntoRunAgentName = message.sentIntoRunAgentName;
    bubble.sentIntoRunPending = message.sentIntoRunPending;
    bubble.sentIntoRunMayAnswerNext = message.sentIntoRunMayAnswerNext;
    bubble.sentIntoRunLate = message.sentIntoRunLate;
    bubble.answersSentIntoRun = message.answersSentIntoRun;
    bubble.isStreaming = isStreaming;
    bubble.isError = message.isError;
    bubble.recoveryActions = message.recoveryActions;
    if (message.isError)
        bubble.providerSetupPrompt =
            ProviderSetupPrompt::fromErrorCode(message.errorCode, message.failedProvider, bubble.content);
    bubble.isStopLine = message.isStopLine;
    bubble.stopLine = message.stopLine;
    return bubble;
}

} // namespace quorell

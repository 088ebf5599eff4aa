/*
 * Decides which chat messages count as visible, as an answer or as part of a live turn, and builds
 * the bubble the timeline draws for one. The functions keep no state between calls.
 * hasAnswerAfterLastUserMessage rests on hasVisibleContent, so a message invisible there neither
 * asks nor answers. Roles are compared in two ways: hasVisibleContent and belongsToLiveTurn want
 * the exact word, the rest goes through isFoldedRole, so " Assistant " is an assistant only to the
 * latter.
 */
#include "models/timeline/TimelineMessages.h"

#include "base/text/Whitespace.h"
#include "models/chat/EnhancedChatMessage.h"
#include "models/timeline/ChatTimelineTurnInput.h"
#include "models/timeline/MessageBubbleViewModel.h"
#include "models/timeline/TimelineEntryIdentity.h"

namespace quorell {
namespace {

// Trimmed and case-folded, without a copy: it runs for every message.
bool isFoldedRole(QStringView role, QLatin1String wanted)
{
    return role.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
}

template <typename List>
bool isPresentAndNotEmpty(const SharedOptional<List> &list)
{
    // An absent list and an empty one count the same.
    return list && !list->isEmpty();
}

bool showsTokens(const EnhancedChatMessage &message, bool isIntermediate)
{
    if (!isFoldedRole(message.role, QLatin1String("assistant")) || isIntermediate)
        return false;
    // A message without a model keeps its tokens; the model name "system", in any case, hides
    // them.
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
    // Blank text is no content by itself, but a single attachment, image or file makes the message
    // visible.
    return !text::isBlank(message.content) || isPresentAndNotEmpty(message.attachments)
        || isPresentAndNotEmpty(message.images) || isPresentAndNotEmpty(message.generatedFiles);
}

bool hasAnswerAfterLastUserMessage(const QList<EnhancedChatMessage> &messages,
    const std::optional<QString> &excludedTurnId)
{
    // Stays 0 when no visible user message is found, so the whole list is searched. With the last
    // one at index 3 of 6 messages, start is 4 and indexes 4 and 5 are searched; with it at index
    // 5, start is 6 and the result is false.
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
            && !message.isIntermediate && !message.origin->answersSentIntoRun)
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
    // Both run ids must be present, so two absent ids are no match.
    return message.agentRunId && turn.agentRunId && *message.agentRunId == *turn.agentRunId && liveText
        && !liveText->isEmpty();
}

MessageBubbleViewModel makeMessageBubble(const EnhancedChatMessage &message,
    const std::optional<QString> &contentOverride, bool isStreaming)
{
    QString key = stableMessageKey(message);
    // An override wins even when it is empty or the message is encrypted.
    QString content =
        contentOverride ? *contentOverride : (message.isEncrypted ? undecryptableMessageText() : message.content);
    const bool isIntermediate = contentOverride.has_value() || message.isIntermediate;
    std::optional<ProviderSetupPrompt> providerSetupPrompt;
    // The prompt gets the text the bubble shows, so it must be built before content is moved away
    // below.
    if (message.isError)
        providerSetupPrompt = ProviderSetupPrompt::fromErrorCode(message.errorCode.toOptional(),
            message.failedProvider.toOptional(), content);
    // Designated initializers run in order: id copies key before messageId takes it over, so the
    // two must not be swapped.
    return MessageBubbleViewModel{
        .id = QStringLiteral("message:") + key,
        .messageId = std::move(key),
        .threadId = message.threadId,
        .role = message.role,
        .content = std::move(content),
        .agentRole = message.agentRole,
        .tokens = showsTokens(message, isIntermediate) ? message.tokens : std::nullopt,
        .attachments = message.attachments,
        .images = message.images,
        .createdAt = message.createdAt,
        .origin = message.origin,
        .isIntermediate = isIntermediate,
        .isStreaming = isStreaming,
        .isError = message.isError,
        .recoveryActions = message.recoveryActions,
        .providerSetupPrompt = std::move(providerSetupPrompt),
        .isStopLine = message.isStopLine,
        .stopLine = message.stopLine,
    };
}

} // namespace quorell

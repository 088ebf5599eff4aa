/*
 * Decides whether a given user may retry a failed turn and, if so, gathers the ids that describe
 * the retry. Two builders look up a chat message by id and read its metadata; the third reads the
 * same kind of details from an activity reply. Each is all or nothing: the first check that fails
 * returns nullopt, and a result is filled in only after the last one. They share no state and can
 * be called in any order.
 */
#include "models/turn/FailedTurnRetryIdentity.h"

#include "base/text/Whitespace.h"
#include "models/activity/ActivityResponse.h"
#include "models/chat/ChatMessage.h"
#include "models/providers/ProviderSetupPrompt.h"

namespace quorell {

namespace {

// The first message with messageId when it is an assistant message with
// metadata; a later message sharing the id is never looked at.
const ChatMessage *assistantFailureMessage(const QString &messageId, const QList<ChatMessage> &messages)
{
    // The returned pointer points into messages, so it must not outlive that list or a change to
    // it.
    for (const ChatMessage &message : messages) {
        if (message.id == messageId)
            return message.role == QLatin1String("assistant") && message.metadata ? &message : nullptr;
    }
    return nullptr;
}

} // namespace

std::optional<FailedTurnRetryIdentity> FailedTurnRetryIdentity::forLostWorker(const QString &messageId,
    const QList<ChatMessage> &messages, const std::optional<QString> &currentUserId)
{
    if (!currentUserId)
        return std::nullopt;
    const ChatMessage *message = assistantFailureMessage(messageId, messages);
    // A missing metadata entry compares unequal to any text, so a message without an error code or
    // an invoker is refused here too.
    if (!message || !message->metadataFlag(QStringLiteral("is_local_failure"))
        || message->metadataText(QStringLiteral("error_code")) != QLatin1String("worker_lost")
        || message->metadataText(QStringLiteral("invoker_user_id")) != *currentUserId)
        return std::nullopt;
    const std::optional<QString> turnId = message->metadataText(QStringLiteral("turn_id"));
    const std::optional<QString> agentRunId = message->metadataText(QStringLiteral("agent_run_id"));
    // Both ids are required, because the agent run id has no fallback here, unlike in the other
    // two builders.
    if (!turnId || !agentRunId)
        return std::nullopt;
    return FailedTurnRetryIdentity{
        .kind = FailureRetryKind::lostWorker,
        .failureMessageId = messageId,
        .threadId = message->threadId,
        .failedTurnId = *turnId,
        .sourceTurnId = *agentRunId,
        .invokerUserId = *currentUserId,
        .roleId = QString(),
        .sourceMessageId = std::nullopt,
    };
}

std::optional<FailedTurnRetryIdentity> FailedTurnRetryIdentity::forProviderFailure(const QString &messageId,
    const QList<ChatMessage> &messages, const std::optional<QString> &currentUserId)
{
    if (!currentUserId)
        return std::nullopt;
    const ChatMessage *message = assistantFailureMessage(messageId, messages);
    if (!message || !message->metadataFlag(QStringLiteral("is_error")))
        return std::nullopt;
    // The prompt itself is not kept. Whether one can be built from the error code and provider is
    // the test for a provider-setup failure.
    if (!ProviderSetupPrompt::fromErrorCode(message->metadataText(QStringLiteral("error_code")),
            message->metadataText(QStringLiteral("failed_provider")), std::nullopt))
        return std::nullopt;
    if (message->metadataText(QStringLiteral("invoker_user_id")) != *currentUserId)
        return std::nullopt;
    // Used only after message is known to be non-null. Passing ids through trimmedNonEmpty makes a
    // blank entry count as a missing one.
    const auto trimmedEntry = [message](const char *key) {
        return text::trimmedNonEmpty(message->metadataText(QString::fromLatin1(key)));
    };
    const std::optional<QString> turnId = trimmedEntry("turn_id");
    const std::optional<QString> roleId = trimmedEntry("role_id");
    if (!turnId || !roleId)
        return std::nullopt;
    // Without an agent run id the failed turn stands in for it: turn_id "t1" alone gives "t1" as
    // both failedTurnId and sourceTurnId. A missing source message id doesn't prevent the retry.
    return FailedTurnRetryIdentity{
        .kind = FailureRetryKind::providerFailure,
        .failureMessageId = messageId,
        .threadId = message->threadId,
        .failedTurnId = *turnId,
        .sourceTurnId = trimmedEntry("agent_run_id").value_or(*turnId),
        .invokerUserId = *currentUserId,
        .roleId = *roleId,
        .sourceMessageId = trimmedEntry("source_message_id"),
    };
}

std::optional<FailedTurnRetryIdentity> FailedTurnRetryIdentity::forActivityReply(const ActivityAgentReply &reply,
    const std::optional<QString> &invokerUserId)
{
    if (!reply.lastReplyIsError)
        return std::nullopt;
    if (!ProviderSetupPrompt::fromErrorCode(reply.lastReplyErrorCode, reply.lastReplyFailedProvider, std::nullopt))
        return std::nullopt;
    // Two absent optionals compare equal, so the presence check is needed as well: without it, a
    // reply with no invoker would match a missing user, and the dereference below would be
    // invalid.
    if (!invokerUserId || reply.lastReplyInvokerUserId != invokerUserId)
        return std::nullopt;
    const std::optional<QString> turnId = text::trimmedNonEmpty(reply.lastReplyTurnId);
    const std::optional<QString> roleId = text::trimmedNonEmpty(reply.lastReplyRoleId);
    if (!turnId || !roleId)
        return std::nullopt;
    // Follows the same fallback as forProviderFailure, with the turn id replacing an absent agent
    // run id.
    return FailedTurnRetryIdentity{
        .kind = FailureRetryKind::providerFailure,
        .failureMessageId = std::nullopt,
        .threadId = reply.threadId,
        .failedTurnId = *turnId,
        .sourceTurnId = text::trimmedNonEmpty(reply.lastReplyAgentRunId).value_or(*turnId),
        .invokerUserId = *invokerUserId,
        .roleId = *roleId,
        .sourceMessageId = text::trimmedNonEmpty(reply.lastReplySourceMessageId),
    };
}

} // namespace quorell

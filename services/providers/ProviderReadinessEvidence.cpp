// What accounts and thread messages say about the person's AI connections.

#include "services/providers/ProviderReadinessStore.h"

#include "base/notify/NotificationBus.h"
#include "models/chat/AgentReply.h"
#include "models/chat/ChatMessage.h"
#include "models/providers/ProviderSetupPrompt.h"
#include "models/workspace/ProviderAccount.h"
#include "services/providers/ProviderReadinessNotifications.h"
#include "services/providers/ProviderReadinessTime.h"

#include <algorithm>

namespace quorell {

namespace {

bool evidenceIsAssistant(const ChatMessage &message)
{
    return message.role == QLatin1String("assistant");
}

// Needs both the assistant role and this exact error code; other failed replies do not count as a
// send block.
bool evidenceIsSetupRequiredReply(const ChatMessage &message)
{
    return evidenceIsAssistant(message)
        && message.metadataText(QStringLiteral("error_code")) == QStringLiteral("provider_setup_required");
}

} // namespace

QList<ChatMessage> ProviderReadinessStore::messagesInvokedBy(const QList<ChatMessage> &messages,
    const std::optional<QString> &userId)
{
    // Without a user there is nothing to compare with, so the list is returned unfiltered.
    if (!userId)
        return messages;
    QList<ChatMessage> invoked;
    for (const ChatMessage &message : messages) {
        const std::optional<QString> invoker = message.metadataText(QStringLiteral("invoker_user_id"));
        // A message that names no invoker is kept; only one that names somebody else is dropped.
        // The order of the list is preserved.
        if (!invoker || *invoker == *userId)
            invoked.append(message);
    }
    return invoked;
}

// One account that is neither in an invalid status nor in need of a key is enough. An unknown
// needsKey counts as not needing one, and an empty list gives false.
bool ProviderReadinessStore::hasAccountThatCanAnswer(const QList<ProviderAccount> &accounts)
{
    return std::any_of(accounts.cbegin(), accounts.cend(), [](const ProviderAccount &account) {
        return !ProviderAccount::invalidStatuses().contains(ProviderAccount::normalized(account.status))
            && !account.needsKey.value_or(false);
    });
}

bool ProviderReadinessStore::hasChatReadyAccount(const QList<ProviderAccount> &accounts)
{
    return std::any_of(accounts.cbegin(), accounts.cend(),
        [](const ProviderAccount &account) { return account.isReadyForChat(); });
}

// Every test must pass: no error or local-failure flag, an agent reply, and an author type that
// normalizes to agent.
bool ProviderReadinessStore::isSuccessfulReply(const ChatMessage &message)
{
    if (message.metadataFlag(QStringLiteral("is_error")) || message.metadataFlag(QStringLiteral("is_local_failure")))
        return false;
    if (!isAgentReply(message))
        return false;
    if (!message.authorType || ProviderAccount::normalized(*message.authorType) != QLatin1String("agent"))
        return false;
    const std::optional<QString> model = message.metadataText(QStringLiteral("model"));
    // A missing model is accepted, but a reply whose model is "system" is not evidence that a
    // provider answered.
    return !model || ProviderAccount::normalized(*model) != QLatin1String("system");
}

std::optional<QDateTime> ProviderReadinessStore::latestSetupRequiredReplyDate(const QList<ChatMessage> &messages)
{
    std::optional<QDateTime> latest;
    for (const ChatMessage &message : messages) {
        if (!evidenceIsSetupRequiredReply(message))
            continue;
        // An undated reply counts as the distant past: it still makes the result non-empty, yet a
        // dated reply after that point wins over it.
        const QDateTime at = message.createdAt.value_or(readinessDistantPast());
        if (!latest || *latest < at)
            latest = at;
    }
    return latest;
}

// Posts up to two notices, from two separate questions: how the newest assistant reply went, and
// whether any reply reported a send block. For example, a setup-required reply at 10:00 followed
// by a normal one at 10:05 posts both ProviderTurnSucceeded and ProviderAgentSendBlocked.
void ProviderReadinessStore::recordEvidenceFromMessages(NotificationBus &bus, const QList<ChatMessage> &messages,
    const std::optional<QString> &currentUserId, const std::optional<QString> &identityUserId,
    const std::optional<QDateTime> &observedAt)
{
    const QList<ChatMessage> relevant = messagesInvokedBy(messages, currentUserId);

    // The newest assistant reply decides whether the last turn went through.
    const auto newest = std::find_if(relevant.crbegin(), relevant.crend(), evidenceIsAssistant);
    // The search runs from the back, so the messages must be ordered oldest first. With no
    // assistant reply, nothing is posted about the last turn.
    if (newest != relevant.crend()) {
        if (isSuccessfulReply(*newest)) {
            bus.post(ProviderTurnSucceeded{.identityUserId = identityUserId});
        } else if (newest->metadataFlag(QStringLiteral("is_error"))
            && ProviderSetupPrompt::fromErrorCode(newest->metadataText(QStringLiteral("error_code")), std::nullopt,
                std::nullopt)) {
            // Reached only for an error whose code ProviderSetupPrompt recognizes. Other failures
            // post nothing, as they say nothing about the setup.
            bus.post(ProviderSetupRequired{.identityUserId = identityUserId});
        }
    }

    if (const std::optional<QDateTime> blockedAt = latestSetupRequiredReplyDate(relevant)) {
        // observedAt, when given, replaces the reply's own date: a reply from 10:00 observed at
        // 10:30 is posted with 10:30. The date matters because the store ignores evidence older
        // than what it has.
        bus.post(ProviderAgentSendBlocked{.identityUserId = identityUserId,
            .evidenceDate = observedAt ? observedAt : blockedAt});
    }
}

} // namespace quorell

#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct ActivityAgentReply;
struct ChatMessage;

// Why a failed turn may be run again.
enum class FailureRetryKind {
    // The worker that ran the turn was lost.
    lostWorker,
    // The AI provider refused or failed the turn.
    providerFailure,
};

// How a failed turn can be retried, read from the thread message that reports
// the failure. Equal when every field is equal.
struct FailedTurnRetryIdentity
{
    FailureRetryKind kind{FailureRetryKind::lostWorker};
    // Both builders set it.
    std::optional<QString> failureMessageId{};
    QString threadId{};
    QString failedTurnId{};
    // The logical agent run the failed turn belongs to.
    QString sourceTurnId{};
    QString invokerUserId{};
    // Empty for a lost worker.
    QString roleId{};
    // The user message that started the turn; never known for a lost worker.
    std::optional<QString> sourceMessageId{};

    // From the local failure message a lost worker left for a turn the
    // current user started. Only the first message with messageId counts.
    static std::optional<FailedTurnRetryIdentity> forLostWorker(const QString &messageId,
        const QList<ChatMessage> &messages, const std::optional<QString> &currentUserId);
    // From the backend's error message of a turn the current user started
    // that failed for a provider-setup reason and names its agent.
    static std::optional<FailedTurnRetryIdentity> forProviderFailure(const QString &messageId,
        const QList<ChatMessage> &messages, const std::optional<QString> &currentUserId);

    // From an unread error reply of the activity summary, for a turn
    // invokerUserId started that failed for a provider-setup reason and names
    // its agent. No failure message id: the summary names none.
    static std::optional<FailedTurnRetryIdentity> forActivityReply(const ActivityAgentReply &reply,
        const std::optional<QString> &invokerUserId);

    bool operator==(const FailedTurnRetryIdentity &) const = default;
};

} // namespace quorell

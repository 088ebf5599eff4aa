#pragma once

#include "viewmodels/chat/ChatPart.h"

#include <exception>

namespace quorell {

// Sends a failed turn's source request again, after checking that it is the
// user's own, readable and that nothing moved on meanwhile.
class ChatRetry final : public ChatPart
{
public:
    using ChatPart::ChatPart;

    bool isResolvingFailureRetry() const { return m_isResolvingFailureRetry; }
    // Returns at once; the retry runs in a task of the view model. At most
    // one runs at a time.
    void retryFailedTurn(const FailedTurnRetryIdentity &identity, const std::optional<QString> &userId,
        const std::optional<QDateTime> &movedAt);
    // Always true for a plain retry (no move time); after a move, only while
    // that move is settled, no voice command of the thread is being submitted
    // and the failure is still the newest message.
    bool isRetryStillCurrent(const std::optional<QDateTime> &movedAt, const FailedTurnRetryIdentity &identity) const;

    // The thread's last message never started a turn: its session ended
    // with an error before the backend answered the start.
    bool canResendUnsentMessage() const;
    // Sends that message again in its place, to the same agent, under the
    // client message id it was first sent with.
    void resendUnsentMessage();

private:
    // What a retry holds from its start to its end.
    struct Attempt
    {
        FailedTurnRetryIdentity identity;
        // The signed-in person's backend user id.
        QString userId;
        QString firebaseUserID;
        WorkspaceAccountMutationContext context;
        std::optional<QDateTime> movedAt;
        QString analyticsAttemptId;
        std::optional<QString> errorAtStart;
    };

    QCoro::Task<void> runRetry(Attempt attempt);
    // The user's own, readable source request; throws Cancelled when the
    // account changed (or the view model went), another error when it cannot
    // be found or is not the user's.
    QCoro::Task<ChatMessage> loadSourceRequest(const Attempt &attempt);
    QCoro::Task<QString> findSourceRequestId(const Attempt &attempt);
    // Whether the newest message of the thread is still the failure; throws
    // what the load threw.
    QCoro::Task<bool> isFailureStillNewest(const Attempt &attempt);

    bool isScreenSending() const;
    bool isAccountCurrent(const Attempt &attempt) const;
    // The failure read again from the current messages and events.
    std::optional<FailedTurnRetryIdentity> derivedFailure(const Attempt &attempt) const;
    bool isStillCurrent(const Attempt &attempt) const;
    void resend(const Attempt &attempt, const ChatMessage &source);
    void failRetry(const Attempt &attempt, const std::exception_ptr &failure);
    void failFreshnessCheck(const Attempt &attempt, const std::exception_ptr &failure);
    // Closes the analytics attempt as not accepted and ends the retry.
    void endRetry(const Attempt &attempt, AnalyticsFailureCategory category);
    void setResolving(bool value);

    bool m_isResolvingFailureRetry{false};
};

} // namespace quorell

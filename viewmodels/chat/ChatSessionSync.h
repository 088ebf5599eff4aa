#pragma once

#include "services/journeys/RunLoopTickCoalescer.h"
#include "viewmodels/chat/ChatPart.h"

namespace quorell {

// Mirrors the thread's live streaming session into the screen's fields, takes
// a completed turn's final message in, does the bookkeeping after a turn
// ends or is cancelled and settles a session the stream alone left
// unresolved (ChatSessionSettle.cpp).
class ChatSessionSync final : public ChatPart
{
public:
    ChatSessionSync(ChatContext &chat, RunLoopObservers &runLoop);

    bool isSending() const { return m_isSending; }
    int succeededTurns() const { return m_succeededTurns; }
    const QList<AgentTask> &streamingTasks() const { return m_streamingTasks; }
    const QString &reasoningLoadingMessage() const { return m_reasoningLoadingMessage; }
    // Another job's own progress text (a voice command's), until the next sync.
    void setReasoningLoadingMessage(QString text);
    const std::optional<QString> &streamSessionError() const { return m_streamSessionError; }
    void setStreamSessionError(std::optional<QString> text);

    // One sync, then the completed-message adoption, in the next pass of the
    // main loop however often it is scheduled before then.
    void scheduleStreamingSync();
    void syncStreamingSession();
    void adoptCompletedStreamMessage();
    std::optional<QString> agentDisplayName(const StreamingSession &session) const;
    QCoro::Task<void> settleStreamingSession();
    // The idle display: not sending, no tasks, the idle reasoning text, no error.
    void resetStreamingDisplay();

    // "Thinking through your request…"
    static QString idleReasoningText();

private:
    // Counts the session's completed turn unless it was the one counted last.
    void countSucceededTurn(const StreamingSession &session);
    // Appends the message unless one with its id is shown, then runs the
    // post-change steps; true when it appended.
    bool appendMissingMessage(const ChatMessage &message);
    // Hands the thread's messages to the cache while the account context holds.
    void storeMessagesInCache();
    // What follows a finished turn: mark read, reload the pages and the
    // timeline, refresh the thread list.
    void startAfterTurnTask(std::optional<QString> userId, ChatMessage pending, std::optional<QString> turnId);
    // Marks the thread read for userId, then clears its notifications.
    void startMarkingRead(const QString &userId);

    bool m_isSending{false};
    int m_succeededTurns{0};
    std::optional<QString> m_lastSucceededTurnId;
    // Keeps the previous sync's session, so that a turn completed in a session
    // the manager already let go is still counted.
    std::shared_ptr<StreamingSession> m_lastSyncedSession;
    QList<AgentTask> m_streamingTasks;
    QString m_reasoningLoadingMessage{idleReasoningText()};
    std::optional<QString> m_streamSessionError;
    RunLoopTickCoalescer m_streamingSyncCoalescer;
};

} // namespace quorell

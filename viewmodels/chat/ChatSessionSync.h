#pragma once

#include "services/journeys/RunLoopTickCoalescer.h"
#include "viewmodels/chat/ChatPart.h"

namespace quorell {

// Mirrors the thread's live streaming session into the screen's fields, takes
// a completed turn's final message in, does the bookkeeping after a turn
// ends or is cancelled, and settles a session the stream alone left
// unresolved (ChatSessionSettle.cpp).
class ChatSessionSync final : public ChatPart
{
public:
    ChatSessionSync(ChatViewModel &vm, RunLoopObservers &runLoop);

    bool isSending() const { return m_isSending; }
    int succeededTurns() const { return m_succeededTurns; }
    const QList<AgentTask> &streamingTasks() const { return m_streamingTasks; }
    const QString &reasoningLoadingMessage() const { return m_reasoningLoadingMessage; }
    const std::optional<QString> &streamSessionError() const { return m_streamSessionError; }

    void scheduleStreamingSync();
    void syncStreamingSession();
    void adoptCompletedStreamMessage();
    std::optional<QString> agentDisplayName(const StreamingSession &session) const;
    QCoro::Task<void> settleStreamingSession();
    void resetStreamingDisplay();
    std::optional<ChatTimelineTurnInput> liveTurnInput() const;

    // "Thinking through your request…"
    static QString idleReasoningText();

private:
    bool m_isSending{false};
    int m_succeededTurns{0};
    std::optional<QString> m_lastSucceededTurnId;
    std::shared_ptr<StreamingSession> m_lastSyncedSession;
    QList<AgentTask> m_streamingTasks;
    QString m_reasoningLoadingMessage{idleReasoningText()};
    std::optional<QString> m_streamSessionError;
    RunLoopTickCoalescer m_streamingSyncCoalescer;
};

} // namespace quorell

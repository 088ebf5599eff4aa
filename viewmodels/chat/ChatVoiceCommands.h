#pragma once

#include "viewmodels/chat/ChatPart.h"

#include <memory>

namespace quorell {

// Spoken messages of the composer. A recording made while a turn runs waits
// behind it in the send queue; otherwise it goes to the backend as a
// workspace event, which either carries the command out itself or hands back
// a transcript that is sent on like a typed message. One event at a time:
// while it is out the reasoning text says so and a second recording is
// ignored. Every failure ends as one line of workspaceEventError.
class ChatVoiceCommands final : public ChatPart
{
public:
    using ChatPart::ChatPart;

    bool isProcessingWorkspaceEvent() const { return m_isProcessingWorkspaceEvent; }
    void setIsProcessingWorkspaceEvent(bool value);

    // expectedUserId is the identity-service user the recording was made
    // for; sessionAtStart the thread's live session when it started, if any.
    QCoro::Task<void> submitVoiceCommand(QString audioFileId, std::optional<QString> expectedUserId,
        std::shared_ptr<StreamingSession> sessionAtStart);
    // Ends the event's processing; the saved reasoning text comes back
    // unless a turn now shows its own.
    void finishWorkspaceEvent(const QString &savedReasoning);

private:
    // Queues the recording behind the session's turn, or refuses it when
    // that turn did not end well.
    void queueBehind(const StreamingSession &session, const QString &audioFileId, const QString &expectedUserId);
    // The workspace carried the command out: its confirmation is on the newest page.
    QCoro::Task<void> showHandledCommand(QString expectedUserId, QString savedReasoning);
    // The transcript goes to the people, the composer or the agent.
    QCoro::Task<void> sendTranscript(QString transcript, QString savedReasoning);
    // Starts the agent's turn; a refused start only closes its attempt.
    void sendToAgent(const QString &text);

    bool m_isProcessingWorkspaceEvent{false};
};

} // namespace quorell

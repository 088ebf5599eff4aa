#pragma once

#include "models/timeline/IncrementalChatTimelineBuilder.h"
#include "viewmodels/chat/ChatPart.h"
#include "viewmodels/chat/ChatTimelineContent.h"

#include <optional>

namespace quorell {

class ChatTimelineEntry;
struct EnhancedChatMessage;
struct LocalAgentPresence;
struct SystemStatusCardViewModel;

// Puts the thread's timeline together on every layout: the messages, the
// content of the thread's events and the one turn shown as a progress card,
// taken from the live session when it has one to show, else from the
// backend, with the agent's name and this computer's local-agent state. Keeps
// the thread's one incremental builder and the content it last took from the
// events and messages, so that a streamed fact makes only what it changed;
// both start again when the thread changes. The live session's turn is in
// ChatTimelineInputLiveTurn.cpp.
class ChatTimelineInput final : public ChatPart
{
public:
    using ChatPart::ChatPart;

    // The list a full build of the same input gives.
    QList<ChatTimelineEntry> timelineEntries(const QList<SystemStatusCardViewModel> &systemStatuses);
    // The turn of a session that has stopped sending without a reply.
    std::optional<QString> idleSessionTurnId() const;
    // The live session's turn as the timeline sees it.
    std::optional<ChatTimelineTurnInput> liveTurnInput() const;
    // The backend's turn named and marked for this computer; none when it is the
    // idle session's turn.
    std::optional<ChatTimelineTurnInput> backendTurnForDisplay(std::optional<ChatTimelineTurnInput> turn,
        const std::optional<QString> &idleTurnId) const;
    // Settled once its final reply is among messages (and, for a turn that
    // waits on the user, newer than its last fact).
    std::optional<ChatTimelineTurnInput> markingSettledTurn(std::optional<ChatTimelineTurnInput> turn,
        const QList<EnhancedChatMessage> &messages, bool checkSettled) const;
    // The agent a turn shows: the active turn's role, the thread's latest
    // turn, the current role, the thread's agent.
    std::optional<QString> agentDisplayName(const std::optional<QString> &turnId) const;
    // The session's role, else the agent the turn shows, else the name the
    // session was given (the wyrle's only agent).
    std::optional<QString> sessionAgentName(const StreamingSession &session) const;
    std::optional<LocalAgentPresence> localAgentPresence(const QString &turnId) const;
    // The turn's local agent sleeps on this computer while its agents are switched off.
    bool agentsOffHere(const QString &turnId) const;

private:
    ChatTimelineContent m_content;
    // Made for the thread it last built.
    std::optional<IncrementalChatTimelineBuilder> m_builder;
    QString m_builderThreadId;
};

} // namespace quorell

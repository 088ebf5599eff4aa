#pragma once

#include "viewmodels/chat/ChatPart.h"

#include <functional>

namespace quorell {

// A turn that may have ended stopped while no stop line of it exists here:
// its id, the cancelled reply it left (if any) and the agent's name for the
// line.
struct StopLineCandidate
{
    QString turnId{};
    std::optional<ChatMessage> message{};
    QString agentName{};
    friend bool operator==(const StopLineCandidate &, const StopLineCandidate &) = default;
};

// What the search for candidates reads of the thread.
struct StopLineSources
{
    QList<ChatMessage> messages{};
    QList<ThreadsAPI::ThreadEvent> events{};
    ChatViewModel::StopRequests stopRequests{};
    // Covered by the streaming manager's stop lines of the thread.
    QSet<QString> stoppedTurnIds{};
    // Active turns and the live session's turn, run and earlier turns.
    QSet<QString> liveTurnIds{};
    std::function<std::optional<QString>(const QString &roleId)> roleName{};
    std::optional<QString> threadAgentName{};
};

// The turn ids of "turn.stop_requested" events; byMe those whose actor is me.
ChatViewModel::StopRequests stopRequestsOf(const QList<ThreadsAPI::ThreadEvent> &events,
    const std::optional<QString> &me);

// In the order found: cancelled replies of turns nobody asked to stop, stops
// the user asked for, then user messages whose turn never answered.
QList<StopLineCandidate> stopLineCandidates(const StopLineSources &sources);

// After each change of the message list: asks the streaming manager to
// rebuild the stop lines of turns that ended stopped elsewhere, and keeps a
// restored session's wait-ended flag in step with the timeline.
class ChatStopLines final : public ChatPart
{
public:
    using ChatPart::ChatPart;

    void reconcileMessages();
    void syncSessionSettledState();
    ChatViewModel::StopRequests stopRequestedTurnIds() const;
    // Starts one rebuild per candidate the manager neither covers, knows as
    // not stopped, nor rebuilds already.
    void rebuildStopLines(const QList<StopLineCandidate> &candidates);

private:
    StopLineSources stopLineSources() const;

    // The stop requests of the events and user last asked about: the
    // timeline asks at every layout, and a streamed fact changes neither.
    struct KeptStopRequests
    {
        QList<ThreadsAPI::ThreadEvent> events{};
        std::optional<QString> userId{};
        ChatViewModel::StopRequests requests{};
    };
    mutable std::optional<KeptStopRequests> m_keptStopRequests;
};

} // namespace quorell

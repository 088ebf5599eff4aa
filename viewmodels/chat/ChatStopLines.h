#pragma once

#include "viewmodels/chat/ChatPart.h"
#include "viewmodels/chat/StopLineScan.h"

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

// A turn that ended with an answer whose receipt and run artifacts this
// client has not got: it ran before a relaunch, or elsewhere.
struct CompletedTurnCandidate
{
    QString turnId{};
    QString answerMessageId{};
    friend bool operator==(const CompletedTurnCandidate &, const CompletedTurnCandidate &) = default;
};

// Among the answers of the newest `turns` turns that name their turn,
// newest first: those that are not cancelled and whose turn isKnown does not
// hold (live, stopped, ended here, or read back already).
QList<CompletedTurnCandidate> completedTurnCandidates(const QList<ChatMessage> &messages,
    const std::function<bool(const QString &turnId)> &isKnown, qsizetype turns);

// After each change of the message list: asks the streaming manager to
// rebuild the stop lines of turns that ended stopped elsewhere and the
// receipts and run artifacts of turns that ended before this launch or
// elsewhere, and keeps a restored session's wait-ended flag in step with the
// timeline.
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
    // Starts one rebuild per candidate the manager does not rebuild already.
    void rebuildCompletedTurns(const QList<CompletedTurnCandidate> &candidates);

private:
    StopLineSources stopLineSources() const;
    // Whether the turn is live, stopped, ended here, or read back already.
    bool isKnownTurn(const StopLineSources &sources, const QString &turnId) const;
    // The view model's history loader, as the manager's rebuilds take it.
    using FinishedTurnLoader = std::function<QCoro::Task<std::optional<FinishedTurn>>(QString turnId)>;
    FinishedTurnLoader finishedTurnLoader() const;

    // The stop requests of the events and user last asked about: the
    // timeline asks at every layout, and a streamed fact changes neither.
    struct KeptStopRequests
    {
        QList<ThreadsAPI::ThreadEvent> events{};
        std::optional<QString> userId{};
        ChatViewModel::StopRequests requests{};
    };
    mutable std::optional<KeptStopRequests> m_keptStopRequests;
    // What the last search read, so that messages appended are read alone.
    StopLineScan m_scan;
};

} // namespace quorell

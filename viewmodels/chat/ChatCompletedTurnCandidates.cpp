/*
 * Walks the messages from the newest back and lists the answered turns not yet known, newest
 * first.
 */
#include "viewmodels/chat/ChatStopLines.h"

#include "viewmodels/chat/ChatMessagePredicates.h"

namespace quorell {

QList<CompletedTurnCandidate> completedTurnCandidates(const QList<ChatMessage> &messages,
    const std::function<bool(const QString &turnId)> &isKnown, qsizetype turns)
{
    QList<CompletedTurnCandidate> found;
    QSet<QString> seen;
    for (auto it = messages.crbegin(); it != messages.crend() && seen.size() < turns; ++it) {
        const std::optional<QString> turnId = it->turnId();
        if (!isAgentAnswer(*it) || !turnId || seen.contains(*turnId))
            continue;
        // Counted before the filter below, so cancelled and known turns use up the limit: with
        // turns at 2 and the two newest known, nothing is returned.
        seen.insert(*turnId);
        if (!it->isCancelledTurnOutcome() && !isKnown(*turnId))
            found.append({*turnId, it->id});
    }
    return found;
}

} // namespace quorell

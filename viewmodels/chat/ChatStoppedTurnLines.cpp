/*
 * Puts the stop lines of recorded stopped turns into a message list. Cancelled replies that match
 * a record are replaced where they stand, those without one are dropped unless others stopped
 * their turn, and records left over get a line of their own.
 */
#include "viewmodels/chat/ChatStoppedTurnLines.h"

#include "viewmodels/chat/ChatMessageMerging.h"

#include <algorithm>

namespace quorell {

// Looks through all ids of each record: a reply of turn b matches a record with the ids {a, b}.
// The first such record wins.
std::optional<StoppedTurn> stoppedTurnMatching(const ChatMessage &message, const QList<StoppedTurn> &stoppedTurns)
{
    const std::optional<QString> turnId = message.turnId();
    if (!turnId)
        return std::nullopt;
    const auto found = std::find_if(stoppedTurns.cbegin(), stoppedTurns.cend(),
        [&](const StoppedTurn &record) { return record.turnIds.contains(*turnId); });
    return found == stoppedTurns.cend() ? std::nullopt : std::optional<StoppedTurn>(*found);
}

QList<ChatMessage> mergeStoppedTurns(const QList<StoppedTurn> &stoppedTurns, const QList<ChatMessage> &messages,
    const QSet<QString> &stoppedByOthers)
{
    QSet<QString> used;
    // A stop line without text takes the id "cancelled-" + turn id whatever
    // it replaces, so two replies of one stopped turn would give the timeline
    // two rows of one id: the later one goes.
    QSet<QString> stopLineIds;
    QList<ChatMessage> merged;
    merged.reserve(messages.size());
    for (const ChatMessage &message : messages) {
        const std::optional<StoppedTurn> record =
            message.isCancelledTurnOutcome() ? stoppedTurnMatching(message, stoppedTurns) : std::nullopt;
        if (!record) {
            merged.append(message);
            continue;
        }
        // Marked even if the line is dropped as a repeat below, so that the last loop does not add
        // the turn again.
        used.insert(record->turnId);
        ChatMessage line = record->stopLineMessage(message);
        if (stopLineIds.contains(line.id))
            continue;
        stopLineIds.insert(line.id);
        merged.append(std::move(line));
    }

    // Runs over the new lines too; those whose turn a record covers stay.
    merged.removeIf([&](const ChatMessage &message) {
        if (!message.isCancelledTurnOutcome() || stoppedTurnMatching(message, stoppedTurns))
            return false;
        const std::optional<QString> turnId = message.turnId();
        return !turnId || !stoppedByOthers.contains(*turnId);
    });

    // Marking here as well means that two records with one turnId add a single line.
    for (const StoppedTurn &record : stoppedTurns) {
        if (used.contains(record.turnId))
            continue;
        used.insert(record.turnId);
        merged = upsertMessage(record.stopLineMessage(std::nullopt), merged);
    }
    return merged;
}

} // namespace quorell

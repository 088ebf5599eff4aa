/*
 * Answers questions about a finished turn from its stored facts and two snapshots, computing each
 * answer anew and changing nothing. Outcome and start time each try one source and fall back to
 * another.
 */
#include "models/turn/FinishedTurn.h"

#include "base/time/Iso8601.h"
#include "models/turn/StoppedTurn.h"

namespace quorell {

std::optional<QString> FinishedTurn::terminalOutcome() const
{
    for (auto it = facts.crbegin(); it != facts.crend(); ++it) {
        // Walking backwards, the first terminal fact met decides, even when its outcome is absent;
        // the snapshot is then not consulted.
        if (it->kind == QLatin1String("terminal"))
            return it->payload.outcome;
    }
    if (last
        && (last->status == QLatin1String("completed") || last->status == QLatin1String("failed")
            || last->status == QLatin1String("cancelled")))
        return last->status;
    return std::nullopt;
}

std::optional<QDateTime> FinishedTurn::runStartedAt() const
{
    // Binds to the member itself, without a copy. With no first snapshot, start and last are the
    // same one.
    const std::optional<TurnStateSnapshot> &start = first ? first : last;
    for (const std::optional<TurnStateSnapshot> *snapshot : {&start, &last}) {
        if (*snapshot) {
            if (auto at = parseISO8601Timestamp((*snapshot)->runStartedAt))
                return at;
        }
    }
    // No run start was readable, so other times stand in: facts at 10:02 and 10:05 with a start of
    // 10:01 give 10:01.
    QList<QDateTime> candidates;
    for (const TurnFact &fact : facts) {
        if (const auto at = parseISO8601Timestamp(fact.at))
            candidates.append(*at);
    }
    if (start) {
        if (const auto startedAt = parseISO8601Timestamp(start->startedAt))
            candidates.append(*startedAt);
    }
    return earliestDate(candidates);
}

std::optional<QDateTime> FinishedTurn::finishedAt() const
{
    return last ? parseISO8601Timestamp(last->finishedAt) : std::nullopt;
}

QStringList FinishedTurn::otherTurnIds(const QString &turnId) const
{
    QStringList ids;
    for (const std::optional<TurnStateSnapshot> *snapshot : {&first, &last}) {
        if (*snapshot && (*snapshot)->turnId != turnId && !ids.contains((*snapshot)->turnId))
            ids.append((*snapshot)->turnId);
    }
    return ids;
}

} // namespace quorell

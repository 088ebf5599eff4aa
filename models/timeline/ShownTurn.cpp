/*
 * Works out, for the moment passed in, the two texts of a turn card that change with time. Both
 * methods give way to the status line when there is one, even if it yields nothing, and use the
 * turn's own dates only without it.
 */
#include "models/timeline/ShownTurn.h"

#include "models/timeline/ElapsedPhrase.h"
#include "models/turn/RunDisplayStatus.h"
#include "models/turn/TurnStatusLine.h"

namespace quorell {
namespace {

constexpr double shownTurnSilenceThreshold = 120;
constexpr double shownTurnConfirmationFreshness = 180;

// Seconds from then to the server's now.
double shownTurnSecondsSince(const QDateTime &then, const QDateTime &now, double deviceAhead)
{
    // A now 130 s after then, on a device 10 s ahead, gives 120, which just reaches the silence
    // threshold.
    return (now.toMSecsSinceEpoch() - then.toMSecsSinceEpoch()) / 1000.0 - deviceAhead;
}

} // namespace

std::optional<QString> ShownTurn::silenceNotice(const QDateTime &now, double deviceAhead) const
{
    if (statusLine)
        return statusLine->silenceNotice(now, deviceAhead);
    if (!lastHeardAt)
        return std::nullopt;
    const double silence = shownTurnSecondsSince(*lastHeardAt, now, deviceAhead);
    if (silence < shownTurnSilenceThreshold)
        return std::nullopt;
    // Heard 400 s and confirmed 200 s ago, the notice names the confirmation; heard 200 s and
    // confirmed 400 s ago, it falls through to "No update for".
    if (runningConfirmedAt) {
        const double confirmationAge = shownTurnSecondsSince(*runningConfirmedAt, now, deviceAhead);
        if (confirmationAge < shownTurnConfirmationFreshness)
            return std::nullopt;
        if (*runningConfirmedAt >= *lastHeardAt)
            return QStringLiteral("Your agent confirmed it was working ") + elapsedPhrase(confirmationAge)
                + QStringLiteral(" ago");
    }
    return QStringLiteral("No update for ") + elapsedPhrase(silence);
}

std::optional<QString> ShownTurn::stillWorkingLine(const QDateTime &now, double deviceAhead) const
{
    if (statusLine)
        return statusLine->stillWorkingLine(now, deviceAhead);
    const RunDisplayStatus status =
        runDisplayStatus(turn.status, turn.isTerminal, std::nullopt, turn.approval.has_value(), turn.macAsleep);
    if (!isActive(status) || !lastHeardAt)
        return std::nullopt;
    return stillWorkingText(*lastHeardAt, runningConfirmedAt, runningTool, now, deviceAhead);
}

} // namespace quorell

/*
 * Works out the time-dependent sentences of a turn's status line from its stored dates and the
 * time passed in. They start from one reference time, which exists only while the status is
 * active. hasRecentSignal is defined through silenceNotice, so a change to the silence rules
 * changes both.
 */
#include "models/timeline/TurnStatusLineViewModel.h"

#include "models/timeline/ElapsedPhrase.h"
#include "models/turn/TurnStatusLine.h"

namespace quorell {
namespace {

constexpr double silenceThreshold = 120;
constexpr double confirmationFreshness = 180;

// Seconds from then to the server's now.
double secondsSince(const QDateTime &then, const QDateTime &now, double deviceAhead)
{
    // With the device 10 seconds ahead, a gap of 130 seconds by its clock is a silence of 120.
    return (now.toMSecsSinceEpoch() - then.toMSecsSinceEpoch()) / 1000.0 - deviceAhead;
}

// The reference is the last time the run was heard from, else its start; an
// inactive line has none, so the sentences below say nothing.
std::optional<QDateTime> referenceTime(const TurnStatusLineViewModel &line)
{
    if (!isActive(line.displayStatus))
        return std::nullopt;
    return line.lastHeardAt ? line.lastHeardAt : line.startedAt;
}

} // namespace

std::optional<QString> TurnStatusLineViewModel::silenceNotice(const QDateTime &now, double deviceAhead) const
{
    const std::optional<QDateTime> reference = referenceTime(*this);
    if (!reference)
        return std::nullopt;
    const double silence = secondsSince(*reference, now, deviceAhead);
    if (silence < silenceThreshold)
        return std::nullopt;
    // For a run last heard from 300 seconds ago, a confirmation 100 seconds old suppresses the
    // notice, one 200 seconds old is quoted with its age, and one 400 seconds old predates the
    // reference and leaves "No update for".
    if (runningConfirmedAt) {
        const double confirmationAge = secondsSince(*runningConfirmedAt, now, deviceAhead);
        if (confirmationAge < confirmationFreshness)
            return std::nullopt;
        if (*runningConfirmedAt >= *reference)
            return agentName + QStringLiteral(" confirmed it was working ") + elapsedPhrase(confirmationAge)
                + QStringLiteral(" ago");
    }
    return QStringLiteral("No update for ") + elapsedPhrase(silence);
}

std::optional<QString> TurnStatusLineViewModel::stillWorkingLine(const QDateTime &now, double deviceAhead) const
{
    const std::optional<QDateTime> reference = referenceTime(*this);
    if (!reference)
        return std::nullopt;
    return stillWorkingText(*reference, runningConfirmedAt, runningTool, now, deviceAhead);
}

bool TurnStatusLineViewModel::hasRecentSignal(const QDateTime &now, double deviceAhead) const
{
    // Without this test a run that has just started would pass as heard from, since startedAt
    // stands in as the reference and no notice is due yet.
    if (!isActive(displayStatus) || (!lastHeardAt && !runningConfirmedAt))
        return false;
    return !silenceNotice(now, deviceAhead).has_value();
}

} // namespace quorell

/*
 * Words the short texts about a running or ended turn from the renderer state, the displayed
 * status and times the caller passes in. Statuses other than the four active ones get a fixed
 * phrase, and the active ones take theirs from what the agent is doing. The status line and the
 * published answer segment share one bounded grapheme count, with different limits. Nothing here
 * reads the clock or keeps state between calls.
 */
#include "models/turn/TurnStatusLine.h"

#include "base/text/Graphemes.h"
#include "models/common/StatusWord.h"
#include "models/turn/DisplayRedaction.h"
#include "models/turn/TurnRendererState.h"

namespace quorell {

namespace {

// Whether text holds more than limit characters (grapheme clusters), read
// only as far as it takes: the clusters of a prefix are those of the text
// that start in it.
bool statusLineHasMoreGraphemesThan(QStringView text, qsizetype limit)
{
    // A cluster takes at least one UTF-16 unit, so a prefix of limit units can't exceed the limit
    // and the search starts one past it. For a limit of 80 the prefixes are 81, 162, 324 units and
    // so on.
    for (qsizetype length = limit + 1;; length *= 2) {
        if (length >= text.size())
            return text::graphemeCount(text) > limit;
        if (text::graphemeCount(text.first(length)) > limit)
            return true;
    }
}

// The text for one of the four active statuses.
QString activeStatusText(const TurnRendererState &state, const QString &agentName)
{
    // The order is the priority: a running tool outranks answer text, which outranks the waiting
    // phrases.
    if (!state.toolsInProgress.isEmpty())
        return state.currentOperation.value_or(QStringLiteral("Using ") + state.toolsInProgress.first());
    if (std::optional<QString> sentence = state.openAnswerLeadingSentence())
        return *std::move(sentence);
    // Exactly 80 graphemes still fall through; the 81st brings this phrase.
    if (statusLineHasMoreGraphemesThan(state.openAnswerSegment(), 80))
        return agentName + QStringLiteral(" is writing");
    if (state.trace.isEmpty() && state.planning.isEmpty())
        return QStringLiteral("Sent to ") + agentName;
    return agentName + QStringLiteral(" is thinking");
}

} // namespace

QString statusLineText(const TurnRendererState &state, const QString &agentName, RunDisplayStatus status,
    bool agentsOffOnThisMac)
{
    switch (status) {
    case RunDisplayStatus::waitingForApproval:
        return QStringLiteral("Needs your OK");
    case RunDisplayStatus::awaitingUser:
        return QStringLiteral("Waiting for your answer");
    case RunDisplayStatus::agentUnreachable:
        return QStringLiteral("Couldn't reach your agent");
    case RunDisplayStatus::paused:
        return QStringLiteral("Paused");
    case RunDisplayStatus::held:
    case RunDisplayStatus::macAsleep:
        return agentsOffOnThisMac ? QStringLiteral("Paused · agents are off on this computer")
                                  : QStringLiteral("Paused · your computer isn't connected");
    case RunDisplayStatus::cancelling:
        return QStringLiteral("Stopping…");
    case RunDisplayStatus::completed:
        return QStringLiteral("Finishing");
    case RunDisplayStatus::failed:
        return QStringLiteral("Stopped on a problem");
    case RunDisplayStatus::cancelled:
        return QStringLiteral("Stopped");
    // Only these reach the state-based text below. Without a default label, a compiler that checks
    // enum switches can point out a status added later.
    case RunDisplayStatus::pending:
    case RunDisplayStatus::starting:
    case RunDisplayStatus::running:
    case RunDisplayStatus::finalizing:
        break;
    }
    return activeStatusText(state, agentName);
}

std::optional<QString> stillWorkingText(const QDateTime &reference, const std::optional<QDateTime> &runningConfirmedAt,
    const std::optional<QString> &runningTool, const QDateTime &now, double serverClockOffset)
{
    if (!runningConfirmedAt)
        return std::nullopt;
    // The current time on the server's clock.
    const double serverNowSeconds = double(now.toMSecsSinceEpoch()) / 1000.0 - serverClockOffset;
    // Both stored times are measured against server time. With the device 5 seconds ahead,
    // 12:02:04 here is 12:01:59 there, 119 seconds after a 12:00:00 reference, so nothing is shown
    // yet.
    if (serverNowSeconds - double(reference.toMSecsSinceEpoch()) / 1000.0 < 120)
        return std::nullopt;
    double age = serverNowSeconds - double(runningConfirmedAt->toMSecsSinceEpoch()) / 1000.0;
    // A confirmation later than the computed server time counts as just now; the negated test
    // catches NaN too.
    if (!(age >= 0))
        age = 0;
    if (age >= 180)
        return std::nullopt;
    // Truncated, and under 3 because of the check above: 119 seconds reads as 1 min ago.
    const int minutes = int(age / 60);

    QString toolPart;
    if (runningTool) {
        QString name = *runningTool;
        const QString shown = redactedForDisplay(name.replace(QLatin1Char('_'), QLatin1Char(' ')), 200);
        if (!shown.isEmpty())
            toolPart = QStringLiteral(" · running ") + shown;
    }
    const QString checked =
        minutes == 0 ? QStringLiteral("just now") : QString::number(minutes) + QStringLiteral(" min ago");
    return QStringLiteral("Still working") + toolPart + QStringLiteral(" · checked ") + checked;
}

QString publishableSegmentText(const TurnRendererState &state)
{
    const QString segment = state.openAnswerSegment();
    const QString worthShowing =
        state.threadStateUpdateStarted || statusLineHasMoreGraphemesThan(segment, 160) ? segment : QString();
    if (!state.isTerminal)
        return worthShowing;
    const QString status = normalizedRunStatusWord(state.status);
    // A completed turn shows even a short segment, a cancelled one only what passed the test
    // above, and any other ending gives an empty string.
    if (status == QLatin1String("completed"))
        return segment;
    if (status == QLatin1String("cancelled") || status == QLatin1String("canceled"))
        return worthShowing;
    return {};
}

std::optional<double> nonNegativeInterval(const std::optional<QDateTime> &from, const std::optional<QDateTime> &to)
{
    if (!from || !to)
        return std::nullopt;
    const double seconds = double(from->msecsTo(*to)) / 1000.0;
    return seconds >= 0 ? seconds : 0.0;
}

} // namespace quorell

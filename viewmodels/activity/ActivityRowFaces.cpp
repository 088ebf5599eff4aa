/*
 * Turns a finished reply's text and date, and a moving turn's facts, into the words and styles its
 * row paints. The clock, locale and time zone come in as arguments. movingRowFace first settles
 * whether the turn is paused or unreachable, then whether the two notes are asked for, and the
 * ring, the detail and its style follow from those answers.
 */
#include "viewmodels/activity/ActivityRowFaces.h"

#include "base/text/Whitespace.h"
#include "base/time/LocaleDateFormat.h"
#include "models/common/StatusWord.h"
#include "models/turn/LeadingSentence.h"
#include "viewmodels/workspace/LastHerePhrase.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

namespace quorell {

QString activitySummaryLine(const QString &text)
{
    if (std::optional<QString> sentence = leadingSentence(text))
        return *std::move(sentence);
    return text::collapsedWhitespace(text);
}

std::optional<QString> activityTimeLabel(const std::optional<QDateTime> &date, const QDateTime &now,
    const QLocale &locale, const QTimeZone &zone)
{
    if (!date || !date->isValid())
        return std::nullopt;
    const QDateTime local = date->toTimeZone(zone);
    const qint64 days = calendarDaysBetween(*date, now, zone);
    if (days == 0)
        return locale.toString(local.time(), QLocale::ShortFormat);
    // With now on the 10th, a date on the 4th is 6 days back and shows its weekday, while one on
    // the 3rd is 7 back and shows day and month, since its weekday would read as the current
    // one's.
    if (days > 6)
        return locale.toString(local.date(), dayMonthFormat(locale, u"MMM", false));
    return locale.toString(local.date(), QStringLiteral("ddd"));
}

MovingRowFace movingRowFace(const MovingTurnFacts &facts, bool compact)
{
    const QString status = normalizedRunStatusWord(facts.status);
    const bool paused = status == u"held" || facts.macAsleep;
    std::optional<QString> pausedText;
    if (paused) {
        pausedText = facts.agentsOffHere ? QStringLiteral("Paused · agents are off on this computer")
                                         : QStringLiteral("Paused · your computer isn't connected");
    }
    std::optional<QString> unreachableText;
    if (status == u"agent_unreachable")
        unreachableText = QStringLiteral("Couldn't reach your agent");
    const std::optional<TurnStatusLineViewModel> &line = facts.statusLine;
    // A pause can come from the facts or from the status line's display status; either one keeps
    // both callbacks from being called.
    const bool notesComputed = !pausedText
        && (!line
            || (line->displayStatus != RunDisplayStatus::held && line->displayStatus != RunDisplayStatus::macAsleep));
    std::optional<QString> silenceNote;
    std::optional<QString> progressNote;
    if (notesComputed) {
        // Calling an empty std::function throws, so a missing callback counts as no note.
        silenceNote = facts.silenceNote ? facts.silenceNote() : std::nullopt;
        progressNote = facts.progressNote ? facts.progressNote() : std::nullopt;
    }

    MovingRowFace face;
    // Without a status line the progress note stands in for the signal, so a paused row without a
    // line never turns.
    face.ringTurning = line ? facts.statusLineHasRecentSignal : progressNote.has_value();
    // A turn being cancelled loses its button until the stop counts as unconfirmed, then gets
    // "Stop again"; a terminal line has none either way.
    if (!compact
        && (!line
            || (!line->isTerminal && (line->displayStatus != RunDisplayStatus::cancelling || line->stopUnconfirmed))))
        face.stopLabel = line && line->stopUnconfirmed ? QStringLiteral("Stop again") : QStringLiteral("Stop");

    const ActivityCardDetailStyle quietOrWater =
        silenceNote || !notesComputed ? ActivityCardDetailStyle::secondary : ActivityCardDetailStyle::water;
    if (facts.answerFailed) {
        face.detail = QStringLiteral("Couldn't confirm your answer.");
        face.detailStyle = ActivityCardDetailStyle::rust;
    } else if (line && line->stopUnconfirmed) {
        face.detail =
            QStringLiteral("Your stop wasn't confirmed. ") + line->agentName + QStringLiteral(" may still be working.");
        face.detailStyle = ActivityCardDetailStyle::rust;
    } else if (line) {
        face.detail = silenceNote.value_or(progressNote.value_or(line->text));
        face.detailStyle = quietOrWater;
    } else {
        // Each text shows only when those before it are absent: the notes are skipped during a
        // pause, which lets the pause text through.
        face.detail = silenceNote.value_or(
            progressNote.value_or(pausedText.value_or(unreachableText.value_or(QStringLiteral("Working")))));
        face.detailStyle = quietOrWater;
    }
    return face;
}

} // namespace quorell

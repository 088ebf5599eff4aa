#pragma once

#include "models/timeline/TurnStatusLineViewModel.h"
#include "viewmodels/activity/ActivityCardContents.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QLocale;
class QTimeZone;

namespace quorell {

// A reply's excerpt as one line: its first sentence when that ends in
// sentence punctuation and more text follows, else the whole text with its
// white space collapsed.
QString activitySummaryLine(const QString &text);

// The time beside a finished reply: the time alone on the day of now, the
// abbreviated weekday up to six calendar days back (or on a later day), else
// the day and abbreviated month. Days are calendar days in zone, not spans
// of 24 hours. None without a date.
std::optional<QString> activityTimeLabel(const std::optional<QDateTime> &date, const QDateTime &now,
    const QLocale &locale, const QTimeZone &zone);

// What a moving turn's row reads of the activity model.
struct MovingTurnFacts
{
    // The server's status word.
    QString status{};
    bool macAsleep = false;
    bool agentsOffHere = false;
    // An answer given on the page failed and waits for a second one.
    bool answerFailed = false;
    std::optional<TurnStatusLineViewModel> statusLine{};
    // The status line heard from its agent lately, at the page's clock.
    bool statusLineHasRecentSignal = false;
    // The silence and still-working notes at the page's clock, asked for
    // only when the row shows notes.
    std::function<std::optional<QString>()> silenceNote;
    std::function<std::optional<QString>()> progressNote;
};

// How a moving turn's row looks.
struct MovingRowFace
{
    QString detail{};
    ActivityCardDetailStyle detailStyle = ActivityCardDetailStyle::water;
    // The ring turns while the agent is heard working.
    bool ringTurning = false;
    // "Stop", "Stop again", or none when the row offers no stop.
    std::optional<QString> stopLabel{};

    friend bool operator==(const MovingRowFace &, const MovingRowFace &) = default;
};

// A paused, unreachable, failed-answer, stopping or working turn's detail,
// its ring and its Stop button; a compact window offers no Stop.
MovingRowFace movingRowFace(const MovingTurnFacts &facts, bool compact);

} // namespace quorell

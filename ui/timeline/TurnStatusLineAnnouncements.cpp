/*
 * Decides which sentences a status line speaks, by comparing each new state with the remembered
 * one. Changes of the view model go through viewModelChanged(), and notices that come or go with
 * time through liveRebuilt(), which leaves a new update to the former so that it is not spoken
 * twice.
 */
#include "ui/timeline/TurnStatusLineAnnouncements.h"

#include <QtCore/QDateTime>

namespace quorell {

TurnStatusLineTick turnStatusLineTick(const TurnStatusLineViewModel &line, const QDateTime &now, double deviceAhead)
{
    TurnStatusLineTick tick{.signal = line.hasRecentSignal(now, deviceAhead)};
    if (std::optional<QString> silence = line.silenceNotice(now, deviceAhead)) {
        tick.notice = std::move(silence);
        tick.noticeKind = TurnStatusNoticeKind::quiet;
    } else if (std::optional<QString> working = line.stillWorkingLine(now, deviceAhead)) {
        tick.notice = std::move(working);
        tick.noticeKind = TurnStatusNoticeKind::stillWorking;
    }
    return tick;
}

TurnStatusLineAnnouncements::TurnStatusLineAnnouncements(const TurnStatusLineViewModel &appeared)
    : m_announcedUpdate(appeared.update)
    , m_text(appeared.text)
    , m_update(appeared.update)
    , m_stopUnconfirmed(appeared.stopUnconfirmed)
{
}

QStringList TurnStatusLineAnnouncements::viewModelChanged(const TurnStatusLineViewModel &line)
{
    QStringList spoken;
    const bool updateChanged = line.update != m_update;
    const bool textChanged = line.text != m_text;
    // The last announced update outlives a gap: going from "Reading" to none and back to "Reading"
    // does not speak it again. When update and text change together, a new update is spoken alone.
    if (updateChanged && line.update && line.update != m_announcedUpdate) {
        m_announcedUpdate = line.update;
        spoken.append(*line.update);
    } else if (textChanged && !(line.update && !line.secondaryText)) {
        // With an update and no second line the text is not on screen.
        spoken.append(line.text);
    }
    m_text = line.text;
    m_update = line.update;

    if (line.stopUnconfirmed && !m_stopUnconfirmed)
        spoken.append(QStringLiteral("Your stop wasn't confirmed. ") + line.agentName
            + QStringLiteral(" may still be working."));
    m_stopUnconfirmed = line.stopUnconfirmed;
    return spoken;
}

std::optional<QString> TurnStatusLineAnnouncements::liveRebuilt(const TurnStatusLineViewModel &line,
    const TurnStatusLineTick &tick)
{
    const LivePair current{tick.noticeKind, line.update};
    // The new pair is stored before any return, so the next rebuild compares with this one. Only a
    // change of kind is spoken; a notice that is reworded within its kind stays silent.
    const std::optional<LivePair> previous = std::exchange(m_live, current);
    if (!previous || *previous == current || previous->first == current.first)
        return std::nullopt;
    if (tick.notice)
        return tick.notice;
    if (line.update) {
        // A new update is the change announcement's to speak.
        if (previous->second != line.update)
            return std::nullopt;
        // The notice has gone and the update is the same, so what the line still shows is spoken,
        // the second line before the update.
        return line.secondaryText.value_or(*line.update);
    }
    return line.text;
}

} // namespace quorell

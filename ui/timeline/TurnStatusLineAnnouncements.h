#pragma once

#include "models/timeline/TurnStatusLineViewModel.h"

#include <QtCore/QStringList>

#include <optional>
#include <utility>

class QDateTime;

namespace quorell {

// Which time-dependent notice a live status line shows; never shown itself.
enum class TurnStatusNoticeKind { quiet, stillWorking };

// What one tick of a live status line reads of its view model.
struct TurnStatusLineTick
{
    bool signal{false};
    std::optional<QString> notice{};
    std::optional<TurnStatusNoticeKind> noticeKind{};

    friend bool operator==(const TurnStatusLineTick &, const TurnStatusLineTick &) = default;
};

// The silence notice when there is one, else the still-working line.
TurnStatusLineTick turnStatusLineTick(const TurnStatusLineViewModel &line, const QDateTime &now, double deviceAhead);

// The sentences one status line announces as it changes: each update once
// until a different one was announced, the status text while it is on
// screen, an unconfirmed stop once as it happens, and a notice that comes or
// goes. Nothing is announced for the values the line appeared with.
class TurnStatusLineAnnouncements
{
public:
    explicit TurnStatusLineAnnouncements(const TurnStatusLineViewModel &appeared);

    // The view model changed: the new update or text, then the unconfirmed
    // stop, in that order.
    QStringList viewModelChanged(const TurnStatusLineViewModel &line);
    // The live layout was rebuilt (a tick or a change). The first rebuild
    // after the live layout came on screen only sets what later ones compare.
    std::optional<QString> liveRebuilt(const TurnStatusLineViewModel &line, const TurnStatusLineTick &tick);
    // The warning layout took the live layout's place.
    void liveHidden() { m_live.reset(); }

private:
    using LivePair = std::pair<std::optional<TurnStatusNoticeKind>, std::optional<QString>>;

    std::optional<QString> m_announcedUpdate;
    QString m_text;
    std::optional<QString> m_update;
    bool m_stopUnconfirmed;
    std::optional<LivePair> m_live;
};

} // namespace quorell

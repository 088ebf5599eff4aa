#pragma once

#include "models/turn/RunDisplayStatus.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The status line of a turn, at the end of the timeline and on the Activity
// page's turn card. Its dates are server time; the time-dependent sentences
// take the device's now and how many seconds the device clock runs ahead of
// the server's (read once by the caller), and are computed on every redraw.
struct TurnStatusLineViewModel
{
    QString id{};
    QString turnId{};
    RunDisplayStatus displayStatus{RunDisplayStatus::pending};
    QString agentName{};
    QString text{};
    std::optional<QString> detail{};
    std::optional<QString> update{};
    std::optional<QDateTime> startedAt{};
    std::optional<QDateTime> lastHeardAt{};
    std::optional<QDateTime> runningConfirmedAt{};
    std::optional<QString> runningTool{};
    bool isTerminal{false};
    // A stop was asked for and the turn has not ended yet.
    bool stopUnconfirmed{false};
    bool opensThisMacSettings{false};
    std::optional<QString> secondaryText{};

    // "No update for 3 minutes", or "<agent> confirmed it was working 5
    // minutes ago", after two minutes of silence from an active run.
    std::optional<QString> silenceNotice(const QDateTime &now, double deviceAhead) const;
    // The run is silent but keeps confirming it works; never present together
    // with the silence notice.
    std::optional<QString> stillWorkingLine(const QDateTime &now, double deviceAhead) const;
    // Heard from (not merely started) and not silent.
    bool hasRecentSignal(const QDateTime &now, double deviceAhead) const;

    bool operator==(const TurnStatusLineViewModel &) const = default;
};

} // namespace quorell

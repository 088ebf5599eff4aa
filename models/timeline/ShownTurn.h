#pragma once

#include "models/activity/ActivityTurn.h"
#include "models/timeline/ApprovalDisplayState.h"
#include "models/timeline/TurnStatusLineViewModel.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// A turn card of the Activity page: the classified turn with the status line,
// approval state and liveness dates the card shows. Texts that depend on the
// time are worked out at each redraw, never stored. Compared by value.
struct ShownTurn
{
    ActivityTurn turn{};
    // Present exactly when a live streaming session holds the turn.
    std::optional<TurnStatusLineViewModel> statusLine{};
    ApprovalDisplayState approvalState{ApprovalDisplayState::pending};
    std::optional<QDateTime> lastHeardAt{};
    std::optional<QDateTime> runningConfirmedAt{};
    std::optional<QString> runningTool{};

    // The status line's notice; without a line, "No update for …" or "Your
    // agent confirmed it was working … ago" once the turn has been quiet for
    // two minutes. deviceAhead: seconds the device clock runs ahead of the
    // server's.
    std::optional<QString> silenceNotice(const QDateTime &now, double deviceAhead) const;
    // The status line's "Still working" line; without a line, only while the
    // turn's displayed status is an active one.
    std::optional<QString> stillWorkingLine(const QDateTime &now, double deviceAhead) const;

    friend bool operator==(const ShownTurn &, const ShownTurn &) = default;
};

} // namespace quorell

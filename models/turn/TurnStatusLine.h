#pragma once

#include "models/turn/RunDisplayStatus.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct TurnRendererState;

// The status line's main text for the displayed status. agentsOffOnThisMac
// picks the wording of a held run.
QString statusLineText(const TurnRendererState &state, const QString &agentName, RunDisplayStatus status,
    bool agentsOffOnThisMac);

// "Still working · running <tool> · checked 1 min ago" when nothing has been
// heard for 2 minutes since reference but the runtime confirmed the run less
// than 3 minutes ago. serverClockOffset is how many seconds the device clock
// runs ahead of the server's.
std::optional<QString> stillWorkingText(const QDateTime &reference, const std::optional<QDateTime> &runningConfirmedAt,
    const std::optional<QString> &runningTool, const QDateTime &now, double serverClockOffset);

// The current answer segment once it is worth showing: long enough, or the
// thread state is updating, or the turn completed; possibly empty.
QString publishableSegmentText(const TurnRendererState &state);

// Seconds from from to to, floored at 0; none when either is absent.
std::optional<double> nonNegativeInterval(const std::optional<QDateTime> &from, const std::optional<QDateTime> &to);

} // namespace quorell

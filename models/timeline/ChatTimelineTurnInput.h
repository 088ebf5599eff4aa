#pragma once

#include "models/turn/TurnRendererState.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The turn a thread's timeline shows: its current or most recent one, as the
// thread's events describe it or as its live streaming session reports it.
// Compared over every field.
struct ChatTimelineTurnInput
{
    // Blank for a turn put together from events alone.
    QString turnId{};
    // Names the turn when turnId is blank.
    std::optional<QString> runId{};
    // A message of the same agent run may belong to the turn.
    std::optional<QString> agentRunId{};
    std::optional<QString> agentDisplayName{};
    // Settled: no live text and no status line.
    bool isSettled{false};
    TurnRendererState rendererState{};
    // The server's status word; wins over the render state's when not blank.
    std::optional<QString> turnStatus{};
    // Not shown; a newer fact still makes a different input.
    std::optional<QDateTime> lastFactAt{};
    std::optional<QDateTime> startedAt{};
    std::optional<QDateTime> lastHeardAt{};
    // A stop was asked for and not yet confirmed.
    bool stopUnconfirmed{false};
    // The Mac that runs the turn's local agent is asleep.
    bool macAsleep{false};
    // Local agents are switched off on this computer.
    bool agentsOffHere{false};

    bool operator==(const ChatTimelineTurnInput &) const = default;
};

} // namespace quorell

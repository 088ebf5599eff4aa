#pragma once

#include "models/turn/TurnRendererState.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct FinishedTurn;

// A finished turn's facts replayed through the reducer as the live stream
// would have shown them, over its last snapshot's answer. The state is left
// running: the caller knows how the turn ended.
struct FinishedTurnReplay
{
    TurnRendererState state{TurnRendererState::initialRunning()};
    // The trace as it stood at the first fact after the cancel request, when
    // the turn was asked to stop.
    std::optional<QList<TurnTraceStep>> stepsAtStop{};

    static FinishedTurnReplay of(const FinishedTurn &finished, const QString &turnId);
};

} // namespace quorell

#pragma once

#include "models/chat/TurnStateSnapshot.h"
#include "models/turn/TurnFact.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// A finished turn's whole event stream: its first and last catch-up
// snapshots and every fact, in stream order.
struct FinishedTurn
{
    std::optional<TurnStateSnapshot> first{};
    std::optional<TurnStateSnapshot> last{};
    QList<TurnFact> facts{};

    // The outcome of the last terminal fact (absent when it has none); with no
    // terminal fact, the last snapshot's status when it is exactly "completed",
    // "failed" or "cancelled".
    std::optional<QString> terminalOutcome() const;
};

} // namespace quorell

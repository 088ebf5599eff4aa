#pragma once

#include "models/chat/RunRecords.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

// One turn as the Activity page classifies it: running, waiting for the
// user's approval or answer, or ended. Compared by value.
struct ActivityTurn
{
    QString threadId{};
    // The live session's current turn id when a session holds the turn.
    QString turnId{};
    // The live session's effective status; without one the server's word as
    // sent, or "awaiting_user" for a turn known only as waiting.
    QString status{};
    std::optional<HermesApprovalRequest> approval{};
    std::optional<QString> question{};
    bool isTerminal{false};
    // Set only for turns no live session holds.
    bool macAsleep{false};
    bool agentsOffHere{false};

    friend bool operator==(const ActivityTurn &, const ActivityTurn &) = default;
};

} // namespace quorell

#pragma once

#include "models/chat/TurnStateSnapshot.h"
#include "models/turn/TurnFact.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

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
    // When its run started: the first snapshot's run start, else the last's,
    // else the earliest of its facts' times and the first snapshot's start.
    std::optional<QDateTime> runStartedAt() const;
    // The last snapshot's finish.
    std::optional<QDateTime> finishedAt() const;
    // The ids of its first and last snapshots other than turnId, each once.
    QStringList otherTurnIds(const QString &turnId) const;
};

} // namespace quorell

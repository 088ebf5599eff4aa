#pragma once

#include "models/chat/AgentTask.h"
#include "models/turn/TurnProgressEvent.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

struct TurnFact;
struct TurnStateSnapshot;

// How far fact application has got for one turn: the highest sequence number
// applied, whether the facts own the answer text, and the turn's terminal
// outcome. A change of turn clears the rest.
struct FactCursor
{
    QString turnId{};
    // 0 before the first fact.
    qint64 lastSeq{0};
    bool ownsAnswer{false};
    // Of the first terminal fact of turnId that carried one.
    std::optional<QString> terminalOutcome{};
    std::optional<QString> terminalMessageId{};

    bool operator==(const FactCursor &) const = default;

    static FactCursor startingOn(const QString &turnId) { return FactCursor{.turnId = turnId}; }
};

// Where a turn's progress goes. The first five are always given; an empty
// optional one is skipped.
struct ProgressCallbacks
{
    std::function<void(const QString &text)> onPlanningDelta;
    std::function<void(const TurnToolActivity &)> onToolEvent;
    // The turn's whole task list.
    std::function<void(const QList<AgentTask> &)> onScratchpadUpdate;
    std::function<void(const QString &text)> onAnswerDelta;
    // The answer shown so far is void.
    std::function<void()> onAnswerReset;
    std::function<void(const QString &status, const std::optional<QDateTime> &at, const QString &turnId)>
        onStatusUpdate{};
    std::function<void()> onThreadStateUpdateStarted{};
    std::function<void()> onSteeringReply{};
    // The fact stream now owns that turn's answer.
    std::function<void(const QString &turnId)> onFactAnswerOwnership{};
    std::function<bool(const TurnStateSnapshot &)> onSnapshot{};
    // When a fact just applied happened.
    std::function<void(const QDateTime &)> onHeard{};
};

// Applies one fact: a fact of another turn restarts the cursor on that turn,
// a sequence number not above lastSeq is a duplicate (gaps are fine), the
// first fact of a turn that is not terminal hands the answer to the fact
// stream (ownership, then a reset), and each kind calls its callback. true
// when the fact was new and applied. Never fails.
bool applyFact(const TurnFact &fact, FactCursor &cursor, const ProgressCallbacks &callbacks);

} // namespace quorell

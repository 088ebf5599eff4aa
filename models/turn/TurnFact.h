#pragma once

#include "models/chat/AgentTask.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/turn/TurnProgressEvent.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

namespace json { class Reader; }

// The payload texts of a turn fact; which are present depends on the kind.
// Every key is optional, but a present one must be a string.
struct TurnFactPayload
{
    std::optional<QString> delta{};
    std::optional<QString> tool{};
    std::optional<QString> status{};
    std::optional<QString> outcome{};
    std::optional<QString> messageId{};

    static TurnFactPayload fromJson(const json::Reader &r);
    bool operator==(const TurnFactPayload &) const = default;
};

// One sequenced fact of a turn's event stream. kind is "text", "reset",
// "update", "activity" or "terminal". "turn_id", "seq", "kind" and "payload"
// (an object, possibly empty) are required.
struct TurnFact
{
    QString turnId{};
    qint64 seq{0};
    // ISO 8601, when the fact happened.
    std::optional<QString> at{};
    QString kind{};
    TurnFactPayload payload{};

    static TurnFact fromJson(const json::Reader &r);
    bool operator==(const TurnFact &) const = default;
};

// How far fact application has got for one turn.
struct FactCursor
{
    QString turnId{};
    std::optional<qint64> highestSeq{};
    bool factsOwnAnswer{false};
    std::optional<QString> terminalOutcome{};
    std::optional<QString> terminalMessageId{};
    bool sawTerminal{false};

    bool operator==(const FactCursor &) const = default;

    static FactCursor startingOn(const QString &turnId) { return FactCursor{.turnId = turnId}; }
};

// What fact application reports; an empty callback is not called.
struct ProgressCallbacks
{
    std::function<void(const QString &)> planningDelta;
    std::function<void(const TurnToolActivity &)> toolEvent;
    std::function<void(const QList<AgentTask> &)> tasksUpdated;
    std::function<void(const QString &)> answerDelta;
    std::function<void()> answerReset;
    std::function<void(const QString &note, const std::optional<QDateTime> &at, const QString &turnId)>
        statusUpdate;
    std::function<void()> threadStateUpdateStarted;
    std::function<void()> steeringReply;
    std::function<void(const QString &turnId)> factAnswerOwnership;
    std::function<void(const TurnStateSnapshot &)> snapshot;
    std::function<void(const QDateTime &)> heard;
};

// Applies one fact: a fact of another turn restarts the cursor on that turn,
// a sequence number not above the last applied is ignored, the first fact that
// is not terminal hands the answer to the fact stream (ownership, then a
// reset), and each kind calls its callback. Never fails.
void applyFact(const TurnFact &fact, FactCursor &cursor, const ProgressCallbacks &callbacks);

// What is known of a turn when its stream ends.
struct FinishedTurn
{
    std::optional<TurnStateSnapshot> first{};
    std::optional<TurnStateSnapshot> last{};
    // In sequence order.
    QList<TurnFact> facts{};

    // The outcome of the last terminal fact (absent when it has none); with no
    // terminal fact, the last snapshot's status when it is exactly "completed",
    // "failed" or "cancelled".
    std::optional<QString> terminalOutcome() const;
};

} // namespace quorell

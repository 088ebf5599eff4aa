#pragma once

#include "models/chat/AgentTask.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <variant>

namespace quorell {

// A tool start or finish as the turn event stream reports it.
struct TurnToolActivity
{
    enum class Phase { started, succeeded, failed };

    QString tool{};
    Phase phase{Phase::started};
    std::optional<QDateTime> at{};
    std::optional<QString> turnId{};

    bool operator==(const TurnToolActivity &) const = default;
};

// The cases of a turn's progress events. `at` is when the fact happened, when
// known (events derived from snapshots carry none); turnId names the turn or
// continuation slice the event belongs to.
namespace progress {

struct AnswerDelta
{
    QString text{};
    bool operator==(const AnswerDelta &) const = default;
};

struct PlanningDelta
{
    QString text{};
    bool operator==(const PlanningDelta &) const = default;
};

struct ToolStarted
{
    QString tool{};
    std::optional<QDateTime> at{};
    std::optional<QString> turnId{};
    bool operator==(const ToolStarted &) const = default;
};

struct ToolFinished
{
    QString tool{};
    bool failed{false};
    std::optional<QDateTime> at{};
    std::optional<QString> turnId{};
    bool operator==(const ToolFinished &) const = default;
};

// A progress note from the agent or runtime.
struct StatusUpdate
{
    QString note{};
    std::optional<QDateTime> at{};
    QString turnId{};
    bool operator==(const StatusUpdate &) const = default;
};

// The turn's fact stream now owns the trace of that turn.
struct FactStreamTookOver
{
    QString turnId{};
    bool operator==(const FactStreamTookOver &) const = default;
};

// Replaces the task list.
struct TasksUpdated
{
    QList<AgentTask> tasks{};
    bool operator==(const TasksUpdated &) const = default;
};

// The answer was rewritten: start it again from empty.
struct AnswerReset
{
    bool operator==(const AnswerReset &) const = default;
};

// The event stream reported "thread_state.started" for the turn.
struct ThreadStateUpdateStarted
{
    bool operator==(const ThreadStateUpdateStarted &) const = default;
};

} // namespace progress

// One progress event of a running turn.
using TurnProgressEvent = std::variant<progress::AnswerDelta, progress::PlanningDelta, progress::ToolStarted,
    progress::ToolFinished, progress::StatusUpdate, progress::FactStreamTookOver, progress::TasksUpdated,
    progress::AnswerReset, progress::ThreadStateUpdateStarted>;

// toolStarted for a start, toolFinished (failed or not) for an end.
TurnProgressEvent progressEvent(const TurnToolActivity &activity);

} // namespace quorell

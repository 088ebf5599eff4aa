#pragma once

#include "base/json/RawValue.h"
#include "models/tasks/TaskDueDate.h"
#include "models/tasks/TaskItem.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The bodies of the task endpoints and the one reply of their own. Optional
// fields are left out when absent, except in TaskDueChange, which clears.

struct NewTask
{
    QString title{};
    QString wyrleId{};

    QJsonObject toJson() const;
};

// A change of some of a task's fields; the task list reopens a task with
// status "open" and finishes it with "done" or "closed".
struct TaskChange
{
    std::optional<QString> status{};
    std::optional<TaskStage> stage{};
    std::optional<QString> threadId{};
    std::optional<QString> handoffTurnId{};
    std::optional<QString> leadAgentId{};
    std::optional<QString> title{};

    QJsonObject toJson() const;

    friend bool operator==(const TaskChange &, const TaskChange &) = default;
};

// Sets or clears the due day. Both keys are always written; the time goes
// only with a day, so clearing the day clears the time too.
struct TaskDueChange
{
    std::optional<TaskDueDate> dueDate{};
    // "HH:MM".
    std::optional<QString> dueTime{};

    QJsonObject toJson() const;

    friend bool operator==(const TaskDueChange &, const TaskDueChange &) = default;
};

struct TaskPinRequest
{
    TaskPinPeriod period{TaskPinPeriod::today};
    QDateTime expiresAt{};

    QJsonObject toJson() const;

    friend bool operator==(const TaskPinRequest &, const TaskPinRequest &) = default;
};

struct TaskReminderRequest
{
    std::optional<TaskReminderPreset> preset{};
    // A time the user chose.
    std::optional<QDateTime> at{};
    // The zone identifier of the caller's calendar.
    QString timeZone{};

    QJsonObject toJson() const;

    friend bool operator==(const TaskReminderRequest &, const TaskReminderRequest &) = default;
};

// Asks the backend to gather tasks from the connected apps of one wyrle, or
// of all of them.
struct GatherTasks
{
    std::optional<QString> wyrleId{};

    QJsonObject toJson() const;
};

enum class TaskPinReviewAction { keep, clear };

constexpr auto rawValues(TaskPinReviewAction)
{
    using A = TaskPinReviewAction;
    return std::to_array<json::RawValue<A>>({{A::keep, "keep"}, {A::clear, "clear"}});
}

// The user's answer to pins waiting for review: keep them until expiresAt or
// clear them. offeredThrough names the review group answered.
struct TaskPinReviewRequest
{
    TaskPinReviewAction action{TaskPinReviewAction::keep};
    QStringList taskIds{};
    std::optional<QDateTime> expiresAt{};
    std::optional<QDateTime> offeredThrough{};

    QJsonObject toJson() const;

    friend bool operator==(const TaskPinReviewRequest &, const TaskPinReviewRequest &) = default;
};

// The tasks whose pins the review changed.
struct TaskPinReviewResponse
{
    QStringList affectedTaskIds{};

    static TaskPinReviewResponse fromJson(const json::Reader &r);

    friend bool operator==(const TaskPinReviewResponse &, const TaskPinReviewResponse &) = default;
};

} // namespace quorell

#pragma once

#include "models/tasks/TaskItem.h"
#include "viewmodels/tasks/TaskCalendar.h"
#include "viewmodels/tasks/TaskHandoff.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// What the one-line summary under a task's title is made of.
struct TaskContext
{
    TaskItem task{};
    std::optional<QString> wyrleName{};
    std::optional<QString> reference{};
    std::optional<TaskHandoff> handoff{};
    std::optional<QString> handoffWords{};
    std::optional<TaskPinPeriod> pinPeriod{};
    std::optional<QString> leadWords{};
    bool showsStage{false};
    bool showsThread{false};

    friend bool operator==(const TaskContext &, const TaskContext &) = default;
};

// One piece of the line; its kind decides its colour.
struct TaskContextSegment
{
    enum class Kind { plain, pin, overdue, agent };

    Kind kind{Kind::plain};
    QString text{};

    friend bool operator==(const TaskContextSegment &, const TaskContextSegment &) = default;
};

// The pieces in the order the line shows them, at now.
QList<TaskContextSegment> taskContextSegments(const TaskContext &context, const QDateTime &now,
    const TaskCalendar &calendar, const QLocale &locale = QLocale());

} // namespace quorell

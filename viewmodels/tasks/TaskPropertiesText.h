#pragma once

#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"
#include "viewmodels/tasks/TaskCalendar.h"
#include "viewmodels/tasks/TaskPinClassification.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// One entry of the pin control's menu.
struct TaskPinMenuEntry
{
    QString title{};
    std::optional<TaskPinPeriod> pin{};          // pins for that period
    bool unpins{false};                          // removes the pin
    std::optional<TaskPinReviewAction> review{}; // keeps or clears a pin under review

    friend bool operator==(const TaskPinMenuEntry &, const TaskPinMenuEntry &) = default;
};

// The texts and choices of a task's pin, due and reminder controls; the
// compact form (a side pane) shortens some.
struct TaskPropertiesText
{
    // "Pinned: Today", or "Today" compact.
    static QString pinLabel(TaskPinClassification classification, bool compact);
    static QList<TaskPinMenuEntry> pinMenu(TaskPinClassification classification);

    // The due label's text, "Add due date" without one; compact drops "Due ".
    static QString dueLabel(const TaskItem &task, const QDateTime &now, const TaskCalendar &calendar, bool compact,
        const QLocale &locale = QLocale());

    // Whether the reminder control shows: not for a finished task without one.
    static bool showsReminder(const TaskItem &task);
    // "Remind Mar 6, 2026, 8:00 AM", "Reminded …" once sent; without one
    // "Add reminder", or "Remind" compact.
    static QString reminderLabel(const TaskItem &task, const TaskCalendar &calendar, bool compact,
        const QLocale &locale = QLocale());
    // The presets in menu order with their texts.
    static QList<std::pair<TaskReminderPreset, QString>> reminderPresets();
};

} // namespace quorell

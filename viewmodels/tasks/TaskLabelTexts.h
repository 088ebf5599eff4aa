#pragma once

#include "models/tasks/TaskItem.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell {

// How a task's labels stand in one row: the first three as chips, the rest
// behind a "+N" menu.
struct TaskLabelsRow
{
    QList<TaskLabel> chips{};
    QList<TaskLabel> overflow{};
    QString overflowTitle{};          // "+2"; empty without overflow
    QString overflowAccessibleName{}; // "2 more labels"

    friend bool operator==(const TaskLabelsRow &, const TaskLabelsRow &) = default;
};

TaskLabelsRow taskLabelsRow(const QList<TaskLabel> &labels);
// The one menu that stands in for the row: "1 label", "3 labels".
QString taskLabelsCompactTitle(qsizetype count);

} // namespace quorell

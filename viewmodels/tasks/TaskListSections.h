#pragma once

#include "models/tasks/TaskItem.h"
#include "viewmodels/tasks/TaskGrouping.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class BoardColumn;

// What the task list shows below its mention sections and review prompt,
// and the words and sizes of the list's and the board's own controls. Pure:
// the list content rebuilds from these at every publish.
namespace tasklist {

// A titled run of task rows: a pinned section or a group's.
struct Section
{
    // Its identity among the list's sections: "today", "week" or the group's heading.
    QString key{};
    QString title{};
    QList<TaskItem> tasks{};
    // Only the open group's, in a wyrle's list once it has loaded.
    bool showsNewTaskLine{false};

    friend bool operator==(const Section &, const Section &) = default;
};

struct SectionInput
{
    const QList<TaskItem> &pinnedToday;
    const QList<TaskItem> &pinnedThisWeek;
    const QList<TaskListGroupedTasks> &grouped;
    bool isWyrleScope{false};
    bool hasLoaded{false};
};

// Today, This week, then Needs you, Agents are on it and Open: each only
// with tasks, but an empty Open still shows in a loaded wyrle's list so its
// new-task line can be reached.
QList<Section> sections(const SectionInput &input);
// The finished tasks of the Done section: those of the done group.
QList<TaskItem> doneTasks(const QList<TaskListGroupedTasks> &grouped);

// The empty state's description, once a loaded list holds no task at all
// (before any label filter); none otherwise.
std::optional<QString> emptyDescription(bool isWyrleScope, bool hasLoaded, bool hasTasks);

// The Done toggle of the list and of the board's Done column.
QString doneToggleText(qsizetype count);           // "Done · 3"
QString doneToggleAccessibleName(qsizetype count); // "Done, 3"
QString doneToggleValue(bool showsDone);           // "Shown" / "Hidden"
QString doneToggleHint();

// The outer width of every board column: 240 before the board is measured,
// else a quarter of what the four columns share, never under 220.
double boardColumnWidth(double boardWidth);
// "To do, 1 task", "Done, 0 tasks": every task of the column, also collapsed.
QString boardColumnAccessibleName(const BoardColumn &column, qsizetype count);

} // namespace tasklist

} // namespace quorell

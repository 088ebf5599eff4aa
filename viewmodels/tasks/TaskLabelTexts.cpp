/*
 * Splits a task's labels into at most three chips and an overflow list, and words the counts.
 */
#include "viewmodels/tasks/TaskLabelTexts.h"

#include <algorithm>

namespace quorell {

namespace {

constexpr qsizetype taskLabelChipCount = 3;

} // namespace

TaskLabelsRow taskLabelsRow(const QList<TaskLabel> &labels)
{
    // first() needs a count within the list, so min keeps two labels from being asked for three.
    TaskLabelsRow row{.chips = labels.first(std::min(labels.size(), taskLabelChipCount))};
    // Five labels leave two here, titled "+2"; exactly three leave the overflow fields empty.
    if (labels.size() > taskLabelChipCount) {
        row.overflow = labels.sliced(taskLabelChipCount);
        const QString count = QString::number(row.overflow.size());
        row.overflowTitle = u'+' + count;
        row.overflowAccessibleName = count + QStringLiteral(" more labels");
    }
    return row;
}

QString taskLabelsCompactTitle(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 label") : QString::number(count) + QStringLiteral(" labels");
}

} // namespace quorell

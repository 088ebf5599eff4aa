/*
 * Shows a task's write-back text as a small wrapped label; the look is set once, the text by each
 * setTask.
 */
#include "ui/tasks/TaskWriteBackLine.h"

#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"

namespace quorell {

TaskWriteBackLine::TaskWriteBackLine(const TaskItem &task, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(appFootnote(this));
    setStoneRole(*this, QPalette::WindowText, StoneColor::textTertiary);
    setTask(task);
}

void TaskWriteBackLine::setTask(const TaskItem &task)
{
    setObjectName(QStringLiteral("task-write-back:") + task.id);
    const std::optional<QString> text = task.writeBackText();
    setText(text.value_or(QString()));
    // Follows whether there is a text, not its length: an empty optional hides the label.
    setVisible(text.has_value());
}

} // namespace quorell

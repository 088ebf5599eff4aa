/*
 * Builds editable task values by copying fields out of the agent's tasks, so that edits leave the
 * mode's own tasks untouched.
 */
#include "viewmodels/chat/EditableTask.h"

#include "base/text/UUID.h"
#include "models/chat/AgentTask.h"
#include "viewmodels/chat/TurnSteeringMode.h"

namespace quorell {

EditableTask EditableTask::from(const AgentTask &task)
{
    return EditableTask{.id = task.id, .title = task.title, .completed = task.completed};
}

EditableTask EditableTask::added()
{
    // The fresh id keeps two blank tasks apart, as their other fields are equal.
    return EditableTask{.id = text::newUuid(text::LetterCase::upper), .title = QString(), .completed = false};
}

QList<EditableTask> editableTasks(const TurnSteeringMode &mode)
{
    QList<EditableTask> tasks;
    for (const AgentTask &task : mode.pausedTasks())
        tasks.append(EditableTask::from(task));
    return tasks;
}

} // namespace quorell

#pragma once

#include "models/tasks/TaskMention.h"
#include "ui/tasks/MentionRow.h"

namespace quorell {

// One item of a connected app that mentions the user, with a link to the
// item; GitHub items show their title too. Object name
// "task-mention:<app>:<key>".
class TaskMentionRow final : public MentionRowOf<TaskMention>
{
    Q_OBJECT

public:
    using MentionRowOf::MentionRowOf;
};

// The key of the mention's row among the rows of its kind, and what the row
// shows at now.
inline QString mentionRowKey(const TaskMention &mention)
{
    return mention.id();
}
MentionRowLook mentionRowLook(const TaskMentionRowFields &fields, const QDateTime &now);

} // namespace quorell

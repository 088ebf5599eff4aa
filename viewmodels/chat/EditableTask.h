#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell {

struct AgentTask;
struct TurnSteeringMode;

// The steering overlay's editable copy of a task the agent reported, or of
// one the user added there. Identified by id.
struct EditableTask
{
    QString id{};
    QString title{};
    bool completed{false};

    static EditableTask from(const AgentTask &task);
    // A new empty, unticked task under a fresh upper-case UUID.
    static EditableTask added();

    friend bool operator==(const EditableTask &, const EditableTask &) = default;
};

// One copy per task of a paused mode, in its order; none for a question.
QList<EditableTask> editableTasks(const TurnSteeringMode &mode);

} // namespace quorell

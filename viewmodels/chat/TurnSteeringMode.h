#pragma once

#include "models/chat/AgentTask.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <variant>

namespace quorell {

// What the steering overlay asks of the user while a turn waits: a paused
// turn with its tasks, or a question to answer. Two paused modes are equal
// whatever their tasks (the overlay seeds its task list once, so a new list
// is no new mode); two questions only when their texts are.
struct TurnSteeringMode
{
    struct Paused
    {
        QList<AgentTask> tasks;
        friend bool operator==(const Paused &, const Paused &) = default;
    };
    struct AwaitingUser
    {
        QString question;
        friend bool operator==(const AwaitingUser &, const AwaitingUser &) = default;
    };

    std::variant<Paused, AwaitingUser> kind;

    static TurnSteeringMode paused(QList<AgentTask> tasks) { return {Paused{std::move(tasks)}}; }
    static TurnSteeringMode awaitingUser(QString question) { return {AwaitingUser{std::move(question)}}; }

    // The paused mode's tasks; none while a question waits.
    QList<AgentTask> pausedTasks() const;

    friend bool operator==(const TurnSteeringMode &a, const TurnSteeringMode &b);
};

} // namespace quorell

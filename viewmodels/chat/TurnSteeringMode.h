#pragma once

#include "models/chat/AgentTask.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <variant>

namespace quorell {

// What the steering overlay asks of the user while a turn waits: a paused
// turn with its tasks, or a question to answer. Equal only as the same kind
// with equal values.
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

    friend bool operator==(const TurnSteeringMode &, const TurnSteeringMode &) = default;
};

} // namespace quorell

/*
 * Reads the variant by asking which alternative it holds, so a mode of the other kind yields an
 * empty task list.
 */
#include "viewmodels/chat/TurnSteeringMode.h"

namespace quorell {

QList<AgentTask> TurnSteeringMode::pausedTasks() const
{
    if (const auto *paused = std::get_if<Paused>(&kind))
        return paused->tasks;
    return {};
}

bool operator==(const TurnSteeringMode &a, const TurnSteeringMode &b)
{
    if (a.kind.index() != b.kind.index())
        return false;
    // The kinds match here, so std::get on b can't throw.
    if (const auto *question = std::get_if<TurnSteeringMode::AwaitingUser>(&a.kind))
        return question->question == std::get<TurnSteeringMode::AwaitingUser>(b.kind).question;
    return true;
}

} // namespace quorell

/*
 * Starts the task that reads a session's stream and clears its handle when it finishes, and picks
 * the name to show for the answering agent.
 */
#include "services/streaming/StreamingSession.h"

#include "models/workspace/Thread.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

void StreamingSession::startStreamingTask(std::function<QCoro::Task<void>(CancellationToken)> body)
{
    const TaskHandle task = startTaskLater(std::move(body));
    streamingTask = task;
    // Holds the session weakly: a session released first is left alone.
    startTaskLater([session = QPointer(this), task](CancellationToken) -> QCoro::Task<void> {
        co_await task.finished();
        // A newer task may have taken the handle while this one was finishing; clearing it then
        // would make a running stream look ended.
        if (session && session->streamingTask == task)
            session->streamingTask.reset();
    });
}

QString StreamingSession::answeringAgentName(const std::optional<Thread> &storedThread) const
{
    if (agentDisplayName)
        return *agentDisplayName;
    if (roleId) {
        for (const Role &role : roles) {
            if (role.id == *roleId)
                return role.name;
        }
    }
    if (storedThread) {
        // The latest turn's name counts only if that turn is this one or an earlier one of the
        // same run; otherwise the thread's own name is next.
        if (const auto &latest = storedThread->latestTurn;
            latest && latest->agentName && (latest->turnId == m_turnId || earlierTurnIds.contains(latest->turnId)))
            return *latest->agentName;
        if (storedThread->agentName)
            return *storedThread->agentName;
    }
    return QStringLiteral("the agent");
}

} // namespace quorell

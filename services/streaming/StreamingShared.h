#pragma once

#include "models/chat/TurnStateSnapshot.h"
#include "services/streaming/StreamingSession.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>

#include <functional>

namespace quorell {

class AnalyticsService;
class Clock;
class StreamingSessionRegistry;
class TaskGroup;
class ThreadTurnRecords;

// What the streaming manager shares with each of its jobs, all of it the
// manager's and held by reference: where sessions are written, the records
// that outlive them, the task group their detached work runs in (it ends
// with the manager), the clock, what every new session is made with, and the
// two operations more than one job calls. What only one job uses, that job
// keeps.
struct StreamingShared
{
    StreamingSessionRegistry &registry;
    ThreadTurnRecords &records;
    TaskGroup &tasks;
    Clock &clock;
    AnalyticsService &analytics;
    const StreamingSession::Dependencies &session;
    // The manager's turn-state load.
    const std::function<QCoro::Task<TurnStateSnapshot>(QString turnId)> &loadTurnState;
    // Optional: called in place of watching a sent or restored turn.
    const std::function<void(const QString &threadId, const QString &turnId)> &turnObservationTargetHook;
};

} // namespace quorell

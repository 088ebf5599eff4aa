#pragma once

#include "base/async/Cancellation.h"
#include "base/ref/OptionalRef.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class APIClient;
class ChatStreamingManager;
class Clock;
class RoleService;
class ThreadService;
class UserDefaults;

// The task list's live work that is more than one request: following a
// hand-off turn to the turn it ended in, opening a task's thread with the
// agent a new thread would start with, and starting an agent's turn there.
// Main thread only; nothing is kept between calls.
namespace taskslive {

// The state of the last turn of the chain that starts at turnId, each turn
// fetched for account and the next one named by continuedByTurnId. A turn
// met again ends the walk at the one in hand, so a chain that loops back
// still ends. The first failed fetch fails the walk.
QCoro::Task<TurnStateSnapshot> lastTurnState(QString turnId, std::optional<QString> account, APIClient &api,
    CancellationToken token = {});

struct ThreadCreation
{
    RoleService &roles;
    // The signed-in account's thread service; none while signed out.
    std::function<OptionalRef<ThreadService>()> threads;
    // Where the agent last used for a new thread of a wyrle is kept.
    const UserDefaults &defaults;
};

// A new thread of the wyrle titled after text, for account. Without an agent
// id the agent is the one a new thread of the wyrle starts with (none in a
// wyrle without agents); the role load's failure fails it. APIError
// noAuthToken without an account, after the role load and before anything
// is created.
QCoro::Task<Thread> createTaskThread(ThreadCreation services, QString text, QString wyrleId,
    std::optional<QString> agentId, std::optional<QString> account, CancellationToken token = {});

// Sends text to the thread, as agent when one is given, and waits for the
// started turn's id, looking every 200 ms while the thread's session is
// still sending without one. None when the send is refused, stops without a
// turn, or the wait is cancelled. Never fails.
QCoro::Task<std::optional<QString>> startTaskTurn(ChatStreamingManager &streaming, Clock &clock, Thread thread,
    QString text, std::optional<Role> agent, CancellationToken token = {});

} // namespace taskslive

} // namespace quorell

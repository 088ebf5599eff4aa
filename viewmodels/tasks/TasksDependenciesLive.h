#pragma once

#include "base/async/Cancellation.h"
#include "base/ref/OptionalRef.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class ChatStreamingManager;
class Clock;
class RoleService;
class ThreadService;
class UserDefaults;

// The task list's live work that is more than one request: opening a task's
// thread with the agent a new thread would start with, and starting an
// agent's turn there. Main thread only; nothing is kept between calls.
namespace taskslive {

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

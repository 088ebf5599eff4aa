#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"

#include <QtCore/QObject>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace quorell {

class BackendReachability;
class Clock;

// While the backend does not answer, asks it again: first 2 seconds after
// it was found away, then after waits that double up to longestWait, until
// a reply comes. A window the person only looks at sends nothing of its own,
// and it is that reply which ends the away notice and reloads what failed
// (or, from a backend that forgot the session, brings the sign-in). One per
// signed-in account, asking through its client; it ends with the account.
// Main thread only.
class BackendRecheck final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        BackendReachability &reachability;
        Clock &clock;
        // One request through the account's client, which tells the
        // reachability what it found; may fail.
        std::function<QCoro::Task<void>(CancellationToken token)> ask;
    };

    // The most the backend's return goes unseen.
    static constexpr std::chrono::seconds longestWait{10};
    // The wait before ask n (from 0) of one time away.
    static std::chrono::milliseconds wait(int attempt);

    explicit BackendRecheck(Dependencies dependencies, QObject *parent = nullptr);
    ~BackendRecheck() override;

    // Asks are due while the backend is away.
    bool isAsking() const;

private:
    void followReachability();
    QCoro::Task<void> askUntilAnswered(CancellationToken token);

    Dependencies m_deps;
    std::optional<TaskHandle> m_asking;
    TaskGroup m_tasks;
};

} // namespace quorell

#pragma once

#include "base/async/TaskGroup.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace quorell {

class LocalAgentService;

// Turns the switches and the signed-in account into one connect or
// disconnect: a burst of triggers gives one sync, 0.4 s after the last. The
// agent identity belongs to one account; a sync or connect for anybody else
// resets it first. Debounced syncs are guarded by a generation, so the
// sign-out's bump drops every sync still waiting. Main thread only.
class LocalAgentAccountSync final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds debounceDelay{400};

    explicit LocalAgentAccountSync(LocalAgentService &service);

    quint64 syncDebounceGeneration() const { return m_syncDebounceGeneration; }
    void advanceSyncDebounceGeneration() { ++m_syncDebounceGeneration; }
    void scheduleSync();
    QCoro::Task<void> syncWithSignedInAccount();
    QCoro::Task<void> verifyAccountBinding(std::optional<QString> uid);
    QCoro::Task<void> resetAccountBinding();

private:
    // Drops the relay-wanted mark unless the backend lists a Claude account
    // bound to this machine; a failed load changes nothing.
    QCoro::Task<void> checkRelayAccount(QString uid);

    LocalAgentService &m_service;
    quint64 m_syncDebounceGeneration = 0;
    TaskGroup m_tasks;
};

} // namespace quorell

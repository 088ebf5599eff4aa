#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/time/Clock.h"
#include "services/notifications/PresenceReportState.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorell {

// Stands between the many places that ask for a presence report and the
// backend: one report on its way at a time, only the newest one waiting
// behind it (an older waiting one is dropped unsent), a repeat of the last
// report that went through held back for the repeat interval, and a
// foreground report sent only while the owner's gate lets it. There is no
// timer: a report is repeated only when the owner submits it again. Main
// thread only; the owner keeps one for its whole life.
class PresenceReportCoordinator final
{
public:
    // The report waiting for its turn; a forced one skips the repeat check.
    struct PendingReport
    {
        PresenceReportState state;
        bool force = false;
    };

    struct Dependencies
    {
        // How long an identical report stays held back after it went through.
        std::chrono::milliseconds repeatInterval;
        // The repeat interval is aged on its continuous time, so a wall clock
        // set back holds nothing back.
        Clock &clock;
        // Delivers a report; returns once it was delivered or failed.
        std::function<QCoro::Task<void>(PresenceReportState state)> send;
        // Asked, without side effects, just before a foreground report goes;
        // none lets every report go.
        std::function<bool(const PresenceReportState &state)> mayDispatch{};
    };

    explicit PresenceReportCoordinator(Dependencies dependencies);
    ~PresenceReportCoordinator();
    PresenceReportCoordinator(const PresenceReportCoordinator &) = delete;
    PresenceReportCoordinator &operator=(const PresenceReportCoordinator &) = delete;

    // Puts the report in the waiting slot and returns once nothing waits and
    // nothing is on its way, which may take reports submitted after it. The
    // caller never learns whether its own report went, and it never fails
    // (a coordinator destroyed meanwhile ends it with Cancelled).
    QCoro::Task<void> submit(PresenceReportState state, bool force = false);

    bool isIdle() const { return !m_pending && !m_drainTask; }

private:
    QCoro::Task<void> drain();
    bool repeatsLastSuccess(const PresenceReportState &state) const;

    Dependencies m_deps;
    std::optional<PendingReport> m_pending;
    // The drain under way, or one that ended and no waiter has cleared yet.
    std::optional<TaskHandle> m_drainTask;
    std::optional<PresenceReportState> m_lastSuccessfulState;
    std::optional<Clock::Instant> m_lastSuccessfulAt;
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
    // Last: the drain ends before the state it uses.
    TaskGroup m_tasks;
};

} // namespace quorell

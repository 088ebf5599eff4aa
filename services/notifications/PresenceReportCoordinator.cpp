#include "services/notifications/PresenceReportCoordinator.h"

#include "base/async/GuardedAwait.h"

#include <utility>

namespace quorell {

PresenceReportCoordinator::PresenceReportCoordinator(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

PresenceReportCoordinator::~PresenceReportCoordinator() = default;

QCoro::Task<void> PresenceReportCoordinator::submit(PresenceReportState state, bool force)
{
    const std::weak_ptr<const bool> alive = m_lifetime;
    m_pending = PendingReport{.state = std::move(state), .force = force};
    for (;;) {
        if (m_pending && !m_drainTask)
            m_drainTask = m_tasks.startLater([this](CancellationToken) { return drain(); });
        if (isIdle())
            co_return;
        // Every submitter waits for the same drain; the first to see it end
        // clears it, and a report that came meanwhile starts the next one.
        const TaskHandle drainTask = *m_drainTask;
        co_await guarded(alive, drainTask.finished());
        if (m_drainTask == drainTask)
            m_drainTask.reset();
    }
}

QCoro::Task<void> PresenceReportCoordinator::drain()
{
    const std::weak_ptr<const bool> alive = m_lifetime;
    while (m_pending) {
        // The checks are made now, not when the report was submitted.
        const PendingReport report = std::move(*m_pending);
        m_pending.reset();
        if (!report.force && repeatsLastSuccess(report.state))
            continue;
        if (report.state.foreground && m_deps.mayDispatch && !m_deps.mayDispatch(report.state))
            continue;
        // A failed report is dropped, and the last success stays as it was,
        // so the next identical report goes at once. Made before the co_await,
        // as a task in a loop must be for GCC 12 (docs/architecture.md, the
        // toolchain's traps).
        QCoro::Task<Settled<void>> sending = guarded(alive, settled([&] { return m_deps.send(report.state); }));
        const Settled<void> sent = co_await std::move(sending);
        if (!sent.failure) {
            m_lastSuccessfulState = report.state;
            m_lastSuccessfulAt = m_deps.clock.monotonicNow();
        }
    }
}

bool PresenceReportCoordinator::repeatsLastSuccess(const PresenceReportState &state) const
{
    return m_lastSuccessfulAt && m_lastSuccessfulState == state
        && m_deps.clock.monotonicNow() - *m_lastSuccessfulAt < m_deps.repeatInterval;
}

} // namespace quorell

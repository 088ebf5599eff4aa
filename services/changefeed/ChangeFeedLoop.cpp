/*
 * Decides when the change feed is read: one loop task reads, then sleeps until the next read is
 * due. Eligibility, account and network reports can each lead to startLoop, which replaces the
 * running loop, so the new one reads at once instead of waiting out a sleep. A loop knows it was
 * replaced when loopGeneration no longer matches its own number. A read is followed by a drain
 * that refreshes the marked scopes. A disabled feed ends the loop until an account switch or
 * workspaceFeedUpdated clears the flag.
 */
#include "services/changefeed/ChangeFeedClient.h"

#include "base/async/Guarded.h"
#include "base/async/GuardedAwait.h"
#include "platform/session/NetworkPathMonitor.h"
#include "services/changefeed/ChangeFeedEligibility.h"
#include "services/changefeed/ChangeFeedLog.h"

#include <QtCore/QTimer>

namespace quorell {

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::seconds kPollInterval = 10s;
// The cadence once kSlowAfterFailures reads in a row have failed.
constexpr std::chrono::seconds kSlowPollInterval = 60s;
constexpr qint64 kSlowAfterFailures = 3;
constexpr std::chrono::seconds kGraceStop = 60s;

} // namespace

void ChangeFeedClient::activate()
{
    // m_eligibility doubles as the "already active" mark, so a second call connects nothing twice.
    if (m_eligibility)
        return;
    const QPointer<ChangeFeedClient> self(this);
    m_eligibility = std::make_unique<ChangeFeedEligibility>(
        ChangeFeedEligibility::Sources{.windows = m_monitors.windows, .session = m_monitors.session},
        [self](bool eligible) {
            if (self)
                self->eligibilityDidChange(eligible);
        });
    m_eligibility->start();

    // Each report runs as a task of its own, after the one that reported.
    const auto scheduleAccountDidChange = [self] {
        if (self)
            QTimer::singleShot(0, self, guarded([self] { self->accountDidChange(); }));
    };
    m_accountObservation = m_monitors.observeAccount(this, scheduleAccountDidChange);
    scheduleAccountDidChange();

    m_pathMonitor = connect(&m_monitors.networkPath, &NetworkPathMonitor::pathChanged, this,
        guarded([this](bool satisfied) { networkPathDidChange(satisfied); }), Qt::QueuedConnection);
    m_monitors.networkPath.start();
}

void ChangeFeedClient::accountDidChange()
{
    // startLoop replaces a running loop, so a report that leaves the account as it was starts one
    // only when none is held.
    const std::optional<QString> before = m_state.account;
    syncAccount();
    if (m_state.account != before || !m_loopTask)
        startLoop();
}

void ChangeFeedClient::startLoop()
{
    // Stopped before the checks, so a lost account or a disabled feed ends the old loop even
    // though no new one starts.
    stopLoop();
    if (!m_state.isEligible || !m_deps.currentAccount() || m_state.isDisabled)
        return;
    m_state.loopGeneration += 1;
    const qint64 generation = m_state.loopGeneration;
    const QPointer<ChangeFeedClient> self(this);
    m_loopTask = m_tasks.startLater([self, generation](CancellationToken token) -> QCoro::Task<void> {
        if (self)
            co_await self->runLoop(generation, token);
    });
}

QCoro::Task<void> ChangeFeedClient::runLoop(qint64 generation, CancellationToken token)
{
    while (!token.isCancelled() && m_state.loopGeneration == generation) {
        // The cadence runs from the start of one read to the start of the next.
        const Clock::Instant start = m_deps.now();
        co_await guarded(this, pollNow(token));
        if (m_state.loopGeneration != generation || m_state.isDisabled || token.isCancelled()) {
            // A later account report finds no loop and starts one.
            if (m_state.loopGeneration == generation)
                m_loopTask.reset();
            co_return;
        }
        const std::chrono::seconds interval =
            m_state.consecutiveFailures >= kSlowAfterFailures ? kSlowPollInterval : kPollInterval;
        // A read of 4 s leaves 6 s of a 10 s interval; one of 12 s leaves nothing and the next
        // read starts at once.
        const auto remaining = interval - (m_deps.now() - start);
        if (remaining > remaining.zero()) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(remaining);
            co_await guarded(this, m_deps.sleep(wait, token));
        }
    }
}

QCoro::Task<void> ChangeFeedClient::pollNow(CancellationToken token)
{
    const QPointer<ChangeFeedClient> self(this);
    syncAccount();
    if (!m_state.account)
        co_return;
    // poll gives no result: the drain starts after a failed or skipped read too, which is how
    // scopes whose back-off has run out get their retry.
    co_await poll(token);
    if (self && !m_state.isDisabled && !token.isCancelled())
        startDrain();
}

void ChangeFeedClient::eligibilityDidChange(bool eligible)
{
    m_deps.eligibilityChanged(eligible);
    if (eligible) {
        if (m_graceStop) {
            m_graceStop->cancel();
            m_graceStop.reset();
        }
        // isEligible drops at the start of the grace period, so coming back within it still passes
        // here and restarts the loop.
        if (m_state.isEligible)
            return;
        m_state.isEligible = true;
        m_state.consecutiveFailures = 0;
        m_state.refreshFailures.clear();
        m_state.backoffResets += 1;
        startLoop();
        return;
    }
    if (!m_state.isEligible)
        return;
    m_state.isEligible = false;
    // The loop keeps reading through the grace period.
    const QPointer<ChangeFeedClient> self(this);
    m_graceStop = m_tasks.startLater([self](CancellationToken token) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QCoro::Task<void> waiting = self->m_deps.sleep(kGraceStop, token);
        co_await guarded(self, std::move(waiting));
        if (!token.isCancelled())
            self->stopLoop();
    });
}

void ChangeFeedClient::networkPathDidChange(bool satisfied)
{
    if (!satisfied || m_state.networkWasSatisfied) {
        m_state.networkWasSatisfied = satisfied;
        return;
    }
    // Taken before the marks are cleared below, which would hide the trouble. Without trouble the
    // loop keeps its cadence; with it, a loop in its 60 s sleep is replaced and reads at once.
    const bool hadTrouble = m_state.consecutiveFailures > 0 || !m_state.refreshFailures.isEmpty();
    m_state.refreshFailures.clear();
    m_state.backoffResets += 1;
    if (hadTrouble) {
        m_state.consecutiveFailures = 0;
        startLoop();
    }
    m_state.networkWasSatisfied = true;
}

void ChangeFeedClient::workspaceFeedUpdated(const std::optional<WorkspaceChangeFeed> &feed)
{
    if (!m_state.isDisabled || !feed || !feed->enabled || !m_state.account || feed->firebaseUserID != *m_state.account)
        return;
    m_state.isDisabled = false;
    qCInfo(lcSync).noquote() << "feed enabled again";
    // Changes made while the feed was off were not read, so the retained scopes and open threads
    // are marked. startLoop comes last because it refuses while isDisabled is set.
    restartFromCursor(StoredCursor{.cursor = feed->cursor, .epoch = feed->epoch});
    startLoop();
}

} // namespace quorell

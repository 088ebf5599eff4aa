// The connection test of one AI connection: a fresh health check, its
// provider-setup attempt, and a result that shows for a while.
#include "viewmodels/settings/ProviderKeysViewModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/time/Clock.h"
#include "models/workspace/AccountConfigText.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "services/provideraccounts/ProviderAccountManaging.h"

#include <QtCore/QPointer>

namespace quorell {

ProviderAccountTestActionState ProviderKeysViewModel::testActionState(const QString &accountId) const
{
    return m_testActionStates.value(accountId);
}

// The account is taken by value because the coroutine reads it after suspending, when the caller's
// object may be gone. The cancelled, failed and answered paths each leave the testing phase, as an
// account left in it would refuse later tests.
QCoro::Task<void> ProviderKeysViewModel::testAccount(ProviderAccount account)
{
    const QString id = account.id;
    const QString provider = account.provider; // as stored
    if (testActionState(id).phase == Phase::testing)
        co_return;
    // Looked up before the insert below replaces the entry. The first test of an account has no
    // earlier id; a second one names the first, a third the second.
    const auto earlier = m_testAttempts.constFind(id);
    const ProviderSetupAttempt attempt = m_deps.setupAnalytics.startProviderSetupAttempt(ProviderSetupAction::test,
        provider, ProviderSetupOrigin::manual, std::nullopt,
        earlier == m_testAttempts.cend() ? std::nullopt : std::optional<QString>(earlier->id),
        selectedConnection(provider, configText(account.accountConfig, QStringLiteral("transport")),
            configText(account.accountConfig, QStringLiteral("gateway_url"))));
    m_testAttempts.insert(id, attempt);
    // Set before the first suspension, so a second call for the same account meets the check above
    // and ends without an attempt of its own.
    setTestActionState(id, {.phase = Phase::testing});
    m_deps.setupAnalytics.trackProviderSetupStarted(attempt);

    const auto [health, failure] =
        co_await guarded(this, settled(m_deps.accounts.checkHealth(id, account.configurationKey(), true, false, {})));
    if (isCancellationError(failure)) { // another user signed in meanwhile: nothing to show
        // The idle state drops the row's entry. The test is not counted as finished and logs no
        // result, yet its attempt stays stored as the earlier one for the next test.
        setTestActionState(id, {});
        co_return;
    }
    if (failure) {
        const AnalyticsFailureCategory category = analyticsFailureCategory(failure);
        m_deps.setupAnalytics.logProviderSetupResult(attempt, ProviderSetupOutcome::failure, category,
            resolveProviderSetupRoute(provider, std::nullopt, std::nullopt, {}));
        setTestActionState(id, {.phase = Phase::failure, .message = errorMessage(failure)});
        // Must follow setTestActionState, which removes the account's entry here whatever the new
        // phase is; in the other order the failure would be lost at once.
        m_shownTestFailures.insert(id, {.attempt = attempt, .category = category});
        m_notifier.notify(Field::shownTestFailures);
        m_deps.analytics.trackError(QStringLiteral("provider_test"), failure, QStringLiteral("ProviderKeysView"));
        countFinishedTest(id);
        co_return;
    }

    const TextMap details = health->details.value_or(TextMap{});
    const auto resolution = resolveProviderSetupRoute(provider, std::nullopt, health->status, details);
    const bool healthy = health->status == QLatin1String("healthy");
    if (healthy) {
        m_deps.setupAnalytics.logProviderSetupResult(attempt, ProviderSetupOutcome::success, std::nullopt, resolution);
        setTestActionState(id, {.phase = Phase::success, .message = QStringLiteral("Connection successful!")});
    } else {
        const AnalyticsFailureCategory category = failureCategoryForHealthStatus(health->status, details);
        m_deps.setupAnalytics.logProviderSetupResult(attempt, ProviderSetupOutcome::failure, category, resolution);
        // A message that is present but empty is shown as it is; the fixed text stands in only
        // when the key is missing.
        const auto message = details.constFind(QStringLiteral("message"));
        setTestActionState(id,
            {.phase = Phase::failure,
                .message = message == details.cend() ? QStringLiteral("Connection failed") : *message});
        m_shownTestFailures.insert(id, {.attempt = attempt, .category = category});
        m_notifier.notify(Field::shownTestFailures);
    }
    m_deps.analytics.trackProviderHealthCheck(provider, healthy);
    // The result is already on show and its clearing timer runs during the load. The count rises
    // only after load() returns, so whoever reacts to finishedTests does so after the refresh
    // attempt.
    co_await load();
    countFinishedTest(id);
}

void ProviderKeysViewModel::testFailureShown(const QString &accountId)
{
    // The entry goes when the result is cleared or a new test begins, so a call that arrives after
    // that logs nothing.
    const auto shown = m_shownTestFailures.constFind(accountId);
    if (shown == m_shownTestFailures.cend())
        return;
    // Sent once per attempt: a row that shows it again logs nothing new.
    m_deps.setupAnalytics.logProviderSetupEvent(QStringLiteral("provider_setup_error_shown"), shown->attempt,
        {{QStringLiteral("failure_category"), json::rawValue(shown->category)}});
}

void ProviderKeysViewModel::setTestActionState(const QString &accountId, ProviderAccountTestActionState state)
{
    // An older timer must be stopped, because clearShownResult compares only the state. With a
    // display time of 5 s, a success at 0 s and an equal one at 3 s, the first timer would
    // otherwise clear the second at 5 s, after only 2 s.
    if (const auto clearing = m_testResultClearTasks.constFind(accountId); clearing != m_testResultClearTasks.cend()) {
        clearing->cancel();
        m_testResultClearTasks.erase(clearing);
    }
    removeShownTestFailure(accountId);
    if (state.phase == Phase::idle) {
        if (m_testActionStates.remove(accountId) > 0)
            m_notifier.notify(Field::testActionStates);
        return;
    }
    if (const auto current = m_testActionStates.constFind(accountId);
        current == m_testActionStates.cend() || *current != state) {
        m_testActionStates.insert(accountId, state);
        m_notifier.notify(Field::testActionStates);
    }
    if (state.phase == Phase::testing)
        return;
    // The task may outlast the view model, so it holds a guarded pointer and a reference to the
    // clock itself, and touches no member before checking self.
    const QPointer<ProviderKeysViewModel> self(this);
    m_testResultClearTasks.insert(accountId,
        startTaskNow([self, &clock = m_deps.clock, duration = m_testResultDisplayDuration, accountId,
                         state](CancellationToken token) -> QCoro::Task<void> {
            co_await clock.sleep(duration, token);
            if (self && !token.isCancelled())
                self->clearShownResult(accountId, state);
        }));
}

void ProviderKeysViewModel::clearShownResult(const QString &accountId, ProviderAccountTestActionState shown)
{
    const auto current = m_testActionStates.constFind(accountId);
    if (current == m_testActionStates.cend() || *current != shown) // a newer test owns the row
        return;
    m_testResultClearTasks.remove(accountId);
    m_testActionStates.remove(accountId);
    m_notifier.notify(Field::testActionStates);
    removeShownTestFailure(accountId);
}

void ProviderKeysViewModel::removeShownTestFailure(const QString &accountId)
{
    if (m_shownTestFailures.remove(accountId) > 0)
        m_notifier.notify(Field::shownTestFailures);
}

void ProviderKeysViewModel::countFinishedTest(const QString &accountId)
{
    // A first test creates the entry at 0 and makes it 1. Two tests with the same result still
    // give different counts.
    m_finishedTests[accountId] += 1;
    m_notifier.notify(Field::finishedTests);
}

} // namespace quorell

#include "localagent/service/LocalAgentAccountSync.h"

#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "localagent/service/LocalAgentDefaults.h"
#include "localagent/service/LocalAgentRelayConnection.h"
#include "localagent/service/LocalAgentRuntimes.h"
#include "localagent/service/LocalAgentService.h"
#include "localagent/service/LocalAgentSwitches.h"

#include <QtCore/QPointer>

namespace quorell {

LocalAgentAccountSync::LocalAgentAccountSync(LocalAgentService &service)
    : QObject(&service)
    , m_service(service)
{
}

void LocalAgentAccountSync::scheduleSync()
{
    // Earlier waits are left running: they find a newer generation when they wake.
    const quint64 generation = ++m_syncDebounceGeneration;
    const QPointer<LocalAgentAccountSync> self(this);
    Clock &clock = m_service.m_deps.clock;
    m_tasks.startLater([self, generation, &clock](CancellationToken token) -> QCoro::Task<void> {
        co_await guarded(self, clock.sleep(debounceDelay, token));
        if (self->m_syncDebounceGeneration != generation)
            co_return;
        co_await self->syncWithSignedInAccount();
    });
}

QCoro::Task<void> LocalAgentAccountSync::syncWithSignedInAccount()
{
    const LocalAgentService::Dependencies &deps = m_service.m_deps;
    const std::optional<QString> signedIn = deps.currentUserID();
    co_await guarded(this, verifyAccountBinding(signedIn));
    LocalAgentSwitches &switches = *m_service.m_switches;
    if (deps.isAuthenticated() && switches.isRelayWantedForCurrentUser() && !switches.isRelayAccountChecked()) {
        if (const std::optional<QString> uid = deps.currentUserID())
            co_await guarded(this, checkRelayAccount(*uid));
    }
    // Local tools count as on only while the stored switch agrees.
    const bool localToolsOn = switches.isUserEnabled() && m_service.m_defaults->isEnabled();
    const bool relayWanted = localToolsOn || switches.isRelayWantedForCurrentUser();
    if (deps.isAuthenticated() && relayWanted) {
        // No automatic connect after a refused registration.
        if (m_service.isFatalRegistrationError())
            co_return;
        co_await m_service.connect();
        co_return;
    }
    m_service.m_connection->resetReconnectAttempt();
    // While signed in, Claude runs already failing for an unavailable
    // folder go on reporting it.
    co_await m_service.disconnect(true, deps.isAuthenticated());
}

QCoro::Task<void> LocalAgentAccountSync::checkRelayAccount(QString uid)
{
    const std::optional<QList<ProviderAccount>> accounts =
        (co_await guarded(this, settled(m_service.m_deps.loadProviderAccounts(uid, m_service.m_lifetime.token()))))
            .value;
    // A failed load is checked again at the next sync.
    if (!accounts)
        co_return;
    LocalAgentSwitches &switches = *m_service.m_switches;
    if (switches.isRelayAccountChecked())
        co_return;
    switches.setRelayAccountChecked(true);
    if (!m_service.hasClaudeAccountBoundToThisMac(*accounts))
        switches.clearRelayWanted();
}

QCoro::Task<void> LocalAgentAccountSync::verifyAccountBinding(std::optional<QString> uid)
{
    const std::optional<QString> bound = m_service.m_defaults->account();
    if (!bound || uid == bound)
        co_return;
    co_await resetAccountBinding();
}

QCoro::Task<void> LocalAgentAccountSync::resetAccountBinding()
{
    m_service.m_connection->resetReconnectAttempt();
    m_service.setFatalRegistrationError(false);
    LocalAgentDefaults &defaults = *m_service.m_defaults;
    defaults.setAccount(std::nullopt);
    LocalAgentSwitches &switches = *m_service.m_switches;
    switches.forgetRelayWanted();
    switches.setRelayAccountChecked(false);
    // The next registration makes a new agent id.
    defaults.forgetAgentId();
    LocalAgentRuntimes &runtimes = m_service.m_deps.runtimes;
    co_await guarded(this, m_service.disconnect(true, false));
    runtimes.clearHermesLocalRunRecords();
}

} // namespace quorell

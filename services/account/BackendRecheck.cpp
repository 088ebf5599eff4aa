#include "services/account/BackendRecheck.h"

#include "api/client/BackendReachability.h"
#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

std::chrono::milliseconds BackendRecheck::wait(int attempt)
{
    const int exponent = std::clamp(attempt, 0, 3);
    return std::min<std::chrono::milliseconds>(std::chrono::seconds(2LL << exponent), longestWait);
}

BackendRecheck::BackendRecheck(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    connect(&m_deps.reachability, &BackendReachability::changed, this, &BackendRecheck::followReachability);
    followReachability();
}

BackendRecheck::~BackendRecheck() = default;

bool BackendRecheck::isAsking() const
{
    return m_asking && !m_asking->isFinished();
}

void BackendRecheck::followReachability()
{
    if (m_deps.reachability.isReachable()) {
        if (m_asking)
            m_asking->cancel();
        m_asking.reset();
        return;
    }
    if (isAsking())
        return;
    m_asking = m_tasks.startLater([this](CancellationToken token) { return askUntilAnswered(std::move(token)); });
}

QCoro::Task<void> BackendRecheck::askUntilAnswered(CancellationToken token)
{
    // The group cancels this loop before the object goes, and a cancelled
    // sleep throws; an ask may end the account, and this with it.
    const QPointer<BackendRecheck> self(this);
    for (int attempt = 0; !m_deps.reachability.isReachable(); ++attempt) {
        co_await m_deps.clock.sleep(wait(attempt), token);
        // Its failure is the reachability's to read. Named: GCC 12 may
        // destroy a temporary of the co_await twice.
        QCoro::Task<void> asking = m_deps.ask(token);
        co_await guarded(self, settled(std::move(asking)));
    }
}

} // namespace quorell

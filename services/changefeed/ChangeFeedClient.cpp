#include "services/changefeed/ChangeFeedClient.h"

#include "platform/logging/LoggingCategory.h"
#include "services/changefeed/ChangeFeedEligibility.h"
#include "services/changefeed/ChangeFeedLog.h"

namespace quorell {

QUORELL_LOGGING_CATEGORY(lcSync, "sync")

ChangeFeedClient::ChangeFeedClient(Dependencies dependencies, Monitors monitors, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_monitors(std::move(monitors))
{
}

ChangeFeedClient::~ChangeFeedClient() = default;

void ChangeFeedClient::syncAccount()
{
    std::optional<QString> signedIn = m_deps.currentAccount();
    if (signedIn == m_state.account)
        return;
    stopLoop();
    // Each drain removes its own entry when it ends.
    for (const TaskHandle &drain : std::as_const(m_drains))
        drain.cancel();
    std::optional<StoredCursor> saved = signedIn ? m_deps.loadCursor(*signedIn) : std::nullopt;
    m_state.switchAccount(std::move(signedIn), std::move(saved));
}

void ChangeFeedClient::stopLoop()
{
    m_state.readToken.reset();
    if (m_loopTask) {
        m_loopTask->cancel();
        m_loopTask.reset();
    }
    m_state.loopGeneration += 1;
}

bool ChangeFeedClient::isHealthy() const
{
    return m_state.isHealthy(m_deps.isWorkspaceReady());
}

QLatin1StringView ChangeFeedClient::logLabel(const SyncScope &scope)
{
    return quorell::logLabel(scope);
}

} // namespace quorell

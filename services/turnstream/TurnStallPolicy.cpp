#include "services/turnstream/TurnStallPolicy.h"

#include "models/chat/TurnStateSnapshot.h"
#include "models/turn/TurnRendererState.h"

#include <algorithm>
#include <cmath>

namespace quorell {

TurnStallPolicy::TurnStallPolicy()
    : TurnStallPolicy(Configuration{})
{
}

TurnStallPolicy::TurnStallPolicy(Configuration configuration)
    : m_configuration(configuration)
{
}

TurnStallPolicy::Sample TurnStallPolicy::sample(const TurnStateSnapshot &snapshot)
{
    const QString &status = snapshot.status;
    if (isTerminalTurnStatus(status))
        return Terminal{.status = status, .version = snapshot.version};
    if (status == QLatin1String("paused") || status == QLatin1String("awaiting_user")
        || status == QLatin1String("agent_unreachable"))
        return Suspending{.status = status, .version = snapshot.version};
    return Running{.version = snapshot.version, .hasObservableContent = hasObservableContent(snapshot.state)};
}

bool TurnStallPolicy::hasObservableContent(const TurnStateInner &state)
{
    return !state.answer.isEmpty() || !state.scratchpad.isEmpty() || !state.tasks.isEmpty()
        || !state.toolsInProgress.isEmpty() || !state.toolsCompleted.isEmpty();
}

void TurnStallPolicy::observe(const Sample &sample)
{
    if (m_lastObservedSample != sample) {
        recordProgress();
        m_lastObservedSample = sample;
    }
    m_isSuspended = std::holds_alternative<Suspending>(sample);
}

void TurnStallPolicy::recordProgress()
{
    m_consecutiveTransientErrors = 0;
    m_consecutiveNotFound = 0;
    m_consecutiveNoProgressRetries = 0;
}

void TurnStallPolicy::recordSuspension()
{
    recordProgress();
    m_isSuspended = true;
}

void TurnStallPolicy::recordStreamOpened()
{
    m_consecutiveNotFound = 0;
}

std::chrono::milliseconds TurnStallPolicy::retryDelayAfterTransientError()
{
    return backoffDelay(++m_consecutiveTransientErrors);
}

std::chrono::milliseconds TurnStallPolicy::retryDelayAfterNotFound()
{
    ++m_consecutiveNotFound;
    return backoffDelay(++m_consecutiveNoProgressRetries);
}

std::chrono::milliseconds TurnStallPolicy::retryDelayAfterNoProgress()
{
    return backoffDelay(++m_consecutiveNoProgressRetries);
}

std::chrono::milliseconds TurnStallPolicy::backoffDelay(qint64 attempt) const
{
    // Past 62 doublings every sensible base is far beyond the cap, and the
    // product stays finite.
    const int exponent = int(std::min<qint64>(std::max<qint64>(attempt, 1) - 1, 62));
    const double grown = std::ldexp(double(m_configuration.reconnectInterval.count()), exponent);
    if (grown >= double(m_configuration.maxRetryDelay.count()))
        return m_configuration.maxRetryDelay;
    return std::chrono::milliseconds(std::llround(grown));
}

} // namespace quorell

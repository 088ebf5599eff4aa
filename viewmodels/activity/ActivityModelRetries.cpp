// Keeping the resend marks true to what the streaming manager did with them.
#include "viewmodels/activity/ActivityModel.h"

#include "services/streaming/StreamingSession.h"

namespace quorell {

// True once a resend has nothing more to wait for, which lets pruneSettledProviderRetries drop its
// mark.
bool ActivityModel::isProviderRetrySettled(const QString &sourceTurnId) const
{
    const auto thread = m_providerRetryThreads.constFind(sourceTurnId);
    const SessionPtr stored = m_providerRetrySessions.value(sourceTurnId);
    // The stored session must still be the one the streaming manager holds for that thread. A
    // replaced or released session counts as not settled.
    if (thread == m_providerRetryThreads.cend() || !stored || m_deps.streaming.session(*thread) != stored)
        return false;
    // Settled means either a terminal turn, or a send that ended in an error before it got a turn
    // id. An idle session with neither an error nor a turn id stays unsettled.
    return stored->turnSessionStore().rendererState().isTerminal
        || (!stored->isSending && !stored->turnId() && stored->error());
}

std::optional<ActivityModel::RetryStartFailure> ActivityModel::providerRetryStartFailure(
    const QString &sourceTurnId) const
{
    const auto thread = m_providerRetryThreads.constFind(sourceTurnId);
    const SessionPtr stored = m_providerRetrySessions.value(sourceTurnId);
    if (thread == m_providerRetryThreads.cend() || !stored || m_deps.streaming.session(*thread) != stored)
        return std::nullopt;
    // Narrower than isProviderRetrySettled: a resend that got a turn id and failed later gives
    // nothing here.
    if (stored->isSending || stored->turnId() || !stored->error())
        return std::nullopt;
    return RetryStartFailure{.key = sourceTurnId, .threadId = *thread, .error = *stored->error()};
}

void ActivityModel::pruneSettledProviderRetries()
{
    // Walks a copy, because removeRetry assigns a new set to the member during the loop.
    const QSet<QString> keys = m_retryingProviderFailures;
    for (const QString &key : keys) {
        if (isProviderRetrySettled(key))
            removeRetry(key);
    }
}

void ActivityModel::removeRetry(const QString &key)
{
    m_providerRetryThreads.remove(key);
    m_providerRetrySessions.remove(key);
    // The member is left untouched until assign, which needs the old and the new set to tell
    // whether anything changed.
    QSet<QString> retrying = m_retryingProviderFailures;
    retrying.remove(key);
    m_notifier.assign(m_retryingProviderFailures, std::move(retrying), Field::retryingProviderFailures);
}

} // namespace quorell

#include "localagent/hermes/HermesLocalRun.h"

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "localagent/hermes/HermesRunEventMapping.h"
#include "models/chat/TurnReplies.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <exception>

namespace quorell {

namespace {

constexpr std::chrono::milliseconds longestPushPause{10'000};
constexpr std::chrono::milliseconds notBoundPauseStep{500};
constexpr int pushBackOffDoublings = 5;

// What a failed push asks of the loop.
enum class PushFailure {
    // The run key expired: wait for the next fact or resume.
    keyExpired,
    // The backend does not know yet that the run is relayed from here.
    notBound,
    // No such turn, or the backend refuses the run.
    refused,
    // The batch was not accepted as it is.
    unprocessable,
    other,
};

PushFailure pushFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &failure) {
        if (failure.caseAs<apierror::RunKeyExpired>())
            return PushFailure::keyExpired;
        if (const auto *http = failure.caseAs<apierror::HTTPError>()) {
            if (http->statusCode == 409)
                return http->message == QLatin1StringView("hermes_local_run_not_bound") ? PushFailure::notBound
                                                                                        : PushFailure::refused;
            if (http->statusCode == 404)
                return PushFailure::refused;
            if (http->statusCode == 422)
                return PushFailure::unprocessable;
        }
    } catch (...) {
    }
    return PushFailure::other;
}

} // namespace

void HermesLocalRun::startPushLoop()
{
    // The task holds the run weakly: a run that is gone pushes nothing.
    m_pushTask = startTaskLater([self = QPointer<HermesLocalRun>(this)](CancellationToken token) -> QCoro::Task<void> {
        if (self)
            co_await self->pushPending(std::move(token));
    });
}

void HermesLocalRun::removePendingThrough(qint64 p)
{
    // The merged texts belong to the last fact and go with it.
    if (!m_pending.isEmpty() && m_pending.last().p <= p)
        m_mergedDeltas.clear();
    m_pending.removeIf([p](const Fact &fact) { return fact.p <= p; });
}

QCoro::Task<void> HermesLocalRun::pushPending(CancellationToken token)
{
    Clock &clock = m_deps.clock;
    const auto pushFacts = m_deps.pushFacts;
    const QString turnId = m_turnId;
    int attempt = 0;
    while (!m_pending.isEmpty() && !m_didFinish) {
        settleMergedDeltas();
        const QList<Fact> batch = m_pending.first(std::min(m_pending.size(), maximumBatch));
        const qint64 firstP = batch.first().p;
        const qint64 lastP = batch.last().p;
        m_sentThroughP = std::max(m_sentThroughP, lastP);
        QJsonArray facts;
        for (const Fact &fact : batch)
            facts.append(QJsonObject{{QStringLiteral("p"), fact.p}, {QStringLiteral("event"), fact.event}});

        auto [reply, failure] = co_await guarded(this, settled(pushFacts(turnId, std::move(facts), token)));
        if (reply) {
            if (!m_isBound) {
                m_isBound = true;
                if (m_callbacks.onBound)
                    m_callbacks.onBound();
            }
            removePendingThrough(std::max(reply->p, firstP));
            if (HermesRunEventMapping::isTerminalFactStatus(reply->status)) {
                m_pushTask = TaskHandle();
                finish();
                co_return;
            }
            attempt = 0;
            continue;
        }

        std::chrono::milliseconds pause{0};
        switch (pushFailure(failure)) {
        case PushFailure::keyExpired:
            m_pushTask = TaskHandle();
            co_return;
        case PushFailure::notBound:
            ++attempt;
            pause = std::min(notBoundPauseStep * attempt, longestPushPause);
            break;
        case PushFailure::refused:
            m_pushTask = TaskHandle();
            finish();
            co_return;
        case PushFailure::unprocessable:
            removePendingThrough(lastP);
            continue;
        case PushFailure::other:
            if (token.isCancelled())
                co_return;
            ++attempt;
            pause = std::min(notBoundPauseStep * (1 << std::min(attempt, pushBackOffDoublings)), longestPushPause);
            break;
        }
        // An interrupted pause counts as done; the loop's condition
        // decides whether it goes on.
        const Settled<void> paused = co_await guarded(this, settled(clock.sleep(pause, token)));
        if (paused.failure && !isCancelled(paused.failure))
            std::rethrow_exception(paused.failure);
    }
    m_pushTask = TaskHandle();
    if (!m_isObserving)
        finish();
}

} // namespace quorell

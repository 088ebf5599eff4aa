/*
 * Delivers the run's queued facts to the backend and keeps the turn alive while the queue is
 * empty. pushLoop sends a batch from the front of m_pending, removes it once it is accepted or
 * refused for good, and after a passing failure waits and tries again. keepAliveLoop runs beside
 * it and repeats the last accepted fact. Both sort their failures with pushFailureOf, and either
 * may finish the run when the backend has given up the turn.
 */
#include "localagent/claude/ClaudeAgentRun.h"

#include "api/client/APIError.h"
#include "base/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

namespace quorell {

namespace {

using namespace std::chrono_literals;

constexpr qsizetype maximumBatchFacts = 200;
constexpr std::chrono::seconds keepAliveInterval{10};

enum class PushOutcome { accepted, turnGone, dropBatch, keyExpired, failed };

// 404 and 409: the backend no longer takes facts for the turn; 422: it
// will never take this batch; an expired run key: no try succeeds before
// the relay has a new one.
PushOutcome pushFailureOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        if (apiError.caseAs<apierror::RunKeyExpired>())
            return PushOutcome::keyExpired;
        if (const auto *http = apiError.caseAs<apierror::HTTPError>()) {
            if (http->statusCode == 404 || http->statusCode == 409)
                return PushOutcome::turnGone;
            if (http->statusCode == 422)
                return PushOutcome::dropBatch;
        }
    } catch (...) {
    }
    return PushOutcome::failed;
}

// Any status not listed here keeps pushLoop going.
bool isFinishedTurnStatus(const QString &status)
{
    return status == QLatin1StringView("completed") || status == QLatin1StringView("failed")
        || status == QLatin1StringView("cancelled");
}

QJsonArray factEvents(const QList<ClaudeAgentRun::Fact> &facts)
{
    QJsonArray events;
    for (const ClaudeAgentRun::Fact &fact : facts)
        events.append(QJsonObject{{QStringLiteral("p"), fact.p}, {QStringLiteral("event"), fact.wireEvent()}});
    return events;
}

ClaudeAgentRun::Fact heartbeatFact()
{
    return {1,
        QJsonObject{{QStringLiteral("kind"), QStringLiteral("heartbeat")}, {QStringLiteral("data"), QJsonObject()}}};
}

// 1, 2, 4, 8 seconds, then 10 from the fifth failure on.
std::chrono::milliseconds pushBackOff(int failures)
{
    // The cap on the shift keeps the factor at 32 or less, so a long outage cannot overflow it.
    // The first failure gives 500 ms * 2 = 1 s; the fifth gives 500 ms * 32 = 16 s, which the next
    // line cuts to 10 s.
    const std::chrono::milliseconds doubling = 500ms * (1 << std::min(failures, 5));
    return std::min<std::chrono::milliseconds>(doubling, 10s);
}

} // namespace

QCoro::Task<void> ClaudeAgentRun::pushLoop(CancellationToken token)
{
    int failures = 0;
    for (;;) {
        if (m_pending.isEmpty() || m_didFinish) {
            m_pushTask.reset();
            // While polling goes on the run stays open: this loop just ends, and pollLoop either
            // queues more facts or finishes the run itself.
            if (!m_isPolling)
                finish();
            co_return;
        }
        // A copy, since m_pending may change while the push is awaited. A queue of 450 facts
        // leaves as batches of 200, 200 and 50.
        const QList<Fact> batch = m_pending.first(std::min(m_pending.size(), maximumBatchFacts));
        const Fact last = batch.last();
        // Raised before the batch leaves, so that nothing in it is merged into.
        m_sentThroughP = std::max(m_sentThroughP, last.p);

        PushOutcome outcome = PushOutcome::accepted;
        QString status;
        const QJsonArray events = factEvents(batch);
        try {
            status = co_await m_deps.pushFacts(m_turnId, events, token);
        } catch (...) {
            outcome = pushFailureOf(std::current_exception());
        }
        // Tested before the outcome is applied, because pushFailureOf reports a cancelled push as
        // a plain failure, which would otherwise be counted and retried.
        if (token.isCancelled())
            co_return;

        // Removes by p and not by count, as the queue may have changed during the push. This needs
        // p to rise along the queue: facts with a higher p than the batch's last one stay.
        const auto dropThroughBatch = [this, &last] {
            m_pending.removeIf([&last](const Fact &fact) { return fact.p <= last.p; });
        };
        switch (outcome) {
        case PushOutcome::accepted:
            dropThroughBatch();
            // keepAliveLoop repeats this fact, so only an accepted batch may set it; a dropped one
            // leaves it alone.
            m_lastSent = last;
            if (isFinishedTurnStatus(status)) {
                m_helperDone = true;
                finish();
                co_return;
            }
            failures = 0;
            break;
        case PushOutcome::turnGone:
            finish();
            co_return;
        case PushOutcome::dropBatch:
            dropThroughBatch();
            break;
        case PushOutcome::keyExpired:
            // The facts stay queued; the next one queued starts a new loop.
            m_pushTask.reset();
            co_return;
        case PushOutcome::failed:
            // The batch is still at the front of m_pending, so the next pass sends it again, along
            // with facts queued meanwhile if there is room.
            failures += 1;
            try {
                co_await m_deps.clock.sleep(pushBackOff(failures), token);
            } catch (...) {
                co_return;
            }
            break;
        }
    }
}

QCoro::Task<void> ClaudeAgentRun::keepAliveLoop(CancellationToken token)
{
    while (!token.isCancelled() && !m_didFinish) {
        try {
            co_await m_deps.clock.sleep(keepAliveInterval, token);
        } catch (...) {
            co_return;
        }
        // The run can finish during the sleep without the token being cancelled, so both are
        // tested again.
        if (token.isCancelled() || m_didFinish)
            co_return;
        // Waiting facts are pushLoop's to deliver; a repeat is sent only when there is nothing
        // new.
        if (!m_pending.isEmpty())
            continue;
        // The last accepted fact again, or a heartbeat before any was.
        QList<Fact> again;
        again.append(m_lastSent.value_or(heartbeatFact()));
        const QJsonArray events = factEvents(again);
        PushOutcome outcome = PushOutcome::accepted;
        try {
            co_await m_deps.pushFacts(m_turnId, events, token);
        } catch (...) {
            outcome = pushFailureOf(std::current_exception());
        }
        if (token.isCancelled())
            co_return;
        // Any other failure is left to the next round, one interval later. The status that a
        // successful push returns is not read here.
        if (outcome == PushOutcome::turnGone) {
            finish();
            co_return;
        }
    }
}

} // namespace quorell

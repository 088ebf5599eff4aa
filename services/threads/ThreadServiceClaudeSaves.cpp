#include "services/threads/ThreadService.h"

#include "base/async/EventLoop.h"
#include "base/async/GuardedAwait.h"
#include "base/async/SharedCompletion.h"

#include <memory>

namespace quorell {

namespace {

const QString kDontAsk = QStringLiteral("dont_ask");
const QString kAskFirst = QStringLiteral("ask_first");

} // namespace

QCoro::Task<bool> ThreadService::queueClaudeSave(QString threadId, bool isUserPick, ClaudeSaveOperation operation)
{
    const qint64 ticket = m_claudeQueued.value(threadId, 0) + 1;
    m_claudeQueued.insert(threadId, ticket);
    std::optional<qint64> pick;
    if (isUserPick) {
        pick = m_claudePicks.value(threadId, 0) + 1;
        m_claudePicks.insert(threadId, *pick);
    }
    // An absent handle refers to no task and counts as finished.
    const TaskHandle previous = m_claudeSaves.value(threadId);

    // Both tasks start after this call, so the chain is in place before
    // either looks at it. Their state lives in the task factories, which the
    // tasks keep alive until they end.
    SharedCompletion<bool> outcome;
    m_tasks.startLater([this, threadId, pick, previous, operation = std::move(operation),
                           outcome](CancellationToken token) mutable -> QCoro::Task<void> {
        // Every way out settles the outcome, so its caller never waits
        // forever; the service's end fires token and ends the wait for the
        // previous save.
        try {
            co_await previous.finished(token);
            // Resumed inside the previous save's end: go on from a fresh
            // turn of the loop rather than deeper in that chain.
            co_await nextEventLoopTurn();
            token.throwIfCancelled();
            if (pick && m_claudePicks.value(threadId) != *pick) {
                outcome.finish(false);
                co_return;
            }
            co_await operation(*this, token);
            outcome.finish(true);
        } catch (...) {
            outcome.fail(std::current_exception());
        }
    });
    m_claudeSaves.insert(threadId,
        m_tasks.startLater([this, threadId, ticket, outcome](CancellationToken token) -> QCoro::Task<void> {
            try {
                co_await outcome.wait(token);
            } catch (...) {
                // A failed save still ends its turn in the chain; a cancelled
                // wait means the service is going.
                if (token.isCancelled())
                    co_return;
            }
            if (m_claudeQueued.value(threadId) != ticket)
                co_return;
            m_claudeQueued.remove(threadId);
            m_claudePicks.remove(threadId);
            m_claudeSaves.remove(threadId);
        }));
    // Only the outcome is touched from here on: the service may be gone.
    co_return co_await outcome.wait();
}

QCoro::Task<ClaudeSaveResult> ThreadService::saveThreadClaude(QString threadId, ThreadClaude settings)
{
    const auto held = std::make_shared<std::optional<ThreadClaude>>();
    // Named, not made inside the co_await: GCC destroys such a temporary twice.
    ClaudeSaveOperation operation = [threadId, settings, held](ThreadService &service,
                                        CancellationToken token) -> QCoro::Task<void> {
        const Thread updated = co_await service.updateThreadClaude(threadId, settings, std::move(token));
        *held = updated.claude;
    };
    const bool ran = co_await queueClaudeSave(threadId, true, std::move(operation));
    co_return ran ? ClaudeSaveResult::saved(*held) : ClaudeSaveResult::skipped();
}

QCoro::Task<bool> ThreadService::revokeDontAsk(QString threadId)
{
    const auto sent = std::make_shared<bool>(false);
    ClaudeSaveOperation operation = [threadId, sent](ThreadService &service,
                                        CancellationToken token) -> QCoro::Task<void> {
        const Thread thread = co_await service.fetchThread(threadId, std::nullopt, token);
        if (!thread.claude || thread.claude->permissions != kDontAsk)
            co_return;
        *sent = true;
        ThreadClaude lowered = *thread.claude;
        lowered.permissions = kAskFirst;
        co_await service.updateThreadClaude(threadId, lowered, std::move(token));
    };
    co_await queueClaudeSave(threadId, false, std::move(operation));
    co_return *sent;
}

QCoro::Task<void> ThreadService::waitForClaudeSaves(QString threadId, CancellationToken token)
{
    const auto alive = lifetime();
    while (m_claudeSaves.contains(threadId)) {
        const TaskHandle pending = m_claudeSaves.value(threadId);
        co_await guarded(alive, pending.finished(token));
    }
}

bool ThreadService::hasPendingClaudeSaves(const QString &threadId) const
{
    return m_claudeQueued.contains(threadId) || m_claudePicks.contains(threadId) || m_claudeSaves.contains(threadId);
}

std::optional<TaskHandle> ThreadService::pendingClaudeSave(const QString &threadId) const
{
    const auto pending = m_claudeSaves.constFind(threadId);
    return pending == m_claudeSaves.cend() ? std::nullopt : std::optional<TaskHandle>(*pending);
}

} // namespace quorell

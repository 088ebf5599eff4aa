#include "services/turnstream/TurnRunner.h"

#include "models/turn/TurnFailure.h"

#include <exception>
#include <variant>

namespace quorell {

QCoro::Task<std::optional<bool>> TurnRunner::reloadStatus(RunState &run) const
{
    // Always the run's own turn: facts of a successor may have moved the
    // cursor to another one.
    std::optional<TurnStateSnapshot> reloaded;
    std::exception_ptr failure;
    try {
        reloaded = co_await m_dependencies.loadTurnState(run.turnId, run.token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (isCancellation(failure, run.token))
            std::rethrow_exception(failure);
        if (run.callbacks.onStreamInterrupted)
            co_await run.callbacks.onStreamInterrupted();
        co_return false;
    }
    const TurnStateSnapshot &snapshot = *reloaded;

    const TurnStallPolicy::Sample sample = TurnStallPolicy::sample(snapshot);
    const bool terminal = std::holds_alternative<TurnStallPolicy::Terminal>(sample);
    if (run.callbacks.shouldApplySnapshot) {
        const bool apply = co_await run.callbacks.shouldApplySnapshot(snapshot);
        if (!apply && terminal)
            co_return true;
        if (!apply)
            co_return std::nullopt;
    }
    run.policy.observe(sample);

    if (std::holds_alternative<TurnStallPolicy::Suspending>(sample)) {
        runWaitingReaction(snapshot.status, snapshot.state, true, run.callbacks);
        co_return std::nullopt;
    }
    if (!terminal)
        co_return std::nullopt;

    if (run.callbacks.onFinalSnapshot)
        co_await run.callbacks.onFinalSnapshot(snapshot);
    const std::optional<QString> failureText = snapshotFailureMessage(snapshot, m_dependencies.now());
    if (failureText && run.callbacks.onFailureText && !run.cursor.terminalMessageId) {
        run.callbacks.onFailureText(*failureText);
        co_return true;
    }
    const std::optional<ChatMessage> reply =
        co_await loadFinalReply(run.threadId, snapshot, run.cursor.turnId, run.cursor.terminalMessageId, run.token);
    if (run.token.isCancelled())
        co_return true;
    co_await run.callbacks.onFinished(reply, snapshot);
    co_return true;
}

} // namespace quorell

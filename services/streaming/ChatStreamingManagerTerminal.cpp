// Terminal reconciliation: a turn that completed before its final message
// reached the client is reconciled again every 5 s, at most 18 times, until
// the message is there or the turn is otherwise settled; then the user is
// told the message could not be loaded.
#include "services/streaming/ChatStreamingManager.h"

#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "models/turn/TurnSessionStore.h"

#include <chrono>
#include <utility>

namespace quorell {

namespace {

constexpr std::chrono::milliseconds terminalAttemptWait = std::chrono::seconds(5);
// Attempts are counted from 0; only the last one passes the run's generation.
constexpr int lastTerminalAttempt = 17;

// Clears the run fields unless a newer run owns them.
void clearTerminalRun(StreamingSession &session, const QUuid &generation)
{
    if (session.terminalReconciliationGeneration != generation)
        return;
    session.terminalReconciliationTask.reset();
    session.terminalReconciliationGeneration.reset();
    session.terminalReconciliationTurnId.reset();
}

// Ends a run on every way out of it, an escaping error included.
class TerminalRunEnd final
{
public:
    TerminalRunEnd(std::shared_ptr<StreamingSession> session, QUuid generation)
        : m_session(std::move(session))
        , m_generation(generation)
    {
    }
    TerminalRunEnd(const TerminalRunEnd &) = delete;
    TerminalRunEnd &operator=(const TerminalRunEnd &) = delete;
    ~TerminalRunEnd() { clearTerminalRun(*m_session, m_generation); }

private:
    std::shared_ptr<StreamingSession> m_session;
    QUuid m_generation;
};

// A failed or cancelled end settles the turn without a final message to load.
bool endedWithoutCompleting(const StreamingSession &session)
{
    const auto &terminal = session.turnSessionStore().terminalState();
    return terminal && terminal->kind != TurnSessionStore::TerminalState::Kind::completed;
}

} // namespace

void ChatStreamingManager::scheduleTerminalReconciliation(const SessionPtr &session, const QString &turnId)
{
    if (!session || m_registry.session(session->threadId) != session || session->turnId() != turnId)
        return;
    const std::optional<TaskHandle> &running = session->terminalReconciliationTask;
    if (session->terminalReconciliationTurnId == turnId && running && !running->isCancelled())
        return;
    if (running)
        running->cancel();

    const QUuid generation = QUuid::createUuid();
    session->terminalReconciliationGeneration = generation;
    session->terminalReconciliationTurnId = turnId;
    session->terminalReconciliationTask =
        m_tasks.startLater([this, weak = WeakSession(session), generation, turnId](CancellationToken token) {
            return reconcileTerminalTurn(weak, generation, turnId, std::move(token));
        });
}

QCoro::Task<void> ChatStreamingManager::reconcileTerminalTurn(WeakSession weakSession, QUuid generation, QString turnId,
    CancellationToken token)
{
    const SessionPtr session = weakSession.lock();
    if (!session)
        co_return;
    const TerminalRunEnd runEnd(session, generation);
    const QString threadId = session->threadId;

    for (int attempt = 0;; ++attempt) {
        const Settled<void> slept = co_await guarded(this, settled(m_clock.sleep(terminalAttemptWait, token)));
        if (slept.failure || m_registry.session(threadId) != session || session->turnId() != turnId
            || session->terminalReconciliationGeneration != generation || token.isCancelled()
            || session->cancelRequested || session->completedMessage() || endedWithoutCompleting(*session))
            co_return;

        const ThreadReconciliation replacement = m_operations.terminalReconciliationOperation;
        const std::optional<QUuid> passed =
            attempt == lastTerminalAttempt ? std::optional<QUuid>(generation) : std::nullopt;
        QCoro::Task<bool> attempting = replacement ? replacement(threadId) : reconcileThread(threadId, passed, token);
        const bool settled = co_await guarded(this, std::move(attempting));
        if (settled || session->completedMessage())
            co_return;
        if (attempt == lastTerminalAttempt)
            break;
    }

    if (session->terminalReconciliationGeneration == generation && !token.isCancelled())
        reportMissingFinalMessage(*session, turnId, missingFinalMessageText());
}

void ChatStreamingManager::endTerminalReconciliation(StreamingSession &session, const QUuid &generation)
{
    clearTerminalRun(session, generation);
}

bool ChatStreamingManager::isReconciliationCurrent(const QString &threadId, const StreamingSession &session,
    const std::optional<QString> &expectedTurnId, const std::optional<QUuid> &generation,
    const std::optional<TaskHandle> &expectedStreamingTask, const CancellationToken &token) const
{
    if (m_registry.session(threadId).get() != &session || session.turnId() != expectedTurnId || token.isCancelled())
        return false;
    if (!generation)
        return true;
    if (session.terminalReconciliationGeneration != generation || session.cancelRequested)
        return false;
    return session.streamingTask == expectedStreamingTask;
}

} // namespace quorell

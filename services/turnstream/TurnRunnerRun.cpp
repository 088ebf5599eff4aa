#include "services/turnstream/TurnRunner.h"

#include "models/turn/SSEEventByteFramer.h"
#include "models/turn/TurnRendererState.h"
#include "platform/net/HTTPStream.h"
#include "platform/net/HTTPTransport.h"

#include <utility>

namespace quorell {

namespace {

QCoro::Task<void> reportStreamInterrupted(const TurnRunner::RunCallbacks &callbacks)
{
    if (callbacks.onStreamInterrupted)
        co_await callbacks.onStreamInterrupted();
}

// The interruption is reported before the wait, as the policy already counted it.
QCoro::Task<void> waitToReconnect(const TurnRunner::Dependencies &dependencies, const TurnRunner::RunState &run,
    std::chrono::milliseconds delay)
{
    co_await reportStreamInterrupted(run.callbacks);
    co_await dependencies.sleeper(delay, run.token);
}

} // namespace

QCoro::Task<void> TurnRunner::run(QString turnId, QString threadId, RunCallbacks callbacks,
    CancellationToken token) const
{
    if (token.isCancelled())
        co_return;
    RunState run;
    run.turnId = turnId;
    run.threadId = threadId;
    run.callbacks = std::move(callbacks);
    run.progress = run.callbacks.progress;
    run.progress.onSnapshot = {};
    run.token = token;
    run.cursor = FactCursor::startingOn(turnId);

    // A stream holds its connection for as long as the turn runs; with a
    // transport of its own a run never takes one of the per-origin
    // connections that the app's ordinary requests share.
    std::unique_ptr<net::HTTPTransport> ownSession;
    if (!m_dependencies.urlSession)
        ownSession = std::make_unique<net::HTTPTransport>();
    net::HTTPTransport &session = m_dependencies.urlSession ? *m_dependencies.urlSession : *ownSession;

    try {
        for (;;) {
            if (token.isCancelled())
                co_return;
            const QString streamTurnId = run.cursor.turnId;
            ConnectionOutcome outcome = co_await openConnection(run.cursor, session, token);
            if (std::holds_alternative<NoStreamAddress>(outcome)) {
                co_await reportStreamInterrupted(run.callbacks);
                co_return;
            }
            if (std::holds_alternative<StreamNotFound>(outcome)) {
                const std::chrono::milliseconds delay = run.policy.retryDelayAfterNotFound();
                co_await waitToReconnect(m_dependencies, run, delay);
                continue;
            }

            std::exception_ptr failure;
            if (auto *opened = std::get_if<OpenedStream>(&outcome)) {
                run.policy.recordStreamOpened();
                if (run.callbacks.onStreamOpened)
                    run.callbacks.onStreamOpened();
                ConnectionState connection;
                connection.streamTurnId = streamTurnId;

                net::HTTPStream *const body = opened->body.get();
                ByteSource bytes = [body] { return body->next(); };
                EventHandler handler = [this, &run, &connection](QByteArrayView text) {
                    return consumeEvent(text, run, connection);
                };
                bool stop = false;
                try {
                    stop = co_await streamEvents(std::move(bytes), std::move(handler), m_dependencies.journeys, token);
                } catch (...) {
                    failure = std::current_exception();
                    connection.lastSnapshot.reset();
                }
                // Ends a read that the pipeline left waiting.
                opened->body.reset();
                if (failure && countFramingFailure(failure, run)) {
                    co_await followTurnState(run);
                    co_return;
                }
                if (!failure) {
                    // The handler asks to stop once the turn is finished or
                    // found over, or when the token fired.
                    if (stop)
                        co_return;
                    if (!connection.lastSnapshot) {
                        const std::chrono::milliseconds delay = run.policy.retryDelayAfterNoProgress();
                        co_await waitToReconnect(m_dependencies, run, delay);
                        continue;
                    }
                    // A terminal snapshot without its terminal fact: one more
                    // connection may still bring the fact, so wait once.
                    ++run.terminalSnapshotEnds;
                    if (run.terminalSnapshotEnds == 1) {
                        co_await m_dependencies.sleeper(std::chrono::milliseconds(500), token);
                        continue;
                    }
                    const TurnStateSnapshot finalSnapshot = *connection.lastSnapshot;
                    co_await finishTurn(finalSnapshot, run);
                    co_return;
                }
            } else {
                failure = std::get<std::exception_ptr>(outcome);
            }

            if (isCancellation(failure, token))
                co_return;
            const std::chrono::milliseconds delay = run.policy.retryDelayAfterTransientError();
            co_await waitToReconnect(m_dependencies, run, delay);
        }
    } catch (...) {
        // Nothing reaches the caller: what the run learns goes through the
        // callbacks, and only a cancellation can escape the steps above.
    }
}

bool TurnRunner::countFramingFailure(const std::exception_ptr &failure, RunState &run)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SSEEventByteFramerError &) {
    } catch (...) {
        return false;
    }
    std::pair<QString, qint64> place{run.cursor.turnId, run.cursor.lastSeq};
    if (run.framingFailurePlace != place) {
        run.framingFailurePlace = std::move(place);
        run.framingFailuresInPlace = 0;
    }
    return ++run.framingFailuresInPlace >= maximumFramingFailuresInPlace;
}

QCoro::Task<void> TurnRunner::followTurnState(RunState &run) const
{
    // No fact comes any more: the answer is the state's to tell.
    run.cursor.ownsAnswer = false;
    for (;;) {
        if (run.token.isCancelled())
            co_return;
        std::optional<TurnStateSnapshot> snapshot;
        std::exception_ptr failure;
        try {
            snapshot = co_await m_dependencies.loadTurnState(run.cursor.turnId, run.token);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            if (isCancellation(failure, run.token))
                co_return;
            co_await waitToReconnect(m_dependencies, run, run.policy.retryDelayAfterTransientError());
            continue;
        }
        if (isTerminalTurnStatus(snapshot->status)) {
            co_await finishTurn(std::move(*snapshot), run);
            co_return;
        }
        co_await applyCatchUp(std::move(*snapshot), run);
        co_await m_dependencies.sleeper(run.policy.retryDelayAfterNoProgress(), run.token);
    }
}

} // namespace quorell

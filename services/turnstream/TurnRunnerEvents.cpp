/*
 * Decodes one event's text field by field and routes each record: snapshots to the catch-up or the
 * finish, older turn events to their own handler, facts and markers to the fact step. The turn
 * finishes once a terminal snapshot and a terminal fact are both known, whichever comes first. The
 * snapshot is held per connection, while the cursor with the terminal outcome lasts for the whole
 * run.
 */
#include "services/turnstream/TurnRunner.h"

#include "base/async/CancellationError.h"
#include "models/turn/TurnRendererState.h"
#include "models/turn/TurnStreamWireFormat.h"

#include <utility>

namespace quorell {

QCoro::Task<bool> TurnRunner::consumeEvent(QByteArrayView text, RunState &run, ConnectionState &connection) const
{
    if (run.token.isCancelled())
        co_return true;

    const SSEFields fields = sseFields(text);
    for (const SSEField &field : fields) {
        if (field.kind == SSEField::Kind::event) {
            // Stays in force for later events without a name of their own.
            // Nearly every event repeats the name, which then costs no copy.
            if (connection.eventName != field.value)
                connection.eventName = field.value.toByteArray();
            continue;
        }
        // Looked up for each data line, since an earlier line of the same event may have changed
        // the name.
        const std::optional<TurnStreamEventName> name = turnStreamEventName(connection.eventName);
        if (!name || field.value.isEmpty())
            continue;

        TurnStreamRecord record;
        try {
            record = decodeTurnStreamData(*name, field.value);
        } catch (...) {
            // One bad line costs only itself.
            if (isCancellation(std::current_exception(), run.token))
                throw;
            continue;
        }

        if (TurnStateSnapshot *snapshot = std::get_if<TurnStateSnapshot>(&record)) {
            if (!isTerminalTurnStatus(snapshot->status)) {
                co_await applyCatchUp(std::move(*snapshot), run);
                continue;
            }
            // Held until the terminal fact is known too.
            connection.lastSnapshot = *snapshot;
            // The outcome may come from an earlier connection. If the fact comes second instead,
            // the fact step below finishes the turn.
            if (run.cursor.terminalOutcome) {
                co_await finishTurn(std::move(*snapshot), run);
                co_return true;
            }
        } else if (TurnStreamEvent *event = std::get_if<TurnStreamEvent>(&record)) {
            const std::optional<bool> result = co_await applyTurnEvent(std::move(*event), run);
            if (result)
                co_return *result;
        } else {
            // Stays empty for a fact queued before the marker and for a repeated marker. Facts 1
            // and 2, the marker, then fact 3 give two empty batches, a replay of 1 and 2, and a
            // live batch of 3.
            QList<TurnFact> batch;
            bool isReplay = false;
            if (TurnFact *fact = std::get_if<TurnFact>(&record)) {
                if (connection.replayDone)
                    batch.append(std::move(*fact));
                else
                    connection.pendingReplay.append(std::move(*fact));
            } else if (!connection.replayDone) {
                // Only the first marker releases the facts held until it.
                connection.replayDone = true;
                batch = std::exchange(connection.pendingReplay, QList<TurnFact>());
                // Set even when no facts were held, so the cursor is still checked against the
                // stream's turn.
                isReplay = true;
            }
            if (applyFactBatch(batch, isReplay, run, connection)) {
                // applyFactBatch answers true only with a snapshot held, so there is one to read
                // here.
                TurnStateSnapshot finalSnapshot = *connection.lastSnapshot;
                co_await finishTurn(std::move(finalSnapshot), run);
                co_return true;
            }
        }
    }
    co_return false;
}

// Once the token fired, every error counts as a cancellation, so a decoding error is then rethrown
// and not skipped.
bool TurnRunner::isCancellation(const std::exception_ptr &error, const CancellationToken &token)
{
    return token.isCancelled() || isCancellationError(error);
}

} // namespace quorell

#include "services/turnstream/TurnRunner.h"

#include "services/journeys/ChunkClaim.h"
#include "services/journeys/Journeys.h"
#include "services/turnstream/SSEEventBuffer.h"

#include <utility>

namespace quorell {

namespace {

// Starts the handler's call with claim bound. The binding holds while the
// call runs without waiting; code that shows text after a wait took the claim
// before it.
QCoro::Task<bool> startClaimedDelivery(const TurnRunner::EventHandler &handler, QByteArrayView text, ChunkClaim &claim)
{
    const ChunkClaimScope scope(claim);
    return handler(text);
}

void endUndelivered(const QList<ArrivedEvent> &batch, qsizetype from, Journeys &journeys)
{
    for (qsizetype i = from; i < batch.size(); ++i)
        journeys.endStreamChunkNotHandled(batch[i].arrival);
}

} // namespace

QCoro::Task<bool> TurnRunner::deliverBatch(QList<ArrivedEvent> batch, const EventHandler &handler, Journeys &journeys,
    CancellationToken token)
{
    for (qsizetype i = 0; i < batch.size(); ++i) {
        if (token.isCancelled()) {
            endUndelivered(batch, i, journeys);
            co_return true;
        }
        ChunkClaim claim;
        bool stop = false;
        std::exception_ptr failure;
        try {
            QCoro::Task<bool> call = startClaimedDelivery(handler, batch[i].text(), claim);
            stop = co_await std::move(call);
        } catch (...) {
            failure = std::current_exception();
        }
        journeys.endStreamChunk(batch[i].arrival, claim);
        if (failure || stop)
            endUndelivered(batch, i + 1, journeys);
        if (failure)
            std::rethrow_exception(failure);
        if (stop)
            co_return true;
    }
    co_return false;
}

} // namespace quorell

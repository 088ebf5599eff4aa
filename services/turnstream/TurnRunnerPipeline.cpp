#include "services/turnstream/TurnRunner.h"

#include "base/async/SharedCompletion.h"
#include "services/turnstream/SSEEventBuffer.h"
#include "services/turnstream/TurnStreamReader.h"

#include <utility>

namespace quorell {

namespace {

using PulledChunk = SharedCompletion<std::optional<QByteArray>>;

// What the reader, the consumer and the token's cancel share; whichever is
// done last frees it.
struct EventPipeline
{
    EventPipeline(TurnRunner::ByteSource source, Journeys &journeys, const CancellationToken &caller)
        : bytes(std::make_shared<TurnRunner::ByteSource>(std::move(source)))
        , buffer(journeys)
        , reader(buffer, journeys)
        , readerStop(caller)
    {
    }

    // Shared with a pull that is left behind when reading stops.
    std::shared_ptr<TurnRunner::ByteSource> bytes;
    SSEEventBuffer buffer;
    TurnStreamReader reader;
    // Fires with the caller's token, or when the consumer is done.
    CancellationSource readerStop;
};

// Pulls one chunk into pulled. Detached: when reading stops while it waits,
// it runs on by itself until the source answers, keeping only the source.
QCoro::Task<void> pullStreamChunk(std::shared_ptr<TurnRunner::ByteSource> bytes, PulledChunk pulled)
{
    try {
        std::optional<QByteArray> chunk = co_await (*bytes)();
        pulled.finish(std::move(chunk));
    } catch (...) {
        pulled.fail(std::current_exception());
    }
}

// The reader: pulls the body a chunk at a time into the buffer, one pull at a
// time and none while the buffer is full. Never throws; the buffer's
// completion says how the body ended.
QCoro::Task<void> readStreamBody(std::shared_ptr<EventPipeline> pipeline)
{
    EventPipeline &p = *pipeline;
    const CancellationToken stop = p.readerStop.token();
    try {
        for (;;) {
            if (stop.isCancelled()) {
                p.reader.end();
                co_return;
            }
            const PulledChunk pulled;
            QCoro::Task<void> pulling = pullStreamChunk(p.bytes, pulled);
            std::optional<QByteArray> chunk = co_await pulled.wait(stop);
            if (!chunk) {
                p.reader.end();
                co_return;
            }
            if (!co_await p.reader.read(std::move(*chunk), stop))
                co_return;
        }
    } catch (...) {
        // The wait was cut short, or the body failed.
        p.reader.end(stop.isCancelled() ? std::exception_ptr() : std::current_exception());
    }
}

// The buffer's waits ignore tokens: the caller's token ends them by a cancel.
CancellationRegistration cancelBufferOnToken(const CancellationToken &token,
    const std::shared_ptr<EventPipeline> &pipeline)
{
    return token.onCancel([weak = std::weak_ptr<EventPipeline>(pipeline)] {
        if (const std::shared_ptr<EventPipeline> alive = weak.lock())
            alive->buffer.cancel();
    });
}

} // namespace

QCoro::Task<bool> TurnRunner::streamEvents(ByteSource bytes, EventHandler handler, Journeys &journeys,
    CancellationToken token)
{
    const std::shared_ptr<EventPipeline> pipeline = std::make_shared<EventPipeline>(std::move(bytes), journeys, token);
    const CancellationRegistration cancelling = cancelBufferOnToken(token, pipeline);
    QCoro::Task<void> reading = readStreamBody(pipeline);

    bool stop = false;
    std::exception_ptr failure;
    try {
        for (;;) {
            std::optional<QList<ArrivedEvent>> batch = co_await pipeline->buffer.nextBatch();
            if (!batch) {
                stop = token.isCancelled();
                break;
            }
            if (co_await deliverBatch(std::move(*batch), handler, journeys, token)) {
                stop = true;
                break;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Events still waiting end "not handled"; the reader stops at its next
    // step, and it has ended before we return.
    pipeline->buffer.cancel();
    pipeline->readerStop.cancel();
    co_await std::move(reading);
    if (failure)
        std::rethrow_exception(failure);
    co_return stop;
}

} // namespace quorell

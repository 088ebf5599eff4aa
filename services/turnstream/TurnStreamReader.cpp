#include "services/turnstream/TurnStreamReader.h"

#include "services/journeys/Journeys.h"
#include "services/turnstream/SSEEventBuffer.h"

#include <functional>
#include <optional>

namespace quorell {

TurnStreamReader::TurnStreamReader(SSEEventBuffer &buffer, Journeys &journeys)
    : m_buffer(buffer)
    , m_journeys(journeys)
{
}

QCoro::Task<bool> TurnStreamReader::read(QByteArray chunk, CancellationToken token)
{
    QByteArrayView rest(chunk);
    while (!rest.isEmpty()) {
        if (token.isCancelled()) {
            m_buffer.finish();
            co_return false;
        }
        std::optional<QByteArrayView> text;
        try {
            text = m_framer.next(rest);
        } catch (const SSEEventByteFramerError &) {
            m_buffer.finish(std::current_exception());
            co_return false;
        }
        if (!text)
            continue;
        // Assigned, not designated: GCC 12 destroys twice what a designated
        // initializer makes inside a coroutine. The event waits in the buffer
        // past this chunk: one framed within the chunk keeps the chunk, one
        // that spanned chunks lies in the framer's buffer and is copied.
        ArrivedEvent event;
        const std::less_equal<const char *> notAfter;
        if (notAfter(chunk.constData(), text->data())
            && notAfter(text->data() + text->size(), chunk.constData() + chunk.size())) {
            event.bytes = chunk;
            event.offset = text->data() - chunk.constData();
        } else {
            event.bytes = text->toByteArray();
        }
        event.size = text->size();
        event.arrival = m_journeys.beginStreamChunk();
        const SignpostInterval arrival = event.arrival;
        const bool accepted = co_await m_buffer.enqueue(std::move(event), token);
        if (!accepted) {
            m_journeys.endStreamChunkNotHandled(arrival);
            co_return false;
        }
    }
    co_return true;
}

void TurnStreamReader::end(std::exception_ptr failure)
{
    m_buffer.finish(std::move(failure));
}

} // namespace quorell

#pragma once

#include "base/async/Cancellation.h"
#include "platform/signposts/Signposter.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>

#include <exception>
#include <memory>
#include <optional>

namespace quorell {

class Journeys;

// One framed event of a turn stream, its UTF-8 text as the framer yields
// it, with its open "StreamChunk" interval.
struct ArrivedEvent
{
    // The bytes the text lies in: for an event framed within one chunk, that
    // chunk, shared rather than copied.
    QByteArray bytes;
    qsizetype offset = 0;
    qsizetype size = 0;
    SignpostInterval arrival;

    QByteArrayView text() const { return QByteArrayView(bytes).sliced(offset, size); }
};

// The bounded hand-off between the reader of one turn stream, which frames
// the body's bytes, and the consumer that delivers the events: at most 64
// events or 8 MiB of event text wait. The reader waits while it is full (so
// it stops reading the body), the consumer while it is empty; the end of the
// stream, or its failure, reaches the consumer after the last waiting event.
// One reader and one consumer per buffer; either side may cancel. Waits end
// only on new events or room, finish() or cancel(), never on a token, and
// resume on a later turn of the event loop. Waiters keep what they need, so
// the buffer may go away while one is being resumed. Main thread only.
class SSEEventBuffer
{
public:
    static constexpr qsizetype maximumEvents = 64;
    static constexpr qsizetype maximumBytes = 8'388'608;

    // journeys outlives the buffer.
    explicit SSEEventBuffer(Journeys &journeys);
    SSEEventBuffer(const SSEEventBuffer &) = delete;
    SSEEventBuffer &operator=(const SSEEventBuffer &) = delete;
    // Cancels.
    ~SSEEventBuffer();

    // Queues the event, after waiting for room when full (a full buffer takes
    // no further event before the consumer's next batch). false, queuing
    // nothing, once the buffer is finished or cancelled, or the token has
    // fired: the event's interval is then the caller's.
    QCoro::Task<bool> enqueue(ArrivedEvent event, CancellationToken token = {});
    // Every waiting event, oldest first, after waiting for one; none once the
    // stream is over. A failure is thrown once no event waits.
    QCoro::Task<std::optional<QList<ArrivedEvent>>> nextBatch();
    // The end of the stream: success with a null failure. The first
    // completion wins.
    void finish(std::exception_ptr failure = {});
    // Drops the waiting events, ending their intervals "not handled", ends the
    // stream with success (a stored failure is forgotten) and wakes both sides.
    void cancel();

    qsizetype waitingEvents() const;
    // The UTF-8 size of the waiting events' texts.
    qsizetype bufferedBytes() const;

private:
    struct State;

    Journeys &m_journeys;
    std::shared_ptr<State> m_state;
};

} // namespace quorell

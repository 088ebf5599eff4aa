#pragma once

#include "base/async/Cancellation.h"
#include "models/turn/SSEEventByteFramer.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>

#include <exception>

namespace quorell {

class Journeys;
class SSEEventBuffer;

// The reading side of one turn stream: frames the body's chunks, as they
// arrive, into the buffer, each event with its "StreamChunk" interval begun
// as it is framed. While the buffer is full it waits, and its caller reads no
// further chunk, so a slow consumer holds the body back. Main thread only.
class TurnStreamReader
{
public:
    // Both outlive the reader; the reader outlives every read().
    TurnStreamReader(SSEEventBuffer &buffer, Journeys &journeys);

    // Frames one chunk into the buffer. false once reading must stop: the
    // token fired (the buffer then ends with success; the rest of the chunk
    // is dropped), the framer failed (the buffer ends with that failure), or
    // the buffer refused an event (its interval ends "not handled"; whoever
    // finished or cancelled the buffer decided the outcome).
    QCoro::Task<bool> read(QByteArray chunk, CancellationToken token = {});
    // The body ended: with success (a partial event after the last blank line
    // is dropped) or with the transport's failure.
    void end(std::exception_ptr failure = {});

private:
    SSEEventBuffer &m_buffer;
    Journeys &m_journeys;
    SSEEventByteFramer m_framer;
};

} // namespace quorell

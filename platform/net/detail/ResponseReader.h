#pragma once

#include "platform/net/TransportError.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>

#include <optional>
#include <utility>

namespace quorell::net::detail {

// The largest body a Content-Length or a chunk may announce (1 TiB), and the
// largest response head (status line and header fields) we accept: servers
// send a few KiB.
inline constexpr qint64 kMaxContentLength = qint64(1) << 40;
inline constexpr qsizetype kMaxHeadSize = 64 * 1024;

// Reads one HTTP/1.1 response from the bytes of a connection, as they come:
// its status line and header fields, then its body, framed by
// Content-Length, by chunks or by the end of the connection. Strict: lines
// end in CRLF, a chunk size is at most 16 hex digits, a head past
// kMaxHeadSize is refused as soon as its bytes pass it, and a body that the
// connection's end cuts short is a failure, never a shorter body. Interim
// (1xx) responses are skipped.
class ResponseReader
{
public:
    using HeaderField = std::pair<QByteArray, QByteArray>;

    // bodyless: the request was a HEAD, whose response has no body whatever
    // its head says.
    explicit ResponseReader(bool bodyless = false);

    // Reads bytes of the connection. Body bytes go to takeBody(); bytes past
    // the response's end are kept apart (hasExtraBytes()).
    void feed(QByteArrayView bytes);
    // The connection ended: completes a body framed by the end, fails any
    // other response still short of its end.
    void endOfInput();

    // A head it refused is none.
    bool hasHead() const { return m_state > State::head && m_state != State::failed; }
    int status() const { return m_status; }
    // In order, as sent; names as sent, values without surrounding blanks.
    const QList<HeaderField> &headerFields() const { return m_fields; }
    // Keeps the connection open for another request.
    bool keepsAlive() const { return m_keepAlive; }

    // The body bytes read since the last call.
    QByteArray takeBody() { return std::exchange(m_body, {}); }
    bool hasBody() const { return !m_body.isEmpty(); }
    // The response is complete, body and all.
    bool isComplete() const { return m_state == State::complete; }
    // Some byte of the response arrived.
    bool hasStarted() const { return m_started; }
    // The connection sent more than the response: it cannot be trusted with
    // another request.
    bool hasExtraBytes() const { return m_extraBytes; }
    // badServerResponse for a head that can't be used, cannotParseResponse
    // for a body whose framing is broken, networkConnectionLost for a
    // response the connection's end cut short.
    const std::optional<TransportError::Code> &failure() const { return m_failure; }

private:
    enum class State {
        head,
        fixedBody,
        chunkSize,
        chunkData,
        chunkDataEnd,
        trailer,
        closeDelimitedBody,
        complete,
        failed
    };

    // Each consumes what it can of the input from at; false when it needs
    // more bytes.
    bool readHead(QByteArrayView input, qsizetype &at);
    bool readFixedBody(QByteArrayView input, qsizetype &at);
    bool readChunkSize(QByteArrayView input, qsizetype &at);
    bool readChunkDataEnd(QByteArrayView input, qsizetype &at);
    bool readTrailer(QByteArrayView input, qsizetype &at);

    // The next CRLF-ended line of the input, gathered in m_line across feeds;
    // nullopt until it is whole or once it passes limit (then failed).
    std::optional<QByteArray> nextLine(QByteArrayView input, qsizetype &at, qsizetype limit,
        TransportError::Code fault);
    bool takeStatusLine(QByteArrayView line);
    // The head is whole: chooses the body's framing.
    void beginBody();
    void fail(TransportError::Code code);

    bool m_bodyless;
    State m_state = State::head;
    bool m_started = false;
    bool m_extraBytes = false;
    bool m_keepAlive = true;
    bool m_http10 = false;
    int m_status = 0;
    QList<HeaderField> m_fields;
    QByteArray m_line;
    qsizetype m_headBytes = 0; // of the heads read, interim ones included
    qsizetype m_trailerBytes = 0;
    qint64 m_remaining = 0; // of the fixed body or the current chunk
    QByteArray m_body;
    std::optional<TransportError::Code> m_failure;
};

} // namespace quorell::net::detail

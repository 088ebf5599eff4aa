#pragma once

#include "tools/fakebackend/Request.h"

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>

#include <functional>
#include <utility>

namespace quorell::fake {

// A strict, incremental HTTP/1.1 request reader: request line in origin form,
// header fields without folding, and a Content-Length body. What it does not
// support (chunked request bodies) or will not accept fails with a status to
// answer before closing the connection. A body is kept whole only where the
// policy asks for it once the head is read; any other is hashed and dropped
// as it arrives, but for its first bytes.
class RequestParser
{
public:
    enum class State { needMore, complete, failed };
    // Whether the request of this head needs its whole body.
    using BodyPolicy = std::function<bool(const Request &head)>;

    // A whole body may be up to maxWholeBody bytes (else 413); of another,
    // the first keptPrefix bytes stay in Request::body.
    RequestParser(BodyPolicy needsWholeBody, qint64 maxWholeBody, qint64 keptPrefix);

    void append(const QByteArray &bytes);
    // Reads as far as the buffer allows; bytes after a complete request stay
    // buffered for the next one.
    State parse();

    // The complete request; parse() then goes on with the next.
    Request takeRequest();
    // Whether the connection stays open after the request just taken.
    bool keepAlive() const { return m_keepAlive; }
    // The status to answer a failed parse with.
    int errorStatus() const { return m_errorStatus; }
    // What was read past the request just taken, for another protocol.
    QByteArray takeBuffered() { return std::exchange(m_buffer, {}); }

private:
    State fail(int status);
    bool parseHead(const QByteArray &head);
    bool parseRequestLine(const QByteArray &line);
    bool parseHeaderField(const QByteArray &line);
    bool readFraming();
    bool readBody();

    BodyPolicy m_needsWholeBody;
    qint64 m_maxWholeBody;
    qint64 m_keptPrefix;
    QByteArray m_buffer;
    Request m_request;
    bool m_haveHead = false;
    qint64 m_contentLength = 0;
    qint64 m_bodyRead = 0;
    qint64 m_bodyKept = 0; // how much of the body stays in Request::body
    QCryptographicHash m_bodyHash{QCryptographicHash::Sha256};
    bool m_keepAlive = true;
    int m_errorStatus = 0;
};

} // namespace quorell::fake

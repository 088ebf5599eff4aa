#pragma once

#include "tools/fakebackend/Request.h"

#include <QtCore/QByteArray>

namespace quorell::fake {

// A strict, incremental HTTP/1.1 request reader: request line in origin form,
// header fields without folding, and a Content-Length body. What it does not
// support (chunked request bodies) or will not accept fails with a status to
// answer before closing the connection.
class RequestParser
{
public:
    enum class State { needMore, complete, failed };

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

private:
    State fail(int status);
    bool parseHead(const QByteArray &head);
    bool parseRequestLine(const QByteArray &line);
    bool parseHeaderField(const QByteArray &line);
    bool readFraming();

    QByteArray m_buffer;
    Request m_request;
    bool m_haveHead = false;
    qint64 m_contentLength = 0;
    bool m_keepAlive = true;
    int m_errorStatus = 0;
};

} // namespace quorell::fake

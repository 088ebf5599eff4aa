#pragma once

#include "platform/net/HTTPHeaders.h"

#include <QtCore/QByteArray>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace quorell::net {

namespace detail {
class ContentDecoder;
class Exchange;
} // namespace detail

// A response whose body arrives bit by bit, for server-sent events and large
// downloads. The status and headers are known from the start; the body comes
// through next(). Destroying the stream aborts a transfer still running.
class HTTPStream
{
public:
    ~HTTPStream();
    HTTPStream(const HTTPStream &) = delete;
    HTTPStream &operator=(const HTTPStream &) = delete;

    int status() const { return m_status; }
    const HTTPHeaders &headers() const { return m_headers; }
    const QUrl &url() const { return m_url; }

    // The body bytes that arrived since the last call (at most a MiB),
    // waiting for some when none are there; nullopt once the body is
    // complete. Bytes that arrived before a failure are handed out first, then
    // it throws Cancelled (the token fired or the stream was dropped) or
    // TransportError (a coded body that is cut short or not in its coding is
    // cannotParseResponse, one that passes the request's maxBodyBytes
    // dataLengthExceedsMaximum). One call at a time.
    QCoro::Task<std::optional<QByteArray>> next();

private:
    friend class HTTPTransport;
    // Reads the head of an exchange that has one. With decodes, a gzip or deflate
    // body is handed out decoded, and its Content-Length, which counts the
    // coded bytes, is left out.
    HTTPStream(std::shared_ptr<detail::Exchange> exchange, bool decodes, qint64 maxBodyBytes);

    // Hands out bytes within the limit; past it the transfer fails.
    std::optional<QByteArray> handOut(QByteArray bytes);
    // How much may be read or decoded now: up to a byte past the limit, so
    // that a body over it is told from one that ends at it.
    qsizetype nextReadSize() const;

    std::shared_ptr<detail::Exchange> m_exchange;
    std::unique_ptr<detail::ContentDecoder> m_decoder;
    int m_status = 0;
    HTTPHeaders m_headers;
    QUrl m_url;
    qint64 m_maxBodyBytes;
    qint64 m_handedOut = 0;
};

} // namespace quorell::net

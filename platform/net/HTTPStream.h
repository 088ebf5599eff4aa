#pragma once

#include "platform/net/HTTPHeaders.h"

#include <QtCore/QByteArray>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace quorell::net {

namespace detail { class ReplyState; }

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

    // The body bytes that arrived since the last call, waiting for some when
    // none are there; nullopt once the body is complete. Bytes that arrived
    // before a failure are handed out first, then it throws Cancelled (the
    // token fired or the stream was dropped) or TransportError. One call at
    // a time.
    QCoro::Task<std::optional<QByteArray>> next();

private:
    friend class HTTPTransport;
    // Reads the head of a reply that has one.
    explicit HTTPStream(std::shared_ptr<detail::ReplyState> state);

    std::shared_ptr<detail::ReplyState> m_state;
    int m_status = 0;
    HTTPHeaders m_headers;
    QUrl m_url;
};

} // namespace quorell::net

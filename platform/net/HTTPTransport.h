#pragma once

#include "base/async/Cancellation.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPResponse.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace quorell::net {

class HTTPStream;
namespace detail {
class ManagerPool;
class ReplyState;
} // namespace detail

// HTTP over QNetworkAccessManager, one per origin, main thread only.
// Redirects are followed only within the request's origin, so headers such as
// Authorization never travel elsewhere. Without an Accept-Encoding of the
// caller's, gzip and deflate bodies are asked for and decoded here. Nothing
// here logs.
//
// A request goes out once: Qt's own resend of a request whose connection
// dropped before the answer is refused before anything more is written, and
// the call fails with TransportError::networkConnectionLost, because the
// server may have acted on it. Whether a request reached the server cannot be
// told from the client's side, so one case keeps the resend: a GET whose
// first send went over a connection kept from an earlier request (the server
// may have closed it while idle) goes out once more, on a new connection.
// HEAD is left to Qt, which gives no say before it resends one. Every other
// method carries its body, if empty, with "Content-Length: 0".
//
// Failures: the token cancelling (at once: the reply is let go) throws
// quorell::Cancelled; a request that cannot complete throws TransportError,
// a transfer timeout or a missed deadline as TransportError::timedOut, a head
// with conflicting or absurd framing as badServerResponse. Any HTTP status,
// 4xx and 5xx included, is a response.
class HTTPTransport
{
public:
    HTTPTransport();
    ~HTTPTransport();
    HTTPTransport(const HTTPTransport &) = delete;
    HTTPTransport &operator=(const HTTPTransport &) = delete;

    // The whole response. The transport may go away meanwhile: the call then
    // ends with Cancelled.
    QCoro::Task<HTTPResponse> send(HTTPRequest request, CancellationToken token = {});
    // The response once its status and headers are in; the body follows
    // through HTTPStream::next(). The token stays in charge for the stream's
    // whole life.
    QCoro::Task<std::unique_ptr<HTTPStream>> open(HTTPRequest request, CancellationToken token = {});

private:
    // wholeExchange: a default deadline covers the body too, not the head
    // alone.
    QCoro::Task<std::unique_ptr<HTTPStream>> openStream(HTTPRequest request, CancellationToken token, bool wholeExchange);
    std::shared_ptr<detail::ReplyState> start(const HTTPRequest &request, const CancellationToken &token);

    // Shared with each request's head-stall hook, which may outlive us.
    std::shared_ptr<detail::ManagerPool> m_managers;
};

} // namespace quorell::net

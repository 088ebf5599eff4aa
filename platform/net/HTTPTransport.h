#pragma once

#include "base/async/Cancellation.h"
#include "platform/net/AddressFilter.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPResponse.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace quorell::net {

class HTTPStream;
namespace detail {
class ConnectionPool;
class Exchange;
} // namespace detail

// HTTP/1.1 over connections of our own, kept open per origin for the next
// request, main thread only. Responses are read strictly: a head past 64 KiB
// is refused as its bytes pass it, and a body is whole only when its framing
// (Content-Length, chunks, or the connection's end where neither is given)
// says so. Redirects are followed only within the request's origin, so
// headers such as Authorization never travel elsewhere, or not at all when
// the request says so. Without an
// Accept-Encoding of the caller's, gzip and deflate bodies are asked for and
// decoded here. Nothing here logs.
//
// A request goes out once: when the connection drops before the answer, the
// call fails with TransportError::networkConnectionLost, because the server
// may have acted on it. Whether a request reached the server cannot be told
// from the client's side, so one case sends again: a GET or HEAD whose first
// send went over a connection kept from an earlier request (the server may
// have closed it while idle) and got no byte back goes out once more, on a
// new connection. Every method but GET and HEAD carries its body, if empty,
// with "Content-Length: 0".
//
// Failures: the token cancelling (at once: the connection is dropped) throws
// quorell::Cancelled; a request that cannot complete throws TransportError,
// a transfer timeout or a missed deadline as TransportError::timedOut, a head
// that is malformed, past its limit or with conflicting or absurd framing as
// badServerResponse, a body whose chunks are malformed as
// cannotParseResponse, one cut short as networkConnectionLost, and a method
// or header field that can't be written as given (a line break in it) as
// badURL. Any HTTP status, 4xx and 5xx included, is a response.
class HTTPTransport
{
public:
    HTTPTransport();
    // Connects only to addresses that pass the filter, each host resolved
    // and pinned as AddressFilter says; a host with an address it refuses
    // fails with cannotConnectToHost, one without any with cannotFindHost,
    // before anything is sent.
    explicit HTTPTransport(AddressFilter allowsAddress);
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
    QCoro::Task<std::unique_ptr<HTTPStream>> openStream(HTTPRequest request, CancellationToken token,
        bool wholeExchange);
    std::shared_ptr<detail::Exchange> start(HTTPRequest request, const CancellationToken &token);

    // Its going away ends the requests still running.
    std::unique_ptr<detail::ConnectionPool> m_connections;
};

} // namespace quorell::net

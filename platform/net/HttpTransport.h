#pragma once

#include "base/async/Cancellation.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <QCoro/QCoroTask>

#include <memory>

class QNetworkAccessManager;

namespace quorell::net {

class HttpStream;
namespace detail { class ReplyState; }

// HTTP over one QNetworkAccessManager, main thread only. Redirects are
// followed only within the request's origin, so headers such as
// Authorization never travel elsewhere. Nothing here logs.
//
// Failures: the token cancelling (at once: the reply is aborted) throws
// quorell::Cancelled; a request that cannot complete throws TransportError,
// a transfer timeout as TransportError::timedOut. Any HTTP status, 4xx and
// 5xx included, is a response.
class HttpTransport
{
public:
    HttpTransport();
    ~HttpTransport();
    HttpTransport(const HttpTransport &) = delete;
    HttpTransport &operator=(const HttpTransport &) = delete;

    // The whole response. The transport may go away meanwhile: the call then
    // ends with Cancelled.
    QCoro::Task<HttpResponse> send(HttpRequest request, CancellationToken token = {});
    // The response once its status and headers are in; the body follows
    // through HttpStream::next(). The token stays in charge for the stream's
    // whole life.
    QCoro::Task<std::unique_ptr<HttpStream>> open(HttpRequest request, CancellationToken token = {});

private:
    std::shared_ptr<detail::ReplyState> start(const HttpRequest &request, const CancellationToken &token);

    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace quorell::net

#pragma once

#include "base/async/Cancellation.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPResponse.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace quorell {

namespace net {
class HTTPTransport;
} // namespace net

// What every runtime request to a server the user runs (a Hermes agent
// server, a model server) has in common: the base URL of the call, checked
// by isAllowedEndpointURL before anything is sent; the path appended to it
// segment by segment; the call's key only as "Authorization: Bearer"; the
// call's extra headers, which never replace that field; and the keys
// "status", "error", "http_status" and "response" of the result the
// runtime answers with.
namespace RuntimeRequestFrame {

using Headers = QMap<QString, QString>;
using ResultSender = std::function<QCoro::Task<void>(QString requestId, QJsonObject payload, CancellationToken)>;
using ChunkSender = std::function<QCoro::Task<bool>(QString requestId, QJsonObject chunk, CancellationToken)>;

inline constexpr std::chrono::milliseconds requestTimeout{std::chrono::seconds(60)};

// The server a call names: its base URL, key and extra headers.
struct Endpoint
{
    QUrl baseUrl{};
    std::optional<QString> apiKey{};
    Headers headers{};
};

// The call's "base_url" text as a URL (strictly parsed), or nothing.
std::optional<QUrl> parsedBaseUrl(const QString &text);
// The parsed base URL when isAllowedEndpointURL lets a request go there,
// judged on the text as the call wrote it.
std::optional<QUrl> allowedBaseUrl(const QString &text);

// Whether the key and every extra header but an "Authorization" one (which
// is never sent) go out exactly as written, each as the one header field it
// is: a name that is an HTTP token, a value without a line break or another
// control character. Dropping one instead could send the request under
// another identity than the call asked for, or under none.
bool isSendableAsWritten(const Endpoint &endpoint);

// method to the base URL with path appended, the transfer timeout given:
// "Content-Type: application/json" with a body (the object's compact JSON),
// then "Authorization: Bearer <key>" for a key that is not empty, then the
// extra headers. Nothing when isSendableAsWritten refuses the endpoint; the
// caller answers the call as one with unusable arguments.
std::optional<net::HTTPRequest> request(const Endpoint &endpoint, const QByteArray &method, const QStringList &path,
    const std::optional<QJsonObject> &body = std::nullopt, std::chrono::milliseconds timeout = requestTimeout);

// The whole reply to a request, or the failure in its place (Cancelled when
// the token fired).
struct Exchange
{
    std::optional<net::HTTPResponse> response{};
    std::exception_ptr failure{};
};
QCoro::Task<Exchange> exchange(net::HTTPTransport &transport, net::HTTPRequest request, CancellationToken token);

// Whether the status is one of 200 to 299.
bool isSuccessStatus(int status);
// The body when it is one JSON value of any kind (a number or a string
// too), surrounded by nothing but whitespace.
std::optional<QJsonValue> jsonBody(const QByteArray &body);
// The body when it is a JSON object.
std::optional<QJsonObject> jsonObjectBody(const QByteArray &body);

// {"status": "success", "response": response}.
QJsonObject successResult(const QJsonValue &response);
// {"status": "error", "error": message}.
QJsonObject errorResult(const QString &message);
// {"status": "error", "error": message, "http_status": status}.
QJsonObject httpErrorResult(const QString &message, int status);

// Sends payload as the call's one result unless the token has fired, and
// gives succeeded (false when nothing was sent).
QCoro::Task<bool> answer(ResultSender send, QString requestId, QJsonObject payload, bool succeeded,
    CancellationToken token);

} // namespace RuntimeRequestFrame

} // namespace quorell

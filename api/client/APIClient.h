#pragma once

#include "api/client/APIRequestSpec.h"
#include "api/client/ReplyDecoding.h"
#include "base/async/Cancellation.h"
#include "base/json/Document.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace quorell {

class Clock;
class InfoDictionary;
class InstallationId;
class ServerClock;
namespace net {
class HTTPHeaders;
class HTTPTransport;
struct HTTPRequest;
struct HTTPResponse;
} // namespace net

// The one road to the backend's REST API. It turns an APIRequestSpec into a
// request with the standard headers, the signed-in user's bearer token and,
// by the endpoint's policy, the account key; sends it once (no retries);
// checks after every wait that the signed-in user is still the one the
// request was built for; gives each reply's "Date" to the server clock; maps
// every failure to APIError and decodes by the endpoint's decode mode.
// Transport failures (TransportError) and cancellation (Cancelled) reach the
// caller unchanged. Nothing here logs: requests carry the token and the key.
//
// One client belongs to one signed-in account; services receive it by
// reference in their Dependencies. Main thread only.
class APIClient
{
public:
    struct Dependencies
    {
        net::HTTPTransport &transport;
        const Clock &clock;
        ServerClock &serverClock;
        // The Info keys the API base URL comes from, read for every request.
        const InfoDictionary &info;
        InstallationId &installationId;
        // The uid signed in right now, or nothing; called any number of times.
        std::function<std::optional<QString>()> currentFirebaseUserID;
        // The session's ID token for that uid; nothing when that user is not
        // signed in or the token cannot be had.
        std::function<QCoro::Task<std::optional<QString>>(QString uid)> idToken;
        // The account key as standard base64 for the uid (or for whoever is
        // signed in when absent); throws when it cannot be had.
        std::function<QCoro::Task<QString>(std::optional<QString> uid)> userKeyBase64;
        // Whether an error of userKeyBase64 says that the signed-in user
        // changed meanwhile (the request then fails as noAuthToken).
        std::function<bool(const std::exception_ptr &)> isFirebaseUserChanged;
    };

    struct RequestOptions
    {
        // Bind the request to this uid instead of whoever is signed in when
        // it is built; only for endpoints that require auth.
        std::optional<QString> expectedUserID{};
        // Asked once, just before sending; false fails with noAuthToken.
        std::function<QCoro::Task<bool>()> shouldProceed{};
        // Lets "detail"."error" be the server's message.
        bool includesDetailError = false;
    };

    explicit APIClient(Dependencies dependencies);
    ~APIClient();
    APIClient(const APIClient &) = delete;
    APIClient &operator=(const APIClient &) = delete;

    // The reply decoded as Reply (a record, a list, EmptyResponse ...) by the
    // spec's decode mode; an array mode is refused before anything else.
    template<typename Reply>
    QCoro::Task<Reply> request(APIRequestSpec spec, RequestOptions options = {}, CancellationToken token = {})
    {
        return decoded<Reply>(std::move(spec), std::nullopt, std::move(options), std::move(token));
    }
    // The same with body encoded as the JSON request body.
    template<typename Reply, typename Body>
    QCoro::Task<Reply> request(APIRequestSpec spec, const Body &body, RequestOptions options = {},
        CancellationToken token = {})
    {
        return decoded<Reply>(std::move(spec), json::encode(body), std::move(options), std::move(token));
    }

    // The raw bytes of a 2xx reply, empty ones included. No body, no check,
    // the decode mode unread.
    QCoro::Task<QByteArray> requestData(APIRequestSpec spec, std::optional<QString> expectedUserID = std::nullopt,
        CancellationToken token = {});

    // Adds "X-Installation-Id" and a fresh "X-Request-Id" (upper-case UUID).
    void addWriteRequestHeaders(net::HTTPHeaders &headers);

    // A ranged reply of a transfer: noAuthToken unless expectedUserID is
    // signed in; then 2xx passes, 401 is unauthorized, the rest httpError.
    void validateTransferResponse(const net::HTTPResponse &response, const std::optional<QString> &expectedUserID) const;

private:
    struct Built;

    template<typename Reply>
    QCoro::Task<Reply> decoded(APIRequestSpec spec, std::optional<QByteArray> body, RequestOptions options,
        CancellationToken token)
    {
        refuseArrayModes(spec.policy.decodeMode);
        const QByteArray bytes = co_await send(spec, std::move(body), std::move(options), std::move(token));
        co_return decodeResponse<Reply>(bytes, spec.policy.decodeMode);
    }

    static void refuseArrayModes(APIDecodeMode mode);
    // Builds, sends and checks; the bytes of a 2xx reply.
    QCoro::Task<QByteArray> send(APIRequestSpec spec, std::optional<QByteArray> body, RequestOptions options,
        CancellationToken token);
    QCoro::Task<Built> build(const APIRequestSpec &spec, std::optional<QByteArray> body,
        const std::optional<QString> &expectedUserID);
    QCoro::Task<void> addAccountKey(const EndpointPolicy &policy, Built &built);
    void requireSameUser(const std::optional<QString> &boundUid) const;

    Dependencies m_deps;
};

} // namespace quorell

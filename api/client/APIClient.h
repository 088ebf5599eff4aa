#pragma once

#include "api/client/APIRequestSpec.h"
#include "api/client/JSONDocumentBytes.h"
#include "api/client/ReplyDecoding.h"
#include "base/async/Cancellation.h"
#include "base/ref/OptionalRef.h"
#include "base/json/Document.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <concepts>
#include <exception>
#include <functional>
#include <optional>

namespace quorell {

class BackendReachability;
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

// What of a reply the client reads.
enum class APIReplyReading {
    // The status mapped to APIError with the server's message, "Date" given to
    // the server clock, and the body handed on.
    whole,
    // Only the status: any 2xx is success and the bound user is then checked
    // once more; any other status is an httpError with that status and no
    // message (401 too). Neither the body nor "Date" is read.
    statusAlone,
};

// How the request's headers stand on the wire.
enum class APIHeaderOrder {
    // The JSON "Content-Type" and the default-wyrle header, the write
    // headers, the request's own, then the bearer token and the account key.
    standard,
    // "Content-Type" and the bearer token first, then the rest in the
    // standard order.
    typeAndBearerFirst,
};

// How one request of the client is bound and checked.
struct APIRequestOptions
{
    // Bind the request to this uid instead of whoever is signed in when
    // it is built; only for endpoints that require auth.
    std::optional<QString> expectedUserID{};
    // Asked once, just before sending; false fails with noAuthToken.
    std::function<QCoro::Task<bool>()> shouldProceed{};
    // Lets "detail"."error" be the server's message.
    bool includesDetailError = false;
    APIReplyReading replyReading = APIReplyReading::whole;
    APIHeaderOrder headerOrder = APIHeaderOrder::standard;

    // Options that bind the request to userId (none: whoever is signed in).
    static APIRequestOptions boundTo(std::optional<QString> userId)
    {
        APIRequestOptions options;
        options.expectedUserID = std::move(userId);
        return options;
    }
};

// The one road to the backend's REST API. It turns an APIRequestSpec into a
// request with the standard headers, the signed-in user's bearer token and,
// by the endpoint's policy, the account key; sends it once (no retries but
// one: a 401 to a bearer token sends it again with a token renewed in its
// place, once);
// checks after every wait that the signed-in user is still the one the
// request was built for; gives each reply's "Date" to the server clock; maps
// every failure to APIError and decodes by the endpoint's decode mode (a
// reply read by its status alone gives neither "Date" nor a body).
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
        // A token for uid in place of the refused one the backend answered 401
        // to; nothing when it cannot be had. None: a 401 stands as it came.
        std::function<QCoro::Task<std::optional<QString>>(QString uid, QString refused)> renewedIdToken{};
        // The account key as standard base64 for the uid (or for whoever is
        // signed in when absent); throws when it cannot be had.
        std::function<QCoro::Task<QString>(std::optional<QString> uid)> userKeyBase64;
        // Whether an error of userKeyBase64 says that the signed-in user
        // changed meanwhile (the request then fails as noAuthToken).
        std::function<bool(const std::exception_ptr &)> isFirebaseUserChanged;
        // Told whether each request reached the backend; none: nobody asks.
        OptionalRef<BackendReachability> reachability{};
    };

    // Declared outside the class: a default argument may not use a nested
    // class's member initializers before the enclosing class is complete.
    using RequestOptions = APIRequestOptions;

    explicit APIClient(Dependencies dependencies);
    ~APIClient();
    APIClient(const APIClient &) = delete;
    APIClient &operator=(const APIClient &) = delete;

    // The reply decoded as Reply (a record, a list, EmptyResponse ...) by the
    // request's decode mode; an array mode is refused before anything else.
    // ReplyParser::fast reads a large hot reply with simdjson.
    template <typename Reply, ReplyParser parser = ReplyParser::qt>
    QCoro::Task<Reply> request(APIRequestSpec spec, RequestOptions options = {}, CancellationToken token = {})
    {
        return decoded<Reply, parser>(std::move(spec), std::nullopt, std::move(options), std::move(token));
    }
    // The same with body encoded as the JSON request body.
    template <typename Reply, typename Body>
    QCoro::Task<Reply> request(APIRequestSpec spec, const Body &body, RequestOptions options = {},
        CancellationToken token = {})
    {
        return decoded<Reply>(std::move(spec), json::encode(body), std::move(options), std::move(token));
    }

    // The reply as a list of Element by the request's array decode mode:
    // strictArray fails on any bad element, resilientArray keeps the elements
    // that decode. A single-value mode is refused before anything else.
    template <typename Element, ReplyParser parser = ReplyParser::qt>
    QCoro::Task<QList<Element>> requestArray(APIRequestSpec spec, std::optional<QString> expectedUserID = std::nullopt,
        CancellationToken token = {})
    {
        refuseSingleValueModes(spec.policy.decodeMode);
        co_return co_await arrayReply<Element, parser>(std::move(spec), std::nullopt, std::move(expectedUserID),
            std::move(token));
    }
    // The same with body encoded as the JSON request body.
    template <typename Element, typename Body>
        requires(!std::convertible_to<Body, std::optional<QString>>)
    QCoro::Task<QList<Element>> requestArray(APIRequestSpec spec, Body body,
        std::optional<QString> expectedUserID = std::nullopt, CancellationToken token = {})
    {
        refuseSingleValueModes(spec.policy.decodeMode);
        co_return co_await arrayReply<Element>(std::move(spec), json::encode(body), std::move(expectedUserID),
            std::move(token));
    }

    // An untyped JSON body (an object or an array) as compact JSON text; a
    // value that cannot be written fails with its JSONError before anything
    // else. Bound to whoever is signed in when it is built; "detail"."error"
    // may be the server's message. Any decode mode.
    template <typename Reply>
    QCoro::Task<Reply> requestJSONObject(APIRequestSpec spec, QJsonValue value, CancellationToken token = {})
    {
        QByteArray body = jsonDocumentBytes(value);
        RequestOptions options;
        options.includesDetailError = true;
        co_return co_await decodedReply<Reply>(std::move(spec), std::move(body), std::move(options), std::move(token));
    }

    // data sent unchanged (empty too) under the given "Content-Type", which
    // replaces the request's own entry of that name in any case; "detail"."error"
    // may be the server's message. Any decode mode.
    template <typename Reply>
    QCoro::Task<Reply> uploadData(APIRequestSpec spec, QByteArray data, QString contentType,
        std::optional<QString> expectedUserID = std::nullopt, CancellationToken token = {})
    {
        spec.body = RawRequestBody{.data = std::move(data), .contentType = std::move(contentType)};
        RequestOptions options = RequestOptions::boundTo(std::move(expectedUserID));
        options.includesDetailError = true;
        co_return co_await decodedReply<Reply>(std::move(spec), std::nullopt, std::move(options), std::move(token));
    }

    // fileData as a multipart/form-data body (MultipartFormBody) under a
    // "Quorell-" boundary, after fields. Decoded by the request's own mode.
    template <typename Reply>
    QCoro::Task<Reply> uploadMultipart(APIRequestSpec spec, QMap<QString, QString> fields, QString fileFieldName,
        QString fileName, QString mimeType, QByteArray fileData, std::optional<QString> expectedUserID = std::nullopt,
        CancellationToken token = {})
    {
        spec.body = MultipartFormBody{.fields = std::move(fields),
            .fileFieldName = std::move(fileFieldName),
            .fileName = std::move(fileName),
            .mimeType = std::move(mimeType),
            .fileData = std::move(fileData)};
        RequestOptions options = RequestOptions::boundTo(std::move(expectedUserID));
        co_return co_await decodedReply<Reply>(std::move(spec), std::nullopt, std::move(options), std::move(token));
    }

    // Whether text is a MIME type a multipart part may carry: one "/"
    // between two tokens of letters, marks, digits and HTTP's token
    // punctuation, after any leading ";"; the parameters unread; no CR or LF
    // anywhere.
    static bool validateMimeType(QStringView text);

    // The raw bytes of a 2xx reply, empty ones included. No body but the
    // request's own, no check, the decode mode unread.
    QCoro::Task<QByteArray> requestData(APIRequestSpec spec, std::optional<QString> expectedUserID = std::nullopt,
        CancellationToken token = {});
    // The same, bound and read as options say (none under statusAlone).
    QCoro::Task<QByteArray> requestData(APIRequestSpec spec, RequestOptions options, CancellationToken token = {});

    // The request the pipeline would send for spec, bound to expectedUserID
    // where the policy requires auth, but unsent, with no body but the request's
    // own and without the JSON "Content-Type"; the server clock is not touched.
    QCoro::Task<net::HTTPRequest> authorizedRequest(APIRequestSpec spec, std::optional<QString> expectedUserID);

    // Adds "X-Installation-Id" and a fresh "X-Request-Id" (upper-case UUID).
    void addWriteRequestHeaders(net::HTTPHeaders &headers);

    // A ranged reply of a transfer: noAuthToken unless expectedUserID is
    // signed in; then 2xx passes, 401 is unauthorized, the rest httpError.
    void validateTransferResponse(const net::HTTPResponse &response,
        const std::optional<QString> &expectedUserID) const;

private:
    struct Built;

    template <typename Reply, ReplyParser parser = ReplyParser::qt>
    QCoro::Task<Reply> decoded(APIRequestSpec spec, std::optional<QByteArray> body, RequestOptions options,
        CancellationToken token)
    {
        refuseArrayModes(spec.policy.decodeMode);
        co_return co_await decodedReply<Reply, parser>(std::move(spec), std::move(body), std::move(options),
            std::move(token));
    }

    // Sends and decodes a 2xx reply by the request's own mode, refusing none.
    template <typename Reply, ReplyParser parser = ReplyParser::qt>
    QCoro::Task<Reply> decodedReply(APIRequestSpec spec, std::optional<QByteArray> body, RequestOptions options,
        CancellationToken token)
    {
        const QByteArray bytes = co_await send(spec, std::move(body), std::move(options), std::move(token));
        co_return decodeResponse<Reply>(bytes, spec.policy.decodeMode, parser);
    }

    template <typename Element, ReplyParser parser = ReplyParser::qt>
    QCoro::Task<QList<Element>> arrayReply(APIRequestSpec spec, std::optional<QByteArray> body,
        std::optional<QString> expectedUserID, CancellationToken token)
    {
        if (spec.policy.decodeMode == APIDecodeMode::resilientArray)
            co_return co_await requestResilientArray<Element, parser>(std::move(spec), std::move(body),
                std::move(expectedUserID), std::move(token));
        RequestOptions options = RequestOptions::boundTo(std::move(expectedUserID));
        const QByteArray bytes = co_await send(spec, std::move(body), std::move(options), std::move(token));
        co_return decodeResponse<QList<Element>>(bytes, APIDecodeMode::strictArray, parser);
    }

    template <typename Element, ReplyParser parser>
    QCoro::Task<QList<Element>> requestResilientArray(APIRequestSpec spec, std::optional<QByteArray> body,
        std::optional<QString> expectedUserID, CancellationToken token)
    {
        RequestOptions options = RequestOptions::boundTo(std::move(expectedUserID));
        const QByteArray bytes = co_await send(std::move(spec), std::move(body), std::move(options), std::move(token));
        co_return decodeResilientArray<Element>(bytes, parser);
    }

    static void refuseArrayModes(APIDecodeMode mode);
    static void refuseSingleValueModes(APIDecodeMode mode);
    // A request's own body as bytes and the "Content-Type" that goes with them.
    struct EncodedBody
    {
        QByteArray bytes;
        QByteArray contentType;
    };
    static std::optional<EncodedBody> encodedBody(const APIRequestBody &body);
    // The form's bytes, with the "Content-Type" naming its boundary.
    static EncodedBody multipartBody(const MultipartFormBody &form);
    // Builds, sends and checks; the bytes of a 2xx reply. body is JSON for a
    // request without a body of its own.
    QCoro::Task<QByteArray> send(APIRequestSpec spec, std::optional<QByteArray> body, RequestOptions options,
        CancellationToken token);
    enum class ContentType { json, none };
    QCoro::Task<Built> build(const APIRequestSpec &spec, std::optional<QByteArray> body,
        const std::optional<QString> &expectedUserID, ContentType contentType = ContentType::json,
        APIHeaderOrder headerOrder = APIHeaderOrder::standard);
    QCoro::Task<void> addAccountKey(const EndpointPolicy &policy, Built &built);
    static void refuseCredentialsInTheClear(const net::HTTPRequest &request);
    // The transport's exchange, telling the reachability what it found.
    QCoro::Task<net::HTTPResponse> exchange(const net::HTTPRequest &request, CancellationToken token);
    void requireSameUser(const std::optional<QString> &boundUid) const;

    Dependencies m_deps;
    // Fires when the client goes: a request that resumes later stops there.
    CancellationSource m_lifetime;
};

} // namespace quorell

/*
 * Turns a request spec into an authorized HTTP request, sends it and returns the reply's bytes or
 * throws an APIError. A request passes through build, which binds it to a uid and adds the token
 * and account key, then exchange, which reports reachability, and finally the status checks in
 * send. The signed-in user can change at any suspension, so the uid is compared again after the
 * awaits, and a mismatch ends in NoAuthToken. The client itself may also be destroyed while a
 * coroutine is suspended; a lifetime token held in the coroutine's frame is checked before members
 * are used again.
 */
#include "api/client/APIClient.h"

#include "api/client/APIError.h"
#include "api/client/AppEnvironment.h"
#include "api/client/BackendReachability.h"
#include "api/client/InstallationId.h"
#include "api/client/ServerClock.h"
#include "api/client/ServerErrorMessage.h"
#include "base/text/UUID.h"
#include "base/time/Clock.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/SecureOrigin.h"
#include "platform/net/TransportError.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <variant>

namespace quorell {

namespace {

APIError noAuthToken()
{
    return APIError(apierror::NoAuthToken{});
}

APIError keyUnavailable()
{
    return APIError(apierror::EncryptionKeyUnavailable{});
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// Header names ignore case on the wire: a "content-type" entry would
// otherwise be applied after this one and win.
void replaceContentType(QMap<QByteArray, QByteArray> &headers, const QByteArray &contentType)
{
    // Several spellings of the key can coexist in the map, so the loop goes through it to the end.
    // Erasing hands back the next entry, which keeps the iterator valid.
    for (auto it = headers.begin(); it != headers.end();)
        it = it.key().compare("Content-Type", Qt::CaseInsensitive) == 0 ? headers.erase(it) : std::next(it);
    headers.insert(QByteArrayLiteral("Content-Type"), contentType);
}

// The fields of the given names first, in that order, then every other as
// it stood.
net::HTTPHeaders leadingWith(const net::HTTPHeaders &headers, std::initializer_list<QByteArrayView> names)
{
    const auto named = [](const net::HTTPHeaders::Field &field, QByteArrayView name) {
        return field.first.compare(name, Qt::CaseInsensitive) == 0;
    };
    net::HTTPHeaders ordered;
    for (const QByteArrayView name : names) {
        for (const auto &field : headers.fields()) {
            if (named(field, name))
                ordered.add(field.first, field.second);
        }
    }
    for (const auto &field : headers.fields()) {
        if (std::none_of(names.begin(), names.end(), [&](QByteArrayView name) { return named(field, name); }))
            ordered.add(field.first, field.second);
    }
    return ordered;
}

QString bearerToken(const net::HTTPRequest &request)
{
    const QByteArray value = request.headers.value("Authorization").value_or(QByteArray());
    // The prefix is 7 characters long, so "Bearer abc" gives "abc". The min keeps sliced within
    // range when the header is missing or shorter than the prefix; the result is then empty.
    return QString::fromUtf8(value.sliced(std::min<qsizetype>(value.size(), qsizetype(sizeof("Bearer ") - 1))));
}

} // namespace

// A request on its way, with the uid it is bound to (none without a bearer
// token).
struct APIClient::Built
{
    net::HTTPRequest request;
    std::optional<QString> boundUid;
    HTTPMethod method = HTTPMethod::get;
};

APIClient::APIClient(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
    // These four are called without a null test, so they must be set. The renewedIdToken callback
    // is not listed because send tests it and goes without renewal when it is absent.
    Q_ASSERT(m_deps.currentFirebaseUserID && m_deps.idToken && m_deps.userKeyBase64 && m_deps.isFirebaseUserChanged);
}

APIClient::~APIClient()
{
    // Coroutines still suspended see this at their next lifetime check and throw instead of
    // reaching into a destroyed client.
    m_lifetime.cancel();
}

void APIClient::refuseArrayModes(APIDecodeMode mode)
{
    if (mode == APIDecodeMode::strictArray)
        throw APIError(apierror::UnsupportedDecodeMode{
            QStringLiteral("Use requestArray(_:body:) for strict array endpoints")});
    if (mode == APIDecodeMode::resilientArray)
        throw APIError(apierror::UnsupportedDecodeMode{
            QStringLiteral("Use requestArray(_:body:) for resilient array endpoints")});
}

void APIClient::refuseSingleValueModes(APIDecodeMode mode)
{
    if (mode == APIDecodeMode::strict || mode == APIDecodeMode::allowEmptyBody)
        throw APIError(apierror::UnsupportedDecodeMode{
            QStringLiteral("Array endpoints must use strictArray or resilientArray decode mode")});
}

// Empty when the spec carries neither raw bytes nor a form; build then uses the body passed to it,
// if there is one.
std::optional<APIClient::EncodedBody> APIClient::encodedBody(const APIRequestBody &body)
{
    if (const auto *raw = std::get_if<RawRequestBody>(&body))
        return EncodedBody{.bytes = raw->data, .contentType = raw->contentType.toUtf8()};
    if (const auto *form = std::get_if<MultipartFormBody>(&body))
        return multipartBody(*form);
    return std::nullopt;
}

QCoro::Task<QByteArray> APIClient::requestData(APIRequestSpec spec, std::optional<QString> expectedUserID,
    CancellationToken token)
{
    RequestOptions options = RequestOptions::boundTo(std::move(expectedUserID));
    co_return co_await send(std::move(spec), std::nullopt, std::move(options), std::move(token));
}

QCoro::Task<QByteArray> APIClient::requestData(APIRequestSpec spec, RequestOptions options, CancellationToken token)
{
    co_return co_await send(std::move(spec), std::nullopt, std::move(options), std::move(token));
}

void APIClient::addWriteRequestHeaders(net::HTTPHeaders &headers)
{
    headers.set(QByteArrayLiteral("X-Installation-Id"), m_deps.installationId.value().toUtf8());
    // A new id is drawn each time a request is built. The repeat after a 401 reuses the built
    // request, so both sendings of one write carry the same id.
    headers.set(QByteArrayLiteral("X-Request-Id"), text::newUuid(text::LetterCase::upper).toLatin1());
}

void APIClient::validateTransferResponse(const net::HTTPResponse &response,
    const std::optional<QString> &expectedUserID) const
{
    // The user is checked before the status, so a transfer that ends after a switch of user
    // reports NoAuthToken even if it succeeded. An absent expectedUserID always fails here, since
    // a signed-in uid never equals an empty optional.
    const std::optional<QString> current = m_deps.currentFirebaseUserID();
    if (!current || current != expectedUserID)
        throw noAuthToken();
    if (isSuccess(response.status))
        return;
    if (response.status == 401)
        throw APIError(apierror::Unauthorized{});
    throw APIError(apierror::HTTPError{response.status, serverErrorMessage(response.body, false)});
}

QCoro::Task<QByteArray> APIClient::send(APIRequestSpec spec, std::optional<QByteArray> body, RequestOptions options,
    CancellationToken token)
{
    // Taken before the first await, because m_lifetime cannot be read once the client is gone.
    const CancellationToken alive = m_lifetime.token();
    Built built = co_await build(spec, std::move(body), options.expectedUserID, ContentType::json, options.headerOrder);

    token.throwIfCancelled();
    // The caller's last say, asked once the request is complete. Answering may take time, so both
    // tokens are checked again before anything is sent.
    if (options.shouldProceed && !co_await options.shouldProceed())
        throw noAuthToken();
    alive.throwIfCancelled();
    token.throwIfCancelled();

    // Read just before sending, since start and the time after the reply bracket the server's Date
    // for the clock estimate.
    QDateTime start = m_deps.clock.now();
    net::HTTPResponse response = co_await exchange(built.request, token);
    alive.throwIfCancelled();
    // Only a request bound to a user can be renewed. There is one renewal at most: the second
    // reply goes on to the checks below whatever its status, so a second 401 becomes an error.
    if (response.status == 401 && built.boundUid && m_deps.renewedIdToken) {
        // A token the backend no longer takes (revoked, or forgotten by a
        // backend started again) is renewed once and the request goes again;
        // a renewal refused ends the session, and the request is unauthorized.
        // Named, not temporaries of the co_await: GCC 12 may destroy those twice.
        QString uid = *built.boundUid;
        // The refused token is passed along with the uid, which lets the callback tell the token
        // that failed from a newer one.
        QString refused = bearerToken(built.request);
        QCoro::Task<std::optional<QString>> renewal = m_deps.renewedIdToken(std::move(uid), std::move(refused));
        const std::optional<QString> renewed = co_await std::move(renewal);
        alive.throwIfCancelled();
        if (renewed) {
            // The renewal was awaited, so the user may have changed; the new token must not go out
            // for someone else.
            requireSameUser(built.boundUid);
            token.throwIfCancelled();
            built.request.headers.set(QByteArrayLiteral("Authorization"),
                QByteArrayLiteral("Bearer ") + renewed->toUtf8());
            // Without this reset, the first exchange and the renewal would count as travel time of
            // the second reply.
            start = m_deps.clock.now();
            response = co_await exchange(built.request, token);
            alive.throwIfCancelled();
        }
    }

    // Here the status is judged before the user, the error carries no server message, and the
    // reply's Date is not used.
    if (options.replyReading == APIReplyReading::statusAlone) {
        if (!isSuccess(response.status))
            throw APIError(apierror::HTTPError{response.status, std::nullopt});
        if (built.boundUid)
            requireSameUser(built.boundUid);
        co_return QByteArray();
    }
    // Comes before the body or its error message is used, so a reply for a user who has left is
    // dropped whether it succeeded or not.
    if (built.boundUid)
        requireSameUser(built.boundUid);
    const std::optional<QByteArray> date = response.headers.value("Date");
    std::optional<QString> dateText;
    if (date)
        dateText = QString::fromLatin1(*date);
    // Runs before the status check, so error replies feed the clock estimate too.
    m_deps.serverClock.observe(dateText, start, m_deps.clock.now());
    if (!isSuccess(response.status))
        throw errorForStatus(response.status, response.body, options.includesDetailError);
    co_return QByteArray(response.body);
}

QCoro::Task<net::HTTPResponse> APIClient::exchange(const net::HTTPRequest &request, CancellationToken token)
{
    // The root's, which outlives the client: told even when the client went meanwhile.
    const OptionalRef<BackendReachability> reachability = m_deps.reachability;
    std::optional<net::HTTPResponse> response;
    try {
        response = co_await m_deps.transport.send(request, std::move(token));
    } catch (const net::TransportError &error) {
        // Only transport failures count against reachability. Other exceptions, such as a
        // cancellation thrown as another type, pass through without a report.
        if (reachability)
            reachability->failed(error);
        throw;
    }
    if (reachability)
        reachability->answered();
    co_return std::move(*response);
}

QCoro::Task<net::HTTPRequest> APIClient::authorizedRequest(APIRequestSpec spec, std::optional<QString> expectedUserID)
{
    // ContentType::none leaves out the JSON default, but a body in the spec still brings its own
    // type and bytes.
    Built built = co_await build(spec, std::nullopt, expectedUserID, ContentType::none);
    co_return std::move(built.request);
}

QCoro::Task<APIClient::Built> APIClient::build(const APIRequestSpec &spec, std::optional<QByteArray> body,
    const std::optional<QString> &expectedUserID, ContentType contentType, APIHeaderOrder headerOrder)
{
    // A body comes either from the spec or from the parameter; given both, the spec's would win
    // below and the other would be lost.
    Q_ASSERT(!body || std::holds_alternative<std::monostate>(spec.body));
    const CancellationToken alive = m_lifetime.token();
    // First: a form whose MIME type is refused fails before anything else.
    std::optional<EncodedBody> ownBody = encodedBody(spec.body);
    const QString baseURL = apiBaseURL(currentAppEnvironment(m_deps.info), m_deps.info);
    const QUrl url(baseURL + spec.path, QUrl::StrictMode);
    if (!url.isValid())
        throw APIError(apierror::InvalidURL{});

    Built built;
    built.method = spec.method;
    built.request.url = url;
    built.request.method = json::rawValue(spec.method).latin1();
    built.request.transferTimeout = std::chrono::seconds(60);
    net::HTTPHeaders &headers = built.request.headers;
    if (contentType == ContentType::json)
        headers.set(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    headers.set(QByteArrayLiteral("X-Quorell-Default-Wyrle"), QByteArrayLiteral("1"));
    if (spec.method != HTTPMethod::get)
        addWriteRequestHeaders(headers);
    // Applied after the defaults so that a spec can override them, yet before the token and key,
    // which are set later and so replace a spec's entry of the same name.
    if (spec.headers || ownBody) {
        QMap<QByteArray, QByteArray> extra = spec.headers.value_or(QMap<QByteArray, QByteArray>());
        if (ownBody)
            replaceContentType(extra, ownBody->contentType);
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            headers.set(it.key(), it.value());
    }

    // Without requiresAuth the uid stays empty, and the user checks that depend on it are skipped
    // for this request.
    if (spec.policy.requiresAuth) {
        // Not a conditional expression: GCC 12 destroys its result twice in a coroutine.
        if (expectedUserID)
            built.boundUid = expectedUserID;
        else
            built.boundUid = m_deps.currentFirebaseUserID();
        if (!built.boundUid)
            throw noAuthToken();
        // Matters when the caller named a user: if another is signed in, the request stops before
        // a token is fetched.
        requireSameUser(built.boundUid);
        const std::optional<QString> idToken = co_await m_deps.idToken(*built.boundUid);
        alive.throwIfCancelled();
        if (!idToken)
            throw noAuthToken();
        // The token was fetched for boundUid; a switch during that wait must not let it be used.
        requireSameUser(built.boundUid);
        headers.set(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + idToken->toUtf8());
    }

    co_await addAccountKey(spec.policy, built);
    // Must follow both steps that add credentials, as it decides by looking at the headers.
    refuseCredentialsInTheClear(built.request);

    if (ownBody)
        built.request.body = std::move(ownBody->bytes);
    else if (body)
        built.request.body = std::move(*body);
    // Has to come after the last header is added, or later ones would escape the ordering.
    if (headerOrder == APIHeaderOrder::typeAndBearerFirst)
        built.request.headers = leadingWith(built.request.headers, {"Content-Type", "Authorization"});
    if (built.boundUid)
        requireSameUser(built.boundUid);
    co_return std::move(built);
}

// The account-key header rule.
QCoro::Task<void> APIClient::addAccountKey(const EndpointPolicy &policy, Built &built)
{
    // A policy that demands the key without including it contradicts itself and is refused before
    // any key is fetched.
    if (policy.requiresEncryptionKey && !policy.includeEncryptionKey)
        throw keyUnavailable();
    if (policy.includeEncryptionKey) {
        const CancellationToken alive = m_lifetime.token();
        std::exception_ptr failure;
        try {
            const QString key = co_await m_deps.userKeyBase64(built.boundUid);
            built.request.headers.set(QByteArrayLiteral("X-Wyrle-Key"), key.toUtf8());
        } catch (...) {
            // The failure is stored rather than judged here, so that the lifetime check below runs
            // before m_deps is used again.
            failure = std::current_exception();
        }
        alive.throwIfCancelled();
        if (failure) {
            // A change of user during the key fetch counts as a lost session, even where the key
            // is optional.
            if (m_deps.isFirebaseUserChanged(failure))
                throw noAuthToken();
            // When the key cannot be had, a GET that merely includes it goes out without the
            // header. A POST does so only with keyOptionalForWrite, and a policy that requires the
            // key never does.
            const bool mayGoWithout =
                !policy.requiresEncryptionKey && (built.method == HTTPMethod::get || policy.keyOptionalForWrite);
            if (!mayGoWithout)
                throw keyUnavailable();
        }
    }
    if (built.boundUid)
        requireSameUser(built.boundUid);
}

// A plain-http base URL (an override) is for a backend on this machine: the
// token and the key never cross a network in the clear.
void APIClient::refuseCredentialsInTheClear(const net::HTTPRequest &request)
{
    const bool carriesCredentials =
        request.headers.contains("Authorization") || request.headers.contains("X-Wyrle-Key");
    // A request with neither header passes for any URL.
    if (carriesCredentials && !net::maySendCredentials(request.url))
        throw APIError(apierror::InvalidURL{});
}

// An empty boundUid always throws, so callers with a possibly unbound request test it first.
void APIClient::requireSameUser(const std::optional<QString> &boundUid) const
{
    const std::optional<QString> current = m_deps.currentFirebaseUserID();
    if (!current || current != boundUid)
        throw noAuthToken();
}

} // namespace quorell

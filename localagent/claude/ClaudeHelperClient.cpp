/*
 * Turns each operation on the helper app into one HTTP request over loopback, and its reply into a
 * typed result. An operation builds a HelperRequest and hands it to sendToHelper, directly or
 * through sendToHelperExpecting, which also checks the status. A small coroutine around the
 * pending reply then decodes it, discards it or reads the status as an answer. The public
 * operations are plain functions that pass copies of the members on and return that coroutine's
 * task, so nothing that waits refers to the client object.
 */
#include "localagent/claude/ClaudeHelperClient.h"

#include "api/client/APIError.h"
#include "api/client/APIPath.h"
#include "api/client/JSONDocumentBytes.h"
#include "base/json/Document.h"
#include "localagent/claude/ClaudeHelperError.h"
#include "localagent/dispatch/ToolCallArguments.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPResponse.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QUrl>

#include <chrono>
#include <utility>

namespace quorell {

namespace {

using namespace std::chrono_literals;

// A request before the endpoint is known; sendToHelper adds the host, the port and the secret.
struct HelperRequest
{
    QByteArray method{};
    // Carries any query; none when no path can be formed.
    std::optional<QString> path{};
    // Absent for a request without content, which then gets no Content-Type header either.
    std::optional<QJsonObject> body{};
    std::chrono::milliseconds timeout{};
};

// The core of every operation: the endpoint read afresh, the bearer secret,
// and transport failures as notRunning (our own cancellation passes).
QCoro::Task<net::HTTPResponse> sendToHelper(ClaudeHelperClient::EndpointProvider endpointProvider,
    std::shared_ptr<net::HTTPTransport> session, HelperRequest helperRequest, CancellationToken token)
{
    // Calling an empty std::function would throw std::bad_function_call, so a missing provider is
    // treated like a missing endpoint.
    const std::optional<ClaudeHelperClient::Endpoint> endpoint = endpointProvider ? endpointProvider() : std::nullopt;
    if (!endpoint || !helperRequest.path)
        throw ClaudeHelperError::notRunning();
    // Strict parsing makes a badly formed path an invalid URL instead of repairing it, so the
    // request goes exactly where the path says or nowhere.
    const QUrl url(QStringLiteral("http://127.0.0.1:%1").arg(endpoint->port) + *helperRequest.path, QUrl::StrictMode);
    if (!url.isValid())
        throw ClaudeHelperError::notRunning();

    net::HTTPRequest request;
    request.method = helperRequest.method;
    request.url = url;
    request.transferTimeout = helperRequest.timeout;
    request.deadline = helperRequest.timeout;
    // The helper sees no state carried over from an earlier request.
    request.keepsCookies = false;
    request.headers.set("Authorization", "Bearer " + endpoint->secret.toUtf8());
    if (helperRequest.body) {
        request.headers.set("Content-Type", "application/json");
        request.body = jsonDocumentBytes(*helperRequest.body);
    }
    try {
        // No status is judged here: sendToHelperExpecting and approvalAnswer do that, each by its
        // own rule.
        net::HTTPResponse response = co_await session->send(std::move(request), token);
        co_return response;
    } catch (const net::TransportError &) {
        throw ClaudeHelperError::notRunning();
    }
}

// The parameters are taken by value, as in sendToHelper, so that the coroutine frame owns them
// while the reply is awaited. References could dangle once the client is gone.
QCoro::Task<net::HTTPResponse> sendToHelperExpecting(ClaudeHelperClient::EndpointProvider endpointProvider,
    std::shared_ptr<net::HTTPTransport> session, HelperRequest request, int expectedStatus, CancellationToken token)
{
    net::HTTPResponse response =
        co_await sendToHelper(std::move(endpointProvider), std::move(session), std::move(request), std::move(token));
    // The match is exact: a 200 is rejected where 202 is expected.
    if (response.status != expectedStatus)
        throw ClaudeHelperError::rejected(response.status);
    co_return response;
}

// Drops the reply's content but not its failure: an exception from the request still reaches
// whoever awaits this task.
QCoro::Task<void> discardingBody(QCoro::Task<net::HTTPResponse> reply)
{
    co_await std::move(reply);
}

// Decoding starts only after the status check, since a refused request throws out of the co_await
// below.
QCoro::Task<ClaudeHelperClient::Status> decodingStatus(QCoro::Task<net::HTTPResponse> reply)
{
    const net::HTTPResponse response = co_await std::move(reply);
    co_return ClaudeHelperClient::decodeStatus(response.body);
}

QCoro::Task<ClaudeHelperClient::Facts> decodingFacts(QCoro::Task<net::HTTPResponse> reply)
{
    const net::HTTPResponse response = co_await std::move(reply);
    co_return ClaudeHelperClient::decodeFacts(response.body);
}

// Must be fed from sendToHelper: sendToHelperExpecting would throw on the 409 that is a regular
// answer here.
QCoro::Task<bool> approvalAnswer(QCoro::Task<net::HTTPResponse> reply)
{
    const net::HTTPResponse response = co_await std::move(reply);
    if (response.status == 200)
        co_return true;
    if (response.status == 409)
        co_return false;
    throw ClaudeHelperError::rejected(response.status);
}

// Built outside any coroutine: GCC 12 mishandles converted members of an
// aggregate made inside one.
HelperRequest helperRequest(QByteArray method, std::optional<QString> path, std::chrono::milliseconds timeout,
    std::optional<QJsonObject> body = std::nullopt)
{
    HelperRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.timeout = timeout;
    request.body = std::move(body);
    return request;
}

// The turn id as one encoded segment, so that no id ("../quit", "a/b")
// reaches another of the helper's requests with our bearer secret. An id that
// cannot stand as a segment forms no URL: nothing is sent.
std::optional<QString> helperTurnPath(const QString &turnId, QLatin1StringView last)
{
    try {
        // Only the id needs encoding, since the last segment comes from literals in the operations
        // below.
        return QStringLiteral("/v1/turns/") + apiPathSegment(turnId) + u'/' + last;
    } catch (const APIError &) {
        // sendToHelper turns the missing path into notRunning, so a bad id reaches the caller
        // through the task like other failures.
        return std::nullopt;
    }
}

// Keeps two failures apart: text that is not JSON fails in json::parse with that function's own
// error, while JSON of another type, such as an array, is malformed.
QJsonObject helperReplyObject(const QByteArray &body)
{
    const QJsonValue value = json::parse(body);
    if (!value.isObject())
        throw ClaudeHelperError::malformed();
    return value.toObject();
}

// A missing member and one of another type both give nullopt, and the caller decides what that
// means: decodeStatus reads "installed" as false but leaves "signed_in" unknown.
std::optional<bool> boolMember(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

// seq and kind are required because pollLoop builds its cursor and its event from them. Data that
// is missing or no object becomes an empty object, and the fact is kept.
std::optional<ClaudeHelperClient::Fact> helperFactOf(const QJsonObject &element)
{
    const std::optional<qint64> seq = ToolCallArguments::integerValue(element.value(QLatin1StringView("seq")));
    const std::optional<QString> kind = ToolCallArguments::stringArgument(element, QLatin1StringView("kind"));
    if (!seq || !kind)
        return std::nullopt;
    const QJsonValue data = element.value(QLatin1StringView("data"));
    return ClaudeHelperClient::Fact{
        .seq = *seq,
        .kind = *kind,
        .data = data.isObject() ? data.toObject() : QJsonObject(),
    };
}

} // namespace

ClaudeHelperClient::ClaudeHelperClient(EndpointProvider endpointProvider, std::shared_ptr<net::HTTPTransport> session)
    : m_endpointProvider(std::move(endpointProvider))
    , m_session(std::move(session))
{
}

// Each call makes a new transport; clients share one only when they are given the same pointer.
std::shared_ptr<net::HTTPTransport> ClaudeHelperClient::ephemeralSession()
{
    return std::make_shared<net::HTTPTransport>();
}

QCoro::Task<ClaudeHelperClient::Status> ClaudeHelperClient::status(CancellationToken token) const
{
    return decodingStatus(sendToHelperExpecting(m_endpointProvider, m_session,
        helperRequest("GET", QStringLiteral("/v1/status"), 50s), 200, std::move(token)));
}

QCoro::Task<void> ClaudeHelperClient::signIn(CancellationToken token) const
{
    return discardingBody(sendToHelperExpecting(m_endpointProvider, m_session,
        helperRequest("POST", QStringLiteral("/v1/sign-in"), 10s), 202, std::move(token)));
}

QCoro::Task<void> ClaudeHelperClient::quit(CancellationToken token) const
{
    return discardingBody(sendToHelperExpecting(m_endpointProvider, m_session,
        helperRequest("POST", QStringLiteral("/v1/quit"), 1s), 202, std::move(token)));
}

QCoro::Task<void> ClaudeHelperClient::startTurn(QJsonObject turnRequest, CancellationToken token) const
{
    // The 202 ends only this request. What the turn then does is learned through facts, asked with
    // the same turn id.
    return discardingBody(sendToHelperExpecting(m_endpointProvider, m_session,
        helperRequest("POST", QStringLiteral("/v1/turns"), 15s, std::move(turnRequest)), 202, std::move(token)));
}

QCoro::Task<void> ClaudeHelperClient::stopTurn(QString turnId, CancellationToken token) const
{
    return discardingBody(sendToHelperExpecting(m_endpointProvider, m_session,
        helperRequest("POST", helperTurnPath(turnId, QLatin1StringView("stop")), 10s), 202, std::move(token)));
}

QCoro::Task<bool> ClaudeHelperClient::resolveApproval(QString turnId, QString approvalId, QString choice,
    CancellationToken token) const
{
    QJsonObject body{{QStringLiteral("approval_id"), approvalId}, {QStringLiteral("choice"), choice}};
    return approvalAnswer(sendToHelper(m_endpointProvider, m_session,
        helperRequest("POST", helperTurnPath(turnId, QLatin1StringView("approval")), 10s, std::move(body)),
        std::move(token)));
}

QCoro::Task<ClaudeHelperClient::Facts> ClaudeHelperClient::facts(QString turnId, qint64 after,
    CancellationToken token) const
{
    std::optional<QString> path = helperTurnPath(turnId, QLatin1StringView("facts"));
    // The query is added only to a path that could be formed, so a bad id still ends in
    // notRunning. With after at 7 the path ends in "/facts?after=7".
    if (path)
        *path += QStringLiteral("?after=") + QString::number(after);
    // This limit has to be longer than the helper holds a quiet long poll open; a shorter one
    // would make an idle turn look like a transport failure to pollLoop.
    return decodingFacts(sendToHelperExpecting(m_endpointProvider, m_session,
        helperRequest("GET", std::move(path), 35s), 200, std::move(token)));
}

QCoro::Task<void> ClaudeHelperClient::endAccountSession(quint64 stamp, CancellationToken token) const
{
    // The stamps are counts of continuous nanoseconds, far below 2^63.
    QJsonObject body{{QStringLiteral("account_session"), qint64(stamp)}};
    return discardingBody(sendToHelperExpecting(m_endpointProvider, m_session,
        helperRequest("POST", QStringLiteral("/v1/account-session/end"), 2s, std::move(body)), 202, std::move(token)));
}

// Only the "claude" object is required. The members have fallbacks: an empty helper version, false
// for "installed", and absent for the rest, so a reply that says less still decodes.
ClaudeHelperClient::Status ClaudeHelperClient::decodeStatus(const QByteArray &body)
{
    const QJsonObject top = helperReplyObject(body);
    const QJsonValue claude = top.value(QLatin1StringView("claude"));
    if (!claude.isObject())
        throw ClaudeHelperError::malformed();
    const QJsonObject object = claude.toObject();
    return Status{
        .helperVersion =
            ToolCallArguments::stringArgument(top, QLatin1StringView("helper_version")).value_or(QString()),
        .claudeInstalled = boolMember(object, QLatin1StringView("installed")).value_or(false),
        .claudeVersion = ToolCallArguments::stringArgument(object, QLatin1StringView("version")),
        .signedIn = boolMember(object, QLatin1StringView("signed_in")),
        .subscription = ToolCallArguments::stringArgument(object, QLatin1StringView("subscription")),
    };
}

// An entry that is no object spoils the whole reply, while an object without a usable seq or kind
// is just skipped. Entries with seq 5, no seq, and seq 7 give the facts 5 and 7, and pollLoop's
// cursor moves to 7.
ClaudeHelperClient::Facts ClaudeHelperClient::decodeFacts(const QByteArray &body)
{
    const QJsonObject top = helperReplyObject(body);
    const QJsonValue list = top.value(QLatin1StringView("facts"));
    if (!list.isArray())
        throw ClaudeHelperError::malformed();
    Facts facts;
    for (const QJsonValue &element : list.toArray()) {
        if (!element.isObject())
            throw ClaudeHelperError::malformed();
        if (std::optional<Fact> fact = helperFactOf(element.toObject()))
            facts.facts.append(std::move(*fact));
    }
    // A missing "done" reads as false, so polling goes on instead of ending the turn early.
    facts.done = boolMember(top, QLatin1StringView("done")).value_or(false);
    return facts;
}

} // namespace quorell

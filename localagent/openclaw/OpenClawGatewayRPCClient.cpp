/*
 * Runs the request, event and closing side of a gateway connection. request() registers a waiter
 * in m_pending under its id and generation, starts sendFrame and waits; nextEvent() takes a queued
 * event or joins m_eventWaiters. An oversized frame, a failed send and the destructor all go
 * through close(), which clears the session's state and fails whoever still waits. m_generation
 * keeps late work of an older session from touching the current one.
 */
#include "localagent/openclaw/OpenClawGatewayRPCClient.h"

#include "localagent/openclaw/OpenClawGatewayDeviceIdentityStore.h"
#include "localagent/openclaw/OpenClawGatewayProtocol.h"
#include "localagent/openclaw/OpenClawLocalGateway.h"
#include "localagent/openclaw/QtOpenClawGatewaySocket.h"
#include "platform/info/InfoDictionary.h"

#include <exception>
#include <utility>

namespace quorell {

namespace {

const QString openClawRequestIdPrefix = QStringLiteral("quorell-");

// Wraps the identity in an optional that is never empty here: a failed load leaves as its
// exception.
QCoro::Task<std::optional<OpenClawGatewayDeviceIdentity>> storedOpenClawDeviceIdentity(
    OpenClawGatewayDeviceIdentityStore &identities)
{
    co_return co_await identities.loadOrCreate();
}

} // namespace

OpenClawGatewayRPCClient::Dependencies OpenClawGatewayRPCClient::Dependencies::live(SecretStore &secrets,
    OpenClawGatewayDeviceIdentityStore &identities, const InfoDictionary &info)
{
    const QString version = info.version();
    // The provider keeps a reference to the identity store, which must therefore outlive the
    // client that uses these dependencies.
    return Dependencies{.socketFactory = &QtOpenClawGatewaySocket::open,
        .deviceIdentityProvider = [&identities] { return storedOpenClawDeviceIdentity(identities); },
        .deviceTokens = OpenClawGatewayDeviceTokenStore(secrets),
        .clientVersion = version.isEmpty() ? QStringLiteral("0") : version};
}

OpenClawGatewayRPCClient::OpenClawGatewayRPCClient(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

OpenClawGatewayRPCClient::~OpenClawGatewayRPCClient()
{
    // Fails the waiters, so coroutines waiting for an answer or event resume with an error instead
    // of hanging.
    close(OpenClawGatewayRPCError(openclawerror::ConnectionClosed{}));
}

std::optional<QUrl> OpenClawGatewayRPCClient::validatedGatewayURL(const QString &text)
{
    // Strict mode makes malformed text invalid, where the tolerant default would try to repair it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // Only a plain endpoint passes: user name or password, query and fragment are refused, not
    // stripped.
    if (url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasFragment() || url.hasQuery())
        return std::nullopt;
    // Plain "ws" only to this computer.
    if (url.scheme().toLower() == QLatin1StringView("wss") || isLocalOpenClawGatewayURL(url))
        return url;
    return std::nullopt;
}

QCoro::Task<OpenClawGatewayFrame> OpenClawGatewayRPCClient::request(QString method, QJsonObject params)
{
    if (!m_socket)
        throw OpenClawGatewayRPCError(openclawerror::ConnectionClosed{});
    const quint64 generation = m_generation;
    // In generation 3, with the counter raised to 7, the id is "quorell-3-7". Both parts make an
    // id of an earlier session differ from a current one.
    const QString id =
        openClawRequestIdPrefix + QString::number(generation) + u'-' + QString::number(++m_requestCounter);
    const QJsonObject frame{{QStringLiteral("type"), QStringLiteral("req")}, {QStringLiteral("id"), id},
        {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    QString text;
    try {
        // Until the hello is there, the handshake limit applies, afterwards the limit of the
        // session.
        text = encodeGatewayFrame(frame, m_hello ? m_inboundFrameLimit : handshakeFrameLimit);
    } catch (const OpenClawGatewayRPCError &error) {
        // An oversized frame ends the whole session, so other waiting requests fail too; the
        // caller then gets the same error by the rethrow.
        close(error);
        throw;
    }

    // Registered before anything is sent, so that no answer comes unmatched.
    const FrameWaiter waiter;
    RequestKey key;
    key.id = id;
    key.generation = generation;
    m_pending.insert(key, waiter);
    // The task holds a share of the socket and only a QPointer to the client, so a send that
    // outlasts the client keeps its socket alive and can see that the client is gone.
    auto send = [self = QPointer(this), socket = m_socket, text = std::move(text), generation](CancellationToken) {
        return sendFrame(self, socket, text, generation);
    };
    // Not awaited: a failed send reaches this caller through close(), which fails the waiter
    // registered above.
    startTaskNow(std::move(send));
    co_return co_await waiter.wait();
}

QCoro::Task<void> OpenClawGatewayRPCClient::sendFrame(QPointer<OpenClawGatewayRPCClient> self,
    std::shared_ptr<OpenClawGatewaySocket> socket, QString text, quint64 generation)
{
    // Set in the catch and judged after it, when the client may be destroyed or closed; self is
    // therefore tested before its members.
    bool failed = false;
    try {
        co_await socket->send(std::move(text));
    } catch (...) {
        failed = true;
    }
    // A send of an older session changes nothing.
    if (failed && self && self->m_generation == generation && self->m_socket)
        self->close(OpenClawGatewayRPCError(openclawerror::ConnectionClosed{}));
}

QCoro::Task<OpenClawGatewayFrame> OpenClawGatewayRPCClient::nextEvent()
{
    // Events that came before anyone asked go out first, oldest first. close() empties this queue,
    // so they do not survive into a later session.
    if (!m_queuedEvents.isEmpty())
        co_return m_queuedEvents.takeFirst();
    if (!m_socket)
        throw OpenClawGatewayRPCError(openclawerror::ConnectionClosed{});
    const FrameWaiter waiter;
    m_eventWaiters.append(waiter);
    co_return co_await waiter.wait();
}

// Can be called repeatedly: a second call finds no socket and no waiters and changes little but
// m_closeCount. m_generation stays as it is, which is why sendFrame also looks at m_socket.
void OpenClawGatewayRPCClient::close(const OpenClawGatewayRPCError &error)
{
    // Everything is taken first and failed last: a waiter's owner finds the
    // cleared state when it resumes.
    ++m_closeCount;
    std::exchange(m_receiveTask, TaskHandle()).cancel();
    if (const std::shared_ptr<OpenClawGatewaySocket> socket = std::exchange(m_socket, nullptr))
        socket->close();
    m_challenge.reset();
    // The waiters move into locals because failing one may resume code that calls back into this
    // client. The loops below then run over lists that nobody changes, and a waiter registered
    // meanwhile is not failed with the old ones.
    const std::optional<FrameWaiter> challengeWaiter = std::exchange(m_challengeWaiter, std::nullopt);
    const QHash<RequestKey, FrameWaiter> pending = std::exchange(m_pending, {});
    const QList<FrameWaiter> eventWaiters = std::exchange(m_eventWaiters, {});
    m_queuedEvents.clear();
    m_hello.reset();
    m_lastOuterSequence.reset();
    m_attachedDeviceIdentity = false;
    m_inboundFrameLimit = defaultInboundFrameLimit;

    // One exception object is shared by all waiters, so each of them gets the same error.
    const std::exception_ptr failure = std::make_exception_ptr(error);
    if (challengeWaiter)
        challengeWaiter->fail(failure);
    for (const FrameWaiter &waiter : pending)
        waiter.fail(failure);
    for (const FrameWaiter &waiter : eventWaiters)
        waiter.fail(failure);
}

} // namespace quorell

#include "localagent/service/LocalAgentRelayConnection.h"

#include "api/client/APIError.h"
#include "api/localagents/LocalAgentEndpoints.h"
#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/error/ErrorCategory.h"
#include "base/text/UTF8.h"
#include "base/time/Clock.h"
#include "localagent/service/LocalAgentDefaults.h"
#include "localagent/service/LocalAgentRegistration.h"
#include "localagent/service/LocalAgentSender.h"
#include "localagent/service/LocalAgentService.h"
#include "localagent/service/LocalAgentSwitches.h"
#include "platform/net/TransportError.h"

#include <QtCore/QPointer>
#include <QtNetwork/QNetworkRequest>

#include <algorithm>

namespace quorell {

namespace {

// A message as text: a text message as it is, a binary one when it is UTF-8.
std::optional<QString> relayMessageText(const LocalAgentRelayMessage &message)
{
    if (const auto *text = std::get_if<QString>(&message))
        return *text;
    return text::strictUtf8(std::get<QByteArray>(message), text::InitialBom::dropped);
}

QCoro::Task<bool> alreadySent(bool sent)
{
    co_return sent;
}

// The opening's time limit: fires the opening's token once time is up.
struct OpeningDeadline
{
    explicit OpeningDeadline(const CancellationToken &connect)
        : source(connect)
    {
    }

    CancellationSource source;
    bool timedOut = false;
};

TaskHandle startOpeningTimer(TaskGroup &tasks, Clock &clock, std::shared_ptr<OpeningDeadline> deadline,
    std::chrono::milliseconds limit)
{
    return tasks.startNow(
        [deadline = std::move(deadline), &clock, limit](CancellationToken token) -> QCoro::Task<void> {
            co_await clock.sleep(limit, token);
            deadline->timedOut = true;
            deadline->source.cancel();
        });
}

} // namespace

class LocalAgentRelayConnection::ConnectRun
{
public:
    explicit ConnectRun(LocalAgentRelayConnection &connection)
        : m_connection(&connection)
    {
        connection.m_isConnectLoopRunning = true;
    }
    ConnectRun(const ConnectRun &) = delete;
    ConnectRun &operator=(const ConnectRun &) = delete;
    ~ConnectRun()
    {
        if (m_connection)
            m_connection->m_isConnectLoopRunning = false;
    }

private:
    QPointer<LocalAgentRelayConnection> m_connection;
};

LocalAgentRelayConnection::LocalAgentRelayConnection(LocalAgentService &service)
    : QObject(&service)
    , m_service(service)
{
}

LocalAgentRelayConnection::~LocalAgentRelayConnection()
{
    if (m_connectRequests)
        m_connectRequests->cancel();
    if (m_webSocket)
        m_webSocket->close(goingAwayCloseCode);
}

LocalAgentRelaySocket *LocalAgentRelayConnection::connectedSocket() const
{
    return m_service.status() == LocalAgentServiceStatus::connected ? m_webSocket.get() : nullptr;
}

std::chrono::milliseconds LocalAgentRelayConnection::reconnectDelay(int failedAttempts)
{
    const int doublings = std::clamp(failedAttempts, 0, 5);
    return std::min(firstReconnectDelay * (1 << doublings), longestReconnectDelay);
}

QCoro::Task<void> LocalAgentRelayConnection::connect()
{
    if (m_isConnectLoopRunning)
        co_return;
    LocalAgentService &service = m_service;
    const LocalAgentService::Dependencies &deps = service.m_deps;
    LocalAgentSwitches &switches = *service.m_switches;

    const std::optional<QString> signedIn = deps.currentUserID();
    co_await guarded(this, service.verifyAccountBinding(signedIn));
    if (m_isConnectLoopRunning)
        co_return;
    // Already up with the capabilities the switch asks for.
    const bool wanted = switches.isUserEnabled() || switches.isRelayWantedForCurrentUser();
    if (wanted && deps.isAuthenticated() && service.status() == LocalAgentServiceStatus::connected && m_webSocket
        && m_advertisedLocalTools == switches.isUserEnabled()) {
        switches.finishLocalToolsAttempt(switches.localToolsOnAttempt(), true, ErrorCategory::unknown);
        co_return;
    }

    const ConnectRun run(*this);
    const std::optional<FeatureAttempt> attempt = switches.localToolsOnAttempt();
    co_await guarded(this, service.disconnect(false, false));
    // A disconnect from here on (switched off, signed out) moves the
    // generation: this sequence then leaves the relay down.
    const quint64 generation = m_reconnectGeneration;
    m_connectRequests = std::make_unique<CancellationSource>(service.m_lifetime.token());
    const CancellationToken requests = m_connectRequests->token();
    service.setStatus(LocalAgentServiceStatus::connecting);
    service.setLastErrorMessage(std::nullopt);

    const std::optional<QString> uid = deps.currentUserID();
    if (!uid) {
        notSignedIn(attempt);
        co_return;
    }
    // Only a check here: the socket asks for a fresh token itself.
    const std::optional<QString> idToken = co_await guarded(this, deps.idToken(uid));
    if (isSuperseded(generation))
        co_return;
    if (!idToken) {
        notSignedIn(attempt);
        if (deps.currentUserID() != uid)
            scheduleReconnect();
        co_return;
    }
    service.m_defaults->setAccount(uid);

    auto [reply, failure] = co_await guarded(this, settled(registerAgent(*uid, requests)));
    if (isSuperseded(generation))
        co_return;
    if (failure) {
        connectFailed(failure, true, attempt);
        co_return;
    }
    failure = (co_await guarded(this, settled(openRelaySocket(*uid, requests)))).failure;
    if (isSuperseded(generation))
        co_return;
    if (failure) {
        connectFailed(failure, false, attempt);
        co_return;
    }

    m_reconnectAttempt = 0;
    service.setStatus(LocalAgentServiceStatus::connected);
    switches.finishLocalToolsAttempt(attempt, true, ErrorCategory::unknown);
    startReceiveLoop();
    startPingLoop();
    co_await guarded(this, resumeLocalRuns(reply->hermesLocalRuns));
    if (service.m_defaults->account() != uid)
        scheduleReconnect();
}

void LocalAgentRelayConnection::notSignedIn(const std::optional<FeatureAttempt> &attempt)
{
    m_service.setStatus(LocalAgentServiceStatus::error);
    m_service.m_switches->finishLocalToolsAttempt(attempt, false, ErrorCategory::authRequired);
    m_service.setLastErrorMessage(QStringLiteral("Not signed in"));
}

void LocalAgentRelayConnection::connectFailed(const std::exception_ptr &error, bool mayBeFatal,
    const std::optional<FeatureAttempt> &attempt)
{
    // A cancelled attempt leaves the status connecting and the attempt open.
    if (isCancellationError(error)) {
        scheduleReconnect();
        return;
    }
    m_service.setStatus(LocalAgentServiceStatus::error);
    m_service.m_switches->finishLocalToolsAttempt(attempt, false, ErrorCategory::unknown);
    m_service.setLastErrorMessage(errorMessage(error));
    if (mayBeFatal && isFatalRegistrationFailure(error)) {
        // Not retried until the user acts.
        m_service.setFatalRegistrationError(true);
        return;
    }
    scheduleReconnect();
}

QCoro::Task<LocalAgentStatusDTO> LocalAgentRelayConnection::registerAgent(QString uid, CancellationToken token)
{
    m_advertisedLocalTools = m_service.m_switches->isUserEnabled();
    LocalAgentRegisterBody body = localAgentRegisterBody(m_service.localAgentId(), m_service.m_deps.hostName,
        m_service.m_deps.osVersion, m_advertisedLocalTools);
    co_return co_await m_service.m_deps.registerAgent(std::move(body), std::move(uid), std::move(token));
}

QCoro::Task<void> LocalAgentRelayConnection::openRelaySocket(QString uid, CancellationToken token)
{
    const LocalAgentService::Dependencies &deps = m_service.m_deps;
    const std::optional<QString> expected = uid;
    const std::optional<QString> idToken = co_await guarded(this, deps.idToken(expected));
    if (!idToken)
        throw APIError(apierror::NoAuthToken{});
    QNetworkRequest request(localAgentWebSocketURL(deps.backendHost(), m_service.localAgentId()));
    request.setRawHeader("Authorization", "Bearer " + idToken->toUtf8());
    request.setRawHeader("X-Quorell-Default-Wyrle", "1");
    if (deps.currentUserID() != expected)
        throw APIError(apierror::NoAuthToken{});
    token.throwIfCancelled();

    const std::shared_ptr<LocalAgentRelaySocket> socket = deps.makeSocket(kLocalAgentRelayMaximumMessageSize);
    m_webSocket = socket;
    const auto deadline = std::make_shared<OpeningDeadline>(token);
    const TaskHandle timer = startOpeningTimer(m_tasks, deps.clock, deadline, openingTimeout);
    LocalAgentRelayMessage first;
    try {
        co_await guarded(this, socket->open(request, deadline->source.token()));
        first = co_await guarded(this, socket->receive(deadline->source.token()));
    } catch (const Cancelled &) {
        timer.cancel();
        if (deadline->timedOut)
            throw net::TransportError(net::TransportErrorCode::timedOut);
        throw;
    } catch (...) {
        timer.cancel();
        throw;
    }
    timer.cancel();
    co_await handleFirstMessage(socket, std::move(first));
}

QCoro::Task<void> LocalAgentRelayConnection::handleFirstMessage(std::shared_ptr<LocalAgentRelaySocket> socket,
    LocalAgentRelayMessage message)
{
    std::optional<QString> text = relayMessageText(message);
    if (!text)
        co_return;
    // The status still says connecting: an answer (the pong to a first
    // ping) goes out on this socket at once rather than wait for it.
    LocalAgentInbound::Reply reply = replyOn(std::move(socket));
    co_await m_service.m_inbound->handleRelayMessage(std::move(*text), std::move(reply));
}

LocalAgentInbound::Reply LocalAgentRelayConnection::replyOn(std::shared_ptr<LocalAgentRelaySocket> socket)
{
    return [sender = QPointer<LocalAgentSender>(m_service.m_sender), socket](QJsonObject message, QString label) {
        return alreadySent(sender && sender->sendOnce(*socket, message, label));
    };
}

void LocalAgentRelayConnection::startReceiveLoop()
{
    m_receiveTask.cancel();
    if (!m_webSocket)
        return;
    const QPointer<LocalAgentRelayConnection> self(this);
    m_receiveTask = m_tasks.startLater([self, socket = m_webSocket, account = m_service.m_defaults->account()](
                                           CancellationToken token) -> QCoro::Task<void> {
        for (;;) {
            LocalAgentRelayMessage message;
            std::exception_ptr failure;
            try {
                if (self)
                    co_await self->roomInHand(token);
                message = co_await socket->receive(token);
            } catch (...) {
                failure = std::current_exception();
            }
            // A disconnect or a newer connect ended this loop: nothing to report.
            if (!self || token.isCancelled())
                co_return;
            if (failure) {
                self->receiveFailed(failure);
                co_return;
            }
            if (std::optional<QString> text = relayMessageText(message))
                self->handleReceived(std::move(*text), account);
        }
    });
}

void LocalAgentRelayConnection::handleReceived(QString text, std::optional<QString> account)
{
    const QPointer<LocalAgentRelayConnection> self(this);
    // The message is in hand until its task ends, however it ends.
    ++m_messagesInHand;
    std::shared_ptr<void> inHand(nullptr, [self](void *) {
        if (self)
            self->messageHandled();
    });
    m_tasks.startLater([self, inHand = std::move(inHand), text = std::move(text),
                           account = std::move(account)](CancellationToken) -> QCoro::Task<void> {
        // Messages of a relay that belonged to another account are dropped.
        if (!self || self->m_service.m_defaults->account() != account)
            co_return;
        co_await self->m_service.handleRelayMessage(text);
    });
}

QCoro::Task<void> LocalAgentRelayConnection::roomInHand(CancellationToken token)
{
    const QPointer<LocalAgentRelayConnection> self(this);
    while (self && self->m_messagesInHand >= maximumMessagesInHand) {
        const SharedCompletion<void> freed = self->m_handFreed;
        co_await freed.wait(token);
    }
}

void LocalAgentRelayConnection::messageHandled()
{
    --m_messagesInHand;
    // The receive loop goes on from the event loop, not inside the end of
    // the task that held the message.
    QMetaObject::invokeMethod(
        this, [this] { std::exchange(m_handFreed, SharedCompletion<void>()).finish(); }, Qt::QueuedConnection);
}

void LocalAgentRelayConnection::receiveFailed(const std::exception_ptr &error)
{
    m_service.setStatus(LocalAgentServiceStatus::disconnected);
    m_service.setLastErrorMessage(errorMessage(error));
    scheduleReconnect();
}

void LocalAgentRelayConnection::startPingLoop()
{
    m_pingTask.cancel();
    if (!m_webSocket)
        return;
    m_pingTask = m_tasks.startLater(
        [socket = m_webSocket, &clock = m_service.m_deps.clock](CancellationToken token) -> QCoro::Task<void> {
            const QString ping = QStringLiteral(R"({"type":"ping","payload":{}})");
            for (;;) {
                co_await clock.sleep(pingInterval, token);
                try {
                    socket->sendText(ping);
                } catch (...) {
                    // A dead connection shows in the receive loop.
                }
            }
        });
}

void LocalAgentRelayConnection::scheduleReconnect()
{
    const LocalAgentSwitches &switches = *m_service.m_switches;
    if (!switches.isUserEnabled() && !switches.isRelayWantedForCurrentUser())
        return;
    if (!m_service.m_deps.isAuthenticated())
        return;
    const quint64 generation = ++m_reconnectGeneration;
    const std::chrono::milliseconds delay = reconnectDelay(m_reconnectAttempt++);
    const QPointer<LocalAgentRelayConnection> self(this);
    m_tasks.startLater([self, generation, delay,
                           &clock = m_service.m_deps.clock](CancellationToken token) -> QCoro::Task<void> {
        co_await guarded(self, clock.sleep(delay, token));
        if (self->m_reconnectGeneration != generation || self->m_service.status() == LocalAgentServiceStatus::connected)
            co_return;
        co_await self->connect();
    });
}

void LocalAgentRelayConnection::closeSocket()
{
    ++m_reconnectGeneration;
    if (m_connectRequests)
        m_connectRequests->cancel();
    std::exchange(m_receiveTask, TaskHandle()).cancel();
    std::exchange(m_pingTask, TaskHandle()).cancel();
    if (const std::shared_ptr<LocalAgentRelaySocket> socket = std::exchange(m_webSocket, nullptr))
        socket->close(goingAwayCloseCode);
    const LocalAgentServiceStatus status = m_service.status();
    if (status == LocalAgentServiceStatus::connected || status == LocalAgentServiceStatus::connecting)
        m_service.setStatus(LocalAgentServiceStatus::disconnected);
}

QCoro::Task<void> LocalAgentRelayConnection::resumeLocalRuns(QList<LocalAgentStatusDTO::HermesLocalRunDTO> runs)
{
    LocalAgentService &service = m_service;
    LocalAgentRuntimes &runtimes = service.m_deps.runtimes;
    LocalAgentRuntimes::HermesResume resume = hermesResume(std::move(runs));
    co_await guarded(this, runtimes.resumeHermesLocalRuns(std::move(resume)));
    const QList<LocalAgentRuntimes::ClaudeAgentRun> claudeRuns = runtimes.claudeAgentRuns();
    for (const LocalAgentRuntimes::ClaudeAgentRun &run : claudeRuns) {
        co_await guarded(this, service.sendWatchTurn(run.turnId));
    }
}

LocalAgentRuntimes::HermesResume LocalAgentRelayConnection::hermesResume(
    QList<LocalAgentStatusDTO::HermesLocalRunDTO> runs)
{
    const QPointer<LocalAgentRelayConnection> self(this);
    LocalAgentService &service = m_service;
    return {
        .runs = std::move(runs),
        .isSameAccount =
            [self, account = service.m_defaults->account()] {
                return self && self->m_service.m_defaults->account() == account;
            },
        .watchTurn = [&service](QString turnId) { return service.sendWatchTurn(std::move(turnId)); },
    };
}

} // namespace quorell

#pragma once

#include "base/async/TaskHandle.h"
#include "localagent/openclaw/OpenClawGatewayDeviceIdentity.h"
#include "localagent/openclaw/OpenClawGatewayDeviceTokenStore.h"
#include "localagent/openclaw/OpenClawGatewayFrame.h"
#include "localagent/openclaw/OpenClawGatewayRPCError.h"
#include "localagent/openclaw/OpenClawGatewaySocket.h"
#include "localagent/openclaw/OpenClawGatewayWaiter.h"

#include <QtCore/QHash>
#include <QtCore/QHashFunctions>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1StringView>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class InfoDictionary;
class OpenClawGatewayDeviceIdentityStore;
class SecretStore;

// The client of an OpenClaw gateway's WebSocket protocol: JSON text frames,
// requests ("req") answered by responses ("res") matched by id, and events
// ("event") pushed at any time, some of them numbered ("seq"). One gateway
// connection at a time, a session; each session gets a new generation, and
// whatever belongs to an older one (its frames, failing sends, ending
// receive loop) changes nothing.
//
// A main-thread object whose operations are coroutines; the event loop
// serialises them, and a waiting operation lets others run meanwhile, so
// several requests and event waits may be outstanding at once. Waiters
// resume on a later event-loop turn, never inside the handling that
// completed them. A session opens with connect (the challenge, the signed
// "connect" request and the hello; OpenClawGatewayRPCHandshake.cpp) and
// ends only with a close, which fails every waiter with its error. No wait
// has a time limit and no token ends one: owners close the client instead.
// The client sends no keep-alive and retries nothing.
class OpenClawGatewayRPCClient : public QObject
{
    Q_OBJECT
public:
    using SocketFactory = std::function<std::shared_ptr<OpenClawGatewaySocket>(const QUrl &gatewayUrl)>;
    // The identity the handshake signs with; nothing signs no device block.
    // A throw is deviceIdentityUnavailable.
    using DeviceIdentityProvider = std::function<QCoro::Task<std::optional<OpenClawGatewayDeviceIdentity>>()>;

    struct Dependencies
    {
        SocketFactory socketFactory;
        DeviceIdentityProvider deviceIdentityProvider;
        OpenClawGatewayDeviceTokenStore deviceTokens;
        // The application's short version, sent as the client's "version".
        QString clientVersion;

        // Qt's WebSocket, the stored device identity and tokens, the build's
        // version ("0" when it has none). The stores and the dictionary
        // outlive the clients.
        static Dependencies live(SecretStore &secrets, OpenClawGatewayDeviceIdentityStore &identities,
            const InfoDictionary &info);
    };

    // What the hello granted.
    struct HelloAuthority
    {
        QSet<QString> methods;
        QSet<QString> events;
        QSet<QString> scopes;

        friend bool operator==(const HelloAuthority &, const HelloAuthority &) = default;
    };

    // A request sent and not yet answered: its id and the generation it was
    // sent in, so that no answer of an older session completes a newer one.
    struct RequestKey
    {
        QString id;
        quint64 generation = 0;

        friend bool operator==(const RequestKey &, const RequestKey &) = default;
        friend size_t qHash(const RequestKey &key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.id, key.generation);
        }
    };

    static constexpr int protocolVersion = 4;
    // The largest frame sent before the hello.
    static constexpr qint64 handshakeFrameLimit = 65536;
    // The largest frame accepted until the hello sets the gateway's own
    // limit, and the upper bound of any limit.
    static constexpr qint64 defaultInboundFrameLimit = 26214400;
    static constexpr qsizetype eventQueueCapacity = 128;
    // The role the client asks for, and under which device tokens are kept.
    static constexpr QLatin1StringView role{"operator"};

    explicit OpenClawGatewayRPCClient(Dependencies dependencies, QObject *parent = nullptr);
    // Closes with connectionClosed.
    ~OpenClawGatewayRPCClient() override;

    // The URL of text when it is a gateway the client may connect to: "wss"
    // to any host, or "ws" to "localhost", "127.0.0.1" or "::1" only, with a
    // host and no user, password, query or fragment. Port and path are free.
    static std::optional<QUrl> validatedGatewayURL(const QString &text);

    // Opens a session: ends any earlier one, answers the gateway's challenge
    // with a "connect" request that carries the credential (or else a
    // device token the gateway issued earlier) and a device block signed
    // with this computer's identity, and reads the hello. A stored device
    // token the gateway refuses as mismatched is deleted, and the connect
    // tried once more. Throws OpenClawGatewayRPCError (invalidEndpoint
    // before anything changes); a transport's own error passes unchanged.
    QCoro::Task<void> connect(QUrl gatewayUrl, std::optional<QString> credential);

    // Sends a request of the session and returns its response frame once
    // "ok" is true; "ok" false throws requestRejected. Throws connectionClosed
    // without a session, invalidFrame (closing the session) when the frame
    // is over the limit: 65536 bytes before the hello, the gateway's after.
    QCoro::Task<OpenClawGatewayFrame> request(QString method, QJsonObject params);
    // The oldest event frame not taken yet, or the next one to arrive;
    // waiters are served in the order they began to wait. Throws
    // connectionClosed without a session.
    QCoro::Task<OpenClawGatewayFrame> nextEvent();
    // Ends the session: every waiter fails with error, queued events are
    // dropped, and the socket closes with 1001. Harmless without a session.
    void close(const OpenClawGatewayRPCError &error);

    // Throws the first of: connectionClosed without a hello, unsupportedMethod,
    // unsupportedEvent, insufficientScope, for what the hello did not grant.
    void requireAdvertised(const QString &method, const std::optional<QString> &event = std::nullopt,
        const std::optional<QString> &scope = std::nullopt) const;
    // A device block went with the connect and the hello granted
    // "operator.approvals".
    bool canResolveApprovals() const;
    // {"methods", "events", "scopes" (each sorted), "approval_authority"};
    // throws connectionClosed without a hello.
    QJsonObject authoritySummary() const;

    const std::optional<HelloAuthority> &hello() const { return m_hello; }
    bool attachedDeviceIdentity() const { return m_attachedDeviceIdentity; }
    qint64 inboundFrameLimit() const { return m_inboundFrameLimit; }
    quint64 generation() const { return m_generation; }
    bool hasSession() const { return m_socket != nullptr; }

private:
    using FrameWaiter = OpenClawGatewayWaiter<OpenClawGatewayFrame>;

    // What a valid hello holds beyond the authority.
    struct Hello
    {
        HelloAuthority authority;
        QStringList scopes; // as received, for the device token
        std::optional<QString> deviceToken;
        qint64 maxPayload = 0;
    };

    // One attempt: a new session, the challenge, the connect request.
    QCoro::Task<void> establishSession(QUrl gatewayUrl, std::optional<QString> credential);
    QCoro::Task<OpenClawGatewayFrame> awaitChallenge();
    // Throws connectionClosed when the client has gone, or the session of
    // generation is over, while an attempt waited.
    static void requireSession(const QPointer<OpenClawGatewayRPCClient> &self, quint64 generation);

    static QCoro::Task<void> sendFrame(QPointer<OpenClawGatewayRPCClient> self,
        std::shared_ptr<OpenClawGatewaySocket> socket, QString text, quint64 generation);
    static QCoro::Task<void> receiveLoop(QPointer<OpenClawGatewayRPCClient> self,
        std::shared_ptr<OpenClawGatewaySocket> socket, quint64 generation, CancellationToken token);
    QCoro::Task<void> handleFrame(OpenClawGatewayFrame frame, quint64 generation);
    void handleEvent(const OpenClawGatewayFrame &frame);
    QCoro::Task<void> handleResponse(OpenClawGatewayFrame frame, quint64 generation);
    // Throws unsupportedProtocol.
    static Hello parseHello(const QJsonObject &payload);

    Dependencies m_deps;
    std::shared_ptr<OpenClawGatewaySocket> m_socket;
    TaskHandle m_receiveTask;
    quint64 m_generation = 0;
    // Counts closes, so a connect can tell that its owner closed the client
    // while it waited.
    quint64 m_closeCount = 0;
    quint64 m_requestCounter = 0;
    QHash<RequestKey, FrameWaiter> m_pending;
    QList<OpenClawGatewayFrame> m_queuedEvents;
    QList<FrameWaiter> m_eventWaiters;
    std::optional<OpenClawGatewayFrame> m_challenge;
    std::optional<FrameWaiter> m_challengeWaiter;
    std::optional<HelloAuthority> m_hello;
    std::optional<qint64> m_lastOuterSequence;
    bool m_attachedDeviceIdentity = false;
    qint64 m_inboundFrameLimit = defaultInboundFrameLimit;
    std::optional<QUrl> m_connectedEndpoint;
};

} // namespace quorell

#pragma once

#include "base/async/SharedCompletion.h"
#include "base/websocket/WebSocketMessageReader.h"
#include "localagent/service/LocalAgentRelaySocket.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>

#include <exception>
#include <memory>
#include <optional>

class QTcpSocket;

namespace quorell {

// The relay socket: a WebSocket client of our own over a TCP socket (TLS for
// wss), since the relay's frames are read strictly (a server frame that is
// masked, has reserved bits or an unknown opcode, or a length not in its
// shortest form closes the socket with 1002) and Qt's client checks none of
// that. Incoming messages wait in arrival order until they are received; at
// most a few wait, and the connection is not read meanwhile, so a backend
// that sends faster than its messages are handled is held back by TCP. The
// first failure (a connection error, a close by the backend, a protocol
// fault, a message over the limit) ends the socket for good; the messages
// that came before it are still received. Waiters resume from the event
// loop, never inside the socket's own signals. Main thread only.
class LocalAgentWebSocket final : public QObject, public LocalAgentRelaySocket
{
    Q_OBJECT

public:
    // Messages waiting to be received before the connection is read again.
    static constexpr qsizetype maximumWaitingMessages = 4;

    // Messages and frames longer than maximumMessageSize close the socket (1009).
    explicit LocalAgentWebSocket(qint64 maximumMessageSize, QObject *parent = nullptr);
    ~LocalAgentWebSocket() override;

    // A socket released from the event loop, since one may be let go while
    // it handles its own news.
    static std::shared_ptr<LocalAgentRelaySocket> make(qint64 maximumMessageSize);

    QCoro::Task<void> open(QNetworkRequest request, CancellationToken token) override;
    QCoro::Task<LocalAgentRelayMessage> receive(CancellationToken token) override;
    void sendText(const QString &text) override;
    void close(quint16 closeCode) override;

private:
    enum class Phase { idle, connecting, handshaking, open, closed };

    void connectSignals();
    void startHandshake();
    void readAvailable();
    void readHandshake();
    void readMessages();
    void handle(WebSocketMessageReader::Event event);
    void writeFrame(WebSocketOpcode opcode, QByteArrayView payload);
    // Sends a close frame, then lets the connection end.
    void closeWith(QByteArray payload);
    void connectionEnded();
    void fail(std::exception_ptr error);
    // Wakes the opener and the receiver on the next event-loop turn.
    void wakeLater();

    std::unique_ptr<QTcpSocket> m_socket;
    qint64 m_maximumMessageSize;
    Phase m_phase = Phase::idle;
    QByteArray m_key;
    QByteArray m_upgrade;
    QByteArray m_head;
    std::optional<WebSocketMessageReader> m_reader;
    QList<LocalAgentRelayMessage> m_inbox;
    std::exception_ptr m_failure;
    // Finished once open or failed.
    SharedCompletion<void> m_opened;
    // Finished at the next arrival or failure, then made anew.
    SharedCompletion<void> m_change;
    bool m_wakeQueued = false;
};

} // namespace quorell

#pragma once

#include "base/async/SharedCompletion.h"
#include "localagent/service/LocalAgentRelaySocket.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtWebSockets/QWebSocket>

#include <exception>
#include <memory>

namespace quorell {

// The relay socket over Qt's WebSocket client: incoming messages wait in
// arrival order until they are received, and the first failure (a
// connection error, a close by the backend, a message over the limit) ends
// the socket for good. Main thread only.
class LocalAgentWebSocket final : public QObject, public LocalAgentRelaySocket
{
    Q_OBJECT

public:
    // Messages and frames longer than maximumMessageSize close the socket.
    explicit LocalAgentWebSocket(qint64 maximumMessageSize, QObject *parent = nullptr);
    ~LocalAgentWebSocket() override;

    // A socket released from the event loop, since one may be let go inside
    // one of its own signals.
    static std::shared_ptr<LocalAgentRelaySocket> make(qint64 maximumMessageSize);

    QCoro::Task<void> open(QNetworkRequest request, CancellationToken token) override;
    QCoro::Task<LocalAgentRelayMessage> receive(CancellationToken token) override;
    void sendText(const QString &text) override;
    void close(quint16 closeCode) override;

private:
    void arrive(LocalAgentRelayMessage message);
    void fail(std::exception_ptr error);
    void wakeReceiver();

    QWebSocket m_socket;
    QList<LocalAgentRelayMessage> m_inbox;
    std::exception_ptr m_failure;
    // The handshake succeeded (known at once, before the queued news of it).
    bool m_connected = false;
    // Finished once connected or failed.
    SharedCompletion<void> m_opened;
    // Finished at the next arrival or failure, then made anew.
    SharedCompletion<void> m_change;
};

} // namespace quorell

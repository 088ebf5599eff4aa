#pragma once

#include "api/localagents/LocalAgentRecords.h"
#include "base/async/Cancellation.h"
#include "base/async/SharedCompletion.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "localagent/service/LocalAgentInbound.h"
#include "localagent/service/LocalAgentRelaySocket.h"
#include "localagent/service/LocalAgentRuntimes.h"
#include "services/analytics/AttemptVocabulary.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace quorell {

class LocalAgentService;

// Brings this machine online as a local agent and keeps it there: registers
// it with the capabilities it offers, opens the relay socket and handles its
// first message, then keeps a receive loop and a ping loop on that socket
// and takes over the local runs. Every failure but a refused registration
// schedules a reconnect with back-off (3 s doubling to at most 60 s) on the
// injected clock; a disconnect, or a newer scheduling, makes waiting
// reconnects and a connect under way stand down. Main thread only.
class LocalAgentRelayConnection final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds pingInterval{20'000};
    // The opening, up to its first message, gives up after this long.
    static constexpr std::chrono::milliseconds openingTimeout{60'000};
    static constexpr std::chrono::milliseconds firstReconnectDelay{3'000};
    static constexpr std::chrono::milliseconds longestReconnectDelay{60'000};
    static constexpr quint16 goingAwayCloseCode = 1001;
    // Messages handled at once; the receive loop takes the next one only
    // once one of them is done, so a flood waits in the socket, not here.
    static constexpr int maximumMessagesInHand = 8;

    explicit LocalAgentRelayConnection(LocalAgentService &service);
    ~LocalAgentRelayConnection() override;

    // The socket while the relay is connected, else null.
    LocalAgentRelaySocket *connectedSocket() const;
    void resetReconnectAttempt() { m_reconnectAttempt = 0; }
    static std::chrono::milliseconds reconnectDelay(int failedAttempts);

    QCoro::Task<void> connect();
    void scheduleReconnect();
    // The socket's part of a disconnect: waiting reconnects and a connect
    // under way stand down, both loops end, the socket closes (1001), and a
    // connected or connecting status becomes disconnected.
    void closeSocket();

private:
    // Clears the connect-under-way flag however the sequence ends.
    class ConnectRun;

    QCoro::Task<LocalAgentStatusDTO> registerAgent(QString uid, CancellationToken token);
    QCoro::Task<void> openRelaySocket(QString uid, CancellationToken token);
    void startReceiveLoop();
    void startPingLoop();
    // Whatever arrived first on the socket still opening; a ping is answered on it.
    QCoro::Task<void> handleFirstMessage(std::shared_ptr<LocalAgentRelaySocket> socket, LocalAgentRelayMessage message);
    LocalAgentInbound::Reply replyOn(std::shared_ptr<LocalAgentRelaySocket> socket);
    // Hands a received message to its own task, dropped once the bound account changed.
    void handleReceived(QString text, std::optional<QString> account);
    // Completes once fewer than maximumMessagesInHand are being handled.
    QCoro::Task<void> roomInHand(CancellationToken token);
    void messageHandled();
    void receiveFailed(const std::exception_ptr &error);
    QCoro::Task<void> resumeLocalRuns(QList<LocalAgentStatusDTO::HermesLocalRunDTO> runs);
    LocalAgentRuntimes::HermesResume hermesResume(QList<LocalAgentStatusDTO::HermesLocalRunDTO> runs);
    void notSignedIn(const std::optional<FeatureAttempt> &attempt);
    // The registration or the socket failed (not superseded).
    void connectFailed(const std::exception_ptr &error, bool mayBeFatal, const std::optional<FeatureAttempt> &attempt);
    bool isSuperseded(quint64 generation) const { return m_reconnectGeneration != generation; }

    LocalAgentService &m_service;
    std::shared_ptr<LocalAgentRelaySocket> m_webSocket;
    TaskHandle m_receiveTask;
    TaskHandle m_pingTask;
    bool m_isConnectLoopRunning = false;
    bool m_advertisedLocalTools = false;
    quint64 m_reconnectGeneration = 0;
    int m_reconnectAttempt = 0;
    // The requests of the connect under way; a disconnect cancels them.
    std::unique_ptr<CancellationSource> m_connectRequests;
    int m_messagesInHand = 0;
    // Finished when a message in hand is done, then made anew.
    SharedCompletion<void> m_handFreed;
    TaskGroup m_tasks;
};

} // namespace quorell

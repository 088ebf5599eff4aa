#pragma once

#include "base/async/Cancellation.h"
#include "localagent/service/LocalAgentToolCall.h"

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace quorell {

class Clock;
class Journeys;
class LocalAgentRelaySocket;

// Every message this machine sends over the relay but the keep-alive ping:
// written once as compact JSON, then tried on the connected socket every
// half second for up to ten seconds, so that a result made during a short
// reconnect goes out on the new socket. Results and chunks of a request that
// came enveloped are sealed first. A failure shows only as the service's
// last error text. Main thread only.
class LocalAgentSender final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds retryInterval{500};
    static constexpr int maximumTries = 20;

    struct Dependencies
    {
        Clock &clock;
        Journeys &journeys;
        // The relay socket while the relay is connected, else null; read at every try.
        std::function<LocalAgentRelaySocket *()> connectedSocket;
        // Shows a send that gave up as the service's last error text.
        std::function<void(QString)> reportFailure;
        // Whether the request's arguments came in an envelope.
        std::function<bool(const QString &requestId)> isEnveloped;
        LocalAgentOutboundSealing sealOutbound;
    };

    explicit LocalAgentSender(Dependencies dependencies, QObject *parent = nullptr);

    // True once a socket took the message. False at once for a message with
    // no JSON form (no failure text), at the first check after the token
    // fired (no failure text), or after the last try ("Failed to send " +
    // label + ": " + why).
    QCoro::Task<bool> sendRelayMessage(QJsonObject message, QString label, CancellationToken token = {});
    // One try on the given socket, with the same failure text; for the answer
    // to the first message of a socket still opening.
    bool sendOnce(LocalAgentRelaySocket &socket, const QJsonObject &message, const QString &label);

    // {"type": "tool_result", "request_id", "payload"}, label "result"; a
    // result that could not be sent is lost.
    QCoro::Task<void> sendToolResult(QString requestId, QJsonObject payload, CancellationToken token = {});
    // {"type": "tool_result_chunk", "request_id", "payload"}, label "chunk",
    // timed as a "RelayFrame" interval.
    QCoro::Task<bool> sendToolResultChunk(QString requestId, QJsonObject chunk, CancellationToken token = {});

private:
    QCoro::Task<QJsonObject> sealed(QString requestId, QJsonObject payload, LocalAgentPayloadStage stage);
    void reportGiveUp(const QString &label, const std::exception_ptr &sendError);

    Dependencies m_deps;
};

} // namespace quorell

/*
 * Writes relay messages as compact JSON text and gets them onto a socket, either through the retry
 * loop of sendRelayMessage() or with the single try of sendOnce(). Tool results and chunks first
 * wait for sealed(), are then wrapped in a typed message and join the same retry loop. No queue is
 * kept: each send is a coroutine of its own that holds its text and looks the socket up anew at
 * every try. Both ways report a failed send through reportGiveUp(), whereas a cancelled send or a
 * message without a JSON form ends silently.
 */
#include "localagent/service/LocalAgentSender.h"

#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/time/Clock.h"
#include "localagent/LocalAgentJSONForm.h"
#include "localagent/service/LocalAgentRelaySocket.h"
#include "services/journeys/Journeys.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>
#include <QtCore/QPointer>

#include <optional>

namespace quorell {

namespace {

std::optional<QString> relayText(const QJsonObject &message)
{
    if (!hasJSONForm(message))
        return std::nullopt;
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

QJsonObject resultMessage(const QString &type, const QString &requestId, const QJsonObject &payload)
{
    return {{QStringLiteral("type"), type}, {QStringLiteral("request_id"), requestId},
        {QStringLiteral("payload"), payload}};
}

} // namespace

LocalAgentSender::LocalAgentSender(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

QCoro::Task<bool> LocalAgentSender::sendRelayMessage(QJsonObject message, QString label, CancellationToken token)
{
    const std::optional<QString> text = relayText(message);
    if (!text)
        co_return false;
    // The coroutine can outlive this object during a sleep, so members may be read after the wait
    // only once this pointer has been checked.
    const QPointer<LocalAgentSender> self(this);
    // Keeps the latest exception across tries. If try 3 throws and tries 4 to 20 find no socket,
    // the failure text still carries the error of try 3.
    std::exception_ptr sendError;
    for (int tries = 1;; ++tries) {
        if (token.isCancelled())
            co_return false;
        if (LocalAgentRelaySocket *socket = m_deps.connectedSocket()) {
            try {
                socket->sendText(*text);
                co_return true;
            } catch (...) {
                sendError = std::current_exception();
            }
        }
        try {
            co_await m_deps.clock.sleep(retryInterval, token);
        } catch (const Cancelled &) {
            // The check below ends the send.
        }
        if (!self || token.isCancelled())
            co_return false;
        // Tested after the sleep, so the last failed try is followed by a wait too: 20 tries with
        // 500 ms after each give up after about 10 seconds.
        if (tries == maximumTries) {
            reportGiveUp(label, sendError);
            co_return false;
        }
    }
}

bool LocalAgentSender::sendOnce(LocalAgentRelaySocket &socket, const QJsonObject &message, const QString &label)
{
    const std::optional<QString> text = relayText(message);
    if (!text)
        return false;
    try {
        socket.sendText(*text);
        return true;
    } catch (...) {
        reportGiveUp(label, std::current_exception());
        return false;
    }
}

QCoro::Task<void> LocalAgentSender::sendToolResult(QString requestId, QJsonObject payload, CancellationToken token)
{
    // A cancelled call sends nothing, and seals nothing either.
    if (token.isCancelled())
        co_return;
    const QJsonObject sendable =
        co_await guarded(this, sealed(requestId, std::move(payload), LocalAgentPayloadStage::final));
    QJsonObject message = resultMessage(QStringLiteral("tool_result"), requestId, sendable);
    QString label = QStringLiteral("result");
    co_await sendRelayMessage(std::move(message), std::move(label), std::move(token));
}

QCoro::Task<bool> LocalAgentSender::sendToolResultChunk(QString requestId, QJsonObject chunk, CancellationToken token)
{
    if (token.isCancelled())
        co_return false;
    const QPointer<LocalAgentSender> self(this);
    // Taken before the wait because m_deps goes away with the sender, while the interval begun
    // here has to be ended even then.
    Journeys &journeys = m_deps.journeys;
    const SignpostInterval frame = journeys.beginRelayFrame();
    const QJsonObject sendable = co_await sealed(requestId, std::move(chunk), LocalAgentPayloadStage::response);
    bool sent = false;
    if (self) {
        QJsonObject message = resultMessage(QStringLiteral("tool_result_chunk"), requestId, sendable);
        QString label = QStringLiteral("chunk");
        // A token that fired during the sealing is noticed by the check that opens the first try,
        // so nothing goes out.
        sent = co_await sendRelayMessage(std::move(message), std::move(label), std::move(token));
    }
    // The interval covers the sealing and all tries, not just the write to the socket.
    journeys.endRelayFrame(frame);
    co_return sent;
}

QCoro::Task<QJsonObject> LocalAgentSender::sealed(QString requestId, QJsonObject payload, LocalAgentPayloadStage stage)
{
    // Decided once, before the first wait: a request's own task clears its
    // envelope mark only when the call has ended.
    if (!m_deps.isEnveloped(requestId) || !m_deps.sealOutbound)
        co_return payload;
    co_return co_await m_deps.sealOutbound(std::move(requestId), std::move(payload), stage);
}

// Without an exception no try ever reached a socket, which gives for example "Failed to send
// chunk: WebSocket not connected". sendOnce() always passes an exception.
void LocalAgentSender::reportGiveUp(const QString &label, const std::exception_ptr &sendError)
{
    const QString why = sendError ? errorMessage(sendError) : QStringLiteral("WebSocket not connected");
    m_deps.reportFailure(QStringLiteral("Failed to send ") + label + QStringLiteral(": ") + why);
}

} // namespace quorell

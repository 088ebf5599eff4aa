/*
 * Plays the gateway's side of a client connection in memory. The factory makes a socket per call
 * and queues the greeting in it; each text sent is recorded and, unless sends are held or failing,
 * parsed and offered to the answer callback, whose reply lands in the inbox that receive() reads.
 * The callback captures the gateway, so the gateway must outlive any sending on its sockets. Its
 * fields are read at the time of use, so a test can change them between requests.
 */
#include "tests/localagent/openclaw/ScriptedGatewaySocket.h"

#include "platform/net/TransportError.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <initializer_list>

#include <utility>

namespace quorell::test {

QCoro::Task<void> ScriptedGatewaySocket::send(QString text)
{
    // Recorded before any wait or failure, so held and failed texts show up in sent() too.
    m_sent.append(text);
    // Holding takes precedence over failSends, and a released send returns without asking for an
    // answer.
    if (m_holdSends) {
        // The local copy ties this send to the round it joined, because releaseSends puts a fresh
        // completion in the member.
        const SharedCompletion<bool> held = m_heldSends;
        const bool fail = co_await held.wait();
        if (fail)
            throw net::TransportError(net::TransportError::Code::networkConnectionLost);
        co_return;
    }
    if (m_failSends)
        throw net::TransportError(net::TransportError::Code::networkConnectionLost);
    if (m_answer) {
        // Text that is no JSON object reaches the callback as an empty object. A reply is queued
        // before send() completes.
        if (const std::optional<QJsonObject> reply = m_answer(QJsonDocument::fromJson(text.toUtf8()).object()))
            push(*reply);
    }
}

QCoro::Task<OpenClawGatewayMessage> ScriptedGatewaySocket::receive()
{
    return m_inbox.receive();
}

void ScriptedGatewaySocket::close()
{
    ++m_closeCount;
    // Queued messages are dropped before the inbox ends with the connection error.
    m_inbox.clear();
    end();
}

void ScriptedGatewaySocket::push(OpenClawGatewayMessage message)
{
    m_inbox.deliver(std::move(message));
}

void ScriptedGatewaySocket::push(const QJsonObject &frame)
{
    push(OpenClawGatewayMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact))));
}

void ScriptedGatewaySocket::end()
{
    m_inbox.end(std::make_exception_ptr(net::TransportError(net::TransportError::Code::networkConnectionLost)));
}

void ScriptedGatewaySocket::releaseSends(bool fail)
{
    // The flag is cleared and the completion swapped before finish runs, so code it resumes can
    // send normally or start a new hold without joining the finished round.
    m_holdSends = false;
    std::exchange(m_heldSends, SharedCompletion<bool>()).finish(fail);
}

QList<QJsonObject> ScriptedGatewaySocket::sentFrames() const
{
    QList<QJsonObject> frames;
    for (const QString &text : m_sent)
        frames.append(QJsonDocument::fromJson(text.toUtf8()).object());
    return frames;
}

ScriptedGateway::ScriptedGateway()
    : greeting(challenge(QStringLiteral("nonce-1"), 42))
    , helloPayload(hello())
{
}

OpenClawGatewayRPCClient::SocketFactory ScriptedGateway::factory()
{
    return [this](const QUrl &url) -> std::shared_ptr<OpenClawGatewaySocket> {
        urls.append(url);
        auto socket = std::make_shared<ScriptedGatewaySocket>(
            [this](const QJsonObject &request) { return answerRequest(request); });
        // Queued before the client gets the socket, so the greeting comes ahead of any reply.
        if (greeting)
            socket->push(*greeting);
        // Shared ownership keeps the socket open to inspection after the client lets go of it.
        m_sockets.append(socket);
        return socket;
    };
}

QJsonObject ScriptedGateway::challenge(const QJsonValue &nonce, const QJsonValue &ts)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("event")},
        {QStringLiteral("event"), QStringLiteral("connect.challenge")},
        {QStringLiteral("payload"), QJsonObject{{QStringLiteral("nonce"), nonce}, {QStringLiteral("ts"), ts}}}};
}

QJsonObject ScriptedGateway::hello(qint64 maxPayload)
{
    const auto strings = [](std::initializer_list<const char *> values) {
        QJsonArray array;
        for (const char *value : values)
            array.append(QString::fromLatin1(value));
        return array;
    };
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("hello-ok")}, {QStringLiteral("protocol"), 4},
        {QStringLiteral("features"),
            QJsonObject{{QStringLiteral("methods"), strings({"chat.send", "agent.wait", "chat.history"})},
                {QStringLiteral("events"), strings({"chat", "session.approval"})}}},
        {QStringLiteral("auth"),
            QJsonObject{{QStringLiteral("scopes"), strings({"operator.read", "operator.approvals"})}}},
        {QStringLiteral("policy"), QJsonObject{{QStringLiteral("maxPayload"), maxPayload}}}};
}

QJsonObject ScriptedGateway::response(const QJsonObject &request, const QJsonObject &payload)
{
    // Echoes the request's id, which pairs the reply with its request.
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("res")},
        {QStringLiteral("id"), request.value(QStringLiteral("id"))}, {QStringLiteral("ok"), true},
        {QStringLiteral("payload"), payload}};
}

QJsonObject ScriptedGateway::rejection(const QJsonObject &request, const QJsonValue &error)
{
    QJsonObject frame{{QStringLiteral("type"), QStringLiteral("res")},
        {QStringLiteral("id"), request.value(QStringLiteral("id"))}, {QStringLiteral("ok"), false}};
    // Only an undefined value leaves the key out. A default connectError is null, so it is sent as
    // "error": null.
    if (!error.isUndefined())
        frame.insert(QStringLiteral("error"), error);
    return frame;
}

std::optional<QJsonObject> ScriptedGateway::answerRequest(const QJsonObject &request) const
{
    // "connect" is settled here and never reaches the test's answer. Other requests stay
    // unanswered when no answer is set.
    if (request.value(QStringLiteral("method")) == QStringLiteral("connect")) {
        if (helloPayload)
            return response(request, *helloPayload);
        return rejection(request, connectError);
    }
    if (answer)
        return answer(request);
    return std::nullopt;
}

} // namespace quorell::test

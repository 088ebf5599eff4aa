#pragma once

// A gateway transport a test scripts: what the client sends is recorded and
// may be answered at once, messages are handed in by the test, sends can be
// held or made to fail, and the connection can end.

#include "base/async/SharedCompletion.h"
#include "localagent/openclaw/OpenClawGatewayRPCClient.h"
#include "localagent/openclaw/OpenClawGatewaySocket.h"
#include "localagent/openclaw/OpenClawGatewayInbox.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorell::test {

class ScriptedGatewaySocket final : public OpenClawGatewaySocket
{
public:
    // The answer to a request frame the client sent, if any.
    using Answer = std::function<std::optional<QJsonObject>(const QJsonObject &request)>;

    explicit ScriptedGatewaySocket(Answer answer)
        : m_answer(std::move(answer))
    {
    }

    QCoro::Task<void> send(QString text) override;
    QCoro::Task<OpenClawGatewayMessage> receive() override;
    void close() override;

    void push(OpenClawGatewayMessage message);
    void push(const QJsonObject &frame);
    // The transport fails: receiving ends with its error.
    void end();

    // Sends wait for releaseSends from now on.
    void holdSends() { m_holdSends = true; }
    // Ends the held sends, failing them when fail is set.
    void releaseSends(bool fail);
    void failSends() { m_failSends = true; }

    const QStringList &sent() const { return m_sent; }
    QList<QJsonObject> sentFrames() const;
    int closeCount() const { return m_closeCount; }

private:
    Answer m_answer;
    QStringList m_sent;
    OpenClawGatewayInbox m_inbox;
    bool m_holdSends = false;
    bool m_failSends = false;
    SharedCompletion<bool> m_heldSends;
    int m_closeCount = 0;
};

// The gateway of a scripted client: a socket per session that greets with
// the challenge, and answers "connect" with the hello (or the rejection the
// test sets) and other requests with the test's answer.
class ScriptedGateway
{
public:
    ScriptedGateway();

    OpenClawGatewayRPCClient::SocketFactory factory();

    static QJsonObject challenge(const QJsonValue &nonce, const QJsonValue &ts);
    static QJsonObject hello(qint64 maxPayload = OpenClawGatewayRPCClient::defaultInboundFrameLimit);
    static QJsonObject response(const QJsonObject &request, const QJsonObject &payload);
    static QJsonObject rejection(const QJsonObject &request, const QJsonValue &error);

    // The frame the next session greets with; none sends no greeting.
    std::optional<QJsonObject> greeting;
    // The payload the next "connect" gets; none rejects it with connectError.
    std::optional<QJsonObject> helloPayload;
    QJsonValue connectError;
    // Requests other than "connect".
    ScriptedGatewaySocket::Answer answer;

    const QList<std::shared_ptr<ScriptedGatewaySocket>> &sockets() const { return m_sockets; }
    ScriptedGatewaySocket &last() const { return *m_sockets.last(); }
    QList<QUrl> urls;

private:
    std::optional<QJsonObject> answerRequest(const QJsonObject &request) const;

    QList<std::shared_ptr<ScriptedGatewaySocket>> m_sockets;
};

} // namespace quorell::test

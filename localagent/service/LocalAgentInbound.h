#pragma once

#include "localagent/service/LocalAgentToolCall.h"

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>

namespace quorell {

class LocalAgentRuntimes;
class LocalAgentToolCalls;

// What one inbound relay message does: a "ping" is answered with a "pong",
// a "tool_call" starts its call, a "tool_cancel" cancels one, a
// "turn_control" stop stops the turn's local runs. Anything else, and every
// message that does not fit its format, is dropped without an answer.
// Main thread only.
class LocalAgentInbound final : public QObject
{
    Q_OBJECT

public:
    // Sends one message with its label; true when it left.
    using Reply = std::function<QCoro::Task<bool>(QJsonObject message, QString label)>;

    struct Dependencies
    {
        LocalAgentToolCalls &toolCalls;
        LocalAgentRuntimes &runtimes;
        LocalAgentToolCallHandler handleToolCall;
    };

    explicit LocalAgentInbound(Dependencies dependencies, QObject *parent = nullptr);

    // Handles one message; a pong goes out through reply. Returns once the
    // message was acted on: a tool call only started. Never throws.
    QCoro::Task<void> handleRelayMessage(QString text, Reply reply);

private:
    void startToolCall(const QJsonObject &message);
    QCoro::Task<void> cancelToolCall(QString requestId);
    QCoro::Task<void> stopTurn(QString turnId);

    Dependencies m_deps;
};

} // namespace quorell

#pragma once

// Senders of tool results and chunks that record what they were given, as
// the relay's senders would send it: nothing once the caller's token has
// fired. Shared by the tests of the dispatcher, the routing and the routes,
// with the JSON helpers of the OpenClaw tests.

#include "base/async/Cancellation.h"
#include "tests/localagent/openclaw/OpenClawTestSupport.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace quorell::test {

struct SentToolMessage
{
    enum class Kind { result, chunk };
    Kind kind = Kind::result;
    QString requestId{};
    QJsonObject payload{};
};

class ToolResultRecorder
{
public:
    using ResultSender = std::function<QCoro::Task<void>(QString, QJsonObject, CancellationToken)>;
    using ChunkSender = std::function<QCoro::Task<bool>(QString, QJsonObject, CancellationToken)>;

    ResultSender resultSender() const
    {
        return [sent = m_sent](QString requestId, QJsonObject payload, CancellationToken token) -> QCoro::Task<void> {
            if (!token.isCancelled())
                sent->append({SentToolMessage::Kind::result, std::move(requestId), std::move(payload)});
            co_return;
        };
    }

    ChunkSender chunkSender() const
    {
        return [sent = m_sent](QString requestId, QJsonObject chunk, CancellationToken token) -> QCoro::Task<bool> {
            if (token.isCancelled())
                co_return false;
            sent->append({SentToolMessage::Kind::chunk, std::move(requestId), std::move(chunk)});
            co_return true;
        };
    }

    const QList<SentToolMessage> &messages() const { return *m_sent; }
    QList<QJsonObject> payloads(SentToolMessage::Kind kind) const
    {
        QList<QJsonObject> payloads;
        for (const SentToolMessage &message : *m_sent)
            if (message.kind == kind)
                payloads.append(message.payload);
        return payloads;
    }
    QList<QJsonObject> results() const { return payloads(SentToolMessage::Kind::result); }
    QList<QJsonObject> chunks() const { return payloads(SentToolMessage::Kind::chunk); }

private:
    std::shared_ptr<QList<SentToolMessage>> m_sent = std::make_shared<QList<SentToolMessage>>();
};

} // namespace quorell::test

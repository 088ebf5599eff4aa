#include "localagent/runtimes/HermesDurableRunChunks.h"

#include <QtCore/QJsonArray>

namespace quorell::HermesDurableRunChunks {

namespace {

QJsonObject choiceChunk(const QJsonObject &choice)
{
    return QJsonObject{{QStringLiteral("choices"), QJsonArray{choice}}};
}

} // namespace

QJsonObject contentChunk(const QString &text)
{
    return choiceChunk(QJsonObject{{QStringLiteral("delta"), QJsonObject{{QStringLiteral("content"), text}}}});
}

QJsonObject eventChunk(const QJsonObject &event)
{
    QJsonObject chunk = choiceChunk(QJsonObject{{QStringLiteral("delta"), QJsonObject{}}});
    chunk.insert(QStringLiteral("quorell_event"), event);
    return chunk;
}

QJsonObject stopChunk()
{
    return choiceChunk(QJsonObject{{QStringLiteral("delta"), QJsonObject{}},
        {QStringLiteral("finish_reason"), QStringLiteral("stop")}});
}

QJsonObject recoveredAnswerChunk(const QString &answer)
{
    return QJsonObject{{QStringLiteral("quorell_event"),
        QJsonObject{{QStringLiteral("event"), QStringLiteral("quorell.recovered_answer")},
            {QStringLiteral("answer"), answer}}}};
}

QJsonObject hermesDurableRunBoundChunk(const QString &runId)
{
    return eventChunk(
        QJsonObject{{QStringLiteral("event"), QStringLiteral("run.bound")}, {QStringLiteral("run_id"), runId}});
}

} // namespace quorell::HermesDurableRunChunks

#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

// The chunks of a Hermes durable run tool call, shaped like chat
// completion chunks ("choices" always one object) so that the backend reads
// them as it reads a model stream; run events ride next to an empty delta
// under "quorell_event".
namespace quorell::HermesDurableRunChunks {

// {"choices": [{"delta": {"content": text}}]}
QJsonObject contentChunk(const QString &text);
// {"choices": [{"delta": {}}], "quorell_event": event}
QJsonObject eventChunk(const QJsonObject &event);
// {"choices": [{"delta": {}, "finish_reason": "stop"}]}
QJsonObject stopChunk();
// {"quorell_event": {"event": "quorell.recovered_answer", "answer": answer}},
// without "choices".
QJsonObject recoveredAnswerChunk(const QString &answer);
// The event chunk of {"event": "run.bound", "run_id": runId}: which run the
// tool call follows.
QJsonObject hermesDurableRunBoundChunk(const QString &runId);

} // namespace quorell::HermesDurableRunChunks

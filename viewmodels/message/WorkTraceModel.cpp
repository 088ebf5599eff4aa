/*
 * Holds no trace of its own: each call to trace() looks it up in the streaming manager, and the
 * changed signal only says that a new lookup may give something else.
 */
#include "viewmodels/message/WorkTraceModel.h"

#include "services/streaming/ChatStreamingManager.h"

#include <utility>

namespace quorell {

WorkTraceModel::WorkTraceModel(WorkTraceTarget target, ChatStreamingManager &streamingManager, QObject *parent)
    : QObject(parent)
    , m_target(std::move(target))
    , m_streamingManager(&streamingManager)
{
    // The kept traces move with the sessions' writes and the records; a live
    // trace with its own thread's session alone.
    connect(&streamingManager, &ChatStreamingManager::changed, this, &WorkTraceModel::changed);
    streamingManager.threadChanges().observe(m_target.threadId, this,
        [this](StreamingSession::Fields) { Q_EMIT changed(); });
    // Qt clears the weak pointer before it emits destroyed, so a listener that reads trace() in
    // response already gets none.
    connect(&streamingManager, &QObject::destroyed, this, &WorkTraceModel::changed);
}

std::optional<WorkTrace> WorkTraceModel::trace() const
{
    if (!m_streamingManager)
        return std::nullopt;
    return currentTrace(m_streamingManager->workTracesForThread(m_target.threadId), m_target.turnId);
}

std::optional<WorkTrace> WorkTraceModel::currentTrace(const QList<WorkTrace> &traces, const QString &turnId)
{
    // Searched from the end, so the later trace wins: with turns {t1} and then {t1, t2}, a lookup
    // of t1 gives the second.
    for (auto trace = traces.crbegin(); trace != traces.crend(); ++trace)
        if (trace->turnIds.contains(turnId))
            return *trace;
    return std::nullopt;
}

} // namespace quorell

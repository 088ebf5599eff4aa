#pragma once

#include "models/timeline/WorkTraceTarget.h"
#include "models/turn/WorkTrace.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <optional>

namespace quorell {

class ChatStreamingManager;

// One turn's work trace as the streaming manager keeps it, for a view that
// shows one target for its whole life. It keeps no copy: trace() looks the
// turn up again, and changed() follows every write of the manager's sessions
// and records and every change of the target thread's session, so a running
// turn's trace follows it live. The manager may go first; the
// model then has no trace. Main thread only.
class WorkTraceModel final : public QObject
{
    Q_OBJECT

public:
    WorkTraceModel(WorkTraceTarget target, ChatStreamingManager &streamingManager, QObject *parent = nullptr);

    const WorkTraceTarget &target() const { return m_target; }
    std::optional<WorkTrace> trace() const;

    // The last trace of the list that covers the turn: a running turn's live
    // trace, kept last by the manager, wins over a finished copy.
    static std::optional<WorkTrace> currentTrace(const QList<WorkTrace> &traces, const QString &turnId);

Q_SIGNALS:
    void changed();

private:
    WorkTraceTarget m_target;
    QPointer<ChatStreamingManager> m_streamingManager;
};

} // namespace quorell

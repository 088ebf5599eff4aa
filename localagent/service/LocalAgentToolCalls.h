#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "localagent/service/LocalAgentToolCall.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace quorell {

// The tool calls of the relay from their "tool_call" until their task has
// ended, by request id, each in a task of its own. A request id names at
// most one call at a time, so what is kept under it (here, and by the
// handlers) belongs to that call alone, and only the call's own end forgets
// it. A cancelled call stays until its task has ended; it is just no longer
// among the active ones. At most maximumHeldCalls are held at once: each
// keeps its arguments, as large as a relay message, until it ends, so a
// backend that sends calls faster than they end is refused rather than let
// fill the memory. Main thread only.
class LocalAgentToolCalls final : public QObject
{
    Q_OBJECT

public:
    // What the relay learnt of a call before it started.
    struct Marks
    {
        // "args"."mode" begins with "openclaw." or "args" has "openclaw_envelope".
        bool isOpenClawRequest = false;
        // "args" has "openclaw_envelope": its results are sealed.
        bool isEnveloped = false;
    };

    static constexpr qsizetype maximumHeldCalls = 16;

    enum class Start {
        started,
        // A call with the same id has not ended yet.
        idInUse,
        // maximumHeldCalls have not ended yet.
        full,
    };

    explicit LocalAgentToolCalls(QObject *parent = nullptr);
    ~LocalAgentToolCalls() override;

    // Whether a call with this id has not ended yet, cancelled or not.
    bool isRunning(const QString &requestId) const;
    bool isEnveloped(const QString &requestId) const;
    // The OpenClaw relay requests not ended yet.
    QStringList openClawRequestIds() const;
    // The calls not ended and not cancelled (activeToolTasks).
    QStringList activeRequestIds() const;

    // Marks the call, then starts a task that awaits handler with it; the
    // handler's token fires on cancel. Refused while a call with the same id
    // is running, or while maximumHeldCalls are.
    Start start(LocalAgentToolCall call, Marks marks, LocalAgentToolCallHandler handler);
    // Cancels the call's task; nothing when it is not active.
    void cancel(const QString &requestId);
    // Cancels every active call.
    void cancelAll();

private:
    struct Running
    {
        quint64 callId = 0;
        Marks marks{};
        std::shared_ptr<CancellationSource> cancellation;
        bool isActive = true;
    };

    void end(const QString &requestId, quint64 callId);

    QHash<QString, Running> m_running;
    quint64 m_lastCallId = 0;
    TaskGroup m_tasks;
};

} // namespace quorell

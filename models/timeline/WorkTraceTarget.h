#pragma once

#include <QtCore/QString>

namespace quorell {

// One turn's work trace: the steps, reasoning and tool calls behind an answer.
struct WorkTraceTarget
{
    QString threadId;
    QString turnId;

    // What a host presenting the trace keys its sheet by: "<thread>:<turn>".
    QString id() const { return threadId + QLatin1Char(':') + turnId; }

    friend bool operator==(const WorkTraceTarget &, const WorkTraceTarget &) = default;
};

} // namespace quorell

#pragma once

#include <QtCore/QString>

namespace quorell {

// One turn's work trace: the steps, reasoning and tool calls behind an answer.
struct WorkTraceTarget
{
    QString threadId;
    QString turnId;

    friend bool operator==(const WorkTraceTarget &, const WorkTraceTarget &) = default;
};

} // namespace quorell

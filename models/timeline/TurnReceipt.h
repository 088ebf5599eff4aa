#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

struct WorkTrace;

// What a finished turn's reply says under it: how long the agent worked and
// how many steps it took.
struct TurnReceipt
{
    QString turnId{};
    // "Worked 42 seconds · 3 steps".
    QString label{};

    // None for a trace with nothing worth a receipt: only run messages, no
    // reasoning and no late stop.
    static std::optional<TurnReceipt> fromTrace(const WorkTrace &trace);

    bool operator==(const TurnReceipt &) const = default;
};

} // namespace quorell

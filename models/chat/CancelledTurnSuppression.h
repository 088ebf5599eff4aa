#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

// The last stop of a thread that ended cancelled, kept until the thread's chat
// view takes it and hides the cancelled turn's local traces. Compared field
// by field.
struct CancelledTurnSuppression
{
    // As the turn store or the backend reports it.
    QString turnId{};
    // The session's agent run when the stop ended.
    std::optional<QString> agentRunId{};

    bool operator==(const CancelledTurnSuppression &) const = default;
};

} // namespace quorell

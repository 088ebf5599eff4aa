#pragma once

#include "models/chat/RunRecords.h"
#include "models/turn/WorkTrace.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct FinishedTurn;

// What a turn that ended completed leaves in its thread beside its answer,
// read back from its history when this client did not see it end (it ran
// before a relaunch, or elsewhere): the work trace behind the answer's
// receipt, and what its run produced.
struct CompletedTurn
{
    // None when the turn shows no work.
    std::optional<WorkTrace> trace{};
    QList<RunArtifact> artifacts{};

    bool operator==(const CompletedTurn &) const = default;

    // None unless the turn ended completed. The trace runs from the run's
    // start to its finish (now when the history tells none) and is found
    // under the answer's id too, when one is given.
    static std::optional<CompletedTurn> rebuild(const QString &turnId, const std::optional<QString> &answerMessageId,
        const FinishedTurn &finished, const QDateTime &now);
};

} // namespace quorell

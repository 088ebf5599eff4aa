#pragma once

#include "models/chat/AgentTask.h"
#include "models/turn/TurnRendererState.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

// The condensed record of one turn's work, as the work trace view draws it.
struct WorkTrace
{
    struct Step
    {
        enum class Kind { tool, said, update, runMessage };

        // The first trace step's id; for a run message, its timeline position.
        qint64 id{0};
        Kind kind{Kind::tool};
        QString text{};
        // Seconds from the run's start, never negative.
        std::optional<double> offset{};
        // Seconds from the row's start to its last finish, never negative.
        std::optional<double> duration{};
        std::optional<TurnTraceStep::Outcome> outcome{};
        // Trace steps folded into this row, and how many of them failed.
        qint64 count{1};
        qint64 failedCount{0};

        bool operator==(const Step &) const = default;
    };

    QString turnId{};
    // The ids the trace is looked up under: turnId and the caller's extra ids.
    QSet<QString> turnIds{};
    std::optional<QDateTime> startedAt{};
    std::optional<QDateTime> finishedAt{};
    QList<Step> steps{};
    QStringList reasoning{};
    QList<AgentTask> tasks{};
    // Tool steps in the whole trace, before folding and capping.
    qint64 toolCount{0};
    // The user asked to stop and the turn completed anyway.
    bool finishedDespiteStop{false};
    std::optional<QString> answerMessageId{};

    bool operator==(const WorkTrace &) const = default;

    // Worth keeping once its turn has ended: it shows some work, or that the
    // turn finished although the user asked to stop it.
    bool showsWork() const
    {
        return !steps.isEmpty() || !reasoning.isEmpty() || !tasks.isEmpty() || finishedDespiteStop;
    }

    // Condenses a turn's state: overlapping calls of one tool fold into a row,
    // at most 200 rows (plus every update row) are kept, and a run whose trace
    // is empty falls back to its run timeline messages. A finish date means
    // the run has finished.
    static WorkTrace build(const QString &turnId, const QStringList &extraTurnIds, const TurnRendererState &state,
        const std::optional<QDateTime> &startedAt, const std::optional<QDateTime> &finishedAt, bool finishedDespiteStop,
        const std::optional<QString> &answerMessageId);
};

} // namespace quorell

/*
 * Builds the displayable record of a turn's work from its renderer state. Trace steps are first
 * folded into rows, then the rows are cut to a limit and converted to steps; run messages from the
 * timeline stand in only when that leaves no step. Reasoning lines and task titles are redacted
 * and added separately. Whether a finish time is given decides how steps still marked as running
 * are read.
 */
#include "models/turn/WorkTrace.h"

#include "base/text/Whitespace.h"
#include "base/time/Iso8601.h"
#include "models/turn/CurrentOperation.h"
#include "models/turn/DisplayRedaction.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cmath>

namespace quorell {

namespace {

using Outcome = TurnTraceStep::Outcome;

constexpr qsizetype maximumRows = 200;
constexpr qsizetype maximumRunMessages = 200;
constexpr qsizetype maximumReasoningLines = 200;
constexpr qsizetype textLimit = 200;

// One or more trace steps shown as one row.
struct Row
{
    // Gives the row its id, text, kind and start time; merging leaves it untouched.
    TurnTraceStep first{};
    qint64 count{1};
    qint64 failedCount{0};
    std::optional<QDateTime> lastFinish{};
    // None means unknown.
    std::optional<Outcome> outcome{};

    // Folds a later call of the same tool into this row.
    void merge(const Row &other)
    {
        count += other.count;
        failedCount += other.failedCount;
        // Overlapping calls can finish out of order, so the latest finish wins, not the last
        // merged.
        if (other.lastFinish)
            lastFinish = std::max(lastFinish.value_or(*other.lastFinish), *other.lastFinish);
        // Precedence is running, failed, unknown, succeeded: a success merged with an unknown is
        // unknown, and a failure merged in after that makes the row failed.
        if (outcome == Outcome::running || other.outcome == Outcome::running)
            outcome = Outcome::running;
        else if (outcome == Outcome::failed || other.outcome == Outcome::failed)
            outcome = Outcome::failed;
        else if (!outcome || !other.outcome)
            outcome = std::nullopt;
        else
            outcome = Outcome::succeeded;
    }
};

// Folds bursts of overlapping calls of one tool into one row each. A burst
// lasts while calls start before the latest finish seen in it.
QList<Row> groupRows(const QList<TurnTraceStep> &trace, bool runFinished)
{
    QList<Row> rows;
    // Maps a tool's text to its row in the current burst. The positions stay valid because rows
    // are only appended.
    QHash<QString, qsizetype> burstIndex;
    std::optional<QDateTime> burstEnd;
    for (const TurnTraceStep &step : trace) {
        Row row{
            .first = step,
            .failedCount = step.outcome == Outcome::failed ? 1 : 0,
            .lastFinish = step.finishedAt,
            // A finished run has no running step left: its outcome is unknown.
            .outcome = step.outcome == Outcome::running && runFinished ? std::nullopt : step.outcome,
        };
        // A step that is no tool call, or has no start time, closes the burst, so later calls
        // can't be folded into a row above it.
        if (step.kind != TurnTraceStep::Kind::tool || !step.startedAt) {
            rows.append(row);
            burstIndex.clear();
            burstEnd.reset();
            continue;
        }
        // A call of zero length gets its own row and leaves the open burst as it was.
        if (step.finishedAt == step.startedAt && (runFinished || step.outcome != Outcome::running)) {
            rows.append(row);
            continue;
        }
        // Touching is not overlapping. Calls of one tool at 0–5, 3–8 and 8–9 seconds give two
        // rows: the first two merge and move the end to 8, where the third starts anew.
        if (burstEnd && *step.startedAt >= *burstEnd) {
            burstIndex.clear();
            burstEnd.reset();
        }
        // The end is shared by all tools, so a long call of one tool keeps the burst open for
        // repeated calls of another.
        if (step.finishedAt)
            burstEnd = std::max(burstEnd.value_or(*step.finishedAt), *step.finishedAt);
        // Blank names can't show that two calls used the same tool, so these stay apart.
        if (text::isBlank(step.text)) {
            rows.append(row);
        } else if (const auto found = burstIndex.constFind(step.text); found != burstIndex.cend()) {
            rows[*found].merge(row);
        } else {
            // The size before the append is the index the new row gets.
            burstIndex.insert(step.text, rows.size());
            rows.append(row);
        }
    }
    return rows;
}

std::optional<double> secondsBetween(const std::optional<QDateTime> &from, const std::optional<QDateTime> &to)
{
    if (!from || !to)
        return std::nullopt;
    return std::max(0.0, double(from->msecsTo(*to)) / 1000.0);
}

WorkTrace::Step::Kind stepKind(TurnTraceStep::Kind kind)
{
    switch (kind) {
    case TurnTraceStep::Kind::tool:
        return WorkTrace::Step::Kind::tool;
    case TurnTraceStep::Kind::said:
        return WorkTrace::Step::Kind::said;
    case TurnTraceStep::Kind::update:
        break;
    }
    return WorkTrace::Step::Kind::update;
}

// A tool's name as a row shows it.
QString toolRowText(QString name)
{
    QString shown = redactedForDisplay(name.replace(QLatin1Char('_'), QLatin1Char(' ')), textLimit);
    // Redaction can leave nothing of a name, and the row still needs a label.
    return shown.isEmpty() ? QStringLiteral("A tool") : shown;
}

WorkTrace::Step rowStep(const Row &row, const std::optional<QDateTime> &runStartedAt)
{
    const bool isTool = row.first.kind == TurnTraceStep::Kind::tool;
    // The duration runs from the first start to the latest finish: calls at 0–5 and 3–8 seconds
    // give 8, not the sum of 10.
    return WorkTrace::Step{
        .id = row.first.id,
        .kind = stepKind(row.first.kind),
        .text = isTool ? toolRowText(row.first.text) : row.first.text,
        .offset = secondsBetween(runStartedAt, row.first.startedAt),
        .duration = secondsBetween(row.first.startedAt, row.lastFinish),
        .outcome = row.outcome,
        .count = row.count,
        .failedCount = row.failedCount,
    };
}

// Seconds (or milliseconds, beyond 1e10) since 1970, else ISO 8601.
std::optional<QDateTime> timelineTime(const std::optional<QString> &timestamp)
{
    if (!timestamp)
        return std::nullopt;
    const QString &text = *timestamp;
    // toDouble would skip surrounding blanks; a number here has none.
    const bool blankEdge = text.isEmpty() || text.front().isSpace() || text.back().isSpace();
    bool isNumber = false;
    double seconds = blankEdge ? 0 : text.toDouble(&isNumber);
    if (isNumber) {
        if (!std::isfinite(seconds))
            return std::nullopt;
        // 1700000000 is taken as seconds, while 1700000000000 is divided down to the same moment.
        if (seconds > 1e10)
            seconds /= 1000;
        return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000)), Qt::UTC);
    }
    return parseISO8601Timestamp(text);
}

QList<WorkTrace::Step> runMessageSteps(const QList<HermesRunTimelineEvent> &timeline,
    const std::optional<QDateTime> &runStartedAt)
{
    QList<WorkTrace::Step> steps;
    // The index becomes the step's id, so skipped events leave gaps and the trimming below doesn't
    // renumber.
    for (qsizetype i = 0; i < timeline.size(); ++i) {
        const HermesRunTimelineEvent &event = timeline.at(i);
        if (!event.message)
            continue;
        const QString message = text::trimWhitespaceAndNewlines(*event.message);
        if (message.isEmpty() || isGenericProgressPhrase(message))
            continue;
        steps.append(WorkTrace::Step{
            .id = i,
            .kind = WorkTrace::Step::Kind::runMessage,
            .text = redactedForDisplay(message, textLimit),
            .offset = secondsBetween(runStartedAt, timelineTime(event.timestamp)),
        });
    }
    // The oldest go first: of 205 messages the first 5 are removed.
    if (steps.size() > maximumRunMessages)
        steps.remove(0, steps.size() - maximumRunMessages);
    return steps;
}

} // namespace

WorkTrace WorkTrace::build(const QString &turnId, const QStringList &extraTurnIds, const TurnRendererState &state,
    const std::optional<QDateTime> &startedAt, const std::optional<QDateTime> &finishedAt, bool finishedDespiteStop,
    const std::optional<QString> &answerMessageId)
{
    WorkTrace trace{
        .turnId = turnId,
        .startedAt = startedAt,
        .finishedAt = finishedAt,
        .finishedDespiteStop = finishedDespiteStop,
        .answerMessageId = answerMessageId,
    };

    // The last rows, plus every update row before them.
    const QList<Row> rows = groupRows(state.trace, finishedAt.has_value());
    // Negative for fewer than 200 rows, which keeps them all. With 250 rows it is 50, and of rows
    // 0 to 49 only updates survive, so the result can exceed the limit.
    const qsizetype firstKept = rows.size() - maximumRows;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i >= firstKept || rows.at(i).first.kind == TurnTraceStep::Kind::update)
            trace.steps.append(rowStep(rows.at(i), startedAt));
    }
    if (trace.steps.isEmpty())
        trace.steps = runMessageSteps(state.debugTimeline, startedAt);

    trace.turnIds.insert(turnId);
    for (const QString &id : extraTurnIds)
        trace.turnIds.insert(id);
    trace.reasoning = redactedLines(state.planning, textLimit, maximumReasoningLines);
    // Taken by value because the title is rewritten while the state stays as it is. A task whose
    // title redacts to nothing is left out.
    for (AgentTask task : state.tasks) {
        task.title = redactedForDisplay(task.title, textLimit);
        if (!task.title.isEmpty())
            trace.tasks.append(task);
    }
    // Counted on the raw trace, so calls folded into one row or cut by the row limit still count.
    trace.toolCount = std::count_if(state.trace.cbegin(), state.trace.cend(),
        [](const TurnTraceStep &s) { return s.kind == TurnTraceStep::Kind::tool; });
    return trace;
}

} // namespace quorell

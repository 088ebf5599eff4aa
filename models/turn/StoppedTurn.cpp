/*
 * Builds the record of a stopped turn and renders it as a chat message. rebuild() takes times and
 * ids from the first and last snapshots, then either replays the facts to recover the steps and
 * the partial answer, or falls back to a plain record with the stored content and no work trace.
 * Both paths word their line through stopLine(). stopLineMessage() later picks the message's shape
 * by whether the record has text. rebuild() uses its agentName argument only for wording and
 * leaves the record's own agentName unset.
 */
#include "models/turn/StoppedTurn.h"

#include "base/time/Iso8601.h"
#include "models/chat/ChatMessage.h"
#include "models/turn/DisplayRedaction.h"
#include "models/turn/FinishedTurn.h"
#include "models/turn/FinishedTurnReplay.h"
#include "models/turn/TurnFact.h"
#include "models/turn/TurnStatusLine.h"

#include <algorithm>
#include <cmath>

namespace quorell {

namespace {

// Seven days in seconds. A cancelled turn without facts gets a plain record only once it is older
// than this.
constexpr double plainRecordAge = 7 * 24 * 3600;

QString plural(qint64 count, const char *unit)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(unit)
        + (count == 1 ? QString() : QStringLiteral("s"));
}

// Seconds below a minute, else hours and minutes, in full unit words.
QString durationText(double seconds)
{
    // Raised to at least 1, so a stop after 0.2 s reads "1 second" and not "0 seconds".
    if (seconds < 60)
        return plural(std::max<qint64>(1, qint64(std::round(seconds))), "second");
    // Rounded before the split, so the minutes part stays below 60: 3599 s becomes 60 minutes and
    // reads "1 hour".
    const qint64 totalMinutes = qint64(std::round(seconds / 60));
    const qint64 hours = totalMinutes / 60;
    const qint64 minutes = totalMinutes % 60;
    QStringList parts;
    if (hours > 0)
        parts.append(plural(hours, "hour"));
    // Zero minutes are left out after full hours: 7200 s reads "2 hours", 3900 s "1 hour, 5
    // minutes".
    if (minutes > 0 || hours == 0)
        parts.append(plural(minutes, "minute"));
    return parts.join(QStringLiteral(", "));
}

// Takes its own copy because replace() edits in place. The result can be empty, and both uses in
// stopLine() test for that.
QString shownToolName(QString name)
{
    return redactedForDisplay(name.replace(QLatin1Char('_'), QLatin1Char(' ')), 200);
}

bool isTool(const TurnTraceStep &step)
{
    return step.kind == TurnTraceStep::Kind::tool;
}

} // namespace

// The first case that applies ends the sentence: a tool still running, then tools that succeeded,
// then a run known to have had no tool steps, then the bare opening. A running tool therefore
// hides the list of finished ones.
QString stopLine(const std::optional<double> &elapsedSeconds, const QList<TurnTraceStep> &steps,
    const QStringList &toolsInProgress, bool sawWholeRun, const QString &agentName)
{
    const QString head = elapsedSeconds ? QStringLiteral("You stopped this after ") + durationText(*elapsedSeconds)
                                        : QStringLiteral("You stopped this");

    QList<TurnTraceStep> toolSteps;
    std::copy_if(steps.cbegin(), steps.cend(), std::back_inserter(toolSteps), isTool);

    std::optional<QString> running;
    // Searched from the back, so the latest running step is named. toolsInProgress is consulted
    // only when no step is marked running.
    const auto runningStep = std::find_if(toolSteps.crbegin(), toolSteps.crend(),
        [](const TurnTraceStep &s) { return s.outcome == TurnTraceStep::Outcome::running; });
    if (runningStep != toolSteps.crend())
        running = runningStep->text;
    else if (!toolsInProgress.isEmpty())
        running = toolsInProgress.last();
    if (running) {
        const QString name = shownToolName(*running);
        if (name.isEmpty())
            return head + QStringLiteral(" while a step was running. It may have finished.");
        return head + QStringLiteral(" while ") + agentName + QStringLiteral(" was on “") + name
            + QStringLiteral("”. It may have finished.");
    }

    QStringList done;
    for (const TurnTraceStep &step : std::as_const(toolSteps)) {
        // Steps with another outcome are passed over, so a run whose tools all failed gets the
        // bare line at the end.
        if (step.outcome != TurnTraceStep::Outcome::succeeded)
            continue;
        QString name = shownToolName(step.text);
        if (name.isEmpty())
            name = QStringLiteral("a step");
        // Compared by shown name: "read_file" and "read file" are listed once if redaction leaves
        // both alone, and unnamed steps share one "a step". First-seen order is kept.
        if (!done.contains(name))
            done.append(name);
    }
    if (!done.isEmpty()) {
        // Seven distinct names give the first five, then ", and 2 more".
        QString line = head + QStringLiteral(". Done before you stopped: ") + done.mid(0, 5).join(QStringLiteral(", "));
        if (done.size() > 5)
            line += QStringLiteral(", and ") + QString::number(done.size() - 5) + QStringLiteral(" more");
        return line + QLatin1Char('.');
    }
    // Without the whole run in view, an empty step list proves nothing, so the claim that no steps
    // were taken is left out.
    if (toolSteps.isEmpty() && sawWholeRun)
        return head + QStringLiteral(", before ") + agentName + QStringLiteral(" took any steps.");
    return head + QLatin1Char('.');
}

std::optional<QDateTime> earliestDate(const QList<QDateTime> &dates)
{
    // std::min_element returns the end iterator for an empty list, which must not be dereferenced.
    if (dates.isEmpty())
        return std::nullopt;
    return *std::min_element(dates.cbegin(), dates.cend());
}

std::optional<std::pair<StoppedTurn, std::optional<WorkTrace>>> StoppedTurn::rebuild(const QString &threadId,
    const QString &turnId, const std::optional<ChatMessage> &existingMessage, const FinishedTurn &finished,
    const QString &agentName, const QDateTime &now)
{
    // Without a first snapshot the last one stands in. Both can be absent, so each use below tests
    // for that.
    const std::optional<TurnStateSnapshot> &start = finished.first ? finished.first : finished.last;
    const std::optional<TurnStateSnapshot> &last = finished.last;

    const std::optional<QDateTime> runStart = finished.runStartedAt();
    const std::optional<QDateTime> finishedAt = finished.finishedAt();
    // The time of the cancel request is preferred to the finish, so the duration leaves out the
    // time the turn took to wind down. A missing or unreadable request time falls back to the
    // finish.
    std::optional<QDateTime> stop = last ? parseISO8601Timestamp(last->cancelRequestedAt) : std::nullopt;
    if (!stop)
        stop = finishedAt;
    const std::optional<double> elapsed = nonNegativeInterval(runStart, stop);

    StoppedTurn record{
        .turnId = turnId,
        .turnIds = {turnId},
        .threadId = threadId,
        .createdAt =
            existingMessage && existingMessage->createdAt ? *existingMessage->createdAt : finishedAt.value_or(now),
        .authorId = existingMessage ? existingMessage->authorId : std::nullopt,
    };
    // The snapshots may carry ids other than the requested one. The set absorbs repeats.
    if (start)
        record.turnIds.insert(start->turnId);
    if (last)
        record.turnIds.insert(last->turnId);

    // Passes no steps and false for sawWholeRun, so the line gives at most the duration and never
    // says that no steps were taken.
    const auto plainRecord = [&]() -> std::optional<std::pair<StoppedTurn, std::optional<WorkTrace>>> {
        record.line = stopLine(elapsed, {}, {}, false, agentName);
        record.text = existingMessage ? existingMessage->content : QString();
        return std::pair{record, std::optional<WorkTrace>()};
    };

    const bool hasTerminalFact = std::any_of(finished.facts.cbegin(), finished.facts.cend(),
        [](const TurnFact &f) { return f.kind == QLatin1String("terminal"); });
    if (!hasTerminalFact) {
        // Without a terminal fact, the age test below is reached only when there are no facts at
        // all and the last snapshot says cancelled. Of the other cases, only a stored message with
        // no last snapshot still gives a record.
        if (!finished.facts.isEmpty() || !last || last->status != QLatin1String("cancelled")) {
            if (!last && existingMessage)
                return plainRecord();
            return std::nullopt;
        }
        // A cancelled turn whose facts are gone: only an old one is shown.
        if (finishedAt && double(finishedAt->msecsTo(now)) / 1000.0 > plainRecordAge)
            return plainRecord();
        // Also reached when the finish time is unknown, since the age cannot be judged then.
        return std::nullopt;
    }
    if (finished.terminalOutcome() != QStringLiteral("cancelled"))
        return std::nullopt;

    // The replayed state is marked cancelled and terminal before the text and the trace are built,
    // so both are made from an ended turn.
    FinishedTurnReplay replay = FinishedTurnReplay::of(finished, turnId);
    replay.state.status = QStringLiteral("cancelled");
    replay.state.isTerminal = true;
    // A turn that continues an earlier one counts as whole only if the facts include some from its
    // root turn. Otherwise steps taken before the continuation could be missing.
    const bool sawWholeRun = !start || !start->continuesFromTurnId
        || std::any_of(finished.facts.cbegin(), finished.facts.cend(),
            [&](const TurnFact &f) { return start->rootTurnId == f.turnId; });
    // The steps as they stood at the stop are preferred, since they can still show a tool as
    // running. The replay's final trace is the fallback.
    record.line = stopLine(elapsed, replay.stepsAtStop.value_or(replay.state.trace), {}, sawWholeRun, agentName);
    record.text = publishableSegmentText(replay.state);

    const WorkTrace trace = WorkTrace::build(turnId, finished.otherTurnIds(turnId), replay.state, runStart,
        finishedAt.value_or(now), false, std::nullopt);
    return std::pair{record, std::optional<WorkTrace>(trace)};
}

// Without text the result is a notice under a local id, and existing gives only its date. With
// text, existing also gives its id, metadata, token usage, author and parent, so the stored
// message keeps its identity.
ChatMessage StoppedTurn::stopLineMessage(const std::optional<ChatMessage> &existing) const
{
    const QString localId = QStringLiteral("cancelled-") + turnId;
    const QDateTime created = existing && existing->createdAt ? *existing->createdAt : createdAt;
    if (text.isEmpty()) {
        return ChatMessage{
            .id = localId,
            .threadId = threadId,
            .role = QStringLiteral("assistant"),
            .content = line,
            .metadata = QMap<QString, AnyCodable>{{QStringLiteral("turn_id"), AnyCodable{turnId}},
                {QStringLiteral("is_local_cancelled"), AnyCodable{true}}},
            .createdAt = created,
            .isEncrypted = false,
            .authorId = authorId,
            .authorType = QStringLiteral("agent"),
        };
    }
    QMap<QString, AnyCodable> metadata = existing && existing->metadata
        ? *existing->metadata
        : QMap<QString, AnyCodable>{{QStringLiteral("turn_id"), AnyCodable{turnId}}};
    // Replaces a stop_line already in the stored metadata, so the record's line wins.
    metadata.insert(QStringLiteral("stop_line"), AnyCodable{line});
    // What the agent wrote before the stop keeps its writer's name, as its
    // stored reply would.
    if (agentName && !metadata.contains(QStringLiteral("role_name")) && !metadata.contains(QStringLiteral("role_id")))
        metadata.insert(QStringLiteral("role_name"), AnyCodable{*agentName});
    return ChatMessage{
        .id = existing ? existing->id : localId,
        .threadId = threadId,
        .role = QStringLiteral("assistant"),
        .content = text,
        .metadata = metadata,
        .tokenUsage = existing ? existing->tokenUsage : std::nullopt,
        .createdAt = created,
        .isEncrypted = false,
        .authorId = existing && existing->authorId ? existing->authorId : authorId,
        .authorType = QStringLiteral("agent"),
        .parentMessageId = existing ? existing->parentMessageId : std::nullopt,
    };
}

} // namespace quorell

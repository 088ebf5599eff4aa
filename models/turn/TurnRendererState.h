#pragma once

#include "models/chat/AgentTask.h"
#include "models/chat/RunRecords.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

namespace quorell {

struct TurnStateInner;
struct TurnStateSnapshot;

// One step of a turn's trace: a tool call, a closed answer segment or a
// progress note.
struct TurnTraceStep
{
    enum class Kind { tool, said, update };
    enum class Outcome { running, succeeded, failed };

    // The trace's length when the step was appended; renumbered from 0 when the
    // fact stream takes the trace over.
    qint64 id{0};
    Kind kind{Kind::tool};
    // The tool's name, the cleaned answer segment, or the note.
    QString text{};
    std::optional<QDateTime> startedAt{};
    // Only tool steps finish.
    std::optional<QDateTime> finishedAt{};
    // Tool steps start running; the others have none.
    std::optional<Outcome> outcome{};
    std::optional<QString> turnId{};

    bool operator==(const TurnTraceStep &) const = default;
};

// What TurnRendererState::openAnswerSegment computed last, shared by a state
// and its copies, so that the many readers of a streaming turn clean its
// answer once per change, and clean again only what grew. No part of a
// state's value: any two are equal.
class OpenAnswerSegmentMemo
{
public:
    OpenAnswerSegmentMemo() = default;
    // One with its room made already, for an owner that hands it to every
    // state it shows: a memo made on first use is shared only by the copies
    // made after that use.
    static OpenAnswerSegmentMemo made();

    // Tells the memo that after is before with more appended, so that its
    // segment is cleaned again only from where before's settled.
    void noteAppended(const QString &before, const QString &after) const;
    // The open segment of answer after its first closedGraphemes clusters.
    QString segment(const QString &answer, qsizetype closedGraphemes) const;
    // leadingSentence of that segment.
    std::optional<QString> leadingSentence(const QString &answer, qsizetype closedGraphemes) const;

    bool operator==(const OpenAnswerSegmentMemo &) const { return true; }

private:
    struct Entry;
    Entry &entry() const;

    // Made on first use; copies of a state share it.
    mutable std::shared_ptr<Entry> m_entry;
};

// Everything needed to draw a running or finished turn. Built from snapshots,
// advanced between them by progress events (see TurnRendererReducer.h).
struct TurnRendererState
{
    QString answer{};
    QString planning{};
    // Distinct, in standard string order.
    QStringList toolsInProgress{};
    QList<AgentTask> tasks{};
    // As the backend spells it.
    QString status{};
    qint64 version{0};
    std::optional<QString> lifecycleEvent{};
    bool isTerminal{false};
    std::optional<QString> failureReason{};
    std::optional<QString> clarificationQuestion{};
    std::optional<HermesApprovalRequest> approvalRequest{};
    qint64 approvalConsumedVersion{0};
    std::optional<QString> runStatusMessage{};
    std::optional<QDateTime> runningConfirmedAt{};
    std::optional<QString> runningTool{};
    std::optional<QString> currentOperation{};
    QList<HermesRunTimelineEvent> debugTimeline{};
    QList<TurnTraceStep> trace{};
    // Answer characters (grapheme clusters) already closed into said steps;
    // never more than the answer holds.
    qsizetype answerSegmentStart{0};
    bool factsOwnTrace{false};
    bool threadStateUpdateStarted{false};
    QList<RunArtifact> artifacts{};
    OpenAnswerSegmentMemo openSegmentMemo{};

    bool operator==(const TurnRendererState &) const = default;

    // Nothing known yet: status "pending".
    static const TurnRendererState &initial();
    // A turn that has just started: as initial, with status "running".
    static const TurnRendererState &initialRunning();

    // From a turn state read or a catch-up snapshot. now dates a usage-limit
    // failure reason ("resets at ...").
    static TurnRendererState fromSnapshot(const TurnStateSnapshot &snapshot, const QDateTime &now);
    // From the fields of an active-turn summary as the backend lists it.
    static TurnRendererState fromActiveTurn(const QString &status, qint64 version, const TurnStateInner &state,
        bool hasPendingApproval);

    // The text of the last update step, if any.
    std::optional<QString> latestUpdateText() const;
    // The answer after its closed segments, cleaned of agent markup (a block
    // still open at the end included).
    QString openAnswerSegment() const;
    // leadingSentence of the open segment.
    std::optional<QString> openAnswerLeadingSentence() const;
};

// Whether a turn's status means it ended: exactly "completed", "failed" or
// "cancelled" ("Completed" or "canceled" is not an end).
bool isTerminalTurnStatus(QStringView status);

// The failure reason of an active-turn summary: its error code, or a sentence
// naming a failed status.
std::optional<QString> activeTurnFailureReason(const QString &status, const TurnStateInner &state);

} // namespace quorell

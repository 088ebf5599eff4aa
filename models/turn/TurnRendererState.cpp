/*
 * Builds renderer states from snapshots and active-turn summaries, and computes the part of a
 * streaming answer not yet closed into said steps. Both builders share one field mapping, then set
 * the failure reason in their own way. The open segment comes from a memo that copies of a state
 * share through a pointer and that knows an answer by buffer address and size. Its const methods
 * change that shared entry without a lock, so states sharing one must not be read from several
 * threads at once.
 */
#include "models/turn/TurnRendererState.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"
#include "base/time/Iso8601.h"
#include "models/chat/TurnStateSnapshot.h"
#include "base/text/StringOrder.h"
#include "models/text/AgentMarkupSanitizer.h"
#include "models/common/StatusWord.h"
#include "models/turn/CurrentOperation.h"
#include "models/turn/LeadingSentence.h"
#include "models/turn/TurnFailure.h"

#include <algorithm>

namespace quorell {

bool isTerminalTurnStatus(QStringView status)
{
    return status == QLatin1String("completed") || status == QLatin1String("failed")
        || status == QLatin1String("cancelled");
}

namespace {

// Every field a snapshot or an active-turn summary sets alike.
TurnRendererState fromInnerState(const QString &status, qint64 version, const TurnStateInner &state)
{
    // Fields not named here keep their defaults: the trace is empty and answerSegmentStart is 0,
    // so the whole snapshot answer counts as open.
    return TurnRendererState{
        .answer = state.answer,
        .planning = state.scratchpad,
        .toolsInProgress = text::sortedStandard(state.toolsInProgress.keys()),
        .tasks = state.tasks,
        .status = status,
        .version = version,
        .lifecycleEvent = state.lifecycleEvent,
        .isTerminal = isTerminalTurnStatus(status),
        .clarificationQuestion = state.clarificationQuestion,
        .approvalRequest = state.approvalRequest,
        .approvalConsumedVersion = state.approvalConsumedVersion,
        .runStatusMessage = state.runStatusMessage,
        .runningConfirmedAt = parseISO8601Timestamp(state.runningConfirmedAt),
        .runningTool = state.runningTool,
        .currentOperation = currentOperationText(state, status),
        .debugTimeline = state.debugTimeline,
        .artifacts = state.artifacts,
    };
}

} // namespace

const TurnRendererState &TurnRendererState::initial()
{
    static const TurnRendererState state{.status = QStringLiteral("pending")};
    return state;
}

const TurnRendererState &TurnRendererState::initialRunning()
{
    static const TurnRendererState state{.status = QStringLiteral("running")};
    return state;
}

TurnRendererState TurnRendererState::fromSnapshot(const TurnStateSnapshot &snapshot, const QDateTime &now)
{
    TurnRendererState result = fromInnerState(snapshot.status, snapshot.version, snapshot.state);
    result.failureReason = snapshotFailureMessage(snapshot, now);
    return result;
}

TurnRendererState TurnRendererState::fromActiveTurn(const QString &status, qint64 version, const TurnStateInner &state,
    bool hasPendingApproval)
{
    TurnRendererState result = fromInnerState(status, version, state);
    // An approval request survives only if the summary says one is pending and the turn has not
    // ended.
    if (!hasPendingApproval || isTerminalTurnStatus(status))
        result.approvalRequest.reset();
    result.failureReason = activeTurnFailureReason(status, state);
    return result;
}

std::optional<QString> TurnRendererState::latestUpdateText() const
{
    for (auto it = trace.crbegin(); it != trace.crend(); ++it) {
        if (it->kind == TurnTraceStep::Kind::update)
            return it->text;
    }
    return std::nullopt;
}

struct OpenAnswerSegmentMemo::Entry
{
    // Held, so that an answer with the same data is this very text.
    QString answer;
    // An answer known to be answer with more appended.
    std::optional<QString> grownAnswer;
    // The segment start that closedUnits was worked out for. The two can differ: an "e" followed
    // by a combining accent is one cluster but two units.
    qsizetype closedGraphemes = 0;
    // UTF-16 units of the closed clusters.
    qsizetype closedUnits = 0;
    // Holds the segment.
    StreamingMarkupSanitizer sanitizer;
    // Of the segment, once asked.
    std::optional<std::optional<QString>> leadingSentence;
};

namespace {

// Compares addresses, not characters, so the cost does not grow with the answer. The entry holds
// its own reference to the text, so that buffer cannot be freed and its address reused. Equal text
// in another buffer counts as different, which costs only a new cleaning.
bool isSameText(const QString &a, const QString &b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

} // namespace

OpenAnswerSegmentMemo OpenAnswerSegmentMemo::made()
{
    OpenAnswerSegmentMemo memo;
    memo.entry();
    return memo;
}

OpenAnswerSegmentMemo::Entry &OpenAnswerSegmentMemo::entry() const
{
    if (!m_entry)
        m_entry = std::make_shared<Entry>();
    return *m_entry;
}

void OpenAnswerSegmentMemo::noteAppended(const QString &before, const QString &after) const
{
    Entry &entry = this->entry();
    // Accepting the last grown answer too lets several deltas pass between two reads: after "Hel"
    // was read, "Hello" and then "Hello wor" are noted, and the latter is kept. An append to any
    // other text is ignored.
    if (isSameText(before, entry.answer) || (entry.grownAnswer && isSameText(before, *entry.grownAnswer)))
        entry.grownAnswer = after;
}

QString OpenAnswerSegmentMemo::segment(const QString &answer, qsizetype closedGraphemes) const
{
    Entry &entry = this->entry();
    const bool sameStart = entry.closedGraphemes == closedGraphemes;
    // The start must match as well, since closing a segment moves it while the answer stays the
    // same.
    if (sameStart && isSameText(answer, entry.answer))
        return entry.sanitizer.last();
    // The closed part of a grown answer is where it was: a cluster boundary
    // is settled once the unit after it is there, and it was.
    const bool closedStands = sameStart && entry.closedUnits < entry.answer.size()
        && QStringView(answer).first(std::min(answer.size(), entry.closedUnits + 1))
            == QStringView(entry.answer).first(entry.closedUnits + 1);
    // Must be worked out before the entry is overwritten below.
    const bool grown = sameStart && entry.grownAnswer && isSameText(answer, *entry.grownAnswer);
    // The old offset is reused if the closed units and the one after them are unchanged: with 5
    // closed units of "Hello wo", "Hello " must still lead the answer. Had the old answer ended at
    // "Hello", a combining mark could still join the last cluster, so the clusters are counted
    // again.
    entry.closedUnits = closedStands ? entry.closedUnits
        : closedGraphemes > 0        ? text::truncatedToGraphemes(answer, closedGraphemes).size()
                                     : 0;
    entry.answer = answer;
    entry.grownAnswer.reset();
    entry.closedGraphemes = closedGraphemes;
    entry.leadingSentence.reset();
    return entry.sanitizer.sanitized(answer, entry.closedUnits,
        grown ? StreamingMarkupSanitizer::Start::grown : StreamingMarkupSanitizer::Start::unknown);
}

std::optional<QString> OpenAnswerSegmentMemo::leadingSentence(const QString &answer, qsizetype closedGraphemes) const
{
    // Called for its effect: it brings the entry up to date and drops a sentence that belongs to
    // an older segment.
    segment(answer, closedGraphemes);
    Entry &entry = this->entry();
    // The outer optional says whether the sentence was looked for, the inner one whether there is
    // any, so a segment without one is not searched again.
    if (!entry.leadingSentence)
        entry.leadingSentence = quorell::leadingSentence(entry.sanitizer.last());
    return *entry.leadingSentence;
}

QString TurnRendererState::openAnswerSegment() const
{
    return openSegmentMemo.segment(answer, answerSegmentStart);
}

std::optional<QString> TurnRendererState::openAnswerLeadingSentence() const
{
    return openSegmentMemo.leadingSentence(answer, answerSegmentStart);
}

std::optional<QString> activeTurnFailureReason(const QString &status, const TurnStateInner &state)
{
    // An error code wins whatever the status is; a blank one falls through to the status check.
    if (state.errorCode) {
        QString code = text::trimWhitespaceAndNewlines(*state.errorCode);
        if (!code.isEmpty())
            return code;
    }
    // The status is matched in normalized form but shown in the sentence as it was given.
    if (isOneOfWords(normalizedRunStatusWord(status), {"failed", "error", "errored"}))
        return QStringLiteral("Turn ended with status ") + status + QLatin1Char('.');
    return std::nullopt;
}

} // namespace quorell

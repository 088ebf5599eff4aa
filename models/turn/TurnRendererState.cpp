#include "models/turn/TurnRendererState.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"
#include "base/time/Iso8601.h"
#include "models/chat/TurnStateSnapshot.h"
#include "base/text/StringOrder.h"
#include "models/text/AgentMarkupSanitizer.h"
#include "models/common/StatusWord.h"
#include "models/turn/CurrentOperation.h"
#include "models/turn/TurnFailure.h"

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

TurnRendererState TurnRendererState::fromActiveTurn(const QString &status, qint64 version,
                                                    const TurnStateInner &state, bool hasPendingApproval)
{
    TurnRendererState result = fromInnerState(status, version, state);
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

QString TurnRendererState::openAnswerSegment() const
{
    const qsizetype closed = answerSegmentStart > 0 ? text::truncatedToGraphemes(answer, answerSegmentStart).size() : 0;
    return sanitizeAgentMarkup(answer.mid(closed), true);
}

std::optional<QString> activeTurnFailureReason(const QString &status, const TurnStateInner &state)
{
    if (state.errorCode) {
        QString code = text::trimWhitespaceAndNewlines(*state.errorCode);
        if (!code.isEmpty())
            return code;
    }
    if (isOneOfWords(normalizedRunStatusWord(status), {"failed", "error", "errored"}))
        return QStringLiteral("Turn ended with status ") + status + QLatin1Char('.');
    return std::nullopt;
}

} // namespace quorell


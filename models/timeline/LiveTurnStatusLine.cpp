/*
 * Makes the status line of a turn and decides whether the timeline shows it. makeStatusLine
 * settles on one status word, maps it with the turn's flags to a RunDisplayStatus and picks the
 * texts from that. isStatusLineShown then weighs the display status of such a line against the
 * thread's messages. Nothing is kept between calls.
 */
#include "models/timeline/LiveTurnStatusLine.h"

#include "base/text/Whitespace.h"
#include "models/chat/EnhancedChatMessage.h"
#include "models/timeline/ActiveRun.h"
#include "models/timeline/ChatTimelineTurnInput.h"
#include "models/timeline/TimelineEntryIdentity.h"
#include "models/timeline/TimelineMessages.h"
#include "models/timeline/TurnStatusLineViewModel.h"
#include "models/turn/DisplayRedaction.h"
#include "models/turn/TurnStatusLine.h"

namespace quorell {
namespace {

constexpr qsizetype failureDetailLimit = 160;

// Only a failed turn with a reason that is not blank has a detail, and the reason goes through
// redactedForDisplay before it reaches the line.
std::optional<QString> failureDetail(RunDisplayStatus status, const std::optional<QString> &failureReason)
{
    if (status != RunDisplayStatus::failed || !failureReason || text::isBlank(*failureReason))
        return std::nullopt;
    return redactedForDisplay(*failureReason, failureDetailLimit);
}

// Only these two states have a waiting sentence. agentsOffHere changes the one for held and has no
// effect on a sleeping computer.
std::optional<QString> waitingLine(RunDisplayStatus status, bool agentsOffHere)
{
    if (status == RunDisplayStatus::macAsleep)
        return QStringLiteral("This continues when your computer connects.");
    if (status != RunDisplayStatus::held)
        return std::nullopt;
    if (agentsOffHere)
        return QStringLiteral("Your message sends by itself once you turn them on in Settings → This Computer.");
    return QStringLiteral("Your message sends by itself when your computer connects.");
}

// A final assistant message after the last user message that already tells
// how the turn ended: an error or a stop line.
bool hasOutcomeAfterLastUserMessage(const QList<EnhancedChatMessage> &messages)
{
    // Without a user message the start stays 0 and the whole list is searched. For user,
    // assistant, user, assistant the last user message is at 2, so only the message at 3 is looked
    // at.
    qsizetype start = 0;
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        if (messages[i].role == QLatin1String("user")) {
            start = i + 1;
            break;
        }
    }
    for (qsizetype i = start; i < messages.size(); ++i) {
        const EnhancedChatMessage &message = messages[i];
        if (message.role == QLatin1String("assistant") && !message.isIntermediate
            && (message.isError || message.isStopLine || message.stopLine))
            return true;
    }
    return false;
}

} // namespace

QString effectiveTurnStatus(const ChatTimelineTurnInput &turn)
{
    if (std::optional<QString> status = text::trimmedNonEmpty(turn.turnStatus))
        return *status;
    return turn.rendererState.status;
}

TurnStatusLineViewModel makeStatusLine(const ChatTimelineTurnInput &turn)
{
    const TurnRendererState &state = turn.rendererState;
    const QString key = stableTurnKey(turn);
    const QString agentName = turn.agentDisplayName.value_or(QStringLiteral("the agent"));
    const QString status = effectiveTurnStatus(turn);
    const RunDisplayStatus displayStatus = runDisplayStatus(status, state.isTerminal, state.failureReason,
        state.approvalRequest.has_value(), turn.macAsleep);
    // Agents being off counts only while the turn is held. The flag then changes the line's text
    // and makes the line open the settings, so both must come from the same value.
    const bool heldForAgentsOff = turn.agentsOffHere && displayStatus == RunDisplayStatus::held;

    TurnStatusLineViewModel line;
    line.id = QStringLiteral("status-line:") + key;
    line.turnId = key;
    line.displayStatus = displayStatus;
    line.agentName = agentName;
    line.text = statusLineText(state, agentName, displayStatus, heldForAgentsOff);
    line.detail = failureDetail(displayStatus, state.failureReason);
    // A sleeping computer is kept out of this branch because its waiting sentence is set in the
    // other one.
    if (isActivelyRunning(state, status) && displayStatus != RunDisplayStatus::macAsleep) {
        line.update = QStringLiteral("Summarising the conversation");
    } else {
        if (isActive(displayStatus))
            line.update = state.latestUpdateText();
        line.secondaryText = waitingLine(displayStatus, turn.agentsOffHere);
        // A waiting sentence comes first. The line's own text moves here only when there is an
        // update to show and tools are in progress.
        if (!line.secondaryText && line.update && !state.toolsInProgress.isEmpty())
            line.secondaryText = line.text;
    }
    line.startedAt = turn.startedAt;
    line.lastHeardAt = turn.lastHeardAt;
    line.runningConfirmedAt = state.runningConfirmedAt;
    line.runningTool = state.runningTool;
    line.isTerminal = state.isTerminal;
    // Once the turn is terminal, a stop no longer reads as unconfirmed.
    line.stopUnconfirmed = turn.stopUnconfirmed && !state.isTerminal;
    line.opensThisMacSettings = heldForAgentsOff;
    return line;
}

bool isStatusLineShown(const TurnStatusLineViewModel &line, bool hasBlockingStatus,
    const std::optional<QString> &liveText, const std::optional<QString> &liveTurnId,
    const QList<EnhancedChatMessage> &messages)
{
    using S = RunDisplayStatus;
    switch (line.displayStatus) {
    case S::pending:
    case S::starting:
    case S::running:
    case S::finalizing:
        return !hasBlockingStatus && !hasAnswerAfterLastUserMessage(messages, liveTurnId);
    case S::waitingForApproval:
    case S::awaitingUser:
    case S::agentUnreachable:
    case S::paused:
    case S::held:
    case S::macAsleep:
    case S::cancelling:
        return true;
    case S::completed:
        // A live text that is present but empty counts as none, so the line of a completed turn
        // can still show beside it.
        return !hasBlockingStatus && (!liveText || liveText->isEmpty())
            && !hasAnswerAfterLastUserMessage(messages, liveTurnId);
    case S::failed:
    case S::cancelled:
        // A plain answer does not hide these lines: a turn that answered and then failed still
        // shows its failure unless an error or a stop line follows the last question. A blocking
        // status is not considered here.
        return !hasOutcomeAfterLastUserMessage(messages);
    }
    // A new RunDisplayStatus needs its own case above, since reaching this point is undefined
    // behaviour.
    Q_UNREACHABLE();
}

} // namespace quorell

// Derived values of StreamingSession: what the screens show of the turn.
#include "services/streaming/StreamingSession.h"

#include "base/text/Graphemes.h"
#include "base/time/Clock.h"
#include "models/common/StatusWord.h"
#include "models/turn/TurnStatusLine.h"

#include <algorithm>
#include <cmath>

namespace quorell {

// The order matters: a requested cancel wins over a stopped thread-state update. Once the store
// has a terminal state neither override applies, and the stored status shows through.
QString StreamingSession::effectiveStatus() const
{
    const bool terminalKnown = m_turnSessionStore.terminalState().has_value();
    if (cancelRequested && !terminalKnown)
        return QStringLiteral("stopping");
    // A thread-state update stopped on purpose goes on as far as the user is concerned.
    if (stoppedThreadStateUpdate && !terminalKnown
        && normalizedRunStatusWord(turnStatus) == QLatin1String("cancelling"))
        return QStringLiteral("running");
    return turnStatus;
}

// Gives the start on the server's clock, or nothing when the start was neither observed nor
// learned.
std::optional<QDateTime> StreamingSession::serverStartedAt() const
{
    if (!sawWholeRun && !startedAtIsKnown)
        return std::nullopt;
    if (startedAtIsServerTime)
        return startedAt;
    // The device's lead is in seconds and is taken off a device time. With the device 2.5 seconds
    // ahead, 2500 ms are subtracted; a device that is behind gives a negative lead and moves the
    // time forward.
    return startedAt.addMSecs(-std::llround(m_dependencies.deviceAhead() * 1000.0));
}

// Tells whether the local answer knows of more tool starts than the trace shows. A local answer
// for another turn never counts.
bool StreamingSession::traceLagsLocalAnswer() const
{
    if (!localAnswer || !m_turnId || *m_turnId != localAnswer->turnId)
        return false;
    const QList<TurnTraceStep> &trace = m_turnSessionStore.rendererState().trace;
    const auto toolSteps = std::count_if(trace.cbegin(), trace.cend(),
        [](const TurnTraceStep &step) { return step.kind == TurnTraceStep::Kind::tool; });
    // With three local tool starts and two tool steps in the trace this is true; at three steps
    // the trace has caught up.
    return toolSteps < localAnswer->toolStarts;
}

QString StreamingSession::visibleAnswerText() const
{
    const QString &streamed = m_turnSessionStore.rendererState().answer;
    if (!localAnswer || !m_turnId || localAnswer->turnId != *m_turnId || cancelRequested
        || turnStatus == QLatin1String("cancelling") || m_turnSessionStore.terminalState())
        return streamed;
    // Ahead only when it continues the streamed text at a character boundary:
    // longer, starting with it, and a character ends where it does. Two units
    // that each stand alone settle that without counting the whole answer.
    const QString &local = localAnswer->text;
    const qsizetype end = streamed.size();
    // The size test keeps local[end] in range, and the empty case comes before local[end - 1] is
    // read. If the streamed text is "e" and the local one adds a combining accent, the prefix
    // matches but the first whole character does not, so the streamed text stays.
    const bool continuesStreamed = local.size() > end && local.startsWith(streamed)
        && (end == 0 || (text::standsAlone(local[end - 1]) && text::standsAlone(local[end]))
            || text::truncatedToGraphemes(local, text::graphemeCount(streamed)) == streamed);
    // Even a longer local text is held back while its tool steps are missing from the trace, as it
    // could otherwise appear ahead of the steps that precede it.
    return continuesStreamed && !traceLagsLocalAnswer() ? local : streamed;
}

// Works on a copy, so the store keeps the streamed answer while screens may get the longer local
// one.
TurnRendererState StreamingSession::visibleRendererState() const
{
    TurnRendererState state = m_turnSessionStore.rendererState();
    if (traceLagsLocalAnswer()) {
        // Nothing of the current segment until the trace has caught up with the runtime.
        state.answerSegmentStart = text::graphemeCount(state.answer);
    } else if (!publishableSegmentText(state).isEmpty()) {
        QString visible = visibleAnswerText();
        // Compares buffers, not characters: an unchanged streamed answer still shares its data
        // with the copy. A different buffer means the local text was chosen, and the memo of the
        // open segment must then be the one kept for that text.
        if (visible.constData() != state.answer.constData())
            state.openSegmentMemo = m_localSegment;
        state.answer = std::move(visible);
    }
    return state;
}

bool StreamingSession::isUpdatingThreadState() const
{
    return isSending && !cancelRequested && !stopRequestedAt && !m_turnSessionStore.terminalState()
        && m_turnSessionStore.rendererState().threadStateUpdateStarted;
}

// Needs the user's request, the end of sending and an observed cancelled status together.
// failLocally clears the request, so a turn it ends is not reported as cancelled.
std::optional<QString> StreamingSession::confirmedCancelledTurnId() const
{
    if (cancelRequested && !isSending && observedTerminalStatus == QStringLiteral("cancelled"))
        return m_turnId;
    return std::nullopt;
}

std::optional<QDateTime> StreamingSession::lastFactAt() const
{
    if (!readFact)
        return std::nullopt;
    return readFact->at;
}

// Builds the record of a stopped turn only after the cancel is confirmed; until then there is
// none.
std::optional<StoppedTurn> StreamingSession::stoppedTurn() const
{
    const std::optional<QString> turnId = confirmedCancelledTurnId();
    if (!turnId)
        return std::nullopt;
    StoppedTurn stopped;
    stopped.turnId = *turnId;
    // The pending message's id and the earlier turn ids go in as well, so the stop can be matched
    // to any id this run went by.
    stopped.turnIds = {*turnId, pendingUserMessage.id};
    for (const QString &earlier : earlierTurnIds)
        stopped.turnIds.insert(earlier);
    stopped.threadId = threadId;
    stopped.text = publishableSegmentText(visibleRendererState());
    // The time of the request is preferred over the finish. Started at 10:00:00, stopped at
    // 10:00:12 and finished at 10:00:15, the line counts 12 seconds, without the wait for the
    // server.
    const std::optional<QDateTime> stopEnd = stopRequestedAt ? stopRequestedAt : finishedAt;
    stopped.line =
        stopLine(nonNegativeInterval(startedAt, stopEnd), stepsAtStop, toolsInProgressAtStop, sawWholeRun, agentName());
    stopped.createdAt = finishedAt.value_or(m_dependencies.clock.now());
    stopped.authorId = roleId;
    stopped.agentName = namedAgent();
    return stopped;
}

// An explicit display name wins over the role's name. A role id that is not in the list gives no
// name, and agentName then falls back to a general phrase.
std::optional<QString> StreamingSession::namedAgent() const
{
    if (agentDisplayName)
        return agentDisplayName;
    if (roleId) {
        const auto role = std::find_if(roles.cbegin(), roles.cend(), [this](const Role &r) { return r.id == *roleId; });
        if (role != roles.cend())
            return role->name;
    }
    return std::nullopt;
}

QString StreamingSession::agentName() const
{
    return namedAgent().value_or(QStringLiteral("the agent"));
}

std::optional<WorkTrace> StreamingSession::workTrace() const
{
    if (!m_turnId)
        return std::nullopt;
    const auto &terminal = m_turnSessionStore.terminalState();
    // A turn can complete although a stop was requested; the trace is told so that it can be kept
    // apart from an ordinary finish.
    const bool finishedDespiteStop =
        stopRequestedAt && terminal && terminal->kind == TurnSessionStore::TerminalState::Kind::completed;
    std::optional<QString> answerMessageId;
    if (m_completedMessage)
        answerMessageId = m_completedMessage->id;
    return WorkTrace::build(*m_turnId, QStringList{pendingUserMessage.id} + earlierTurnIds,
        m_turnSessionStore.rendererState(), startedAt, finishedAt, finishedDespiteStop, answerMessageId);
}

bool StreamingSession::isRehydrated() const
{
    // Only the presence of the key counts; its value is not read.
    return pendingUserMessage.metadata && pendingUserMessage.metadata->contains(QStringLiteral("rehydrated_turn_id"));
}

bool StreamingSession::hasTurnToShow() const
{
    return isSending || m_completedMessage || m_turnSessionStore.terminalState();
}

} // namespace quorell

// How a StreamingSession ends from outside its event stream: a failure the
// client decides on, and turn state snapshots loaded by restore and reconcile.
#include "services/streaming/StreamingSession.h"

#include "base/text/Graphemes.h"
#include "base/time/Clock.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/text/AgentMarkupSanitizer.h"
#include "models/turn/TurnFailureText.h"
#include "models/turn/TurnProgressEvent.h"
#include "models/turn/TurnRendererState.h"

#include <QtCore/QMap>

namespace quorell {

namespace {

const QString failedTurnStatus = QStringLiteral("failed");
const QString workerLostCode = QStringLiteral("worker_lost");

} // namespace

// Ends the turn on the client's own decision. The flags and the error are set in either case, but
// a message that is already complete is kept and no failure message replaces it.
void StreamingSession::failLocally(const QString &threadId, const QString &turnId, const QString &message)
{
    const NoticeHold hold = holdNotices();
    const QString sentence = turnFailureDisplayText(message);
    cancelRequested = false;
    isSending = false;
    notify(Field::stop);
    notify(Field::turn);
    setError(sentence);
    if (m_completedMessage) {
        noteTerminalRendered(failedTurnStatus);
        return;
    }

    // The partial answer the user saw, unless the worker that wrote it was lost.
    const QString &rendered = m_turnSessionStore.rendererState().answer;
    // Takes whichever text has more visible characters; on a tie the buffer is used.
    const QString &answer = text::graphemeCount(rendered) > text::graphemeCount(answerBuffer) ? rendered : answerBuffer;
    const QString shownAnswer = sanitizeAgentMarkup(answer, false).trimmed();
    // After a lost worker the partial answer is dropped: the message then holds the failure
    // sentence and is marked as an error. Other failures keep the partial text and are not marked
    // so.
    const bool workerLost = terminalErrorCode == workerLostCode;

    QMap<QString, AnyCodable> metadata{
        {QStringLiteral("is_local_failure"), AnyCodable{true}},
        {QStringLiteral("is_error"), AnyCodable{workerLost}},
        {QStringLiteral("turn_id"), AnyCodable{turnId}},
        {QStringLiteral("agent_run_id"), AnyCodable{logicalAgentRunId.value_or(turnId)}},
    };
    if (terminalUserId)
        metadata.insert(QStringLiteral("invoker_user_id"), AnyCodable{*terminalUserId});
    if (terminalErrorCode)
        metadata.insert(QStringLiteral("error_code"), AnyCodable{*terminalErrorCode});

    ChatMessage failure;
    // The id is derived from the turn, so failing the same turn again would give the same message
    // id.
    failure.id = QStringLiteral("failed-") + turnId;
    failure.threadId = threadId;
    failure.role = QStringLiteral("assistant");
    failure.content = !workerLost && !shownAnswer.isEmpty() ? shownAnswer : sentence;
    failure.metadata = std::move(metadata);
    failure.createdAt = m_dependencies.clock.now();
    failure.isEncrypted = false;
    setCompletedMessage(std::move(failure));
    notify(Field::answer);
    noteTerminalRendered(failedTurnStatus);
}

// Applies a loaded snapshot and returns false if it was refused. While a stream is live, a
// terminal snapshot is turned away so that the stream can bring the end itself.
bool StreamingSession::applyStateSnapshot(const TurnStateSnapshot &snapshot)
{
    const bool liveStream = streamingTask && !streamingTask->isCancelled();
    const bool terminal = isTerminalTurnStatus(snapshot.status);
    if (liveStream && terminal)
        return false;

    const NoticeHold hold = holdNotices();
    const bool applied = terminal ? applyTerminalState(snapshot) : applyTurnState(snapshot);
    if (!applied)
        return false;
    // The live stream brings the answer itself.
    if (liveStream)
        return true;
    const TurnStateInner &state = snapshot.state;
    // An empty answer in the snapshot does not wipe the text already held, and an answer that came
    // from facts for this same turn is not overwritten.
    if (factAnswerTurnId != snapshot.turnId && !state.answer.isEmpty())
        replaceAnswer(state.answer);
    // After a terminal snapshot this leaves the renderer as it is, because foldProgress skips a
    // store that has ended.
    if (!state.scratchpad.isEmpty())
        applyProgress({progress::PlanningDelta{state.scratchpad}});
    return true;
}

} // namespace quorell

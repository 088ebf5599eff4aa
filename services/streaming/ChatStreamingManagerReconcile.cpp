// Reconciling a thread: brings its session in line with the server from the
// turn state, then the thread's event log, then its newest messages, each
// result applied only while the session is still the one this call began with.
#include "services/streaming/ChatStreamingManager.h"

#include "base/error/Error.h"
#include "base/text/Graphemes.h"
#include "base/time/Clock.h"
#include "models/chat/AgentReply.h"
#include "models/turn/TurnFailure.h"
#include "models/turn/TurnRendererState.h"
#include "models/turn/TurnSessionStore.h"
#include "services/streaming/StreamingLog.h"
#include "services/streaming/StreamingSessionWaits.h"

#include <QtCore/QPointer>

#include <exception>
#include <utility>
#include <variant>

namespace quorell {

namespace {

// Compared with the status of a loaded turn state, and passed on as the final status when a found
// reply, not a turn state, ends the turn.
const QString reconciledCompletedStatus = QStringLiteral("completed");
// A longer still-working excerpt is cut to this many characters.
constexpr qsizetype stillWorkingExcerptLength = 80;

// The line brings its own trailing space; the subject is a turn id or a thread id. Callers log and
// read on from the next source, so one failed load does not end the reconciling.
void logReconcileFailure(const QString &line, const QString &subject, const std::exception_ptr &error)
{
    qCInfo(lcStreaming).noquote() << line + subject + QStringLiteral(": ") + errorMessage(error);
}

// A stream still running without an end reports the end itself.
bool streamIsLive(const StreamingSession &session)
{
    // A cancelled task can stay in the field, so having a handle is not enough to call the stream
    // live.
    return session.streamingTask && !session.streamingTask->isCancelled()
        && !session.turnSessionStore().terminalState();
}

// How reconcileThread goes on: settled returns true and stillWaiting returns false, both without
// reading further. The other two read the event log and the messages, and differ in whether the
// turn counts as finished if no reply turns up.
enum class ReconciledState { settled, stillWaiting, completedWithoutMessage, undecided };

// What a loaded turn state, already applied, settles.
ReconciledState settleByTurnState(StreamingSession &session, const TurnStateSnapshot &state, const QString &threadId,
    const QDateTime &now)
{
    const QString &status = state.status;
    const bool terminal = isTerminalTurnStatus(status);
    // Comes first, so a session that already holds its final message finishes as completed under
    // whichever terminal status the state carries.
    if (terminal && session.completedMessage()) {
        {
            // The inner scope ends the hold before the terminal rendering is noted, when the error
            // is cleared and the session finished.
            const StreamingSession::NoticeHold hold = session.holdNotices();
            session.setError(std::nullopt);
            session.finishAsCompleted();
        }
        session.noteTerminalRendered();
        return ReconciledState::settled;
    }
    // The turn is over but its reply is not here yet, so nothing is finished now; the later
    // sources have to supply the message.
    if (status == reconciledCompletedStatus)
        return ReconciledState::completedWithoutMessage;
    // Tested before the general terminal case, because this failure ends the session locally with
    // a text to show; the fixed sentence stands in when turnFailureMessage yields none.
    if (status == QLatin1String("failed") && state.state.errorCode == QStringLiteral("worker_lost")) {
        const QString message = turnFailureMessage(state.state.errorCode, std::nullopt, now)
                                    .value_or(QStringLiteral("The agent run failed. Please try again."));
        session.failLocally(threadId, state.turnId, message);
        return ReconciledState::settled;
    }
    if (terminal) {
        session.noteTerminalRendered(status);
        return ReconciledState::settled;
    }
    // The turn is held up but not over. The session stays sending, and the caller returns false
    // without looking for a reply.
    if (status == QLatin1String("paused") || status == QLatin1String("awaiting_user")
        || status == QLatin1String("agent_unreachable")) {
        const StreamingSession::NoticeHold hold = session.holdNotices();
        session.isSending = true;
        session.notify(StreamingSession::Field::turn);
        session.waits().syncApprovalFailureError();
        return ReconciledState::stillWaiting;
    }
    return ReconciledState::undecided;
}

// The reply ends the turn as completed.
void adoptReconciledReply(StreamingSession &session, const ChatMessage &reply, bool replaceAnswer)
{
    {
        const StreamingSession::NoticeHold hold = session.holdNotices();
        session.setCompletedMessage(reply);
        session.notify(StreamingSession::Field::answer);
        // A reply found among the newest messages replaces the answer text; one found through the
        // event log leaves that text as it is and only sets the completed message.
        if (replaceAnswer)
            session.replaceAnswer(reply.content);
        session.isSending = false;
        session.notify(StreamingSession::Field::turn);
        session.setError(std::nullopt);
        session.finishAsCompleted();
    }
    session.noteTerminalRendered(reconciledCompletedStatus);
}

// The assistant "message.created" events that name their message, newest first.
QList<ThreadsAPI::ThreadEvent> assistantMessageEventsNewestFirst(const QList<ThreadsAPI::ThreadEvent> &events)
{
    // Walks the log backwards, taking it as oldest first. A role that is absent or not a string
    // gives a null pointer and the event is skipped. Requiring messageId here is what lets the
    // caller dereference it unchecked.
    QList<ThreadsAPI::ThreadEvent> candidates;
    for (auto event = events.crbegin(); event != events.crend(); ++event) {
        const auto role = event->payload.constFind(QStringLiteral("role"));
        const QString *roleText = role == event->payload.cend() ? nullptr : std::get_if<QString>(&role->value);
        if (event->eventType == QLatin1String("message.created") && roleText && *roleText == QLatin1String("assistant")
            && event->messageId)
            candidates.append(*event);
    }
    return candidates;
}

// Where the session's user message sits in the newest messages, and when it was sent.
struct UserMessagePlace
{
    // Empty when the user message is not among the loaded ones; sentAt then decides alone.
    std::optional<qsizetype> index;
    std::optional<QDateTime> sentAt;

    // The message at index comes after the user message.
    bool precedes(const ChatMessage &message, qsizetype messageIndex) const
    {
        // Position wins over time when it is known: with the user message at index 4, index 5
        // comes after it and index 3 does not, whatever their timestamps. Without an index both
        // times must be present, or the answer is no.
        if (index)
            return messageIndex > *index;
        return message.createdAt && sentAt && *message.createdAt > *sentAt;
    }
};

// Searches from the end of the list, so with several matching replies the last one is returned.
std::optional<ChatMessage> newestReconciledReply(const QList<ChatMessage> &messages, const QString &threadId,
    const UserMessagePlace &user, const std::optional<QString> &turnKnown)
{
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        const ChatMessage &message = messages.at(i);
        if (message.threadId != threadId || !isAgentReply(message))
            continue;
        const std::optional<QString> messageTurnId = message.turnId();
        // With a turn id on both sides the turn decides, so a later reply to another turn is not
        // taken just for its position. If either id is missing, coming after the user message is
        // enough.
        const bool matches = messageTurnId && turnKnown
            ? isAgentReplyToTurn(message, messageTurnId, turnKnown, user.sentAt)
            : user.precedes(message, i);
        if (matches)
            return message;
    }
    return std::nullopt;
}

// The progress line of a turn still running, from the newest assistant
// message after the user's.
QString stillWorkingLine(const QList<ChatMessage> &messages, const UserMessagePlace &user)
{
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        const ChatMessage &message = messages.at(i);
        if (message.role != QLatin1String("assistant") || !user.precedes(message, i))
            continue;
        const QString content = message.content.trimmed();
        // A blank newest message ends the search and gives the general line, instead of falling
        // back to an older message's text.
        if (content.isEmpty())
            break;
        // Counts graphemes, so an emoji built from several code points counts once and is not
        // split. A text of 80 stays whole; one of 81 becomes its first 80 and an ellipsis.
        const QString excerpt = text::graphemeCount(content) > stillWorkingExcerptLength
            ? text::truncatedToGraphemes(content, stillWorkingExcerptLength) + QStringLiteral("…")
            : content;
        return QStringLiteral("Agent is still working: ") + excerpt;
    }
    return QStringLiteral("Still working… you'll get a notification when it's ready.");
}

} // namespace

// Returns true once the turn is settled, and false when it still runs, its reply was not found or
// the session moved on meanwhile. Parameters are taken by value because a coroutine's reference
// parameters could dangle across an await. A generation marks a terminal run's attempt, which
// alone may end a live stream.
QCoro::Task<bool> ChatStreamingManager::reconcileThread(QString threadId, std::optional<QUuid> generation,
    CancellationToken token)
{
    // The manager can be destroyed during an await, so it is watched through a QPointer; the
    // shared session pointer keeps the session itself alive.
    const QPointer<ChatStreamingManager> self(this);
    const SessionPtr session = m_registry.session(threadId);
    if (!session)
        co_return false;
    // The baseline that later checks compare with: which turn and which stream the session had
    // before the first await.
    std::optional<QString> turnIdBefore = session->turnId();
    std::optional<TaskHandle> taskBefore = session->streamingTask;
    const bool finishedAtStart = session->turnSessionStore().terminalState().has_value();
    // Stays empty without failure evidence, so a first failure arriving during the load also shows
    // up as a difference.
    const std::optional<qint64> failureSerialBefore =
        session->approvalFailureEvidenceVersion ? std::optional<qint64>(session->approvalFailureSerial) : std::nullopt;
    std::optional<QString> turnKnown = turnIdBefore;
    bool finished = finishedAtStart;

    // Captures by reference, so updating turnIdBefore or taskBefore below moves the baseline too.
    // self is tested first because the member call needs a living manager.
    const auto isCurrent = [&] {
        return self && isReconciliationCurrent(threadId, *session, turnIdBefore, generation, taskBefore, token);
    };
    // The event log and the messages are consulted only with no live stream, which would deliver
    // the end itself.
    const auto mayReadThread = [&] { return isCurrent() && !streamIsLive(*session); };

    // The turn state.
    if (turnIdBefore) {
        std::optional<TurnStateSnapshot> state;
        try {
            // Copied to a local so that the callable outlives the await even if the manager goes;
            // a coroutine lambda reads its captures from the closure object. The loads below do
            // the same.
            const auto load = m_operations.loadTurnStateOperation;
            QCoro::Task<TurnStateSnapshot> loading = load(*turnIdBefore);
            state = co_await std::move(loading);
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            logReconcileFailure(QStringLiteral("⚠️ Failed to reconcile turn state for "),
                session->turnId().value_or(QStringLiteral("unknown")), failure);
            // A turn the server no longer knows is settled: its session ends.
            if (self && letGoOfTurnIfGone(*turnIdBefore, failure))
                co_return true;
        }
        // Empty after a failed load; the reply is then still looked for in the event log and the
        // messages.
        if (state) {
            if (!isCurrent())
                co_return false;
            // An approval answer that failed while the state loaded stays shown.
            const bool restored = session->waits().restoreApprovalAfterFailure(*state, failureSerialBefore);
            // An approval failure newer than the request makes this state outdated. If the serial
            // was 3 before the load and is 4 now, and the state did not restore the approval, it
            // is dropped.
            if (!restored && session->approvalFailureEvidenceVersion
                && failureSerialBefore != std::optional<qint64>(session->approvalFailureSerial))
                co_return false;

            const QDateTime now = m_clock.now();
            const bool terminal = isTerminalTurnStatus(state->status);
            // The last attempt of a terminal run may end a stream that missed the end.
            if (generation && terminal && streamIsLive(*session)) {
                // Tried on a copy first, so the live stream is not cancelled for a snapshot that
                // the store would refuse.
                TurnSessionStore trial = session->turnSessionStore();
                if (!trial.applyTerminalSnapshot(*state, true, now))
                    co_return false;
                session->streamingTask->cancel();
                session->streamingTask.reset();
                // The baseline must follow the field just emptied, or the later isCurrent checks
                // would compare with a task this call removed itself.
                taskBefore.reset();
            }
            // A refused snapshot is acceptable only when the session already holds the same end;
            // otherwise the call stops without touching the session further.
            const bool applied = session->applyStateSnapshot(*state);
            if (!applied && !session->matchesTerminalState(*state))
                co_return false;
            // Applying the state may have given the session another turn id, so both the baseline
            // and the id used to match replies are read again.
            turnIdBefore = session->turnId();
            turnKnown = turnIdBefore;
            if (terminal && applied) {
                const StreamingSession::NoticeHold hold = session->holdNotices();
                session->isSending = false;
                session->notify(StreamingSession::Field::turn);
                // For a completed turn the error stays until its message is found;
                // adoptReconciledReply clears it then.
                if (state->status != reconciledCompletedStatus)
                    session->setError(std::nullopt);
            }
            switch (settleByTurnState(*session, *state, threadId, now)) {
            case ReconciledState::settled:
                co_return true;
            case ReconciledState::stillWaiting:
                co_return false;
            case ReconciledState::completedWithoutMessage:
                finished = true;
                break;
            case ReconciledState::undecided:
                finished = finishedAtStart;
                break;
            }
        }
    }

    // The thread's canonical event log: the newest assistant message that
    // answers this turn.
    if (!mayReadThread())
        co_return false;
    // Read once before the awaits, so both searches below measure replies against the same send
    // time.
    const std::optional<QDateTime> sentAt = session->pendingUserMessage.createdAt;
    std::optional<ThreadsAPI::ThreadEventListResponse> eventLog;
    try {
        const auto load = m_operations.loadThreadEventsOperation;
        QCoro::Task<ThreadsAPI::ThreadEventListResponse> loading = load(threadId);
        eventLog = co_await std::move(loading);
    } catch (...) {
        logReconcileFailure(QStringLiteral("⚠️ Failed to replay canonical thread events for "), threadId,
            std::current_exception());
    }
    if (eventLog) {
        if (!mayReadThread())
            co_return false;
        const QList<ThreadsAPI::ThreadEvent> candidates = assistantMessageEventsNewestFirst(eventLog->events);
        for (const ThreadsAPI::ThreadEvent &candidate : candidates) {
            std::optional<ChatMessage> message;
            try {
                const auto load = m_operations.loadMessageOperation;
                QCoro::Task<ChatMessage> loading = load(*candidate.messageId);
                message = co_await std::move(loading);
            } catch (...) {
                logReconcileFailure(QStringLiteral("⚠️ Failed to replay canonical thread events for "), threadId,
                    std::current_exception());
            }
            // One failed message load ends the walk through the events; the newest messages are
            // tried next.
            if (!message)
                break;
            if (!mayReadThread())
                co_return false;
            // The loaded message must be the one the event named and belong to this thread before
            // its turn is compared with the session's current one.
            if (message->id == *candidate.messageId && message->threadId == threadId
                && isAgentReplyToTurn(*message, candidate.turnId.toOptional(), session->turnId(), sentAt)) {
                adoptReconciledReply(*session, *message, false);
                co_return true;
            }
        }
    }

    // The thread's newest messages.
    if (!mayReadThread())
        co_return false;
    std::optional<QList<ChatMessage>> messages;
    try {
        const auto load = m_operations.loadMessagesOperation;
        QCoro::Task<QList<ChatMessage>> loading = load(threadId);
        messages = co_await std::move(loading);
    } catch (...) {
        logReconcileFailure(QStringLiteral("⚠️ Failed to reconcile session for thread "), threadId,
            std::current_exception());
    }
    // Without messages nothing is known about the turn, so the session's sending state is left
    // alone.
    if (!messages || !mayReadThread())
        co_return false;

    UserMessagePlace user;
    user.sentAt = sentAt;
    const QString &userMessageId = session->pendingUserMessage.id;
    for (qsizetype i = 0; i < messages->size(); ++i) {
        if (messages->at(i).id == userMessageId) {
            user.index = i;
            break;
        }
    }
    if (const std::optional<ChatMessage> reply = newestReconciledReply(*messages, threadId, user, turnKnown)) {
        adoptReconciledReply(*session, *reply, true);
        co_return true;
    }

    // Held until the function returns, so the changes below go out together; no await follows that
    // would stretch the hold.
    const StreamingSession::NoticeHold hold = session->holdNotices();
    session->notify(StreamingSession::Field::turn);
    // The turn is over but its reply was not found. Sending stops, yet the result is false, so a
    // caller such as loadFinalMessage tries again.
    if (finished) {
        session->isSending = false;
        co_return false;
    }
    // Still running: it stays sending until the next trigger.
    session->waits().syncApprovalFailureError();
    session->isSending = true;
    // The progress line is written only for a session that has no turn id.
    if (!session->turnId()) {
        session->reasoningMessage = stillWorkingLine(*messages, user);
        session->notify(StreamingSession::Field::progress);
    }
    co_return false;
}

} // namespace quorell

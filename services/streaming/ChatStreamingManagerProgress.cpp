// How a watched turn's progress reaches its session: the runner callbacks
// every watch uses (a send, a steered send, a restored turn) and the progress
// lines shown under the running turn.
#include "services/streaming/ChatStreamingManager.h"

#include "models/chat/RunRecords.h"
#include "models/turn/TurnProgressEvent.h"
#include "services/streaming/StreamingCollaborators.h"
#include "services/streaming/StreamingSessionWaits.h"
#include "services/streaming/TurnStopper.h"

#include <QtCore/QLatin1StringView>

#include <algorithm>
#include <array>
#include <utility>

namespace quorell {

namespace {

using ProgressSession = std::shared_ptr<StreamingSession>;
using ProgressManager = QPointer<ChatStreamingManager>;

// What a started tool is shown doing: the first row whose prefix the name
// starts with (case-sensitive).
QString toolActivityPhrase(const QString &tool)
{
    // The text is a null-terminated UTF-16 literal, which lets fromUtf16 find its length and keeps
    // the table constexpr.
    struct Row
    {
        QLatin1StringView prefix;
        const char16_t *text;
    };
    static constexpr std::array rows{
        Row{QLatin1StringView("web.search"), u"Using web.search to look up information on the web…"},
        Row{QLatin1StringView("web.browse"), u"Using web.browse to read a web page…"},
        Row{QLatin1StringView("github.readFile"), u"Using github.readFile to inspect a file in your repo…"},
        Row{QLatin1StringView("github.listFiles"), u"Using github.listFiles to explore the repository structure…"},
        Row{QLatin1StringView("github.searchCode"), u"Using github.searchCode to search through your codebase…"},
        Row{QLatin1StringView("github.writeFile"), u"Using github.writeFile to apply code changes…"},
        Row{QLatin1StringView("github.createBranch"), u"Using github.createBranch to create a new branch…"},
        Row{QLatin1StringView("github.createPR"), u"Using github.createPR to open a pull request…"},
        Row{QLatin1StringView("image.generate"), u"Using image.generate to create an image…"},
        Row{QLatin1StringView("video.generate"), u"Using video.generate to create a video…"},
        Row{QLatin1StringView("file.generate"), u"Using file.generate to create a file…"},
        Row{QLatin1StringView("shell.execute"), u"Using shell.execute to run a command on your machine…"},
        Row{QLatin1StringView("google_drive."), u"Using Google Workspace tools to work with your docs and files…"},
        Row{QLatin1StringView("google_docs."), u"Using Google Workspace tools to work with your docs and files…"},
        Row{QLatin1StringView("google_sheets."), u"Using Google Workspace tools to work with your docs and files…"},
        Row{QLatin1StringView("google_slides."), u"Using Google Workspace tools to work with your docs and files…"},
    };
    // The name may go on after the prefix: "google_docs.create" matches the "google_docs." row,
    // while "google_docs" without the dot, or "Web.search" with its capital, matches no row and
    // gets the generic line below.
    const auto found = std::find_if(rows.begin(), rows.end(),
        [&tool](const Row &row) { return tool.startsWith(row.prefix, Qt::CaseSensitive); });
    if (found != rows.end())
        return QString::fromUtf16(found->text);
    return QStringLiteral("Using tool ") + tool + QStringLiteral("…");
}

// A delta of nothing but whitespace changes nothing at all. Otherwise the progress event gets the
// delta as it came, spaces included, and the shown line and the thoughts get the trimmed text.
// Each delta replaces the line: " check repo " gives "Planning: check repo", or "Using tools and
// memory: check repo" once a tool has started.
void applyPlanningDelta(StreamingSession &session, const QString &delta)
{
    const QString planned = delta.trimmed();
    if (planned.isEmpty())
        return;
    // The hold is a named local so that it lasts until the function returns and covers the writes
    // that follow the notify; an unnamed temporary would end on this very line.
    const StreamingSession::NoticeHold hold = session.holdNotices();
    session.applyProgress({progress::PlanningDelta{delta}});
    session.notify(StreamingSession::Field::progress);
    session.reasoningMessage =
        (session.usedTools ? QStringLiteral("Using tools and memory: ") : QStringLiteral("Planning: ")) + planned;
    // Only the latest thought is compared: an older equal one comes again.
    if (session.thoughts.isEmpty() || session.thoughts.constLast() != planned)
        session.thoughts.append(planned);
}

// An activity of whatever phase reaches the session's progress, but the line changes at a start
// alone, so a tool that has ended leaves its phrase up until something else replaces it.
void applyToolActivity(StreamingSession &session, const TurnToolActivity &activity)
{
    const StreamingSession::NoticeHold hold = session.holdNotices();
    session.applyProgress({progressEvent(activity)});
    if (activity.phase != TurnToolActivity::Phase::started)
        return;
    session.usedTools = true;
    session.reasoningMessage = toolActivityPhrase(activity.tool);
    session.notify(StreamingSession::Field::progress);
}

// "Working on: " the first open task, else "Completing tasks", else none for
// an empty list.
std::optional<QString> taskLine(const QList<AgentTask> &tasks)
{
    const qsizetype total = tasks.size();
    // Completed tasks are counted over the whole list, not just up to the open one: an open "Write
    // tests" followed by two completed tasks gives "Working on: Write tests (2/3)".
    const qsizetype done = std::count_if(tasks.cbegin(), tasks.cend(), [](const AgentTask &t) { return t.completed; });
    const auto open = std::find_if(tasks.cbegin(), tasks.cend(), [](const AgentTask &t) { return !t.completed; });
    // The three strings go in through one arg call, which substitutes in a single pass. With
    // chained calls, a title that itself contains "%2" would have the count put into it.
    if (open != tasks.cend())
        return QStringLiteral("Working on: %1 (%2/%3)").arg(open->title, QString::number(done), QString::number(total));
    // An empty list has no open task either, so it has to be caught here or it would read as
    // "Completing tasks (0/0)…".
    if (total == 0)
        return std::nullopt;
    // One arg call fills both %1 markers, and the numbers agree because no task is open: four
    // completed tasks read (4/4).
    return QStringLiteral("Completing tasks (%1/%1)…").arg(total);
}

void applyTaskList(StreamingSession &session, const QList<AgentTask> &tasks)
{
    const StreamingSession::NoticeHold hold = session.holdNotices();
    session.tasks = tasks;
    session.notify(StreamingSession::Field::progress);
    session.applyProgress({progress::TasksUpdated{tasks}});
    // An empty list still replaces the session's tasks, but the line shown before it stays.
    if (std::optional<QString> line = taskLine(tasks))
        session.reasoningMessage = std::move(*line);
}

void applyAnswerDelta(StreamingSession &session, const QString &delta)
{
    const StreamingSession::NoticeHold hold = session.holdNotices();
    session.appendAnswerDelta(delta);
    // An answer that quotes a tool's namespace counts as tool use.
    if (delta.contains(QLatin1StringView("web.")) || delta.contains(QLatin1StringView("github."))) {
        // From here on a planning delta is introduced with "Using tools and memory: " instead of
        // "Planning: ".
        session.usedTools = true;
        session.notify(StreamingSession::Field::progress);
    }
}

void applyAnswerReset(StreamingSession &session)
{
    // Once the turn has reached its end, a late reset must not wipe the finished answer, so it is
    // dropped before anything is touched.
    if (session.turnSessionStore().terminalState())
        return;
    const StreamingSession::NoticeHold hold = session.holdNotices();
    session.answerBuffer.clear();
    session.notify(StreamingSession::Field::answer);
    session.applyProgress({progress::AnswerReset{}});
}

// The closures share ownership of the session, so it stays valid as long as the runner keeps them,
// even after the registry has let it go. The manager is held weakly and must be checked before
// use; most of these callbacks need the session alone.
ProgressCallbacks progressCallbacks(const ProgressManager &manager, const ProgressSession &session,
    const QString &threadId)
{
    ProgressCallbacks callbacks{
        .onPlanningDelta = [session](const QString &text) { applyPlanningDelta(*session, text); },
        .onToolEvent = [session](const TurnToolActivity &activity) { applyToolActivity(*session, activity); },
        .onScratchpadUpdate = [session](const QList<AgentTask> &tasks) { applyTaskList(*session, tasks); },
        .onAnswerDelta = [session](const QString &text) { applyAnswerDelta(*session, text); },
        .onAnswerReset = [session] { applyAnswerReset(*session); },
    };
    callbacks.onStatusUpdate = [session](const QString &status, const std::optional<QDateTime> &at,
                                   const QString &turnId) {
        session->applyProgress({progress::StatusUpdate{status, at, turnId}});
    };
    callbacks.onThreadStateUpdateStarted = [session, manager, threadId] {
        session->applyProgress({progress::ThreadStateUpdateStarted{}});
        if (manager)
            manager->stopper().stopThreadStateUpdateIfQueued(threadId);
    };
    callbacks.onFactAnswerOwnership = [session](const QString &turnId) {
        // The owning turn is recorded before the event is applied, so whoever reacts to the event
        // already finds the new id.
        session->factAnswerTurnId = turnId;
        session->applyProgress({progress::FactStreamTookOver{turnId}});
    };
    callbacks.onHeard = [session](const QDateTime &at) { session->noteHeard(at); };
    return callbacks;
}

// The coroutine callbacks hold their arguments in their own frames; the
// manager may go while they wait.
QCoro::Task<void> finishWatchedTurn(ProgressManager manager, ProgressSession session, std::optional<ChatMessage> reply,
    TurnStateSnapshot snapshot)
{
    if (manager)
        co_await manager->finishStreamedTurn(std::move(session), std::move(reply), std::move(snapshot));
}

// Answers false when the manager has gone, as there is nobody left to judge the snapshot.
QCoro::Task<bool> gateWatchedSnapshot(ProgressManager manager, ProgressSession session, QString threadId,
    TurnStateSnapshot snapshot)
{
    if (!manager)
        co_return false;
    co_return co_await manager->applyStreamSnapshot(std::move(session), std::move(threadId), std::move(snapshot));
}

QCoro::Task<void> reconcileInterruptedTurn(ProgressManager manager, ProgressSession session, QString turnId)
{
    // The session's own turn id wins over the one the watch began with, so the reconciliation
    // follows the turn the session is on now. It is merely scheduled here; the runner does not
    // wait for its result.
    if (manager)
        manager->scheduleTerminalReconciliation(session, session->turnId().value_or(turnId));
    // With no await in the body, this co_return is what makes the function a coroutine that yields
    // a finished task.
    co_return;
}

} // namespace

// The result may outlive the manager, so its closures reach the manager through a QPointer and do
// without its part once that is null. Work that belongs to the stream's end is returned as a task
// the runner can await, while waits, status changes and steering replies go to the manager's task
// group and the callback returns at once.
TurnRunner::RunCallbacks ChatStreamingManager::turnCallbacks(const SessionPtr &session, const QString &threadId,
    const QString &turnId)
{
    const ProgressManager manager(this);
    TurnRunner::RunCallbacks callbacks{
        .progress = progressCallbacks(manager, session, threadId),
        .onFinished =
            [manager, session](std::optional<ChatMessage> reply, TurnStateSnapshot snapshot) {
                return finishWatchedTurn(manager, session, std::move(reply), std::move(snapshot));
            },
    };
    // The runner's final snapshot is this stream's end.
    callbacks.onFinalSnapshot = [session](TurnStateSnapshot) -> QCoro::Task<void> {
        session->waits().dropApprovalAtStreamEnd();
        co_return;
    };
    callbacks.onFailureText = [manager, session, turnId, threadId](QString text) {
        if (manager)
            manager->reportStreamFailure(session, turnId, text, threadId);
    };
    callbacks.shouldApplySnapshot = [manager, session, threadId](TurnStateSnapshot snapshot) {
        return gateWatchedSnapshot(manager, session, threadId, std::move(snapshot));
    };
    // Waits and status changes apply in tasks of their own, after the event
    // that brought them; each checks the session as it is then.
    callbacks.onClarification = [manager, session, turnId](QString question, bool fromSnapshot) {
        if (!manager)
            return;
        // The closure copies the question and the session because the event's arguments are gone
        // by the time the task runs. The turn id is read inside it for the same reason: if the
        // session has meanwhile taken id t2, a watch begun for t1 asks under t2.
        manager->m_tasks.startLater([session, turnId, question, fromSnapshot](CancellationToken) -> QCoro::Task<void> {
            session->waits().showQuestionUnlessAnswered(question, session->turnId().value_or(turnId), fromSnapshot);
            co_return;
        });
    };
    callbacks.onApprovalRequest = [manager, session](HermesApprovalRequest request) {
        if (!manager)
            return;
        manager->m_tasks.startLater([session, request](CancellationToken) -> QCoro::Task<void> {
            session->waits().showApprovalRequest(request);
            co_return;
        });
    };
    callbacks.onSuspended = [manager, session](QString status) {
        if (!manager)
            return;
        manager->m_tasks.startLater([session, status](CancellationToken) -> QCoro::Task<void> {
            session->waits().applyStatusChange(status);
            co_return;
        });
    };
    callbacks.onStreamInterrupted = [manager, session, turnId] {
        return reconcileInterruptedTurn(manager, session, turnId);
    };
    // Connection attempts are not reported: onStreamOpened stays empty.
    callbacks.progress.onSteeringReply = [manager, threadId] {
        if (!manager)
            return;
        // The manager is tested again inside the task, since it starts later than the test above.
        manager->m_tasks.startLater([manager, threadId](CancellationToken) -> QCoro::Task<void> {
            if (manager)
                co_await manager->collaborators().refreshes.requestThreadMessagesRefresh(threadId);
        });
    };
    return callbacks;
}

QCoro::Task<void> ChatStreamingManager::watchStartedTurn(SessionPtr session, QString threadId, QString turnId,
    CancellationToken token)
{
    // Kept in the coroutine's frame, as the runner has to live through the whole awaited run.
    const TurnRunner runner = m_operations.makeTurnRunner();
    TurnRunner::RunCallbacks callbacks = turnCallbacks(session, threadId, turnId);
    // The watch ends with the manager as well as with its task.
    CancellationSource watch(token);
    // The handler owns a copy of the source and captures nothing of the manager, whose own members
    // are already destroyed when destroyed is emitted. It is mutable because cancel is called on
    // that captured copy.
    const QMetaObject::Connection endsWithManager =
        connect(this, &QObject::destroyed, [watch]() mutable { watch.cancel(); });
    const CancellationToken watchToken = watch.token();
    co_await runner.run(turnId, threadId, std::move(callbacks), watchToken);
    // The manager may be gone after the await, so from there on the code uses its own locals and a
    // static call, which does no harm on a connection that has already ended. Without it, a
    // long-lived manager would gather one leftover handler for every watch that finished.
    QObject::disconnect(endsWithManager);
}

} // namespace quorell

// Taking a task to an agent: talking it through in its thread, naming its
// lead, and letting the lead do it with its turn recorded as the hand-off.
#include "viewmodels/tasks/TasksViewModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"

#include <QtCore/QPointer>

#include <memory>

namespace quorell {
namespace {

const QString sendsBlockedMessage = QStringLiteral("Connect an AI to send to an agent.");
const QString threadFailedMessage = QStringLiteral("Couldn't open the task's thread. Try again.");

// Only an absent title is replaced; an empty one is returned as it is.
QString taskTitleOrUntitled(const TaskItem &task)
{
    return task.title.value_or(QStringLiteral("Untitled task"));
}

} // namespace

// Fetches the task's thread, or creates one and links it to the task. Failures are reported here
// or in patchStep, so a caller can simply stop on an empty result. The link is written with
// applyChange and not with performSave, since talkThrough and doIt already run this from inside a
// performSave.
QCoro::Task<std::optional<Thread>> TasksViewModel::openTaskThread(TaskItem task, std::optional<QString> agentId,
    CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    // Creating a thread dereferences task.wyrleId, so a task with neither id has to stop before
    // the lambda runs.
    if (!task.threadId && !task.wyrleId) {
        reportError(threadFailedMessage);
        co_return std::nullopt;
    }
    // Capturing by reference holds because task, agentId and token live in this coroutine's frame
    // until the await below is over.
    const auto open = [this, &task, &agentId, &token] {
        const QString &account = m_dependencies.accountId;
        if (task.threadId)
            return m_dependencies.getThread(*task.threadId, account, token);
        return m_dependencies.createThread(taskTitleOrUntitled(task), *task.wyrleId, agentId, account, token);
    };
    const Settled<Thread> opened = co_await guarded(self, settled(open));
    const std::exception_ptr &failure = opened.failure;
    if (failure) {
        // A cancelled open also returns empty, but without a message.
        if (!isCancellationError(failure))
            reportError(threadFailedMessage);
        co_return std::nullopt;
    }
    const Thread thread = *opened.value;
    if (task.threadId)
        co_return thread;
    // The thread made stays on the server unlinked when the link is not
    // written.
    TaskChange link;
    link.threadId = thread.id;
    const std::optional<TaskItem> linked = co_await guarded(self, applyChange(task, link, token));
    if (!linked)
        co_return std::nullopt;
    co_return thread;
}

// The steps run inside performSave and hand the thread back through a shared optional, which stays
// empty when they stop early. An unset threadIsAnothers counts as false.
QCoro::Task<std::optional<Thread>> TasksViewModel::talkThrough(TaskItem task, CancellationToken token)
{
    if (task.threadIsAnothers.value_or(false))
        co_return std::nullopt;
    const auto opened = std::make_shared<std::optional<Thread>>();
    const Operation steps = [this, task, opened](CancellationToken saveToken) {
        return talkThroughSteps(task, opened, std::move(saveToken));
    };
    // After this await only the shared result is read and no member of the view model, so guarded
    // is not needed.
    co_await performSave(task.id, steps, token);
    co_return *opened;
}

QCoro::Task<void> TasksViewModel::talkThroughSteps(TaskItem task, std::shared_ptr<std::optional<Thread>> opened,
    CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    // A task that has a thread skips this check because no message will be sent to it. For the
    // others it runs before a thread is created.
    if (!task.threadId && m_dependencies.agentSendsBlocked()) {
        reportError(sendsBlockedMessage);
        co_return;
    }
    *opened = co_await guarded(self, openTaskThread(task, std::nullopt, token));
    // An existing thread gets no new message.
    if (task.threadId || !*opened)
        co_return;
    // Asked a second time because the answer can change while the thread is being opened.
    if (m_dependencies.agentSendsBlocked()) {
        reportError(sendsBlockedMessage);
        co_return;
    }
    const QString text = QStringLiteral("I'd like to talk this task through: ") + task.promptDescription();
    // The turn is not recorded: talking a task through hands nothing off.
    const std::optional<QString> turnId =
        co_await guarded(self, m_dependencies.startTurn(**opened, text, std::nullopt, token));
    // opened is already filled here, so the caller still receives the thread although the message
    // did not start a turn.
    if (!turnId) {
        reportError(QStringLiteral("The thread opened without “") + taskTitleOrUntitled(task)
            + QStringLiteral("” in it. Tell the agent which task you mean."));
    }
}

QCoro::Task<bool> TasksViewModel::setLead(TaskItem task, Role agent, CancellationToken token)
{
    if (task.threadIsAnothers.value_or(false))
        co_return false;
    const auto led = std::make_shared<bool>(false);
    const Operation step = [this, task, agent, led](CancellationToken saveToken) {
        return setLeadStep(task, agent.id, led, std::move(saveToken));
    };
    co_await performSave(task.id, step, token);
    co_return *led;
}

// led becomes true only when applyChange returns the patched task; a refused patch leaves it
// false.
QCoro::Task<void> TasksViewModel::setLeadStep(TaskItem task, QString agentId, std::shared_ptr<bool> led,
    CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    TaskChange lead;
    lead.leadAgentId = agentId;
    *led = (co_await guarded(self, applyChange(task, lead, token))).has_value();
}

// Tells how far the steps got: none when the lead was not saved, leadSet when a later step
// stopped, started once the turn's id is saved on the task.
QCoro::Task<TasksViewModel::DoItOutcome> TasksViewModel::doIt(TaskItem task, Role agent, CancellationToken token)
{
    if (task.threadIsAnothers.value_or(false))
        co_return DoItOutcome::none;
    const auto outcome = std::make_shared<DoItOutcome>(DoItOutcome::none);
    const Operation steps = [this, task, agent, outcome](CancellationToken saveToken) {
        return doItSteps(task, agent, outcome, std::move(saveToken));
    };
    co_await performSave(task.id, steps, token);
    co_return *outcome;
}

// Patches the task up to three times, in this order: the lead, the thread link inside
// openTaskThread when a thread is created, and the turn's id. outcome is raised after a patch
// succeeds and is not lowered again. If the lead is saved and startTurn then gives no id, doIt
// returns leadSet and the lead stays.
QCoro::Task<void> TasksViewModel::doItSteps(TaskItem task, Role agent, std::shared_ptr<DoItOutcome> outcome,
    CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    if (m_dependencies.agentSendsBlocked()) {
        reportError(sendsBlockedMessage);
        co_return;
    }
    TaskChange lead;
    lead.leadAgentId = agent.id;
    if (!co_await guarded(self, applyChange(task, lead, token)))
        co_return;
    *outcome = DoItOutcome::leadSet;

    // A new thread starts with the agent; an existing one is used as it is.
    const std::optional<Thread> thread = co_await guarded(self, openTaskThread(task, agent.id, token));
    // No message is added here, because openTaskThread and the patch below it report their own
    // failures.
    if (!thread)
        co_return;
    if (m_dependencies.agentSendsBlocked()) {
        reportError(sendsBlockedMessage);
        co_return;
    }
    const std::optional<QString> turnId =
        co_await guarded(self, m_dependencies.startTurn(*thread, task.handoffPrompt(), agent, token));
    if (!turnId) {
        reportError(agent.name + QStringLiteral(" couldn't start on “") + taskTitleOrUntitled(task)
            + QStringLiteral("”. Its thread shows what's happening there."));
        co_return;
    }
    TaskChange handoff;
    handoff.handoffTurnId = *turnId;
    if (!co_await guarded(self, applyChange(task, handoff, token)))
        co_return;
    *outcome = DoItOutcome::started;

    // The local live hand-offs are refreshed first; the server is asked only when the new turn is
    // not among them.
    refreshLiveHandoffs();
    if (!m_liveHandoffs.contains(*turnId))
        co_await guarded(self, refreshServerHandoffs(token));
}

} // namespace quorell

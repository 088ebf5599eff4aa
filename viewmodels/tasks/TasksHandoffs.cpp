// Who leads a task and how the agents it was handed to stand.
#include "viewmodels/tasks/TasksViewModel.h"

#include "base/async/Cancellation.h"
#include "base/async/GuardedAwait.h"
#include "base/async/CancellationError.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <chrono>

namespace quorell {
namespace {

// "done" and "closed" exactly: "Done" is still open.
bool isOpenTask(const TaskItem &task)
{
    return !task.isDone();
}

// The hand-off turn of an open task; none for a finished one.
std::optional<QString> openHandoffTurnId(const TaskItem &task)
{
    // Reading the turn id through here makes a finished task count as not handed off, even when
    // its payload still carries a turn.
    return isOpenTask(task) ? task.payload.handoffTurnId : std::nullopt;
}

} // namespace

// Gives none when the task is finished, was not handed off, or neither map knows its turn yet.
std::optional<TasksViewModel::Handoff> TasksViewModel::handoff(const TaskItem &task) const
{
    const std::optional<QString> turnId = openHandoffTurnId(task);
    if (!turnId)
        return std::nullopt;
    // The live state is looked up first and wins, so a turn that streams here is not shown with
    // the state an earlier poll stored.
    if (const auto live = m_liveHandoffs.constFind(*turnId); live != m_liveHandoffs.cend())
        return *live;
    if (const auto server = m_serverHandoffs.constFind(*turnId); server != m_serverHandoffs.cend())
        return *server;
    return std::nullopt;
}

// Builds the map anew from the open tasks and swaps it in when it differs, so a turn whose task
// has finished drops out by itself.
void TasksViewModel::refreshLiveHandoffs()
{
    QHash<QString, Handoff> live;
    for (const TaskItem &task : std::as_const(m_tasks)) {
        const std::optional<QString> turnId = openHandoffTurnId(task);
        if (!turnId || !task.threadId)
            continue;
        if (const std::optional<Handoff> state = m_dependencies.liveHandoff(*turnId, *task.threadId))
            live.insert(*turnId, *state);
    }
    // An unchanged map ends here, with no notification and no question to the backend.
    if (live == m_liveHandoffs)
        return;
    // This has to run before the assignment below, while m_liveHandoffs still holds the old turns.
    // With t1 and t2 before and t2 now, t1 has vanished and a refresh starts; with t1 before and
    // t1 and t2 now, none does.
    bool anyVanished = false;
    for (auto it = m_liveHandoffs.cbegin(); it != m_liveHandoffs.cend() && !anyVanished; ++it)
        anyVanished = !live.contains(it.key());
    m_notifier.assign(m_liveHandoffs, std::move(live), Field::liveHandoffs);
    // The backend tells how the turns that stopped streaming here ended.
    if (anyVanished)
        m_work.startLater([this](CancellationToken token) { return refreshServerHandoffs(std::move(token)); });
}

// Works on local copies and publishes them in one go at the end, so a run that is cancelled or
// overtaken leaves the stored states as they were.
QCoro::Task<void> TasksViewModel::refreshServerHandoffs(CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    // Runs can overlap at the awaits, and the last one started wins. If run 2 starts while run 1
    // waits, the count is 2, and run 1 drops its result at the end because its own number is still
    // 1.
    const qint64 generation = ++m_handoffRefreshCount;

    QSet<QString> openTurnIds;
    for (const TaskItem &task : std::as_const(m_tasks)) {
        if (const std::optional<QString> turnId = openHandoffTurnId(task))
            openTurnIds.insert(*turnId);
    }
    // Carries over known states for open turns alone, so turns of finished tasks do not pile up.
    QHash<QString, Handoff> server;
    for (auto it = m_serverHandoffs.cbegin(); it != m_serverHandoffs.cend(); ++it) {
        if (openTurnIds.contains(it.key()))
            server.insert(it.key(), it.value());
    }
    QSet<QString> ended = m_endedHandoffTurnIds & openTurnIds;
    QStringList toPoll;
    for (const QString &turnId : std::as_const(openTurnIds)) {
        // A turn without a stored state counts as working and is asked about. Finished turns, and
        // those the backend had no state for, are left out.
        if (server.value(turnId, Handoff::working) != Handoff::finished && !ended.contains(turnId))
            toPoll.append(turnId);
    }

    for (const QString &turnId : std::as_const(toPoll)) {
        const auto ask = [this, &turnId, &token] {
            return m_dependencies.turnHandoff(turnId, m_dependencies.accountId, token);
        };
        // The failure arrives as a value beside the state. A failed question keeps the turn's
        // earlier state and goes on to the next turn, while a cancelled run stops without
        // publishing.
        const auto [state, failure] = co_await guarded(self, settled(ask));
        if (failure) {
            if (token.isCancelled())
                co_return;
            continue;
        }
        if (*state) {
            server.insert(turnId, **state);
        } else {
            // An answer without a state removes the turn and remembers it as ended, so later polls
            // do not ask again.
            server.remove(turnId);
            ended.insert(turnId);
        }
    }
    if (generation != m_handoffRefreshCount)
        co_return;
    m_notifier.assign(m_serverHandoffs, std::move(server), Field::serverHandoffs);
    m_endedHandoffTurnIds = std::move(ended);
}

// Uses the same choice of turns as refreshServerHandoffs, minus those streaming here. Keep the two
// in step, or the poll starts refreshes that have nothing to ask.
bool TasksViewModel::hasPollableHandoffs() const
{
    return std::ranges::any_of(m_tasks, [this](const TaskItem &task) {
        const std::optional<QString> turnId = openHandoffTurnId(task);
        return turnId && !m_liveHandoffs.contains(*turnId)
            && m_serverHandoffs.value(*turnId, Handoff::working) != Handoff::finished
            && !m_endedHandoffTurnIds.contains(*turnId);
    });
}

void TasksViewModel::startHandoffPoll()
{
    // A loop that is still running is kept, so calling this twice does not double the polling.
    if (m_handoffPoll && !m_handoffPoll->isFinished())
        return;
    m_handoffPoll = m_work.startNow([this](CancellationToken token) -> QCoro::Task<void> {
        const QPointer<TasksViewModel> self(this);
        for (;;) {
            // The wait comes first, so the first check is 15 seconds after the start. Nothing in
            // the loop leaves it: it relies on an await to end it after a cancel.
            co_await guarded(self, m_dependencies.sleep(std::chrono::seconds(15), token));
            if (hasPollableHandoffs())
                co_await guarded(self, refreshServerHandoffs(token));
        }
    });
}

void TasksViewModel::stopHandoffPoll()
{
    if (m_handoffPoll)
        m_handoffPoll->cancel();
    // Dropping the handle lets startHandoffPoll begin a new loop at once, even if the cancelled
    // one has not finished yet.
    m_handoffPoll.reset();
}

std::optional<QString> TasksViewModel::lastUsedAgentId(const QString &wyrleId) const
{
    const auto found = m_lastUsedAgentIds.constFind(wyrleId);
    return found == m_lastUsedAgentIds.cend() ? std::nullopt : std::optional(*found);
}

// Picks the most recent hand-off of each wyrle. Finished tasks count too, since they also tell
// which agent was used.
void TasksViewModel::keepLastUsedAgentIds()
{
    QHash<QString, const TaskItem *> latest;
    for (const TaskItem &task : std::as_const(m_tasks)) {
        if (!task.wyrleId || !task.handoffAgentId || !task.payload.handedOffAt)
            continue;
        // A new key starts as a null pointer, which the next line takes as "nothing found yet".
        // The pointers lead into m_tasks, so the list must not change before the end of this
        // method.
        const TaskItem *&best = latest[*task.wyrleId];
        if (!best || *best->payload.handedOffAt < *task.payload.handedOffAt)
            best = &task;
    }
    m_lastUsedAgentIds.clear();
    for (auto entry = latest.cbegin(); entry != latest.cend(); ++entry)
        m_lastUsedAgentIds.insert(entry.key(), *entry.value()->handoffAgentId);
}

// None means the wyrle's agents are not loaded; an empty value means the task has no wyrle and so
// nobody to choose from.
std::optional<TasksViewModel::LeadChoices> TasksViewModel::leadChoices(const TaskItem &task) const
{
    if (!task.wyrleId)
        return LeadChoices{};
    const auto loaded = m_agentsByWyrle.constFind(*task.wyrleId);
    if (loaded == m_agentsByWyrle.cend())
        return std::nullopt;
    const QList<Role> &agents = *loaded;
    // Gives the end for a missing id as well as for an agent no longer in the list, so a lead that
    // is gone falls through to the last used agent.
    const auto firstWithId = [&agents](const std::optional<QString> &id) {
        return id ? std::ranges::find(agents, *id, &Role::id) : agents.cend();
    };

    LeadChoices choices;
    if (const auto lead = firstWithId(task.leadAgentId); lead != agents.cend()) {
        choices.marked = LeadChoices::Marked{.agent = *lead, .reason = LeadChoices::Marked::Reason::lead};
    } else if (const auto lastUsed = firstWithId(lastUsedAgentId(*task.wyrleId)); lastUsed != agents.cend()) {
        choices.marked = LeadChoices::Marked{.agent = *lastUsed, .reason = LeadChoices::Marked::Reason::lastUsed};
    }
    // With agents a, b and c and lead b, b is marked and a and c are the others. Without a marked
    // agent all three are others.
    for (const Role &agent : agents) {
        if (!choices.marked || agent.id != choices.marked->agent.id)
            choices.others.append(agent);
    }
    return choices;
}

QStringList TasksViewModel::openTaskWyrleIds() const
{
    QStringList wyrleIds;
    for (const TaskItem &task : m_tasks) {
        if (isOpenTask(task) && task.wyrleId && !wyrleIds.contains(*task.wyrleId))
            wyrleIds.append(*task.wyrleId);
    }
    // Sorted so that the same wyrles compare equal whatever the order of the tasks; the page model
    // compares this list with the previous one to decide on a new load.
    std::ranges::sort(wyrleIds);
    return wyrleIds;
}

QCoro::Task<void> TasksViewModel::loadLeadAgents(bool force, CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    for (const QString &wyrleId : openTaskWyrleIds()) {
        // A wyrle whose first load failed has no entry here, so an unforced call asks for it
        // again.
        if (!force && m_agentsByWyrle.contains(wyrleId))
            continue;
        const auto load = [this, &wyrleId, &token] { return m_dependencies.loadAgents(wyrleId, token); };
        const auto [agents, failure] = co_await guarded(self, settled(load));
        if (failure && isCancellationError(failure))
            co_return;
        if (failure) {
            // Marked and notified once, however often the load fails. Agents from an earlier load
            // stay in place.
            if (!m_agentLoadFailedWyrleIds.contains(wyrleId)) {
                m_agentLoadFailedWyrleIds.insert(wyrleId);
                m_notifier.notify(Field::agentLoadFailedWyrleIds);
            }
            continue;
        }
        m_agentsByWyrle.insert(wyrleId, *agents);
        m_notifier.notify(Field::agentsByWyrle);
        if (m_agentLoadFailedWyrleIds.remove(wyrleId))
            m_notifier.notify(Field::agentLoadFailedWyrleIds);
    }
}

} // namespace quorell

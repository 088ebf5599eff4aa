/*
 * Keeps the state behind a wyrle's overview and works out its thread sections from it. New inputs
 * rebuild the thread lists, notify the listeners and, while the page is shown, restart the loads
 * whose wyrle or last visit changed. Loads run either in a handle that hidden() cancels or in a
 * group that outlives hiding; both kinds of a load share one generation counter, so only the
 * newest answer is applied. Sections, texts and the Earlier state are computed when asked for,
 * from the stored lists and the callbacks in the dependencies.
 */
#include "viewmodels/workspace/WyrleOverviewModel.h"

#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "base/time/RepeatEvery.h"
#include "models/workspace/ThreadRules.h"
#include "models/workspace/WorkspaceCollections.h"
#include "services/analytics/AnalyticsService.h"
#include "services/scheduledtasks/AutomationChanges.h"
#include "viewmodels/shell/DeleteThreadTexts.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <iterator>
#include <utility>

namespace quorell {

namespace {

// Both no activity and a merely unread thread belong under Earlier; every other kind keeps a
// thread under Still open.
bool overviewListsAsStillOpen(const std::optional<ConversationActivity> &activity)
{
    return activity && activity->kind != ConversationActivity::Kind::unread;
}

// All but the agents the same, the thread lists shared, and no search: no
// row can differ.
bool sameRowInputs(const WyrleOverviewModel::Inputs &a, const WyrleOverviewModel::Inputs &b)
{
    // A std::function cannot be compared with another, so a search on either side counts as a
    // change. isSharedWith asks whether two lists use the same storage, not whether their contents
    // are equal: it costs nothing for long lists, but an equal list built anew counts as changed.
    return !a.matchesSearch && !b.matchesSearch && a.threads.isSharedWith(b.threads)
        && a.archivedThreads.isSharedWith(b.archivedThreads) && a.wyrle == b.wyrle && a.lastVisit == b.lastVisit
        && a.isLoadingThreads == b.isLoadingThreads && a.threadsLoadFailed == b.threadsLoadFailed
        && a.search == b.search;
}

} // namespace

// m_now and m_deleteCanceller are made from m_deps, so m_deps has to stay declared before them in
// the class. The thread lists are ready at once, but no load starts before shown().
WyrleOverviewModel::WyrleOverviewModel(Dependencies dependencies, Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_inputs(std::move(inputs))
    , m_now(m_deps.clock.now())
    , m_deleteCanceller(m_deps.analytics)
{
    listThreads();
    connect(&m_deps.automationChanges, &AutomationChanges::changed, this,
        [this] { m_notifier.notify(Field::renewals); });
}

WyrleOverviewModel::~WyrleOverviewModel()
{
    hidden();
    m_deleteCanceller.disappear();
}

void WyrleOverviewModel::setInputs(Inputs inputs)
{
    // The owner passes its inputs again at each change of its own; a wyrle's
    // thousands of threads are not listed again for the same ones, nor their
    // rows made again for the agents, which arrive after them.
    if (sameRowInputs(inputs, m_inputs)) {
        // With the rows' inputs equal, only the agents can differ, and a change there is announced
        // as roles so that no row is made again.
        if (inputs.roles == m_inputs.roles && inputs.isLoadingRoles == m_inputs.isLoadingRoles)
            return;
        m_inputs = std::move(inputs);
        m_notifier.notify(Field::roles);
        return;
    }
    // What changed has to be worked out before the move below replaces the old inputs.
    const bool wyrleChanged = inputs.wyrle.id != m_inputs.wyrle.id;
    const bool visitChanged = inputs.lastVisit != m_inputs.lastVisit;
    // The agents arriving after the threads leave the listed ones as they are.
    const bool listChanged = wyrleChanged || inputs.matchesSearch || m_inputs.matchesSearch
        || !inputs.threads.isSharedWith(m_inputs.threads)
        || !inputs.archivedThreads.isSharedWith(m_inputs.archivedThreads);
    m_inputs = std::move(inputs);
    // Listed before the notification, so that whoever reacts to it reads lists that match the new
    // inputs.
    if (listChanged)
        listThreads();
    m_notifier.notify(Field::inputs);
    // A hidden page takes the inputs but loads nothing; shown() later starts every keyed load with
    // whatever inputs are current by then.
    if (!m_shown)
        return;
    if (wyrleChanged) {
        startKeyedTaskLoad();
        startProposalsRefresh();
    }
    // The runs are asked for since the last visit, so a new visit time reloads them; the task
    // count and the proposals depend on the wyrle only.
    if (wyrleChanged || visitChanged)
        startKeyedRunsLoad();
}

// --- Intents -------------------------------------------------------------------

void WyrleOverviewModel::shown()
{
    // A repeated call changes nothing, so the loads and the clock are not started twice.
    if (m_shown)
        return;
    m_shown = true;
    // The clock stopped while the page was hidden: its rows tell their days
    // from now, not from when it was last shown (a day may have passed).
    tick();
    startKeyedTaskLoad();
    startProposalsRefresh();
    startKeyedRunsLoad();
    m_clockTask = startTaskNow([this](CancellationToken token) {
        return repeatEvery(m_deps.clock, clockInterval, std::move(token), [this] { tick(); });
    });
}

// One reading of the clock serves both the stored time and the activities, so they describe the
// same moment.
void WyrleOverviewModel::tick()
{
    const QDateTime now = m_deps.clock.now();
    m_notifier.assign(m_now, now, Field::now);
    refreshActivities(now);
}

// Clearing the flag also keeps setInputs() from starting loads while the page is hidden.
void WyrleOverviewModel::hidden()
{
    m_shown = false;
    m_taskCountTask.cancel();
    m_runsTask.cancel();
    m_proposalsTask.cancel();
    m_clockTask.cancel();
}

// Started in m_loads rather than in the keyed handle, so hiding the page does not cancel it. It
// goes straight to the load, past the step that clears the count.
void WyrleOverviewModel::tasksDidChange()
{
    m_loads.startLater([this](CancellationToken token) { return loadOpenTaskCount(std::move(token)); });
}

void WyrleOverviewModel::retryTasks()
{
    tasksDidChange();
}

void WyrleOverviewModel::changeFeedRevisionChanged()
{
    m_loads.startLater([this](CancellationToken token) { return loadAutomationRuns(false, std::move(token)); });
}

// Only the activities are read at the new time; m_now stays until the next tick.
void WyrleOverviewModel::streamingChanged()
{
    refreshActivities(m_deps.clock.now());
}

void WyrleOverviewModel::sourcesChanged()
{
    m_notifier.notify(Field::sources);
}

void WyrleOverviewModel::refreshActivities(const QDateTime &at)
{
    m_notifier.assign(m_runningActivity, m_deps.liveActivities(at), Field::runningActivity);
}

void WyrleOverviewModel::startKeyedTaskLoad()
{
    m_taskCountTask.cancel();
    // Emptied before the load begins, so the count of the previous wyrle is not shown for the new
    // one.
    m_notifier.assign(m_openTaskCount, std::nullopt, Field::openTaskCount);
    m_taskCountTask = startTaskLater([this](CancellationToken token) { return loadOpenTaskCount(std::move(token)); });
}

// The old runs are emptied by the load itself, through its reset argument, once the task starts.
void WyrleOverviewModel::startKeyedRunsLoad()
{
    m_runsTask.cancel();
    m_runsTask = startTaskLater([this](CancellationToken token) { return loadAutomationRuns(true, std::move(token)); });
}

void WyrleOverviewModel::startProposalsRefresh()
{
    // Cancelled before the type is looked at, so a move from a shared wyrle to one of another type
    // also stops the refresh under way.
    m_proposalsTask.cancel();
    if (m_inputs.wyrle.wyrleType != WyrleType::shared || !m_deps.refreshProposals)
        return;
    // The id is captured now, because the inputs may be replaced before the task starts.
    m_proposalsTask = startTaskLater([this, wyrleId = m_inputs.wyrle.id](CancellationToken token) {
        return m_deps.refreshProposals(wyrleId, std::move(token));
    });
}

// --- Deleting ---------------------------------------------------------------------------

void WyrleOverviewModel::beginDelete(const Thread &thread)
{
    m_threadToDelete = ThreadActionTarget{thread,
        m_deps.analytics.startFeatureAttempt(FeatureAction::threadDelete, AnalyticsEntryPoint::overviewCard,
            std::nullopt)};
    m_deleteCanceller.watch(m_threadToDelete->attempt);
    m_notifier.notify(Field::threadToDelete);
}

// The target stays set after the confirmation, so the title can still name the thread;
// dismissDelete() is what clears it.
std::optional<ThreadActionTarget> WyrleOverviewModel::confirmDelete()
{
    if (m_threadToDelete)
        m_deps.analytics.markFeatureAttemptCommitted(m_threadToDelete->attempt);
    return m_threadToDelete;
}

void WyrleOverviewModel::dismissDelete()
{
    if (!m_threadToDelete)
        return;
    m_threadToDelete.reset();
    m_deleteCanceller.watch(std::nullopt);
    m_notifier.notify(Field::threadToDelete);
}

QString WyrleOverviewModel::deleteConfirmationTitle() const
{
    // With no confirmation up, a default thread stands in, so the title can be asked for at any
    // time.
    return deleteThreadConfirmationTitle(m_threadToDelete ? m_threadToDelete->thread : Thread{});
}

QString WyrleOverviewModel::deleteConfirmationMessage() const
{
    return deleteThreadConfirmationMessage(m_inputs.wyrle.wyrleType);
}

// --- Loads -------------------------------------------------------------------------

QCoro::Task<void> WyrleOverviewModel::loadOpenTaskCount(CancellationToken token)
{
    // A QPointer turns null when its object is destroyed. guarded() gets it because the lines
    // after the wait use members of the model.
    const QPointer<WyrleOverviewModel> self(this);
    // Counted up before anything can return, so each start makes older loads stale. If load 1 is
    // still waiting when load 2 starts, the counter is 2 and the answer to load 1 is dropped, even
    // if it comes last.
    const quint64 generation = ++m_openTaskCountLoads;
    if (m_deps.userId.isEmpty())
        co_return;
    const QString wyrleId = m_inputs.wyrle.id;
    const Settled<QList<TaskItem>> outcome =
        co_await guarded(self, settled(m_deps.fetchTasks(wyrleId, m_deps.userId, token)));
    if (token.isCancelled() || generation != m_openTaskCountLoads)
        co_return;
    // The count is cleared together with setting the flag; showsTasksSection() then keeps the
    // section up because of the flag alone.
    if (outcome.failure) {
        m_notifier.assign(m_tasksLoadFailed, true, Field::tasksLoadFailed);
        m_notifier.assign(m_openTaskCount, std::nullopt, Field::openTaskCount);
        co_return;
    }
    qint64 open = 0;
    for (const TaskItem &task : *outcome.value) {
        if (task.status != QStringLiteral("done") && task.status != QStringLiteral("closed"))
            ++open;
    }
    // The failure flag falls only on success, so the Tasks section does not vanish while a retry
    // is under way.
    m_notifier.assign(m_tasksLoadFailed, false, Field::tasksLoadFailed);
    m_notifier.assign(m_openTaskCount, open, Field::openTaskCount);
}

QCoro::Task<void> WyrleOverviewModel::loadAutomationRuns(bool reset, CancellationToken token)
{
    const QPointer<WyrleOverviewModel> self(this);
    const quint64 generation = ++m_automationRunsLoads;
    if (reset)
        m_notifier.assign(m_automationRuns, QList<AutomationRun>(), Field::automationRuns);
    // Without a last visit there is no time to ask from, so the list is emptied even when no reset
    // was asked for. The generation has already moved on, so an earlier answer cannot fill it
    // again.
    if (!m_inputs.lastVisit) {
        m_notifier.assign(m_automationRuns, QList<AutomationRun>(), Field::automationRuns);
        co_return;
    }
    const QString wyrleId = m_inputs.wyrle.id;
    // Wyrle and visit are copied before the wait, as setInputs() may replace them meanwhile.
    const QDateTime since = *m_inputs.lastVisit;
    if (m_deps.userId.isEmpty())
        co_return;
    const Settled<QList<AutomationRun>> outcome =
        co_await guarded(self, settled(m_deps.fetchRuns(wyrleId, since, m_deps.userId, token)));
    // A failure keeps what was there; an answer for another load is dropped.
    if (outcome.failure || token.isCancelled() || generation != m_automationRunsLoads)
        co_return;
    m_notifier.assign(m_automationRuns, *outcome.value, Field::automationRuns);
}

// --- Derived ---------------------------------------------------------------------------

void WyrleOverviewModel::listThreads()
{
    // Copied only where a thread is left out: a wyrle's list is thousands long.
    const QHash<QString, const Thread *> latest = newestCopiesIfAnyArchived(m_inputs.threads, m_inputs.archivedThreads);
    // A thread is hidden when either this copy or its newest copy is archived: one that is open in
    // the owner's list but has a newer archived copy is left out. An id absent from the lookup has
    // only its own flag to go by.
    const auto visible = [&](const Thread &thread) {
        if (thread.wyrleId != m_inputs.wyrle.id || thread.isArchived)
            return false;
        const auto found = latest.constFind(thread.id);
        return found == latest.cend() || !(*found)->isArchived;
    };
    const auto accepted = [&](const Thread &thread) {
        return !m_inputs.matchesSearch || m_inputs.matchesSearch(thread);
    };
    // When every thread passes, the list returned shares its storage with the one given, as QList
    // copies only on a write; an empty list takes this path too.
    const auto kept = [](const QList<Thread> &threads, const auto &keeps) {
        if (std::all_of(threads.cbegin(), threads.cend(), keeps))
            return threads;
        QList<Thread> some;
        std::copy_if(threads.cbegin(), threads.cend(), std::back_inserter(some), keeps);
        return some;
    };
    m_visibleThreads = kept(m_inputs.threads, visible);
    // Sorted as a list of its own, so m_visibleThreads keeps the owner's order.
    QList<Thread> listed = kept(m_visibleThreads, accepted);
    sortThreadsByRecency(listed);
    // Shared with the rows, which copy no thread.
    m_listedThreads = sharedThreads(std::move(listed));
}

QList<ActivityAgentReply> WyrleOverviewModel::unreadRepliesHere() const
{
    // With no thread on screen this is empty and compares unequal to every thread id, so no reply
    // is left out.
    const std::optional<QString> onScreen = m_deps.visibleThreadId();
    QList<ActivityAgentReply> here;
    for (const ActivityAgentReply &reply : m_deps.unreadReplies()) {
        if (reply.wyrleId == m_inputs.wyrle.id && reply.threadId != onScreen)
            here.append(reply);
    }
    return here;
}

ConversationActivity::ThreadContext WyrleOverviewModel::threadContext() const
{
    ConversationActivity::ThreadContext context{.time = {.now = m_now},
        .localAgentId = m_deps.switchedOffLocalAgentId()};
    context.unsentThreadIds = m_deps.draftThreadIds();
    // The thread on screen does not count as unsent, just as its replies do not count as unread.
    if (const std::optional<QString> onScreen = m_deps.visibleThreadId())
        context.unsentThreadIds.remove(*onScreen);
    for (const ActivityAgentReply &reply : unreadRepliesHere())
        context.unreadThreadIds.insert(reply.threadId);
    return context;
}

std::optional<ConversationActivity> WyrleOverviewModel::threadActivity(const Thread &thread) const
{
    ConversationActivity::ThreadContext context = threadContext();
    context.fallbackAgentName = thread.agentName.value_or(QStringLiteral("the agent"));
    return m_deps.threadActivity(thread, context);
}

// The context, which calls several dependencies and goes through the unread replies, is built once
// for the whole list; only the fallback agent name changes from thread to thread. Both halves keep
// the order of m_listedThreads.
QPair<QList<WyrleOverviewModel::ThreadEntry>, QList<WyrleOverviewModel::ThreadEntry>>
WyrleOverviewModel::threadSections() const
{
    ConversationActivity::ThreadContext context = threadContext();
    QPair<QList<ThreadEntry>, QList<ThreadEntry>> sections;
    for (const SharedThread &thread : m_listedThreads) {
        context.fallbackAgentName = thread->agentName.value_or(QStringLiteral("the agent"));
        ThreadEntry entry{thread, m_deps.threadActivity(*thread, context)};
        (overviewListsAsStillOpen(entry.activity) ? sections.first : sections.second).append(std::move(entry));
    }
    return sections;
}

// Works out both sections and throws one away, as earlier() does; a caller that needs both should
// take threadSections() once.
QList<WyrleOverviewModel::ThreadEntry> WyrleOverviewModel::stillOpen() const
{
    return threadSections().first;
}

QList<WyrleOverviewModel::ThreadEntry> WyrleOverviewModel::earlier() const
{
    return threadSections().second;
}

QList<Thread> WyrleOverviewModel::archivedMatches() const
{
    QList<Thread> matches;
    if (!m_inputs.matchesSearch)
        return matches;
    // Both lists are joined to find the newest copy of each thread. A thread restored since has a
    // newer copy that is not archived, so its old archived copy is no match.
    QList<Thread> joined = m_inputs.threads;
    joined.append(m_inputs.archivedThreads);
    const QHash<QString, Thread> latest = latestById(joined);
    for (const Thread &thread : m_inputs.archivedThreads) {
        const auto found = latest.constFind(thread.id);
        if (thread.wyrleId == m_inputs.wyrle.id && found != latest.cend() && found->isArchived
            && m_inputs.matchesSearch(thread))
            matches.append(thread);
    }
    return matches;
}

bool WyrleOverviewModel::showsNoMatch() const
{
    if (!m_inputs.matchesSearch)
        return false;
    const auto groups = threadSections();
    if (!groups.first.isEmpty() || !groups.second.isEmpty() || !archivedMatches().isEmpty())
        return false;
    // With no thread to search in yet, the loading or failed state of the Earlier section speaks
    // instead.
    if (visibleThreads().isEmpty() && (m_inputs.isLoadingThreads || m_inputs.threadsLoadFailed))
        return false;
    // While the search is still under way, an empty result is not final, so nothing is claimed
    // yet.
    return !m_inputs.search || m_inputs.search->phase.kind() != ThreadSearchModel::Phase::Kind::searching;
}

// A failure or a load in progress is told only when there is no thread at all; threads already
// there stay listed through both. Failure is asked first, so it wins when both flags are set.
WyrleOverviewModel::EarlierState WyrleOverviewModel::earlierState() const
{
    const bool noThreads = visibleThreads().isEmpty();
    if (noThreads && m_inputs.threadsLoadFailed)
        return EarlierState::loadFailed;
    if (noThreads && m_inputs.isLoadingThreads)
        return EarlierState::loading;
    // A search that hides every thread also lands here with an empty list, so the ask box and the
    // hint never stand in for a search result.
    if (!noThreads || m_inputs.matchesSearch)
        return EarlierState::threads;
    if (m_deps.agentSendsBlocked())
        return EarlierState::nothing;
    return m_inputs.wyrle.isDefault ? EarlierState::askBox : EarlierState::noThreadsYet;
}

bool WyrleOverviewModel::hasAwayContent() const
{
    // The runs are asked first, as that is a plain look at a list, while the replies are worked
    // out at each call.
    return !m_automationRuns.isEmpty() || !awayReplies().isEmpty();
}

bool WyrleOverviewModel::showsTasksSection() const
{
    // A count of 0, or one not known yet, hides the section unless the last load failed.
    return m_tasksLoadFailed || (m_openTaskCount && *m_openTaskCount >= 1);
}

QString WyrleOverviewModel::openTasksTitle() const
{
    // An unknown count reads as 0 and gives "0 open tasks"; only exactly 1 takes the singular.
    const qint64 count = m_openTaskCount.value_or(0);
    return count == 1 ? QStringLiteral("1 open task") : QString::number(count) + QStringLiteral(" open tasks");
}

} // namespace quorell

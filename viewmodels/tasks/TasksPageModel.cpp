/*
 * Builds the parts of a tasks page and keeps them loading and polling while the page is shown.
 * shown starts the loads, the refresh loop and the hand-off poll, and hidden stops them. Work in
 * m_shownWork is cancelled on hiding, while work in m_work is not. The selection lives with the
 * host or in this object, and setting it either way leads through heldSelectionChanged, which
 * drops a pending talk. Changes of tasks or agents and requests to open a task are passed over
 * while the page is hidden.
 */
#include "viewmodels/tasks/TasksPageModel.h"

#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/Wyrle.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/TaskOpenRequests.h"
#include "services/roles/RoleNotifications.h"
#include "viewmodels/shell/TaskCommandActions.h"
#include "viewmodels/tasks/TaskAnnouncements.h"
#include "viewmodels/tasks/TaskSortPreference.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

namespace {

// The limit belongs to the wide side: on a pad with a regular size class, 760 shows the detail
// pane and 759 the options menu.
constexpr int tasksDetailPaneMinimumWidth = 760;

} // namespace

TasksPageModel::TasksPageModel(Inputs inputs, Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_deps(std::move(dependencies))
{
    // Built first, because the actions and the new-task part below take references to it.
    m_viewModel = std::make_unique<TasksViewModel>(m_inputs.wyrleId ? TasksViewModel::Scope::wyrle(*m_inputs.wyrleId)
                                                                    : TasksViewModel::Scope::onMe(),
        m_deps.tasks, m_deps.bus);
    m_slackMentions = std::make_unique<SlackMentionsStore>(m_deps.slackMentions(m_inputs.wyrleId));
    m_taskMentions = std::make_unique<TaskMentionsStore>(m_deps.taskMentions(m_inputs.wyrleId));
    m_mentionSections = std::make_unique<MentionSectionsModel>(*m_slackMentions, *m_taskMentions);
    m_actions = std::make_unique<TasksPageActions>(TasksPageActions::Dependencies{
        .list = *m_viewModel,
        .slackMentions = *m_slackMentions,
        .taskMentions = *m_taskMentions,
        .bus = m_deps.bus,
        .analytics = m_deps.analytics,
        .announcer = m_deps.announcer,
        .onOpenThread = m_inputs.onOpenThread,
    });
    m_newTask = std::make_unique<TasksPageNewTask>(TasksPageNewTask::Dependencies{
        .list = *m_viewModel,
        // "On me" has no new-task line: its request stays raised.
        .requested = isOnMe() ? Binding<bool>{} : m_inputs.newTaskRequested,
        .analytics = m_deps.analytics,
        .announcer = m_deps.announcer,
    });
    // Records the starting selection, so a first call of heldSelectionChanged with the same task
    // reports no change.
    m_lastSelection = selectedTaskId();

    connect(m_viewModel.get(), &TasksViewModel::changed, this, &TasksPageModel::viewModelChanged);
    connect(&m_deps.sort, &TaskSortPreference::changed, this, [this] { Q_EMIT changed(Field::sort); });
    connect(&m_deps.openRequests, &TaskOpenRequests::changed, this, [this] { followOpenRequests(); });

    m_deps.bus.observe<TasksDidChange>(this, [this](const TasksDidChange &posted) {
        // A change posted by this page's own list needs no reload here. A hidden page skips the
        // others too, since shown reloads the tasks.
        if (!m_shown || posted.object == m_viewModel.get())
            return;
        m_shownWork.startNow([this](CancellationToken token) { return m_viewModel->reload(std::move(token)); });
    });
    m_deps.bus.observe<WyrleAgentsDidChange>(this, [this](const WyrleAgentsDidChange &) {
        if (!m_shown)
            return;
        m_shownWork.startNow([this](CancellationToken token) -> QCoro::Task<void> {
            const QPointer<TasksPageModel> self(this);
            // The tasks come first, because loadLeadAgents takes its wyrles from them. It is
            // forced, as the agents already held are the ones that changed.
            co_await guarded(self, m_viewModel->reload(token));
            co_await guarded(self, m_viewModel->loadLeadAgents(true, token));
        });
    });
    // The callback does not test m_shown, so live hand-offs are followed on a hidden page as well.
    if (m_deps.observeStreaming)
        m_deps.observeStreaming(*this, [this] { m_viewModel->refreshLiveHandoffs(); });
}

// The members are destroyed after this body has run, so the view model is still there to stop both
// loops.
TasksPageModel::~TasksPageModel()
{
    m_viewModel->stopRefreshLoop();
    m_viewModel->stopHandoffPoll();
}

// --- Page-wide helpers ------------------------------------------------------------------------

std::optional<QString> TasksPageModel::selectedTaskId() const
{
    if (m_inputs.heldSelectedTaskId)
        return m_inputs.heldSelectedTaskId->get();
    return m_ownSelectedTaskId;
}

void TasksPageModel::setSelectedTaskId(std::optional<QString> taskId)
{
    if (m_inputs.heldSelectedTaskId)
        m_inputs.heldSelectedTaskId->set(taskId);
    else
        m_ownSelectedTaskId = taskId;
    // If the host's binding has already led to this call, the selection equals m_lastSelection and
    // nothing is reported twice.
    heldSelectionChanged();
}

// Reports a change of the selection whoever made it. A host that holds the selection has to call
// this after changing it on its own.
void TasksPageModel::heldSelectionChanged()
{
    const std::optional<QString> selection = selectedTaskId();
    if (selection == m_lastSelection)
        return;
    // Stored before the signal, so a listener that selects another task is compared with the new
    // value and not the old one.
    m_lastSelection = selection;
    // A talk started for the old selection opens nothing once it lands.
    m_actions->setPendingTalk(std::nullopt);
    Q_EMIT changed(Field::selectedTaskId);
}

// Can be none although an id is selected: the id stays selected while its task is not in the list.
std::optional<TaskItem> TasksPageModel::selectedTask() const
{
    const std::optional<QString> id = selectedTaskId();
    if (!id)
        return std::nullopt;
    for (const TaskItem &task : m_viewModel->tasks()) {
        if (task.id == *id)
            return task;
    }
    return std::nullopt;
}

QString TasksPageModel::wyrleName(const TaskItem &task) const
{
    if (task.wyrleId && m_inputs.wyrles) {
        for (const Wyrle &wyrle : m_inputs.wyrles()) {
            if (wyrle.id == *task.wyrleId)
                return wyrle.name;
        }
    }
    // Reached for a task without a wyrle, for a host that gave no list, and for a wyrle the host
    // does not know.
    return QStringLiteral("Another wyrle");
}

std::optional<QString> TasksPageModel::detailWyrleName(const QString &taskId) const
{
    if (!isOnMe())
        return std::nullopt;
    for (const TaskItem &task : m_viewModel->tasks()) {
        if (task.id == taskId)
            return wyrleName(task);
    }
    return std::nullopt;
}

std::optional<QString> TasksPageModel::viewerId() const
{
    return m_viewModel->dependencies().accountId;
}

bool TasksPageModel::showsDetailPane() const
{
    return m_isPadLayout && m_horizontalSizeClass == PlatformCapabilities::SizeClass::regular
        && m_viewWidth >= tasksDetailPaneMinimumWidth;
}

bool TasksPageModel::isCompact() const
{
    // A size class not set yet is neither compact nor regular, so this and showsDetailPane both
    // say no.
    return m_horizontalSizeClass == PlatformCapabilities::SizeClass::compact;
}

// --- Page state -------------------------------------------------------------------------------

TasksViewLayout TasksPageModel::shownLayout() const
{
    // The chosen layout stays in m_layout; here it is just not applied on "On me".
    return isOnMe() ? TasksViewLayout::list : m_layout;
}

void TasksPageModel::setLayout(TasksViewLayout layout)
{
    m_notifier.assign(m_layout, layout, Field::layout);
}

void TasksPageModel::setShowsDone(bool shows)
{
    m_notifier.assign(m_showsDone, shows, Field::showsDone);
}

void TasksPageModel::setViewWidth(int width)
{
    m_notifier.assign(m_viewWidth, width, Field::viewWidth);
}

void TasksPageModel::setBoardWidth(int width)
{
    m_notifier.assign(m_boardWidth, width, Field::boardWidth);
}

void TasksPageModel::setSizeClass(bool isPadLayout, std::optional<PlatformCapabilities::SizeClass> horizontal)
{
    if (isPadLayout == m_isPadLayout && horizontal == m_horizontalSizeClass)
        return;
    // Both values are stored before the one signal, so a listener does not see a new layout kind
    // with an old size class.
    m_isPadLayout = isPadLayout;
    m_horizontalSizeClass = horizontal;
    Q_EMIT changed(Field::sizeClass);
}

// --- Header, sort and filter ------------------------------------------------------------------

TaskSort TasksPageModel::sort() const
{
    return m_deps.sort.sort();
}

void TasksPageModel::setSort(TaskSort sort)
{
    m_deps.sort.setSort(sort);
}

std::optional<QString> TasksPageModel::title() const
{
    if (isCompact())
        return std::nullopt;
    return isOnMe() ? QStringLiteral("On me") : QStringLiteral("Tasks");
}

// Checks for the connect message first, so that message offers its action even after the tasks
// have loaded. Another error offers a retry only while nothing has loaded yet.
TasksPageModel::ErrorAction TasksPageModel::errorAction() const
{
    const std::optional<QString> &message = m_viewModel->errorMessage();
    if (!message)
        return ErrorAction::none;
    // Compared word for word: if the text changes where it is set, it must change here too, or the
    // connect action no longer appears.
    if (*message == QLatin1StringView("Connect an AI to send to an agent."))
        return ErrorAction::connect;
    return m_viewModel->hasLoaded() ? ErrorAction::none : ErrorAction::tryAgain;
}

std::optional<QString> TasksPageModel::labelFilterText() const
{
    const std::optional<QString> &label = m_viewModel->labelFilter();
    if (!label)
        return std::nullopt;
    return QStringLiteral("Only tasks labelled ") + *label;
}

// A pad that is 700 wide gets the menu whatever its size class. Away from the pad layout the width
// does not count, only the compact class does.
bool TasksPageModel::usesOptionsMenu() const
{
    return isCompact() || (m_isPadLayout && m_viewWidth < tasksDetailPaneMinimumWidth);
}

QString TasksPageModel::optionsMenuTitle() const
{
    return isOnMe() ? QStringLiteral("Sort tasks") : QStringLiteral("Sort and view");
}

void TasksPageModel::retryLoad()
{
    // Runs in m_work, so hiding the page does not cancel a retry.
    m_work.startNow([this](CancellationToken token) { return m_viewModel->reload(std::move(token)); });
}

void TasksPageModel::connectAnAI()
{
    if (!m_deps.addConnectionLink || !m_deps.handleDeepLink)
        return;
    if (const std::optional<QString> link = m_deps.addConnectionLink())
        m_deps.handleDeepLink(*link, AnalyticsEntryPoint::inlineContent);
}

void TasksPageModel::refresh()
{
    m_work.startNow([this](CancellationToken token) -> QCoro::Task<void> {
        const QPointer<TasksPageModel> self(this);
        co_await guarded(self, m_viewModel->gatherFromConnectedApps(token));
        co_await guarded(self, m_slackMentions->refresh());
        co_await guarded(self, m_taskMentions->refresh());
    });
}

// --- Lifecycle --------------------------------------------------------------------------------

void TasksPageModel::shown()
{
    // A second call without hidden in between does nothing, so the loads are not started twice.
    if (m_shown)
        return;
    m_shown = true;
    // Each step reports into its own state, so one failing does not stop the next.
    m_shownWork.startNow([this](CancellationToken token) -> QCoro::Task<void> {
        const QPointer<TasksPageModel> self(this);
        co_await guarded(self, m_viewModel->reload(token));
        co_await guarded(self, m_viewModel->gatherFromConnectedApps(token));
        // The two mention refreshes take no token, so the cancel is checked before each of them.
        // Without this, hiding the page would still let them start.
        if (token.isCancelled())
            co_return;
        co_await guarded(self, m_slackMentions->refresh());
        if (token.isCancelled())
            co_return;
        co_await guarded(self, m_taskMentions->refresh());
    });
    m_viewModel->startRefreshLoop();
    m_viewModel->startHandoffPoll();
    // Forgetting the last ids makes the comparison in loadAgentsOfOpenTasks fail. Hiding may have
    // cancelled the earlier load, and without the reset the same ids would count as already
    // handled.
    m_agentWyrleIds.reset();
    loadAgentsOfOpenTasks(false);
    followOpenRequests();
    m_newTask->followRequest();
}

void TasksPageModel::hidden()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_shownWork.cancelAll();
    m_viewModel->stopRefreshLoop();
    m_viewModel->stopHandoffPoll();
    // The actions' work is not cancelled by hiding, so a talk under way may still finish. With no
    // request pending it opens no thread.
    m_actions->setPendingTalk(std::nullopt);
}

// A request raised while the page is hidden is not lost: shown follows it.
void TasksPageModel::newTaskRequestChanged()
{
    if (m_shown)
        m_newTask->followRequest();
}

void TasksPageModel::followOpenRequests()
{
    // Has to come before the lookup, which reads the page's wyrle id without a test, and "On me"
    // has none.
    if (!m_shown || isOnMe())
        return;
    const auto found = m_deps.openRequests.pending().constFind(*m_inputs.wyrleId);
    if (found == m_deps.openRequests.pending().cend())
        return;
    // Copied out before the selection changes, because a listener could alter the pending requests
    // and leave the iterator invalid.
    const QString taskId = found.value();
    setSelectedTaskId(taskId);
    // Consumed after this change has been delivered: a newer request for the
    // wyrle that came meanwhile stays.
    QMetaObject::invokeMethod(
        this, [this, taskId] { m_deps.openRequests.clearRequest(*m_inputs.wyrleId, taskId); }, Qt::QueuedConnection);
}

void TasksPageModel::viewModelChanged(TasksViewModel::Field field)
{
    if (field == TasksViewModel::Field::tasks)
        loadAgentsOfOpenTasks(false);
}

// Loads agents when the set of wyrles with open tasks has changed, not on each change of the
// tasks.
void TasksPageModel::loadAgentsOfOpenTasks(bool always)
{
    if (!m_shown)
        return;
    const QStringList ids = m_viewModel->openTaskWyrleIds();
    // If one of two open tasks in wyrle a is finished, the ids stay the same and nothing is
    // loaded. The first open task of wyrle b adds an id and starts a load.
    if (!always && m_agentWyrleIds == ids)
        return;
    m_agentWyrleIds = ids;
    // Leaves one run at a time. The new run is not forced, so it skips the wyrles the cancelled
    // one had already loaded.
    m_agentsRun.cancel();
    m_agentsRun = m_shownWork.startNow(
        [this](CancellationToken token) { return m_viewModel->loadLeadAgents(false, std::move(token)); });
}

// --- Menu commands ----------------------------------------------------------------------------

TaskSortCommandActions TasksPageModel::sortCommands()
{
    // The selected value is taken at the time of the call, so the menu needs a new one after the
    // sort changes.
    return {.selected = sort(), .select = [self = QPointer(this)](TaskSort chosen) {
                if (self)
                    self->setSort(chosen);
            }};
}

std::optional<TaskLayoutCommandActions> TasksPageModel::layoutCommands()
{
    if (isOnMe())
        return std::nullopt;
    return TaskLayoutCommandActions{.selected = m_layout, .select = [self = QPointer(this)](TasksViewLayout chosen) {
                                        if (self)
                                            self->setLayout(chosen);
                                    }};
}

std::optional<TaskCommandActions> TasksPageModel::taskCommands()
{
    const std::optional<TaskItem> task = selectedTask();
    if (!task)
        return std::nullopt;
    // The offer is fixed when the menu is built, but the callback carries just the id, and
    // performTaskCommand checks the task and the offer again.
    return TaskCommandActions{.available = m_actions->availableTaskCommands(*task),
        .perform = [self = QPointer(this), id = task->id](TaskCommandAction action) {
            if (self)
                self->m_actions->performTaskCommand(id, action);
        }};
}

// --- Selection and filter ---------------------------------------------------------------------

void TasksPageModel::selectTask(const TaskItem &task)
{
    setSelectedTaskId(task.id);
}

void TasksPageModel::closeDetail()
{
    setSelectedTaskId(std::nullopt);
}

void TasksPageModel::toggleDone()
{
    setShowsDone(!m_showsDone);
}

void TasksPageModel::filterByLabel(const std::optional<QString> &label)
{
    // Choosing the label already in use ends here, so it is not announced a second time.
    if (m_viewModel->labelFilter() == label)
        return;
    m_viewModel->setLabelFilter(label);
    m_deps.announcer.announce(taskannouncement::labelFilter(label));
}

} // namespace quorell

/*
 * Holds the new-task line's text and turns a Return into an added task, while counters and flags
 * tell a line when to take the focus or be scrolled to. A submit runs in two halves: the typed
 * text and an analytics attempt are captured at once, then a later coroutine adds the task, marks
 * it, announces it and empties the field. A focus request waits in m_focusesWhenShown until a line
 * is showing, and the flag is cleared before the focus moves, so one request is served once.
 */
#include "viewmodels/tasks/TasksPageNewTask.h"

#include "base/async/GuardedAwait.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/tasks/NewTaskTitle.h"
#include "viewmodels/tasks/TaskAnnouncements.h"

#include <QtCore/QPointer>

#include <chrono>
#include <utility>

namespace quorell {

namespace {

// As long as a finished action's phase shows.
constexpr std::chrono::seconds tasksAddedMarkDuration{2};

} // namespace

TasksPageNewTask::TasksPageNewTask(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_entryPoint(AnalyticsEntryPoint::inlineContent)
{
    connect(&m_deps.list, &TasksViewModel::changed, this, &TasksPageNewTask::listChanged);
}

TasksPageNewTask::~TasksPageNewTask() = default;

void TasksPageNewTask::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    m_deps.list.newTaskTitleChanged(title);
    Q_EMIT changed(Field::title);
}

void TasksPageNewTask::setFocused(bool focused)
{
    m_notifier.assign(m_focused, focused, Field::focus);
}

void TasksPageNewTask::requestFocus()
{
    // The counter moves even when m_focused is already true, since a bool alone could not tell two
    // requests apart.
    ++m_focusRequests;
    m_focused = true;
    Q_EMIT changed(Field::focus);
}

void TasksPageNewTask::setFocusesWhenShown(bool focuses)
{
    m_notifier.assign(m_focusesWhenShown, focuses, Field::focusesWhenShown);
}

void TasksPageNewTask::setEntryPoint(AnalyticsEntryPoint entryPoint)
{
    m_notifier.assign(m_entryPoint, entryPoint, Field::entryPoint);
}

void TasksPageNewTask::lineShown()
{
    ++m_linesShowing;
    Q_EMIT changed(Field::linesShowing);
    if (m_focusesWhenShown) {
        setFocusesWhenShown(false);
        requestFocus();
    }
}

void TasksPageNewTask::lineHidden()
{
    // An unmatched hide is ignored: from -1 the next lineShown would give 0, and followRequest
    // would wait for a line already in view.
    if (m_linesShowing == 0)
        return;
    --m_linesShowing;
    Q_EMIT changed(Field::linesShowing);
}

void TasksPageNewTask::followRequest()
{
    if (!m_deps.requested.get || !m_deps.requested.get())
        return;
    m_deps.requested.set(false);
    setEntryPoint(AnalyticsEntryPoint::menuCommand);
    setFocusesWhenShown(true);
    ++m_scrollsToLine;
    Q_EMIT changed(Field::scrollsToLine);
    // The flag is read again because a slot on the signals above may already have led to
    // lineShown, which clears it and takes the focus.
    if (m_linesShowing >= 1 && m_focusesWhenShown) {
        setFocusesWhenShown(false);
        requestFocus();
    }
}

void TasksPageNewTask::markAdded(const QString &taskId)
{
    m_addedTaskId = taskId;
    m_notifier.notify(Field::addedTaskId);
    // The earlier countdown must stop first: with adds at 0 s and 1.5 s, the second mark would
    // otherwise vanish at 2 s instead of 3.5 s.
    m_addedMark.cancel();
    m_addedMark = m_work.startNow([this](CancellationToken token) -> QCoro::Task<void> {
        const QPointer<TasksPageNewTask> self(this);
        co_await guarded(self, m_deps.list.dependencies().sleep(tasksAddedMarkDuration, std::move(token)));
        m_notifier.assign(m_addedTaskId, std::nullopt, Field::addedTaskId);
    });
}

void TasksPageNewTask::listChanged(TasksViewModel::Field field)
{
    // The new-task line exists only once loaded: a request that came before
    // asks again to scroll to it.
    if (field == TasksViewModel::Field::hasLoaded && m_focusesWhenShown && m_linesShowing == 0) {
        ++m_scrollsToLine;
        Q_EMIT changed(Field::scrollsToLine);
    }
}

namespace {

// Starts on the next turn of the event loop: the attempt finishes with the
// add, and the field empties only if it still holds what was added.
QCoro::Task<void> addTyped(QPointer<TasksPageNewTask> line, TasksPageNewTask::Dependencies deps, QString typed,
    std::optional<FeatureAttempt> attempt, CancellationToken token)
{
    if (!line)
        co_return;
    if (deps.list.isAdding()) {
        if (attempt)
            deps.analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::failure,
                AnalyticsFailureCategory::notReady);
        co_return;
    }
    const std::optional<QString> added = co_await guarded(line, deps.list.addTask(typed, token));
    if (attempt)
        deps.analytics.finishFeatureAttempt(attempt->id, attempt->action,
            added ? FeatureAttemptOutcome::success : FeatureAttemptOutcome::failure,
            added ? std::nullopt : std::optional(AnalyticsFailureCategory::unknown));
    // A failed add leaves the typed text in the field, so another Return can try it again.
    if (!added)
        co_return;
    line->markAdded(*added);
    deps.announcer.announce(taskannouncement::added(typed));
    // What the user typed since stays in the field.
    if (line->title() == typed)
        line->setTitle(QString());
}

} // namespace

void TasksPageNewTask::submit()
{
    const QString typed = m_title;
    std::optional<FeatureAttempt> attempt;
    if (!normalizedTaskTitle(typed).isEmpty())
        attempt = m_deps.analytics.startFeatureAttempt(FeatureAction::tasksCreate, m_entryPoint, std::nullopt);
    // Reset only after the attempt has read it, so a menu command's entry point counts for one
    // submit, a blank one included.
    setEntryPoint(AnalyticsEntryPoint::inlineContent);
    m_work.startLater([line = QPointer(this), deps = m_deps, typed, attempt](CancellationToken token) {
        return addTyped(line, deps, typed, attempt, std::move(token));
    });
}

} // namespace quorell

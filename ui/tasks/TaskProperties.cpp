/*
 * Shows one task's pin, due date and reminder as three buttons and passes on what the user
 * chooses. setTask stores a copy of the task and relabels the buttons; the two menus are filled
 * from that copy just before they show, and the sheets start from it. A request for the due sheet
 * can arrive before or after the first task, so it is checked both on the view model's change
 * signal and at the end of the first setTask.
 */
#include "ui/tasks/TaskProperties.h"

#include "ui/tasks/StonePopUpButton.h"
#include "ui/tasks/TaskDueSheet.h"
#include "ui/tasks/TaskReminderTimeSheet.h"
#include "viewmodels/tasks/TaskDetailChanges.h"
#include "viewmodels/tasks/TaskDueSheetState.h"
#include "viewmodels/tasks/TaskPropertiesText.h"
#include "viewmodels/tasks/TasksViewModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>

namespace quorell {

TaskProperties::TaskProperties(TasksViewModel &viewModel, const TaskDetailChanges &changes, bool isCompact,
    Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_changes(changes)
    , m_isCompact(isCompact)
    , m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("TaskProperties"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    m_pin = new StonePopUpButton(this);
    m_pin->setObjectName(QStringLiteral("task-detail-pin"));
    m_pinMenu = new QMenu(m_pin);
    m_pinMenu->setObjectName(QStringLiteral("task-detail-pin-menu"));
    connect(m_pinMenu, &QMenu::aboutToShow, this, &TaskProperties::fillPinMenu);
    m_pin->setMenu(m_pinMenu);

    m_due = new StonePopUpButton(this);
    m_due->setObjectName(QStringLiteral("task-detail-due"));
    // This button has no menu: a click opens the sheet. DelayedPopup keeps the click working,
    // whereas InstantPopup would reserve the press for a menu.
    m_due->setPopupMode(QToolButton::DelayedPopup);
    m_due->setAccessibleDescription(QStringLiteral("Sets the due date"));
    connect(m_due, &QToolButton::clicked, this, &TaskProperties::openDueSheet);

    m_reminder = new StonePopUpButton(this);
    m_reminder->setObjectName(QStringLiteral("task-detail-remind"));
    m_reminderMenu = new QMenu(m_reminder);
    m_reminderMenu->setObjectName(QStringLiteral("task-detail-remind-menu"));
    connect(m_reminderMenu, &QMenu::aboutToShow, this, &TaskProperties::fillReminderMenu);
    m_reminder->setMenu(m_reminderMenu);

    row->addWidget(m_pin);
    row->addWidget(m_due);
    row->addWidget(m_reminder);
    row->addStretch();

    // The view model reports many kinds of change through one signal, so the field is checked
    // first. Having this as context ends the connection when the widget is destroyed.
    connect(&m_viewModel, &TasksViewModel::changed, this, [this](TasksViewModel::Field field) {
        if (field == TasksViewModel::Field::dueSheetTaskId)
            takeDueSheetRequest();
    });
}

void TaskProperties::setTask(const TaskItem &task, TaskPinClassification classification)
{
    // An empty id means no task has been set yet. It must be read before m_task is overwritten.
    const bool first = m_task.id.isEmpty();
    m_task = task;
    m_classification = classification;
    const bool enabled = !task.isDone();
    // Without a calendar or clock among the dependencies, the labels use a default TaskCalendar
    // and the system time in UTC.
    const TaskCalendar calendar =
        m_viewModel.dependencies().calendar ? m_viewModel.dependencies().calendar() : TaskCalendar{};
    const QDateTime now =
        m_viewModel.dependencies().now ? m_viewModel.dependencies().now() : QDateTime::currentDateTimeUtc();

    const QString pinText = TaskPropertiesText::pinLabel(classification, m_isCompact);
    m_pin->setLabel(m_isCompact ? QStringLiteral("pin") : QString(), pinText);
    m_pin->setAccessibleName(QStringLiteral("Pin: ") + pinText);
    m_pin->setEnabled(enabled);

    m_due->setLabel(m_isCompact ? QStringLiteral("calendar") : QString(),
        TaskPropertiesText::dueLabel(task, now, calendar, m_isCompact));
    // The accessible name asks for the non-compact wording even in compact mode, so a screen
    // reader gets the full due label.
    m_due->setAccessibleName(TaskPropertiesText::dueLabel(task, now, calendar, false));
    m_due->setEnabled(enabled);

    const QString reminderText = TaskPropertiesText::reminderLabel(task, calendar, m_isCompact);
    m_reminder->setLabel(m_isCompact ? QStringLiteral("bell") : QString(), reminderText);
    m_reminder->setAccessibleName(QStringLiteral("Reminder: ") + reminderText);
    m_reminder->setVisible(TaskPropertiesText::showsReminder(task));
    m_reminder->setEnabled(enabled);

    // A request that came before any task had no id to match, so it is picked up here, after
    // m_task is set. Later requests arrive through the changed signal.
    if (first)
        takeDueSheetRequest();
}

void TaskProperties::openDueSheet()
{
    // The method is public, so the disabled button alone does not keep a finished task out.
    if (m_task.isDone())
        return;
    const TaskItem task = m_task;
    const TasksViewModel::Dependencies &dependencies = m_viewModel.dependencies();
    const TaskDueSheetState start = TaskDueSheetState::of(task, dependencies.now(), dependencies.calendar());
    // The sheet belongs to the window and may outlive this widget. Its callback therefore holds
    // its own copies of the changes object and the task, and a save applies to the task as it was
    // when the sheet opened, even if setTask has since run.
    auto *sheet = new TaskDueSheet(
        start, task.payload.dueDate.has_value(),
        [changes = m_changes, task](std::optional<TaskDueDate> day, std::optional<QString> time) {
            changes.changeDue(task, day, time);
        },
        window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void TaskProperties::openReminderSheet()
{
    if (m_task.isDone())
        return;
    const TaskItem task = m_task;
    const TasksViewModel::Dependencies &dependencies = m_viewModel.dependencies();
    // The clock is read once, so the picker's starting moment and its earliest moment are based on
    // the same now.
    const QDateTime now = dependencies.now();
    const std::optional<QDateTime> current =
        task.reminder ? std::optional<QDateTime>(task.reminder->remindAt) : std::nullopt;
    auto *sheet = new TaskReminderTimeSheet(
        initialReminderMoment(current, now), now,
        [changes = m_changes, task](QDateTime at) { changes.changeReminder(task, std::nullopt, at); }, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void TaskProperties::fillPinMenu()
{
    m_pinMenu->clear();
    for (const TaskPinMenuEntry &entry : TaskPropertiesText::pinMenu(m_classification)) {
        QAction *action = m_pinMenu->addAction(entry.title);
        // The entry is copied because the list lasts only as long as the loop. The first branch
        // whose value and callback are both present runs, so one choice makes at most one call,
        // and a choice without its callback does nothing.
        connect(action, &QAction::triggered, this, [this, entry] {
            if (entry.pin && m_callbacks.onPin)
                m_callbacks.onPin(*entry.pin);
            else if (entry.unpins && m_callbacks.onUnpin)
                m_callbacks.onUnpin();
            else if (entry.review && m_callbacks.onReview)
                m_callbacks.onReview(*entry.review);
        });
    }
}

void TaskProperties::fillReminderMenu()
{
    m_reminderMenu->clear();
    const TaskItem task = m_task;
    for (const auto &[preset, title] : TaskPropertiesText::reminderPresets()) {
        QAction *action = m_reminderMenu->addAction(title);
        // Presets need a due date; without one they stay listed but disabled, while "Pick a Time…"
        // remains available.
        action->setEnabled(task.payload.dueDate.has_value());
        connect(action, &QAction::triggered, this,
            [changes = m_changes, task, preset = preset] { changes.changeReminder(task, preset, std::nullopt); });
    }
    connect(m_reminderMenu->addAction(QStringLiteral("Pick a Time…")), &QAction::triggered, this,
        &TaskProperties::openReminderSheet);
    if (task.reminder) {
        m_reminderMenu->addSeparator();
        // changeReminder takes either a preset or a moment; passing neither is how the reminder is
        // removed.
        connect(m_reminderMenu->addAction(QStringLiteral("No Reminder")), &QAction::triggered, this,
            [changes = m_changes, task] { changes.changeReminder(task, std::nullopt, std::nullopt); });
    }
}

void TaskProperties::takeDueSheetRequest()
{
    // The id is tested first, so the view model is never asked about a task that has not been set.
    if (!m_task.id.isEmpty() && m_viewModel.takeDueSheetRequest(m_task.id))
        openDueSheet();
}

} // namespace quorell

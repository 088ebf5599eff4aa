/*
 * Lays out the tasks page and shows the selected task's detail either in a column beside the
 * content or in a sheet, never in both. The model holds the layout and the selection; its changed
 * signals choose the content page, rebuild the detail and publish the menu commands again. Show,
 * hide and resize events run the other way and tell the model about the page's state. The detail
 * views reach the page through callbacks, so closing one ends in the model and comes back here as
 * a changed selection.
 */
#include "ui/tasks/TasksView.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "ui/design/StoneFill.h"
#include "ui/focus/FocusedValues.h"
#include "ui/shell/PresentedDialog.h"
#include "ui/shell/ShellCommandKeys.h"
#include "viewmodels/shell/TaskCommandActions.h"
#include "ui/tasks/TaskDetailSheet.h"
#include "ui/tasks/TaskDetailView.h"
#include "ui/tasks/TasksHeader.h"
#include "viewmodels/tasks/TasksPageActions.h"
#include "viewmodels/tasks/TasksPageModel.h"

#include <QtCore/QPointer>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

constexpr int tasksHeaderContentWidth = 780;
constexpr int tasksPaneWidth = 340;

// Gives the pane and the sheet the same callbacks, differing only in host. Each callback holds a
// guarded pointer, because it may be called after the page model is gone: lead then returns an
// empty TaskLead and the others do nothing.
TaskDetailView::Fields tasksDetailFields(TasksPageModel &page, const QString &taskId, TaskDetailView::Host host)
{
    const QPointer<TasksPageModel> self(&page);
    return {
        .host = host,
        .taskId = taskId,
        .wyrleName = page.detailWyrleName(taskId),
        .lead = [self](const TaskItem &task) { return self ? self->actions().lead(task) : TaskLead{}; },
        .onTalk =
            [self](const TaskItem &task) {
                if (self)
                    self->actions().talk(task);
            },
        .onPin =
            [self](const TaskItem &task, TaskPinPeriod period) {
                if (self)
                    self->actions().pin(task, period, AnalyticsEntryPoint::inlineContent);
            },
        .onUnpin =
            [self](const TaskItem &task) {
                if (self)
                    self->actions().unpin(task);
            },
        .onReview =
            [self](const QList<TaskItem> &tasks, TaskPinReviewAction action) {
                if (self)
                    self->actions().review(tasks, action);
            },
        .onClose =
            [self] {
                if (self)
                    self->closeDetail();
            },
    };
}

} // namespace

// The model must not be null, since the header takes a reference to it already in the initialiser
// list.
TasksView::TasksView(TasksPageModel *model, Parts parts, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_header(new TasksHeader(*model, this))
    , m_content(new QStackedWidget(this))
    , m_paneColumn(new QWidget(this))
    , m_sheet(std::make_unique<PresentedDialog>())
    , m_slackMessage(std::move(parts.slackMessage))
{
    setObjectName(QStringLiteral("TasksView"));
    m_model->setParent(this);
    // A click on the page brings its menu commands into the focus chain.
    setFocusPolicy(Qt::ClickFocus);
    fillWithStone(*this, StoneColor::background);

    // Only slackMessage was moved out of parts above, so the two factories can still be called.
    // Both pages are made up front and kept, and changing the layout merely switches the stack.
    m_list = parts.makeList(*m_model, m_content);
    m_board = parts.makeBoard(*m_model, m_content);
    m_content->addWidget(m_list);
    m_content->addWidget(m_board);

    // The header keeps to the list's column, centred in the page.
    auto *headerBlock = new QHBoxLayout;
    headerBlock->setContentsMargins(24, 0, 24, 0);
    headerBlock->addStretch(1);
    m_header->setMaximumWidth(tasksHeaderContentWidth);
    // The factor of 100 against 1 on each side gives the header nearly all the width until it
    // reaches its maximum. In a page 1204 wide, 1156 remain inside the margins; the header takes
    // 780 and each side gets 188.
    headerBlock->addWidget(m_header, 100);
    headerBlock->addStretch(1);

    auto *pageColumn = new QVBoxLayout;
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    pageColumn->addLayout(headerBlock);
    pageColumn->addWidget(m_content, 1);

    m_paneColumn->setObjectName(QStringLiteral("tasks-detail-pane"));
    m_paneColumn->setFixedWidth(tasksPaneWidth);
    auto *paneLayout = new QHBoxLayout(m_paneColumn);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    auto *divider = new QFrame(m_paneColumn);
    divider->setFrameShape(QFrame::VLine);
    paneLayout->addWidget(divider);
    // Hidden, the column gives its whole width back to the page; syncDetail shows it once there is
    // a task to put in it.
    m_paneColumn->hide();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addLayout(pageColumn, 1);
    row->addWidget(m_paneColumn);

    // The detail is not synced here, because the page is not on screen yet; showEvent does that.
    syncContent();
    connect(m_model, &TasksPageModel::changed, this, [this](TasksPageModel::Field field) {
        using F = TasksPageModel::Field;
        switch (field) {
        case F::layout:
            syncContent();
            publishCommands();
            break;
        // These fields decide which task is shown or whether the pane has room for it, so each of
        // them can open, close or move the detail.
        case F::selectedTaskId:
        case F::sizeClass:
        case F::viewWidth:
            syncDetail();
            publishCommands();
            break;
        case F::sort:
            publishCommands();
            break;
        default:
            break;
        }
    });
    connect(&m_model->viewModel(), &TasksViewModel::changed, this, [this](TasksViewModel::Field field) {
        using F = TasksViewModel::Field;
        // The task commands are published again when the tasks change or when one starts or ends
        // saving.
        if (field == F::tasks || field == F::savingTaskIds)
            publishCommands();
    });
    publishCommands();
}

// Defined here because the header only declares PresentedDialog, and unique_ptr needs the full
// type to delete it. The sheet goes with the members, before QWidget deletes the child objects,
// the model among them.
TasksView::~TasksView() = default;

QDialog *TasksView::detailSheet() const
{
    return m_sheet->dialog();
}

void TasksView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->shown();
    // The page counts as visible by now, so a task selected while it was hidden gets its sheet
    // here.
    syncDetail();
}

void TasksView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->hidden();
}

void TasksView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // This is the width of the whole page with the detail column included, so opening the pane
    // does not change the value that may have opened it.
    m_model->setViewWidth(event->size().width());
}

void TasksView::syncContent()
{
    m_content->setCurrentWidget(m_model->shownLayout() == TasksViewLayout::board ? m_board : m_list);
}

// Compares what is shown with what the model asks for, so it can run after any change. With the
// pane on "a" and "b" selected, the old view is deleted and a new one made; with nothing selected,
// the view goes and the column hides.
void TasksView::syncDetail()
{
    const std::optional<QString> selection = m_model->selectedTaskId();
    const bool inPane = selection && m_model->showsDetailPane();
    // A detail view is built for one task, so it is kept only while its task id still equals the
    // selection.
    if (m_pane && (!inPane || m_pane->fields().taskId != *selection)) {
        delete m_pane;
        m_pane = nullptr;
    }
    if (inPane && !m_pane) {
        m_pane = new TaskDetailView(tasksDetailFields(*m_model, *selection, TaskDetailView::Host::pane),
            m_model->viewModel(), {.announcer = m_model->announcer(), .slackMessage = m_slackMessage}, m_paneColumn);
        m_paneColumn->layout()->addWidget(m_pane);
    }
    m_paneColumn->setVisible(inPane);

    // The sheet stays closed while the pane shows the task, and waits for the
    // page to be on screen: a window-modal sheet needs its window.
    const std::optional<QString> sheetKey = inPane || !isVisible() ? std::nullopt : selection;
    m_sheet->present(
        sheetKey,
        [this, sheetKey]() -> QDialog * {
            // The key is read without a check, so this factory may only run when sheetKey holds a
            // task id.
            return new TaskDetailSheet(tasksDetailFields(*m_model, *sheetKey, TaskDetailView::Host::sheet),
                m_model->viewModel(), {.announcer = m_model->announcer(), .slackMessage = m_slackMessage}, this);
        },
        [model = QPointer(m_model)] {
            // Once the sheet is gone the selection is cleared, or the next sync would ask for the
            // same sheet again.
            if (model)
                model->setSelectedTaskId(std::nullopt);
        });
}

// Publishes all three values whichever of them changed, so callers need not know which command
// depends on which field.
void TasksView::publishCommands()
{
    publishFocusedValue<TaskSortCommandActionsKey>(*this, m_model->sortCommands());
    publishFocusedValue<TaskLayoutCommandActionsKey>(*this, m_model->layoutCommands());
    publishFocusedValue<TaskCommandActionsKey>(*this, m_model->taskCommands());
}

} // namespace quorell

#include "ui/tasks/TaskBoardContent.h"

#include "ui/tasks/AppMentionsSection.h"
#include "ui/tasks/BoardColumnView.h"
#include "ui/tasks/NewTaskLine.h"
#include "ui/tasks/SlackMentionsSection.h"
#include "ui/tasks/TaskDoneToggle.h"
#include "ui/tasks/TaskViewCallbacks.h"
#include "viewmodels/tasks/MentionWyrleNames.h"
#include "viewmodels/tasks/TaskListSections.h"
#include "viewmodels/tasks/TasksPageModel.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int taskBoardColumnSpacing = 12;

} // namespace

TaskBoardContent::TaskBoardContent(TasksPageModel &page, const Clock &clock, QWidget *parent)
    : QScrollArea(parent)
    , m_page(page)
    , m_slack(new SlackMentionsSection(page.slackMentions(), clock, taskviews::slackMentionCallbacks(page)))
    , m_apps(new AppMentionsSection(page.taskMentions(), clock, taskviews::appMentionCallbacks(page)))
    , m_row(new QScrollArea)
    , m_doneToggle(new TaskDoneToggle(TaskDoneToggle::Place::board))
{
    setObjectName(QStringLiteral("tasks-board"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *body = new QWidget;
    auto *stack = new QVBoxLayout(body);
    stack->setContentsMargins(24, 0, 24, 24);
    stack->setSpacing(12);
    stack->addWidget(m_slack);
    stack->addWidget(m_apps);
    stack->addWidget(m_row, 1);
    setWidget(body);

    m_row->setFrameShape(QFrame::NoFrame);
    m_row->setWidgetResizable(true);
    m_row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_row->viewport()->installEventFilter(this);
    auto *columns = new QWidget;
    auto *side = new QHBoxLayout(columns);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(taskBoardColumnSpacing);
    for (const BoardColumn &column : BoardColumn::all()) {
        auto *frame = new QWidget(columns);
        auto *inFrame = new QVBoxLayout(frame);
        inFrame->setContentsMargins(0, 0, 0, 0);
        inFrame->setSpacing(4);
        if (column.isDone())
            inFrame->addWidget(m_doneToggle);
        auto *view = new BoardColumnView(column, TaskTimeSource::of(m_page.viewModel()),
            [this, column](const QString &taskId) { m_page.dropTask(taskId, column); }, frame);
        inFrame->addWidget(view, 1);
        side->addWidget(frame, 0, Qt::AlignTop);
        m_frames.append(frame);
        m_columns.append(view);
    }
    side->addStretch();
    m_row->setWidget(columns);

    if (page.isOnMe()) {
        const MentionWyrleNames names = MentionWyrleNames::across(page.inputs().wyrles());
        m_slack->setWyrleNames(names);
        m_apps->setWyrleNames(names);
    }
    connect(m_doneToggle, &QAbstractButton::clicked, this, [this] { m_page.toggleDone(); });
    connect(&page, &TasksPageModel::changed, this, [this](TasksPageModel::Field field) {
        using F = TasksPageModel::Field;
        if (field == F::scrollsToNewTask) {
            if (m_newTaskLine)
                m_row->ensureWidgetVisible(m_newTaskLine, 0, 0);
            return;
        }
        if (field == F::showsDone || field == F::sort || field == F::boardWidth || field == F::sizeClass
            || field == F::viewWidth)
            scheduleRedraw();
    });
    connect(&page.viewModel(), &TasksViewModel::changed, this, [this](TasksViewModel::Field field) {
        if (field != TasksViewModel::Field::errorMessage && field != TasksViewModel::Field::dueSheetTaskId
            && field != TasksViewModel::Field::isAdding)
            scheduleRedraw();
    });
    redraw();
}

TaskBoardContent::~TaskBoardContent() = default;

bool TaskBoardContent::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_row->viewport() && event->type() == QEvent::Resize)
        m_page.setBoardWidth(m_row->viewport()->width());
    return QScrollArea::eventFilter(watched, event);
}

void TaskBoardContent::scheduleRedraw()
{
    if (m_redrawQueued)
        return;
    m_redrawQueued = true;
    QMetaObject::invokeMethod(this, [this] { redraw(); }, Qt::QueuedConnection);
}

void TaskBoardContent::redraw()
{
    m_redrawQueued = false;
    const int inset = m_page.isCompact() ? 16 : 24;
    widget()->layout()->setContentsMargins(inset, 0, inset, 24);
    const TasksViewModel &list = m_page.viewModel();
    const TaskSort order = m_page.sort();
    const int width = int(tasklist::boardColumnWidth(m_page.boardWidth()));
    for (qsizetype index = 0; index < m_columns.size(); ++index) {
        BoardColumnView &view = *m_columns[index];
        const BoardColumn &column = view.column();
        const QList<TaskItem> tasks = column.isDone() ? list.doneTasks(order) : list.openTasks(*column.taskStage(), order);
        QList<TaskCardFields> cards;
        for (const TaskItem &task : tasks)
            cards.append(taskviews::cardFields(m_page, task));
        view.setCards(cards);
        view.setAccessibleName(tasklist::boardColumnAccessibleName(column, tasks.size()));
        m_frames[index]->setFixedWidth(width);
        if (column.isDone()) {
            m_doneToggle->setState(tasks.size(), m_page.showsDone());
            view.setVisible(m_page.showsDone());
        }
    }
    // The new-task line leads "To do" once the list has loaded.
    const bool offersNewTask = list.hasLoaded();
    if (offersNewTask && !m_newTaskLine) {
        m_newTaskLine = new NewTaskLine(m_page, m_frames.first());
        m_newTaskLine->setContentsMargins(8, 0, 8, 0);
        static_cast<QVBoxLayout *>(m_frames.first()->layout())->insertWidget(0, m_newTaskLine);
    } else if (!offersNewTask && m_newTaskLine) {
        m_newTaskLine->hide();
        m_newTaskLine->deleteLater();
        m_newTaskLine = nullptr;
    }
}

} // namespace quorell

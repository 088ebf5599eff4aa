#include "ui/tasks/TaskBoardContent.h"

#include "ui/design/RowsInReach.h"
#include "ui/design/ScrollPlaceKeeper.h"
#include "ui/tasks/AppMentionsSection.h"
#include "ui/tasks/BoardColumnView.h"
#include "ui/tasks/NewTaskLine.h"
#include "ui/tasks/SlackMentionsSection.h"
#include "ui/tasks/TaskCard.h"
#include "ui/tasks/TaskContentRedraws.h"
#include "ui/tasks/TaskDoneToggle.h"
#include "ui/tasks/TaskViewCallbacks.h"
#include "ui/tasks/TaskViewReveal.h"
#include "viewmodels/tasks/MentionWyrleNames.h"
#include "viewmodels/tasks/TaskGrouping.h"
#include "viewmodels/tasks/TaskListSections.h"
#include "viewmodels/tasks/TasksPageModel.h"
#include "viewmodels/tasks/TasksPageNewTask.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace quorell {

namespace {

constexpr int taskBoardColumnSpacing = 12;
// Cards built at first and at each step down in a column: a tall window's worth.
constexpr int taskBoardCardsInReach = 24;

// The row of columns scrolls sideways only: it stands as tall as its
// tallest column, so a long column makes the page scroll down rather than
// lose its last cards under the row's edge. Its scroll bar would lie at its
// foot, out of sight below the page's edge: the page shows one in sight
// instead (TaskBoardPage).
class TaskBoardRow final : public QScrollArea
{
public:
    TaskBoardRow()
    {
        setFrameShape(QFrame::NoFrame);
        // Its cards are the stops; Tab scrolls each into view.
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    QSize sizeHint() const override { return {QScrollArea::sizeHint().width(), rowHeight()}; }
    QSize minimumSizeHint() const override { return {QScrollArea::minimumSizeHint().width(), rowHeight()}; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The columns grew or shrank: the page lays the row out again.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        updateGeometry();
    }

private:
    int rowHeight() const
    {
        const QWidget *columns = widget();
        if (!columns)
            return 0;
        // Cards wrap their titles: a column's height follows its fixed width.
        const int across = std::max(columns->width(), columns->minimumSizeHint().width());
        return columns->hasHeightForWidth() ? columns->heightForWidth(across) : columns->sizeHint().height();
    }
};

} // namespace

TaskBoardContent::TaskBoardContent(TasksPageModel &page, const Clock &clock, QWidget *parent)
    : QScrollArea(parent)
    , m_page(page)
    , m_slack(new SlackMentionsSection(page.mentionSections(), clock, taskviews::slackMentionCallbacks(page)))
    , m_apps(new AppMentionsSection(page.mentionSections(), clock, taskviews::appMentionCallbacks(page)))
    , m_row(new TaskBoardRow)
{
    setObjectName(QStringLiteral("tasks-board"));
    // A page of controls: Tab goes to them, not to the page.
    setFocusPolicy(Qt::NoFocus);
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

    m_row->viewport()->installEventFilter(this);
    auto *columns = new QWidget;
    m_side = new QHBoxLayout(columns);
    m_side->setContentsMargins(0, 0, 0, 0);
    m_side->setSpacing(taskBoardColumnSpacing);
    for (const BoardColumn &column : BoardColumn::all()) {
        auto *view = new BoardColumnView(
            column, TaskTimeSource::of(m_page.viewModel()),
            [this, column](const QString &taskId) { return m_page.actions().dropTask(taskId, column); }, columns);
        m_side->addWidget(view);
        m_columns.append(view);
        auto *reach = new RowsInReach(*this, view->unbuiltCards(), taskBoardCardsInReach, pastAWheelTurn, this);
        m_reaches.append(reach);
    }
    m_side->addStretch();
    m_row->setWidget(columns);

    if (page.isOnMe()) {
        const MentionWyrleNames names = MentionWyrleNames::across(page.inputs().wyrles());
        m_slack->setWyrleNames(names);
        m_apps->setWyrleNames(names);
    }
    m_placeKeeper = std::make_unique<ScrollPlaceKeeper>(*this);
    connect(&doneToggle(), &QAbstractButton::clicked, this, [this] { m_page.toggleDone(); });
    m_redraws = new TaskContentRedraws(page, {TasksPageModel::Field::boardWidth},
        {.redraw = [this] { redraw(); },
            .scrollToLine =
                [this] {
                    if (NewTaskLine *line = newTaskLine()) {
                        m_row->ensureWidgetVisible(line, 0, 0);
                        ensureWidgetVisible(line, 0, 0);
                    }
                },
            .taskAdded = [this](bool added) { m_revealsAdded = added; }},
        *this);
    for (RowsInReach *reach : std::as_const(m_reaches))
        connect(reach, &RowsInReach::grown, m_redraws, &TaskContentRedraws::schedule);
    redraw();
}

TaskBoardContent::~TaskBoardContent() = default;

NewTaskLine *TaskBoardContent::newTaskLine() const
{
    return qobject_cast<NewTaskLine *>(m_columns.first()->aboveCards());
}

TaskDoneToggle &TaskBoardContent::doneToggle() const
{
    return *m_columns.last()->doneToggle();
}

bool TaskBoardContent::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_row->viewport() && event->type() == QEvent::Resize)
        m_page.setBoardWidth(m_row->viewport()->width());
    return QScrollArea::eventFilter(watched, event);
}

void TaskBoardContent::redraw()
{
    const int inset = m_page.isCompact() ? 16 : 24;
    widget()->layout()->setContentsMargins(inset, 0, inset, 24);
    const TasksViewModel &list = m_page.viewModel();
    const TaskSort order = m_page.sort();
    const int width = int(tasklist::boardColumnWidth(m_page.boardWidth()));
    const std::optional<QString> added = m_page.newTask().addedTaskId();
    const bool reveals = std::exchange(m_revealsAdded, false) && added;
    for (qsizetype index = 0; index < m_columns.size(); ++index) {
        BoardColumnView *view = m_columns[index];
        RowsInReach &reach = *m_reaches[index];
        const BoardColumn &column = view->column();
        const QList<TaskItem> tasks =
            column.isDone() ? list.listing().done(order) : list.listing().open(*column.taskStage(), order);
        if (reveals) {
            // The card to reveal is built by the next redraw, which reveals it.
            const auto found =
                std::find_if(tasks.cbegin(), tasks.cend(), [&](const TaskItem &task) { return task.id == *added; });
            const int at = int(found - tasks.cbegin());
            if (found != tasks.cend() && at >= reach.count()) {
                m_revealsAdded = true;
                reach.reach(at);
            }
        }
        const int built = std::min(int(tasks.size()), reach.count());
        QList<TaskCardFields> cards;
        cards.reserve(built);
        for (int i = 0; i < built; ++i)
            cards.append(taskviews::cardFields(m_page, tasks[i]));
        view->setCards(std::move(cards), int(tasks.size()) - built);
        view->setFixedWidth(width);
        if (column.isDone()) {
            view->doneToggle()->setState(tasks.size(), m_page.showsDone());
            view->setCollapsed(!m_page.showsDone());
            // A folded column keeps the top of the row; the others fill it.
            m_side->setAlignment(view, view->isCollapsed() ? Qt::AlignTop : Qt::Alignment());
        }
    }
    // The new-task line leads "To do" once the list has loaded.
    BoardColumnView &toDo = *m_columns.first();
    if (list.hasLoaded() && !toDo.aboveCards()) {
        auto *line = new NewTaskLine(m_page);
        line->setContentsMargins(8, 0, 8, 0);
        toDo.setAboveCards(line);
    } else if (!list.hasLoaded()) {
        toDo.setAboveCards(nullptr);
    }
    if (!reveals || m_revealsAdded)
        return;
    for (BoardColumnView *view : std::as_const(m_columns)) {
        if (TaskCard *card = view->card(*added))
            revealTaskView(*card);
    }
}

} // namespace quorell

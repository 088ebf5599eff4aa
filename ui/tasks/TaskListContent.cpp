/*
 * Builds the scrolling task list: the mention sections, the review prompt, the headed sections and
 * the finished tasks. The page model holds the state, and redraw() reads it afresh, collects the
 * widgets to show in order, lays them out again and drops the rows and headings no longer needed.
 * Rows and headings are kept by id and key, so a redraw updates them instead of making new ones.
 * Long lists are built in steps: rows beyond the reach are replaced by one blank, and growing the
 * reach schedules another redraw. A task just added is revealed at the end of a redraw, once its
 * row exists.
 */
#include "ui/tasks/TaskListContent.h"

#include "ui/design/RowsInReach.h"
#include "ui/design/ScrollPlaceKeeper.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/tasks/AppMentionsSection.h"
#include "ui/tasks/NewTaskLine.h"
#include "ui/tasks/SlackMentionsSection.h"
#include "ui/tasks/TaskContentRedraws.h"
#include "ui/tasks/TaskDoneToggle.h"
#include "ui/tasks/TaskReviewPrompt.h"
#include "ui/tasks/TaskRow.h"
#include "ui/tasks/TaskSectionHeading.h"
#include "ui/tasks/TaskViewCallbacks.h"
#include "ui/tasks/TaskViewReveal.h"
#include "viewmodels/tasks/MentionWyrleNames.h"
#include "viewmodels/tasks/TaskGrouping.h"
#include "viewmodels/tasks/TaskListSections.h"
#include "viewmodels/tasks/TaskPinClassification.h"
#include "viewmodels/tasks/TaskReviewRows.h"
#include "viewmodels/tasks/TaskTimeSource.h"
#include "viewmodels/tasks/TasksPageModel.h"
#include "viewmodels/tasks/TasksPageNewTask.h"

#include <QtCore/QSet>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <optional>
#include <utility>

namespace quorell {

namespace {

constexpr int taskListReadingWidth = 780;
// Rows built at first and at each step down: a tall window's worth and more.
constexpr int taskListRowsInReach = 40;
// The height a row or heading still to make is guessed to have.
constexpr int taskListUnbuiltRowHeight = 36;

} // namespace

// The sections and helper widgets take m_column, m_empty or m_rest in their initialisers, so those
// members have to be initialised before their users.
TaskListContent::TaskListContent(TasksPageModel &page, const Clock &clock, QWidget *parent)
    : QScrollArea(parent)
    , m_page(page)
    , m_column(new QWidget)
    , m_stack(new QVBoxLayout)
    , m_empty(new QWidget(m_column))
    , m_emptyDescription(new QLabel(m_empty))
    , m_slack(new SlackMentionsSection(page.mentionSections(), clock, taskviews::slackMentionCallbacks(page), m_column))
    , m_apps(new AppMentionsSection(page.mentionSections(), clock, taskviews::appMentionCallbacks(page), m_column))
    , m_review(new TaskReviewPrompt(taskviews::reviewPromptAction(page), m_column))
    , m_doneToggle(new TaskDoneToggle(TaskDoneToggle::Place::list, m_column))
    , m_rest(new QWidget(m_column))
    , m_reach(new RowsInReach(*this, *m_rest, taskListRowsInReach, pastAWheelTurn, this))
{
    setObjectName(QStringLiteral("tasks-list"));
    // A page of controls: Tab goes to them, not to the page.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *body = new QWidget;
    auto *centred = new QHBoxLayout(body);
    centred->addStretch();
    // The column takes the width up to its maximum of 780 and the side stretches share the rest:
    // of 1052 inside the margins, 136 goes to each side.
    centred->addWidget(m_column, 1);
    centred->addStretch();
    m_column->setMaximumWidth(taskListReadingWidth);
    m_column->setLayout(m_stack);
    m_stack->setContentsMargins(0, 0, 0, 24);
    m_stack->setSpacing(0);
    setWidget(body);

    auto *emptyTitle = new QLabel(QStringLiteral("No tasks"), m_empty);
    emptyTitle->setFont(appTitle2Semibold(emptyTitle));
    emptyTitle->setAlignment(Qt::AlignHCenter);
    m_emptyDescription->setTextFormat(Qt::PlainText);
    m_emptyDescription->setAlignment(Qt::AlignHCenter);
    m_emptyDescription->setWordWrap(true);
    auto *emptyStack = new QVBoxLayout(m_empty);
    emptyStack->setContentsMargins(0, 24, 0, 8);
    emptyStack->addWidget(emptyTitle);
    emptyStack->addWidget(m_emptyDescription);

    // Names are handed to the mention sections once, here; redraw() does not renew them.
    if (page.isOnMe()) {
        const MentionWyrleNames names = MentionWyrleNames::across(page.inputs().wyrles());
        m_slack->setWyrleNames(names);
        m_apps->setWyrleNames(names);
    }
    m_placeKeeper = std::make_unique<ScrollPlaceKeeper>(*this);
    // The click changes the page's flag alone; the chevron and the finished rows follow when
    // redraw() reads it back.
    connect(m_doneToggle, &QAbstractButton::clicked, this, [this] { m_page.toggleDone(); });
    m_redraws = new TaskContentRedraws(page, {},
        {.redraw = [this] { redraw(); },
            .scrollToLine =
                [this] {
                    // The line exists just while a built section asks for it.
                    if (m_newTaskLine)
                        ensureWidgetVisible(m_newTaskLine, 0, 0);
                },
            .taskAdded = [this](bool added) { m_revealsAdded = added; }},
        *this);
    // A larger reach builds nothing by itself; the rows appear with the redraw scheduled here.
    connect(m_reach, &RowsInReach::grown, m_redraws, &TaskContentRedraws::schedule);
    redraw();
}

TaskListContent::~TaskListContent() = default;

// One label per section key: a missing entry comes back as null and is filled through the
// reference, a known one is reused with its title brought up to date.
QLabel *TaskListContent::heading(const QString &key, const QString &title)
{
    QLabel *&label = m_headings[key];
    if (!label) {
        label = taskSectionHeading(QString(), m_column);
        // In line with the rows' titles, past their check circles.
        label->setContentsMargins(30, 16, 0, 4);
    }
    if (label->text() != title)
        label->setText(title);
    return label;
}

// One row per task id. A kept row gets new fields and stays the same widget; the time source is
// passed just when the row is made.
TaskRow *TaskListContent::placeRow(const TaskItem &task)
{
    TaskRow *&row = m_rows[task.id];
    if (row)
        row->setFields(taskviews::rowFields(m_page, task));
    else
        row = new TaskRow(taskviews::rowFields(m_page, task), TaskTimeSource::of(m_page.viewModel()), m_column);
    return row;
}

void TaskListContent::redraw()
{
    const int inset = m_page.isCompact() ? 16 : 24;
    // This is the layout of the body around the column, so the inset lies outside the 780 reading
    // width.
    widget()->layout()->setContentsMargins(inset, 0, inset, 0);
    const TasksViewModel &list = m_page.viewModel();
    const TaskSort order = m_page.sort();
    const bool isWyrle = !m_page.isOnMe();
    const QList<TaskListGroupedTasks> grouped = list.listing().grouped(order);
    const QList<TaskItem> today = list.listing().pinned(TaskPinClassification::today, order);
    const QList<TaskItem> week = list.listing().pinned(TaskPinClassification::week, order);
    const QList<TaskItem> reviews = list.listing().pinned(TaskPinClassification::review, order);

    QList<QWidget *> shown;
    const std::optional<QString> empty = tasklist::emptyDescription(isWyrle, list.hasLoaded(), !list.tasks().isEmpty());
    if (empty) {
        m_emptyDescription->setText(*empty);
        shown.append(m_empty);
    }
    shown.append(m_slack);
    shown.append(m_apps);
    m_review->setRows(
        taskReviewRows(reviews, list.savingTaskIds(), m_page.viewerId(), [this, isWyrle](const TaskItem &task) {
            return isWyrle ? std::nullopt : std::optional(m_page.wyrleName(task));
        }));
    if (!reviews.isEmpty())
        shown.append(m_review);

    // Past the rows in reach, rows and headings are only counted, for the
    // blank that holds their place; the task just added is found among them.
    const std::optional<QString> added = m_page.newTask().addedTaskId();
    // The place of the added task among all tasks counted, built or not, with headings left out.
    // It stays empty when the task is not listed.
    std::optional<int> addedIndex;
    int position = 0;
    int placed = 0;
    int unbuilt = 0;
    // Only task rows use up the reach. With a reach of 40 and sections of 30 and 20 tasks, both
    // headings and 40 rows are built, and the last 10 tasks are just counted.
    const auto inReach = [&] { return placed < m_reach->count(); };
    QSet<QString> keptRows;
    QSet<QString> keptHeadings;
    bool showsNewTaskLine = false;
    const auto placeTasks = [&](const QList<TaskItem> &tasks) {
        for (const TaskItem &task : tasks) {
            if (added == task.id)
                addedIndex = position;
            ++position;
            if (!inReach()) {
                ++unbuilt;
                continue;
            }
            shown.append(placeRow(task));
            keptRows.insert(task.id);
            ++placed;
        }
    };
    for (const tasklist::Section &section : tasklist::sections({.pinnedToday = today,
                                            .pinnedThisWeek = week,
                                            .grouped = grouped,
                                            .isWyrleScope = isWyrle,
                                            .hasLoaded = list.hasLoaded()})) {
        if (inReach()) {
            shown.append(heading(section.key, section.title));
            keptHeadings.insert(section.key);
            if (section.showsNewTaskLine) {
                // Made on first need and put back on later redraws, so the line is not replaced
                // while it is in use.
                if (!m_newTaskLine)
                    m_newTaskLine = new NewTaskLine(m_page, m_column);
                shown.append(m_newTaskLine);
                showsNewTaskLine = true;
            }
        } else {
            ++unbuilt;
        }
        placeTasks(section.tasks);
    }
    const QList<TaskItem> done = tasklist::doneTasks(grouped);
    if (!done.isEmpty()) {
        // The count comes from all finished tasks, so it is right even while they are hidden or
        // out of reach.
        m_doneToggle->setState(done.size(), m_page.showsDone());
        if (inReach())
            shown.append(m_doneToggle);
        else
            ++unbuilt;
        // Hidden finished tasks are not counted at all: they add nothing to the blank, and an
        // added task among them is not found.
        if (m_page.showsDone())
            placeTasks(done);
    }
    if (unbuilt > 0) {
        // Keeps the scroll range near its final length: 10 items still to build make a blank of
        // 360. It goes last, below the built rows.
        m_rest->setFixedHeight(unbuilt * taskListUnbuiltRowHeight);
        shown.append(m_rest);
    }

    // Lay the kept widgets out again in order; what left is dropped.
    while (QLayoutItem *item = m_stack->takeAt(0))
        delete item;
    // Deleting the layout items above left the widgets alone, as they belong to the column, so the
    // same ones can be added again in their new order.
    for (QWidget *widget : shown)
        m_stack->addWidget(widget);
    // Holds a short list at the top. The stretch is a layout item too, so the next redraw takes it
    // out with the others and they do not pile up.
    m_stack->addStretch();
    // These four live as long as the view and are merely hidden. Out of the layout but visible,
    // they would still be painted at their old place.
    for (QWidget *widget : {m_empty, static_cast<QWidget *>(m_review), static_cast<QWidget *>(m_doneToggle), m_rest})
        widget->setVisible(shown.contains(widget));
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (keptRows.contains(it.key())) {
            // A row made after the column was shown starts hidden.
            it.value()->show();
            ++it;
            continue;
        }
        // Hidden at once but deleted later, since the redraw may have been set off from within the
        // row itself. erase() hands back the next entry, so the loop goes on without a step of its
        // own.
        it.value()->hide();
        it.value()->deleteLater();
        it = m_rows.erase(it);
    }
    for (auto it = m_headings.begin(); it != m_headings.end();) {
        if (keptHeadings.contains(it.key())) {
            it.value()->show();
            ++it;
            continue;
        }
        it.value()->hide();
        it.value()->deleteLater();
        it = m_headings.erase(it);
    }
    if (m_newTaskLine && !showsNewTaskLine) {
        m_newTaskLine->hide();
        m_newTaskLine->deleteLater();
        // Cleared so that the next section asking for a line gets a new one, not the one about to
        // be deleted.
        m_newTaskLine = nullptr;
    } else if (m_newTaskLine) {
        m_newTaskLine->show();
    }
    // The request is used up by this redraw even when no added task is known, so it cannot scroll
    // the list at some later time.
    if (!std::exchange(m_revealsAdded, false) || !added)
        return;
    // Three cases: a built row is revealed now; a row beyond the reach, such as index 55 with a
    // reach of 40, asks for more rows first; a task not listed drops the request.
    if (m_rows.contains(*added)) {
        revealTaskView(*m_rows.value(*added));
    } else if (addedIndex) {
        // Built by the next redraw, which reveals it.
        m_revealsAdded = true;
        // Comes after the flag is set again, so a redraw that follows from the growth finds the
        // request waiting.
        m_reach->reach(*addedIndex);
    }
}

} // namespace quorell

#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtWidgets/QScrollArea>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace quorell {

class AppMentionsSection;
class Clock;
class NewTaskLine;
class RowsInReach;
class ScrollPlaceKeeper;
class SlackMentionsSection;
class TaskContentRedraws;
class TaskDoneToggle;
class TaskReviewPrompt;
class TaskRow;
class TasksPageModel;
struct TaskItem;

// The tasks page's list: the empty state, the Slack and connected-app
// mentions, "Still on today?", the Today and This week pins, the groups and
// the collapsible Done section, in a column at most 780 wide. Every publish
// of the page or its list redraws it once; rows, headings and the new-task
// line are kept by identity, so focus, hover and scroll survive, and
// mentions arriving above the rows a person reads leave those rows where
// they are. A long list builds the rows in reach of the viewport and more as
// a person scrolls or tabs down (RowsInReach). The row of a task the
// new-task line adds is built, and scrolls into view, marked. Object name
// "tasks-list".
class TaskListContent final : public QScrollArea
{
    Q_OBJECT

public:
    TaskListContent(TasksPageModel &page, const Clock &clock, QWidget *parent = nullptr);
    ~TaskListContent() override;

    // The row of a task, once built.
    TaskRow *row(const QString &taskId) const { return m_rows.value(taskId); }
    NewTaskLine *newTaskLine() const { return m_newTaskLine; }
    TaskDoneToggle &doneToggle() const { return *m_doneToggle; }

private:
    void redraw();
    QLabel *heading(const QString &key, const QString &title);
    TaskRow *placeRow(const TaskItem &task);

    TasksPageModel &m_page;
    QWidget *m_column;
    QVBoxLayout *m_stack;
    QWidget *m_empty;
    QLabel *m_emptyDescription;
    SlackMentionsSection *m_slack;
    AppMentionsSection *m_apps;
    TaskReviewPrompt *m_review;
    TaskDoneToggle *m_doneToggle;
    NewTaskLine *m_newTaskLine = nullptr;
    QHash<QString, QLabel *> m_headings;
    QHash<QString, TaskRow *> m_rows;
    TaskContentRedraws *m_redraws = nullptr;
    // The next redraw brings the task just added into view.
    bool m_revealsAdded = false;
    // Holds the place of the rows past those built.
    QWidget *m_rest;
    RowsInReach *m_reach;
    // Goes with the members, before the content it follows does.
    std::unique_ptr<ScrollPlaceKeeper> m_placeKeeper;
};

} // namespace quorell

#pragma once

#include <QtCore/QList>
#include <QtWidgets/QScrollArea>

#include <memory>

class QHBoxLayout;

namespace quorell {

class AppMentionsSection;
class BoardColumnView;
class Clock;
class NewTaskLine;
class RowsInReach;
class ScrollPlaceKeeper;
class SlackMentionsSection;
class TaskContentRedraws;
class TaskDoneToggle;
class TasksPageModel;

// The tasks page's board: the Slack and connected-app mentions over the
// four columns, side by side in a row that scrolls sideways once a column
// would be narrower than 220 (TaskBoardPage shows its scroll bar); the page
// scrolls down past the tallest column.
// "To do" starts with the new-task line under its title; the Done column
// folds to its toggle while finished tasks are hidden. Every
// publish refills the columns once, their cards kept by task id; a long
// column builds the cards in reach of the viewport and more as a person
// scrolls or tabs down (RowsInReach). A task id
// dropped on a column moves that task there. The card of a task the
// new-task line adds scrolls into view, marked. Mentions arriving above the
// cards a person reads leave those cards where they are.
class TaskBoardContent final : public QScrollArea
{
    Q_OBJECT

public:
    TaskBoardContent(TasksPageModel &page, const Clock &clock, QWidget *parent = nullptr);
    ~TaskBoardContent() override;

    BoardColumnView &column(qsizetype index) const { return *m_columns.at(index); }
    // The row of columns, which scrolls sideways by a bar of the page's.
    QScrollArea &row() const { return *m_row; }
    NewTaskLine *newTaskLine() const;
    TaskDoneToggle &doneToggle() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();

    TasksPageModel &m_page;
    SlackMentionsSection *m_slack;
    AppMentionsSection *m_apps;
    QScrollArea *m_row;
    QHBoxLayout *m_side;
    QList<BoardColumnView *> m_columns;
    // Beside each column, how many of its cards are built.
    QList<RowsInReach *> m_reaches;
    TaskContentRedraws *m_redraws = nullptr;
    // The next redraw brings the task just added into view.
    bool m_revealsAdded = false;
    // Goes with the members, before the content it follows does.
    std::unique_ptr<ScrollPlaceKeeper> m_placeKeeper;
};

} // namespace quorell

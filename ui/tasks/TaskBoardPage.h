#pragma once

#include <QtWidgets/QWidget>

class QHBoxLayout;
class QScrollBar;

namespace quorell {

class Clock;
class TaskBoardContent;
class TasksPageModel;

// The tasks page's board as it is placed: the board's content over the
// sideways scroll bar of its row of columns. The row stands as tall as its
// tallest column, so its own bar would lie below the page's edge: this one
// stays in sight at the page's foot, under the row, while the columns are
// wider than the row, and none shows while they fit.
class TaskBoardPage final : public QWidget
{
    Q_OBJECT

public:
    TaskBoardPage(TasksPageModel &page, const Clock &clock, QWidget *parent = nullptr);

    TaskBoardContent &content() const { return *m_content; }
    QScrollBar &sideways() const { return *m_sideways; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Under the row, as wide as it; shown while it scrolls.
    void placeSideways();

    TaskBoardContent *m_content;
    QScrollBar *m_sideways;
    QHBoxLayout *m_foot = nullptr;
};

} // namespace quorell

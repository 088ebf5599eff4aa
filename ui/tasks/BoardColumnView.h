#pragma once

#include "ui/tasks/TaskCard.h"
#include "viewmodels/tasks/BoardColumn.h"
#include "viewmodels/tasks/TaskTimeSource.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QSpacerItem;
class QVBoxLayout;

namespace quorell {

class TaskDoneToggle;

// One column of the tasks board, top to bottom: its header (a stage's title,
// or the Done column's toggle), what the board puts above the cards (the
// new-task line of "To do"), then its cards, kept by task id across updates,
// and empty room as tall as the cards of its tasks still to make.
// A collapsed column shows its header alone and keeps only that height. A
// task id dropped on it as plain text goes to onDropTask, which tells
// whether it moved a task. Object name "board-column:<column id>", read as
// "<title>, <n> task(s)" over every task it holds, also while collapsed.
class BoardColumnView final : public QWidget
{
    Q_OBJECT

public:
    BoardColumnView(BoardColumn column, TaskTimeSource time, std::function<bool(const QString &taskId)> onDropTask,
        QWidget *parent = nullptr);

    const BoardColumn &column() const { return m_column; }
    // The Done column's header; none in a stage column.
    TaskDoneToggle *doneToggle() const { return m_doneToggle; }

    // Shown between the header and the cards; the column owns it, and a
    // widget given before is removed. Null leaves the place empty.
    void setAboveCards(QWidget *widget);
    QWidget *aboveCards() const { return m_aboveCards; }

    // The cards in order, then the room of unbuilt more tasks; a card whose
    // task is still shown stays the same widget.
    void setCards(QList<TaskCardFields> cards, int unbuilt = 0);
    QList<TaskCard *> cards() const { return m_shown; }
    TaskCard *card(const QString &taskId) const;
    // The blank under the cards that holds the place of the tasks not built.
    QWidget &unbuiltCards() const { return *m_rest; }

    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }

    // What a drop of that text does, and whether it moved a task: the seam
    // the drop event and tests share.
    bool dropTask(const QString &taskId);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyCollapsed();

    BoardColumn m_column;
    TaskTimeSource m_time;
    std::function<bool(const QString &)> m_onDropTask;
    TaskDoneToggle *m_doneToggle = nullptr;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_aboveCards;
    QWidget *m_cardsBox;
    QVBoxLayout *m_cards;
    QWidget *m_rest;
    QSpacerItem *m_room;
    QList<TaskCard *> m_shown;
    bool m_collapsed = false;
};

} // namespace quorell

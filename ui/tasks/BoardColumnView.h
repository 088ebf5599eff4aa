#pragma once

#include "ui/tasks/TaskCard.h"
#include "viewmodels/tasks/BoardColumn.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace quorell {

// One column of the tasks board: its title and count over its cards, kept by
// task id across updates. A task id dropped on it as plain text goes to
// onDropTask. Object name "board-column:<column id>".
class BoardColumnView final : public QWidget
{
    Q_OBJECT

public:
    BoardColumnView(BoardColumn column, std::function<void(const QString &taskId)> onDropTask,
        QWidget *parent = nullptr);

    const BoardColumn &column() const { return m_column; }
    // The cards in order; a card whose task is still shown stays the same widget.
    void setCards(const QList<TaskCardFields> &cards);
    TaskCard *card(const QString &taskId) const;

    // What a drop of that text does: the seam the drop event and tests share.
    void dropTask(const QString &taskId);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    BoardColumn m_column;
    std::function<void(const QString &)> m_onDropTask;
    QLabel *m_title;
    QVBoxLayout *m_cards;
    QList<TaskCard *> m_shown;
    bool m_dropTarget = false;
};

} // namespace quorell

#include "ui/tasks/BoardColumnView.h"

#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

BoardColumnView::BoardColumnView(BoardColumn column, std::function<void(const QString &)> onDropTask, QWidget *parent)
    : QWidget(parent)
    , m_column(std::move(column))
    , m_onDropTask(std::move(onDropTask))
    , m_title(new QLabel(m_column.title(), this))
    , m_cards(new QVBoxLayout)
{
    setObjectName(QStringLiteral("board-column:") + m_column.id());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addLayout(m_cards);
    layout->addStretch();
}

void BoardColumnView::setCards(const QList<TaskCardFields> &) {}

TaskCard *BoardColumnView::card(const QString &) const
{
    return nullptr;
}

void BoardColumnView::dropTask(const QString &) {}

void BoardColumnView::dragEnterEvent(QDragEnterEvent *event)
{
    QWidget::dragEnterEvent(event);
}

void BoardColumnView::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
}

void BoardColumnView::dropEvent(QDropEvent *event)
{
    QWidget::dropEvent(event);
}

void BoardColumnView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
}

} // namespace quorell

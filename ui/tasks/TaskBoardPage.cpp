/*
 * Ties the hidden horizontal scroll bar of the board's row to a second bar at the foot of the
 * page. Range and steps pass from the row's bar to the page's, while the value passes both ways,
 * so scrolling either one moves the other. The row's resizes and moves are watched too, to keep
 * the foot bar lined up under it.
 */
#include "ui/tasks/TaskBoardPage.h"

#include "ui/design/SteadyScrollBar.h"
#include "ui/tasks/TaskBoardContent.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

TaskBoardPage::TaskBoardPage(TasksPageModel &page, const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_content(new TaskBoardContent(page, clock, this))
    , m_sideways(new SteadyScrollBar(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("TaskBoardPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_content, 1);
    m_foot = new QHBoxLayout;
    m_foot->addWidget(m_sideways);
    layout->addLayout(m_foot);
    m_sideways->setObjectName(QStringLiteral("tasks-board-sideways"));
    // The cards are the stops; Tab scrolls each into view.
    m_sideways->setFocusPolicy(Qt::NoFocus);
    m_sideways->hide();

    QScrollBar *row = m_content->row().horizontalScrollBar();
    connect(row, &QScrollBar::rangeChanged, this, [this, row](int minimum, int maximum) {
        m_sideways->setRange(minimum, maximum);
        m_sideways->setPageStep(row->pageStep());
        m_sideways->setSingleStep(row->singleStep());
        placeSideways();
    });
    // The two value connections form a loop that ends by itself: setValue emits valueChanged only
    // when the value differs.
    connect(row, &QScrollBar::valueChanged, m_sideways, &QScrollBar::setValue);
    connect(m_sideways, &QScrollBar::valueChanged, row, &QScrollBar::setValue);
    m_content->row().installEventFilter(this);
}

bool TaskBoardPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_content->row() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeSideways();
    return QWidget::eventFilter(watched, event);
}

void TaskBoardPage::placeSideways()
{
    const QScrollArea &row = m_content->row();
    m_sideways->setVisible(row.horizontalScrollBar()->maximum() > row.horizontalScrollBar()->minimum());
    // The foot's side margins line its bar up with the row: a row at 24 and 900 wide in a page 960
    // wide gives margins of 24 and 36. A row reaching past the page's right edge gives 0 rather
    // than a negative margin.
    const int left = row.mapTo(this, QPoint()).x();
    m_foot->setContentsMargins(left, 0, std::max(0, width() - left - row.width()), 0);
}

} // namespace quorell

#include "ui/design/RowsInReach.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>


namespace quorell {

namespace {

// Each level's layout posts the request of the level around it: enough
// rounds for a row in its column, in a board's row, in the page.
constexpr int rowsInReachLayoutRounds = 6;
// How far past the viewport's foot rows are built: more than a turn of the
// wheel, so scrolling never shows the blank.
constexpr int rowsInReachLookahead = 120;

} // namespace

RowsInReach::RowsInReach(QScrollArea &area, const QWidget &rest, int firstCount)
    : QObject(&area), m_area(area), m_viewport(area.viewport()), m_rest(&rest), m_step(firstCount), m_count(firstCount)
{
    connect(area.verticalScrollBar(), &QScrollBar::valueChanged, this, &RowsInReach::scheduleCheck);
    // The content was laid out again: where the blank now lies.
    connect(area.verticalScrollBar(), &QScrollBar::rangeChanged, this, &RowsInReach::scheduleCheck);
    area.viewport()->installEventFilter(this);
}

void RowsInReach::reach(int index)
{
    if (index < m_count)
        return;
    m_count = index + 1;
    Q_EMIT grown();
}

bool RowsInReach::eventFilter(QObject *watched, QEvent *event)
{
    // Not the area's own viewport(): the filter still sees events while the area goes.
    if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        scheduleCheck();
    return QObject::eventFilter(watched, event);
}

// Measured once the event loop comes round, after the rows just built have
// been laid out, so a blank not yet moved down does not look near.
void RowsInReach::scheduleCheck()
{
    if (m_checkQueued)
        return;
    m_checkQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_checkQueued = false;
        check();
    }, Qt::QueuedConnection);
}

void RowsInReach::check()
{
    // Unplaced or hidden, the blank's place says nothing.
    if (!m_rest || !m_rest->isVisible() || !m_area.widget() || !m_area.isVisible())
        return;
    for (int round = 0; round < rowsInReachLayoutRounds; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int viewportHeight = m_area.viewport()->height();
    const int restTop = m_rest->mapTo(m_area.widget(), QPoint(0, 0)).y() - m_area.verticalScrollBar()->value();
    if (restTop > viewportHeight + rowsInReachLookahead)
        return;
    m_count += m_step;
    Q_EMIT grown();
    // After the view built them: rows as tall as guessed move nothing.
    scheduleCheck();
}

} // namespace quorell

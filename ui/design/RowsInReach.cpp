#include "ui/design/RowsInReach.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>

namespace quorell {

namespace {

// Each level's layout posts the request of the level around it: enough
// rounds for a row in its column, in a board's row, in the page.
constexpr int rowsInReachLayoutRounds = 6;

constexpr char restProperty[] = "quorellRowsInReachRest";

} // namespace

RowsInReach::RowsInReach(QAbstractScrollArea &area, QWidget &rest, int step, Lookahead lookahead, QObject *parent)
    : QObject(parent)
    , m_area(area)
    , m_viewport(area.viewport())
    , m_rest(&rest)
    , m_step(step)
    , m_lookahead(lookahead)
    , m_count(step)
{
    connect(area.verticalScrollBar(), &QScrollBar::valueChanged, this, &RowsInReach::scheduleCheck);
    // The content was laid out again: where the rest now lies.
    connect(area.verticalScrollBar(), &QScrollBar::rangeChanged, this, &RowsInReach::scheduleCheck);
    area.viewport()->installEventFilter(this);
    rest.setProperty(restProperty, true);
}

bool RowsInReach::isRest(const QWidget &widget)
{
    return widget.property(restProperty).toBool();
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
// been laid out, so a rest not yet moved down does not look near.
void RowsInReach::scheduleCheck()
{
    if (m_checkQueued)
        return;
    m_checkQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_checkQueued = false;
            check();
        },
        Qt::QueuedConnection);
}

void RowsInReach::check()
{
    QWidget *viewport = m_area.viewport();
    // Unplaced or hidden, the rest's place says nothing.
    if (!m_rest || !m_rest->isVisible() || !m_area.isVisible() || !viewport->isAncestorOf(m_rest))
        return;
    for (int round = 0; round < rowsInReachLayoutRounds; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int height = viewport->height();
    const int lookahead = m_lookahead.pixels + m_lookahead.viewports * height;
    if (m_rest->mapTo(viewport, QPoint(0, 0)).y() > height + lookahead)
        return;
    m_count += m_step;
    Q_EMIT grown();
    // After the view built them: rows as tall as guessed move nothing.
    scheduleCheck();
}

} // namespace quorell

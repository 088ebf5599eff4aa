/*
 * Shows a section's threads as a list that takes the full height of its rows and leaves scrolling
 * to its surroundings. The model keeps the rows and gets their heights from the delegate through a
 * callback; the delegate also paints them. Changes in the model, the width or the font meet in
 * rowsChanged(), which drops stale accessibility rows, takes the new total height and starts or
 * stops the repaint timer. Clicks, Return and the accessible press action go through chooseRow(),
 * which reports the thread's id by signal.
 */
#include "ui/sidebar/ShellSidebarThreadRowsView.h"

#include "ui/sidebar/ShellSidebarThreadListModel.h"
#include "ui/sidebar/ShellSidebarThreadRowDelegate.h"
#include "ui/sidebar/ShellSidebarThreadRowsAccessible.h"

#include <QtCore/QTimeZone>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>

namespace quorell {

namespace {

// About 30 repaints a second (1000 / 33) for rows whose activity is moving.
constexpr int threadRowsFrameMilliseconds = 33;

} // namespace

ShellSidebarThreadRowsView::ShellSidebarThreadRowsView(const Clock &clock, QWidget *parent)
    : QListView(parent)
    , m_rows(new ShellSidebarThreadListModel(this))
    , m_delegate(new ShellSidebarThreadRowDelegate(clock, *this))
    , m_frames(new QTimer(this))
{
    ShellSidebarThreadRowsAccessible::install();
    // The model measures with the delegate's own rowHeight(), so the total that rowsChanged()
    // reads follows the delegate's fonts and the given width.
    m_rows->setRowMeasure(
        [this](const ShellSidebarThreadRowValues &values, int width) { return m_delegate->rowHeight(values, width); });
    setModel(m_rows);
    setItemDelegate(m_delegate);
    // The column scrolls; the view is as tall as its rows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With a fixed vertical policy a layout gives the view the height in sizeHint(), which is
    // m_contentHeight.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFrameShape(QFrame::NoFrame);
    // The selected row is kept by the model (isSelected()), not by Qt's selection. The current
    // index still moves and serves the keys and the keyboard's context menu.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    // A click chooses a row without taking the focus from where the user works.
    setFocusPolicy(Qt::TabFocus);
    // The column behind shows through.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);

    m_frames->setInterval(threadRowsFrameMilliseconds);
    connect(m_frames, &QTimer::timeout, this, &ShellSidebarThreadRowsView::repaintTurningRows);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) { chooseRow(index.row()); });
    // Connected after setModel(), so the list's own slots for these signals run before
    // rowsChanged(), as Qt calls slots in the order of connection.
    connect(m_rows, &QAbstractItemModel::rowsInserted, this, &ShellSidebarThreadRowsView::rowsChanged);
    connect(m_rows, &QAbstractItemModel::rowsRemoved, this, &ShellSidebarThreadRowsView::rowsChanged);
    connect(m_rows, &QAbstractItemModel::rowsMoved, this, &ShellSidebarThreadRowsView::rowsChanged);
    connect(m_rows, &QAbstractItemModel::modelReset, this, &ShellSidebarThreadRowsView::rowsChanged);
    connect(m_rows, &QAbstractItemModel::layoutChanged, this, &ShellSidebarThreadRowsView::rowsChanged);
    connect(m_rows, &QAbstractItemModel::dataChanged, this, &ShellSidebarThreadRowsView::rowsChanged);
}

ShellSidebarThreadRowsView::~ShellSidebarThreadRowsView() = default;

// An empty id stands for "no row"; chooseRow() and contextMenuEvent() then send no signal, which
// covers a current row of -1.
QString ShellSidebarThreadRowsView::threadIdAt(const QModelIndex &index) const
{
    return index.isValid() ? m_rows->rowValues(index.row()).thread->id : QString();
}

QRect ShellSidebarThreadRowsView::rowRect(int row) const
{
    return row >= 0 && row < m_rows->rowCount() ? visualRect(m_rows->index(row)) : QRect();
}

QSize ShellSidebarThreadRowsView::sizeHint() const
{
    return {QListView::sizeHint().width(), m_contentHeight};
}

QSize ShellSidebarThreadRowsView::minimumSizeHint() const
{
    // A width of 0 lets the column shrink the view freely, while the height still keeps the rows
    // from being cut.
    return {0, m_contentHeight};
}

void ShellSidebarThreadRowsView::chooseRow(int row)
{
    if (const QString id = threadIdAt(m_rows->index(row)); !id.isEmpty())
        Q_EMIT rowChosen(id);
}

void ShellSidebarThreadRowsView::rowsChanged()
{
    // Asking for the interface would create one, so this is skipped while no assistive tool is
    // active. The kept children stand for row numbers, which may now mean other threads.
    if (QAccessible::isActive()) {
        if (auto *accessible =
                dynamic_cast<ShellSidebarThreadRowsAccessible *>(QAccessible::queryAccessibleInterface(this)))
            accessible->forgetRows();
    }
    m_rows->setMeasuredWidth(viewport()->width());
    // updateGeometry() can bring a resize, and resizeEvent() calls back here. The round ends
    // because the height then equals m_contentHeight: going from 120 to 150 asks for a new layout
    // once, and the second pass finds 150 again.
    if (const int height = m_rows->rowsHeight(); height != m_contentHeight) {
        m_contentHeight = height;
        updateGeometry();
    }
    updateAnimation();
}

void ShellSidebarThreadRowsView::updateAnimation()
{
    // Called after row changes as well as on show and hide, since either can start or end the need
    // for frames.
    if (isVisible() && m_rows->hasMovingRows())
        m_frames->start();
    else
        m_frames->stop();
}

void ShellSidebarThreadRowsView::repaintTurningRows()
{
    // The visible region leaves out what the parents clip, so rows scrolled out of the column cost
    // no repaint: with 0 to 299 showing, a moving row at 400 is skipped.
    const QRect shown = viewport()->visibleRegion().boundingRect();
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        const std::optional<ConversationActivity> &activity = m_rows->rowValues(row).activity;
        if (!activity || activity->kind != ConversationActivity::Kind::moving)
            continue;
        if (const QRect rect = rowRect(row); rect.intersects(shown))
            viewport()->update(rect);
    }
}

bool ShellSidebarThreadRowsView::event(QEvent *event)
{
    // The selected row's fill is the accent only while the window is key.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        viewport()->update();
    return QListView::event(event);
}

void ShellSidebarThreadRowsView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // The order matters: the delegate needs the new fonts before the model measures with them,
        // and rowsChanged() needs the new heights before it reads their sum.
        m_delegate->updateFonts();
        m_rows->remeasureRows();
        scheduleDelayedItemsLayout();
        rowsChanged();
    }
    QListView::changeEvent(event);
}

void ShellSidebarThreadRowsView::keyPressEvent(QKeyEvent *event)
{
    // The row is -1 when there is no current one. Return then chooses nothing, and Up leaves the
    // list as it does from row 0.
    const int current = currentIndex().row();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        chooseRow(current);
        return;
    case Qt::Key_Up:
        if (current <= 0) {
            focusPreviousChild();
            return;
        }
        break;
    case Qt::Key_Down:
        // With three rows, Down leaves the list from row 2. In an empty list -1 >= -1 holds, so
        // the focus moves on there too.
        if (current >= m_rows->rowCount() - 1) {
            focusNextChild();
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void ShellSidebarThreadRowsView::contextMenuEvent(QContextMenuEvent *event)
{
    const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
    // A menu asked for by keyboard has no useful pointer position, so it belongs to the current
    // row and opens at that row's centre.
    const QModelIndex index = byMouse ? indexAt(event->pos()) : currentIndex();
    if (const QString id = threadIdAt(index); !id.isEmpty()) {
        Q_EMIT menuRequested(id, byMouse ? event->globalPos() : viewport()->mapToGlobal(rowRect(index.row()).center()));
    }
    // Accepted even when no row was hit, so that the request does not go on to the parent widget.
    event->accept();
}

void ShellSidebarThreadRowsView::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    updateAnimation();
}

void ShellSidebarThreadRowsView::hideEvent(QHideEvent *event)
{
    QListView::hideEvent(event);
    updateAnimation();
}

void ShellSidebarThreadRowsView::paintEvent(QPaintEvent *event)
{
    // One zone lookup serves the whole paint. Clearing it afterwards means that a change of the
    // system's zone is picked up by the next paint.
    m_delegate->setPaintZone(QTimeZone::systemTimeZone());
    QListView::paintEvent(event);
    m_delegate->setPaintZone(std::nullopt);
}

void ShellSidebarThreadRowsView::resizeEvent(QResizeEvent *event)
{
    // Before the list's own layout, which reads the kept heights.
    m_rows->setMeasuredWidth(viewport()->width());
    QListView::resizeEvent(event);
    // Only the width moves rows: the height follows them. Laid out before
    // the next paint, where the list's own adjusting would wait a tenth of a
    // second and paint the rows twice.
    if (event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
    rowsChanged();
}

} // namespace quorell

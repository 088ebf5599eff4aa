#include "ui/design/ReachedRows.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/AccessibleOrder.h"
#include "ui/design/RowsInReach.h"

#include <QtCore/QSet>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace quorell {

ReachedRows::ReachedRows(int spacing, QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_room(new QWidget(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
    m_room->setObjectName(QStringLiteral("reachedRowsRoom"));
    hideFromAccessibility(*m_room);
    m_room->hide();
    m_column->addWidget(m_room);
}

void ReachedRows::setRows(QList<Row> rows)
{
    m_rows = std::move(rows);
    makeReachedRows();
    queueCheck();
}

void ReachedRows::makeReachedRows()
{
    QHash<QString, QWidget *> made;
    QSet<QString> keptByBuilder;
    QStringList order;
    QList<QWidget *> placed;
    const qsizetype reachedCount = reached();
    for (qsizetype i = 0; i < reachedCount; ++i) {
        const Row &row = m_rows.at(i);
        // A list shows each id once.
        if (made.contains(row.id))
            continue;
        QWidget *reused = m_made.take(row.id);
        QWidget *built = row.build(reused, this);
        if (reused && built != reused)
            release(row.id, reused);
        if (!built)
            continue;
        made.insert(row.id, built);
        if (row.keptByBuilder)
            keptByBuilder.insert(row.id);
        order.append(row.id);
        placed.append(built);
    }
    for (auto it = m_made.cbegin(); it != m_made.cend(); ++it)
        release(it.key(), it.value());
    m_made = std::move(made);
    m_keptByBuilder = std::move(keptByBuilder);
    m_madeOrder = std::move(order);
    placeRows(placed);
    keepRoom();
    // An empty column takes no room, nor spacing, in its parent's layout.
    setVisible(!m_madeOrder.isEmpty() || !m_room->isHidden());
}

void ReachedRows::placeRows(const QList<QWidget *> &rows)
{
    // The room stays the last item.
    bool same = m_column->count() == rows.size() + 1;
    for (qsizetype i = 0; same && i < rows.size(); ++i)
        same = m_column->itemAt(int(i))->widget() == rows[i];
    if (same)
        return;
    while (m_column->count() > 1) {
        // The layout hands its item over; the widget stays this column's child.
        const std::unique_ptr<QLayoutItem> item(m_column->takeAt(0));
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        m_column->insertWidget(int(i), rows[i]);
        rows[i]->show();
    }
    // Rows kept from the start and rows made later are read in the column's order.
    orderChildrenAsLaidOut(*this);
}

void ReachedRows::release(const QString &id, QWidget *widget)
{
    m_column->removeWidget(widget);
    widget->hide();
    if (!m_keptByBuilder.contains(id))
        widget->deleteLater();
}

void ReachedRows::keepRoom()
{
    const qsizetype unmade = m_rows.size() - reached();
    if (unmade <= 0 || m_made.isEmpty()) {
        m_room->hide();
        return;
    }
    // The rest take about what the rows made take, on average.
    const qint64 made = madeHeight() + m_column->spacing();
    const qint64 room = made * unmade / m_made.size();
    m_room->setFixedHeight(int(std::min<qint64>(room, QWIDGETSIZE_MAX)));
    m_room->show();
}

void ReachedRows::queueCheck()
{
    if (std::exchange(m_checkQueued, true))
        return;
    QMetaObject::invokeMethod(this, &ReachedRows::checkReach, Qt::QueuedConnection);
}

void ReachedRows::checkReach()
{
    m_checkQueued = false;
    if (isComplete())
        return;
    if (!m_reach && !followScrollArea()) {
        m_everyRow = true;
        makeReachedRows();
        return;
    }
    if (!isVisible())
        return;
    // At another width the rows made may take another height.
    keepRoom();
    m_reach->check();
}

bool ReachedRows::followScrollArea()
{
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(ancestor);
        if (!area)
            continue;
        if (!area->viewport()->isAncestorOf(this))
            return false;
        m_reach = new RowsInReach(*area, *m_room, batchSize, RowsInReach::Lookahead{.viewports = 1}, this);
        connect(m_reach, &RowsInReach::grown, this, &ReachedRows::makeReachedRows);
        return true;
    }
    return false;
}

qsizetype ReachedRows::reached() const
{
    if (m_everyRow)
        return m_rows.size();
    return std::min<qsizetype>(m_reach ? m_reach->count() : batchSize, m_rows.size());
}

int ReachedRows::madeHeight() const
{
    // Measured by the rows' own heights, which hold before the layout has
    // placed rows just made; an old width only makes the rows seem taller.
    const int column =
        m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(width()) : m_column->totalSizeHint().height();
    return m_room->isHidden() ? column : column - m_room->minimumHeight() - m_column->spacing();
}

void ReachedRows::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    queueCheck();
}

void ReachedRows::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    queueCheck();
}

} // namespace quorell

/*
 * Switches a single box layout between a row and a column by comparing the children's preferred
 * width with the width at hand. Each resize leads to arrange, which alone changes the direction,
 * so isStacked can read the state back from the layout.
 */
#include "ui/cards/AssetFittingRow.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QBoxLayout>

#include <algorithm>

namespace quorell {

AssetFittingRow::AssetFittingRow(int spacing, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    // Our own minimum below; the layout would ask for the whole row.
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_layout->addStretch(1);
}

void AssetFittingRow::addWidget(QWidget *widget)
{
    // Inserted before the trailing stretch, which must stay last.
    m_layout->insertWidget(m_layout->count() - 1, widget, 0, isStacked() ? Qt::AlignLeft : Qt::AlignVCenter);
    updateGeometry();
}

void AssetFittingRow::setAlwaysStacked(bool stacked)
{
    m_alwaysStacked = stacked;
    arrange(width());
}

bool AssetFittingRow::isStacked() const
{
    return m_layout->direction() == QBoxLayout::TopToBottom;
}

// Reports the widest child, not the whole row; otherwise a parent could not shrink it far enough
// to stack.
QSize AssetFittingRow::minimumSizeHint() const
{
    int widest = 0;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget *w = m_layout->itemAt(i)->widget(); w && !w->isHidden())
            widest = std::max(widest, w->minimumSizeHint().width());
    }
    return {widest, m_layout->minimumSize().height()};
}

void AssetFittingRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width());
}

// isHidden is false for children merely awaiting their parent's show, so they count. Widths 80,
// 100 and 60 with spacing 8 need 256: at 255 they stack.
int AssetFittingRow::rowWidth() const
{
    int total = 0;
    int shown = 0;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget *w = m_layout->itemAt(i)->widget(); w && !w->isHidden()) {
            total += w->sizeHint().width();
            ++shown;
        }
    }
    return total + std::max(0, shown - 1) * m_layout->spacing();
}

void AssetFittingRow::arrange(int width)
{
    const bool stack = m_alwaysStacked || rowWidth() > width;
    // Stops needless relayouts while resizing.
    if (stack == isStacked())
        return;
    m_layout->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget *w = m_layout->itemAt(i)->widget())
            m_layout->setAlignment(w, stack ? Qt::AlignLeft : Qt::AlignVCenter);
    }
    updateGeometry();
}

} // namespace quorell

/*
 * Sizes and places the first item of a list the layout owns. addItem takes an item over and takeAt
 * hands it back to the caller, and both invalidate the cached layout. heightForWidth and
 * setGeometry go through childSize, so the height asked for and the height given agree for the
 * same width.
 */
#include "ui/message/PersonBubbleLayout.h"

#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

namespace quorell {

PersonBubbleLayout::PersonBubbleLayout(QWidget *parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

PersonBubbleLayout::~PersonBubbleLayout() = default;

void PersonBubbleLayout::addItem(QLayoutItem *item)
{
    m_items.emplace_back(item);
    invalidate();
}

QLayoutItem *PersonBubbleLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[std::size_t(index)].get() : nullptr;
}

QLayoutItem *PersonBubbleLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    // Released before the erase: erasing a unique_ptr that still held the item would delete what
    // the caller is about to receive.
    QLayoutItem *const item = m_items[std::size_t(index)].release();
    m_items.erase(m_items.begin() + index);
    invalidate();
    return item;
}

int PersonBubbleLayout::count() const
{
    return int(m_items.size());
}

QSize PersonBubbleLayout::sizeHint() const
{
    return m_items.empty() ? QSize(0, 0) : m_items.front()->sizeHint();
}

QSize PersonBubbleLayout::minimumSize() const
{
    // Any width will do: the message wraps at 78 % of it.
    return m_items.empty() ? QSize(0, 0) : QSize(0, m_items.front()->minimumSize().height());
}

bool PersonBubbleLayout::hasHeightForWidth() const
{
    return !m_items.empty();
}

QSize PersonBubbleLayout::childSize(int width) const
{
    if (m_items.empty())
        return {0, 0};
    QLayoutItem &child = *m_items.front();
    const int offered = int(std::floor(std::max(0, width) * widthFactor));
    // The lower bound is capped at the offer because std::clamp needs low <= high. At width 501
    // the offer is floor(390.78) = 390: a hint of 600 gives 390, a hint of 200 stays 200, and a
    // minimum of 450 still gives 390.
    const int childWidth =
        std::clamp(child.sizeHint().width(), std::min(child.minimumSize().width(), offered), offered);
    const int childHeight = child.hasHeightForWidth() ? child.heightForWidth(childWidth) : child.sizeHint().height();
    return {childWidth, childHeight};
}

int PersonBubbleLayout::heightForWidth(int width) const
{
    return childSize(width).height();
}

void PersonBubbleLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    if (m_items.empty())
        return;
    const QSize size = childSize(rect.width());
    // QRect::right() is left + width - 1, so the 1 added back makes the child end flush with the
    // rectangle's edge.
    m_items.front()->setGeometry(QRect(QPoint(rect.right() + 1 - size.width(), rect.top()), size));
}

Qt::Orientations PersonBubbleLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

} // namespace quorell

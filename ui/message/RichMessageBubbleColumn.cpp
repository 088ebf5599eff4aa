/*
 * Stacks a bubble's children from top to bottom against one side. The column owns its layout
 * items, and adding or taking one invalidates the layout so that Qt asks for sizes again.
 * arranged() holds the placing rules, and both heightForWidth() and setGeometry() go through it,
 * so the height asked for and the frames handed out agree for the same width.
 */
#include "ui/message/RichMessageBubbleColumn.h"

#include <algorithm>

namespace quorell {

RichMessageBubbleColumn::RichMessageBubbleColumn(Qt::AlignmentFlag side, int spacing)
    : m_side(side)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

RichMessageBubbleColumn::~RichMessageBubbleColumn() = default;

void RichMessageBubbleColumn::addItem(QLayoutItem *item)
{
    m_items.emplace_back(item);
    invalidate();
}

int RichMessageBubbleColumn::count() const
{
    return int(m_items.size());
}

QLayoutItem *RichMessageBubbleColumn::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[size_t(index)].get() : nullptr;
}

QLayoutItem *RichMessageBubbleColumn::takeAt(int index)
{
    // An index out of range gives null, which is how Qt loops that empty a layout with takeAt(0)
    // come to an end.
    if (index < 0 || index >= count())
        return nullptr;
    // The item is released before its slot is erased, since erasing an owning slot would delete
    // it; the caller owns it from here.
    QLayoutItem *item = m_items[size_t(index)].release();
    m_items.erase(m_items.begin() + index);
    invalidate();
    return item;
}

// Returns one entry per item in the same order, so callers may pair them by index. In a column 300
// wide against the right, a child that prefers 120 gets x = 180; a 20 high child with spacing 6
// puts the next one at y = 26.
std::vector<std::optional<QRect>> RichMessageBubbleColumn::arranged(int width) const
{
    std::vector<std::optional<QRect>> frames;
    int y = 0;
    for (const auto &item : m_items) {
        if (item->isEmpty()) {
            frames.emplace_back(std::nullopt);
            continue;
        }
        int itemWidth = width;
        if (!(item->expandingDirections() & Qt::Horizontal))
            itemWidth = std::min(width, std::max(item->sizeHint().width(), item->minimumSize().width()));
        // The item's maximum is applied last, so it also caps a child that expands.
        itemWidth = std::min(std::max(itemWidth, 0), item->maximumSize().width());
        const int itemHeight = item->hasHeightForWidth() ? item->heightForWidth(itemWidth) : item->sizeHint().height();
        const int x = m_side == Qt::AlignRight ? width - itemWidth : 0;
        frames.emplace_back(QRect(x, y, itemWidth, itemHeight));
        // A shown child with nothing in it yet (thread cards still
        // resolving) takes no room and no spacing.
        if (itemHeight > 0)
            y += itemHeight + m_spacing;
    }
    return frames;
}

QSize RichMessageBubbleColumn::sizeHint() const
{
    int width = 0;
    for (const auto &item : m_items)
        if (!item->isEmpty())
            width = std::max(width, item->sizeHint().width());
    return {width, heightForWidth(width)};
}

QSize RichMessageBubbleColumn::minimumSize() const
{
    return {0, 0};
}

int RichMessageBubbleColumn::heightForWidth(int width) const
{
    int bottom = 0;
    for (const std::optional<QRect> &frame : arranged(width))
        if (frame && frame->height() > 0)
            bottom = std::max(bottom, frame->bottom() + 1);
    return bottom;
}

void RichMessageBubbleColumn::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const std::vector<std::optional<QRect>> frames = arranged(rect.width());
    for (size_t i = 0; i < m_items.size(); ++i)
        if (frames[i])
            m_items[i]->setGeometry(frames[i]->translated(rect.topLeft()));
}

} // namespace quorell

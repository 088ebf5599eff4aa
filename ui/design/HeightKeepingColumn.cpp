#include "ui/design/HeightKeepingColumn.h"

namespace quorell {

HeightKeepingColumn::HeightKeepingColumn(QWidget *parent)
    : QVBoxLayout(parent)
{
}

const HeightKeepingColumn::Heights &HeightKeepingColumn::heightsAt(int width) const
{
    for (const std::optional<Heights> &kept : m_kept) {
        if (kept && kept->width == width)
            return *kept;
    }
    std::optional<Heights> &slot = m_kept[m_next];
    m_next = (m_next + 1) % m_kept.size();
    slot = Heights{.width = width, .height = QVBoxLayout::heightForWidth(width)};
    // The box layout's least height asks its height again, which is kept now,
    // and reads what that pass at the same width left.
    slot->minimum = QVBoxLayout::minimumHeightForWidth(width);
    return *slot;
}

int HeightKeepingColumn::heightForWidth(int width) const
{
    return heightsAt(width).height;
}

int HeightKeepingColumn::minimumHeightForWidth(int width) const
{
    return heightsAt(width).minimum;
}

void HeightKeepingColumn::invalidate()
{
    m_kept = {};
    QVBoxLayout::invalidate();
}

} // namespace quorell

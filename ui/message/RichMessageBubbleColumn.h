#pragma once

#include <QtWidgets/QLayout>

#include <memory>
#include <optional>
#include <vector>

namespace quorell {

// The vertical stack of a bubble: children one under another against one
// side. A child that grows sideways takes the whole width; any other keeps
// its preferred width, at most the column's, and is as tall as its content
// is at that width (so wrapped text is never cut).
class RichMessageBubbleColumn final : public QLayout
{
public:
    RichMessageBubbleColumn(Qt::AlignmentFlag side, int spacing);
    ~RichMessageBubbleColumn() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    // Each shown item's frame in a column this wide, none for a hidden one.
    // A shown item with nothing in it yet still has its (empty) frame: left
    // with none it would keep its default size and lie over the column.
    std::vector<std::optional<QRect>> arranged(int width) const;

    Qt::AlignmentFlag m_side;
    int m_spacing;
    std::vector<std::unique_ptr<QLayoutItem>> m_items;
};

} // namespace quorell

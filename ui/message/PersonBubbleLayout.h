#pragma once

#include <QtWidgets/QLayout>

#include <memory>
#include <vector>

namespace quorell {

// Lays a person's message against the right edge: the layout takes all the
// width it is given, and its first item gets at most 78 % of it, at its own
// width when narrower, placed at the top-right corner. Further items are
// neither measured nor placed.
class PersonBubbleLayout final : public QLayout
{
    Q_OBJECT

public:
    static constexpr double widthFactor = 0.78;

    explicit PersonBubbleLayout(QWidget *parent = nullptr);
    ~PersonBubbleLayout() override;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;

    // Without a width: the first item's own size.
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override;
    // The first item's height at 78 % of the width.
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override;

    // The size the first item takes when the layout is `width` wide.
    QSize childSize(int width) const;

private:
    std::vector<std::unique_ptr<QLayoutItem>> m_items;
};

} // namespace quorell

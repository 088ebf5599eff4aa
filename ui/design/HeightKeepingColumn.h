#pragma once

#include <QtWidgets/QBoxLayout>

#include <array>
#include <optional>

namespace quorell {

// A column that keeps its height and least height at the last two widths
// asked until it is invalidated, as a box layout keeps them at one. A scroll
// area's pass over a column of wrapped text asks at two widths in turn (its
// size hint's and the viewport's), so a box layout shapes the text again at
// each ask; anything that changes the column's heights invalidates it.
class HeightKeepingColumn final : public QVBoxLayout
{
public:
    explicit HeightKeepingColumn(QWidget *parent = nullptr);

    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override;
    void invalidate() override;

private:
    struct Heights
    {
        int width = 0;
        int height = 0;
        int minimum = 0;
    };
    const Heights &heightsAt(int width) const;

    mutable std::array<std::optional<Heights>, 2> m_kept;
    mutable std::size_t m_next = 0;
};

} // namespace quorell

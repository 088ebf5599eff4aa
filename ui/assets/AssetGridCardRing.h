#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// The selection ring laid over a grid card's thumbnail: 3 points of the
// accent inside its bounds while selected, nothing otherwise; a hairline
// while the card has the keyboard's focus. Clicks pass through it.
class AssetGridCardRing final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal selectedWidth = 3;

    explicit AssetGridCardRing(QWidget *parent = nullptr);

    void setSelected(bool isSelected);
    void setFocusShown(bool isShown);
    qreal lineWidth() const { return m_isSelected ? selectedWidth : 0; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isSelected = false;
    bool m_isFocusShown = false;
};

} // namespace quorell

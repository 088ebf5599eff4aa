#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// The application's icon as the signed-out screens show it: a 72-pixel tile
// with continuous corners of radius 16.2 and a soft shadow (black at 0.22,
// radius 7, 5 down), the shadow drawn inside the widget's margins. Hidden
// from accessibility: the name beside it says what it is.
class AppIconTile final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 72;
    static constexpr qreal cornerRadius = 16.2;

    explicit AppIconTile(QWidget *parent = nullptr);

    // The tile's rectangle inside the widget.
    QRect tileRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorell

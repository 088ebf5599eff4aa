#pragma once

#include <QtWidgets/QWidget>

class QPainter;
class QPainterPath;
class QRectF;

namespace quorell {

// A small pie of how much of a Claude reading is used: a ring with the used
// share filled clockwise from 12 o'clock, in the widget's foreground colour.
// Hidden from accessibility: the control around it carries the value.
class ClaudePie final : public QWidget
{
    Q_OBJECT

public:
    explicit ClaudePie(QWidget *parent = nullptr);

    // 0...1; drawn at once, never animated.
    void setFraction(double fraction);
    double fraction() const { return m_fraction; }

    // 12 points at the standard text size, scaled as captions are.
    qreal side() const;
    // The filled share of the disc inside `rect`: from the centre, an arc
    // from 12 o'clock sweeping clockwise, back to the centre.
    static QPainterPath slice(const QRectF &rect, double fraction);
    // The ring and the slice in `color`, at 0.85 opacity.
    static void paint(QPainter &painter, const QRectF &rect, double fraction, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction = 0;
};

} // namespace quorell

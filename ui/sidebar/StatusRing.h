#pragma once

#include <QtWidgets/QWidget>

class QDateTime;
class QPainter;
class QTimer;

namespace quorell {

class Clock;

// A 12 × 12 ring in the border colour; while turning, a quarter arc in the
// accent colour (the selection's ink when prominent) goes round once a second,
// its angle the fractional second of the clock's now. It redraws only while
// it turns, is shown and motion is not reduced; with reduced motion the arc
// stands at angle 0. Qt cannot read the reduce-motion setting, so the owner
// passes it in.
class StatusRing final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 12;

    // clock outlives the ring.
    explicit StatusRing(const Clock &clock, QWidget *parent = nullptr);

    bool isTurning() const { return m_turning; }
    void setTurning(bool turning);
    bool isProminent() const { return m_prominent; }
    void setProminent(bool prominent);
    bool reducesMotion() const { return m_reducesMotion; }
    void setReducesMotion(bool reduces);

    // Degrees by which the arc is turned clockwise from where it rests (from
    // three to six o'clock).
    qreal arcAngle() const;
    // The arc's angle at a time: its fractional second as a turn.
    static qreal arcAngleAt(const QDateTime &now);
    // The ring in the box, in the colours of the widget it is drawn on.
    static void paint(QPainter &painter, const QRectF &box, bool turning, bool prominent, qreal angle,
        const QWidget &colours);
    // The redraw timer runs.
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateAnimation();

    const Clock &m_clock;
    QTimer *m_frames;
    bool m_turning = false;
    bool m_prominent = false;
    bool m_reducesMotion = false;
};

} // namespace quorell

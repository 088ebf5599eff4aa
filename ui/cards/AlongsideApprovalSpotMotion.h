#pragma once

#include <QtCore/QPointF>
#include <QtWidgets/QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace quorell {

// Where the shown approval card is drawn relative to its place, and how
// opaque.
struct CardPose
{
    qreal opacity = 1;
    QPointF offset;
    bool operator==(const CardPose &) const = default;
};

// At rest, or drifted away (left and down, faded) while leaving; reduced
// motion only fades.
CardPose driftOutPose(bool isLeaving, bool reduceMotion);
// Where an arriving card starts: faded, 10 right and 14 down unless motion
// is reduced.
CardPose arrivalPose(bool reduceMotion);

// The place of the approval card beside a conversation: it draws the card at
// its pose, moves it in when it arrives, and lets it drift out (fade, and
// unless motion is reduced move left and down) while it leaves. One
// animation at a time, from the pose it has reached.
class DriftOut final : public QWidget
{
    Q_OBJECT

public:
    // Takes content over.
    explicit DriftOut(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    CardPose pose() const { return m_pose; }
    bool isLeaving() const { return m_leaving; }
    // The running motion, if any; tests move it to its end.
    QVariantAnimation *motion() const { return m_motion; }

    void arrive(bool reduceMotion);
    void setLeaving(bool isLeaving, bool reduceMotion);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPose(const CardPose &pose);
    void animate(const CardPose &from, const CardPose &to, int milliseconds, const QEasingCurve &curve);

    QWidget *m_content;
    QGraphicsOpacityEffect *m_opacity;
    QVariantAnimation *m_motion = nullptr;
    CardPose m_pose;
    bool m_leaving = false;
};

} // namespace quorell

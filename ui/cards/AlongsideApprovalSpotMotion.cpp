/*
 * Moves and fades a card between poses. arrive() and setLeaving() choose the start, target,
 * duration and curve, and animate() runs a value from 0 to 1 that setPose() turns into offset and
 * opacity. m_pose holds the pose last applied, so a departure starts wherever the arrival had got
 * to. Layouts are told the content's own size, so a motion does not shift the neighbours.
 */
#include "ui/cards/AlongsideApprovalSpotMotion.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QEvent>
#include <QtCore/QVariantAnimation>
#include <QtWidgets/QGraphicsOpacityEffect>

namespace quorell {

namespace {

QEasingCurve spotTimingCurve(QPointF first, QPointF second)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

} // namespace

CardPose driftOutPose(bool isLeaving, bool reduceMotion)
{
    if (!isLeaving)
        return {};
    return {0, reduceMotion ? QPointF() : QPointF(-8, 18)};
}

CardPose arrivalPose(bool reduceMotion)
{
    return {0, reduceMotion ? QPointF() : QPointF(10, 14)};
}

DriftOut::DriftOut(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_opacity(new QGraphicsOpacityEffect)
{
    setObjectName(QStringLiteral("DriftOut"));
    m_content->setParent(this);
    m_content->installEventFilter(this);
    m_opacity->setEnabled(false);
    // The card owns its effect.
    m_content->setGraphicsEffect(m_opacity);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DriftOut::arrive(bool reduceMotion)
{
    // Under reduced motion, a fade alone.
    if (reduceMotion)
        animate(arrivalPose(true), {}, 500, QEasingCurve(QEasingCurve::OutQuad));
    else
        animate(arrivalPose(false), {}, 1100, spotTimingCurve({0.2, 0.7}, {0.2, 1.0}));
}

void DriftOut::setLeaving(bool isLeaving, bool reduceMotion)
{
    // A new card starts as not leaving, so a first call with false returns here and leaves its
    // arrival running.
    if (isLeaving == m_leaving)
        return;
    m_leaving = isLeaving;
    const CardPose target = driftOutPose(isLeaving, reduceMotion);
    if (reduceMotion)
        animate(m_pose, target, 400, QEasingCurve(QEasingCurve::InQuad));
    else
        animate(m_pose, target, 900, spotTimingCurve({0.5, 0.0}, {0.8, 0.4}));
}

void DriftOut::animate(const CardPose &from, const CardPose &to, int milliseconds, const QEasingCurve &curve)
{
    // Two motions would both write the pose. A finished motion is not deleted by itself, so the
    // pointer is still valid here.
    delete m_motion;
    setPose(from);
    m_motion = new QVariantAnimation(this);
    m_motion->setStartValue(0.0);
    m_motion->setEndValue(1.0);
    m_motion->setDuration(milliseconds);
    m_motion->setEasingCurve(curve);
    // Both poses are captured by value: setLeaving() passes m_pose itself as the start, and each
    // step overwrites it.
    connect(m_motion, &QVariantAnimation::valueChanged, this, [this, from, to](const QVariant &value) {
        const qreal t = value.toReal();
        // Leaving from rest, an eased value of 0.5 gives opacity 0.5 and offset (-4, 9).
        setPose({from.opacity + (to.opacity - from.opacity) * t, from.offset + (to.offset - from.offset) * t});
    });
    m_motion->start();
}

void DriftOut::setPose(const CardPose &pose)
{
    m_pose = pose;
    m_opacity->setOpacity(pose.opacity);
    // The effect only while the card is see-through: it renders off screen.
    m_opacity->setEnabled(pose.opacity < 1);
    // Rounded for the widget alone; m_pose keeps the fraction.
    m_content->move(pose.offset.toPoint());
}

bool DriftOut::hasHeightForWidth() const
{
    return m_content->hasHeightForWidth();
}

int DriftOut::heightForWidth(int width) const
{
    return m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
}

QSize DriftOut::sizeHint() const
{
    return m_content->sizeHint();
}

QSize DriftOut::minimumSizeHint() const
{
    return {0, 0};
}

void DriftOut::resizeEvent(QResizeEvent *)
{
    // Keeps the current offset, so a resize in the middle of a motion does not snap the card to
    // rest. The event is unused, which lets eventFilter() pass null.
    m_content->setGeometry(QRect(m_pose.offset.toPoint(), QSize(width(), heightForWidth(width()))));
}

bool DriftOut::eventFilter(QObject *watched, QEvent *event)
{
    // The card asks for another height when its content changes.
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        resizeEvent(nullptr);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorell

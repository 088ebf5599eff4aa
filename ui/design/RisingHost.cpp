/*
 * Animates one child widget from a lowered, transparent start to its resting place. The first show
 * event starts the animation, each value goes through setProgress, which sets the opacity and has
 * placeContent move the child, and the end of the animation removes the effect. The host has no
 * layout, so it forwards size queries to the child and places it itself on each resize.
 */
#include "ui/design/RisingHost.h"

#include <QtCore/QEvent>
#include <QtCore/QVariantAnimation>
#include <QtGui/QShowEvent>
#include <QtWidgets/QGraphicsOpacityEffect>

#include <algorithm>
#include <cmath>

namespace quorell {

RisingHost::RisingHost(QWidget *content, Motion motion, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_motion(std::move(motion))
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("RisingHost"));
    content->setParent(this);
    content->installEventFilter(this);
    setSizePolicy(content->sizePolicy());
    // Transparent until shown, so nothing flashes in place before the rise.
    m_fade = new QGraphicsOpacityEffect(content);
    m_fade->setOpacity(0);
    content->setGraphicsEffect(m_fade);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(m_motion.durationMs);
    m_animation->setEasingCurve(m_motion.curve);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setProgress(value.toReal()); });
    connect(m_animation, &QAbstractAnimation::finished, this, [this] {
        setProgress(1);
        // A widget under an effect draws through a pixmap: drop it once opaque.
        m_content->setGraphicsEffect(nullptr);
        // Taking the effect off the widget deletes it, so the pointer is cleared for the null
        // check in setProgress.
        m_fade = nullptr;
    });
}

QSize RisingHost::sizeHint() const
{
    return m_content->sizeHint();
}

QSize RisingHost::minimumSizeHint() const
{
    return m_content->minimumSizeHint();
}

bool RisingHost::hasHeightForWidth() const
{
    return m_content->hasHeightForWidth();
}

int RisingHost::heightForWidth(int width) const
{
    return m_content->heightForWidth(width);
}

void RisingHost::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_hasRisen)
        return;
    // Set before the start, so hiding and showing the host again does not replay the rise.
    m_hasRisen = true;
    m_animation->start();
}

void RisingHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

bool RisingHost::eventFilter(QObject *watched, QEvent *event)
{
    // With no layout to pass the content's request on, the host tells its own parent that its size
    // hints may have changed.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void RisingHost::setProgress(qreal progress)
{
    m_progress = progress;
    // Only the opacity is clamped: a curve that overshoots to 1.1 over a distance of 100 carries
    // the content 10 pixels above its place.
    if (m_fade)
        m_fade->setOpacity(std::clamp(progress, 0.0, 1.0));
    placeContent();
}

void RisingHost::placeContent()
{
    // The height is read at each placement, so a resize during the rise is followed. A distance of
    // 40 at progress 0.25 leaves an offset of 30.
    const int distance = m_reducesMotion ? 0 : m_motion.distance.value_or(height());
    const int offset = int(std::lround(distance * (1.0 - m_progress)));
    m_content->setGeometry(0, offset, width(), height());
}

} // namespace quorell

/*
 * A timer moves the leading index round the spokes, and a paint derives each spoke's opacity from
 * how far it trails that index. Showing starts the timer and hiding stops it, so a hidden spinner
 * wakes nothing.
 */
#include "ui/design/SmallSpinner.h"

#include "ui/design/AccessibilityHidden.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace quorell {

namespace {

constexpr int kSpinnerSpokes = 8;
// Eight steps of 90 ms make one turn last 720 ms.
constexpr auto kSpinnerStepInterval = std::chrono::milliseconds(90);

} // namespace

SmallSpinner::SmallSpinner(QWidget *parent)
    : QWidget(parent)
    , m_step(new QTimer(this))
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The text beside it says what is under way.
    hideFromAccessibility(*this);
    m_step->setInterval(kSpinnerStepInterval);
    connect(m_step, &QTimer::timeout, this, [this] {
        m_leadingSpoke = (m_leadingSpoke + 1) % kSpinnerSpokes;
        update();
    });
}

void SmallSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_step->start();
}

void SmallSpinner::hideEvent(QHideEvent *event)
{
    m_step->stop();
    QWidget::hideEvent(event);
}

// A turn every eight steps of the timer.
void SmallSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(foregroundRole());
    const QPointF centre = QRectF(rect()).center();
    // A spinner given a larger square draws larger, spokes and all.
    const qreal scale = std::min(width(), height()) / qreal(side);
    const qreal outer = side / 2.0 * scale;
    const qreal inner = outer * 0.45;
    for (int spoke = 0; spoke < kSpinnerSpokes; ++spoke) {
        // Steps since this spoke led. Adding the count keeps the left side of % from going
        // negative: leading 1 and spoke 3 give 6.
        const int age = (m_leadingSpoke - spoke + kSpinnerSpokes) % kSpinnerSpokes;
        QColor color = ink;
        // The leading spoke is opaque and age 7 gets 0.23, just above the floor.
        color.setAlphaF(float(std::max(0.2, 1.0 - age * 0.11)));
        painter.setPen(QPen(color, 1.6 * scale, Qt::SolidLine, Qt::RoundCap));
        const qreal angle = 2 * std::numbers::pi * spoke / kSpinnerSpokes;
        // Spoke 0 points straight up; y grows downwards, so spoke 2 gives (1, 0) and the turn runs
        // clockwise.
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(centre + direction * inner, centre + direction * outer);
    }
}

} // namespace quorell

/*
 * Keeps a child widget stretched over a control and shows it while the control has keyboard focus.
 * The control's events, watched through an event filter, drive follow, which sets size, visibility
 * and stacking together; paintEvent then draws the ring.
 */
#include "ui/design/FocusRingOverlay.h"

#include "ui/design/FocusRing.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

namespace quorell {

FocusRingOverlay::FocusRingOverlay(QWidget &control, qreal radius)
    : QWidget(&control)
    , m_control(control)
    , m_radius(radius)
{
    setObjectName(QStringLiteral("focusRingOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    control.installEventFilter(this);
    // Stays hidden until a watched event calls follow.
    hide();
}

bool FocusRingOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_control) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Resize:
        case QEvent::ChildAdded:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRingOverlay::follow()
{
    // As a child of the control, the overlay is placed in the control's own coordinates.
    setGeometry(m_control.rect());
    setVisible(showsKeyboardFocus(m_control));
    // Above every child the control holds, including those added later.
    raise();
}

void FocusRingOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFocusRing(painter, QRectF(rect()), m_radius, m_control);
}

} // namespace quorell

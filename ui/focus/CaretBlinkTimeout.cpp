/*
 * Stops the application's caret blink by setting the cursor flash time to zero when a single-shot
 * timer runs out, and restores it on input seen by an application-wide event filter.
 */
#include "ui/focus/CaretBlinkTimeout.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QStyleHints>

namespace quorell {

CaretBlinkTimeout::CaretBlinkTimeout(QCoreApplication &application, std::chrono::milliseconds restTime)
    : m_application(application)
    , m_flashTime(QGuiApplication::styleHints()->cursorFlashTime())
{
    // With blinking already off, neither timer nor filter is set up; the destructor makes the same
    // test and leaves the style hints alone.
    if (m_flashTime <= 0)
        return;
    m_rest.setSingleShot(true);
    m_rest.setInterval(restTime);
    connect(&m_rest, &QTimer::timeout, this, [this] { setBlinking(false); });
    m_rest.start();
    m_application.installEventFilter(this);
}

CaretBlinkTimeout::~CaretBlinkTimeout()
{
    if (m_flashTime <= 0)
        return;
    m_application.removeEventFilter(this);
    setBlinking(true);
}

bool CaretBlinkTimeout::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::FocusIn:
        inputCame();
        break;
    default:
        break;
    }
    // Input is only observed here: the base returns false, so the event goes on to its receiver.
    return QObject::eventFilter(watched, event);
}

void CaretBlinkTimeout::inputCame()
{
    m_rest.start();
    setBlinking(true);
}

void CaretBlinkTimeout::setBlinking(bool blinking)
{
    if (m_blinking == blinking)
        return;
    m_blinking = blinking;
    QGuiApplication::styleHints()->setCursorFlashTime(blinking ? m_flashTime : 0);
}

} // namespace quorell

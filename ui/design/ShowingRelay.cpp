/*
 * An event filter on the view turns its show and hide events into the two calls.
 */
#include "ui/design/ShowingRelay.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

#include <utility>

namespace quorell {

ShowingRelay::ShowingRelay(QWidget &view, Calls calls, WindowTurns windowTurns)
    : m_calls(std::move(calls))
    , m_windowTurns(windowTurns)
{
    view.installEventFilter(this);
}

bool ShowingRelay::eventFilter(QObject *, QEvent *event)
{
    // Spontaneous events come from the window system, as when a window is minimised; show() and
    // hide() send others.
    if (event->spontaneous() && m_windowTurns == WindowTurns::pass)
        return false;
    if (event->type() == QEvent::Show)
        m_calls.shown();
    else if (event->type() == QEvent::Hide && m_calls.hidden)
        m_calls.hidden();
    return false;
}

} // namespace quorell

/*
 * Works out from the application state and the view's current window whether the timeline is
 * covered, keeping no state of its own besides the weak view pointer.
 */
#include "ui/thread/TimelineCoverProbe.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>

#include <algorithm>

namespace quorell {

namespace {

// A modal dialog over the window hides it the way a sheet does.
bool carriesModalDialog(const QWindow &window)
{
    // A window knows its transient parent but not its transient children, so all windows are
    // searched.
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [&window](const QWindow *other) {
        return other->transientParent() == &window && other->isVisible() && other->modality() != Qt::NonModal;
    });
}

} // namespace

bool TimelineCoverProbe::isCovered() const
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive || !view)
        return true;
    const QWindow *window = view->currentWindow();
    return !window || QGuiApplication::focusWindow() != window || (window->windowStates() & Qt::WindowMinimized)
        || carriesModalDialog(*window);
}

} // namespace quorell

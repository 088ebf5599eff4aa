/*
 * Tells which of the app's top-level windows are on screen and which one holds the keyboard, and
 * waits for a window to get it. Each answer is read afresh from Qt's application state, with
 * nothing kept between calls. The two waits share one condition: the asking one calls
 * activateWindow() and hands over to the other.
 */
#include "tests/e2e/ShownWindows.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace quorell::e2e {

QList<QWidget *> shownWindows()
{
    QList<QWidget *> windows;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && !top->isMinimized())
            windows.append(top);
    }
    const QWidget *front =
        QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
    // Moves the front widget to the end and keeps the rest in Qt's order: A, front, B becomes A,
    // B, front. With no popup or modal dialog open, front is null and the order stays as it was.
    std::stable_partition(windows.begin(), windows.end(), [&](const QWidget *w) { return w != front; });
    return windows;
}

bool isInFront(const QWidget &window)
{
    const QWindow *handle = window.windowHandle();
    return handle && QGuiApplication::focusWindow() == handle;
}

QMenu *shownMenu()
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    return menu && menu->isVisible() && isInFront(*menu) ? menu : nullptr;
}

bool menuStillShowing()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget()) && !shownMenu();
}

bool keyboardIsWhereItShows()
{
    // Only a compositor hands the keyboard over, a round trip later; without
    // one, Qt moves it at once.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    const QWindow *focused = QGuiApplication::focusWindow();
    if (const QWidget *popup = QApplication::activePopupWidget())
        return focused && popup->windowHandle() == focused;
    // No popup is open here, so a focused window of popup type is one that closed and has not yet
    // handed the keyboard back.
    return focused && focused->type() != Qt::Popup;
}

bool waitUntilInFront(QWidget &window, std::chrono::milliseconds deadline)
{
    window.activateWindow();
    return waitUntilBackInFront(window, deadline);
}

bool waitUntilBackInFront(const QWidget &window, std::chrono::milliseconds deadline)
{
    const auto inFront = [&window] { return isInFront(window) && QApplication::activeWindow() == &window; };
    // Checked before the loop starts: a window already in front may bring no further signal, and
    // the wait would then last until the deadline.
    if (inFront())
        return true;
    QEventLoop loop;
    const auto check = [&] {
        if (inFront())
            loop.quit();
    };
    // The app is told of the window in front, then makes it its active
    // window and gives the focus back: whichever comes last ends the wait.
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &loop, check);
    QObject::connect(qApp, &QApplication::focusChanged, &loop, check);
    QTimer::singleShot(deadline, &loop, &QEventLoop::quit);
    loop.exec();
    return inFront();
}

} // namespace quorell::e2e

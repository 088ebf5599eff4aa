#include "tests/e2e/ShownWindows.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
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
    const QWidget *front = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                             : QApplication::activeModalWidget();
    std::stable_partition(windows.begin(), windows.end(), [&](const QWidget *w) { return w != front; });
    return windows;
}

bool isInFront(const QWidget &window)
{
    const QWindow *handle = window.windowHandle();
    return handle && QGuiApplication::focusWindow() == handle;
}

bool waitUntilInFront(QWidget &window, std::chrono::milliseconds deadline)
{
    window.activateWindow();
    if (isInFront(window))
        return true;
    QEventLoop loop;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &loop, [&] {
        if (isInFront(window))
            loop.quit();
    });
    QTimer::singleShot(deadline, &loop, &QEventLoop::quit);
    loop.exec();
    return isInFront(window);
}

} // namespace quorell::e2e

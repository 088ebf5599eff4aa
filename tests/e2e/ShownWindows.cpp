#include "tests/e2e/ShownWindows.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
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

bool waitUntilInFront(QWidget &window, std::chrono::milliseconds deadline)
{
    window.activateWindow();
    const QDeadlineTimer until(deadline);
    while (!window.isActiveWindow() && !until.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return window.isActiveWindow();
}

} // namespace quorell::e2e

#include "tests/e2e/ShownWindows.h"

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

} // namespace quorell::e2e

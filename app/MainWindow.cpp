#include "app/MainWindow.h"

#include "ui/focus/ReadingOrder.h"
#include "ui/mobile/MobileRootView.h"

#include <QtGui/QShowEvent>

namespace quorell {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QString(identifier));
    setWindowTitle(QStringLiteral("Quorell"));
    // As narrow as the narrow layout; the main content leaves the desktop
    // layout before it is narrower than that layout with its inspector open
    // and every column at its minimum (780 pixels). The height is left to
    // the content's own layouts, which know it (the sidebar's rows, the
    // composer); a height set here would override theirs.
    setMinimumWidth(MobileRootView::minimumWidth);
    resize(defaultSize);
}

MainWindow::~MainWindow()
{
    // Hidden while whole: pages that follow the screen build widgets as they
    // are hidden, which QWidget's own destructor, having left the focus
    // chain before it hides the window, cannot take.
    hide();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_wasShown)
        return;
    m_wasShown = true;
    Q_EMIT firstShown();
}

bool MainWindow::focusNextPrevChild(bool next)
{
    return moveFocusInReadingOrder(*this, next) || QMainWindow::focusNextPrevChild(next);
}

} // namespace quorell

#include "app/MainWindow.h"

#include "ui/shell/DesktopLayout.h"

#include <QtGui/QShowEvent>

namespace quorell {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QString(identifier));
    setWindowTitle(QStringLiteral("Quorell"));
    // As narrow as the desktop layout with its inspector open and every
    // column at its minimum (780 pixels), so that opening the inspector
    // squeezes no column. The height is left to the content's own layouts,
    // which know it (the sidebar's rows, the composer); a height set here
    // would override theirs.
    setMinimumWidth(DesktopLayout::minimumWidth());
    resize(defaultSize);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_wasShown)
        return;
    m_wasShown = true;
    Q_EMIT firstShown();
}

} // namespace quorell

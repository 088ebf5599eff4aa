#include "app/MainWindow.h"

#include <QtGui/QShowEvent>

namespace quorell {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QString(identifier));
    setWindowTitle(QStringLiteral("Quorell"));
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

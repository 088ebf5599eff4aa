#include "app/MainWindow.h"

namespace quorell {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QString(identifier));
    setWindowTitle(QStringLiteral("Quorell"));
    resize(defaultSize);
}

} // namespace quorell

#include "app/AppRoot.h"
#include "app/MainWindow.h"
#include "platform/logging/MessageHandler.h"

#include <QtWidgets/QApplication>

int main(int argc, char **argv)
{
    quorell::installLogMessageHandler();
    QApplication app(argc, argv);
    // Settings and per-user folders live under these names.
    QApplication::setOrganizationName(QStringLiteral("Quorell"));
    QApplication::setApplicationName(QStringLiteral("Quorell"));

    quorell::AppRoot root(quorell::AppRoot::systemPlatform());
    root.mainWindow().show();
    return app.exec();
}

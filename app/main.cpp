#include "app/AppRoot.h"
#include "app/CallbackHandOver.h"
#include "app/MainWindow.h"
#include "platform/logging/MessageHandler.h"
#include "platform/webauth/SystemBrowserAuthenticationSession.h"

#include <QtWidgets/QApplication>

int main(int argc, char **argv)
{
    quorell::installLogMessageHandler();
    QApplication app(argc, argv);
    // Settings and per-user folders live under these names.
    QApplication::setOrganizationName(QStringLiteral("Quorell"));
    QApplication::setApplicationName(QStringLiteral("Quorell"));

    // A sign-in callback from the browser belongs to the instance already running.
    const QString handOverSocket = quorell::CallbackHandOver::defaultSocketPath();
    const auto callback = quorell::CallbackHandOver::callbackArgument(QApplication::arguments());
    if (callback && quorell::CallbackHandOver::send(handOverSocket, *callback))
        return 0;

    quorell::AppRoot root(quorell::AppRoot::systemPlatform());
    quorell::CallbackHandOver handOver(handOverSocket,
        [&root](const QUrl &url) { root.webAuthentication().deliverCallback(url); });
    handOver.listen();
    root.mainWindow().show();
    const int status = app.exec();
    root.flushBeforeQuit();
    return status;
}

#include "app/AppRoot.h"
#include "app/LaunchHandOver.h"
#include "app/MainWindow.h"
#include "app/delegate/AppDelegate.h"
#include "app/delegate/QuitCoordinator.h"
#include "platform/logging/MessageHandler.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

int main(int argc, char **argv)
{
    quorell::installLogMessageHandler();
    QApplication app(argc, argv);
    // Settings and per-user folders live under these names.
    QApplication::setOrganizationName(QStringLiteral("Quorell"));
    QApplication::setApplicationName(QStringLiteral("Quorell"));

    // One instance per user: a later launch hands its link, or none, to the
    // one already running and ends.
    const QString handOverSocket = quorell::LaunchHandOver::defaultSocketPath();
    const QString link = quorell::LaunchHandOver::linkArgument(QApplication::arguments()).value_or(QString());
    if (quorell::LaunchHandOver::send(handOverSocket, link))
        return 0;

    quorell::AppRoot root(quorell::AppRoot::systemPlatform());
    root.appDelegate().applicationWillFinishLaunching();
    // Every quit, Qt's own included, goes through the coordinator, which
    // waits a bounded time for unsent place changes and the helper.
    root.quitCoordinator().takeOverQuitRequests(app);
    quorell::LaunchHandOver handOver(handOverSocket, [&root](const QString &handedOver) {
        root.openHandedOverLink(handedOver);
    });
    handOver.listen();
    root.mainWindow().show();
    // The link this first launch was started with.
    if (!link.isEmpty())
        root.openHandedOverLink(link);
    QTimer::singleShot(0, &root.mainWindow(), [&root] { root.appDelegate().applicationDidFinishLaunching(); });
    return app.exec();
}

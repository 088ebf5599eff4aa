#include "app/AppRoot.h"
#include "app/LaunchHandOver.h"
#include "app/LaunchedApp.h"
#include "platform/logging/MessageHandler.h"
#include "platform/memory/HeapReuse.h"
#include "platform/memory/IdleHeapReturn.h"
#include "platform/session/WaylandTeardown.h"

#include <QtWidgets/QApplication>

int main(int argc, char **argv)
{
    quorell::keepFreedHeapForReuse();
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

    int status = 0;
    {
        const quorell::IdleHeapReturn heapReturn(quorell::IdleHeapReturn::systemHeap());
        const quorell::LaunchedApp launched(app, quorell::AppRoot::systemPlatform(), handOverSocket, link);
        status = app.exec();
    }
    quorell::endBeforeWaylandTeardown(status);
    return status;
}

/*
 * Ends the process early on Wayland; on other platforms it only returns.
 */
#include "platform/session/WaylandTeardown.h"

#include <QtCore/QThreadPool>
#include <QtGui/QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace quorell {

void endBeforeWaylandTeardown(int status)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    // Pool tasks may still write output, so they finish before the streams are flushed.
    QThreadPool::globalInstance()->waitForDone();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace quorell

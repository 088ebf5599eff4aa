#pragma once

#include <QtCore/QString>

namespace quorell::bench {

// What one start of the whole app showed and cost.
struct WholeAppFigures
{
    // From the app's start to the sidebar's first painted thread rows.
    double toFirstRowsMs = 0;
    // From the app's start to the overview's first painted rows: a signed-in
    // start opens on the wyrle's overview.
    double toOverviewRowsMs = 0;
    // Once settled: widgets in the main window and in the overview.
    int windowWidgets = 0;
    int overviewWidgets = 0;
    double residentMiB = 0;
    // The C library's heap then: in use, and freed but kept for reuse.
    double heapInUseMiB = 0;
    double heapFreeMiB = 0;
    // Of one core, over the idle minute after settling.
    double idleCpuPercent = 0;
    // False when the app's CPU never fell quiet within a minute of the rows.
    bool settled = false;
};

// Starts the fake backend (--demo, generatedThreads more threads in its first
// wyrle) and the app, each a real child process on 127.0.0.1, signs the
// demo user in as the app does and keeps the session in the session's
// keyring, so that the app starts signed in as at any later start, over
// settings and folders of its own; measures it at windowSize ("1440x900")
// and ends both. The settled window is saved as shotPath, after the
// figures and before the idle minute. Throws
// std::runtime_error saying which step failed.
WholeAppFigures runWholeApp(int generatedThreads, const QString &windowSize, const QString &shotPath);

} // namespace quorell::bench

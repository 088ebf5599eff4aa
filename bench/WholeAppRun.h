#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell::bench {

// What the fake backend serves the app and what is done in the app once it
// settled.
struct WholeAppScenario
{
    // More threads in the demo's first wyrle, and the messages of each.
    int generatedThreads = 0;
    int messagesEach = 0;
    // Threads opened one after another from the sidebar after a rest, the
    // last rows of its list (the oldest generated threads), then the
    // overview again and another rest; the last of them is opened once more
    // for the idle minute. None: the idle minute follows the settled start.
    int threadsOpened = 0;
    // Above 0: once settled, the first thread is opened, a message typed and
    // sent there, and the agent answers it with a long markdown answer of
    // about that many bytes in 64-character pieces; no idle minute follows.
    int answerBytes = 0;
    // Once settled: the sidebar's last thread is opened and its older
    // messages loaded a page at a time with the load-more sentinel until
    // none are left; no idle minute follows.
    bool pagesBack = false;
};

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

    // With threads opened: resident memory and the heap in use after the
    // first rest, with the last of them still open (and as long at rest),
    // and after the overview's rest.
    double residentRestedMiB = 0;
    double residentOpenedMiB = 0;
    double residentClosedMiB = 0;
    double heapRestedMiB = 0;
    double heapOpenedMiB = 0;
    double heapClosedMiB = 0;
    // Of the thread event log, between the first rest and the last opening:
    // the requests, their bytes, and the largest reply's bytes (the log read
    // whole in one page).
    int eventRequests = 0;
    double eventBytes = 0;
    double largestEventReplyBytes = 0;

    // With an answer: the main thread's CPU for each of its pieces while its
    // first and its last tenth streamed in, in microseconds; the longest the
    // event loop was blocked while it streamed and in the 2 s after it
    // completed, in milliseconds; and, once the app fell quiet after that,
    // the main window's widgets and the resident memory.
    double answerEarlyCpuUs = 0;
    double answerLateCpuUs = 0;
    double answerStreamStallMs = 0;
    double answerCompletionStallMs = 0;
    int answerWindowWidgets = 0;
    double answerResidentMiB = 0;

    // Paging back: the main window's widgets and the resident memory with
    // the thread just open and at its start, with the heap in use and freed
    // but kept then; each page's time from the press to its
    // messages shown, oldest last, in milliseconds; and the longest the
    // event loop was blocked meanwhile.
    int pagingOpenedWidgets = 0;
    double pagingOpenedResidentMiB = 0;
    double pagingOpenedHeapInUseMiB = 0;
    double pagingOpenedHeapFreeMiB = 0;
    int pagedWidgets = 0;
    double pagedResidentMiB = 0;
    double pagedHeapInUseMiB = 0;
    double pagedHeapFreeMiB = 0;
    QList<double> pageMs;
    double pagingStallMs = 0;
};

// Starts the fake backend (--demo, with the scenario's threads in its first
// wyrle) and the app, each a real child process on 127.0.0.1, signs the
// demo user in as the app does and keeps the session in the session's
// keyring, so that the app starts signed in as at any later start, over
// settings and folders of its own; measures it at windowSize ("1440x900"),
// walks the scenario's road in it and ends both. The settled window is
// saved as shotPath, after the figures and before the road and the idle
// minute. Throws std::runtime_error saying which step failed.
WholeAppFigures runWholeApp(const WholeAppScenario &scenario, const QString &windowSize, const QString &shotPath);

} // namespace quorell::bench

/*
 * Runs one measured session of the app as a child process and turns what it leaves in text files
 * into figures. runWholeApp makes a temporary folder and hands it to measure, which starts the
 * backend, signs in, starts the app with a probe library preloaded, and then polls. Control passes
 * through files in that folder: the probe's report says how far the app has come, and the
 * backend's log says what was requested. The order matters, since the app needs the backend's
 * address and a session already in the keyring. Each failed step throws, and the processes are
 * ended on the way out.
 */
#include "bench/WholeAppRun.h"

#include "base/time/Clock.h"
#include "bench/RunTask.h"
#include "platform/identity/HostedIdentityClient.h"
#include "platform/info/BuildInfoDictionary.h"
#include "platform/net/HTTPTransport.h"
#include "platform/secrets/KeychainSecretStore.h"
#include "tools/fakebackend/demo/LongAnswer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QScopeGuard>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QUrl>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <utility>

#include <unistd.h>

namespace quorell::bench {

namespace {

using namespace std::chrono_literals;

// Throws the one exception type that runWholeApp catches to keep the logs and add their folder to
// the message. Being noreturn, it can close a branch without a return value after it.
[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

// Nanoseconds on the system-wide monotonic clock, so that a reading taken here can be subtracted
// from the time stamps the probe writes in another process. 5 s and 250,000,000 ns give
// 5,250,000,000.
qint64 monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Lets the event loop run until done() holds; false at the deadline.
bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds deadline)
{
    QElapsedTimer waited;
    waited.start();
    // The condition is tested before the clock, so it is asked at least once, and a condition that
    // already holds succeeds whatever the deadline.
    while (!done()) {
        if (waited.hasExpired(deadline.count()))
            return false;
        // QProcess learns of a child's exit through events, so a condition that looks at a process
        // state depends on this call. It returns early when nothing is pending, and the sleep
        // after it keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

// A terminate first, as the system's end of a session would; a kill when it
// does not go.
void end(QProcess &process)
{
    // Also covers a process that was never started, so the cleanup can run after a failure at any
    // step.
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(30'000)) {
        process.kill();
        process.waitForFinished(10'000);
    }
}

// What the backend prints about itself at its start: where it listens and whom to sign in.
struct Backend
{
    QString url;
    QString email;
    QString password;
};

// Starts the backend and reads its standard output until the sign-in line has come. The process
// belongs to the caller, who must keep it alive while the returned address is in use.
Backend startBackend(QProcess &process, const WholeAppScenario &scenario, const QString &folder)
{
    // Only standard error goes to the file, which eventReplies reads later; standard output stays
    // a pipe for the loop below.
    process.setStandardErrorFile(folder + QStringLiteral("/backend.log"));
    // Port 0 names no fixed port, so the address has to be taken from what the backend prints.
    QStringList arguments{QStringLiteral("--demo"), QStringLiteral("--port"), QStringLiteral("0")};
    // A count of zero leaves its option out, and the backend's own default applies.
    if (scenario.generatedThreads > 0)
        arguments << QStringLiteral("--threads") << QString::number(scenario.generatedThreads);
    if (scenario.messagesEach > 0)
        arguments << QStringLiteral("--messages") << QString::number(scenario.messagesEach);
    if (scenario.answerBytes > 0)
        arguments << QStringLiteral("--answer-bytes") << QString::number(scenario.answerBytes);
    process.start(QStringLiteral(QUORELL_BENCH_FAKE_BACKEND), arguments);
    if (!process.waitForStarted())
        fail(QStringLiteral("The fake backend did not start: ") + process.errorString());
    Backend backend;
    // The email ends the loop, but the inner loop still takes in all lines already there. An
    // address that comes in the same batch after the sign-in line is therefore kept.
    while (backend.email.isEmpty()) {
        // Buffered lines are checked first, because waitForReadyRead waits for new data and would
        // pass over what has already arrived. It also returns false when the process ends.
        if (!process.canReadLine() && !process.waitForReadyRead(60'000))
            fail(QStringLiteral("The fake backend never said where it listens"));
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.startsWith(QLatin1String("listening on ")))
                backend.url = line.section(u' ', 2);
            // The first seeded user is the demo's, whose first wyrle holds
            // the generated threads.
            else if (line.startsWith(QLatin1String("demo sign-in: ")) && backend.email.isEmpty())
                std::tie(backend.email, backend.password) =
                    std::pair(line.section(u' ', 2, 2), line.section(u' ', 3, 3));
        }
    }
    if (backend.url.isEmpty())
        fail(QStringLiteral("The fake backend named no address"));
    return backend;
}

// The app's own identity client against the backend's identity service, over
// the session's keyring, where the app reads the session when it starts.
void signIn(const Backend &backend)
{
    // These go into this process's own environment, before the client is made. appEnvironment
    // gives the app the same two values, so that both speak to the same identity service.
    qputenv("QUORELL_IDENTITY_ORIGIN", backend.url.toUtf8());
    qputenv("QUORELL_IDENTITY_API_KEY", "demo");
    const BuildInfoDictionary info;
    KeychainSecretStore secrets;
    net::HTTPTransport transport;
    SystemClock clock;
    // Declared last, so it is destroyed before the four objects it was given.
    HostedIdentityClient identity({.transport = transport, .secrets = secrets, .info = info, .clock = clock});
    if (!identity.isConfigured())
        fail(QStringLiteral(
            "The identity client is not configured: a Release build of another APP_ENV than development"));
    try {
        runTask(identity.signIn(backend.email, backend.password));
    } catch (...) {
        fail(QStringLiteral("The demo user's sign-in failed"));
    }
    // Signing in can succeed without the session being stored, and the app would then start signed
    // out and never show the rows measure waits for.
    if (identity.sessionKeepingFailure())
        fail(QStringLiteral("The keyring did not keep the session"));
}

QProcessEnvironment appEnvironment(const Backend &backend, const QString &folder, const QString &windowSize,
    const QString &shotPath, const WholeAppScenario &scenario)
{
    // Starts from this process's environment; each insert replaces an inherited value of the same
    // name.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // As the run command starts it: every service of its own on the fake backend.
    environment.insert(QStringLiteral("QUORELL_API_URL"), backend.url);
    environment.insert(QStringLiteral("QUORELL_IDENTITY_ORIGIN"), backend.url);
    environment.insert(QStringLiteral("QUORELL_IDENTITY_API_KEY"), QStringLiteral("demo"));
    // With the backend on port 40123 this gives "1234=40123".
    environment.insert(QStringLiteral("QUORELL_LOCAL_PROVIDER_PORTS"),
        QStringLiteral("1234=%1").arg(QUrl(backend.url).port()));
    environment.insert(QStringLiteral("QUORELL_SKILL_REPOSITORY_API_URL"),
        backend.url + QStringLiteral("/code-host/api"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A first start on this computer but for the session in the keyring.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString path = folder + u'/' + QString::fromLatin1(name).toLower();
        QDir().mkpath(path);
        environment.insert(QString::fromLatin1(name), path);
    }
    // The dynamic linker loads the probe into the app's process at its start. The variables after
    // it tell the probe where to write and which parts of the scenario to walk.
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QUORELL_BENCH_PROBE));
    environment.insert(QStringLiteral("QUORELL_PROBE_REPORT"), folder + QStringLiteral("/probe.txt"));
    environment.insert(QStringLiteral("QUORELL_PROBE_WINDOW"), windowSize);
    environment.insert(QStringLiteral("QUORELL_PROBE_SHOT"), shotPath);
    if (scenario.threadsOpened > 0)
        environment.insert(QStringLiteral("QUORELL_PROBE_OPEN"), QString::number(scenario.threadsOpened));
    if (scenario.answerBytes > 0)
        environment.insert(QStringLiteral("QUORELL_PROBE_ANSWER"), QStringLiteral("1"));
    if (scenario.pagesBack)
        environment.insert(QStringLiteral("QUORELL_PROBE_PAGES"), QStringLiteral("1"));
    return environment;
}

// The probe's lines by their first word.
QHash<QString, QStringList> probeReport(const QString &path)
{
    // Reads the whole file anew at each call. A file not there yet gives an empty report, which a
    // waiting caller takes as nothing reported so far.
    QFile file(path);
    QHash<QString, QStringList> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        QStringList fields = QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts);
        // insert takes the list by reference, so it stores the fields left after takeFirst: "rows
        // 5250000000" becomes the key "rows" with one value. A later line with the same first word
        // replaces the earlier one.
        if (!fields.isEmpty())
            lines.insert(fields.takeFirst(), fields);
    }
    return lines;
}

// User and system time, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        fail(QStringLiteral("The app's CPU time cannot be read"));
    // After the name in parentheses, which may hold spaces: state, then
    // utime and stime as the 12th and 13th fields.
    const QByteArray text = stat.readAll();
    // The last closing parenthesis is sought because the name may hold some itself; the 2 steps
    // over it and the space. The times are in clock ticks over all the process's threads: 250 and
    // 50 at 100 ticks a second make 3 s.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        fail(QStringLiteral("The app's CPU time cannot be read"));
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// The replies of the thread event log in the backend's lines so far: the
// line of each reply is "<method> <path> <status> <body bytes>".
struct EventReplies
{
    int requests = 0;
    double bytes = 0;
    double largest = 0;
};

// Counts from the start of the log, so a span of the run is the difference of two readings. The
// largest reply cannot be subtracted that way and stands for the whole log read. A log that cannot
// be opened gives zeros.
EventReplies eventReplies(const QString &backendLog)
{
    QFile file(backendLog);
    EventReplies replies;
    if (!file.open(QIODevice::ReadOnly))
        return replies;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 4 || fields[0] != "GET" || !fields[1].startsWith("/api/v1/threads/")
            || !fields[1].endsWith("/events"))
            continue;
        const double bytes = fields[3].toDouble();
        ++replies.requests;
        replies.bytes += bytes;
        replies.largest = std::max(replies.largest, bytes);
    }
    return replies;
}

// The main thread's CPU for each piece of the answer over one of the probe's
// windows ("<ns> <CPU ns> <characters> <all characters>"), in microseconds:
// the characters that came, as a share of all, in pieces.
double cpuPerPieceUs(const QStringList &line, qsizetype pieces)
{
    // With 30,000,000 ns of CPU, 1,000 of 10,000 characters and 200 pieces, the share is 0.1, or
    // 20 pieces, and the result 1,500. Both lower bounds of 1 prevent a division by zero, and a
    // missing line comes out as 0.
    const double share = line.value(2).toDouble() / std::max(1.0, line.value(3).toDouble());
    return line.value(1).toDouble() / 1000 / std::max(1.0, share * double(pieces));
}

std::chrono::seconds idleWindow()
{
    bool given = false;
    const int seconds = qEnvironmentVariableIntValue("QUORELL_BENCH_IDLE_SECONDS", &given);
    // Unset, unreadable, zero and negative values all fall back to 60 seconds.
    return std::chrono::seconds(given && seconds > 0 ? seconds : 60);
}

// The resident memory and the heap in use of one of the road's lines, in MiB.
double residentOf(const QStringList &line)
{
    // The probe's field is in KiB: 204800 gives 200. A missing line or field gives 0 rather than
    // an error.
    return line.value(1).toDouble() / 1024;
}

double heapInUseOf(const QStringList &line)
{
    return line.value(2).toDouble() / 1024;
}

WholeAppFigures measure(const WholeAppScenario &scenario, const QString &windowSize, const QString &shotPath,
    const QString &folder)
{
    QProcess backendProcess;
    QProcess app;
    // Declared after both processes, so it runs before they are destroyed, on a return as on a
    // throw. The app ends first, while its backend is still there to answer it.
    const auto ending = qScopeGuard([&] {
        end(app);
        end(backendProcess);
    });
    const Backend backend = startBackend(backendProcess, scenario, folder);
    signIn(backend);

    app.setProcessEnvironment(appEnvironment(backend, folder, windowSize, shotPath, scenario));
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.setStandardOutputFile(folder + QStringLiteral("/app.log"));
    // Taken just before the start, so the launch of the process counts towards the first rows.
    const qint64 startedAt = monotonicNow();
    app.start(QStringLiteral(QUORELL_BENCH_APP), {});
    if (!app.waitForStarted())
        fail(QStringLiteral("The app did not start: ") + app.errorString());

    const QString reportPath = folder + QStringLiteral("/probe.txt");
    QHash<QString, QStringList> report;
    // Waits for a word in the report and leaves the newest reading in the shared report, which the
    // figures below are taken from. A failure line or the app's exit also ends the wait, and these
    // are checked before the deadline so that the error names the nearest cause.
    const auto reported = [&](const char *what, std::chrono::milliseconds deadline) {
        const bool seen = waitUntil(
            [&] {
                report = probeReport(reportPath);
                return report.contains(QLatin1String(what)) || report.contains(QStringLiteral("failed"))
                    || app.state() == QProcess::NotRunning;
            },
            deadline);
        if (report.contains(QStringLiteral("failed")))
            fail(QStringLiteral("The probe's road failed: ") + report.value(QStringLiteral("failed")).join(u' '));
        if (app.state() == QProcess::NotRunning)
            fail(QStringLiteral("The app ended before its ") + QLatin1String(what));
        if (!seen)
            fail(QStringLiteral("The app never reported its ") + QLatin1String(what));
    };
    const auto at = [&](const char *what) { return report.value(QLatin1String(what)).value(0).toLongLong(); };
    reported("rows", 10min);
    reported("overview-rows", 10min);
    EventReplies eventsBefore;
    EventReplies eventsOpening;
    if (scenario.threadsOpened > 0) {
        const QString backendLog = folder + QStringLiteral("/backend.log");
        // The log is read right after the rest and again after the last opening, so the difference
        // leaves out the requests of the start.
        reported("rested", 3min);
        eventsBefore = eventReplies(backendLog);
        // Each opening waits for quiet at most a minute.
        reported("opened", std::chrono::minutes(2 + 2 * scenario.threadsOpened));
        eventsOpening = eventReplies(backendLog);
    }
    if (scenario.answerBytes > 0)
        reported("answer-settled", 15min);
    if (scenario.pagesBack)
        reported("paged", 30min);
    // The probe gives up waiting for quiet after a minute, and rests.
    reported("done", 4min);

    // From here on the figures come from the last reading of the report, made while waiting for
    // "done".
    WholeAppFigures figures;
    figures.toFirstRowsMs = double(at("rows") - startedAt) / 1e6;
    figures.toOverviewRowsMs = double(at("overview-rows") - startedAt) / 1e6;
    figures.settled = report.contains(QStringLiteral("settled"));
    // Both words carry the same fields, so an app that never fell quiet still gives its widgets
    // and memory.
    const QStringList settled = report.value(figures.settled ? QStringLiteral("settled") : QStringLiteral("unsettled"));
    // Fields 1 to 3 are indexed directly below and must exist; the heap fields after them go
    // through value() and become 0 when absent.
    if (settled.size() < 4)
        fail(QStringLiteral("The app never reported its widgets"));
    figures.windowWidgets = settled[1].toInt();
    figures.overviewWidgets = settled[2].toInt();
    figures.residentMiB = settled[3].toDouble() / 1024;
    figures.heapInUseMiB = settled.value(4).toDouble() / 1024;
    figures.heapFreeMiB = settled.value(5).toDouble() / 1024;
    if (scenario.threadsOpened > 0) {
        figures.residentRestedMiB = residentOf(report.value(QStringLiteral("rested")));
        figures.residentOpenedMiB = residentOf(report.value(QStringLiteral("opened")));
        figures.residentClosedMiB = residentOf(report.value(QStringLiteral("closed")));
        figures.heapRestedMiB = heapInUseOf(report.value(QStringLiteral("rested")));
        figures.heapOpenedMiB = heapInUseOf(report.value(QStringLiteral("opened")));
        figures.heapClosedMiB = heapInUseOf(report.value(QStringLiteral("closed")));
        figures.eventRequests = eventsOpening.requests - eventsBefore.requests;
        figures.eventBytes = eventsOpening.bytes - eventsBefore.bytes;
        figures.largestEventReplyBytes = eventsOpening.largest;
    }
    if (scenario.answerBytes > 0) {
        // The answer is cut up again from the same byte count just to learn how many pieces it
        // has.
        const qsizetype pieces = fake::demo::longMarkdownAnswerPieces(scenario.answerBytes).size();
        figures.answerEarlyCpuUs = cpuPerPieceUs(report.value(QStringLiteral("answer-early")), pieces);
        figures.answerLateCpuUs = cpuPerPieceUs(report.value(QStringLiteral("answer-late")), pieces);
        const QStringList stalls = report.value(QStringLiteral("answer-stalls"));
        figures.answerStreamStallMs = stalls.value(1).toDouble() / 1e6;
        figures.answerCompletionStallMs = stalls.value(2).toDouble() / 1e6;
        const QStringList answerSettled = report.value(QStringLiteral("answer-settled"));
        figures.answerWindowWidgets = answerSettled.value(1).toInt();
        figures.answerResidentMiB = answerSettled.value(2).toDouble() / 1024;
        // Leaves before the paging and idle parts, whose figures keep their zeros.
        return figures;
    }

    if (scenario.pagesBack) {
        const QStringList opened = report.value(QStringLiteral("paging-opened"));
        figures.pagingOpenedWidgets = opened.value(1).toInt();
        figures.pagingOpenedResidentMiB = opened.value(2).toDouble() / 1024;
        figures.pagingOpenedHeapInUseMiB = opened.value(3).toDouble() / 1024;
        figures.pagingOpenedHeapFreeMiB = opened.value(4).toDouble() / 1024;
        const QStringList paged = report.value(QStringLiteral("paged"));
        figures.pagedWidgets = paged.value(1).toInt();
        figures.pagedResidentMiB = paged.value(2).toDouble() / 1024;
        figures.pagedHeapInUseMiB = paged.value(3).toDouble() / 1024;
        figures.pagedHeapFreeMiB = paged.value(4).toDouble() / 1024;
        const QStringList paging = report.value(QStringLiteral("paging"));
        figures.pagingStallMs = paging.value(1).toDouble() / 1e6;
        // Field 1 is the stall and each field from 2 on is one page's time, so the number of pages
        // follows from the line's length.
        for (qsizetype index = 2; index < paging.size(); ++index)
            figures.pageMs.append(paging.at(index).toDouble() / 1e6);
        return figures;
    }

    const qint64 pid = app.processId();
    const double cpuBefore = cpuSeconds(pid);
    QElapsedTimer idle;
    idle.start();
    // The measuring thread sleeps without handling events. The time is measured around the sleep
    // instead of assumed: 1.2 s of CPU over 60 s gives 2 percent, and work on several cores can
    // pass 100.
    QThread::sleep(static_cast<unsigned long>(idleWindow().count()));
    const double cpuAfter = cpuSeconds(pid);
    figures.idleCpuPercent = 100 * (cpuAfter - cpuBefore) / (double(idle.nsecsElapsed()) / 1e9);
    return figures;
}

} // namespace

WholeAppFigures runWholeApp(const WholeAppScenario &scenario, const QString &windowSize, const QString &shotPath)
{
    // Removed with its contents on leaving, unless the catch below keeps it. measure has ended
    // both processes by then, so neither is still writing there.
    QTemporaryDir folder;
    if (!folder.isValid())
        fail(QStringLiteral("No temporary folder for the run"));
    try {
        return measure(scenario, windowSize, shotPath, folder.path());
    } catch (const std::runtime_error &error) {
        // The logs of a failed run stay for a look.
        folder.setAutoRemove(false);
        fail(QString::fromStdString(error.what()) + QStringLiteral(" (logs in ") + folder.path() + u')');
    }
}

} // namespace quorell::bench

// Loaded into the app by the whole-app benchmark (LD_PRELOAD), never built
// into it: Qt runs the startup function below when the app makes its
// application object. It reports, one line each to the file
// QUORELL_PROBE_REPORT names, with CLOCK_MONOTONIC nanoseconds:
//
//     rows <ns>                    the sidebar's thread rows first painted
//     overview-rows <ns>           the overview's thread rows first painted
//     settled <ns> <window widgets> <overview widgets> <resident KiB>
//             <heap in use KiB> <heap free KiB>
//                                  the app's CPU fell quiet after both; the
//                                  heap as the C library counts it, its free
//                                  part being what it keeps for reuse
//     done <ns>                    the settled window saved as the picture
//                                  QUORELL_PROBE_SHOT names
//
// ("unsettled" in place of "settled" when it never fell quiet within a
// minute), and then takes itself out of the app, so that it costs nothing
// while the benchmark measures the app at rest. It sizes the app's windows
// as a person would (QUORELL_PROBE_WINDOW, "1440x900").
//
// With QUORELL_PROBE_OPEN=N it walks a road between the picture and "done",
// pressing rows and places as a screen reader does:
//
//     rested <ns> <resident KiB> <heap in use KiB> <heap free KiB>
//                                  after QUORELL_PROBE_REST_SECONDS at rest
//     opened <ns> <resident KiB> <heap in use KiB> <heap free KiB>
//                                  the last N rows of the sidebar's threads
//                                  opened one after another, each once the
//                                  app fell quiet after the one before; the
//                                  last one still open, as long at rest
//     closed <ns> <resident KiB> <heap in use KiB> <heap free KiB>
//                                  the overview again, and as long at rest
//
// and then opens the last of the rows once more, so that the idle minute
// after "done" is one of a thread on screen, its composer's caret blinking.
#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QAccessibleInterface>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <ctime>
#include <functional>
#include <memory>
#include <utility>

#include <malloc.h>

namespace {

qint64 nanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

qint64 monotonicNow()
{
    return nanoseconds(CLOCK_MONOTONIC);
}

int widgetsIn(const QWidget &widget)
{
    return int(widget.findChildren<QWidget *>().size()) + 1;
}

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// In use and free, in KiB, every arena and mapped block counted.
QByteArray heapKiB()
{
    const struct mallinfo2 heap = mallinfo2();
    return QByteArray::number(qint64((heap.uordblks + heap.hblkhd) / 1024)) + ' '
        + QByteArray::number(qint64(heap.fordblks / 1024));
}

// Resident and heap, in KiB, as the road's lines give them.
QByteArray memoryKiB()
{
    return QByteArray::number(residentKiB()) + ' ' + heapKiB();
}

// Presses what a screen reader would, an element's first action; false when
// it has none.
bool press(QAccessibleInterface *element)
{
    QAccessibleActionInterface *actions = element ? element->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

// The first shown widget under window that matches.
QWidget *shownWidget(const QWidget &window, const std::function<bool(QWidget *)> &matches)
{
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (widget->isVisible() && matches(widget))
            return widget;
    }
    return nullptr;
}

QSize sizeFrom(const QByteArray &text)
{
    const QList<QByteArray> sides = text.split('x');
    return sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : QSize();
}

class Probe final : public QObject
{
public:
    Probe(const QString &reportPath, QSize windowSize, QString shotPath, int toOpen, int restSeconds)
        : QObject(QCoreApplication::instance())
        , m_report(reportPath)
        , m_windowSize(windowSize)
        , m_shotPath(std::move(shotPath))
        , m_toOpen(toOpen)
        , m_restMs(restSeconds * 1000)
    {
        m_report.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            sizeWindow(watched);
        else if (event->type() == QEvent::Paint && watched->isWidgetType())
            painted(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void report(const QByteArray &line) { m_report.write(line + '\n'); }

    void sizeWindow(QObject *watched)
    {
        auto *window = qobject_cast<QWidget *>(watched);
        if (window && window->isWindow() && window->windowType() == Qt::Window && m_windowSize.isValid()
            && !m_sized.contains(window)) {
            m_sized.append(window);
            window->resize(m_windowSize);
        }
    }

    static bool paintsRows(QWidget *widget)
    {
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(widget);
        return list && list->childCount() > 0;
    }

    // Both lists paint empty while the workspace loads; a signed-in start
    // opens on the overview.
    void painted(QWidget *widget)
    {
        if (!m_sidebarRowsAt && widget->objectName() == QLatin1String("threadRows") && paintsRows(widget)) {
            m_sidebarRowsAt = monotonicNow();
            report("rows " + QByteArray::number(m_sidebarRowsAt));
        } else if (!m_overviewRowsAt && widget->objectName() == QLatin1String("overviewThreadRows")
                   && paintsRows(widget)) {
            m_overviewRowsAt = monotonicNow();
            report("overview-rows " + QByteArray::number(m_overviewRowsAt));
        } else {
            return;
        }
        if (m_sidebarRowsAt && m_overviewRowsAt) {
            m_window = widget->window();
            startSettling();
        }
    }

    void startSettling()
    {
        whenQuiet(5, 250, [this](bool quiet) { settled(quiet); });
    }

    // Quiet: under a tenth of a core between the first and the last of the
    // latest samples, taken sampleMs apart; or a minute gone.
    void whenQuiet(int samples, int sampleMs, std::function<void(bool)> then)
    {
        auto *timer = new QTimer(this);
        timer->setInterval(sampleMs);
        const qint64 since = monotonicNow();
        auto cpuAt = std::make_shared<QList<qint64>>(QList<qint64>{nanoseconds(CLOCK_PROCESS_CPUTIME_ID)});
        connect(timer, &QTimer::timeout, this, [timer, samples, sampleMs, since, cpuAt, then = std::move(then)] {
            cpuAt->append(nanoseconds(CLOCK_PROCESS_CPUTIME_ID));
            if (cpuAt->size() > samples)
                cpuAt->removeFirst();
            const bool quiet = cpuAt->size() == samples
                && cpuAt->last() - cpuAt->first() < qint64(samples - 1) * sampleMs * 100'000;
            if (quiet || monotonicNow() - since > 60'000'000'000) {
                timer->deleteLater();
                timer->stop();
                then(quiet);
            }
        });
        timer->start();
    }

    void settled(bool quiet)
    {
        QCoreApplication::instance()->removeEventFilter(this);
        const qint64 at = monotonicNow();
        int windowWidgets = 0;
        int overviewWidgets = 0;
        if (m_window) {
            windowWidgets = widgetsIn(*m_window);
            for (QWidget *overview : m_window->findChildren<QWidget *>(QStringLiteral("WyrleOverviewView"))) {
                if (overview->isVisible())
                    overviewWidgets = widgetsIn(*overview);
            }
        }
        // Before the picture, whose buffers the heap may keep.
        report((quiet ? "settled " : "unsettled ") + QByteArray::number(at) + ' ' + QByteArray::number(windowWidgets)
            + ' ' + QByteArray::number(overviewWidgets) + ' ' + QByteArray::number(residentKiB()) + ' ' + heapKiB());
        if (m_window && m_shotPath.endsWith(QLatin1String(".png")))
            m_window->grab().save(m_shotPath);
        if (m_toOpen > 0 && m_window)
            rest([this] { walk(); });
        else
            finish();
    }

    void finish()
    {
        report("done " + QByteArray::number(monotonicNow()));
        deleteLater();
    }

    void rest(std::function<void()> then) { QTimer::singleShot(m_restMs, this, std::move(then)); }

    void reportMemory(const QByteArray &what) { report(what + ' ' + QByteArray::number(monotonicNow()) + ' ' + memoryKiB()); }

    // The sidebar's rows of threads; none once the window went.
    QAccessibleInterface *threadRows() const
    {
        QWidget *rows = m_window ? shownWidget(*m_window, [](QWidget *widget) {
            return widget->objectName() == QLatin1String("threadRows");
        }) : nullptr;
        return rows ? QAccessible::queryAccessibleInterface(rows) : nullptr;
    }

    // The row that many from the end of the list, pressed.
    bool openFromEnd(int fromEnd)
    {
        QAccessibleInterface *rows = threadRows();
        const int count = rows ? rows->childCount() : 0;
        return count >= fromEnd && press(rows->child(count - fromEnd));
    }

    void walk()
    {
        reportMemory("rested");
        openNext(0);
    }

    void openNext(int opened)
    {
        if (opened == m_toOpen) {
            rest([this] {
                reportMemory("opened");
                closeAll();
            });
            return;
        }
        if (!openFromEnd(m_toOpen - opened)) {
            report("failed " + QByteArray::number(monotonicNow()) + " no row " + QByteArray::number(opened));
            finish();
            return;
        }
        whenQuiet(3, 100, [this, opened](bool) { openNext(opened + 1); });
    }

    void closeAll()
    {
        QWidget *overview = m_window ? shownWidget(*m_window, [](QWidget *widget) {
            return widget->objectName() == QLatin1String("sidebar-overview");
        }) : nullptr;
        if (!overview || !press(QAccessible::queryAccessibleInterface(overview))) {
            report("failed " + QByteArray::number(monotonicNow()) + " no overview");
            finish();
            return;
        }
        whenQuiet(5, 250, [this](bool) {
            rest([this] {
                reportMemory("closed");
                if (!openFromEnd(1)) {
                    finish();
                    return;
                }
                whenQuiet(5, 250, [this](bool) { finish(); });
            });
        });
    }

    QFile m_report;
    QSize m_windowSize;
    QString m_shotPath;
    qint64 m_sidebarRowsAt = 0;
    qint64 m_overviewRowsAt = 0;
    QList<QPointer<QWidget>> m_sized;
    QPointer<QWidget> m_window;
    int m_toOpen = 0;
    int m_restMs = 0;
};

void startProbe()
{
    const QString reportPath = qEnvironmentVariable("QUORELL_PROBE_REPORT");
    const QSize windowSize = sizeFrom(qgetenv("QUORELL_PROBE_WINDOW"));
    const QString shotPath = qEnvironmentVariable("QUORELL_PROBE_SHOT");
    const int toOpen = qEnvironmentVariableIntValue("QUORELL_PROBE_OPEN");
    bool restGiven = false;
    const int restSeconds = qEnvironmentVariableIntValue("QUORELL_PROBE_REST_SECONDS", &restGiven);
    // Programs the app starts are not measured.
    for (const char *name : {"LD_PRELOAD", "QUORELL_PROBE_REPORT", "QUORELL_PROBE_WINDOW", "QUORELL_PROBE_SHOT",
             "QUORELL_PROBE_OPEN", "QUORELL_PROBE_REST_SECONDS"})
        qunsetenv(name);
    if (!reportPath.isEmpty())
        new Probe(reportPath, windowSize, shotPath, toOpen, restGiven ? restSeconds : 30);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)

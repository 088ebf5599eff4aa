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
#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <ctime>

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

QSize sizeFrom(const QByteArray &text)
{
    const QList<QByteArray> sides = text.split('x');
    return sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : QSize();
}

class Probe final : public QObject
{
public:
    Probe(const QString &reportPath, QSize windowSize, QString shotPath)
        : QObject(QCoreApplication::instance())
        , m_report(reportPath)
        , m_windowSize(windowSize)
        , m_shotPath(std::move(shotPath))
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

    // Quiet: under a tenth of a core over the last second, or a minute gone.
    void startSettling()
    {
        auto *timer = new QTimer(this);
        timer->setInterval(250);
        m_settlingSince = monotonicNow();
        m_cpuAt = {nanoseconds(CLOCK_PROCESS_CPUTIME_ID)};
        connect(timer, &QTimer::timeout, this, [this] {
            m_cpuAt.append(nanoseconds(CLOCK_PROCESS_CPUTIME_ID));
            if (m_cpuAt.size() > 5)
                m_cpuAt.removeFirst();
            const bool quiet = m_cpuAt.size() == 5 && m_cpuAt.last() - m_cpuAt.first() < 100'000'000;
            if (quiet || monotonicNow() - m_settlingSince > 60'000'000'000)
                settled(quiet);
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
        report("done " + QByteArray::number(monotonicNow()));
        deleteLater();
    }

    QFile m_report;
    QSize m_windowSize;
    QString m_shotPath;
    qint64 m_sidebarRowsAt = 0;
    qint64 m_overviewRowsAt = 0;
    QList<QPointer<QWidget>> m_sized;
    QPointer<QWidget> m_window;
    qint64 m_settlingSince = 0;
    QList<qint64> m_cpuAt;
};

void startProbe()
{
    const QString reportPath = qEnvironmentVariable("QUORELL_PROBE_REPORT");
    const QSize windowSize = sizeFrom(qgetenv("QUORELL_PROBE_WINDOW"));
    const QString shotPath = qEnvironmentVariable("QUORELL_PROBE_SHOT");
    // Programs the app starts are not measured.
    for (const char *name : {"LD_PRELOAD", "QUORELL_PROBE_REPORT", "QUORELL_PROBE_WINDOW", "QUORELL_PROBE_SHOT"})
        qunsetenv(name);
    if (!reportPath.isEmpty())
        new Probe(reportPath, windowSize, shotPath);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)

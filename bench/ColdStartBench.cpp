#include "bench/SidebarBenchShell.h"
#include "bench/Targets.h"
#include "bench/WorkspaceStoreBenchData.h"
#include "services/workspace/WorkspaceSnapshotFiles.h"
#include "ui/sidebar/ShellSidebar.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

using namespace quorell;
using namespace quorell::bench;

// Nothing listens there (as for BenchWorkspace): the sidebar's refresh of the
// wyrle's threads fails at once, after the rows painted from the snapshot.
const QUrl kColdStartBackend(QStringLiteral("http://127.0.0.1:9"));

// Tells when the sidebar first paints its thread rows: a paint of a row
// widget named "ShellSidebarThreadRow", or of an item view's viewport inside
// the sidebar, while the model holds rows.
class FirstThreadRowsPaint final : public QObject
{
public:
    FirstThreadRowsPaint(const QWidget &sidebar, const ShellSidebarModel &model)
        : m_sidebar(sidebar)
        , m_model(model)
    {
        qApp->installEventFilter(this);
    }
    ~FirstThreadRowsPaint() override { qApp->removeEventFilter(this); }

    // Runs the loop until the rows painted; false when they did not within
    // the bound.
    bool wait()
    {
        if (m_painted)
            return true;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        bound.start(std::chrono::seconds(20));
        m_loop.exec();
        return m_painted;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_painted)
            return false;
        const auto *widget = qobject_cast<const QWidget *>(watched);
        if (!widget || !m_sidebar.isAncestorOf(widget) || !isThreadRowSurface(*widget))
            return false;
        if (m_model.threadRows().isEmpty())
            return false;
        m_painted = true;
        // After this paint has been delivered.
        QTimer::singleShot(0, &m_loop, &QEventLoop::quit);
        return false;
    }

private:
    static bool isThreadRowSurface(const QWidget &widget)
    {
        if (widget.objectName() == QLatin1StringView("ShellSidebarThreadRow"))
            return true;
        const auto *view = qobject_cast<const QAbstractItemView *>(widget.parentWidget());
        return view && view->viewport() == &widget;
    }

    const QWidget &m_sidebar;
    const ShellSidebarModel &m_model;
    QEventLoop m_loop;
    bool m_painted = false;
};

// One launch's objects behind the sidebar over the data folder that holds
// the snapshot, and the sidebar.
struct ColdStartSession
{
    explicit ColdStartSession(const QString &dataFolder)
        : shell({.backend = kColdStartBackend, .appDataFolder = dataFolder})
    {
    }

    SidebarBenchShell shell;
    WorkspaceStore &store = shell.store;
    ShellSidebarModel &model = shell.model;
    ShellSidebar sidebar{{.model = model, .clock = shell.api.clock}};
};

// The snapshot a large, busy workspace's bootstrap leaves (about 3.6 MB),
// written by the store's own writer into a data folder a launch then reads.
struct ColdStartSnapshot
{
    ColdStartSnapshot()
        : bytes(benchSnapshotBytes(writer, BenchThreads::detailed))
    {
    }

    BenchWorkspace writer;
    QByteArray bytes;
};

// What a launch costs at least: the snapshot file read and parsed as JSON.
void ColdStart_floor(benchmark::State &state)
{
    const ColdStartSnapshot snapshot;
    const QString file =
        QDir(snapshot.writer.store.snapshotDirectory()).filePath(WorkspaceSnapshotFiles::fileNameFor(kBenchUserId));
    for (auto _ : state) {
        QFile reading(file);
        if (!reading.open(QIODevice::ReadOnly))
            state.SkipWithError("the snapshot is gone");
        benchmark::DoNotOptimize(QJsonDocument::fromJson(reading.readAll()));
    }
    state.counters["snapshot_bytes"] = double(snapshot.bytes.size());
}

// A launch from the snapshot to the sidebar's first painted thread rows:
// the session's objects made, the snapshot restored, the first wyrle
// selected and the sidebar shown, offscreen, 260 × 800 as the shell shows it.
void ColdStart_sidebar(benchmark::State &state)
{
    const ColdStartSnapshot snapshot;
    const QString firstWyrle = snapshot.writer.store.wyrles().constFirst().id;
    for (auto _ : state) {
        auto session = std::make_unique<ColdStartSession>(snapshot.writer.folder.path());
        session->store.restoreFromDisk();
        session->shell.navigator.selectWyrle(firstWyrle);
        session->model.setWyrles(session->store.wyrles());
        FirstThreadRowsPaint painted(session->sidebar, session->model);
        session->sidebar.resize(260, 800);
        session->sidebar.show();
        if (!painted.wait()) {
            state.SkipWithError("the sidebar painted no thread rows");
            break;
        }

        state.PauseTiming();
        session->sidebar.hide();
        QCoreApplication::processEvents();
        session->store.waitForPendingWrites();
        session.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["snapshot_bytes"] = double(snapshot.bytes.size());
}

} // namespace

BENCHMARK(ColdStart_floor)->Name("ColdStart/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(ColdStart_sidebar)->Name("ColdStart/sidebar")->Unit(benchmark::kMillisecond);

const bench::Targets coldStartTargets{
    bench::timeUnder("ColdStart/sidebar", std::chrono::milliseconds(300)),
};

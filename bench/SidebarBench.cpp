#include "bench/LargeWyrleThreads.h"
#include "bench/SidebarBenchShell.h"
#include "bench/Targets.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/sidebar/ShellSidebar.h"
#include "ui/sidebar/ShellSidebarThreadList.h"
#include "ui/sidebar/ThreadSearchFieldRow.h"
#include "viewmodels/sidebar/ShellSidebarSearch.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <utility>

#include <benchmark/benchmark.h>

namespace {

using namespace quorell;

// The resident set in bytes.
qint64 sidebarBenchResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// The real sidebar over its real model and the real shell objects of one
// session (navigator, app state, workspace store, thread service) against
// a fake backend on loopback, in a 1,000-pixel-high window shown offscreen.
// Some threads wait for the user, some have an unread reply, one moves.
class SidebarBenchSession final
{
public:
    explicit SidebarBenchSession(bool withView)
    {
        if (!backend.listen())
            throw std::runtime_error("the fake backend does not listen");
        for (int i = 0; i < 4000; i += 97)
            activities.insert(QStringLiteral("thread-%1").arg(i),
                ConversationActivity::waiting(QStringLiteral("Needs your OK")));
        activities.insert(QStringLiteral("thread-3"), ConversationActivity::moving(QStringLiteral("Reading the plan")));
        for (int i = 5; i < 4000; i += 89)
            unreadReplies.insert(QStringLiteral("thread-%1").arg(i));
        shell.store.switchAccount(bench::kBenchFirebaseUserId);
        Wyrle wyrle;
        wyrle.id = bench::kLargeWyrleId;
        wyrle.name = QStringLiteral("Studio");
        model.setWyrles({wyrle});
        shell.navigator.selectWyrle(bench::kLargeWyrleId);
        if (!withView)
            return;
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        sidebar = new ShellSidebar({.model = model, .clock = shell.api.clock}, window.get());
        layout->addWidget(sidebar);
        window->resize(280, 1000);
        window->show();
        QApplication::setActiveWindow(window.get());
        painted();
    }

    ~SidebarBenchSession()
    {
        window.reset();
        QCoreApplication::processEvents();
    }

    void setThreads(const QList<Thread> &threads) { shell.home.setWyrleThreads(threads); }

    // Events processed and what they left to lay out and paint done, as a
    // person would see it. Repainting the whole window here would time a
    // paint of what nothing changed.
    void painted()
    {
        QCoreApplication::processEvents();
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    QLineEdit &searchField() const { return sidebar->threadList()->searchField().field(); }

    fake::FakeBackend backend;
    QTemporaryDir dataFolder;
    QHash<QString, ConversationActivity> activities;
    QSet<QString> unreadReplies;
    bench::SidebarBenchShell shell{{
        .backend = backend.baseUrl(),
        .appDataFolder = dataFolder.path(),
        .listsThreadsFromBackend = true,
        .threadActivity = [this](const Thread &thread, const ConversationActivity::ThreadContext &context)
            -> std::optional<ConversationActivity> {
            if (const auto found = activities.constFind(thread.id); found != activities.cend())
                return *found;
            if (context.unreadThreadIds.contains(thread.id))
                return ConversationActivity::unread();
            return std::nullopt;
        },
        .liveActivities = [this] { return activities; },
        .unreadReplyThreadIds = [this] { return unreadReplies; },
    }};
    ShellSidebarModel &model = shell.model;
    std::unique_ptr<QWidget> window;
    ShellSidebar *sidebar = nullptr;
};

// What filling costs at least: the model's rows of the same threads, no view.
void Sidebar_floor(benchmark::State &state)
{
    SidebarBenchSession session(false);
    const QList<Thread> threads = bench::largeWyrleThreads(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        session.setThreads({});
        // As the shown list reads them: the rows kept are the empty list's.
        benchmark::DoNotOptimize(session.model.threadRows().size());
        state.ResumeTiming();
        session.setThreads(threads);
        benchmark::DoNotOptimize(session.model.threadRows().size());
    }
}

// The list goes from empty to every thread, painted.
void Sidebar_fill(benchmark::State &state)
{
    SidebarBenchSession session(true);
    const QList<Thread> threads = bench::largeWyrleThreads(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        session.setThreads({});
        session.painted();
        state.ResumeTiming();
        session.setThreads(threads);
        session.painted();
    }
}

// One keystroke in the open search narrows every thread to those whose title
// holds "review #1" (about a quarter), painted.
void Sidebar_keystroke(benchmark::State &state)
{
    SidebarBenchSession session(true);
    session.setThreads(bench::largeWyrleThreads(int(state.range(0))));
    session.model.search().toggleSearch();
    session.painted();
    QLineEdit &field = session.searchField();
    QTest::keyClicks(&field, QStringLiteral("review #"));
    session.painted();
    for (auto _ : state) {
        QTest::keyClick(&field, Qt::Key_1);
        session.painted();
        state.PauseTiming();
        QTest::keyClick(&field, Qt::Key_Backspace);
        session.painted();
        state.ResumeTiming();
    }
}

// The resident memory the painted rows of the threads take: from the shown,
// empty sidebar to the shown, filled one. Heap that earlier benchmarks freed
// is reused without growing, so only a run of this benchmark alone
// (--benchmark_filter=Sidebar/memory) tells.
void Sidebar_memory(benchmark::State &state)
{
    SidebarBenchSession session(true);
    const QList<Thread> threads = bench::largeWyrleThreads(int(state.range(0)));
    qint64 grown = 0;
    for (auto _ : state) {
        const qint64 before = sidebarBenchResidentBytes();
        session.setThreads(threads);
        session.painted();
        grown = sidebarBenchResidentBytes() - before;
    }
    state.counters["rss_MB"] = double(grown) / (1024 * 1024);
}

// What a keystroke's filter costs at least: one pass over the titles for the
// text typed, ignoring case, with no rows made and nothing painted.
void Sidebar_titleScan(benchmark::State &state)
{
    QStringList titles;
    for (const Thread &thread : bench::largeWyrleThreads(int(state.range(0))))
        titles.append(*thread.title);
    const QString typed = QStringLiteral("review #1");
    for (auto _ : state) {
        qsizetype matching = 0;
        for (const QString &title : std::as_const(titles))
            matching += title.contains(typed, Qt::CaseInsensitive);
        benchmark::DoNotOptimize(matching);
    }
}

BENCHMARK(Sidebar_floor)
    ->Name("Sidebar/floor")
    ->Arg(2'000)
    ->Arg(4'000)
    ->Arg(8'000)
    ->Arg(16'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Sidebar_fill)
    ->Name("Sidebar/fill")
    ->Arg(2'000)
    ->Arg(4'000)
    ->Arg(8'000)
    ->Arg(10'000)
    ->Arg(16'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Sidebar_titleScan)->Name("Sidebar/titleScan")->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Sidebar_keystroke)
    ->Name("Sidebar/keystroke")
    ->Arg(2'000)
    ->Arg(4'000)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Sidebar_memory)
    ->Name("Sidebar/memory")
    ->Arg(4'000)
    ->Arg(10'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

const bench::Targets sidebarTargets{
    bench::timeUnder("Sidebar/keystroke/4000", std::chrono::milliseconds(8)),
    bench::timeUnder("Sidebar/keystroke/10000", std::chrono::milliseconds(4)),
    bench::atMostTimes("Sidebar/keystroke/10000", 2.0, "Sidebar/titleScan/10000"),
    bench::atMostTimes("Sidebar/fill/4000", 2.3, "Sidebar/fill/2000"),
    bench::atMostTimes("Sidebar/fill/8000", 2.2, "Sidebar/fill/4000"),
    bench::atMostTimes("Sidebar/fill/16000", 2.2, "Sidebar/fill/8000"),
};

} // namespace

#include "bench/Targets.h"
#include "tests/viewmodels/sidebar/ShellSidebarFixture.h"
#include "ui/sidebar/ShellSidebar.h"
#include "ui/sidebar/ShellSidebarThreadList.h"
#include "ui/sidebar/ThreadSearchFieldRow.h"
#include "viewmodels/sidebar/ShellSidebarSearch.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <unistd.h>

#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace quorell;

// The threads of one large wyrle: titles that a search can narrow, a few
// waiting, unread or moving ones among them.
QList<Thread> sidebarBenchThreads(int count)
{
    QList<Thread> threads;
    threads.reserve(count);
    for (int i = 0; i < count; ++i) {
        Thread thread = test::sidebarThread(QStringLiteral("thread-%1").arg(i), test::navW1, 0,
            QStringLiteral("Roadmap review #%1").arg(i));
        thread.createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC).addSecs(-qint64(i) * 600);
        thread.updatedAt = thread.createdAt;
        thread.messageCount = 4;
        threads.append(thread);
    }
    return threads;
}

// The resident set in bytes.
qint64 sidebarBenchResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// The real sidebar over its real model, on the test fixture's session (a
// fake backend on loopback, a fake clock that never lets the summary search
// start), in a 1,000-pixel-high window, shown offscreen.
class SidebarBenchSession final : public test::ShellSidebarFixture
{
public:
    explicit SidebarBenchSession(bool withView)
    {
        SetUp();
        navigator->selectWyrle(test::navW1);
        makeModel();
        for (int i = 0; i < 4000; i += 97)
            activities.insert(QStringLiteral("thread-%1").arg(i), ConversationActivity::waiting(QStringLiteral("Needs your OK")));
        activities.insert(QStringLiteral("thread-3"), ConversationActivity::moving(QStringLiteral("Reading the plan")));
        for (int i = 5; i < 4000; i += 89)
            unreadReplies.insert(QStringLiteral("thread-%1").arg(i));
        if (!withView)
            return;
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        sidebar = new ShellSidebar({.model = *model, .clock = clock}, window.get());
        layout->addWidget(sidebar);
        window->resize(280, 1000);
        window->show();
        QApplication::setActiveWindow(window.get());
        painted();
    }

    ~SidebarBenchSession() override
    {
        window.reset();
        test::pumpEvents();
        TearDown();
    }

    void TestBody() override {}

    void setThreads(const QList<Thread> &threads) { home.setWyrleThreads(threads); }

    // Events processed and the window painted, as a person would see it.
    void painted()
    {
        QCoreApplication::processEvents();
        QTest::qWait(0);
        if (window)
            window->repaint();
    }

    ShellSidebarModel &sidebarModel() const { return *model; }
    QLineEdit &searchField() const { return sidebar->threadList()->searchField().field(); }

    std::unique_ptr<QWidget> window;
    ShellSidebar *sidebar = nullptr;
};

// What filling costs at least: the model's rows of the same threads, no view.
void Sidebar_floor(benchmark::State &state)
{
    SidebarBenchSession session(false);
    const QList<Thread> threads = sidebarBenchThreads(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        session.setThreads({});
        state.ResumeTiming();
        session.setThreads(threads);
        benchmark::DoNotOptimize(session.sidebarModel().threadRows().size());
    }
}

// The list goes from empty to every thread, painted.
void Sidebar_fill(benchmark::State &state)
{
    SidebarBenchSession session(true);
    const QList<Thread> threads = sidebarBenchThreads(int(state.range(0)));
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
    session.setThreads(sidebarBenchThreads(int(state.range(0))));
    session.sidebarModel().search().toggleSearch();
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
// empty sidebar to the shown, filled one.
void Sidebar_memory(benchmark::State &state)
{
    SidebarBenchSession session(true);
    const QList<Thread> threads = sidebarBenchThreads(int(state.range(0)));
    qint64 grown = 0;
    for (auto _ : state) {
        const qint64 before = sidebarBenchResidentBytes();
        session.setThreads(threads);
        session.painted();
        grown = sidebarBenchResidentBytes() - before;
    }
    state.counters["rss_MB"] = double(grown) / (1024 * 1024);
}

BENCHMARK(Sidebar_floor)->Name("Sidebar/floor")->Arg(2'000)->Arg(4'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Sidebar_fill)->Name("Sidebar/fill")->Arg(2'000)->Arg(4'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Sidebar_keystroke)->Name("Sidebar/keystroke")->Arg(2'000)->Arg(4'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Sidebar_memory)->Name("Sidebar/memory")->Arg(4'000)->Iterations(1)->Unit(benchmark::kMillisecond);

const bench::Targets sidebarTargets{
    bench::timeUnder("Sidebar/keystroke/4000", std::chrono::milliseconds(8)),
    bench::atMostTimes("Sidebar/fill/4000", 2.3, "Sidebar/fill/2000"),
};

} // namespace

#include "bench/BenchClient.h"
#include "bench/Targets.h"
#include "base/notify/NotificationBus.h"
#include "models/chat/ChatMessage.h"
#include "models/workspace/Members.h"
#include "platform/accessibility/LogAnnouncer.h"
#include "platform/analytics/ApplicationActivity.h"
#include "platform/analytics/LogAnalyticsClient.h"
#include "platform/analytics/LogCrashReportClient.h"
#include "platform/runloop/RunLoopObservers.h"
#include "platform/signposts/LogSignposter.h"
#include "services/analytics/AnalyticsService.h"
#include "services/appstate/AppState.h"
#include "services/journeys/Journeys.h"
#include "services/place/LastVisits.h"
#include "services/place/PlaceStore.h"
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/services/auth/SignedInAs.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/sidebar/ShellSidebar.h"
#include "ui/sidebar/ShellSidebarThreadList.h"
#include "ui/sidebar/ThreadSearchFieldRow.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/sidebar/ShellSidebarModel.h"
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

const QString sidebarBenchWyrleId = QStringLiteral("wyrle-1");
const std::optional<QString> sidebarBenchUid = QStringLiteral("uid-bench");

// The threads of one large wyrle: titles that a search can narrow.
QList<Thread> sidebarBenchThreads(int count)
{
    QList<Thread> threads;
    threads.reserve(count);
    const QDateTime newest(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        Thread thread;
        thread.id = QStringLiteral("thread-%1").arg(i);
        thread.userId = QStringLiteral("p1");
        thread.wyrleId = sidebarBenchWyrleId;
        thread.title = QStringLiteral("Roadmap review #%1").arg(i);
        thread.createdAt = newest.addSecs(-qint64(i) * 600);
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
            activities.insert(QStringLiteral("thread-%1").arg(i), ConversationActivity::waiting(QStringLiteral("Needs your OK")));
        activities.insert(QStringLiteral("thread-3"), ConversationActivity::moving(QStringLiteral("Reading the plan")));
        for (int i = 5; i < 4000; i += 89)
            unreadReplies.insert(QStringLiteral("thread-%1").arg(i));
        workspace.switchAccount(*sidebarBenchUid);
        Wyrle wyrle;
        wyrle.id = sidebarBenchWyrleId;
        wyrle.name = QStringLiteral("Studio");
        model.setWyrles({wyrle});
        navigator.selectWyrle(sidebarBenchWyrleId);
        if (!withView)
            return;
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        sidebar = new ShellSidebar({.model = model, .clock = api.clock}, window.get());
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

    void setThreads(const QList<Thread> &threads) { home.setWyrleThreads(threads); }

    // Events processed and the window painted, as a person would see it.
    void painted()
    {
        QCoreApplication::processEvents();
        QTest::qWait(0);
        if (window)
            window->repaint();
    }

    QLineEdit &searchField() const { return sidebar->threadList()->searchField().field(); }

    fake::FakeBackend backend;
    bench::SignedInClient api{backend.baseUrl()};
    test::SignedInAs signedInAs{sidebarBenchUid};
    LogSignposter signposts;
    RunLoopObservers runLoop;
    Journeys journeys{signposts, runLoop};
    NotificationBus notifications;
    LogAnnouncer announcer;
    LogAnalyticsClient analyticsClient;
    LogCrashReportClient crashReports;
    ApplicationActivity activity;
    QTemporaryDir dataFolder;
    HomeState home;
    QHash<QString, ConversationActivity> activities;
    QSet<QString> unreadReplies;

    PlaceStore places{{
        .currentAccountId = [] { return sidebarBenchUid; },
        .backendUserId = [] { return std::optional<QString>(QStringLiteral("p1")); },
        .api = api.client,
        .clock = api.clock,
        .defaults = api.defaults,
    }};
    LastVisits visits{{
        .store = places,
        .currentAccountId = [] { return sidebarBenchUid; },
        .clock = api.clock,
        .defaults = api.defaults,
    }};
    AppState appState{{
        .journeys = journeys,
        .notifications = notifications,
        .drafts =
            {
                .serverDraftThreadIds = [] { return QSet<QString>(); },
                .returnedDraftThreadIds = [] { return QList<QString>(); },
                .observe = [](const QObject *, std::function<void()>) {},
                .resetAll = [] {},
            },
        .defaults = api.defaults,
    }};
    ShellNavigator navigator{{
        .visits = visits,
        .placeStore = places,
        .clock = api.clock,
        .appState = appState,
        .journeys = journeys,
        .currentSignIn = [] { return qint64(0); },
        .destinationChanged = [] {},
        .discardThreadState = [](const QString &) {},
    }};
    WorkspaceStore workspace{{
        .signedIn = signedInAs.account(),
        .snapshotDirectoryOverride = std::nullopt,
        .appDataFolder = dataFolder.path(),
        .clock = api.clock,
        .api = api.client,
        .info = api.info,
        .appState = appState,
        .listWyrleThreads = [this](QString wyrleId, CancellationToken token) {
            return threadService.listWyrleThreads(std::move(wyrleId), false, false, std::move(token));
        },
    }};
    ThreadService threadService{{
        .api = api.client,
        .store = workspace,
        .notifications = notifications,
        .clock = api.clock,
        .signedIn = signedInAs.account(),
    }};
    AnalyticsService analytics{{
        .client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [] { return sidebarBenchUid; },
        .info = api.info,
        .clock = api.clock,
        .activity = activity,
    }};
    ThreadMarkdownExportCoordinator exporter{{
        .loadMessages = [](QString, QString, CancellationToken) -> QCoro::Task<QList<ChatMessage>> {
            co_return QList<ChatMessage>();
        },
        .loadRoles = [](QString, CancellationToken) -> QCoro::Task<QList<Role>> { co_return QList<Role>(); },
        .loadMembers = [](QString, CancellationToken) -> QCoro::Task<QList<WyrleMember>> {
            co_return QList<WyrleMember>();
        },
        .currentIdentity = [] { return std::optional<ThreadMarkdownExportIdentity>(); },
        .writeClipboard = [](const QString &) { return true; },
    }};
    ShellSidebarModel model{{
        .home = home,
        .navigator = navigator,
        .store = workspace,
        .threads = threadService,
        .api = api.client,
        .analytics = analytics,
        .appState = appState,
        .journeys = journeys,
        .notifications = notifications,
        .announcer = announcer,
        .markdownExporter = exporter,
        .clock = api.clock,
        .currentFirebaseUserId = [] { return sidebarBenchUid; },
        .cancelQueuedMessages = [](const QString &) {},
        .stopTurnIfSending = [](const QString &) {},
        .discardThreadState = [](const QString &) {},
        .threadActivity =
            [this](const Thread &thread, const ConversationActivity::ThreadContext &context)
            -> std::optional<ConversationActivity> {
            if (const auto found = activities.constFind(thread.id); found != activities.cend())
                return *found;
            if (context.unreadThreadIds.contains(thread.id))
                return ConversationActivity::unread();
            return std::nullopt;
        },
        .liveActivities = [this](const ConversationActivity::Now &,
                              const std::function<QString(const QString &)> &) { return activities; },
        .unreadReplyThreadIds = [this] { return unreadReplies; },
        .printLine = [](const QString &) {},
    }};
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

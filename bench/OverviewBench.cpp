/*
 * Times how long a wyrle's overview takes from construction to its first painted rows, and checks
 * that it holds as many widgets for 10,000 threads as for 100. A session owns the services and one
 * window; each open() builds a new view from fresh inputs and callbacks, puts it in that window
 * and runs the event loop until the loads are answered and painted. Callers must drop the view
 * before the session, since it uses the session's members.
 */
#include "base/notify/NotificationBus.h"
#include "bench/BenchClient.h"
#include "bench/LargeWyrleThreads.h"
#include "bench/Targets.h"
#include "platform/accessibility/ScreenReaderAnnouncer.h"
#include "platform/analytics/ApplicationActivity.h"
#include "platform/analytics/LogAnalyticsClient.h"
#include "platform/analytics/LogCrashReportClient.h"
#include "platform/runloop/RunLoopObservers.h"
#include "platform/signposts/LogSignposter.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsService.h"
#include "services/appstate/AppState.h"
#include "services/journeys/Journeys.h"
#include "services/scheduledtasks/AutomationChanges.h"
#include "services/streaming/ThreadTurnRecords.h"
#include "ui/workspace/WyrleOverviewView.h"
#include "viewmodels/agents/AgentModelChoices.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>
#include <stdexcept>

#include <benchmark/benchmark.h>

namespace {

using namespace quorell;

// The real overview over its real model, composer and editor, in a
// 1440×900 window shown offscreen. Its loads answer at once: two open tasks
// and no automation runs. Nothing reaches a backend.
class OverviewBenchSession final
{
public:
    OverviewBenchSession() { window.resize(1440, 900); }

    // Runs before any member is destroyed, so events still queued by closed views are handled
    // while the services and the window exist.
    ~OverviewBenchSession() { QCoreApplication::processEvents(); }

    // Made with the threads, shown, its loads answered and painted.
    std::unique_ptr<WyrleOverviewView> open(const QList<Thread> &threads)
    {
        WyrleOverviewModel::Inputs inputs;
        // The same id that largeWyrleThreads() writes into each thread, so the threads belong to
        // the wyrle shown.
        inputs.wyrle.id = bench::kLargeWyrleId;
        inputs.wyrle.name = QStringLiteral("Studio");
        // QList shares its data on assignment, so handing over 10,000 threads costs no more here
        // than handing over 20.
        inputs.threads = threads;
        // A day before the session's own clock, so the model sees a returning visitor and not a
        // first visit.
        inputs.lastVisit = api.clock.now().addDays(-1);
        auto view =
            std::make_unique<WyrleOverviewView>(services(), std::move(inputs), WyrleOverviewView::Callbacks{}, nullptr);
        // The view is made without a parent and joins the window here. Changing the parent hides a
        // widget, so show() has to come after this.
        view->setParent(&window);
        view->resize(window.size());
        window.show();
        view->show();
        // The loads answer without waiting for anything outside the process, so turning the event
        // loop here is enough to bring their results into the view.
        painted();
        return view;
    }

    void painted()
    {
        // The first two calls run queued work, such as continuations of the loads. Layout requests
        // are then delivered before update requests, so the rows are painted at their final
        // places.
        QCoreApplication::processEvents();
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

private:
    // Called for each view: the callbacks are new each time, while the clock, analytics,
    // notifications and the rest are the session's own, shared by all its views.
    WyrleOverviewView::Services services()
    {
        return {
            .model = {
                .clock = api.clock,
                .analytics = analytics,
                .userId = QStringLiteral("p1"),
                .fetchTasks = [](QString, QString, CancellationToken) -> QCoro::Task<QList<TaskItem>> {
                    // The parentheses matter: they ask for two copies of a default task, where
                    // braces would list elements.
                    co_return QList<TaskItem>(2, TaskItem{});
                },
                .fetchRuns = [](QString, QDateTime, QString, CancellationToken) -> QCoro::Task<QList<AutomationRun>> {
                    co_return QList<AutomationRun>();
                },
                .refreshProposals = {},
                .threadActivity =
                    [](const Thread &thread, const ConversationActivity::ThreadContext &context) {
                        // Activity depends only on whether the thread's id is in the context's
                        // unsent set; other threads have none.
                        return context.unsentThreadIds.contains(thread.id)
                            ? std::optional(ConversationActivity::unsent())
                            : std::nullopt;
                    },
                .liveActivities = [](const QDateTime &) { return QHash<QString, ConversationActivity>(); },
                .switchedOffLocalAgentId = [] { return std::optional<QString>(); },
                .unreadReplies = [] { return QList<ActivityAgentReply>(); },
                .visibleThreadId = [] { return std::optional<QString>(); },
                .draftThreadIds =
                    [] {
                        QSet<QString> drafts;
                        // Every fiftieth id from thread-0 to thread-9950, 200 in all, spelled as
                        // largeWyrleThreads() spells them. The set is the same for every wyrle
                        // size, so building it costs both runs alike: of 20 threads only thread-0
                        // has a draft, of 10,000 all 200 do.
                        for (int i = 0; i < 10'000; i += 50)
                            drafts.insert(QStringLiteral("thread-%1").arg(i));
                        return drafts;
                    },
                .agentSendsBlocked = [] { return false; },
                .automationChanges = automationChanges,
                .announcer = announcer,
                .renewAutomation = [](QString, std::optional<QString>) -> QCoro::Task<void> { co_return; },
                .openUnlistedThread = [](QString, QString) -> QCoro::Task<bool> { co_return false; },
            },
            .composer = {
                .defaults = api.defaults,
                .analytics = analytics,
                .notifications = notifications,
                .backendUser = backendUser,
                .agentSendsBlocked = [] { return false; },
                .loadMembers = [](QString) -> QCoro::Task<QList<WyrleMember>> { co_return QList<WyrleMember>(); },
                .createThread = [](QString, QString, QString, QStringList) -> QCoro::Task<Thread> {
                    // Thrown at the call itself, as the lambda has no co_return and so is no
                    // coroutine. A benchmark that began to write would stop here instead of timing
                    // the wrong work.
                    throw std::runtime_error("the benchmark creates no thread");
                },
                .updateThreadClaude = [](QString, ThreadClaude) -> QCoro::Task<Thread> {
                    throw std::runtime_error("the benchmark saves no settings");
                },
                .postUserMessage = [](QString, QString, QStringList) -> QCoro::Task<ChatMessage> {
                    throw std::runtime_error("the benchmark posts nothing");
                },
                .sendAgentMessage = [](const QString &, const QString &, const QString &, const QList<Role> &,
                                        const QStringList &,
                                        const std::optional<QString> &) { return std::optional<ChatMessage>(); },
                .markSubmitted = [](const QString &) { return QDateTime(); },
                .composerDraftGeneration = [] { return 0; },
                .handleDeepLink = [](const QString &, AnalyticsEntryPoint) {},
                // Signed out to the choices: they load nothing.
                .makeChoices =
                    [] {
                        // A new object at each call, so no view inherits choices from the one
                        // before it.
                        return std::make_shared<AgentModelChoices>(AgentModelChoices::Dependencies{
                            .currentSession = [] { return std::optional<AgentModelChoices::SessionIdentity>(); }});
                    },
                .clock = api.clock,
            },
            .submission = {
                .threadCreated = [](const QString &, const QString &, const QDateTime &) {},
                .draftSent = [](const QString &, const QDateTime &) {},
                .draftUnsent = [](const QString &, const QDateTime &) {},
                .composerDraftGeneration = [] { return 0; },
                .hasComposerDraft = [](const QString &) { return false; },
                .setComposerDraft = [](const QString &, const QList<FileAttachmentDetail> &, const QString &) {},
            },
            .editor = {.appState = appState,
                .announcer = announcer,
                .analytics = analytics,
                .clock = api.clock,
                .turnRecords = turnRecords},
            .proposalTitle = {},
            .makeAskLine = {},
            .makeAutomationDetail = {},
        };
    }

    // Declared first because later members take their clock, defaults and app information from it.
    // Members are built in this order and destroyed in reverse, so each must stay below those it
    // is given.
    bench::SignedInClient api{QUrl(QStringLiteral("http://127.0.0.1:9"))};
    // The same id as the model's userId and as the userId of the generated threads, so the bench
    // user is the author of all of them.
    BackendUser backendUser{User{.id = QStringLiteral("p1")}};
    LogSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    NotificationBus notifications;
    ScreenReaderAnnouncer announcer;
    LogAnalyticsClient analyticsClient;
    LogCrashReportClient crashReports;
    ApplicationActivity activity;
    // No drafts come from the server or are returned, and observe drops its callback, so the state
    // never hears of a draft change during a run.
    AppState appState{{
        .journeys = journeys,
        .notifications = notifications,
        .drafts = {.serverDraftThreadIds = [] { return QSet<QString>(); },
            .returnedDraftThreadIds = [] { return QList<QString>(); },
            .observe = [](const QObject *, std::function<void()>) {}},
        .defaults = api.defaults,
    }};
    AnalyticsService analytics{{
        .client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [] { return std::optional<QString>(QStringLiteral("uid-bench")); },
        .info = api.info,
        .clock = api.clock,
        .activity = activity,
    }};
    AutomationChanges automationChanges;
    ThreadTurnRecords turnRecords;
    // Last, so that it is destroyed first, while the services its contents may use are still
    // there.
    QWidget window;
};

// The overview of a wyrle of that many threads, from nothing to its first
// rows painted, its loads answered.
void Overview_firstRows(benchmark::State &state)
{
    OverviewBenchSession session;
    // Built once, outside the timed loop. At ten minutes apart, 20 threads span just over three
    // hours and 10,000 about 69 days, so the large run also covers many more dates.
    const QList<Thread> threads = bench::largeWyrleThreads(int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<WyrleOverviewView> view = session.open(threads);
        // Teardown is left out of the timing. The view must be gone and its events handled before
        // the next iteration, or two overviews would share the window.
        state.PauseTiming();
        view.reset();
        session.painted();
        state.ResumeTiming();
    }
}

// The widgets the overview holds for a small and a large wyrle; an error
// when they differ.
void Overview_widgets(benchmark::State &state)
{
    OverviewBenchSession session;
    qsizetype small = 0;
    qsizetype large = 0;
    for (auto _ : state) {
        // The temporary view dies at the end of this statement, so the small overview is out of
        // the window before the large one opens. Both counts leave out the view itself.
        small = session.open(bench::largeWyrleThreads(100))->findChildren<QWidget *>().size();
        large = session.open(bench::largeWyrleThreads(10'000))->findChildren<QWidget *>().size();
    }
    state.counters["widgets_100"] = double(small);
    state.counters["widgets_10000"] = double(large);
    // The comparison needs both counts, so it comes after the loop. It makes the benchmark itself
    // report the failure, and no target for widgets is needed below.
    if (small != large)
        state.SkipWithError("the overview holds more widgets for more threads");
}

BENCHMARK(Overview_firstRows)->Name("Overview/firstRows")->Arg(20)->Arg(10'000)->Unit(benchmark::kMillisecond);
// One pass suffices for a count, and there is no argument because the body opens both sizes
// itself.
BENCHMARK(Overview_widgets)->Name("Overview/widgets")->Iterations(1)->Unit(benchmark::kMillisecond);

// The names are the registered name plus its argument, so 10'000 above becomes /10000 here;
// changing an argument means changing its target too. With 40 ms for 20 threads, 10,000 may take
// up to 60 ms.
const bench::Targets overviewTargets{
    bench::atMostTimes("Overview/firstRows/10000", 1.5, "Overview/firstRows/20"),
};

} // namespace

/*
 * Measures the Activity page in three ways: the model's work after a streaming change, the time to
 * the first painted rows, and the number of widgets held. BusyActivityPage builds the whole
 * setting in memory, with running turns for the first measure and unread replies for the other
 * two. The streaming bench drives the page's own model through streamFact(), while
 * openActivityPage() makes a view whose model comes from pageServices() over the same stores. The
 * targets at the end compare a small and a large run of each bench, so they judge growth and not
 * absolute time.
 */
#include "bench/BenchClient.h"
#include "bench/QuietStreaming.h"
#include "bench/Targets.h"
#include "models/memory/MemoryProposal.h"
#include "models/slack/SlackDraft.h"
#include "models/workspace/KeyQuestion.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "platform/accessibility/ScreenReaderAnnouncer.h"
#include "services/account/AccountSession.h"
#include "services/account/BackendUser.h"
#include "services/activity/AlongsideApprovalAnswers.h"
#include "services/attention/KeyQuestionStore.h"
#include "services/memory/MemoryProposalStore.h"
#include "services/proposals/LiveSharedProposalsTransport.h"
#include "services/proposals/SharedProposalStore.h"
#include "services/slack/SlackDraftStore.h"
#include "services/workspace/WaitingWork.h"
#include "ui/activity/ActivitySectionView.h"
#include "ui/activity/ActivityView.h"
#include "viewmodels/activity/ActivityModel.h"
#include "viewmodels/activity/ActivityPageModel.h"

#include <QCoro/QCoroTask>
#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>
#include <stdexcept>

#include <benchmark/benchmark.h>

namespace {

using namespace quorell;

// The number is padded to 12 digits, which gives the id the shape of a UUID behind its kind:
// ("turn", 7) ends in -000000000007. The same kind and number give the same id again, and
// different kinds never share one.
QString activityBenchId(const char *kind, int i)
{
    return QStringLiteral("%1-5b1f3a20-86c4-4d7e-9a61-%2").arg(QLatin1String(kind)).arg(i, 12, 10, QLatin1Char('0'));
}

// The Activity page's model with turnCount turns running, each in its own
// thread with a live session, over quiet stores (nobody signed in to them)
// and a backend that is never reached.
class BusyActivityPage
{
public:
    // Fills the feed, the turns, the threads and the sessions first and makes the model last,
    // because the model's first reload reads them through the lambdas of dependencies().
    explicit BusyActivityPage(int turnCount, int unreadReplyCount = 0)
    {
        for (int i = 0; i < unreadReplyCount; ++i) {
            ActivityAgentReply reply;
            reply.threadId = activityBenchId("replied", i);
            reply.title = QStringLiteral("Weekly report %1").arg(i);
            reply.agentName = QStringLiteral("Scout");
            reply.lastMessageAt = QStringLiteral("2026-11-02T08:00:00Z");
            reply.lastReplyExcerpt = QStringLiteral("The report is ready. I added the numbers.");
            m_feed.unreadAgentReplies.append(reply);
        }
        for (int i = 0; i < turnCount; ++i) {
            TurnsAPI::ActiveTurnSummary turn;
            turn.turnId = activityBenchId("turn", i);
            turn.threadId = activityBenchId("thread", i);
            turn.status = QStringLiteral("running");
            turn.lastFactAt = QStringLiteral("2026-11-02T09:00:00Z");
            m_running.append(turn);
            Thread thread;
            thread.id = turn.threadId;
            thread.title = QStringLiteral("Release notes %1").arg(i);
            m_threads.append(thread);

            ChatMessage question;
            question.id = activityBenchId("message", i);
            question.threadId = turn.threadId;
            question.role = QStringLiteral("user");
            question.content = QStringLiteral("Could you look at the release notes?");
            // The session carries the same thread id and, once adopted, the same turn id as the
            // summary in m_running, so the two describe one turn. The registry and m_sessions
            // share the session, which lets streamFact() change what the manager holds.
            auto session = std::make_shared<StreamingSession>(
                StreamingSession::Dependencies{.clock = m_streaming.clock}, turn.threadId, std::nullopt, QList<Role>{},
                question, QStringLiteral("key-%1").arg(i), QUuid::createUuid(), m_streaming.analytics, std::nullopt);
            session->adoptTurnId(turn.turnId);
            m_streaming.manager.registry().storeSession(session);
            m_sessions.append(session);
        }
        // waitFor runs an event loop until the reload has ended, and processEvents then delivers
        // what it queued. A bench thus starts from a loaded model and does not pay for the first
        // load.
        m_model = std::make_unique<ActivityModel>(dependencies());
        QCoro::waitFor(m_model->reload());
        QCoreApplication::processEvents();
    }

    // The page's services over a model of its own, made over the same
    // stores; nobody is signed in to the account's calls.
    ActivityPageServices pageServices()
    {
        // makeModel hands out a new ActivityModel at each call and leaves m_model alone. Several
        // of these lambdas hold this, so a view made from the services has to be gone before the
        // page is.
        return {
            .makeModel = [this](QObject *parent) { return new ActivityModel(dependencies(), parent); },
            .wyrles = [] { return QList<Wyrle>(); },
            .recentThreads = [this] { return m_threads; },
            .wyrleThreads = [](const QString &) { return QList<Thread>(); },
            .observeWorkspace = [](QObject *, std::function<void()>) {},
            .analytics = m_streaming.analytics,
            .announcer = m_announcer,
            .clock = m_streaming.clock,
            .accountId = QStringLiteral("uid-1"),
            .backendUser = m_backendUser,
            .markShownActivitySeen = [](const ActivityResponse &) {},
            .fetchThread = [](QString, std::optional<QString>) -> QCoro::Task<Thread> {
                // There is no co_return in this body, so the lambda is a plain function and not a
                // coroutine: the exception leaves the call itself and no task is ever made. The
                // other lambdas here that do nothing but throw behave alike.
                throw std::runtime_error("no backend");
            },
            .markThreadRead = [](QString, QString) -> QCoro::Task<void> { throw std::runtime_error("no backend"); },
            .proposalTitle = [](const QString &) { return std::optional<QString>(); },
            .handleDeepLink = [](const QString &, AnalyticsEntryPoint) {},
            .keyQuestions = m_keyQuestions,
            .memoryProposals = m_memory,
            .slackDrafts = m_slack,
            .acceptInvite = [](QString) -> QCoro::Task<WyrleInvite> { throw std::runtime_error("no backend"); },
            .openJoinedWyrle = [](WyrleInvite, std::function<void(const QString &)>) -> QCoro::Task<void> {
                // The co_return makes this a coroutine, so the caller gets a task that ends
                // normally; with an empty body the lambda would return no task at all.
                co_return;
            },
        };
    }

    // One text fact of one running turn: its live answer grows by a word
    // (cut back now and then, to keep every round alike).
    void streamFact()
    {
        // Facts go round the sessions in turn: with 40 turns, fact 43 reaches session 3. The page
        // needs at least one turn, since with no sessions the remainder would divide by zero; the
        // benches over unread replies make no turns and don't call this.
        const std::shared_ptr<StreamingSession> &session = m_sessions[m_facts % m_sessions.size()];
        // The state is edited through this local store, which then goes back to the session as a
        // whole by setTurnSessionStore.
        TurnSessionStore store = session->turnSessionStore();
        TurnRendererState &state = store.rendererState();
        state.threadStateUpdateStarted = true;
        // The increment comes here, after the session was chosen, so both lines work from the same
        // fact number. Facts 0, 50, 100 and so on start the answer afresh, and the others add one
        // word to what the chosen session already has.
        state.answer = m_facts++ % 50 == 0 ? QStringLiteral("The next build") : state.answer + QStringLiteral(" and");
        session->setTurnSessionStore(store);
    }

    ActivityModel &model() { return *m_model; }

private:
    // Stands in for the calls that would reach the backend; none of these lambdas sends anything.
    ActivityModel::StreamingOperations streamingOperations()
    {
        ActivityModel::StreamingOperations operations;
        // Gives the same turns at every call, so a reload finds all of them still running and none
        // is ever reported as ended.
        operations.fetchActiveTurns = [this]() -> QCoro::Task<std::optional<QList<TurnsAPI::ActiveTurnSummary>>> {
            co_return m_running;
        };
        // Nothing to restore: the constructor has already stored a live session for every turn in
        // m_running.
        operations.rehydrateActiveTurns = [](QList<TurnsAPI::ActiveTurnSummary>) -> QCoro::Task<void> { co_return; };
        operations.rehydrateTurnFromState = [](QString, QString, QString,
                                                std::optional<ActivityModel::AgentContext>) -> QCoro::Task<void> {
            co_return;
        };
        operations.roleContext = [](const TurnsAPI::ActiveTurnSummary &, const std::optional<QString> &) {
            return std::optional<ActivityModel::AgentContext>();
        };
        operations.sendMessage = [](const QString &, const QString &, const QString &, const QStringList &,
                                     const std::optional<QString> &,
                                     const QString &) { return ActivityModel::SessionPtr(); };
        return operations;
    }

    // Called once for m_model and again for each model that makeModel builds, so all of them work
    // over the same stores, turns and feed. The lambdas hold this, and a model must therefore not
    // outlive the page.
    ActivityModel::Dependencies dependencies()
    {
        return ActivityModel::Dependencies{
            .streaming = m_streaming.manager,
            .streamingOperations = streamingOperations(),
            .waiting = m_waiting,
            .memoryProposals = m_memory,
            .slackDrafts = m_slack,
            .sharedProposals = m_sharedProposals,
            .keyQuestions = m_keyQuestions,
            .answers = m_answers,
            .announcer = m_announcer,
            .clock = m_streaming.clock,
            .fetchActivity = [this]() -> QCoro::Task<ActivityResponse> {
                // A copy: the task moves what it returns.
                co_return ActivityResponse(m_feed);
            },
            .accountId = QStringLiteral("uid-1"),
            .backendUser = m_backendUser,
            .accountContext = [] { return std::optional<WorkspaceAccountMutationContext>(); },
            .knownThreads = [this] { return m_threads; },
            .fetchThread = [](QString, QString) -> QCoro::Task<Thread> { throw std::runtime_error("no backend"); },
            .loadThreadEvents = [](QString, qint64) -> QCoro::Task<ThreadsAPI::ThreadEventListResponse> {
                throw std::runtime_error("no backend");
            },
            .loadMessage = [](QString) -> QCoro::Task<ChatMessage> { throw std::runtime_error("no backend"); },
            .loadMessages = [](QString, int, std::optional<QString>) -> QCoro::Task<QList<ChatMessage>> {
                throw std::runtime_error("no backend");
            },
            .isOmbryMoveSettled = [](const QDateTime &) { return false; },
        };
    }

    // The order of the members matters, as they are made from the top down and destroyed from the
    // bottom up. m_streaming, m_announcer and m_account come before the stores that are handed
    // them, m_api before the transport that uses its client, and the stores before m_answers.
    // m_model stands below them all, so it is destroyed while everything it was given is still
    // alive.
    BackendUser m_backendUser{User{.id = QStringLiteral("user-1")}};
    bench::QuietStreaming m_streaming;
    ScreenReaderAnnouncer m_announcer;
    bench::SignedInClient m_api{QUrl(QStringLiteral("http://127.0.0.1:9"))};
    // The load ends at once with an empty list, so no waiting turns come on top of the running
    // ones; the other tasks answer true without doing anything.
    WaitingWork m_waiting{WaitingWork::Dependencies{
        .account = [] { return AccountHandle(); },
        .load = [](QString, CancellationToken) -> QCoro::Task<QList<TurnsAPI::WaitingTurn>> { co_return {}; },
        .holdsTurn = [](const TurnsAPI::WaitingTurn &) { return true; },
        .hydrate = [](TurnsAPI::WaitingTurn, QString, CancellationToken) -> QCoro::Task<bool> { co_return true; },
        .pendingSessions = [] { return QList<WaitingWork::PendingSession>(); },
        .reconcile = [](QString, QString, CancellationToken) -> QCoro::Task<bool> { co_return true; },
    }};
    // The stores belong to a signed-in account's session; nothing is loaded.
    AccountSession m_account{QStringLiteral("bench-user")};
    // This store and the two after it follow one pattern: the loader ends at once with an empty
    // list, while the call that would answer an item throws. With no items loaded there is nothing
    // to answer.
    MemoryProposalStore m_memory{MemoryProposalStore::Dependencies{
        .session = m_account,
        .loader = [](QString) -> QCoro::Task<QList<MemoryProposal>> { co_return {}; },
        .reviewer = [](QString, bool, QString) -> QCoro::Task<MemoryProposal> { throw std::runtime_error("no"); },
        .threadLoader = [](QString, QString) -> QCoro::Task<Thread> { throw std::runtime_error("no backend"); },
        .listedThread = [](const QString &) { return std::optional<Thread>(); },
        .wyrles = [] { return QList<Wyrle>(); },
        .analytics = m_streaming.analytics,
        .announcer = m_announcer,
    }};
    SlackDraftStore m_slack{SlackDraftStore::Dependencies{
        .session = m_account,
        .loader = [](QString) -> QCoro::Task<QList<SlackDraft>> { co_return {}; },
        .answerer = [](QString, bool, QString) -> QCoro::Task<SlackDraftResult> { throw std::runtime_error("no"); },
        .listedThread = [](const QString &) { return std::optional<Thread>(); },
        .wyrles = [] { return QList<Wyrle>(); },
        .analytics = m_streaming.analytics,
        .announcer = m_announcer,
    }};
    KeyQuestionStore m_keyQuestions{KeyQuestionStore::Dependencies{
        .session = m_account,
        .loader = [](QString) -> QCoro::Task<QList<KeyQuestion>> { co_return {}; },
        .answerer = [](QString, KeyQuestionAnswer, QString) -> QCoro::Task<KeyQuestionAnswerResult> {
            throw std::runtime_error("no");
        },
        .afterAnswer = [] {},
        .analytics = m_streaming.analytics,
        .announcer = m_announcer,
    }};
    LiveSharedProposalsTransport m_proposalsTransport{m_api.client};
    SharedProposalStore m_sharedProposals{SharedProposalStore::Dependencies{
        .session = m_account,
        .transport = m_proposalsTransport,
        .analytics = m_streaming.analytics,
    }};
    // Takes the three stores above, the same ones the model gets, so an answer given here would
    // show in what the model reads.
    AlongsideApprovalAnswers m_answers{AlongsideApprovalAnswers::Dependencies{
        .streaming = m_streaming.manager,
        .memoryProposals = m_memory,
        .slackDrafts = m_slack,
        .keyQuestions = m_keyQuestions,
        .analytics = m_streaming.analytics,
        .clock = m_streaming.clock,
        .announcer = m_announcer,
    }};
    QList<TurnsAPI::ActiveTurnSummary> m_running;
    // Not changed after the constructor, so every load of every model sees the same unread
    // replies.
    ActivityResponse m_feed;
    QList<Thread> m_threads;
    QList<std::shared_ptr<StreamingSession>> m_sessions;
    // Empty until the constructor's last steps. model() dereferences it unchecked, which is sound
    // only because no bench can reach the page before it is built.
    std::unique_ptr<ActivityModel> m_model;
    int m_facts = 0;
};

// What the model does after each change of the streaming manager: rebuild
// the turn cards, then look for ended turns and settled resends.
void Activity_streamingChange(benchmark::State &state)
{
    // The argument is the number of running turns; there are no unread replies, so the feed adds
    // no rows to the work.
    BusyActivityPage page(int(state.range(0)));
    // Guards the meaning of the measure: with fewer cards than turns the rebuild would look
    // cheaper than it is, and the ratio between the two sizes would say nothing.
    if (page.model().shownTurns().size() != state.range(0)) {
        state.SkipWithError("the page shows not every running turn");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The handlers the last change queued run outside the measure.
        QCoreApplication::processEvents();
        // Changes one session only, outside the measure, so the cost of building the answer's text
        // doesn't count.
        page.streamFact();
        state.ResumeTiming();
        // Both steps are called directly, so the measure holds their work and not the event loop
        // that would otherwise deliver the change.
        page.model().rebuildShownTurns();
        page.model().reloadIfTurnsSettled();
    }
    // Every turn keeps running, so no reload should have begun. One under way means that a turn
    // was taken for ended, and that the rounds also paid for starting a reload.
    if (page.model().isReloadAfterSettlingRunning())
        state.SkipWithError("a running turn counted as ended");
}

// Lets the page's loads end and its rows be laid out and painted.
void activityPagePainted()
{
    // One round is not enough, because the end of a load may make new rows, which post layout and
    // paint requests of their own. Layout goes before painting in each round, so the rows are
    // painted where the layout put them. The nullptr sends the posted events of that type to every
    // receiver.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
}

// The page of that many unread replies, made, shown in a 1440×900 window,
// its feed loaded and its rows painted.
std::unique_ptr<ActivityView> openActivityPage(BusyActivityPage &page, QWidget &window)
{
    // The window is the view's parent, but the returned pointer owns the view. Deleting the view
    // first takes it out of the window's children, so it isn't deleted twice as long as the
    // pointer goes before the window.
    auto view = std::make_unique<ActivityView>(
        page.pageServices(), [](const WorkspaceTabType &, std::optional<AnalyticsEntryPoint>) {}, true, &window);
    // The window has no layout that would size the view, so it gets the window's size by hand.
    view->resize(window.size());
    window.show();
    // Needed from the second round on: the window is then already visible, and a child added to a
    // visible window stays hidden until it is shown itself.
    view->show();
    activityPagePainted();
    return view;
}

// From nothing to the Activity page's first rows painted, over a feed of
// that many unread replies.
void Activity_firstRows(benchmark::State &state)
{
    // No turns, only unread replies: the argument is the second parameter here, unlike in the
    // streaming bench.
    BusyActivityPage page(0, int(state.range(0)));
    QWidget window;
    window.resize(1440, 900);
    for (auto _ : state) {
        std::unique_ptr<ActivityView> view = openActivityPage(page, window);
        state.PauseTiming();
        // A page that shows no sections has painted no rows, and its time would be far too good.
        if (view->model().display() != ActivityPageModel::Display::sections)
            state.SkipWithError("the page shows no sections");
        // The view is torn down and the events this leaves are handled while the clock stands, so
        // a round pays for opening a page and not for closing the one before.
        view.reset();
        activityPagePainted();
        state.ResumeTiming();
    }
}

// The widgets the Activity page holds over that many unread replies.
void Activity_widgets(benchmark::State &state)
{
    BusyActivityPage page(0, int(state.range(0)));
    QWidget window;
    window.resize(1440, 900);
    qsizetype widgets = 0;
    // The view lives until the end of this statement, long enough to be counted, and is then
    // destroyed. The search is recursive, so it counts the widgets at every depth but not the view
    // itself.
    for (auto _ : state)
        widgets = openActivityPage(page, window)->findChildren<QWidget *>().size();
    // The count is reported as a counter because the target compares it, and not the time.
    state.counters["widgets"] = double(widgets);
}

} // namespace

BENCHMARK(Activity_firstRows)->Name("Activity/firstRows")->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond);
// One iteration is enough, as this bench is about a count. Setting it adds /iterations:1 to the
// reported name, which the target below has to repeat.
BENCHMARK(Activity_widgets)
    ->Name("Activity/widgets")
    ->Arg(100)
    ->Arg(10'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(Activity_streamingChange)->Name("Activity/streamingChange")->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

namespace {

// Ten times the turns may cost 11 times as much, which is linear growth with a tenth to spare. A
// hundred times the replies may cost only 1.5 times as much, so the page can't build or lay out a
// row for every reply. The widget count has to be the same for both sizes. The names must match
// the registered ones with their arguments, so a change above needs one here.
const quorell::bench::Targets activityTargets{
    quorell::bench::atMostTimes("Activity/streamingChange/400", 11, "Activity/streamingChange/40"),
    quorell::bench::atMostTimes("Activity/firstRows/10000", 1.5, "Activity/firstRows/100"),
    quorell::bench::counterSameAs("Activity/widgets/10000/iterations:1", "widgets",
        "Activity/widgets/100/iterations:1"),
};

} // namespace

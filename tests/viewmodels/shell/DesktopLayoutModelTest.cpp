// The desktop layout's derived values, menu commands, carried place, change
// reactions and the tasks keyed by the signed-in user and the selected wyrle;
// the surface report that its commands share with other navigations.

#include "viewmodels/shell/DesktopLayoutModel.h"

#include "base/json/RawValue.h"
#include "models/navigation/ShellSidebarItem.h"
#include "models/timeline/WorkTraceTarget.h"
#include "platform/analytics/ApplicationActivity.h"
#include "services/analytics/AnalyticsService.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/LayoutHandoff.h"
#include "viewmodels/shell/ShellThreadAction.h"
#include "viewmodels/shell/SurfaceReporting.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tests/viewmodels/shell/ShellNavigatorFixture.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace quorell;
using namespace std::chrono_literals;

using test::navTab;
using test::navThread;
using test::navW1;
using test::navW2;
using test::navW3;

namespace {

using PersonPlace = ShellNavigator::PersonPlace;
using SidebarKind = ShellSidebarItem::Kind;

// Checks the desktop layout model against a real navigator, place store and analytics service,
// with the rest of the main content replaced by recorders. A test moves the navigator or calls the
// model, then reads the navigator, the shared state, the hand-off, the recorded calls or the
// analytics events. Many tables run their rows on one fixture, so a row starts from where the row
// before left off and the order matters. Reactions such as the hand-off, the place refresh and the
// keyed loads run between layoutShown and layoutHidden, and work put on the event loop needs
// pumping before it can be seen.
Wyrle layoutWyrle(const QString &id, const QString &name, bool isDefault = false)
{
    Wyrle wyrle;
    wyrle.id = id;
    wyrle.name = name;
    wyrle.isDefault = isDefault;
    return wyrle;
}

// Gives the entry point's wire text, such as "menu_command", so that recorded calls and analytics
// values can be compared as strings; a missing one becomes "none".
QString entryName(const std::optional<AnalyticsEntryPoint> &entryPoint)
{
    return entryPoint ? QString(json::rawValue(*entryPoint)) : QStringLiteral("none");
}

// The navigator fixture with the main content's state, a real analytics
// service over a recording client, and every operation of the main content
// recorded as a line; the keyed loads wait on the fake clock until cancelled.
class DesktopLayoutModelTest : public test::ShellNavigatorFixture
{
protected:
    // The order matters: the base sets up the store and navigator, the place reply must be in
    // position before the refresh reads it, and the model comes last because it takes references
    // to the analytics service and the store.
    void SetUp() override
    {
        ShellNavigatorFixture::SetUp();
        reads().always(fake::Reply::json(test::placeReplyJson()));
        ASSERT_TRUE(test::runTask(store->refresh()));
        analytics = std::make_unique<AnalyticsService>(AnalyticsService::Dependencies{
            .client = events,
            .crashReports = crashReports,
            .currentAccount = [this] { return signedIn; },
            .info = info,
            .clock = clock,
            .activity = activity,
            .detectBuildChannel = [] { return QStringLiteral("sandbox"); },
        });
        // Drops what was recorded while the service was set up, so tests count only events they
        // cause.
        events.clear();
        state.setWyrles({layoutWyrle(navW1, QStringLiteral("Alpha"), true), layoutWyrle(navW2, QStringLiteral("Beta")),
            layoutWyrle(navW3, QStringLiteral("Gamma"))});
        model = makeModel();
    }

    void TearDown() override
    {
        // The model goes first because it refers to the analytics service and to the store and
        // navigator of the base; the service goes next, before the base takes down what it uses.
        model.reset();
        analytics.reset();
        ShellNavigatorFixture::TearDown();
    }

    std::unique_ptr<DesktopLayoutModel> makeModel()
    {
        // The callbacks below copy this small recorder, which holds a pointer to the fixture; a
        // call becomes one line of text, so tests can compare names, arguments and order together.
        const auto record = [this](QString line) { calls.append(std::move(line)); };
        return std::make_unique<DesktopLayoutModel>(state, *navigator, handoff,
            DesktopLayoutModel::Dependencies{
                .analytics = *analytics,
                .placeStore = *store,
                .startNewThread = [=](auto entry) { record(QStringLiteral("startNewThread ") + entryName(entry)); },
                .requestCreateWyrle =
                    [=](auto entry) { record(QStringLiteral("requestCreateWyrle ") + entryName(entry)); },
                .showSettings =
                    [=](const std::optional<WorkspaceTabType> &pane, auto entry) {
                        // The pane is reduced to whether one was given, so a test cannot tell from
                        // this line which pane was asked for.
                        record(QStringLiteral("showSettings %1 %2")
                                   .arg(pane ? QStringLiteral("pane") : QStringLiteral("none"), entryName(entry)));
                    },
                .moveWyrle = [=](const QString &id,
                                 int index) { record(QStringLiteral("moveWyrle %1 %2").arg(id).arg(index)); },
                .moveSelectedWyrle = [=](int offset) { record(QStringLiteral("moveSelectedWyrle %1").arg(offset)); },
                .openType =
                    [=](const WorkspaceTabType &type, auto entry) {
                        // The type is recorded as the number of its kind; expected lines build it
                        // from the enum, so reordering the enum does no harm.
                        record(QStringLiteral("openType %1 %2").arg(int(type.kind())).arg(entryName(entry)));
                    },
                .loadInitialData = [=]() -> QCoro::Task<void> {
                    record(QStringLiteral("loadInitialData"));
                    co_return;
                },
                .loadProviderAccounts = [=]() -> QCoro::Task<void> {
                    record(QStringLiteral("loadProviderAccounts"));
                    co_return;
                },
                .syncWyrlesFromStore =
                    [this, record] {
                        // Stands in for the sync with the store: the line is written in every
                        // case, but the shown list changes only when a test has set storeWyrles.
                        record(QStringLiteral("syncWyrlesFromStore"));
                        if (storeWyrles)
                            state.setWyrles(*storeWyrles);
                    },
                .loadRoles = [this](QString wyrleId, CancellationToken token) -> QCoro::Task<void> {
                    // The token is kept so that a test can later ask whether this load was
                    // cancelled. The sleep then holds the load open: no test here moves the clock,
                    // so it ends through its token and not by finishing.
                    roleLoads.append({wyrleId, token});
                    co_await clock.sleep(1h, token);
                },
                .loadMemoryPages = [this](CancellationToken token) -> QCoro::Task<void> {
                    // Takes no wyrle id, unlike the roles load, so tests can judge it by the
                    // number of loads and their tokens.
                    memoryLoads.append(token);
                    co_await clock.sleep(1h, token);
                },
                .proposalTitle = [this](const QString &threadId) { return proposalTitles.value(threadId); },
                .setHasUnreadActivity =
                    [=](bool unread) { record(QStringLiteral("hasUnreadActivity %1").arg(unread)); },
                .latestSignature = [this] { return activitySignature; },
                .markActivitySeen =
                    [=](const QString &signature) { record(QStringLiteral("markActivitySeen ") + signature); },
            });
    }

    // Navigation reports are counted through this event alone, so other events sent along the way
    // do not disturb the counts.
    QList<test::RecordingAnalyticsClient::Event> surfaceViews() const
    {
        return events.named(QStringLiteral("surface_view"));
    }

    HomeState state;
    LayoutHandoff handoff;
    test::RecordingAnalyticsClient events;
    test::RecordingCrashReportClient crashReports;
    ApplicationActivity activity;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<DesktopLayoutModel> model;

    QStringList calls;
    // The list a sync would bring; without a value the sync leaves the shown list as it was.
    std::optional<QList<Wyrle>> storeWyrles;
    // A thread id that is not in the hash gives an empty optional, which means the thread has no
    // proposal title.
    QHash<QString, std::optional<QString>> proposalTitles;
    // The signature of the latest activity; without one, opening activity has nothing to mark as
    // seen.
    std::optional<QString> activitySignature;
    // Grows by one entry for each load started, so its size counts starts and the older entries
    // still show whether they were cancelled.
    QList<std::pair<QString, CancellationToken>> roleLoads;
    QList<CancellationToken> memoryLoads;
};

} // namespace

TEST_F(DesktopLayoutModelTest, WindowTitleFollowsThePersonPlaceTheWyrleAndTheOpenPlace)
{
    const Thread plan = navThread(QStringLiteral("t1"), navW1, QStringLiteral("Plan"));
    const struct
    {
        const char *step;
        std::function<void()> act;
        QString title;
    } steps[] = {
        {"nothing selected", [] {}, QStringLiteral("Quorell")},
        {"on me without a wyrle", [&] { navigator->openPersonPlace(PersonPlace::onMe()); }, QStringLiteral("On me")},
        {"a wyrle on its overview", [&] { navigator->selectWyrle(navW1); }, QStringLiteral("Alpha — Overview")},
        {"a thread", [&] { navigator->openPlace(navTab(WorkspaceTabType::thread(plan)), navW1); },
            QStringLiteral("Alpha — Plan")},
        {"the thread discusses a proposal", [&] { proposalTitles.insert(plan.id, QStringLiteral("Hiring plan")); },
            QStringLiteral("Alpha — Hiring plan")},
        {"another page", [&] { navigator->openSection(ShellSidebarItem{SidebarKind::memory}); },
            QStringLiteral("Alpha — Memory")},
        {"settings", [&] { navigator->openPersonPlace(PersonPlace::settings(std::nullopt)); },
            QStringLiteral("Alpha — Settings")},
        {"activity", [&] { navigator->openPersonPlace(PersonPlace::activity()); }, QStringLiteral("Alpha — Activity")},
        {"on me over a wyrle", [&] { navigator->openPersonPlace(PersonPlace::onMe()); }, QStringLiteral("On me")},
        {"a selection the list lacks",
            [&] {
                // The person place has to go first, since "On me" would otherwise still give the
                // title. The selection remains w1, which the new list lacks, so the title falls
                // back to the application's name.
                navigator->setPersonPlace(std::nullopt);
                state.setWyrles({layoutWyrle(navW2, QStringLiteral("Beta"))});
            },
            QStringLiteral("Quorell")},
    };
    for (const auto &step : steps) {
        step.act();
        EXPECT_EQ(model->windowTitle(), step.title) << step.step;
    }
}

TEST_F(DesktopLayoutModelTest, ThreadFlagsCountTwoAbsentIdsAsEqual)
{
    using Id = std::optional<QString>;
    const struct
    {
        Id selected, loaded, failed;
        bool loading, failedFlag;
    } cases[] = {
        {navW1, navW1, {}, false, false},
        {navW1, navW2, {}, true, false},
        {navW1, navW2, navW1, false, true},
        {navW1, {}, {}, true, false},
        {{}, navW1, {}, false, true},
        {{}, {}, {}, false, true},
    };
    for (const auto &c : cases) {
        // Sets the bare selection, which can also be empty, so that the three ids are the whole
        // input of a row.
        navigator->setSelectedWyrleId(c.selected);
        state.setLoadedThreadsWyrleId(c.loaded);
        state.setFailedThreadsWyrleId(c.failed);
        const QString label = QStringLiteral("selected %1 loaded %2 failed %3")
                                  .arg(c.selected.value_or(QStringLiteral("-")), c.loaded.value_or(QStringLiteral("-")),
                                      c.failed.value_or(QStringLiteral("-")));
        EXPECT_EQ(model->isLoadingWyrleThreads(), c.loading) << label.toStdString();
        EXPECT_EQ(model->wyrleThreadsLoadFailed(), c.failedFlag) << label.toStdString();
    }
}

TEST_F(DesktopLayoutModelTest, DisplayedWyrlesFollowTheSavedOrderEverywhere)
{
    // The spy has to be in place before the refresh, or the change signal it waits for would be
    // missed.
    QSignalSpy changes(model.get(), &DesktopLayoutModel::changed);
    // This single reply is used ahead of the standing one from SetUp. It names w3 and w2 but not
    // w1, so the result also shows where a wyrle missing from the saved order goes.
    reads().once(fake::Reply::json(test::placeReplyJson(QStringList{navW3, navW2})));
    ASSERT_TRUE(test::runTask(store->refresh()));
    EXPECT_FALSE(changes.isEmpty()) << "a new order is a change of what the layout shows";

    QStringList shown;
    for (const Wyrle &wyrle : model->displayedWyrles())
        shown.append(wyrle.id);
    EXPECT_EQ(shown, (QStringList{navW1, navW3, navW2})) << "the default wyrle leads";
    QStringList inMenus;
    for (const Wyrle &wyrle : model->shellCommandActions().wyrles)
        inMenus.append(wyrle.id);
    // The menus must use the same order as the sidebar, so both lists are read from the model and
    // compared.
    EXPECT_EQ(inMenus, shown);
}

TEST_F(DesktopLayoutModelTest, PendingAssetIsTheSelectedWyrlesAndConsumingItLeavesTheOthers)
{
    EXPECT_FALSE(model->pendingAssetToOpen()) << "nothing selected";
    state.setPendingAsset(navW1, QStringLiteral("a1"), AnalyticsEntryPoint::deepLink);
    state.setPendingAsset(navW2, QStringLiteral("a2"), std::nullopt);
    // With no selection there is no entry to remove; the model must not take the first or the last
    // one instead.
    model->onPendingAssetToOpenConsumed();
    EXPECT_EQ(state.pendingAssetOpenByWyrle().size(), 2) << "consuming with nothing selected removes nothing";

    navigator->selectWyrle(navW2);
    EXPECT_EQ(model->pendingAssetToOpen(), QStringLiteral("a2"));
    // An asset without an entry point is still pending, so a caller must not use the entry point
    // to decide whether there is an asset.
    EXPECT_FALSE(model->pendingAssetEntryPoint()) << "asked for without an entry point";

    navigator->selectWyrle(navW1);
    EXPECT_EQ(model->pendingAssetToOpen(), QStringLiteral("a1"));
    EXPECT_EQ(model->pendingAssetEntryPoint(), AnalyticsEntryPoint::deepLink);
    model->onPendingAssetToOpenConsumed();
    EXPECT_FALSE(model->pendingAssetToOpen());
    EXPECT_FALSE(model->pendingAssetEntryPoint());
    // The consumed entry is removed entirely and not just emptied, and w2's asset waits for its
    // own wyrle to be selected.
    EXPECT_EQ(state.pendingAssetOpenByWyrle().keys(), QStringList{navW2});
}

TEST_F(DesktopLayoutModelTest, AnotherPlaceOrWyrleClearsTheInspectedTurnAndLeavesTheInspectorOpen)
{
    navigator->selectWyrle(navW1);
    // The moves below are made with the layout shown, as the user would make them; the next test
    // covers the move made by showing it.
    model->layoutShown();
    const WorkTraceTarget turn{QStringLiteral("t1"), QStringLiteral("turn-1")};
    const struct
    {
        const char *step;
        std::function<void()> act;
    } moves[] = {
        {"another place", [&] { navigator->openSection(ShellSidebarItem{SidebarKind::tasks}); }},
        {"back to the overview", [&] { navigator->openOverview(); }},
        {"another wyrle", [&] { navigator->selectWyrle(navW2); }},
    };
    for (const auto &move : moves) {
        // Needed again for each move, because the previous one cleared the turn. Asserting that it
        // was set keeps the later check from passing on a turn that was never there.
        model->inspectTrace(turn);
        ASSERT_EQ(state.inspectedTrace(), turn);
        ASSERT_TRUE(state.showInspector());
        move.act();
        EXPECT_FALSE(state.inspectedTrace()) << move.step;
        EXPECT_TRUE(state.showInspector()) << move.step;
    }

    model->inspectTrace(turn);
    navigator->openPersonPlace(PersonPlace::activity());
    EXPECT_EQ(state.inspectedTrace(), turn) << "a person place in front moves neither the wyrle nor its place";
}

TEST_F(DesktopLayoutModelTest, ShowingTheLayoutKeepsTheInspectedTurn)
{
    const WorkTraceTarget turn{QStringLiteral("t1"), QStringLiteral("turn-1")};
    // Inspected before the layout is shown, since the restore happens inside layoutShown.
    model->inspectTrace(turn);
    // The carried wyrle is not the selected one, so restoring it changes both wyrle and place,
    // which would clear the turn if it came from the user.
    handoff.setPlace(CarriedPlace{.wyrleId = navW2, .thread = navThread(QStringLiteral("t1"), navW2)});
    model->layoutShown();
    EXPECT_EQ(navigator->selectedWyrleId(), navW2) << "the carried place was restored";
    EXPECT_EQ(state.inspectedTrace(), turn) << "the restore is no change of the user's";
}

TEST_F(DesktopLayoutModelTest, DetailsHelpTextFollowsTheInspectorHoweverItChanges)
{
    EXPECT_EQ(model->detailsHelpText(), QStringLiteral("Show Details"));
    model->toggleDetails();
    EXPECT_EQ(model->detailsHelpText(), QStringLiteral("Hide Details"));
    // The state is changed past the model here; a help text remembered from the last toggle would
    // still say "Hide Details".
    state.setShowInspector(false); // the content pane's binding
    EXPECT_EQ(model->detailsHelpText(), QStringLiteral("Show Details"));
    // Inspecting a turn opens the inspector as well, so the text changes without a toggle.
    model->inspectTrace({QStringLiteral("t1"), QStringLiteral("turn-1")});
    EXPECT_EQ(model->detailsHelpText(), QStringLiteral("Hide Details"));
}

TEST_F(DesktopLayoutModelTest, AThreadActionFromTheContentGoesToTheSidebarAndItsFailureAlertDismisses)
{
    const ShellThreadAction action = ShellThreadAction::archive(navThread(QStringLiteral("t1"), navW1), {});
    model->onThreadAction(action);
    // The content does not carry out the action itself: the model puts it into the shared state,
    // from where the sidebar takes it.
    EXPECT_EQ(state.sidebarThreadAction(), action);

    state.setThreadActionFailureTitle(QStringLiteral("Couldn't archive thread"));
    model->dismissThreadActionFailure();
    EXPECT_FALSE(state.threadActionFailureTitle());
}

TEST_F(DesktopLayoutModelTest, ColumnCallbacksAndPlainMenuCommandsReachTheMainContent)
{
    // One set of actions is taken up front and used for all menu rows, so it has to keep working
    // while other commands run in between.
    const ShellCommandActions actions = model->shellCommandActions();
    const struct
    {
        std::function<void()> act;
        QString call;
    } cases[] = {
        {[&] { model->startNewThreadFromToolbar(); }, QStringLiteral("startNewThread toolbar")},
        {[&] { actions.newConversation(); }, QStringLiteral("startNewThread menu_command")},
        {[&] { actions.newWyrle(); }, QStringLiteral("requestCreateWyrle menu_command")},
        {[&] { actions.moveSelectedWyrle(-1); }, QStringLiteral("moveSelectedWyrle -1")},
        {[&] { model->onCreateWyrle(AnalyticsEntryPoint::sidebar); }, QStringLiteral("requestCreateWyrle sidebar")},
        {[&] { model->onOpenSettings(AnalyticsEntryPoint::sidebar); }, QStringLiteral("showSettings none sidebar")},
        {[&] { model->onMoveWyrle(navW3, 1); }, QStringLiteral("moveWyrle w3 1")},
        {[&] { model->onOpenType(WorkspaceTabType::tasks(navW1), std::nullopt); },
            QStringLiteral("openType %1 none").arg(int(WorkspaceTabType::Kind::tasks))},
        {[&] {
             // The retry starts a task whose call may arrive from the event loop, so the row pumps
             // before the recorded lines are compared.
             model->onRetryWyrles();
             test::pumpEvents();
         },
            QStringLiteral("loadInitialData")},
        {[&] {
             model->onProviderKeyConnected();
             test::pumpEvents();
         },
            QStringLiteral("loadProviderAccounts")},
    };
    for (const auto &c : cases) {
        // Cleared for each row so that the comparison is with the whole list: a second or a wrong
        // extra call fails too.
        calls.clear();
        c.act();
        EXPECT_EQ(calls, QStringList{c.call});
    }
    // These commands pass their entry point on to the main content and report no surface
    // themselves.
    EXPECT_TRUE(surfaceViews().isEmpty());
}

TEST_F(DesktopLayoutModelTest, SearchThreadsBringsBackTheSidebarBeforeAskingForTheSearch)
{
    // Hides the sidebar, and does so before the connection below, so this setup change is not part
    // of the recorded order.
    state.setColumnVisibility(SplitColumnVisibility::detailOnly);
    QList<HomeState::Fields> order;
    // Each signal carries the set of fields it changed. Two sets in order prove two separate
    // changes, visibility first, so the sidebar is there when the search request arrives.
    QObject::connect(&state, &HomeState::changed, [&](HomeState::Fields fields) { order.append(fields); });

    model->shellCommandActions().searchThreads();

    EXPECT_EQ(order,
        (QList<HomeState::Fields>{{HomeState::Field::columnVisibility}, {HomeState::Field::sidebarSearchRequested}}));
    EXPECT_EQ(state.columnVisibility(), SplitColumnVisibility::all);
    EXPECT_TRUE(state.sidebarSearchRequested());
    const auto intent = events.last(QStringLiteral("action_intent"));
    EXPECT_EQ(intent[QStringLiteral("entry_point")], AnalyticsValue(QStringLiteral("menu_command")));
    // The search does not belong to a longer flow, and the event states that as "none" instead of
    // leaving the parameter out.
    EXPECT_EQ(intent[QStringLiteral("flow_id")], AnalyticsValue(QStringLiteral("none")));
}

TEST_F(DesktopLayoutModelTest, NewTaskOpensTheTasksPageReportsItOnceAndAsksForATask)
{
    navigator->selectWyrle(navW1);
    const ShellCommandActions actions = model->shellCommandActions();

    actions.newTask();
    EXPECT_EQ(navigator->currentPlace()->id(), QStringLiteral("tasks-") + navW1);
    EXPECT_TRUE(state.newTaskRequested());
    // The navigation and the task request are separate effects; opening the page must give one
    // report, not one for each.
    ASSERT_EQ(surfaceViews().size(), 1);
    EXPECT_EQ(surfaceViews().last()[QStringLiteral("surface")], AnalyticsValue(QStringLiteral("tasks")));
    EXPECT_EQ(surfaceViews().last()[QStringLiteral("entry_point")], AnalyticsValue(QStringLiteral("menu_command")));

    // Takes the request back as if it had been handled; if the flag stayed set, the second command
    // could not be told from the first.
    state.setNewTaskRequested(false);
    actions.newTask();
    EXPECT_TRUE(state.newTaskRequested()) << "a second task is asked for";
    EXPECT_EQ(surfaceViews().size(), 1) << "the tasks page was already shown";
}

TEST_F(DesktopLayoutModelTest, OpenPlaceCommandOpensEachItemAndReportsANewSurface)
{
    navigator->selectWyrle(navW1);
    const struct
    {
        ShellSidebarItem item;
        std::optional<QString> signature;
        QStringList calls;
        std::optional<PersonPlace> person;
        std::optional<QString> placeId;
        QString surface;
    } cases[] = {
        {{SidebarKind::memory}, {}, {}, {}, QStringLiteral("memory-list-w1"), QStringLiteral("memory")},
        {{SidebarKind::activity}, QStringLiteral("sig-9"),
            {QStringLiteral("hasUnreadActivity 0"), QStringLiteral("markActivitySeen sig-9")}, PersonPlace::activity(),
            QStringLiteral("memory-list-w1"), QStringLiteral("activity")},
        {{SidebarKind::onMe}, {}, {}, PersonPlace::onMe(), QStringLiteral("memory-list-w1"), QStringLiteral("on_me")},
        {{SidebarKind::activity}, {}, {QStringLiteral("hasUnreadActivity 0")}, PersonPlace::activity(),
            QStringLiteral("memory-list-w1"), QStringLiteral("activity")},
        {{SidebarKind::overview}, {}, {}, {}, {}, QStringLiteral("overview")},
    };
    for (const auto &c : cases) {
        calls.clear();
        events.clear();
        // With "sig-9" opening activity clears the unread mark and then marks that signature as
        // seen; without one it only clears the mark.
        activitySignature = c.signature;
        model->shellCommandActions().openPlace(c.item);
        const QString label = QStringLiteral("item %1, signature %2")
                                  .arg(int(c.item.kind))
                                  .arg(c.signature.value_or(QStringLiteral("-")));
        EXPECT_EQ(calls, c.calls) << label.toStdString();
        EXPECT_EQ(navigator->personPlace(), c.person) << label.toStdString();
        EXPECT_EQ(placeIdOf(navW1), c.placeId) << label.toStdString();
        // Exactly one report is due because each row leads to another surface than the row before;
        // the assertion also guards the last() below.
        ASSERT_EQ(surfaceViews().size(), 1) << label.toStdString();
        EXPECT_EQ(surfaceViews().last()[QStringLiteral("surface")], AnalyticsValue(c.surface)) << label.toStdString();
    }
}

TEST_F(DesktopLayoutModelTest, SelectWyrleCommandReportsOnlyAnotherWyrle)
{
    navigator->selectWyrle(navW1);
    const ShellCommandActions actions = model->shellCommandActions();
    // Choosing the wyrle that is already open leaves the same overview in front, so there is no
    // new surface to report.
    actions.selectWyrle(navW1);
    EXPECT_TRUE(surfaceViews().isEmpty()) << "the same wyrle's overview";
    actions.selectWyrle(navW2);
    EXPECT_EQ(navigator->selectedWyrleId(), navW2);
    ASSERT_EQ(surfaceViews().size(), 1);
    EXPECT_EQ(surfaceViews().last()[QStringLiteral("surface")], AnalyticsValue(QStringLiteral("overview")));
}

TEST_F(DesktopLayoutModelTest, MenuCommandsOutlivingTheLayoutDoNothing)
{
    const ShellCommandActions actions = model->shellCommandActions();
    // The menu can hold its actions longer than the layout lives, so they must notice that the
    // model is gone. The navigator and state still exist here and would show any effect.
    model.reset();
    actions.newConversation();
    actions.searchThreads();
    actions.selectWyrle(navW2);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(state.sidebarSearchRequested());
    EXPECT_FALSE(navigator->selectedWyrleId());
}

TEST_F(DesktopLayoutModelTest, RestoringTheCarriedPlace)
{
    // The wyrle w9 is not among the three of the fixture, so a row decides through its lists
    // whether it can be found.
    const CarriedPlace carried{.wyrleId = QStringLiteral("w9"),
        .thread = navThread(QStringLiteral("t9"), QStringLiteral("w9"))};
    const QList<Wyrle> withCarried{layoutWyrle(navW1, QStringLiteral("Alpha"), true),
        layoutWyrle(QStringLiteral("w9"), QStringLiteral("Nine"))};
    const QList<Wyrle> noDefault{layoutWyrle(navW2, QStringLiteral("Beta")),
        layoutWyrle(navW3, QStringLiteral("Gamma"))};
    const struct
    {
        const char *name;
        QList<Wyrle> shown;
        std::optional<QList<Wyrle>> inStore;
        std::optional<QString> selectedBefore;
        int syncs;
        std::optional<QString> selected;
        std::optional<QString> placeId;
    } cases[] = {
        {"carried wyrle listed", withCarried, {}, {}, 0, QStringLiteral("w9"), QStringLiteral("t9")},
        {"carried wyrle found in the store", {layoutWyrle(navW1, QStringLiteral("Alpha"), true)}, withCarried, {}, 1,
            QStringLiteral("w9"), QStringLiteral("t9")},
        {"carried wyrle gone, default selected", {layoutWyrle(navW1, QStringLiteral("Alpha"), true)}, {}, navW2, 1,
            navW1, {}},
        {"carried wyrle gone, valid selection kept", state.wyrles(), {}, navW3, 1, navW3, {}},
        // w3 is the last opened since the row before.
        {"carried wyrle gone, no default: the last opened", noDefault, {}, {}, 1, navW3, {}},
        {"carried wyrle gone, no default, last opened gone: the first",
            {layoutWyrle(QStringLiteral("w4"), QStringLiteral("Delta")), layoutWyrle(navW2, QStringLiteral("Beta"))},
            {}, {}, 1, QStringLiteral("w4"), {}},
    };
    for (const auto &c : cases) {
        // Selection and places are reset for each row, but the navigator's memory of the last
        // opened wyrle is not, and the fifth row depends on that.
        navigator->setSelectedWyrleId(c.selectedBefore);
        navigator->setPlaces({});
        state.setWyrles(c.shown);
        // Without a value here the sync still leaves its line but brings no new wyrles, which is
        // how a carried wyrle is gone for good.
        storeWyrles = c.inStore;
        handoff.setPlace(carried);
        calls.clear();

        model->restoreCarriedPlace();

        // A listed wyrle must be restored without a sync; otherwise one sync is allowed, with no
        // repeat when it does not help.
        EXPECT_EQ(calls.count(QStringLiteral("syncWyrlesFromStore")), c.syncs) << c.name;
        EXPECT_EQ(navigator->selectedWyrleId(), c.selected) << c.name;
        // The thread comes back only with its own wyrle; after a fallback to another one no place
        // is expected.
        EXPECT_EQ(c.selected ? placeIdOf(*c.selected) : std::nullopt, c.placeId) << c.name;
        // Afterwards the hand-off holds what the navigator now shows, so a carried place that
        // could not be restored does not come back later.
        EXPECT_EQ(handoff.place(), navigator->carriedPlace()) << c.name;
    }
}

TEST_F(DesktopLayoutModelTest, TheHandOffFollowsTheCarriedPlaceOnlyWhileShown)
{
    navigator->selectWyrle(navW1);
    navigator->selectWyrle(navW2);
    EXPECT_FALSE(handoff.place()) << "not shown yet";

    // Showing publishes the current place at once, without waiting for the next navigation.
    model->layoutShown();
    EXPECT_EQ(handoff.place()->wyrleId, navW2);
    const Thread plan = navThread(QStringLiteral("t1"), navW2, QStringLiteral("Plan"));
    navigator->openPlace(navTab(WorkspaceTabType::thread(plan)), navW2);
    // A new place within the same wyrle counts as a change too, not just another wyrle.
    EXPECT_EQ(handoff.place()->thread, plan);

    model->layoutHidden();
    // The navigator still moves to w3, but a hidden layout must not overwrite the place that the
    // visible one maintains.
    navigator->selectWyrle(navW3);
    EXPECT_EQ(handoff.place()->wyrleId, navW2) << "the other layout keeps it now";
}

TEST_F(DesktopLayoutModelTest, ThePlaceRefreshRunsAtShowingAndForEachNewUser)
{
    // No wyrle to select, so no visit is pending and each refresh is a read.
    state.setWyrles({});
    const auto refreshes = [this] { return backend.requests("GET", "/api/v1/me/place").size(); };
    // SetUp has already read the place, so the counts are taken relative to this number.
    const qsizetype before = refreshes();
    // The user is remembered while hidden but starts no read; showing the layout then starts it.
    model->setCurrentUserId(QStringLiteral("u1"));
    test::pumpEvents();
    EXPECT_EQ(refreshes(), before) << "not shown";

    const auto refreshed = [&](qsizetype count) {
        // Waiting for the store's task to end as well keeps one refresh from overlapping the next,
        // which would blur the count.
        return test::pumpUntil([&] { return refreshes() == count && !store->refreshTask(); });
    };
    model->layoutShown();
    ASSERT_TRUE(refreshed(before + 1));
    // The same user again must not start a read, so the two calls add one request; the final count
    // would show a third.
    model->setCurrentUserId(QStringLiteral("u1"));
    model->setCurrentUserId(QStringLiteral("u2"));
    ASSERT_TRUE(refreshed(before + 2));
    model->layoutHidden();
    model->setCurrentUserId(QStringLiteral("u3"));
    test::pumpEvents();
    EXPECT_EQ(refreshes(), before + 2) << "hidden";
}

TEST_F(DesktopLayoutModelTest, ScenePhaseChangesWhileShown)
{
    const struct
    {
        ScenePhase from, to;
        bool wasInactiveBefore;
        bool wasInactiveAfter;
    } cases[] = {
        {ScenePhase::active, ScenePhase::inactive, false, true},
        {ScenePhase::active, ScenePhase::background, false, true},
        {ScenePhase::inactive, ScenePhase::background, false, false},
        {ScenePhase::background, ScenePhase::active, true, false},
        {ScenePhase::active, ScenePhase::active, true, true},
    };
    model->layoutShown();
    for (const auto &c : cases) {
        model->setScenePhase(c.from);
        // Set after the starting phase, because reaching that phase may itself have changed the
        // flag; the row then measures the second step alone.
        navigator->setWasInactive(c.wasInactiveBefore);
        model->setScenePhase(c.to);
        EXPECT_EQ(navigator->wasInactive(), c.wasInactiveAfter) << int(c.from) << " to " << int(c.to);
    }

    model->layoutHidden();
    // Repeats the step from active to inactive that raised the flag in the first row, now with the
    // layout hidden.
    model->setScenePhase(ScenePhase::active);
    navigator->setWasInactive(false);
    model->setScenePhase(ScenePhase::inactive);
    EXPECT_FALSE(navigator->wasInactive()) << "hidden";
}

TEST_F(DesktopLayoutModelTest, WyrleTasksFollowTheSelectionAndCancelTheReplacedOnes)
{
    navigator->selectWyrle(navW1);
    // One role is put in so that the clearing after the deselection further down can be seen.
    state.setRoles({Role{}});
    model->layoutShown();
    // The keyed tasks start from the event loop, so nothing can be counted until it has run.
    test::pumpEvents();
    ASSERT_EQ(roleLoads.size(), 1);
    EXPECT_EQ(roleLoads[0].first, navW1);
    ASSERT_EQ(memoryLoads.size(), 1);
    const QList<test::RecordingAnalyticsClient::Event> views = events.named(QStringLiteral("wyrle_view"));
    ASSERT_EQ(views.size(), 1);
    // The event carries the session and nothing that tells which wyrle was viewed; another
    // parameter would fail here.
    EXPECT_EQ(views[0].parameters.keys(), QStringList{QStringLiteral("session_id")});

    navigator->selectWyrle(navW2);
    // Checked before pumping: the old loads are cancelled during the selection change itself, so a
    // late result for w1 cannot land under w2.
    EXPECT_TRUE(roleLoads[0].second.isCancelled());
    EXPECT_TRUE(memoryLoads[0].isCancelled());
    test::pumpEvents();
    ASSERT_EQ(roleLoads.size(), 2);
    EXPECT_EQ(roleLoads[1].first, navW2);
    EXPECT_EQ(memoryLoads.size(), 2);
    EXPECT_EQ(events.named(QStringLiteral("wyrle_view")).size(), 2);

    // The tasks are keyed by wyrle and not by place, so moving within w2 must leave its loads
    // running.
    navigator->openSection(ShellSidebarItem{SidebarKind::tasks});
    test::pumpEvents();
    EXPECT_EQ(roleLoads.size(), 2) << "another place of the same wyrle";

    // Simulates a roles load caught in the middle. With no selection no new load follows to lower
    // the flag or replace the roles, so the deselection has to do both.
    state.setIsLoadingRoles(true);
    navigator->setSelectedWyrleId(std::nullopt);
    test::pumpEvents();
    EXPECT_TRUE(roleLoads[1].second.isCancelled());
    EXPECT_EQ(roleLoads.size(), 2);
    EXPECT_TRUE(state.roles().isEmpty());
    EXPECT_FALSE(state.isLoadingRoles());
    // The memory load is started even without a selection, so its count goes from two to three
    // while the roles stay at two.
    EXPECT_EQ(memoryLoads.size(), 3) << "the memory pages load decides itself";
    EXPECT_EQ(events.named(QStringLiteral("wyrle_view")).size(), 2);

    navigator->selectWyrle(navW3);
    test::pumpEvents();
    // Hiding cancels the loads of w3, and the later selection of w1 starts none: three role loads
    // stand for w1, w2 and w3.
    model->layoutHidden();
    EXPECT_TRUE(roleLoads.last().second.isCancelled());
    EXPECT_TRUE(memoryLoads.last().isCancelled());
    navigator->selectWyrle(navW1);
    test::pumpEvents();
    EXPECT_EQ(roleLoads.size(), 3) << "hidden";
}

TEST_F(DesktopLayoutModelTest, WyrleTasksEndWithTheLayout)
{
    navigator->selectWyrle(navW1);
    model->layoutShown();
    test::pumpEvents();
    ASSERT_EQ(roleLoads.size(), 1);
    model.reset();
    // The recorded tokens are copies that outlive the model, so they can still be asked. There is
    // no pumping in between: destroying the model must cancel at once.
    EXPECT_TRUE(roleLoads[0].second.isCancelled());
    EXPECT_TRUE(memoryLoads[0].isCancelled());
}

TEST_F(DesktopLayoutModelTest, SurfaceIsReportedOnlyWithAnEntryPointAndOnlyWhenANewOneIsShown)
{
    navigator->selectWyrle(navW1);
    const struct
    {
        const char *name;
        std::optional<AnalyticsEntryPoint> entryPoint;
        std::function<void()> navigation;
        std::optional<QString> surface;
    } cases[] = {
        {"no entry point", std::nullopt, [&] { navigator->openSection(ShellSidebarItem{SidebarKind::tasks}); }, {}},
        {"the same place", AnalyticsEntryPoint::sidebar,
            [&] { navigator->openSection(ShellSidebarItem{SidebarKind::tasks}); }, {}},
        {"the same surface in another wyrle", AnalyticsEntryPoint::sidebar,
            [&] {
                // Two navigations in one step: the overview of w2 is passed on the way, yet the
                // report names just the tasks page where the step ends.
                navigator->selectWyrle(navW2);
                navigator->openSection(ShellSidebarItem{SidebarKind::tasks});
            },
            QStringLiteral("tasks")},
        {"a place with no surface", AnalyticsEntryPoint::sidebar,
            [&] { navigator->openPersonPlace(PersonPlace::settings(std::nullopt)); }, {}},
        {"out of it again", AnalyticsEntryPoint::switcher, [&] { navigator->openOverview(); },
            QStringLiteral("overview")},
    };
    for (const auto &c : cases) {
        events.clear();
        // The navigation is handed over as a function because the place has to be known before and
        // after it to tell whether a new surface is shown.
        navigateReportingSurface(*navigator, *analytics, c.entryPoint, c.navigation);
        const QList<test::RecordingAnalyticsClient::Event> views = surfaceViews();
        // Checks the count for silent rows as well, and guards the access to the first event
        // below.
        ASSERT_EQ(views.size(), c.surface ? 1 : 0) << c.name;
        if (c.surface) {
            EXPECT_EQ(views[0][QStringLiteral("surface")], AnalyticsValue(*c.surface)) << c.name;
            EXPECT_EQ(views[0][QStringLiteral("entry_point")], AnalyticsValue(entryName(c.entryPoint))) << c.name;
        }
    }
}

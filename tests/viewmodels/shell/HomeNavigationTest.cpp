/*
 * Drives a HomeController through its navigation calls and checks what ends up open, selected,
 * announced and reported to analytics. Each test starts from three listed wyrles with w1 selected,
 * then reads the outcome back through the navigator, the home state, the app state or the
 * recording fakes. Answers that arrive late are played by completions a test holds open, so it can
 * navigate, change the layout or destroy the controller before finishing them. Asynchronous work
 * advances as events are pumped, so such tests wait for a condition before they check the result.
 */
#include "viewmodels/shell/HomeController.h"

#include "services/appstate/FlowValues.h"
#include "services/ombry/OmbryAccountSwitchError.h"
#include "tests/viewmodels/shell/HomeControllerFixture.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

class HomeNavigationTest : public test::HomeControllerFixture
{
protected:
    void SetUp() override
    {
        HomeControllerFixture::SetUp();
        // Filling the list is what selects w1: nothing here calls selectWyrle, so the assertion
        // below also guards the choice of the default wyrle.
        home().state().setWyrles({test::homeWyrle("w1", true), test::homeWyrle("w2"), test::homeWyrle("w3")});
        ASSERT_EQ(home().navigator().selectedWyrleId(), u8("w1"));
    }

    // Gives nullopt when no place is open. An empty optional equals no string, so tests can
    // compare the result with an id directly.
    std::optional<QString> openPlaceId() const
    {
        const std::optional<WorkspaceTab> place = controller->navigator().currentPlace();
        return place ? std::optional(place->id()) : std::nullopt;
    }

    // Counts the views recorded so far in the whole test, so a check in the middle of one needs a
    // count taken beforehand.
    qsizetype surfaceViewCount() const { return analyticsClient.named(QStringLiteral("surface_view")).size(); }
};

TEST_F(HomeNavigationTest, AThreadOpensOnlyInAListedWyrleAndIsSelected)
{
    // Two threads with nowhere to go: one has no wyrle id, the other names a wyrle that is not in
    // the list.
    Thread homeless = test::listThread("t0", "w1", 1);
    homeless.wyrleId = std::nullopt;
    for (const Thread &thread : {homeless, test::listThread("t9", "gone", 1)}) {
        home().openThread(thread, AnalyticsEntryPoint::sidebar);
        EXPECT_FALSE(openPlaceId());
        EXPECT_FALSE(appState->selectedThread());
    }
    // Still zero after both attempts: an open that is turned down must not be reported as a view.
    EXPECT_EQ(surfaceViewCount(), 0);

    // w1 is selected at this point, so opening a thread of w2 has to move the selection as well as
    // the place.
    home().openThread(test::listThread("t2", "w2", 1), AnalyticsEntryPoint::sidebar);
    EXPECT_EQ(home().navigator().selectedWyrleId(), u8("w2"));
    EXPECT_EQ(openPlaceId(), u8("t2"));
    ASSERT_TRUE(appState->selectedThread());
    EXPECT_EQ(appState->selectedThread()->id, u8("t2"));
    const auto view = analyticsClient.last(QStringLiteral("surface_view"));
    EXPECT_EQ(view[QStringLiteral("surface")], AnalyticsValue(u8("thread")));
    EXPECT_EQ(view[QStringLiteral("entry_point")], AnalyticsValue(u8("sidebar")));

    // The same place again reports nothing.
    home().openThread(test::listThread("t2", "w2", 1), AnalyticsEntryPoint::sidebar);
    // The one view counted is that of the first opening of t2.
    EXPECT_EQ(surfaceViewCount(), 1);
}

TEST_F(HomeNavigationTest, PlaceKindsOpenTheirPagesSettingsOrNothing)
{
    // Neither of these two types may leave a place open in w1, which has none so far.
    home().openType(WorkspaceTabType::editRole(u8("r1")), AnalyticsEntryPoint::sidebar);
    home().openType(WorkspaceTabType::wyrleSettings(u8("w1")), AnalyticsEntryPoint::sidebar);
    EXPECT_FALSE(openPlaceId());

    // The wyrle comes from the type, not from the selection: tasks of w2 select w2 and open under
    // the id "tasks-w2".
    home().openType(WorkspaceTabType::tasks(u8("w2")), AnalyticsEntryPoint::sidebar);
    EXPECT_EQ(home().navigator().selectedWyrleId(), u8("w2"));
    EXPECT_EQ(openPlaceId(), u8("tasks-w2"));
    home().openType(WorkspaceTabType::scheduledTasks(), AnalyticsEntryPoint::sidebar);
    EXPECT_NE(openPlaceId(), u8("tasks-w2"));

    // Provider keys are a settings pane, so the request and its entry point go to the app's flows
    // instead of becoming a place.
    home().openType(WorkspaceTabType::providerKeys(), AnalyticsEntryPoint::menuCommand);
    EXPECT_EQ(appState->flows().requestedSettingsPane(), WorkspaceTabType::providerKeys());
    EXPECT_EQ(appState->flows().settingsOpenedFrom(), AnalyticsEntryPoint::menuCommand);
    // The window opens after the call, at the pane already asked for.
    EXPECT_EQ(settingsWindowOpenings, 0);
    ASSERT_TRUE(test::pumpUntil([&] { return settingsWindowOpenings == 1; }));

    // Connections need a selected wyrle.
    home().navigator().forgetWyrle(u8("w2"), std::nullopt);
    // The precondition for the rest: with w2 forgotten, nothing is selected and the page has no
    // wyrle to open in.
    ASSERT_FALSE(home().navigator().selectedWyrleId());
    // Earlier steps of this test may have reported views, so the check below compares with this
    // count and not with zero.
    const qsizetype views = surfaceViewCount();
    home().openType(WorkspaceTabType::connectedApps(), AnalyticsEntryPoint::sidebar);
    EXPECT_FALSE(home().navigator().selectedWyrleId());
    EXPECT_EQ(surfaceViewCount(), views);
}

TEST_F(HomeNavigationTest, AnAgentLinkOpensItsFormOnlyWhenNothingMovedMeanwhile)
{
    // Each case pairs the wyrle named by the link with the role the fetch answers. The form opens
    // only if the role belongs to that wyrle, the wyrle is listed and the place generation is
    // still the one handed in.
    const struct
    {
        const char *name;
        Role role;
        const char *linkWyrle;
        bool navigateMeanwhile;
        bool opens;
    } cases[] = {
        {"opens", test::homeRole("r1", "w2", "Scout"), "w2", false, true},
        {"the role is another wyrle's", test::homeRole("r1", "w3"), "w2", false, false},
        {"the wyrle is not listed", test::homeRole("r1", "gone"), "gone", false, false},
        {"the user went elsewhere", test::homeRole("r1", "w2"), "w2", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every round starts again from the overview of w1, so a form opened by an earlier case
        // cannot decide a later one.
        home().navigator().selectWyrle(u8("w1"));
        home().navigator().openOverview();
        // The held answer has to be in place before editAgent asks for the role. It leaves a gap
        // in which the test can navigate.
        SharedCompletion<Role> fetched = fetchedRoles.held();
        test::TaskOutcome<void> edit;
        auto running = test::collect(home().editAgent(u8(c.linkWyrle), c.role.id, home().navigator().placeGeneration(),
                                         AnalyticsEntryPoint::deepLink),
            edit);
        // Selecting w3 makes the generation passed above out of date, so the role, though it
        // matches the link, must not open.
        if (c.navigateMeanwhile)
            home().navigator().selectWyrle(u8("w3"));
        fetched.finish(c.role);
        ASSERT_TRUE(test::pumpUntil([&] { return edit.done; }));
        // Compares two booleans: with no place open the left side is false, which is what the
        // three refusing cases expect.
        EXPECT_EQ(openPlaceId() == u8("edit-role-r1"), c.opens);
        if (c.opens) {
            // The title is built from the name of the fetched role: "Scout" gives "Edit Scout".
            EXPECT_EQ(home().navigator().currentPlace()->title(), u8("Edit Scout"));
            EXPECT_EQ(home().navigator().agentFormLinkEntryPoint(), AnalyticsEntryPoint::deepLink);
        }
    }
}

TEST_F(HomeNavigationTest, AnAgentLinkAnsweredAfterTheHomeWentWithItsAccountEndsAndOpensNothing)
{
    home().navigator().selectWyrle(u8("w1"));
    SharedCompletion<Role> fetched = fetchedRoles.held();
    test::TaskOutcome<void> edit;
    auto running = test::collect(
        home().editAgent(u8("w2"), u8("r1"), home().navigator().placeGeneration(), AnalyticsEntryPoint::deepLink),
        edit);
    // Signing out or switching takes the account's content, and its home, away.
    controller.reset();
    // The answer comes when the controller is already destroyed. The task must still run to its
    // end, without an exception and without reaching into the home that is gone.
    fetched.finish(test::homeRole("r1", "w2", "Scout"));
    ASSERT_TRUE(test::pumpUntil([&] { return edit.done; }));
    EXPECT_TRUE(edit.errorType.isEmpty()) << edit.errorType.toStdString();
}

TEST_F(HomeNavigationTest, AnAIConnectionLinkEditsTheAccountOrFallsBackToItsSettingsPane)
{
    providerAccounts.answer({test::homeAccount("a1")});
    test::runTask(
        home().editProviderAccount(u8("a1"), AnalyticsEntryPoint::deepLink, home().navigator().placeGeneration()));
    ASSERT_TRUE(home().state().editProviderKeyAccount());
    EXPECT_EQ(home().state().editProviderKeyAccount()->id, u8("a1"));

    // A failed list counts as empty: the settings' AI connections open.
    providerAccounts.fail(std::make_exception_ptr(test::SampleError()));
    test::runTask(
        home().editProviderAccount(u8("gone"), AnalyticsEntryPoint::deepLink, home().navigator().placeGeneration()));
    EXPECT_EQ(appState->flows().requestedSettingsPane(), WorkspaceTabType::providerKeys());

    // A change of layout while the list loads drops the editor.
    home().state().setEditProviderKeyAccount(std::nullopt);
    // Both lookups above asked for the list once each, so the call this link causes is the third.
    SharedCompletion<QList<ProviderAccount>> late = providerAccounts.held();
    home().routeDeepLink(DeepLinkTarget{DeepLinkTarget::EditProviderKey{u8("a1")}}, AnalyticsEntryPoint::deepLink);
    ASSERT_TRUE(test::pumpUntil([&] { return providerAccounts.calls == 3; }));
    // The handle is taken before the layout changes, so the test can follow this very task
    // afterwards.
    const TaskHandle editing = home().editProviderKeyTask();
    home().setUsesDesktopShell(false);
    // Cancelled at once, but finished only after the held list has been answered, hence the wait
    // below.
    EXPECT_TRUE(editing.isCancelled());
    late.finish({test::homeAccount("a1")});
    ASSERT_TRUE(test::pumpUntil([&] { return editing.isFinished(); }));
    // The late list does contain a1, so only the cancellation keeps the editor closed.
    EXPECT_FALSE(home().state().editProviderKeyAccount());
}

TEST_F(HomeNavigationTest, AnAssetLinkWithoutEntryPointForgetsTheRememberedOne)
{
    // Leaves an older asset and its entry point for w2, the wyrle in which as1 is then found.
    home().state().setPendingAsset(u8("w2"), u8("old"), AnalyticsEntryPoint::notification);
    assets.answer(u8("w2"));
    test::runTask(home().openAsset(u8("as1"), std::nullopt));
    EXPECT_EQ(home().state().pendingAssetOpenByWyrle().value(u8("w2")), u8("as1"));
    // The entry is removed, not kept: otherwise as1 would be credited to the notification that
    // brought "old".
    EXPECT_FALSE(home().state().pendingAssetEntryByWyrle().contains(u8("w2")));
    EXPECT_EQ(openPlaceId(), u8("assets-w2"));
    EXPECT_EQ(surfaceViewCount(), 0);
}

TEST_F(HomeNavigationTest, AFailedOmbryMoveIsAnnouncedByItsCause)
{
    using Code = OmbryAccountSwitchError::Code;
    const QString generic = u8("Ombry couldn't be moved. Try again, or fix the key in AI connections.");
    // Only the missing model has a text of its own. A superseded move is silent, and the other two
    // causes share the generic text.
    const struct
    {
        const char *name;
        std::exception_ptr error;
        QStringList announced;
    } cases[] = {
        {"no model", std::make_exception_ptr(OmbryAccountSwitchError(Code::noModel)),
            {u8("Ombry wasn't moved: no model could be chosen for that connection. You can choose one in Ombry's "
                "settings.")}},
        {"superseded", std::make_exception_ptr(OmbryAccountSwitchError(Code::superseded)), {}},
        {"account gone", std::make_exception_ptr(OmbryAccountSwitchError(Code::accountGone)), {generic}},
        {"anything else", std::make_exception_ptr(test::SampleError()), {generic}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The announcer keeps its announcements across the cases, so only those from this index on
        // belong to the current one. After "no model" has added one, "superseded" must add none.
        const qsizetype before = announcer.announcements().size();
        ombryMoves.fail(c.error);
        test::runTask(home().moveOmbry(u8("a1")));
        QStringList announced;
        for (qsizetype i = before; i < announcer.announcements().size(); ++i)
            announced.append(announcer.announcements().at(i).text);
        EXPECT_EQ(announced, c.announced);
    }
}

TEST_F(HomeNavigationTest, MovingTheSelectedWyrleGoesThroughThePlaceStoreClamped)
{
    // The store has to hold the places before a move can be read back from its order.
    reads().once(fake::Reply::json(test::placeReplyJson()));
    ASSERT_TRUE(test::runTask(store->refresh()));
    home().navigator().selectWyrle(u8("w2"));

    home().moveSelectedWyrle(+1);
    EXPECT_EQ(store->wyrleOrder(), (QStringList{u8("w1"), u8("w3"), u8("w2")}));
    clock.advance(std::chrono::seconds(1));
    // Up past the default wyrle stays behind it.
    home().moveSelectedWyrle(-5);
    // w2 stood at index 2, so five up would be -3. The move stops at index 1, right behind w1.
    EXPECT_EQ(store->wyrleOrder(), (QStringList{u8("w1"), u8("w2"), u8("w3")}));

    home().requestCreateWyrle(AnalyticsEntryPoint::menuCommand);
    EXPECT_TRUE(home().state().showCreateWyrle());
    EXPECT_EQ(home().state().createWyrleEntryPoint(), AnalyticsEntryPoint::menuCommand);
}

TEST_F(HomeNavigationTest, ANewThreadOpensTheDraftOfTheSelectedWyrle)
{
    // No wyrle is passed: the draft belongs to the selected one, so w1 gives "draft-thread-w1". It
    // is reported as "new_thread", not as "thread".
    home().startNewThread(AnalyticsEntryPoint::toolbar);
    EXPECT_EQ(openPlaceId(), u8("draft-thread-w1"));
    EXPECT_EQ(analyticsClient.last(QStringLiteral("surface_view"))[QStringLiteral("surface")],
        AnalyticsValue(u8("new_thread")));
}

TEST_F(HomeNavigationTest, NavigatingStopsARunningThreadCopyAndClearsItsNotice)
{
    exportIdentity = ThreadMarkdownExportIdentity{.firebaseUserId = test::placeAccount, .userLabel = u8("You")};
    ThreadMarkdownExportCoordinator &exporter = home().threadExporter();
    Thread thread = test::listThread("t1", "w1", 1);
    thread.messageCount = 1;
    // The first listed wyrle is w1, the one the thread belongs to.
    const Wyrle wyrle = home().state().wyrles().first();

    ASSERT_TRUE(exporter.copyMarkdown(thread, wyrle));
    // The first copy is left to end in a failure, because its notice is what the change of
    // selection has to clear.
    ASSERT_TRUE(test::pumpUntil([&] { return exporter.notice().has_value(); }));
    EXPECT_EQ(exporter.notice()->kind, ThreadMarkdownExportNotice::Kind::failure);
    home().navigator().selectWyrle(u8("w2"));
    EXPECT_FALSE(exporter.notice());

    ASSERT_TRUE(exporter.copyMarkdown(thread, wyrle));
    // No events have been pumped since the second copy began, so it is still running when the
    // navigation comes.
    ASSERT_TRUE(exporter.exportingThreadId());
    home().openType(WorkspaceTabType::tasks(u8("w2")), std::nullopt);
    EXPECT_FALSE(exporter.exportingThreadId());
    // Gives a stopped copy the chance to post a late notice before the check that there is none.
    test::pumpEvents();
    EXPECT_FALSE(exporter.notice());
}

} // namespace

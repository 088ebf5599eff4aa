/*
 * Checks how a started home answers what reaches it from outside: deep links, notifications and
 * requests signalled by the app state. A link given to the app state stays pending until the home
 * takes it, which needs a finished start-up and, for assets, the desktop layout. Notifications
 * about deletions are matched against the signed-in account before anything closes. Outcomes are
 * read per wyrle from the navigator's places, and from the home state, the analytics events and
 * the requests recorded by the fakes. The invitation tests add a real API call and token store
 * over a fake backend.
 */
#include "viewmodels/shell/HomeController.h"

#include "api/documents/SavedDocumentsDidChange.h"
#include "api/provideraccounts/ProviderAccountsDidChange.h"
#include "api/wyrles/WyrleCollaborationAPI.h"
#include "services/appstate/FlowValues.h"
#include "services/appstate/KeychainStagedWyrleInviteTokenStore.h"
#include "services/changefeed/ChangeFeedLive.h"
#include "services/threads/ThreadNotifications.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/viewmodels/shell/HomeControllerFixture.h"
#include "tests/services/workspace/WorkspaceLoadedAnew.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// Unlike a test that fills the list by hand, these run the home's start-up first, since links are
// taken up only once it has ended.
class HomeRoutingTest : public test::HomeControllerFixture
{
protected:
    // Started up over two wyrles, w1 the default and selected.
    void startUpOverTwoWyrles()
    {
        // The snapshot must be left before the start-up that reads it.
        leaveSnapshot({test::homeWyrle("w1", true), test::homeWyrle("w2")});
        startUpWith({});
        ASSERT_EQ(home().navigator().selectedWyrleId(), u8("w1"));
    }

    // Looks in one given wyrle, whatever is selected, and gives nullopt when nothing is open
    // there. Tests can thus show that a place did not open in the wrong wyrle.
    std::optional<WorkspaceTab> placeOf(const char *wyrleId)
    {
        const auto entry = home().navigator().places().constFind(u8(wyrleId));
        return entry == home().navigator().places().cend() ? std::nullopt : std::optional(*entry);
    }

    QList<test::RecordingAnalyticsClient::Event> surfaceViews() const
    {
        return analyticsClient.named(QStringLiteral("surface_view"));
    }
};

TEST_F(HomeRoutingTest, ALinkThatComesDuringStartUpIsRoutedOnceWhenItEnds)
{
    wyrleLists.answer({test::homeWyrle("w1", true)});
    // Holding back the provider accounts keeps the start-up unfinished, so the link below arrives
    // in the middle of it.
    SharedCompletion<QList<ProviderAccount>> accounts = providerAccounts.held();
    home().start();
    ASSERT_TRUE(test::pumpUntil([&] { return providerAccounts.calls == 1; }));

    appState->openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Activity{}}, AnalyticsEntryPoint::notification);
    // Not routed yet: no request has been counted and the link is still pending.
    EXPECT_EQ(home().navigator().personPlaceRequest(), 0);
    EXPECT_TRUE(appState->pendingDeepLink());

    accounts.finish({});
    ASSERT_TRUE(test::pumpUntil([&] { return home().state().didLoadInitialData(); }));
    // Exactly one, so the end of the start-up must not route the same link twice.
    EXPECT_EQ(home().navigator().personPlaceRequest(), 1);
    EXPECT_EQ(activityOpenings, 1);
    EXPECT_FALSE(appState->pendingDeepLink());

    // Later links are routed as they come.
    appState->openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::AddProviderKey{u8("openai")}},
        AnalyticsEntryPoint::deepLink);
    // Checked without pumping events: once started, the home routes a link within the call that
    // brings it.
    ASSERT_TRUE(home().state().addProviderKeyRequest());
    EXPECT_EQ(home().state().addProviderKeyRequest()->provider, u8("openai"));
    EXPECT_FALSE(appState->pendingDeepLink());
}

TEST_F(HomeRoutingTest, TheNarrowLayoutLeavesItsLinksPendingAndReportsNoSurface)
{
    startUpOverTwoWyrles();
    // The lookup for as1 stays open, so its task is still running when the layout changes.
    SharedCompletion<std::optional<QString>> asset = assets.held();
    appState->openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Asset{u8("as1")}}, AnalyticsEntryPoint::deepLink);
    // A link stops being pending when its task begins, not when the asset is found.
    ASSERT_FALSE(appState->pendingDeepLink());
    const TaskHandle opening = home().assetDeepLinkTask();
    ASSERT_FALSE(opening.isFinished());

    home().setUsesDesktopShell(false);
    appState->openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Asset{u8("as2")}}, AnalyticsEntryPoint::deepLink);
    // The same kind of link that was taken a moment ago now stays pending, while the task of the
    // first one is cancelled.
    EXPECT_EQ(appState->pendingDeepLink(), DeepLinkTarget{DeepLinkTarget::Asset{u8("as2")}});
    EXPECT_TRUE(opening.isCancelled());

    // From here on the list holds only what is reported in the narrow layout.
    analyticsClient.clear();
    // Settings links are still handled here and open the window, but without an entry point and
    // without a surface view.
    EXPECT_TRUE(home().routeDeepLink(DeepLinkTarget{DeepLinkTarget::Budgets{}}, AnalyticsEntryPoint::deepLink));
    EXPECT_EQ(appState->flows().requestedSettingsPane(), WorkspaceTabType::budget());
    EXPECT_EQ(appState->flows().settingsOpenedFrom(), std::nullopt);
    ASSERT_TRUE(test::pumpUntil([&] { return settingsWindowOpenings == 1; }));
    EXPECT_TRUE(surfaceViews().isEmpty());
    // w1 is listed, so this answer would open its assets page if the cancelled task still acted on
    // it.
    asset.finish(u8("w1"));
    ASSERT_TRUE(test::pumpUntil([&] { return opening.isFinished(); }));
    EXPECT_FALSE(placeOf("w1"));
}

TEST_F(HomeRoutingTest, ConnectedAppsOpenInTheAppsSelectedWyrleElseInTheShellsSelection)
{
    startUpOverTwoWyrles();
    // With nothing selected in the app state, the navigator's own selection, w1, decides.
    ASSERT_FALSE(appState->selectedWyrle());
    EXPECT_TRUE(home().routeDeepLink(DeepLinkTarget{DeepLinkTarget::ConnectedApps{}}, AnalyticsEntryPoint::deepLink));
    ASSERT_TRUE(placeOf("w1"));
    EXPECT_EQ(placeOf("w1")->id(), u8("connected-apps"));

    // Now the two disagree: the app state says w2, the navigator w1. The app state wins and the
    // selection follows it.
    appState->setSelectedWyrle(test::homeWyrle("w2"));
    EXPECT_TRUE(home().routeDeepLink(DeepLinkTarget{DeepLinkTarget::ConnectedApps{}}, AnalyticsEntryPoint::deepLink));
    ASSERT_TRUE(placeOf("w2"));
    // This id does not contain the wyrle, so only the lookup by wyrle tells the two places apart.
    EXPECT_EQ(placeOf("w2")->id(), u8("connected-apps"));
    EXPECT_EQ(placeOf("w2")->title(), u8("Connections"));
    EXPECT_EQ(home().navigator().selectedWyrleId(), u8("w2"));
    // The second opening counts as a new view although the id is the same, because it is in
    // another wyrle.
    ASSERT_EQ(surfaceViews().size(), 2);
    EXPECT_EQ(surfaceViews().last()[QStringLiteral("surface")], AnalyticsValue(u8("connections")));
    EXPECT_EQ(surfaceViews().last()[QStringLiteral("entry_point")], AnalyticsValue(u8("deep_link")));
}

TEST_F(HomeRoutingTest, ASecondAssetLinkCancelsTheFirstAndOnlyItOpens)
{
    startUpOverTwoWyrles();
    // Held answers are handed out in the order they are set up: the first goes to as1, the second
    // to as2.
    SharedCompletion<std::optional<QString>> first = assets.held();
    SharedCompletion<std::optional<QString>> second = assets.held();
    home().routeDeepLink(DeepLinkTarget{DeepLinkTarget::Asset{u8("as1")}}, AnalyticsEntryPoint::deepLink);
    // The first lookup must have been made before the second link comes, or the answers could go
    // to the wrong links.
    ASSERT_TRUE(test::pumpUntil([&] { return assets.calls == 1; }));
    const TaskHandle firstTask = home().assetDeepLinkTask();
    home().routeDeepLink(DeepLinkTarget{DeepLinkTarget::Asset{u8("as2")}}, AnalyticsEntryPoint::deepLink);
    ASSERT_TRUE(test::pumpUntil([&] { return assets.calls == 2; }));
    EXPECT_TRUE(firstTask.isCancelled());

    // Answered in reverse order, so the cancelled task gets its result last, when it could still
    // overwrite the newer one.
    second.finish(u8("w2"));
    first.finish(u8("w1"));
    ASSERT_TRUE(test::pumpUntil([&] { return home().assetDeepLinkTask().isFinished() && firstTask.isFinished(); }));
    // The whole table is compared, which also shows that as1 was not left waiting in w1.
    EXPECT_EQ(home().state().pendingAssetOpenByWyrle(), (QHash<QString, QString>{{u8("w2"), u8("as2")}}));
    EXPECT_FALSE(placeOf("w1"));
    ASSERT_TRUE(placeOf("w2"));
    EXPECT_EQ(placeOf("w2")->id(), u8("assets-w2"));
}

TEST_F(HomeRoutingTest, ADeletedWyrleLeavesOnlyForThisAccount)
{
    startUpOverTwoWyrles();
    // Something stored for w1, so that the deletion has more to clean up than the list.
    home().state().setPendingAsset(u8("w1"), u8("as1"), AnalyticsEntryPoint::deepLink);

    // The notification names another account, so w1 must stay even though its id matches.
    notifications.post(DidDeleteWyrle{.firebaseUserId = test::placeOtherAccount, .wyrleId = u8("w1")});
    EXPECT_EQ(wyrleIdsShown(), (QStringList{u8("w1"), u8("w2")}));

    // Named by nobody, it concerns whoever is signed in.
    notifications.post(DidDeleteWyrle{.firebaseUserId = {}, .wyrleId = u8("w1")});
    // The list is already shorter when post returns, and the app state's own list shrinks with it.
    EXPECT_EQ(wyrleIdsShown(), QStringList{u8("w2")});
    EXPECT_EQ(appState->wyrles().size(), 1);
    EXPECT_TRUE(home().state().pendingAssetOpenByWyrle().isEmpty());
    EXPECT_TRUE(home().state().pendingAssetEntryByWyrle().isEmpty());
    // No default is left: the remaining wyrle is selected rather than none.
    EXPECT_EQ(home().navigator().selectedWyrleId(), u8("w2"));
    // The reload that follows finds the store's list.
    ASSERT_TRUE(test::pumpUntil([&] { return home().state().wyrles().size() == 2; }));
}

TEST_F(HomeRoutingTest, TheDefaultWyrleTakesOverFromADeletedSelection)
{
    // Three wyrles, so two are left after the deletion and the choice of the default over w3 is a
    // real one.
    leaveSnapshot({test::homeWyrle("w1", true), test::homeWyrle("w2"), test::homeWyrle("w3")});
    startUpWith({});
    home().navigator().selectWyrle(u8("w2"));

    notifications.post(DidDeleteWyrle{.firebaseUserId = test::placeAccount, .wyrleId = u8("w2")});

    EXPECT_EQ(home().navigator().selectedWyrleId(), u8("w1"));
}

TEST_F(HomeRoutingTest, ADeletedThreadClosesOnlyForThisAccount)
{
    startUpOverTwoWyrles();
    const Thread thread = test::listThread("t1", "w1", 5);
    home().openThread(thread, std::nullopt);
    ASSERT_EQ(placeOf("w1")->id(), u8("t1"));

    // The id is that of the open thread, so only the account keeps it open. The same id with the
    // right account closes it just below.
    notifications.post(DidDeleteThread{.firebaseUserId = test::placeOtherAccount, .threadId = u8("t1")});
    EXPECT_TRUE(placeOf("w1"));
    notifications.post(DidDeleteThread{.firebaseUserId = test::placeAccount, .threadId = u8("t1")});
    EXPECT_FALSE(placeOf("w1"));
}

TEST_F(HomeRoutingTest, ListNotificationsReadTheStoreOrAskForTheList)
{
    startUpOverTwoWyrles();
    // Drops the requests made by the start-up, so the check for none below covers only what the
    // notification causes.
    backend.clearRequests();
    // A committed thread list is in the store: no request.
    home().state().setWyrles({});
    notifications.post(ThreadListShouldRefresh{.wyrleId = u8("w1"), .committed = true});
    // The home's list was emptied just before, so both ids can only have been read back from the
    // store.
    EXPECT_EQ(wyrleIdsShown(), (QStringList{u8("w1"), u8("w2")}));
    test::pumpEvents();
    EXPECT_TRUE(backend.requests().isEmpty());

    // A loaded list with nothing in the store asks for the list anyway.
    test::loadWorkspaceAnew(*workspace, test::placeAccount);
    wyrleLists.answer({test::homeWyrle("w9", true)});
    notifications.post(DidUpdateWyrle{.wyrleListLoaded = true});
    ASSERT_TRUE(test::pumpUntil([&] { return wyrleIdsShown() == QStringList{u8("w9")}; }));
    // One fetch in all, made for the second notification: the first was answered without any.
    EXPECT_EQ(wyrleFetches, QList<bool>{true});
}

TEST_F(HomeRoutingTest, NotificationsReloadConnectionsAgentsAndMemoryPages)
{
    startUpOverTwoWyrles();
    providerAccounts.answer({test::homeAccount("a2")});
    notifications.post(ProviderAccountsDidChange{});
    ASSERT_TRUE(test::pumpUntil([&] { return home().state().providerAccounts()->size() == 1; }));

    roles.answer({test::homeRole("r1", "w1")});
    notifications.post(WyrleAgentsDidChange{});
    ASSERT_TRUE(test::pumpUntil([&] { return home().state().roles().size() == 1; }));
    // Roles are loaded for the selected wyrle, w1, and not for w2.
    EXPECT_EQ(roleLoads, QStringList{u8("w1")});

    // Without a wyrle id this causes no memory call. The next one, for w2, causes two, and the
    // invalidation has to come before the load.
    notifications.post(SavedDocumentsDidChange{});
    notifications.post(SavedDocumentsDidChange{.wyrleId = u8("w2")});
    ASSERT_TRUE(test::pumpUntil([&] { return memoryCalls.size() == 2; }));
    EXPECT_EQ(memoryCalls, (QStringList{u8("invalidate w2"), u8("load w2")}));
}

TEST_F(HomeRoutingTest, AWyrleRequestOpensItsThreadTitledUntitledWhenItHasNoTitle)
{
    startUpOverTwoWyrles();
    Thread untitled = test::listThread("t2", "w2", 5);
    untitled.title = std::nullopt;
    // The signal is emitted directly, standing in for whatever part of the app asks for a wyrle.
    Q_EMIT appState->openWyrleRequested({.wyrle = test::homeWyrle("w2"), .thread = untitled});
    ASSERT_TRUE(test::pumpUntil([&] { return placeOf("w2").has_value(); }));
    EXPECT_EQ(placeOf("w2")->title(), u8("Untitled"));
    EXPECT_EQ(home().navigator().selectedWyrleId(), u8("w2"));

    // A wyrle the list does not hold opens nothing.
    const qint64 generation = home().navigator().placeGeneration();
    Q_EMIT appState->openWyrleRequested({.wyrle = test::homeWyrle("gone")});
    test::pumpEvents();
    EXPECT_EQ(home().navigator().placeGeneration(), generation);
}

// Invitations accepted through the real client against the backend, the
// staged token kept in an in-memory keyring.
class HomeRoutingInviteTest : public HomeRoutingTest
{
protected:
    // Runs before gtest calls SetUp, and after the members below have been initialised, so the
    // token store already exists when it is handed over.
    HomeRoutingInviteTest()
    {
        appStateLinks.stagedInviteTokens = inviteTokens;
        // The client is looked up when an invitation is accepted, not when this is stored, so it
        // need not exist yet here.
        appStateLinks.acceptInvite = [this](QString token) {
            return WyrleCollaborationAPI::acceptInvite(std::move(token), *client);
        };
        // Opening the wyrle after an acceptance is replaced by a task that ends at once, which
        // keeps these tests to the request itself.
        appStateLinks.openAcceptedInvite = [](WyrleInvite, AppState &) -> QCoro::Task<void> { co_return; };
    }

    // Marks the key as verified and the onboarding as completed, which the invitation test does
    // after start-up and before it follows a link.
    void readyForInvitations()
    {
        appState->keyCheck().setKeyVerificationStatus(keyverification::Verified{});
        appState->setHasCompletedOnboarding(true);
    }

    // A link followed from inside the app, which needs no confirmation.
    void followInviteLink()
    {
        appState->handleDeepLink(u8("quorell://invites/accept?token=tok-1"), AnalyticsEntryPoint::inlineContent);
    }

    fake::Route &accepts() { return backend.on("POST", "/api/v1/wyrles/invites/accept"); }
    qsizetype acceptsSent() const { return backend.requests("POST", "/api/v1/wyrles/invites/accept").size(); }

    // Until the acceptance and every task that could start another have ended.
    bool settled()
    {
        return test::pumpUntil(
            [&] { return !appState->flows().isAcceptingWyrleInvite() && home().tasks().runningCount() == 0; });
    }

    // These two are declared before the token store because it is constructed from them, and
    // members are initialised in order of declaration.
    test::FakeSecretStore secrets;
    test::FakeUserDefaults tokenDefaults;
    std::shared_ptr<KeychainStagedWyrleInviteTokenStore> inviteTokens =
        std::make_shared<KeychainStagedWyrleInviteTokenStore>(secrets, tokenDefaults);
};

// A failed acceptance puts its link back for a later try: that is no new
// link, so it waits for one instead of sending the refused token again.
TEST_F(HomeRoutingInviteTest, ARefusedInvitationIsSentOnceAndAgainOnlyForANewLink)
{
    // Every request gets this 410, so an unwanted repeat would be refused as well and show up in
    // the count.
    accepts().always(fake::Reply::json(QJsonObject{}, 410));
    startUpOverTwoWyrles();
    readyForInvitations();

    followInviteLink();
    ASSERT_TRUE(test::pumpUntil([&] { return acceptsSent() == 1; }));
    // The count alone could be read too early. Waiting for all tasks to end gives a wrong repeat
    // the time to be sent, so the one below is final.
    ASSERT_TRUE(settled());
    EXPECT_EQ(acceptsSent(), 1);
    EXPECT_EQ(appState->flows().pendingWyrleInviteError(), u8("This invitation has expired or was revoked."));
    // The link is pending again with its token, yet the count stayed at one: being put back does
    // not send it.
    EXPECT_EQ(appState->pendingDeepLink(), DeepLinkTarget{DeepLinkTarget::AcceptWyrleInvite{u8("tok-1")}});

    // The same token as before, but followed anew, which is enough to raise the count from one to
    // two.
    followInviteLink();
    ASSERT_TRUE(test::pumpUntil([&] { return acceptsSent() == 2; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(acceptsSent(), 2);
}

} // namespace

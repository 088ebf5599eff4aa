/*
 * Checks how WyrleConnectedAppsModel loads app bindings and how it saves, switches and removes
 * them. The deferred manager holds each request, so a test can look at the model before the save
 * is answered, between the save and its reload, and after the reload. An accepted change is first
 * patched into the loaded state and then replaced by the reload's reply. Many tests make that
 * reload fail on purpose, because the patch can then be seen on its own. One change per provider
 * may run at a time, while different providers can change side by side.
 */
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

#include "services/analytics/AnalyticsService.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/connections/WyrleConnectedAppsFixture.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::connectionsCancellation;
using test::connectionsFailure;
using test::runTask;
using test::u8;
using LoadResult = WyrleConnectedAppsModel::LoadResult;

ConnectedAccountChoice appAccount(const QString &id, const QString &provider, bool token = false)
{
    return ConnectedAccountChoice{.id = id,
        .provider = provider,
        .displayName = id.toUpper(),
        .externalLogin = id + u8("@example.com"),
        .status = u8("connected"),
        .connectedWithToken = token};
}

// Leaves the external login unset, unlike the accounts above, so a binding patched from an account
// can be told from one that came with the fixture.
WyrleAppBinding appBinding(const QString &provider, const QString &accountId, WyrleAppAccessMode mode,
    WyrleAppResources resources = {})
{
    return WyrleAppBinding{.provider = provider,
        .connectedAccountId = accountId,
        .displayName = accountId.toUpper(),
        .accountStatus = u8("connected"),
        .accessMode = mode,
        .resourceConfig = std::move(resources)};
}

// Slack bound read-write to s1 with a channel chosen; s2 and a Figma token
// account could be bound; carried over from before.
WyrleConnectedApps connectedFixture()
{
    return WyrleConnectedApps{
        .bindings = {appBinding(u8("slack"), u8("s1"), WyrleAppAccessMode::readWrite,
            WyrleAppResources{.allowedRepos = QStringList{u8("r1")}})},
        .accounts = {appAccount(u8("s1"), u8("slack")), appAccount(u8("s2"), u8("slack")),
            appAccount(u8("f1"), u8("figma"), true)},
        .keptFromBefore = true,
        .membersTotal = 4,
        .membersWithAccount = QMap<QString, qint64>{{u8("slack"), 2}},
    };
}

// Extends the shared fixture with a known loaded state and a way to answer the reload that follows
// a change.
class WyrleConnectedAppsModelTest : public test::WyrleConnectedAppsFixture
{
protected:
    // Applies the fixture through a load.
    void loaded()
    {
        // The load is recorded as soon as the task is created, so it can be answered before the
        // task is awaited.
        QCoro::Task<LoadResult> load = model.load();
        manager.appLoads.calls.last().reply.finish(connectedFixture());
        ASSERT_EQ(runTask(std::move(load)), LoadResult::applied);
    }

    // Waits for the change's reload and answers it.
    void answerReload(std::optional<WyrleConnectedApps> apps, qsizetype loadsBefore)
    {
        // The loads made before the change must be counted exactly, as an older load would
        // otherwise be answered in place of the reload. Passing nullopt for the apps makes the
        // reload fail with a 500.
        ASSERT_TRUE(test::pumpUntil([&] { return manager.appLoads.calls.size() > loadsBefore; }));
        if (apps)
            manager.appLoads.calls.last().reply.finish(std::move(*apps));
        else
            manager.appLoads.calls.last().reply.fail(connectionsFailure(500));
    }
};

TEST_F(WyrleConnectedAppsModelTest, OnlyTheNewestLoadPublishesAndAFailureKeepsWhatWasShown)
{
    // Before any load the lookups give empty answers, and a binding whose account is not known
    // does not count as connected with a token.
    EXPECT_EQ(model.binding(u8("slack")), std::nullopt);
    EXPECT_TRUE(model.accounts(u8("slack")).isEmpty());
    EXPECT_FALSE(model.isConnectedWithToken(appBinding(u8("figma"), u8("f1"), WyrleAppAccessMode::readOnly)));

    QCoro::Task<LoadResult> older = model.load();
    QCoro::Task<LoadResult> newer = model.load();
    EXPECT_EQ(manager.appLoads.argsSent(), (QStringList{u8("w1"), u8("w1")}));
    manager.appLoads.calls[1].reply.finish(connectedFixture());
    EXPECT_EQ(runTask(std::move(newer)), LoadResult::applied);
    // The first load answers last and with nothing in it. Had it been applied, the bindings just
    // loaded would be gone.
    manager.appLoads.calls[0].reply.finish(WyrleConnectedApps{});
    EXPECT_EQ(runTask(std::move(older)), LoadResult::superseded);
    EXPECT_EQ(model.apps(), connectedFixture());

    EXPECT_EQ(model.binding(u8("slack"))->connectedAccountId, u8("s1"));
    EXPECT_EQ(model.accounts(u8("slack")),
        (QList{appAccount(u8("s1"), u8("slack")), appAccount(u8("s2"), u8("slack"))}));
    // The answer comes from the account the binding names: f1 was connected with a token, s1 was
    // not. The figma binding passed in is not one the model holds.
    EXPECT_TRUE(model.isConnectedWithToken(appBinding(u8("figma"), u8("f1"), WyrleAppAccessMode::readOnly)));
    EXPECT_FALSE(model.isConnectedWithToken(*model.binding(u8("slack"))));

    QCoro::Task<LoadResult> cancelled = model.load();
    manager.appLoads.calls.last().reply.fail(connectionsCancellation());
    EXPECT_EQ(runTask(std::move(cancelled)), LoadResult::superseded);
    EXPECT_FALSE(model.loadFailed());

    // Two loads overlap and both fail. The later one answers first and its failure counts; the
    // earlier one then ends as superseded although it failed as well.
    QCoro::Task<LoadResult> failing = model.load();
    QCoro::Task<LoadResult> staleFailure = model.load();
    manager.appLoads.calls.last().reply.fail(connectionsFailure(500));
    EXPECT_EQ(runTask(std::move(staleFailure)), LoadResult::failed);
    // Five loads have been made by now, so size minus two is index 3, the earlier of the two.
    manager.appLoads.calls[manager.appLoads.calls.size() - 2].reply.fail(connectionsFailure(503));
    EXPECT_EQ(runTask(std::move(failing)), LoadResult::superseded);
    EXPECT_TRUE(model.loadFailed());
    EXPECT_EQ(model.apps(), connectedFixture());

    // A load that succeeds clears the failure flag left by the one before.
    loaded();
    EXPECT_FALSE(model.loadFailed());
}

TEST_F(WyrleConnectedAppsModelTest, UsingAnAccountSendsWhatTheBindingHadAndStartsWithNoResources)
{
    loaded();
    // Both changes run together because the gate is kept per provider.
    QCoro::Task<bool> bindFigma = model.useAccount(u8("figma"), u8("f1"));
    QCoro::Task<bool> switchSlack = model.useAccount(u8("slack"), u8("s2"));
    EXPECT_EQ(model.changingProviders(), (QSet<QString>{u8("figma"), u8("slack")}));
    // Figma has no binding, so its save starts as read_only and names no expected account. Slack
    // keeps its read_write mode and names s1 as the account being replaced. The resources chosen
    // for s1 are not carried over to s2.
    EXPECT_EQ(manager.appChanges.argsSent(),
        (QStringList{
            u8(R"(save w1 figma {"access_mode":"read_only","connected_account_id":"f1","resource_config":{}})"),
            u8(R"(save w1 slack {"access_mode":"read_write","connected_account_id":"s2",)"
               R"("expected_connected_account_id":"s1","resource_config":{}})")}));

    // Saved: the binding shows the new account before the reload answers.
    manager.appChanges.calls[1].reply.finish();
    // One load was made before this, so the reload is the second. Its failure leaves the patched
    // binding on show for the checks below.
    answerReload(std::nullopt, 1);
    ASSERT_TRUE(model.binding(u8("slack")));
    // Name, login and status are copied from the s2 account in the loaded list, the access mode
    // comes from the old binding, and the resources start empty.
    EXPECT_EQ(*model.binding(u8("slack")),
        (WyrleAppBinding{.provider = u8("slack"),
            .connectedAccountId = u8("s2"),
            .displayName = u8("S2"),
            .externalLogin = u8("s2@example.com"),
            .accountStatus = u8("connected"),
            .accessMode = WyrleAppAccessMode::readWrite,
            .resourceConfig = {}}));
    // The patch marks the state as no longer kept from before, and leaves the member total alone.
    EXPECT_FALSE(model.apps()->keptFromBefore);
    EXPECT_EQ(model.apps()->membersTotal, 4);
    EXPECT_TRUE(runTask(std::move(switchSlack))) << "saved, though the reload after it failed";
    EXPECT_TRUE(model.loadFailed());
    EXPECT_EQ(model.binding(u8("slack"))->connectedAccountId, u8("s2")) << "the patch stays";

    manager.appChanges.calls[0].reply.finish();
    // Two loads precede this one, the first load and the failed reload. Its reply binds slack to
    // s1 and has no figma binding, so it replaces both patches.
    answerReload(connectedFixture(), 2);
    EXPECT_TRUE(runTask(std::move(bindFigma)));
    EXPECT_TRUE(model.changingProviders().isEmpty());
    EXPECT_FALSE(model.loadFailed());
    EXPECT_EQ(model.apps(), connectedFixture()) << "the server's view wins";
}

TEST_F(WyrleConnectedAppsModelTest, ASavedAccountTheRepliesDoNotKnowChangesNothingUntilTheReload)
{
    loaded();
    // No loaded account has the id s9, so there is no name, login or status to build a patched
    // binding from.
    QCoro::Task<bool> unknown = model.useAccount(u8("slack"), u8("s9"));
    manager.appChanges.calls[0].reply.finish();
    answerReload(std::nullopt, 1);
    EXPECT_EQ(model.apps(), connectedFixture());
    EXPECT_TRUE(runTask(std::move(unknown))) << "the backend took it";

    // An account of another provider does not bind this one either.
    QCoro::Task<bool> crossed = model.useAccount(u8("slack"), u8("f1"));
    // The id f1 is loaded, but for figma. The lookup must match the provider as well as the id, or
    // slack would show a figma account.
    manager.appChanges.calls[1].reply.finish();
    answerReload(std::nullopt, 2);
    EXPECT_EQ(model.apps(), connectedFixture());
    EXPECT_TRUE(runTask(std::move(crossed)));
}

TEST_F(WyrleConnectedAppsModelTest, ChangesThatCannotHoldAreRefusedWithoutARequest)
{
    // A new access mode is saved together with the bound account, so without a binding there is
    // nothing to send.
    EXPECT_FALSE(runTask(model.setAccessMode(u8("slack"), WyrleAppAccessMode::readOnly))) << "nothing loaded";
    loaded();
    // The second argument is the account the caller believes is bound. Slack is bound to s1, so
    // resources chosen for s2 must not be saved onto it.
    EXPECT_FALSE(runTask(model.setResources(u8("slack"), u8("s2"), WyrleAppResources{})))
        << "the binding moved off the account the chooser saw";
    EXPECT_FALSE(runTask(model.setResources(u8("github"), std::nullopt, WyrleAppResources{}))) << "no binding";
    EXPECT_TRUE(manager.appChanges.calls.isEmpty());
    EXPECT_TRUE(model.changingProviders().isEmpty());

    // This change stays unanswered, so the two slack changes after it meet the closed gate and end
    // with false.
    QCoro::Task<bool> first = model.setAccessMode(u8("slack"), WyrleAppAccessMode::readOnly);
    EXPECT_FALSE(runTask(model.setAccessMode(u8("slack"), WyrleAppAccessMode::readWrite)));
    EXPECT_FALSE(runTask(model.setResources(u8("slack"), std::nullopt, WyrleAppResources{})));
    // A save carries the whole choice. Changing the mode alone still sends the account s1 and the
    // resource r1.
    EXPECT_EQ(manager.appChanges.argsSent(),
        QStringList{u8(R"(save w1 slack {"access_mode":"read_only","connected_account_id":"s1",)"
                       R"("expected_connected_account_id":"s1","resource_config":{"allowed_repos":["r1"]}})")});
    EXPECT_EQ(model.changingProviders(), QSet<QString>{u8("slack")});

    manager.appChanges.calls[0].reply.fail(connectionsFailure(409));
    EXPECT_FALSE(runTask(std::move(first)));
    EXPECT_EQ(model.apps(), connectedFixture()) << "a refused save changes nothing";
    EXPECT_EQ(manager.appLoads.calls.size(), 1) << "and reloads nothing";
    EXPECT_TRUE(model.changingProviders().isEmpty());

    // The mode is read_write again because the refused change left no trace. The new resources
    // replace the old ones as a whole, so r1 is not in the body.
    QCoro::Task<bool> resources = model.setResources(u8("slack"), u8("s1"), WyrleAppResources{.includeDms = true});
    EXPECT_EQ(manager.appChanges.argsSent().last(),
        u8(R"(save w1 slack {"access_mode":"read_write","connected_account_id":"s1",)"
           R"("expected_connected_account_id":"s1","resource_config":{"include_dms":true}})"));
    manager.appChanges.calls.last().reply.finish();
    answerReload(connectedFixture(), 1);
    EXPECT_TRUE(runTask(std::move(resources)));
}

TEST_F(WyrleConnectedAppsModelTest, ADisconnectClosesItsAttemptWithTheOutcome)
{
    loaded();
    // The three attempts start out alike and are told apart by the value returned here, so each
    // outcome below can be matched to its own disconnect.
    const FeatureAttempt refusedAttempt = analytics.service().startFeatureAttempt(FeatureAction::connectionsDisconnect,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    const FeatureAttempt savedAttempt = analytics.service().startFeatureAttempt(FeatureAction::connectionsDisconnect,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    const FeatureAttempt failedAttempt = analytics.service().startFeatureAttempt(FeatureAction::connectionsDisconnect,
        AnalyticsEntryPoint::inlineContent, std::nullopt);

    // Left pending to keep the slack gate closed while a disconnect is tried.
    QCoro::Task<bool> access = model.setAccessMode(u8("slack"), WyrleAppAccessMode::readOnly);
    EXPECT_FALSE(runTask(model.disconnect(u8("slack"), refusedAttempt)));
    // A disconnect refused at the gate sends nothing, yet it still closes its attempt, with the
    // reason not_ready.
    EXPECT_EQ(analytics.attemptResults(refusedAttempt), QStringList{u8("failure not_ready")});
    EXPECT_EQ(model.changingProviders(), QSet<QString>{u8("slack")}) << "the running change keeps its gate";
    manager.appChanges.calls[0].reply.fail(connectionsFailure(500));
    EXPECT_FALSE(runTask(std::move(access)));

    QCoro::Task<bool> removal = model.disconnect(u8("slack"), savedAttempt);
    EXPECT_EQ(manager.appChanges.argsSent().last(), u8("remove w1 slack"));
    manager.appChanges.calls.last().reply.finish();
    // The reload fails, so the missing slack binding seen below comes from the local patch and not
    // from a reply.
    answerReload(std::nullopt, 1);
    EXPECT_EQ(analytics.attemptResults(savedAttempt), QStringList{u8("success")}) << "before the reload answered";
    EXPECT_EQ(model.binding(u8("slack")), std::nullopt);
    EXPECT_FALSE(model.apps()->keptFromBefore);
    EXPECT_TRUE(runTask(std::move(removal))) << "removed, though the reload after it failed";
    EXPECT_TRUE(model.loadFailed());

    // Figma is not bound in the loaded state, and the removal is sent all the same; the backend
    // decides.
    QCoro::Task<bool> failing = model.disconnect(u8("figma"), failedAttempt);
    manager.appChanges.calls.last().reply.fail(connectionsFailure(404));
    EXPECT_FALSE(runTask(std::move(failing)));
    // Exactly one result may be recorded. Its reason has to differ from not_ready, which stands
    // for a disconnect that never reached the backend.
    ASSERT_EQ(analytics.attemptResults(failedAttempt).size(), 1);
    EXPECT_TRUE(analytics.attemptResults(failedAttempt)[0].startsWith(u8("failure ")));
    EXPECT_NE(analytics.attemptResults(failedAttempt)[0], u8("failure not_ready"));

    // The attempt is optional; without one the removal runs in the same way and reports its result
    // just through the task.
    QCoro::Task<bool> unattempted = model.disconnect(u8("github"), std::nullopt);
    manager.appChanges.calls.last().reply.finish();
    answerReload(connectedFixture(), 2);
    EXPECT_TRUE(runTask(std::move(unattempted)));
    EXPECT_TRUE(model.changingProviders().isEmpty());
}

} // namespace
} // namespace quorell

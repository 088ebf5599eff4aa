/*
 * Checks how WyrleConnectedAppsModel loads, shows and changes provider accounts while every
 * backend reply is held by the test. A test starts a model coroutine, looks at the state shown
 * while the call is pending, answers the recorded call, and then runs the task to read its result.
 * Calls are addressed by index in the order they were made, so the reload that follows a change is
 * found by counting the loads before it. The fixture value doubles as the expected state, which
 * makes an unwanted change to any compared field visible.
 */
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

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

WyrleProviderAccount aiConnection(const QString &id, bool on)
{
    return WyrleProviderAccount{.id = id,
        .provider = u8("openai"),
        .displayName = id.toUpper(),
        .status = u8("healthy"),
        .on = on,
        .agents = {u8("Ada")}};
}

// a1 on, a2 off, carried over from before.
WyrleProviderAccounts aiConnectionsFixture()
{
    return WyrleProviderAccounts{.accounts = {aiConnection(u8("a1"), true), aiConnection(u8("a2"), false)},
        .keptFromBefore = true};
}

// Adds three helpers to the shared fixture: one that puts the model into a known state, one that
// reads a single flag, and one that catches the reload after a change.
class WyrleConnectedAppsAIConnectionsTest : public test::WyrleConnectedAppsFixture
{
protected:
    void loaded()
    {
        // A QCoro task starts running when it is created, so the call is already recorded when the
        // next line answers it.
        QCoro::Task<LoadResult> load = model.loadProviderAccounts();
        manager.accountLoads.calls.last().reply.finish(aiConnectionsFixture());
        ASSERT_EQ(runTask(std::move(load)), LoadResult::applied);
    }

    // Gives nullopt both when nothing is loaded and when the id is not listed. Comparing the
    // result with false therefore also proves that the account is there.
    std::optional<bool> onFlag(const QString &id) const
    {
        if (!model.providerAccounts())
            return std::nullopt;
        for (const WyrleProviderAccount &account : model.providerAccounts()->accounts) {
            if (account.id == id)
                return account.on;
        }
        return std::nullopt;
    }

    // Waits for the change's reload, the load after `loadsBefore`.
    test::DeferredCalls<WyrleProviderAccounts>::Call &reload(qsizetype loadsBefore)
    {
        // The count must include every load made so far: after two loads, reload(2) waits until a
        // third one is recorded and returns that one.
        EXPECT_TRUE(test::pumpUntil([&] { return manager.accountLoads.calls.size() > loadsBefore; }));
        return manager.accountLoads.calls.last();
    }
};

TEST_F(WyrleConnectedAppsAIConnectionsTest, LoadsPublishOnlyTheNewestReply)
{
    QCoro::Task<LoadResult> older = model.loadProviderAccounts();
    QCoro::Task<LoadResult> newer = model.loadProviderAccounts();
    // The second load is answered first and applied. The empty list answered to the first load
    // afterwards must not replace it.
    manager.accountLoads.calls[1].reply.finish(aiConnectionsFixture());
    manager.accountLoads.calls[0].reply.finish(WyrleProviderAccounts{});
    EXPECT_EQ(runTask(std::move(newer)), LoadResult::applied);
    EXPECT_EQ(runTask(std::move(older)), LoadResult::superseded);
    EXPECT_EQ(model.providerAccounts(), aiConnectionsFixture());

    // A cancelled load reports superseded, not failed, and leaves the failure flag down.
    QCoro::Task<LoadResult> cancelled = model.loadProviderAccounts();
    manager.accountLoads.calls.last().reply.fail(connectionsCancellation());
    EXPECT_EQ(runTask(std::move(cancelled)), LoadResult::superseded);
    EXPECT_FALSE(model.providerAccountsLoadFailed());

    // A real failure raises the flag but keeps the last applied accounts on show.
    QCoro::Task<LoadResult> failing = model.loadProviderAccounts();
    manager.accountLoads.calls.last().reply.fail(connectionsFailure(500));
    EXPECT_EQ(runTask(std::move(failing)), LoadResult::failed);
    EXPECT_TRUE(model.providerAccountsLoadFailed());
    EXPECT_EQ(model.providerAccounts(), aiConnectionsFixture());
    EXPECT_EQ(manager.accountLoads.argsSent().first(), u8("w1"));
}

TEST_F(WyrleConnectedAppsAIConnectionsTest, TurningOffShowsAtOnceAndALoadInFlightCannotUndoIt)
{
    loaded();
    // This load is index 1, because loaded() used index 0. It starts before the change, so its
    // reply still describes a1 as on.
    QCoro::Task<LoadResult> inFlight = model.loadProviderAccounts();
    QCoro::Task<bool> turnOff = model.setProviderAccount(u8("a1"), false);
    EXPECT_EQ(onFlag(u8("a1")), false);
    EXPECT_EQ(model.changingAccounts(), QSet<QString>{u8("a1")});
    // The second change to a1 ends with false at once and sends nothing, so the recorded requests
    // still hold just the first one.
    EXPECT_FALSE(runTask(model.setProviderAccount(u8("a1"), true))) << "one change per account";
    EXPECT_EQ(manager.accountChanges.argsSent(), QStringList{u8("off w1 a1")});

    // Applying this reply would switch a1 back on. The change has outdated the load, so it ends as
    // superseded.
    manager.accountLoads.calls[1].reply.finish(aiConnectionsFixture());
    EXPECT_EQ(runTask(std::move(inFlight)), LoadResult::superseded);
    EXPECT_EQ(onFlag(u8("a1")), false);

    manager.accountChanges.calls[0].reply.finish();
    // Two loads came before, the one in loaded() and the one in flight, so the reload is the
    // third.
    test::DeferredCalls<WyrleProviderAccounts>::Call &after = reload(2);
    EXPECT_FALSE(model.providerAccounts()->keptFromBefore) << "before the reload answered";
    EXPECT_EQ(onFlag(u8("a1")), false);
    WyrleProviderAccounts server = aiConnectionsFixture();
    server.accounts[0].on = false;
    server.keptFromBefore = false;
    after.reply.finish(server);
    // True needs both the accepted change and an applied reload; an accepted change whose reload
    // fails reports false.
    EXPECT_TRUE(runTask(std::move(turnOff)));
    EXPECT_EQ(model.providerAccounts(), server);
    EXPECT_TRUE(model.changingAccounts().isEmpty());
}

TEST_F(WyrleConnectedAppsAIConnectionsTest, ARefusedChangeRestoresTheFlagOrReloadsWhenThereWasNone)
{
    loaded();
    // The new flag shows before the backend answers, which is why a refusal has to put the old one
    // back.
    QCoro::Task<bool> turnOn = model.setProviderAccount(u8("a2"), true);
    EXPECT_EQ(onFlag(u8("a2")), true);
    manager.accountChanges.calls[0].reply.fail(connectionsFailure(409));
    EXPECT_FALSE(runTask(std::move(turnOn)));
    EXPECT_EQ(model.providerAccounts(), aiConnectionsFixture()) << "the old flag, and still kept from before";
    EXPECT_EQ(manager.accountLoads.calls.size(), 1) << "a rollback needs no reload";
    EXPECT_TRUE(model.changingAccounts().isEmpty());

    // With a9 not in the list there is no earlier flag to restore, so the failure is followed by a
    // reload instead of a rollback.
    QCoro::Task<bool> unknown = model.setProviderAccount(u8("a9"), true);
    EXPECT_EQ(model.providerAccounts(), aiConnectionsFixture()) << "nothing to show for an account not listed";
    manager.accountChanges.calls[1].reply.fail(connectionsFailure(404));
    // Even when that reload fails too, the task ends with false and the account is released for
    // further changes.
    reload(1).reply.fail(connectionsFailure(500));
    EXPECT_FALSE(runTask(std::move(unknown)));
    EXPECT_TRUE(model.changingAccounts().isEmpty());
}

TEST_F(WyrleConnectedAppsAIConnectionsTest, ChangesBeforeAnyLoadOrWithAFailingReloadReportFalse)
{
    // With no accounts loaded, the change is still sent but there is no list to show it in.
    QCoro::Task<bool> early = model.setProviderAccount(u8("a1"), false);
    EXPECT_EQ(model.providerAccounts(), std::nullopt);
    manager.accountChanges.calls[0].reply.fail(connectionsFailure(500));
    // This is the first load of the test, hence the count of zero. It fills the model although the
    // change itself failed.
    reload(0).reply.finish(aiConnectionsFixture());
    EXPECT_FALSE(runTask(std::move(early)));
    EXPECT_EQ(model.providerAccounts(), aiConnectionsFixture()) << "the reload after the failure applied";

    QCoro::Task<bool> accepted = model.setProviderAccount(u8("a2"), true);
    manager.accountChanges.calls[1].reply.finish();
    // The change was accepted, so a2 stays on. The result is false because the reload could not
    // confirm it.
    reload(1).reply.fail(connectionsFailure(503));
    EXPECT_FALSE(runTask(std::move(accepted)));
    EXPECT_TRUE(model.providerAccountsLoadFailed());
    EXPECT_EQ(onFlag(u8("a2")), true) << "the accepted value stays";
    EXPECT_FALSE(model.providerAccounts()->keptFromBefore);
}

} // namespace
} // namespace quorell

/*
 * Checks that the mobile chats model keeps its chosen wyrle, wyrle list, thread list and
 * navigation in step while events and server answers arrive in different orders. A test sets up
 * `served`, and where it needs one a ready workspace, before making the model, then drives one
 * model method at a time. Requests land in the recorders `lists` and `wyrleReads`, which answer at
 * once through `autoReply` or wait for the test to finish them by hand. Clearing the recorded
 * calls just before a step makes the next assertion speak for that step alone.
 */
#include "tests/viewmodels/mobilechats/MobileChatsFixture.h"

#include "tests/support/Async.h"
#include "tests/support/RunLoopPasses.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Wyrle choices, wyrle and thread events, overview asks and the launch, with
// the wyrle reads answered at once from `served` unless a test defers them.
class MobileChatsWyrleEventsTest : public MobileChatsFixture
{
protected:
    void SetUp() override
    {
        MobileChatsFixture::SetUp();
        served = {chatsWyrle(chatsW1, true), chatsWyrle(chatsW2)};
        // The recorded args start with the wyrle id and may carry a flag after a space, so "w1
        // forced" gives the id "w1" and the single thread "w1-t".
        lists.autoReply = [](const QString &args) {
            const QString wyrleId = args.section(QLatin1Char(' '), 0, 0);
            return std::optional(QList<Thread>{chatsThread(wyrleId + QStringLiteral("-t"), wyrleId, 1)});
        };
        // `served` is read when the request comes in, not here, so a test that assigns it later
        // changes the answers to the reads that follow.
        wyrleReads.autoReply = [this](const QString &) { return std::optional(served); };
    }

    // What the server lists at the moment. The flag given to the first wyrle in SetUp marks it as
    // the default.
    QList<Wyrle> served;
};

TEST_F(MobileChatsWyrleEventsTest, ChoosingTheChosenWyrleAgainRestartsTheIntervalFromTheCache)
{
    readyWorkspace(served);
    makeModel();
    runTask(model->selectWyrle(chatsW1));
    ASSERT_TRUE(settled());
    model->navigation().openThread(model->threads().value(0));
    lists.calls.clear();
    // The first choice's interval has to end before the signposts are cleared, or its late end
    // would be mixed up with the interval under test.
    ASSERT_TRUE(runLoopUntil([&] { return openWyrleSignposts() == texts({"begin", "end "}); }));
    signposts.clear();

    runTask(model->selectWyrle(chatsW1));
    EXPECT_EQ(model->navigation().selectedThread(), std::nullopt) << "back to the list";
    EXPECT_EQ(chatsIds(model->threads()), texts({"w1-t"}));
    EXPECT_TRUE(lists.calls.isEmpty());
    // Ended once the list was drawn, after the next pass of the loop.
    EXPECT_EQ(openWyrleSignposts(), texts({"begin"}));
    EXPECT_TRUE(runLoopUntil([&] { return openWyrleSignposts() == texts({"begin", "end "}); }));
}

TEST_F(MobileChatsWyrleEventsTest, AThreadOfAnotherWyrleOpensAtOnceAndItsListFollows)
{
    readyWorkspace(served);
    makeModel();
    runTask(model->selectWyrle(chatsW1));
    ASSERT_TRUE(settled());
    // Without an automatic answer the list request stays open, so the checks before the reply see
    // what the model shows on its own.
    lists.autoReply = {};
    lists.calls.clear();
    const Thread elsewhere = chatsThread(QStringLiteral("x"), chatsW2, 5);
    // Called without awaiting anything: selection, list and navigation must already have changed
    // when it returns, with the opened thread standing in as the whole list until the reply adds
    // "y".
    model->openThreadInWyrle(elsewhere, chatsWyrle(chatsW2));
    EXPECT_EQ(model->selectedWyrleId(), chatsW2);
    EXPECT_EQ(model->threads(), QList<Thread>{elsewhere});
    EXPECT_EQ(model->navigation().selectedThread(), elsewhere);
    ASSERT_TRUE(reached(lists, 1));
    lists.calls[0].reply.finish({elsewhere, chatsThread(QStringLiteral("y"), chatsW2, 1)});
    ASSERT_TRUE(settled());
    EXPECT_EQ(chatsIds(model->threads()), texts({"x", "y"}));
}

TEST_F(MobileChatsWyrleEventsTest, RemovingAWyrleChoosesTheDefaultAndReloads)
{
    readyWorkspace(served);
    makeModel();
    runTask(model->reloadWyrles(true));
    runTask(model->selectWyrle(chatsW2));
    ASSERT_TRUE(settled());

    // Set before the event, so that a wyrle read made by the removal no longer returns w2.
    served = {chatsWyrle(chatsW1, true)};
    lists.calls.clear();
    runTask(model->wyrleRemoved(chatsW2));
    EXPECT_EQ(model->selectedWyrleId(), chatsW1);
    EXPECT_EQ(model->wyrles().size(), 1);
    EXPECT_EQ(lists.argsSent(), texts({"w1 forced"}));

    // A wyrle not chosen keeps the selection and still reloads.
    lists.calls.clear();
    runTask(model->wyrleRemoved(QStringLiteral("other")));
    EXPECT_EQ(model->selectedWyrleId(), chatsW1);
    // These calls are not cleared in this test, so the count runs from its start and includes the
    // reads of the first reload.
    EXPECT_EQ(wyrleReads.calls.size(), 2);
    EXPECT_EQ(lists.argsSent(), texts({"w1 forced"}));
}

TEST_F(MobileChatsWyrleEventsTest, ACreatedWyrleOpensOnItsSettingsWithItsOwnRecord)
{
    makeModel();
    Wyrle created = chatsWyrle(QStringLiteral("new"));
    created.name = QStringLiteral("Created here");
    // Same id as the created wyrle but another name, so the name found at the end tells which of
    // the two records the model kept.
    Wyrle listed = chatsWyrle(QStringLiteral("new"));
    served.append(listed);
    runTask(model->wyrleCreated(created));
    EXPECT_EQ(model->selectedWyrleId(), QStringLiteral("new"));
    EXPECT_EQ(model->navigation().wyrleSettingsWyrle(), created);
    // Two served wyrles plus the new one: the created record and the listed one share an id and
    // must not show up as two entries, which would make 4.
    EXPECT_EQ(model->wyrles().size(), 3);
    EXPECT_EQ(model->selectedWyrle()->name, QStringLiteral("Created here"));
    EXPECT_EQ(lists.argsSent(), texts({"new forced"}));
}

TEST_F(MobileChatsWyrleEventsTest, ACreatedThreadIsAdoptedByTheDraftOnlyOfItsOwnScreen)
{
    readyWorkspace(served);
    makeModel();
    runTask(model->reloadWyrles(true));
    runTask(model->selectWyrle(chatsW1));
    ASSERT_TRUE(settled());
    const Thread elsewhere = chatsThread(QStringLiteral("e"), chatsW2, 9);
    // The generation is current here, so it is the thread's wyrle, w2 while w1 is chosen, that
    // keeps it out of the list.
    runTask(model->threadCreated(elsewhere, model->navigation().wyrleNavigationGeneration()));
    EXPECT_FALSE(model->threads().contains(elsewhere));

    // Taken before the draft opens, so it belongs to the screen the user has left and must not
    // match the draft's.
    const quint64 before = model->navigation().wyrleNavigationGeneration();
    model->navigation().openDraftThread({});
    lists.autoReply = {};
    const Thread created = chatsThread(QStringLiteral("c"), chatsW1, 9);
    // Held instead of run to its end: the task has started, but its list request is unanswered, so
    // the next two checks see the thread added locally, ahead of any server reply.
    QCoro::Task<void> stale = model->threadCreated(created, before);
    EXPECT_EQ(model->navigation().draftCreatedThread(), std::nullopt);
    EXPECT_EQ(model->threads().value(0), created) << "listed anyway";
    // The last call is the one left open, since the earlier ones were answered automatically and
    // are still recorded.
    lists.calls.last().reply.finish({created});
    runTask(std::move(stale));
}

TEST_F(MobileChatsWyrleEventsTest, OnlyTheNewestOverviewAskOpensItsThread)
{
    readyWorkspace(served);
    makeModel();
    runTask(model->selectWyrle(chatsW1));
    ASSERT_TRUE(settled());
    // The second ask replaces the first, so a thread arriving for the first must leave the
    // navigation alone even though it belongs to the chosen wyrle.
    const MobileChatsOverviewAsk first = model->beginOverviewAsk();
    const MobileChatsOverviewAsk second = model->beginOverviewAsk();
    runTask(model->overviewAskCreatedThread(chatsThread(QStringLiteral("a1"), chatsW1, 1), first));
    EXPECT_EQ(model->navigation().selectedThread(), std::nullopt);

    const Thread answered = chatsThread(QStringLiteral("a2"), chatsW1, 2);
    runTask(model->overviewAskCreatedThread(answered, second));
    EXPECT_EQ(model->navigation().selectedThread()->id, QStringLiteral("a2"));
    EXPECT_TRUE(model->navigation().opensTyping());
    EXPECT_EQ(model->navigation().overviewAsk(), std::nullopt);

    // An ask answered after another sign-in does nothing at all.
    const MobileChatsOverviewAsk third = model->beginOverviewAsk();
    // Raising the epoch after the ask began makes the ask belong to an earlier sign-in. The call
    // count and the still open "a2" then show that neither a request nor a navigation came of it.
    ++signInEpoch;
    const qsizetype calls = lists.calls.size();
    runTask(model->overviewAskCreatedThread(chatsThread(QStringLiteral("a3"), chatsW1, 3), third));
    EXPECT_EQ(lists.calls.size(), calls);
    EXPECT_EQ(model->navigation().selectedThread()->id, QStringLiteral("a2"));
}

TEST_F(MobileChatsWyrleEventsTest, LaunchChoosesTheStoredWyrleFromTheCacheBeforeAnyRequest)
{
    readyWorkspace(served);
    // Records w2 as the last visited wyrle. The default is w1, so choosing w2 at launch can only
    // come from this record.
    visits->arriveAtWyrle(chatsW2, clock.now());
    wyrleReads.autoReply = {};
    makeModel();
    QCoro::Task<void> launch = model->launch();
    EXPECT_EQ(model->selectedWyrleId(), chatsW2);
    ASSERT_TRUE(reached(wyrleReads, 1));
    // Launching counts as over while the first wyrle read is still waiting, so a slow server does
    // not hold up the cached content.
    EXPECT_FALSE(model->isLaunching());
    EXPECT_EQ(chatsIds(model->threads()), texts({"w2-t"}));
    EXPECT_EQ(providerAccounts.calls.size(), 1);

    // The server no longer lists w2, and a forced refresh confirms it.
    wyrleReads.calls[0].reply.finish({chatsWyrle(chatsW1, true)});
    ASSERT_TRUE(reached(wyrleReads, 2));
    EXPECT_EQ(wyrleReads.calls[1].args, QStringLiteral("refresh forced"));
    // Applies to reads made from here on. The second read is already waiting and still has to be
    // answered by hand.
    wyrleReads.autoReply = [](const QString &) { return std::optional(QList<Wyrle>{chatsWyrle(chatsW1, true)}); };
    wyrleReads.calls[1].reply.finish({chatsWyrle(chatsW1, true)});
    runTask(std::move(launch));
    EXPECT_EQ(model->selectedWyrleId(), chatsW1);
}

TEST_F(MobileChatsWyrleEventsTest, AVanishedWyrleIsKeptWhenTheUserMovedOnMeanwhile)
{
    readyWorkspace(served);
    visits->arriveAtWyrle(chatsW2, clock.now());
    wyrleReads.autoReply = {};
    makeModel();
    QCoro::Task<void> launch = model->launch();
    ASSERT_TRUE(reached(wyrleReads, 1));
    wyrleReads.calls[0].reply.finish({chatsWyrle(chatsW1, true)});
    ASSERT_TRUE(reached(wyrleReads, 2));
    // Moving to another screen between the forced read and its answer is what saves the selection:
    // the same two answers as in the previous test would otherwise switch to w1.
    model->navigation().openMemory();
    wyrleReads.calls[1].reply.finish({chatsWyrle(chatsW1, true)});
    runTask(std::move(launch));
    EXPECT_EQ(model->selectedWyrleId(), chatsW2);
    EXPECT_EQ(wyrleReads.calls.size(), 2);
}

TEST_F(MobileChatsWyrleEventsTest, WithoutACacheLaunchLoadsTheWyrlesAndPicksTheDefault)
{
    makeModel();
    // Neither wyrle carries the default flag now, so launch has nothing to choose and therefore no
    // thread list to ask for.
    served = {chatsWyrle(chatsW1), chatsWyrle(chatsW2)};
    runTask(model->launch());
    EXPECT_EQ(model->selectedWyrleId(), std::nullopt) << "no default, nothing stored";
    EXPECT_TRUE(model->threads().isEmpty());
    EXPECT_TRUE(lists.calls.isEmpty());
    EXPECT_EQ(providerAccounts.calls.size(), 1);
    EXPECT_EQ(wyrleReads.calls.size(), 1) << "no vanished-wyrle check without a cache";
}

TEST_F(MobileChatsWyrleEventsTest, LoadingWyrlesKeepsAChosenWyrleTheServerDoesNotListYet)
{
    makeModel();
    model->openThreadInWyrle(chatsThread(QStringLiteral("t"), QStringLiteral("fresh"), 1),
        chatsWyrle(QStringLiteral("fresh")));
    const std::optional<QList<Wyrle>> loaded = runTask(model->loadWyrles(false));
    ASSERT_TRUE(loaded);
    // The return value holds just what the server listed, 2 wyrles, while the model puts the
    // chosen "fresh" in front of them and so shows 3.
    EXPECT_EQ(loaded->size(), 2);
    EXPECT_EQ(model->wyrles().value(0).id, QStringLiteral("fresh"));
    EXPECT_EQ(model->wyrles().size(), 3);

    // A reply function that returns no value leaves the call waiting, which lets the test fail it
    // by hand.
    wyrleReads.autoReply = [](const QString &) -> std::optional<QList<Wyrle>> { return std::nullopt; };
    QCoro::Task<std::optional<QList<Wyrle>>> failing = model->loadWyrles(false);
    wyrleReads.calls.last().reply.fail(chatsHttpFailure());
    // The failure comes back as an empty optional and not as an exception, and the list loaded
    // before stays in place.
    EXPECT_EQ(runTask(std::move(failing)), std::nullopt);
    EXPECT_EQ(model->wyrles().size(), 3);
    EXPECT_FALSE(model->wyrlesLoadFailed()) << "wyrles are still listed";
    ASSERT_TRUE(settled());
}

} // namespace
} // namespace quorell::test

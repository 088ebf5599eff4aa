// The store's wyrle list: server lists against local creations and removals.

#include "services/workspace/WorkspaceStore.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "tests/services/workspace/WorkspaceLoadedAnew.h"
#include "tests/services/workspace/WorkspaceStoreListSamples.h"
#include "tests/services/workspace/WorkspaceStoreTestFixture.h"

using namespace quorell;
using namespace quorell::test;

namespace {

// Each test scripts the replies in server and passes fetch() to the store, which calls it once per
// attempt. So server.calls counts attempts and forced holds the force flag of each one in order.
class WorkspaceStoreWyrlesTest : public WorkspaceStoreTest
{
protected:
    // The id is set before the store switches to it. Tests that assign signedIn alone leave the
    // store on the earlier account, so that its next refresh or pending reply has to notice the
    // difference.
    void signIn(const char *firebaseUserId)
    {
        signedIn = u8(firebaseUserId);
        store().switchAccount(*signedIn);
    }
    // Dereferenced without a check, so an account must be signed in first. The result is a
    // snapshot: one taken before an account switch goes on naming the earlier session.
    WorkspaceAccountMutationContext context() { return *store().accountMutationContext(); }

    // The server's lists; a fetch that ignores its token shows what the
    // store itself does about a cancellation.
    WorkspaceStore::WyrleFetch fetch(bool passToken = true)
    {
        // With passToken false the scripted reply gets a fresh token that nobody cancels, so it
        // still delivers its list after the caller has cancelled. The lambda holds this and must
        // not outlive the fixture.
        return [this, passToken](bool force, CancellationToken token) {
            forced.append(force);
            return server.next(passToken ? token : CancellationToken());
        };
    }
    // Queue a reply with server.answer() or server.fail() first, unless the refresh is expected to
    // fail before it fetches.
    Settled<QList<Wyrle>> refresh(bool force = false) { return settled(store().refreshWyrles(force, fetch())); }

    ScriptedReplies<QList<Wyrle>> server;
    QList<bool> forced;
};

} // namespace

TEST_F(WorkspaceStoreWyrlesTest, RefreshShowsTheServerListThenTheWyrlesCreatedHereUntilTheServerListsThem)
{
    signIn("uid-a");
    // Created before any server list has arrived: the wyrle shows at once and is kept as pending,
    // so the next list cannot drop it.
    ASSERT_TRUE(store().insertCreatedWyrle(listWyrle("new"), context()));
    EXPECT_EQ(listIds(store().wyrles()), QStringList{u8("new")});

    server.answer({listWyrle("w1"), listWyrle("w2")});
    const auto first = refresh(true);
    ASSERT_TRUE(first.value);
    EXPECT_EQ(listIds(*first.value), (QStringList{u8("w1"), u8("w2"), u8("new")}));
    EXPECT_EQ(listIds(appState.wyrles), listIds(*first.value));
    EXPECT_EQ(forced, QList<bool>{true});

    // Same id but another name, so the comparison of whole wyrles below proves that the server's
    // copy replaces the local one. It also takes the server's position: "new" moves from last to
    // first.
    Wyrle confirmed = listWyrle("new");
    confirmed.name = u8("as the server has it");
    server.answer({confirmed, listWyrle("w1")});
    const auto second = refresh();
    ASSERT_TRUE(second.value);
    EXPECT_EQ(*second.value, (QList<Wyrle>{confirmed, listWyrle("w1")}));
    EXPECT_TRUE(store().wyrleCreationOverlay().pendingCreatedWyrles.isEmpty());
}

TEST_F(WorkspaceStoreWyrlesTest, RefreshFailsWithoutAnAccountAndPassesTheFetchErrorOn)
{
    EXPECT_TRUE(isAPIError<apierror::NoAuthToken>(refresh().error));
    // The missing account is noticed before the fetch, so the server is never asked.
    EXPECT_EQ(server.calls, 0);

    signIn("uid-a");
    server.fail(std::make_exception_ptr(SampleError()));
    EXPECT_EQ(typeOf(refresh().error), u8("SampleError"));
    EXPECT_TRUE(store().wyrles().isEmpty());
}

TEST_F(WorkspaceStoreWyrlesTest, RefreshBindsTheStoreToTheSignedInAccount)
{
    signIn("uid-a");
    server.answer({listWyrle("w1")});
    refresh();
    // Only the signed-in id changes here; switchAccount() is not called, so the refresh itself has
    // to move the store to uid-b and drop w1.
    signedIn = u8("uid-b");
    server.answer({listWyrle("w2")});
    const auto other = refresh();
    ASSERT_TRUE(other.value);
    EXPECT_EQ(listIds(*other.value), QStringList{u8("w2")});
    EXPECT_EQ(store().contents().cachedFirebaseUserId(), u8("uid-b"));
    // Two accounts were bound in turn, yet the generation expected is 1: binding a new store to
    // its first account does not count as a change.
    EXPECT_EQ(store().accountMutationGeneration(), 1);
}

TEST_F(WorkspaceStoreWyrlesTest, AListFetchedAcrossAChangeIsNotApplied)
{
    // meanwhile runs while the fetch is held open, and failsAs judges the error the refresh then
    // ends with.
    struct Case
    {
        const char *name;
        std::function<void(WorkspaceStore &, CancellationSource &)> meanwhile;
        std::function<bool(const std::exception_ptr &)> failsAs;
    };
    const auto noAuthToken = &isAPIError<apierror::NoAuthToken>;
    // Changes of account or session end in NoAuthToken, changes of the list within one session in
    // SupersededRequest. Loading the workspace anew keeps the id uid-a and still counts as another
    // session, so comparing ids alone would not be enough.
    const Case cases[] = {
        {"another account signed in", [this](WorkspaceStore &, CancellationSource &) { signedIn = u8("uid-b"); },
            noAuthToken},
        {"signed out", [this](WorkspaceStore &, CancellationSource &) { signedIn.reset(); }, noAuthToken},
        {"its workspace loaded anew",
            [](WorkspaceStore &s, CancellationSource &) { test::loadWorkspaceAnew(s, u8("uid-a")); }, noAuthToken},
        {"a wyrle created here",
            [this](WorkspaceStore &s, CancellationSource &) { s.insertCreatedWyrle(listWyrle("new"), context()); },
            &isAPIError<apierror::SupersededRequest>},
        {"a wyrle saved by another screen",
            [](WorkspaceStore &s, CancellationSource &) { s.noteWyrleSavedElsewhere(); },
            &isAPIError<apierror::SupersededRequest>},
        {"the caller cancelled", [](WorkspaceStore &, CancellationSource &source) { source.cancel(); },
            [](const std::exception_ptr &e) { return typeOf(e) == u8("CancellationError"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a new store, because generations and created wyrles would carry over.
        // Signing in comes last and also restores signedIn, which the first two cases change.
        destroyStore();
        appState = {};
        server = {};
        signIn("uid-a");

        CancellationSource source;
        SharedCompletion<QList<Wyrle>> reply = server.held();
        Settled<QList<Wyrle>> out;
        // The fetch does not see the token, so in the cancelled case the list still arrives and
        // the store itself has to discard it.
        auto running = settle(store().refreshWyrles(false, fetch(false), source.token()), out);
        c.meanwhile(store(), source);
        // The reply succeeds in every case; what makes the refresh fail is the change made just
        // before it.
        reply.finish({listWyrle("w1")});
        ASSERT_TRUE(pumpUntil([&] { return out.done; }));
        EXPECT_TRUE(c.failsAs(out.error));
        // Looks for w1 instead of an empty list, since the case that creates a wyrle rightly
        // leaves "new" in the store.
        EXPECT_FALSE(listIds(store().wyrles()).contains(u8("w1")));
        EXPECT_FALSE(appState.calls.contains(u8("wyrles w1")));
    }
}

TEST_F(WorkspaceStoreWyrlesTest, ARemovedWyrleStaysHiddenUntilTheServerStopsListingIt)
{
    signIn("uid-a");
    server.answer({listWyrle("w1"), listWyrle("w2")});
    refresh();
    ASSERT_TRUE(store().removeWyrle(u8("w2"), context()));
    EXPECT_EQ(listIds(store().wyrles()), QStringList{u8("w1")});

    // The server may list a removed wyrle for a while. The merge hides it and keeps its id,
    // because forgetting it now would bring w2 back on the next refresh.
    server.answer({listWyrle("w1"), listWyrle("w2")});
    EXPECT_EQ(listIds(*refresh().value), QStringList{u8("w1")});
    EXPECT_EQ(store().wyrleCreationOverlay().deletedWyrleIds, QSet<QString>{u8("w2")});

    // The first list without w2 confirms the removal, so the id is no longer needed and is
    // dropped.
    server.answer({listWyrle("w1")});
    EXPECT_EQ(listIds(*refresh().value), QStringList{u8("w1")});
    EXPECT_TRUE(store().wyrleCreationOverlay().deletedWyrleIds.isEmpty());
}

TEST_F(WorkspaceStoreWyrlesTest, AContextOfAnotherSessionChangesNothing)
{
    signIn("uid-a");
    server.answer({listWyrle("w1")});
    refresh();
    // Taken while uid-a is signed in and used after the switch to uid-b.
    const WorkspaceAccountMutationContext before = context();

    signedIn = u8("uid-b");
    // The second account lists the same id w1, so the removal below can only be refused because of
    // its context, not because the wyrle is unknown.
    server.answer({listWyrle("w1")});
    refresh();
    // Snapshots are taken after the refresh, which may itself change both. An unchanged fence
    // matters as much as an unchanged list: a refused change must not supersede a fetch that is
    // under way.
    const auto fence = store().wyrleReconciliationFence();
    const auto overlay = store().wyrleCreationOverlay();
    appState.calls.clear();

    EXPECT_FALSE(store().removeWyrle(u8("w1"), before));
    EXPECT_FALSE(store().insertCreatedWyrle(listWyrle("new"), before));
    EXPECT_EQ(listIds(store().wyrles()), QStringList{u8("w1")});
    EXPECT_EQ(store().wyrleReconciliationFence(), fence);
    EXPECT_EQ(store().wyrleCreationOverlay(), overlay);
    EXPECT_TRUE(appState.calls.isEmpty());
}

TEST_F(WorkspaceStoreWyrlesTest, RemovingAWyrleTakesEverythingThatHangsOnIt)
{
    signIn("uid-a");
    // Each collection holds something of w1 and something that must survive, so removing too much
    // shows up as clearly as removing too little.
    WorkspaceBootstrapAPI::Response reply{.bootstrapVersion = 2, .user = User{.id = u8("p1")}};
    reply.wyrles = {listWyrle("w1"), listWyrle("w2")};
    reply.threadsByWyrleId = {{u8("w1"), {listThread("t1", "w1", 1), listThread("t2", "w1", 2)}},
        {u8("w2"), {listThread("t3", "w2", 3)}}};
    // A recent thread of w1 that its list no longer holds goes too.
    reply.recentThreads = {listThread("t9", "w1", 9), listThread("t3", "w2", 3), listThread("t1", "w1", 1)};
    reply.rolesByWyrleId = {{u8("w1"), {Role{.id = u8("r1")}}}, {u8("w2"), {Role{.id = u8("r2")}}}};
    reply.membersByWyrleId = {{u8("w1"), {WyrleMember{.userId = u8("p1")}}},
        {u8("w2"), {WyrleMember{.userId = u8("p1")}}}};
    // "personal" is a key without a wyrle in the list; its summary must outlast the removal.
    reply.hubSummaryByWyrleId = {{u8("w1"), {}}, {u8("w2"), {}}, {u8("personal"), {}}};
    // s1 belongs to w1 through its thread t1, while s3 names w1 directly and has no thread. The
    // removal goes by thread, so s1 goes and both s2 and s3 stay.
    reply.scheduledTasks = {ScheduledTask{.id = u8("s1"), .threadId = u8("t1")},
        ScheduledTask{.id = u8("s2"), .threadId = u8("t3")}, ScheduledTask{.id = u8("s3"), .wyrleId = u8("w1")}};
    reply.messagesByThreadId = {{u8("t1"), {ChatMessage{.id = u8("m1"), .threadId = u8("t1")}}},
        {u8("t3"), {ChatMessage{.id = u8("m3"), .threadId = u8("t3")}}}};
    reply.activeTurns = {TurnsAPI::ActiveTurnSummary{.turnId = u8("u1"), .threadId = u8("t1")},
        TurnsAPI::ActiveTurnSummary{.turnId = u8("u3"), .threadId = u8("t3")}};
    store().applyBootstrap(reply, u8("uid-a"), store().wyrleReconciliationFence().mutationGeneration, 0, clock.now());
    // Makes sure both turns were taken in; otherwise the single turn left at the end would prove
    // nothing.
    ASSERT_EQ(store().contents().activeTurns().size(), 2);
    // A thread of w1 changed here.
    ASSERT_TRUE(store().applyThreadUpdate(listThread("t5", "w1", 5), u8("uid-a"), store().bootstrapGeneration()));
    // Both selections point at w1, so both have to be cleared. The recorded calls are then
    // emptied, leaving only those of the removal to compare.
    appState.selectedWyrle = u8("w1");
    appState.selectedThreadWyrle = u8("w1");
    appState.calls.clear();

    ASSERT_TRUE(store().removeWyrle(u8("w1"), context()));

    const WorkspaceStore &s = store();
    EXPECT_EQ(listIds(s.wyrles()), QStringList{u8("w2")});
    EXPECT_EQ(s.contents().threadsByWyrleId().keys(), QStringList{u8("w2")});
    EXPECT_EQ(s.contents().rolesByWyrleId().keys(), QStringList{u8("w2")});
    EXPECT_EQ(s.contents().membersByWyrleId().keys(), QStringList{u8("w2")});
    EXPECT_EQ(s.contents().hubSummaryByWyrleId().keys(), (QStringList{u8("personal"), u8("w2")}));
    EXPECT_EQ(listIds(s.recentThreads()), QStringList{u8("t3")});
    EXPECT_EQ(listIds(s.scheduledTasks()), (QStringList{u8("s2"), u8("s3")}));
    // The changed thread t5 was the only entry, so its copy and its generation must both be gone.
    EXPECT_TRUE(s.metadataThreadById().isEmpty());
    EXPECT_TRUE(s.metadataGenerationByThreadId().isEmpty());
    EXPECT_EQ(s.contents().messagesByThreadId().keys(), QStringList{u8("t3")});
    ASSERT_EQ(s.contents().activeTurns().size(), 1);
    EXPECT_EQ(s.contents().activeTurns().first().turnId, u8("u3"));
    // The ids come from three places: t1 and t2 from the thread list of w1, t9 from the recent
    // threads alone and t5 from the local change. t2 is marked although no messages were loaded
    // for it.
    EXPECT_EQ(s.contents().deletedMessageThreadIds(), (QSet<QString>{u8("t1"), u8("t2"), u8("t5"), u8("t9")}));
    // The removal stamps w1 with the newest number of the sequence and forgets the generation of
    // its last load.
    const auto &fence = s.threadCacheGenerationFence();
    EXPECT_EQ(fence.generationByWyrleId.value(u8("w1")), fence.sequence);
    EXPECT_FALSE(fence.loadGenerationByWyrleId.contains(u8("w1")));
    // The order counts: both selections are cleared before the shorter list is published, so
    // nothing selected points at a wyrle that has left the list.
    EXPECT_EQ(appState.calls, (QStringList{u8("clear wyrle"), u8("clear thread of w1"), u8("wyrles w2")}));
}

TEST_F(WorkspaceStoreWyrlesTest, RemovingAWyrleLeavesTheSelectionsOfAnother)
{
    signIn("uid-a");
    server.answer({listWyrle("w1"), listWyrle("w2")});
    refresh();
    appState.selectedWyrle = u8("w2");
    appState.selectedThreadWyrle = u8("w2");
    appState.calls.clear();

    ASSERT_TRUE(store().removeWyrle(u8("w1"), context()));
    EXPECT_EQ(appState.calls, QStringList{u8("wyrles w2")});
    EXPECT_EQ(appState.selectedWyrle, u8("w2"));
    EXPECT_EQ(appState.selectedThreadWyrle, u8("w2"));
}

TEST_F(WorkspaceStoreWyrlesTest, ResolvingKeepsAListedWyrleVisibleAndIgnoresAnUnlistedOne)
{
    signIn("uid-a");
    server.answer({listWyrle("w1"), listWyrle("w2")});
    const auto found = settled(store().resolveWyrle(u8("w2"), fetch()));
    ASSERT_TRUE(found.value);
    EXPECT_EQ(*found.value, listWyrle("w2"));
    // The caller gives no force flag; resolving asks for a forced fetch by itself.
    EXPECT_EQ(forced, QList<bool>{true});
    // The wyrle found is noted as pending, so a later list that still lacks it does not make it
    // vanish.
    EXPECT_EQ(listIds(store().wyrleCreationOverlay().pendingCreatedWyrles), QStringList{u8("w2")});

    server.answer({listWyrle("w1")});
    const auto overlay = store().wyrleCreationOverlay();
    // Not finding the wyrle is a result, not an error: the outer optional is set and the inner one
    // is empty.
    const auto missing = settled(store().resolveWyrle(u8("w9"), fetch()));
    EXPECT_FALSE(missing.error);
    ASSERT_TRUE(missing.value);
    EXPECT_FALSE(*missing.value);
    EXPECT_EQ(store().wyrleCreationOverlay(), overlay);
}

TEST_F(WorkspaceStoreWyrlesTest, ResolvingFetchesAgainAfterAShortWaitAWhileOnly)
{
    // failures is the number of leading fetches that go wrong, and calls the number of fetches
    // expected in all. 99 is beyond the limit of four, so those cases fail every time and end with
    // the error of the last attempt.
    struct Case
    {
        const char *name;
        int failures;
        std::function<void(WorkspaceStore &)> meanwhile;
        qsizetype calls;
        std::function<bool(const Settled<std::optional<Wyrle>> &)> endsAs;
    };
    const auto resolved = [](const Settled<std::optional<Wyrle>> &out) {
        return out.value && *out.value == listWyrle("w1");
    };
    const auto cancelled = [](const Settled<std::optional<Wyrle>> &out) {
        return typeOf(out.error) == u8("CancellationError");
    };
    const Case cases[] = {
        {"superseded once", 1, [](WorkspaceStore &s) { s.noteWyrleSavedElsewhere(); }, 2, resolved},
        {"a fetch cancelled under it once", 1, nullptr, 2, resolved},
        {"a fetch cancelled under it every time", 99, nullptr, 4, cancelled},
        {"superseded every time", 99, [](WorkspaceStore &s) { s.noteWyrleSavedElsewhere(); }, 4,
            [](const Settled<std::optional<Wyrle>> &out) {
                return isAPIError<apierror::SupersededRequest>(out.error);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        destroyStore();
        server = {};
        signIn("uid-a");
        // All replies are queued before the start, one for each expected fetch, since the retries
        // take them in order.
        QList<SharedCompletion<QList<Wyrle>>> replies;
        for (int i = 0; i < c.calls; ++i)
            replies.append(server.held());

        Settled<std::optional<Wyrle>> out;
        auto running = settle(store().resolveWyrle(u8("w1"), fetch()), out);
        // With one failure, round 0 spoils the first fetch, finds the store asleep and advances
        // the clock; round 1 answers w1 and ends the loop after two calls.
        for (int i = 0; !out.done; ++i) {
            ASSERT_LT(i, c.calls);
            ASSERT_TRUE(pumpUntil([&] { return server.calls == i + 1; }));
            if (i < c.failures) {
                if (c.meanwhile) {
                    c.meanwhile(store());
                    replies[i].finish({listWyrle("w1")});
                } else {
                    // The fetch reports a cancellation although the caller's own token was not
                    // cancelled, so the store tries again instead of giving up.
                    replies[i].fail(std::make_exception_ptr(Cancelled()));
                }
            } else {
                replies[i].finish({listWyrle("w1")});
            }
            // Waits until the store either has finished or sleeps on the clock. Advancing before
            // the sleeper is registered would not wake it, and the next round would wait in vain.
            ASSERT_TRUE(pumpUntil([&] { return out.done || clock.pendingSleepers() == 1; }));
            if (!out.done)
                clock.advance(std::chrono::milliseconds(250));
        }
        EXPECT_EQ(server.calls, c.calls);
        EXPECT_TRUE(c.endsAs(out));
    }
}

TEST_F(WorkspaceStoreWyrlesTest, ResolvingStopsAtOnceForACancelledCallerOrAnotherFailure)
{
    signIn("uid-a");
    CancellationSource source;
    SharedCompletion<QList<Wyrle>> reply = server.held();
    Settled<std::optional<Wyrle>> out;
    auto running = settle(store().resolveWyrle(u8("w1"), fetch(false), source.token()), out);
    // Being superseded alone would lead to another fetch. With the caller cancelled as well, the
    // cancellation wins.
    store().noteWyrleSavedElsewhere();
    source.cancel();
    reply.finish({listWyrle("w1")});
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    EXPECT_EQ(typeOf(out.error), u8("CancellationError"));

    server.fail(std::make_exception_ptr(SampleError()));
    EXPECT_EQ(typeOf(settled(store().resolveWyrle(u8("w1"), fetch())).error), u8("SampleError"));
    // One fetch for each of the two resolves, so neither was retried.
    EXPECT_EQ(server.calls, 2);
}

TEST_F(WorkspaceStoreWyrlesTest, TheDefaultWyrleIsTheFirstFlaggedOne)
{
    signIn("uid-a");
    EXPECT_FALSE(store().contents().defaultWyrle());
    // Two wyrles are flagged, so the answer w2 shows that list order decides.
    server.answer({listWyrle("w1"), listWyrle("w2", true), listWyrle("w3", true)});
    refresh();
    ASSERT_TRUE(store().contents().defaultWyrle());
    EXPECT_EQ(store().contents().defaultWyrle()->id, u8("w2"));
}

TEST_F(WorkspaceStoreWyrlesTest, AStoreGoneDuringTheFetchEndsTheWaitAsCancelled)
{
    signIn("uid-a");
    SharedCompletion<QList<Wyrle>> reply = server.held();
    Settled<std::optional<Wyrle>> out;
    auto running = settle(store().resolveWyrle(u8("w1"), fetch()), out);
    // The store goes while its fetch is still open; the late reply must end the wait without
    // touching it.
    destroyStore();
    reply.finish({listWyrle("w1")});
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    EXPECT_EQ(typeOf(out.error), u8("CancellationError"));
    // A cancellation reported by the fetch would be retried, but with the store gone there is no
    // second attempt.
    EXPECT_EQ(server.calls, 1);
}

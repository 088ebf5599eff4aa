// The place store against the fake backend on loopback, its debounce and
// waits on the injected clock.

#include "services/place/PlaceStore.h"

#include "base/async/BoundedWait.h"
#include "services/place/WyrleOrder.h"
#include "tests/services/place/PlaceStoreFixture.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorell;
using namespace std::chrono_literals;

using test::placeAccount;
using test::placeEcho;
using test::placeOtherAccount;
using test::placeReplyJson;
using test::placeTime;
using test::placeVisit;

namespace {

QList<Wyrle> placeWyrles(const QStringList &ids, const QString &defaultId)
{
    // Keeps the order of ids. If defaultId is not among them, no wyrle is marked as default.
    QList<Wyrle> wyrles;
    for (const QString &id : ids) {
        Wyrle wyrle;
        wyrle.id = id;
        wyrle.isDefault = id == defaultId;
        wyrles.append(wyrle);
    }
    return wyrles;
}

QStringList placeVisitedThreads(const QJsonObject &body)
{
    // Sorted so that tests compare which threads a save carried without depending on their order
    // in the body. A body without the list gives an empty result.
    QStringList threads;
    for (const QJsonValue &visit : body[QStringLiteral("thread_visits")].toArray())
        threads.append(visit[QStringLiteral("thread_id")].toString());
    threads.sort();
    return threads;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class PlaceStoreTest : public test::PlaceStoreFixture
{};

} // namespace

TEST_F(PlaceStoreTest, ABurstOfChangesIsOneSaveTwoSecondsAfterTheLast)
{
    saves().always(placeEcho);
    store->record(PlaceState{});
    EXPECT_EQ(clock.pendingSleepers(), 0) << "an empty change schedules nothing";
    store->recordActivitySeen(QStringLiteral("sig"), placeTime(1));
    EXPECT_EQ(clock.pendingSleepers(), 1);

    // Each change comes 1 s after the one before, inside the 2 s pause, and starts the pause
    // again. The last is made at 3 s, so the save is due at 5 s and not at 2 s.
    for (int i = 0; i < 3; ++i) {
        clock.advance(1s);
        test::pumpEvents();
        store->record(placeVisit(QStringLiteral("t%1").arg(i), placeTime(i)));
    }
    // 1 ms before the end of the pause nothing may have gone out; a single sleeper shows that the
    // restarted pauses did not pile up.
    clock.advance(1999ms);
    test::pumpEvents();
    EXPECT_EQ(clock.pendingSleepers(), 1);
    EXPECT_EQ(saves().calls(), 0);

    clock.advance(1ms);
    ASSERT_TRUE(settled());
    ASSERT_EQ(saves().calls(), 1);
    const QJsonObject body = savedBodies().first();
    EXPECT_EQ(placeVisitedThreads(body),
        (QStringList{QStringLiteral("t0"), QStringLiteral("t1"), QStringLiteral("t2")}));
    // The activity seen before the burst travels in the same save instead of needing its own.
    EXPECT_EQ(body[QStringLiteral("activity_seen")][QStringLiteral("signature")], QStringLiteral("sig"));
    // The reply to a change is the account's first read.
    EXPECT_TRUE(store->hasRead());
    EXPECT_EQ(store->currentState().threadVisits.size(), 3);
}

TEST_F(PlaceStoreTest, AChangeDuringASaveGoesOutRightAfterItsReply)
{
    const auto first = saves().hold();
    saves().always(placeEcho);
    store->record(placeVisit(QStringLiteral("t1"), placeTime(1)));
    // Waiting for the arrival makes sure that the first body is already fixed when t2 is recorded.
    clock.advance(2s);
    ASSERT_TRUE(test::pumpUntil([&] { return first->hasArrived(); }));

    // Comes too late for the request under way, so it stays pending and starts a pause of its own.
    store->record(placeVisit(QStringLiteral("t2"), placeTime(2)));
    first->release(placeEcho(first->request()));
    ASSERT_TRUE(settled());
    // The clock stands still after the second change, so that save was set off by the first reply
    // and not by the pause.
    ASSERT_EQ(saves().calls(), 2) << "sent without a new pause";
    // The acknowledged t1 must not be sent a second time.
    EXPECT_EQ(placeVisitedThreads(savedBodies().last()), QStringList{QStringLiteral("t2")});

    // The pause the second change started finds nothing left to send.
    EXPECT_EQ(clock.pendingSleepers(), 1);
    clock.advance(2s);
    ASSERT_TRUE(test::pumpUntil([&] { return clock.pendingSleepers() == 0; }));
    test::pumpEvents();
    EXPECT_EQ(saves().calls(), 2);
}

TEST_F(PlaceStoreTest, ALargeChangeGoesOutInBatchesNewestFirst)
{
    saves().always(placeEcho);
    PlaceState change;
    // The numbers are padded to three digits so that sorting the ids as text also sorts them by
    // time: t000 is the oldest, t249 the newest.
    for (int i = 0; i < 250; ++i)
        change.threadVisits.insert(QStringLiteral("t%1").arg(i, 3, 10, QLatin1Char('0')), placeTime(i));
    store->record(change);
    test::runTask(store->flush());

    const QList<QJsonObject> bodies = savedBodies();
    // A save carries at most 100 visits, so 250 make 100 + 100 + 50: t150 to t249 first, then t050
    // to t149, then t000 to t049. If sending breaks off, the newest are already stored.
    ASSERT_EQ(bodies.size(), 3);
    const QStringList newest = placeVisitedThreads(bodies[0]);
    ASSERT_EQ(newest.size(), 100);
    EXPECT_EQ(newest.first(), QStringLiteral("t150"));
    EXPECT_EQ(newest.last(), QStringLiteral("t249"));
    EXPECT_EQ(placeVisitedThreads(bodies[1]).size(), 100);
    EXPECT_EQ(placeVisitedThreads(bodies[2]).size(), 50);
    EXPECT_EQ(placeVisitedThreads(bodies[2]).first(), QStringLiteral("t000"));
    // Each echoed reply holds just its own batch, so the state equals the whole change only if
    // replies are merged in and don't replace what is there.
    EXPECT_EQ(store->currentState(), change);
    EXPECT_FALSE(store->hasUnsentChanges());
    EXPECT_EQ(clock.pendingSleepers(), 0) << "flush stops the pause";

    // Nothing pending and nothing in flight: no request.
    test::runTask(store->flush());
    EXPECT_EQ(saves().calls(), 3);
}

TEST_F(PlaceStoreTest, ConcurrentRefreshesShareOneRead)
{
    reads().always(fake::Reply::json(placeReplyJson(QStringList{QStringLiteral("w2"), QStringLiteral("w1")})));
    int readCount = 0;
    store->setDidRead([&] { ++readCount; });
    int orderChanges = 0;
    QObject::connect(store.pointer(), &PlaceStore::changed, [&] { ++orderChanges; });

    // Both calls are made before either is awaited, so the second finds the first one's read under
    // way and has to join it.
    auto first = store->refresh();
    auto second = store->refresh();
    ASSERT_TRUE(store->refreshTask());
    EXPECT_TRUE(test::runTask(std::move(first)));
    EXPECT_TRUE(test::runTask(std::move(second)));
    EXPECT_EQ(reads().calls(), 1);
    // The handle must be cleared at the end, or the next refresh would join a finished read.
    EXPECT_FALSE(store->refreshTask());
    EXPECT_EQ(readCount, 1);
    EXPECT_EQ(store->wyrleOrder(), (QStringList{QStringLiteral("w2"), QStringLiteral("w1")}));
    EXPECT_EQ(orderChanges, 1);
    EXPECT_TRUE(store->hasRead());

    // The same order again, even newer, is no change for the views.
    store->recordWyrleOrder(store->wyrleOrder(), placeTime(10'000'000));
    // Activity does not alter the order either, so the count stays at the one change that the read
    // made.
    store->recordActivitySeen(QStringLiteral("sig"), placeTime(1));
    EXPECT_EQ(orderChanges, 1);
}

TEST_F(PlaceStoreTest, AFailedReadLeavesThePlaceUnread)
{
    reads().once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("busy")}}, 503));
    // Has no thread_visits and so can't be decoded. That must count as a failed read, not as an
    // account with an empty place.
    reads().once(fake::Reply::json(QJsonObject{{QStringLiteral("wyrles"), QJsonArray()}}));
    EXPECT_FALSE(test::runTask(store->refresh()));
    EXPECT_FALSE(test::runTask(store->refresh())) << "undecodable";
    EXPECT_FALSE(store->hasRead());
    EXPECT_EQ(store->currentState(), PlaceState{});
    EXPECT_FALSE(store->refreshTask());
}

TEST_F(PlaceStoreTest, RefreshWhileChangesArePendingSendsThemInstead)
{
    saves().always(placeEcho);
    store->record(placeVisit(QStringLiteral("t1"), placeTime(1)));
    // The reply to a save holds the account's place, so sending the pending change gives the
    // refresh its answer without a separate read.
    EXPECT_TRUE(test::runTask(store->refresh()));
    EXPECT_EQ(reads().calls(), 0);
    EXPECT_EQ(saves().calls(), 1);
    EXPECT_TRUE(store->hasRead());
    // The refresh sent what the pause was waiting to send, so the pause has to end too.
    EXPECT_EQ(clock.pendingSleepers(), 0);

    // A failed save leaves the changes pending and the refresh false.
    saves().once(fake::Reply::json(QJsonObject{}, 500));
    store->record(placeVisit(QStringLiteral("t2"), placeTime(2)));
    EXPECT_FALSE(test::runTask(store->refresh()));
    EXPECT_TRUE(store->hasUnsentChanges());
}

TEST_F(PlaceStoreTest, TheNextSessionStartsEmptyAndTheEndedOnesLateRepliesChangeNothing)
{
    // The first save and the first read are held; the replies set below them serve the next
    // session.
    const auto heldSave = saves().hold();
    const auto heldRead = reads().hold();
    saves().always(placeEcho);
    reads().always(fake::Reply::json(placeReplyJson(QStringList{QStringLiteral("b1")})));
    store->record(placeVisit(QStringLiteral("a1"), placeTime(1)));
    int ran = 0;
    store->runAfterAcknowledgement(QStringLiteral("k"), [&] { ++ran; });
    auto flushing = store->flush();
    ASSERT_TRUE(test::pumpUntil([&] { return heldSave->hasArrived(); }));
    // The change is already in the held save, so this refresh sends a read, and now one request of
    // each kind is open.
    auto reading = store->refresh();
    ASSERT_TRUE(test::pumpUntil([&] { return heldRead->hasArrived(); }));

    signInAs(placeOtherAccount);
    ASSERT_TRUE(store);
    // Looks the store up at each call, so after the switch it describes the new session's store.
    const auto isEmpty = [&] {
        return store->currentState() == PlaceState{} && store->wyrleOrder().isEmpty() && !store->hasRead()
            && !store->hasUnsentChanges() && !store->refreshTask();
    };
    EXPECT_TRUE(isEmpty());
    // Both replies would be valid for the first account, with a1 as a visit and as the order.
    // Neither may show up in the new store.
    heldSave->release(placeEcho(heldSave->request()));
    heldRead->release(fake::Reply::json(placeReplyJson(QStringList{QStringLiteral("a1")})));
    // A refresh whose session has ended must still finish, with false, or its caller would wait
    // without end. The flush below has to finish as well.
    EXPECT_FALSE(test::runTask(std::move(reading)));
    test::runTask(std::move(flushing));
    test::pumpEvents();
    EXPECT_TRUE(isEmpty());
    EXPECT_EQ(ran, 0) << "the ended session's action is dropped";

    // The new session reads and writes for its own user.
    EXPECT_TRUE(test::runTask(store->refresh()));
    // The second token belongs to the new user; the first one here would mix the two accounts.
    EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer id-token-2");
    EXPECT_EQ(store->wyrleOrder(), QStringList{QStringLiteral("b1")});
    store->record(placeVisit(QStringLiteral("b1"), placeTime(2)));
    test::runTask(store->flush());
    EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer id-token-2");
    EXPECT_EQ(placeVisitedThreads(savedBodies().last()), QStringList{QStringLiteral("b1")});
    // a1 is absent even after a full round of reading and saving.
    EXPECT_EQ(store->currentState().threadVisits.keys(), QStringList{QStringLiteral("b1")});
}

TEST_F(PlaceStoreTest, MovesBeforeTheFirstReadShowAtOnceAndAreReplayedOverIt)
{
    saves().always(placeEcho);
    reads().always(fake::Reply::json(placeReplyJson(
        QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("d")})));
    const QList<Wyrle> shown = placeWyrles(
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}, QStringLiteral("a"));

    // Index 0 is asked for, but the default "a" keeps the first place, so "d" lands right behind
    // it.
    store->moveWyrle(QStringLiteral("d"), 0, shown);
    EXPECT_EQ(store->wyrleOrder(),
        (QStringList{QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_FALSE(store->hasUnsentChanges()) << "a held move is no change yet";

    // The move itself is replayed, not the order it gave. The server's c, b, a, d becomes a, c, b,
    // d with the default in front, and moving d to the top gives a, d, c, b. Sending the earlier
    // a, d, b, c would undo the server's order of c and b.
    EXPECT_TRUE(test::runTask(store->refresh()));
    const QStringList replayed{QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("b")};
    EXPECT_EQ(store->wyrleOrder(), replayed);
    // The replay turned the held move into a real change, so there is now something to send.
    test::runTask(store->flush());
    ASSERT_EQ(saves().calls(), 1);
    const QJsonObject order = savedBodies().first()[QStringLiteral("wyrle_order")].toObject();
    EXPECT_EQ(order[QStringLiteral("ids")].toArray(), QJsonArray::fromStringList(replayed));
    EXPECT_EQ(order[QStringLiteral("at")].toString(), QStringLiteral("2024-01-02T03:04:05Z")) << "stamped now";

    // Once read, a move is recorded at once; the default wyrle stays first.
    clock.advance(1s);
    // The list passed in must be in the order the user sees, here a, d, c, b; moving b to the top
    // then gives a, b, d, c.
    store->moveWyrle(QStringLiteral("b"), 0, sortWyrlesByOrder(shown, store->wyrleOrder()));
    EXPECT_EQ(store->wyrleOrder(),
        (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("c")}));
    EXPECT_TRUE(store->hasUnsentChanges());
}

TEST_F(PlaceStoreTest, TheDeviceKeptPlaceIsAdoptedOnceAndRemovedOnlyOnceAcknowledged)
{
    // The first round adopts visits and order together; in the second the account has an order
    // already, so just the visits may be taken.
    for (const bool accountHasOrder : {false, true}) {
        SCOPED_TRACE(accountHasOrder);
        // A session of its own, whose user record (and backend id) arrives after it started.
        backendUserId = std::nullopt;
        // The user id is read while a session is being built, so it is cleared above before the
        // account signs in again.
        signInAs(std::nullopt);
        signInAs(placeAccount);
        // The kept order is found by this id, so it has to be set before the first refresh looks
        // for it.
        backendUser->set(User{.id = QStringLiteral("u1")});
        // savedBodies returns what the backend has received since the last clearing, which would
        // include the saves of the round before.
        backend.clearRequests();
        defaults.setData(QStringLiteral("lastVisits"),
            QByteArrayLiteral(
                R"({"accountId":"uid-1","wyrles":{"w1":100},"threads":{"t1":150},"lastThreadIds":{"w1":"t1"}})"));
        defaults.setStringList(QStringLiteral("wyrleOrder.u1"), {QStringLiteral("w2"), QStringLiteral("w1")});
        reads().always(fake::Reply::json(placeReplyJson(
            accountHasOrder ? std::optional<QStringList>(QStringList{QStringLiteral("w1")}) : std::nullopt)));
        saves().once(fake::Reply::json(QJsonObject{}, 500));
        saves().always(placeEcho);

        // Adoption happens as part of this read and leaves the kept visits as an unsent change,
        // not yet stored on the server.
        EXPECT_TRUE(test::runTask(store->refresh()));
        EXPECT_TRUE(store->hasUnsentChanges());
        test::runTask(store->flush());
        // Until a save is acknowledged the device holds the lasting copy; removing it here would
        // lose the place if the app ended now.
        EXPECT_TRUE(defaults.contains(QStringLiteral("lastVisits"))) << "the save failed";
        EXPECT_TRUE(defaults.contains(QStringLiteral("wyrleOrder.u1")));

        // Sends the same change again. This reply is the acknowledgement that lets the kept data
        // go.
        test::runTask(store->flush());
        EXPECT_FALSE(defaults.contains(QStringLiteral("lastVisits")));
        EXPECT_FALSE(defaults.contains(QStringLiteral("wyrleOrder.u1")));
        // Sent are thread t1 and wyrle w1. The kept order is part of it just where the account had
        // none.
        const QJsonObject sent = savedBodies().last();
        EXPECT_EQ(placeVisitedThreads(sent), QStringList{QStringLiteral("t1")});
        EXPECT_EQ(sent[QStringLiteral("wyrles")].toArray().size(), 1);
        EXPECT_EQ(sent.contains(QStringLiteral("wyrle_order")), !accountHasOrder) << "never over the account's order";
        EXPECT_EQ(store->wyrleOrder(),
            accountHasOrder ? QStringList{QStringLiteral("w1")}
                            : (QStringList{QStringLiteral("w2"), QStringLiteral("w1")}));

        // Adopted once: a later read finds it again but takes nothing.
        defaults.setStringList(QStringLiteral("wyrleOrder.u1"), {QStringLiteral("w9")});
        // The new w9 order must be neither adopted nor removed, since the removal belonged to the
        // data that was adopted.
        EXPECT_TRUE(test::runTask(store->refresh()));
        EXPECT_FALSE(store->hasUnsentChanges());
        EXPECT_TRUE(defaults.contains(QStringLiteral("wyrleOrder.u1")));
        defaults.remove(QStringLiteral("wyrleOrder.u1"));
    }
}

TEST_F(PlaceStoreTest, AFailedSaveLeavesItsBatchPendingWhileNewerValuesWin)
{
    const auto held = saves().hold();
    saves().always(placeEcho);
    PlaceState change = placeVisit(QStringLiteral("t1"), placeTime(1));
    change.threadVisits.insert(QStringLiteral("t2"), placeTime(1));
    store->record(change);
    auto flushing = store->flush();
    // The batch with both threads at 1 s must be under way before t1 gets its newer time.
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));

    store->record(placeVisit(QStringLiteral("t1"), placeTime(5)));
    // The failed batch goes back among the pending changes. It must not overwrite what was
    // recorded meanwhile: t1 keeps 5 s, while t2 returns with 1 s.
    held->release(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("down")}}, 500));
    test::runTask(std::move(flushing));
    EXPECT_TRUE(store->hasUnsentChanges());
    EXPECT_EQ(clock.pendingSleepers(), 1) << "no retry but the pause of the newer change";

    test::runTask(store->flush());
    const QJsonArray visits = savedBodies().last()[QStringLiteral("thread_visits")].toArray();
    ASSERT_EQ(visits.size(), 2);
    // Goes by thread id because the order within the body is not what is tested.
    for (const QJsonValue &visit : visits) {
        const bool isT1 = visit[QStringLiteral("thread_id")] == QStringLiteral("t1");
        EXPECT_EQ(visit[QStringLiteral("visited_at")].toString(),
            isT1 ? QStringLiteral("2024-01-01T00:00:05Z") : QStringLiteral("2024-01-01T00:00:01Z"));
    }
    EXPECT_FALSE(store->hasUnsentChanges());
}

TEST_F(PlaceStoreTest, ActionsAfterAcknowledgementRunOnceTheLastUnderEachKey)
{
    int now = 0;
    // With no change to wait for, the action runs before this call returns.
    store->runAfterAcknowledgement(QStringLiteral("k"), [&] { ++now; });
    EXPECT_EQ(now, 1) << "nothing pending: at once";

    saves().once(fake::Reply::json(QJsonObject{}, 500));
    saves().always(placeEcho);
    store->record(placeVisit(QStringLiteral("t1"), placeTime(1)));
    QStringList ran;
    // A later action under the same key replaces the earlier one, so "first" will not run; "j" is
    // a key of its own and is unaffected.
    store->runAfterAcknowledgement(QStringLiteral("k"), [&] { ran.append(QStringLiteral("first")); });
    store->runAfterAcknowledgement(QStringLiteral("k"), [&] { ran.append(QStringLiteral("second")); });
    store->runAfterAcknowledgement(QStringLiteral("j"), [&] { ran.append(QStringLiteral("other")); });
    test::runTask(store->flush());
    EXPECT_TRUE(ran.isEmpty()) << "kept through a failed save";
    test::runTask(store->flush());
    // Sorted because the order in which different keys run is not part of the check.
    ran.sort();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("other"), QStringLiteral("second")}));

    // A session that ends first drops what waits, unrun, and its pause.
    store->record(placeVisit(QStringLiteral("t2"), placeTime(2)));
    store->runAfterAcknowledgement(QStringLiteral("k"), [&] { ran.append(QStringLiteral("signed out")); });
    signInAs(std::nullopt);
    test::pumpEvents();
    EXPECT_EQ(clock.pendingSleepers(), 0);
    // The two entries are those from before; the action waiting for t2 has not been added.
    EXPECT_EQ(ran.size(), 2);
}

TEST_F(PlaceStoreTest, TheQuitWaitEndsAfterTwoSecondsWhileTheSendGoesOn)
{
    const auto held = saves().hold();
    store->record(placeVisit(QStringLiteral("t1"), placeTime(1)));
    ASSERT_TRUE(store->hasUnsentChanges());
    // The bound ends the waiting, not the sending: the token lets flush stop waiting while its
    // request stays open.
    auto waiting = withBoundedWait(clock, 2s, [this](CancellationToken token) { return store->flush(token); });
    // The request has to be out before the clock reaches the limit, since the test is about a send
    // already under way.
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));

    clock.advance(2s);
    EXPECT_THROW(test::runTask(std::move(waiting)), BoundedWaitFailed);
    EXPECT_TRUE(store->hasUnsentChanges());
    // The late reply still counts: it clears the change and serves as the account's first read.
    held->release(placeEcho(held->request()));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(store->hasRead());
}

TEST_F(PlaceStoreTest, ACallbackThatThrowsLeavesNoHandleBehind)
{
    reads().always(fake::Reply::json(placeReplyJson()));
    saves().always(placeEcho);
    // The exception comes from the observer after the reply was received. It must not escape the
    // refresh, which reports false instead.
    store->setDidRead([] { throw std::runtime_error("observer failed"); });
    EXPECT_FALSE(test::runTask(store->refresh()));
    // If the throw skipped the clearing of the handle, later refreshes would join this dead one.
    EXPECT_FALSE(store->refreshTask());

    store->record(placeVisit(QStringLiteral("t1"), placeTime(1)));
    // The throwing observer is still set here, so the send has to leave things in order as well.
    test::runTask(store->flush());
    EXPECT_FALSE(store->hasUnsentChanges());
    test::runTask(store->flush()); // would wait on a stale send for ever
    EXPECT_EQ(saves().calls(), 1);
}

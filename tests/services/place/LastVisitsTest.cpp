// Visits written into a real place store against the fake backend, the
// retry loop and the store's debounce on the fixture's clock.

#include "services/place/LastVisits.h"

#include "tests/services/place/PlaceStoreFixture.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace std::chrono_literals;

using test::placeAccount;
using test::placeEcho;
using test::placeOtherAccount;
using test::placeReplyJson;
using test::placeTime;

namespace {

const QString lastVisitsW1 = QStringLiteral("w1");
const QString lastVisitsW2 = QStringLiteral("w2");
const QString lastVisitsT1 = QStringLiteral("t1");

// The server's place: w1 last visited at 50 s, t1 at 5 s.
QJsonObject lastVisitsServerPlace()
{
    // insert replaces the empty lists that the plain reply already holds under these keys.
    QJsonObject reply = placeReplyJson();
    reply.insert(QStringLiteral("wyrles"),
        QJsonArray{QJsonObject{{QStringLiteral("wyrle_id"), lastVisitsW1},
            {QStringLiteral("last_visit_at"), QStringLiteral("2024-01-01T00:00:50Z")}}});
    reply.insert(QStringLiteral("thread_visits"),
        QJsonArray{QJsonObject{{QStringLiteral("thread_id"), lastVisitsT1},
            {QStringLiteral("visited_at"), QStringLiteral("2024-01-01T00:00:05Z")}}});
    return reply;
}

std::optional<QDateTime> lastVisitOf(const PlaceState &state, const QString &wyrleId)
{
    // A wyrle the state doesn't know reads like one without a visit, since value() returns a
    // default entry for it.
    return state.wyrles.value(wyrleId).lastVisitAt;
}

// Pairs the signed-in session's store with a LastVisits built on it. The store lives as long as
// the session, so visits must be made after a sign-in and destroyed before the sign-out; SetUp,
// switchTo and TearDown keep that order.
class LastVisitsTest : public test::PlaceStoreFixture
{
protected:
    void SetUp() override
    {
        // The base signs in and so creates the store that visitsOf dereferences below.
        PlaceStoreFixture::SetUp();
        // Saves succeed unless a test queues something else, so a test about reads needs no setup
        // for the changes it causes.
        saves().always(placeEcho);
        visits = visitsOf(placeAccount);
    }

    // The visits of account's session, made when it signs in.
    std::unique_ptr<LastVisits> visitsOf(const QString &account)
    {
        // Call this while signed in: store is empty otherwise and there is nothing to dereference.
        return std::make_unique<LastVisits>(LastVisits::Dependencies{
            .store = *store,
            .accountId = account,
            .clock = clock,
            .defaults = defaults,
        });
    }

    // The sign-out's steps for the account: this device forgets what it
    // kept, its session's visits and place go, and account signs in.
    void switchTo(const std::optional<QString> &account)
    {
        // This has to come first, while signedIn still names the account being left; signInAs
        // overwrites it. It also means an account must be signed in when switchTo is called.
        LastVisits::forgetOnThisDevice(*signedIn, defaults);
        // Goes before signInAs, which ends the session and with it the store these visits were
        // built on.
        visits.reset();
        signInAs(account);
        // After switching to no account visits stays null, so a test must not use it then.
        if (account)
            visits = visitsOf(*account);
    }

    void TearDown() override
    {
        // The base signs out and destroys the store, so the visits have to be gone by then.
        visits.reset();
        PlaceStoreFixture::TearDown();
    }

    // The store reads the signed-in account's place now, outside the retry loop.
    void readPlace(const QJsonObject &place = placeReplyJson())
    {
        // The store sends pending changes instead of reading, so this expects none to be unsent. A
        // failed assertion below leaves this helper but not the test that called it.
        reads().once(fake::Reply::json(place));
        ASSERT_TRUE(test::runTask(store->refresh()));
    }

    std::unique_ptr<LastVisits> visits;
};

} // namespace

TEST_F(LastVisitsTest, AnArrivalBeforeTheReadWaitsAndTheLoopRetriesWithBackOffUntilARead)
{
    // Without a read the previous visit is unknown, so the answer is empty and the arrival waits.
    // The last wyrle is written to the defaults regardless, so it is known even if no read
    // succeeds.
    const LastVisits::DeferredArrival first = visits->arriveAtWyrle(lastVisitsW1, placeTime(100));
    EXPECT_FALSE(first.lastVisit);
    EXPECT_EQ(defaults.string(QStringLiteral("lastWyrle.uid-1")), lastVisitsW1) << "kept though deferred";
    EXPECT_EQ(visits->storedLastWyrleId(), lastVisitsW1);
    EXPECT_FALSE(visits->presentWyrle());
    EXPECT_EQ(visits->deferredWyrle(), lastVisitsW1);
    // There is one waiting slot: the second arrival takes the place of the first instead of
    // queueing behind it.
    EXPECT_FALSE(visits->arriveAtWyrle(lastVisitsW2, placeTime(101)).lastVisit);
    EXPECT_EQ(visits->deferredWyrle(), lastVisitsW2);
    // One sleeper means that the loop has begun its first wait. Advancing the clock earlier would
    // pass the time before the loop sleeps on it.
    ASSERT_TRUE(test::pumpUntil([&] { return clock.pendingSleepers() == 1; }));
    test::pumpEvents();
    EXPECT_EQ(clock.pendingSleepers(), 1) << "one loop for both arrivals";
    EXPECT_EQ(backend.requests().size(), 0) << "nothing merged or sent before the read";

    reads().always(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("busy")}}, 503));
    int expectedReads = 0;
    // The wait doubles from 2 s and stops at 60 s, where 64 would follow 32. The second 60 shows
    // that the limit holds.
    for (const auto wait : {2s, 4s, 8s, 16s, 32s, 60s, 60s}) {
        SCOPED_TRACE(wait.count());
        // Stopping 1 ms short and then adding it pins the exact length: for the 8 s step there is
        // no new read at 7999 ms and one at 8000 ms.
        clock.advance(wait - 1ms);
        test::pumpEvents();
        EXPECT_EQ(reads().calls(), expectedReads);
        clock.advance(1ms);
        ++expectedReads;
        // Waits for the next sleeper as well as for the read, because the following round advances
        // the clock at once and the loop must be asleep by then.
        ASSERT_TRUE(test::pumpUntil([&] { return reads().calls() == expectedReads && clock.pendingSleepers() == 1; }));
        EXPECT_TRUE(visits->isRetrying());
        EXPECT_FALSE(visits->isReadyForCurrentAccount());
    }

    // With no owner registered, the read repeats the waiting arrival itself, at the read's time.
    reads().once(fake::Reply::json(lastVisitsServerPlace()));
    // The wait stays at the 60 s limit, and the single reply queued above is served ahead of the
    // standing 503.
    clock.advance(60s);
    ASSERT_TRUE(test::pumpUntil([&] { return !visits->isRetrying(); }));
    EXPECT_TRUE(visits->isReadyForCurrentAccount());
    EXPECT_FALSE(visits->deferredWyrle());
    EXPECT_EQ(visits->presentWyrle(), lastVisitsW2);
    const PlaceState state = store->currentState();
    // The arrival was made with 101 s, but what gets stored is the moment of the read.
    EXPECT_EQ(lastVisitOf(state, lastVisitsW2), clock.now());
    // Being replaced while waiting is not a visit and not a departure either, so w1 keeps the
    // server's 50 s.
    EXPECT_EQ(lastVisitOf(state, lastVisitsW1), placeTime(50)) << "the first arrival was replaced";
    EXPECT_EQ(state.lastWyrle, (PlaceState::LastWyrle{lastVisitsW2, QStringLiteral("mac"), clock.now()}));
    EXPECT_EQ(reads().calls(), expectedReads + 1);
}

TEST_F(LastVisitsTest, AfterTheReadCollectedChangesGoInFirstThenEachLiveOwnerIsToldOnceInOrder)
{
    QObject first;
    QObject second;
    auto gone = std::make_unique<QObject>();
    QStringList told;
    // The outer optional tells "no arrival to repeat" apart from an arrival at a wyrle that had no
    // earlier visit.
    QList<std::optional<LastVisits::DeferredArrival>> arrivals;
    bool collectedWereIn = false;
    // Each handler notes its name, checks what the store already holds and repeats the arrival, as
    // a real owner would. The name is captured by value because the argument is gone when the
    // handler runs.
    const auto handlerOf = [&](const QString &name) {
        return [&, name] {
            told.append(name);
            collectedWereIn = store->currentState().threadVisits.contains(QStringLiteral("t9"));
            arrivals.append(visits->reArriveAtPresentWyrle(placeTime(200)));
        };
    };
    visits->registerPlaceReadOwner(&first, handlerOf(QStringLiteral("first")));
    visits->registerPlaceReadOwner(gone.get(), handlerOf(QStringLiteral("gone")));
    visits->registerPlaceReadOwner(&second, handlerOf(QStringLiteral("second")));
    // Registering an owner again replaces its handler and moves it to the end, which is why
    // "second" is told before "first again".
    visits->registerPlaceReadOwner(&first, handlerOf(QStringLiteral("first again")));
    // Destroyed while still registered: its handler must be dropped, not called.
    gone.reset();

    EXPECT_FALSE(visits->reArriveAtPresentWyrle(placeTime(90))) << "not ready";
    visits->arriveAtWyrle(lastVisitsW1, placeTime(100));
    // A thread opened before the read is collected rather than deferred. Its previous visit is
    // still unknown, hence the empty answer.
    EXPECT_FALSE(visits->arriveAtThread(QStringLiteral("t9"), lastVisitsW2, placeTime(110)));
    EXPECT_EQ(visits->presentThreadId(), QStringLiteral("t9"));
    EXPECT_TRUE(visits->isRetrying());

    // This read does not come from the retry loop, yet it must do all that a retry's read does and
    // end the loop.
    readPlace(lastVisitsServerPlace());
    EXPECT_EQ(told, (QStringList{QStringLiteral("second"), QStringLiteral("first again")}));
    EXPECT_TRUE(collectedWereIn);
    ASSERT_EQ(arrivals.size(), 2);
    ASSERT_TRUE(arrivals[0]);
    // The arrival at 100 s was waiting and not in the store; had it been recorded, this would
    // answer 100 instead of the server's 50.
    EXPECT_EQ(arrivals[0]->lastVisit, placeTime(50)) << "the visit from before this arrival";
    EXPECT_FALSE(arrivals[1]) << "the first owner took the waiting arrival";
    EXPECT_FALSE(visits->isRetrying());
    test::pumpEvents();
    EXPECT_EQ(reads().calls(), 1) << "the cancelled loop reads nothing";

    const PlaceState state = store->currentState();
    // The time comes from the handler's call at 200 s, not from the first arrival at 100 s.
    EXPECT_EQ(lastVisitOf(state, lastVisitsW1), placeTime(200));
    EXPECT_EQ(state.threadVisits.value(QStringLiteral("t9")), placeTime(110));
    // The thread counts for the wyrle it was opened in, w2, although w1 is the one repeated.
    EXPECT_EQ(state.wyrles.value(lastVisitsW2).lastThreadId, QStringLiteral("t9"));
    // Runs out the store's two-second pause, which covers both the collected thread and the
    // repeated arrival.
    clock.advance(2s);
    ASSERT_TRUE(settled());
    EXPECT_EQ(saves().calls(), 1) << "collected and new changes go out together";
}

TEST_F(LastVisitsTest, SwitchingWyrlesStampsTheOneLeft)
{
    readPlace(lastVisitsServerPlace());
    // The answer is the visit from before the call; the call itself then stores 100 s, which the
    // switch below moves to 200 s.
    EXPECT_EQ(visits->arriveAtWyrle(lastVisitsW1, placeTime(100)).lastVisit, placeTime(50));
    // One call writes two stamps: w1 is left at 200 s and w2 reached at 200 s. The server knew no
    // visit to w2, so the answer is empty.
    EXPECT_FALSE(visits->arriveAtWyrle(lastVisitsW2, placeTime(200)).lastVisit);
    PlaceState state = store->currentState();
    EXPECT_EQ(lastVisitOf(state, lastVisitsW1), placeTime(200)) << "left at the switch";
    EXPECT_EQ(lastVisitOf(state, lastVisitsW2), placeTime(200));
    EXPECT_EQ(state.lastWyrle, (PlaceState::LastWyrle{lastVisitsW2, QStringLiteral("mac"), placeTime(200)}));

    // Arriving where the user already is answers and renews that wyrle's own stamp, and must not
    // touch w1 again.
    EXPECT_EQ(visits->arriveAtWyrle(lastVisitsW2, placeTime(300)).lastVisit, placeTime(200));
    state = store->currentState();
    EXPECT_EQ(lastVisitOf(state, lastVisitsW2), placeTime(300));
    EXPECT_EQ(lastVisitOf(state, lastVisitsW1), placeTime(200)) << "not left again";
}

TEST_F(LastVisitsTest, ThreadsAnswerTheirPreviousVisitAndOnlyAnOpenThreadIsStampedOnLeaving)
{
    // Recording something before the read starts the retry loop, so isRetrying shows here whether
    // the call recorded anything.
    visits->leaveThread(lastVisitsT1, placeTime(95));
    EXPECT_FALSE(visits->isRetrying()) << "a thread never opened records nothing";

    readPlace(lastVisitsServerPlace());
    // Answers the server's 5 s and then stores 100 s. The same call makes w2 the last wyrle,
    // though no arrival at w2 was reported.
    EXPECT_EQ(visits->arriveAtThread(lastVisitsT1, lastVisitsW2, placeTime(100)), placeTime(5));
    EXPECT_EQ(visits->presentThreadId(), lastVisitsT1);
    PlaceState state = store->currentState();
    EXPECT_EQ(state.threadVisits.value(lastVisitsT1), placeTime(100));
    // The expected entry has no lastVisitAt: opening a thread does not count as a visit to its
    // wyrle.
    EXPECT_EQ(state.wyrles.value(lastVisitsW2),
        (PlaceState::Wyrle{.lastThreadId = lastVisitsT1, .lastThreadAt = placeTime(100)}));
    EXPECT_EQ(state.lastWyrle, (PlaceState::LastWyrle{lastVisitsW2, QStringLiteral("mac"), placeTime(100)}));

    // Leaving a thread other than the open one must neither stamp it nor close the open one.
    visits->leaveThread(QStringLiteral("never"), placeTime(110));
    EXPECT_EQ(visits->presentThreadId(), lastVisitsT1);
    EXPECT_FALSE(store->currentState().threadVisits.contains(QStringLiteral("never")));

    visits->leaveThread(lastVisitsT1, placeTime(120));
    EXPECT_FALSE(visits->presentThreadId());
    EXPECT_EQ(store->currentState().threadVisits.value(lastVisitsT1), placeTime(120));
    // The first departure cleared the open thread, so a repeated one finds nothing to stamp and
    // 120 s stays.
    visits->leaveThread(lastVisitsT1, placeTime(130));
    EXPECT_EQ(store->currentState().threadVisits.value(lastVisitsT1), placeTime(120)) << "left once";
}

TEST_F(LastVisitsTest, WhatWaitedForTheReadGoesWithTheSessionAndTheNextAccountStartsEmpty)
{
    // Kept for the second account in advance, to show after the switch that it reads its own
    // value.
    defaults.setString(QStringLiteral("lastWyrle.uid-2"), lastVisitsW2);
    QObject owner;
    int told = 0;
    // The owner outlives the switch, so if it hears nothing, that is due to the ended session and
    // not to its own destruction.
    visits->registerPlaceReadOwner(&owner, [&] { ++told; });
    visits->arriveAtWyrle(lastVisitsW1, placeTime(100));
    visits->arriveAtThread(lastVisitsT1, lastVisitsW1, placeTime(100));
    ASSERT_TRUE(visits->isRetrying());
    // The retry's read is on its way when the account signs out.
    const std::shared_ptr<fake::Gate> read = reads().hold();
    // The loop must be asleep before the clock moves, or the 2 s would pass without waking it.
    ASSERT_TRUE(test::pumpUntil([&] { return clock.pendingSleepers() == 1; }));
    clock.advance(2s);
    ASSERT_TRUE(test::pumpUntil([&] { return read->hasArrived(); }));

    // Marks how many tokens were asked for so far, so that the last check looks at the new
    // session's alone.
    const qsizetype askedBefore = tokenAsked.size();
    switchTo(placeOtherAccount);
    // The old read is answered after the new session has begun; its visits must not reach the new
    // store.
    read->release(fake::Reply::json(lastVisitsServerPlace()));
    test::pumpEvents();
    EXPECT_EQ(told, 0) << "the owner of the ended session hears of nothing";
    EXPECT_FALSE(store->hasRead());
    EXPECT_EQ(store->currentState(), PlaceState{});
    // 60 s is the longest back-off and far beyond the save pause, so a leftover retry or save
    // would have come due.
    clock.advance(60s);
    test::pumpEvents();
    EXPECT_EQ(reads().calls(), 1) << "nothing retries for the ended session";
    EXPECT_EQ(saves().calls(), 0) << "nothing of the first account is sent";

    EXPECT_FALSE(visits->presentWyrle());
    EXPECT_FALSE(visits->deferredWyrle());
    EXPECT_FALSE(visits->presentThreadId());
    EXPECT_FALSE(visits->isRetrying());
    EXPECT_EQ(visits->storedLastWyrleId(), lastVisitsW2) << "its own last wyrle";
    // t1 was open in the first session. Had that carried over, leaving it would record a visit and
    // start the loop.
    visits->leaveThread(lastVisitsT1, placeTime(300));
    EXPECT_FALSE(visits->isRetrying()) << "the thread was opened in the other session";

    readPlace();
    EXPECT_EQ(store->currentState(), PlaceState{}) << "none of the first account's visits come in";
    EXPECT_EQ(tokenAsked.mid(askedBefore), QStringList{placeOtherAccount}) << "asked only for its own user";
}

TEST_F(LastVisitsTest, LeavingTheForegroundStampsWhereTheUserIsAndSendsAtOnce)
{
    struct Change
    {
        ScenePhase from;
        ScenePhase to;
        bool leaves;
    };
    // A departure is a step out of active. Going from inactive to background is not a second one,
    // because the step to inactive has already stamped; returning, or staying active, stamps
    // nothing.
    for (const Change change : {Change{ScenePhase::active, ScenePhase::background, true},
             Change{ScenePhase::active, ScenePhase::inactive, true},
             Change{ScenePhase::inactive, ScenePhase::background, false},
             Change{ScenePhase::background, ScenePhase::active, false},
             Change{ScenePhase::active, ScenePhase::active, false}}) {
        SCOPED_TRACE(int(change.from) * 10 + int(change.to));
        // Signs the same account in anew for each row, so stamps and the open thread of the row
        // before don't carry over.
        switchTo(placeAccount);
        readPlace();
        visits->arriveAtWyrle(lastVisitsW1, placeTime(100));
        visits->arriveAtThread(lastVisitsT1, lastVisitsW1, placeTime(100));
        // Empties the store, so an unsent change or a new save after this can come from the phase
        // change alone.
        test::runTask(store->flush());
        // The route counts over all rows, so each row compares with its own start.
        const int savesBefore = saves().calls();

        visits->noteScenePhaseChange(change.from, change.to, placeTime(500));
        const PlaceState state = store->currentState();
        EXPECT_EQ(lastVisitOf(state, lastVisitsW1), change.leaves ? placeTime(500) : placeTime(100));
        EXPECT_EQ(state.threadVisits.value(lastVisitsT1), change.leaves ? placeTime(500) : placeTime(100));
        if (change.leaves) {
            // The clock has not moved since the change, so the two-second pause can't have ended
            // and the save must have been sent directly.
            ASSERT_TRUE(test::pumpUntil([&] {
                return saves().calls() == savesBefore + 1 && !store->hasUnsentChanges();
            })) << "without the pause";
        } else {
            EXPECT_FALSE(store->hasUnsentChanges());
        }
        // The place stays set although it was stamped, so the next departure has something to
        // stamp without a new arrival.
        EXPECT_EQ(visits->presentWyrle(), lastVisitsW1) << "kept";
        EXPECT_EQ(visits->presentThreadId(), lastVisitsT1);
    }
}

TEST_F(LastVisitsTest, SignOutForgetsWhatThisDeviceKeptOfTheAccountAlone)
{
    defaults.setString(QStringLiteral("lastWyrle.uid-2"), lastVisitsW2);
    readPlace();
    visits->arriveAtWyrle(lastVisitsW1, placeTime(100));
    test::runTask(store->flush());
    // Written after the read, because the store adopts such a record at its first read. Its
    // removal below is then the work of the sign-out.
    defaults.setData(QStringLiteral("lastVisits"),
        QByteArrayLiteral(
            R"({"accountId":"uid-1","wyrles":{"w1":100},"threads":{"t1":150},"lastThreadIds":{"w1":"t1"}})"));

    // This also destroys visits, and nothing replaces it, so the checks below look at the defaults
    // and the store.
    switchTo(std::nullopt);
    EXPECT_FALSE(defaults.contains(QStringLiteral("lastWyrle.uid-1")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("lastVisits")));
    EXPECT_EQ(defaults.string(QStringLiteral("lastWyrle.uid-2")), lastVisitsW2);
    EXPECT_FALSE(store) << "the place went with the session";
}

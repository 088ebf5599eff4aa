/*
 * Drives WaitingWork through two fixtures. The first scripts its collaborators and leaves each
 * listing open until the test finishes or fails it, so an account change, a reset or a
 * cancellation can fall at a chosen point of a pass. The second runs the live dependencies over a
 * fake backend and checks which turns are rehydrated and which sessions are dropped. In both, a
 * pass lists the waiting turns, hydrates those no session holds, reconciles sessions whose turn is
 * not listed, and gives its callers one Boolean.
 */
#include "services/workspace/WaitingWork.h"

#include "services/account/AccountSession.h"
#include "services/account/CurrentAccount.h"

#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace quorell;
using namespace quorell::test;
using TurnsAPI::WaitingTurn;

namespace {

// Kind and time are fixed, so two calls with the same ids give equal turns and whole lists can be
// compared with ==.
WaitingTurn waitingTurn(const QString &turnId, const QString &threadId = QStringLiteral("th"))
{
    WaitingTurn turn;
    turn.turnId = turnId;
    turn.threadId = threadId;
    turn.pending = WaitingTurn::Kind::question;
    turn.updatedAt = QStringLiteral("2024-01-02T03:04:05Z");
    return turn;
}

// Collaborators the test scripts: listings it answers by hand, hydrations
// and reconciliations that answer at once unless told to wait.
class WaitingWorkTest : public ::testing::Test
{
protected:
    WaitingWork::Dependencies scripted()
    {
        WaitingWork::Dependencies d;
        // Evaluated at call time, so a sign-in or sign-out by the test shows at the next call;
        // without a session it returns a default handle, which stands for no account.
        d.account = [this] { return session ? session->handle() : AccountHandle(); };
        d.load = [this](QString accountId, CancellationToken token) -> QCoro::Task<QList<WaitingTurn>> {
            loadAccounts.append(accountId);
            loadTokens.append(token);
            // The copy in listings and the one awaited here share their state: finishing
            // listings[n] resumes pass n. Account and token are recorded before the wait, so a
            // test can check them while the listing is still open.
            SharedCompletion<QList<WaitingTurn>> answer;
            listings.append(answer);
            co_return co_await answer.wait();
        };
        d.holdsTurn = [this](const WaitingTurn &turn) { return held.contains(turn.turnId); };
        d.hydrate = [this](WaitingTurn turn, QString accountId, CancellationToken) -> QCoro::Task<bool> {
            hydrated.append(turn.turnId + QLatin1Char('@') + accountId);
            // Runs after the call is recorded and before the gate, so a test can switch accounts
            // in the middle of a hydration.
            if (onHydrate)
                onHydrate();
            if (hydrationGate) {
                // Copied into the coroutine so that the wait does not depend on the optional
                // member, which may be replaced while this is suspended.
                const SharedCompletion<void> gate = *hydrationGate;
                co_await gate.wait();
            }
            co_return !failingTurns.contains(turn.turnId);
        };
        d.pendingSessions = [this] { return pending; };
        d.reconcile = [this](QString threadId, QString accountId, CancellationToken) -> QCoro::Task<bool> {
            reconciled.append(threadId + QLatin1Char('@') + accountId);
            co_return !failingThreads.contains(threadId);
        };
        return d;
    }

    void SetUp() override
    {
        work = std::make_unique<WaitingWork>(scripted());
        // The field carried by the signal picks the counter to increment. Only this instance is
        // connected; one that a test makes later from scripted() is not counted.
        QObject::connect(work.get(), &WaitingWork::changed, [this](WaitingWork::Field field) {
            ++(field == WaitingWork::Field::items ? itemsSignals : hasListedSignals);
        });
    }

    // Starts a refresh and lets its pass reach the listing.
    void refreshInto(TaskOutcome<bool> &out, CancellationToken token = {})
    {
        // The refresh does not reach load within the call itself. Without the pump, listings would
        // have no entry for the pass yet, and tests index it right after this returns.
        collect(work->refresh(std::move(token)), out);
        pumpEvents();
    }

    // A whole refresh whose listing answers with turns.
    bool refreshListing(const QList<WaitingTurn> &turns)
    {
        TaskOutcome<bool> out;
        refreshInto(out);
        // last() is this refresh's own listing only when no other refresh is running. Joined to a
        // running pass, it would answer that one, the follow-up listing would stay open and the
        // check of out.done would fail.
        listings.last().finish(turns);
        pumpEvents();
        EXPECT_TRUE(out.done);
        return out.value.value_or(false);
    }

    // Signs in afresh, ending the session before.
    void signInAs(const QString &accountId)
    {
        session.reset();
        // Even for an equal id this is another session, which lets a test tell the same account
        // from the same session.
        session.emplace(accountId);
    }

    std::optional<AccountSession> session{std::in_place, QStringLiteral("uid-1")};
    QList<QString> loadAccounts;
    QList<CancellationToken> loadTokens;
    QList<SharedCompletion<QList<WaitingTurn>>> listings;
    QSet<QString> held;
    // Ids for which hydrate, by turn, or reconcile, by thread, returns false; neither throws.
    QSet<QString> failingTurns;
    QSet<QString> failingThreads;
    // Unset lets hydrations answer at once; when set, those that start afterwards all wait for
    // this one completion.
    std::optional<SharedCompletion<void>> hydrationGate;
    std::function<void()> onHydrate;
    QList<QString> hydrated;
    QList<WaitingWork::PendingSession> pending;
    QList<QString> reconciled;
    int itemsSignals = 0;
    int hasListedSignals = 0;
    // Declared last so that it is destroyed first: its dependencies capture this and use the
    // members above.
    std::unique_ptr<WaitingWork> work;
};

} // namespace

// The two callers that join during the first pass share a single follow-up, so three refreshes
// make two listings, not three.
TEST_F(WaitingWorkTest, RefreshesDuringARunCauseExactlyOneMorePassWhoseResultAllGet)
{
    TaskOutcome<bool> first, second, third;
    refreshInto(first);
    EXPECT_TRUE(work->isRefreshing());
    refreshInto(second);
    refreshInto(third);
    ASSERT_EQ(listings.size(), 1) << "one task, one pass so far";

    // Makes the first pass end in false while the second will end in true, so the loop at the end
    // can tell whose result the callers were given.
    failingTurns = {QStringLiteral("t1")};
    listings[0].finish({waitingTurn(QStringLiteral("t1"))});
    pumpEvents();
    ASSERT_EQ(listings.size(), 2) << "the second pass";
    // The first caller's own pass is over, but it waits on because another pass was asked for
    // meanwhile.
    EXPECT_FALSE(first.done);

    failingTurns.clear();
    listings[1].finish({waitingTurn(QStringLiteral("t2"))});
    pumpEvents();
    EXPECT_EQ(listings.size(), 2);
    for (const TaskOutcome<bool> *out : {&first, &second, &third})
        EXPECT_EQ(out->value, true) << "the second pass's result";
    EXPECT_FALSE(work->isRefreshing());
    // t2 replaces t1: a pass puts its listing in place of the old list and does not merge the two.
    EXPECT_EQ(work->items(), QList<WaitingTurn>{waitingTurn(QStringLiteral("t2"))});

    // Idle again: the next refresh starts anew.
    EXPECT_TRUE(refreshListing({}));
    EXPECT_EQ(listings.size(), 3);
}

TEST_F(WaitingWorkTest, HeldTurnsAreListedButOnlyTheOthersAreHydrated)
{
    held = {QStringLiteral("t1")};
    const QList<WaitingTurn> turns{waitingTurn(QStringLiteral("t1")), waitingTurn(QStringLiteral("t2")),
        waitingTurn(QStringLiteral("t3"))};
    EXPECT_TRUE(refreshListing(turns));
    // The held check filters hydration alone: t1 is missing here but stays in items, in its listed
    // position.
    EXPECT_EQ(hydrated, (QList<QString>{QStringLiteral("t2@uid-1"), QStringLiteral("t3@uid-1")}));
    EXPECT_EQ(loadAccounts, QList<QString>{QStringLiteral("uid-1")});
    EXPECT_EQ(work->items(), turns);
    EXPECT_TRUE(work->hasListed());
}

TEST_F(WaitingWorkTest, HydrationsRunSideBySideAndAFailureOnlyMakesTheResultFalse)
{
    // An unfinished gate keeps every started hydration open. If they ran one after another,
    // hydrated would hold only t1 at the size check below, not two entries.
    hydrationGate = SharedCompletion<void>();
    failingTurns = {QStringLiteral("t1")};
    TaskOutcome<bool> out;
    refreshInto(out);
    listings[0].finish({waitingTurn(QStringLiteral("t1")), waitingTurn(QStringLiteral("t2"))});
    pumpEvents();
    EXPECT_EQ(hydrated.size(), 2) << "both started before either finished";
    EXPECT_FALSE(out.done);

    hydrationGate->finish();
    pumpEvents();
    EXPECT_EQ(out.value, false);
    EXPECT_EQ(work->items().size(), 2) << "the list is still accepted";
}

TEST_F(WaitingWorkTest, OnlySessionsWaitingForUnlistedTurnsAreReconciled)
{
    // Each pair is a thread and the turn it waits for. The listing returns t1, so th1 is left
    // alone, while th2 and th3 wait for turns it lacks. Marking t1 as held keeps hydration out of
    // this test.
    pending = {{QStringLiteral("th1"), QStringLiteral("t1")}, {QStringLiteral("th2"), QStringLiteral("gone")},
        {QStringLiteral("th3"), QStringLiteral("also-gone")}};
    held = {QStringLiteral("t1")};
    EXPECT_TRUE(refreshListing({waitingTurn(QStringLiteral("t1"), QStringLiteral("th1"))}));
    EXPECT_EQ(reconciled, (QList<QString>{QStringLiteral("th2@uid-1"), QStringLiteral("th3@uid-1")}));

    failingThreads = {QStringLiteral("th3")};
    // The listing is now empty, so th1's turn counts as unlisted too. The failure of th3 makes the
    // result false, but the empty list is still accepted and counts as listed.
    EXPECT_FALSE(refreshListing({}));
    EXPECT_TRUE(work->items().isEmpty());
    EXPECT_TRUE(work->hasListed());
}

TEST_F(WaitingWorkTest, AResetDuringTheListingDiscardsThePass)
{
    TaskOutcome<bool> out;
    refreshInto(out);
    // The pass is suspended in load and the session stays the same, so the reset alone must make
    // it stale. Its late answer may neither fill the list nor start a hydration.
    work->reset();
    listings[0].finish({waitingTurn(QStringLiteral("t1"))});
    pumpEvents();
    EXPECT_EQ(out.value, false);
    EXPECT_TRUE(work->items().isEmpty());
    EXPECT_FALSE(work->hasListed());
    EXPECT_TRUE(hydrated.isEmpty());
}

TEST_F(WaitingWorkTest, AnAccountChangeMeanwhileDiscardsThePassEvenAfterHydrating)
{
    const QList<WaitingTurn> before{waitingTurn(QStringLiteral("t0"))};
    ASSERT_TRUE(refreshListing(before));

    // Another account, and the same account signed out and in again: the
    // pass belongs to the session it started in.
    for (const QString &next : {QStringLiteral("uid-2"), QStringLiteral("uid-1")}) {
        // The switch happens inside hydrate, after the listing was answered. The pass therefore
        // has to check its session again before it accepts the list; a check made only after
        // listing would let t1 replace t0.
        onHydrate = [this, next] { signInAs(next); };
        EXPECT_FALSE(refreshListing({waitingTurn(QStringLiteral("t1"))})) << next.toStdString();
        EXPECT_EQ(hydrated.last(), QStringLiteral("t1@uid-1"));
        EXPECT_EQ(work->items(), before);
        onHydrate = {};
        // Each round has to begin as uid-1; left signed in as uid-2, the next pass would record
        // t1@uid-2 instead.
        signInAs(QStringLiteral("uid-1"));
    }

    // Signed out while listing: the check finds no account.
    TaskOutcome<bool> out;
    refreshInto(out);
    session.reset();
    listings.last().finish({});
    pumpEvents();
    EXPECT_EQ(out.value, false);
    // An accepted empty answer would have cleared the list, so t0 still being there shows that the
    // pass was dropped.
    EXPECT_EQ(work->items(), before);
}

TEST_F(WaitingWorkTest, NoAccountClearsTheListAndAFailedListingKeepsIt)
{
    const QList<WaitingTurn> turns{waitingTurn(QStringLiteral("t1"))};
    ASSERT_TRUE(refreshListing(turns));

    TaskOutcome<bool> failed;
    refreshInto(failed);
    // The error does not reach the caller: the refresh returns false, and the earlier list and
    // hasListed stay as they were.
    listings.last().fail(std::make_exception_ptr(SampleError()));
    pumpEvents();
    EXPECT_EQ(failed.value, false);
    EXPECT_EQ(work->items(), turns);
    EXPECT_TRUE(work->hasListed());

    // A refresh that starts without an account empties the list and clears hasListed, unlike a
    // sign-out in the middle of a listing, which leaves both alone.
    session.reset();
    TaskOutcome<bool> signedOut;
    refreshInto(signedOut);
    EXPECT_EQ(signedOut.value, false);
    EXPECT_EQ(listings.size(), 2) << "nothing listed";
    EXPECT_TRUE(work->items().isEmpty());
    EXPECT_FALSE(work->hasListed());
}

TEST_F(WaitingWorkTest, ObserversHearOnlyRealChanges)
{
    const QList<WaitingTurn> turns{waitingTurn(QStringLiteral("t1")), waitingTurn(QStringLiteral("t2"))};
    ASSERT_TRUE(refreshListing(turns));
    // The first listing changes both values from their initial state, empty and not listed, so
    // each is signalled once.
    EXPECT_EQ(itemsSignals, 1);
    EXPECT_EQ(hasListedSignals, 1);

    ASSERT_TRUE(refreshListing(turns));
    EXPECT_EQ(itemsSignals, 1) << "an equal listing";
    EXPECT_EQ(hasListedSignals, 1);

    QList<WaitingTurn> changed = turns;
    // The ids stay equal and only t2's kind changes, from question to approval; a comparison by id
    // alone would miss it.
    changed[1].pending = WaitingTurn::Kind::approval;
    ASSERT_TRUE(refreshListing(changed));
    EXPECT_EQ(itemsSignals, 2) << "every field counts";

    // The first reset drops two items and turns hasListed off, one signal each: items go from 2 to
    // 3, hasListed from 1 to 2. The second finds nothing to change and stays silent.
    work->reset();
    work->reset();
    EXPECT_EQ(itemsSignals, 3);
    EXPECT_EQ(hasListedSignals, 2);

    // Empty before any listing and empty after one are different states: hasListed turns true and
    // is signalled, while items do not change.
    ASSERT_TRUE(refreshListing({}));
    EXPECT_EQ(itemsSignals, 3) << "still empty";
    EXPECT_EQ(hasListedSignals, 3);
}

TEST_F(WaitingWorkTest, ACancelledCallerLeavesWhileTheRefreshGoesOn)
{
    CancellationSource leaving;
    TaskOutcome<bool> left, staying;
    refreshInto(left, leaving.token());
    refreshInto(staying);
    // Ends only that caller's wait. The token handed to load belongs to the shared run, so it must
    // stay uncancelled even though the caller that began the run leaves.
    leaving.cancel();
    pumpEvents();
    EXPECT_EQ(left.errorType, QStringLiteral("CancellationError"));
    EXPECT_FALSE(loadTokens[0].isCancelled());

    // The remaining caller joined during this pass, so it is still owed a follow-up and gets the
    // result of that one.
    listings[0].finish({});
    pumpEvents();
    ASSERT_EQ(listings.size(), 2) << "the second caller's pass";
    listings[1].finish({});
    pumpEvents();
    EXPECT_EQ(staying.value, true);
}

TEST_F(WaitingWorkTest, DestroyingItEndsTheRefreshItsCallersWaitFor)
{
    TaskOutcome<bool> running, notStarted;
    refreshInto(running);
    work.reset();
    EXPECT_TRUE(loadTokens[0].isCancelled());
    // The scripted load ignores its token, so an answer can still arrive after the object is gone.
    // It must lead nowhere: no hydration starts, and the caller sees a cancellation rather than a
    // value.
    listings[0].finish({waitingTurn(QStringLiteral("t1"))});
    pumpEvents();
    EXPECT_EQ(running.errorType, QStringLiteral("CancellationError"));
    EXPECT_TRUE(hydrated.isEmpty());

    // Gone before its task's first turn.
    work = std::make_unique<WaitingWork>(scripted());
    // Nothing pumps events between this line and the reset, so the task never gets as far as load;
    // listings keeps the single entry made by the first instance.
    collect(work->refresh(), notStarted);
    work.reset();
    pumpEvents();
    EXPECT_EQ(notStarted.errorType, QStringLiteral("CancellationError"));
    EXPECT_EQ(listings.size(), 1);
}

// The live collaborators against the fake backend, with live sessions the
// test keeps.
class WaitingWorkLive : public APIClientFixture
{
protected:
    WaitingWork::StreamingSessions streaming()
    {
        WaitingWork::StreamingSessions s;
        s.sessions = [this] { return sessions; };
        s.rehydrateTurnFromState = [this](QString turnId, QString threadId, QString expectedUserId,
                                       CancellationToken) -> QCoro::Task<bool> {
            rehydrated.append(turnId + QLatin1Char('/') + threadId + QLatin1Char('@') + expectedUserId);
            co_return true;
        };
        s.reconcileThread = [this](QString threadId, CancellationToken) -> QCoro::Task<void> {
            reconciledThreads.append(threadId);
            // Runs inside the call, so a test can change a session before the code under test
            // looks at it again.
            if (onReconcileThread)
                onReconcileThread();
            co_return;
        };
        s.removeSession = [this](const QString &threadId) {
            removed.append(threadId);
            // Really takes the session out, so a later refresh no longer sees it.
            sessions.removeIf([&](const WaitingWork::Session &session) { return session.threadId == threadId; });
        };
        return s;
    }

    static WaitingWork::Session approvalSession(const QString &threadId, const QString &turnId)
    {
        // Waits for turnId: it is sending and has an approval request. The other fields keep their
        // defaults, which tests then change one at a time.
        WaitingWork::Session session;
        session.threadId = threadId;
        session.isSending = true;
        session.turnId = turnId;
        session.hasApprovalRequest = true;
        return session;
    }

    void listWaiting(const QByteArray &turns)
    {
        backend.on("GET", "/api/v1/turns/waiting").always(fake::Reply::json(object("{\"turns\":" + turns + "}")));
    }

    WaitingWorkLive() { current.signIn(QStringLiteral("uid-1")); }

    CurrentAccount current{[](AccountSession &) {}};
    QList<WaitingWork::Session> sessions;
    QList<QString> rehydrated;
    QList<QString> reconciledThreads;
    QList<QString> removed;
    std::function<void()> onReconcileThread;
};

TEST_F(WaitingWorkLive, ListsTheSignedInAccountsWaitingTurns)
{
    listWaiting(R"([{"turn_id":"t1","thread_id":"th1","wyrle_id":"w1","pending":"approval",
        "updated_at":"2024-01-02T03:04:05Z"}])");
    // The streaming collaborators are left empty, and a refresh with a listed turn still has to
    // return true.
    WaitingWork work(WaitingWork::liveDependencies(*client, current.handle(), {}));

    EXPECT_TRUE(runTask(work.refresh()));
    ASSERT_EQ(work.items().size(), 1);
    EXPECT_EQ(work.items()[0].turnId, QStringLiteral("t1"));
    EXPECT_EQ(work.items()[0].pending, WaitingTurn::Kind::approval);
    EXPECT_EQ(sent().header("Authorization"), QByteArray("Bearer id-token-1"));

    // Signed out: nothing is asked and the list empties.
    signedIn.reset();
    current.signOut();
    EXPECT_FALSE(runTask(work.refresh()));
    EXPECT_TRUE(work.items().isEmpty());
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(WaitingWorkLive, TurnsASessionHoldsOrAnotherRunningTurnBusiesAreNotRehydrated)
{
    listWaiting(R"([
        {"turn_id":"t1","thread_id":"th1","pending":"approval","updated_at":"x"},
        {"turn_id":"t2","thread_id":"th2","pending":"question","updated_at":"x"},
        {"turn_id":"t3","thread_id":"th3","pending":"question","updated_at":"x"},
        {"turn_id":"t4","thread_id":"th4","pending":"question","updated_at":"x"},
        {"turn_id":"t5","thread_id":"th5","pending":"approval","updated_at":"x"}])");
    // th1 holds t1 with an approval; th2 holds t2 from an earlier run with a
    // question, not sending any more; th3 is busy with another running turn;
    // th4's other turn has ended; th5 covers t5 but asks nothing.
    WaitingWork::Session earlier;
    earlier.threadId = QStringLiteral("th2");
    earlier.turnId = QStringLiteral("t9");
    // A turn is held if it is the session's current or an earlier one and the session asks
    // something. So t2 is held although turnId is t9 and isSending is not set.
    earlier.earlierTurnIds = {QStringLiteral("t2")};
    earlier.clarificationQuestion = QStringLiteral("Which branch?");
    WaitingWork::Session busy;
    busy.threadId = QStringLiteral("th3");
    // No turnId is set: a sending session without a named turn still keeps its thread busy, so t3
    // is left alone.
    busy.isSending = true;
    // The copy keeps isSending true; besides naming t8, the terminal state is what differs from
    // th3 and frees the thread for t4.
    WaitingWork::Session ended = busy;
    ended.threadId = QStringLiteral("th4");
    ended.turnId = QStringLiteral("t8");
    ended.hasTerminalState = true;
    WaitingWork::Session quiet = approvalSession(QStringLiteral("th5"), QStringLiteral("t5"));
    // The running turn is t5 itself, so th5 is not busy with another one, and without a request it
    // does not hold t5 either. That leaves t5 to be rehydrated.
    quiet.hasApprovalRequest = false;
    sessions = {approvalSession(QStringLiteral("th1"), QStringLiteral("t1")), earlier, busy, ended, quiet};

    WaitingWork work(WaitingWork::liveDependencies(*client, current.handle(), streaming()));
    EXPECT_TRUE(runTask(work.refresh()));
    EXPECT_EQ(rehydrated, (QList<QString>{QStringLiteral("t4/th4@uid-1"), QStringLiteral("t5/th5@uid-1")}));
    EXPECT_EQ(work.items().size(), 5);
    EXPECT_TRUE(reconciledThreads.isEmpty()) << "every waiting session's turn is listed";
}

TEST_F(WaitingWorkLive, ASessionWaitingForATurnTheServerForgotIsDropped)
{
    listWaiting("[]");
    // State reads use these replies in order: 404 for t1, a turn still awaiting the user for t2,
    // then 503 for every later read.
    backend.on("GET", "/api/v1/turns/{id}/state")
        .once(fake::Reply::json(object(R"({"detail":"Turn not found"})"), 404))
        .once(fake::Reply::json(object(R"({"turn_id":"t2","thread_id":"th2","user_id":"uid-1","version":1,
            "status":"awaiting_user","state":{}})")))
        .always(fake::Reply::json(object(R"({"detail":"busy"})"), 503));
    sessions = {approvalSession(QStringLiteral("th1"), QStringLiteral("t1"))};
    WaitingWork work(WaitingWork::liveDependencies(*client, current.handle(), streaming()));

    // The empty listing lacks t1, so th1 is reconciled first. Its session still waits afterwards,
    // so the turn's state is read; the 404 removes the session, and the pass counts as a success.
    EXPECT_TRUE(runTask(work.refresh()));
    EXPECT_EQ(reconciledThreads, QList<QString>{QStringLiteral("th1")});
    EXPECT_EQ(removed, QList<QString>{QStringLiteral("th1")});
    const fake::Request &stateRead = backend.requests().last();
    EXPECT_EQ(stateRead.target, "/api/v1/turns/t1/state");
    EXPECT_EQ(stateRead.header("Authorization"), QByteArray("Bearer id-token-1"));

    // The server still knows the turn: the session stays and the pass fails.
    sessions = {approvalSession(QStringLiteral("th2"), QStringLiteral("t2"))};
    EXPECT_FALSE(runTask(work.refresh()));
    EXPECT_EQ(removed.size(), 1);
    // Any other failure of the read fails the pass too.
    EXPECT_FALSE(runTask(work.refresh()));
    EXPECT_EQ(removed.size(), 1);

    // The thread's own reconciliation settled it: no state read.
    const qsizetype requests = backend.requests().size();
    // Clears the request during the reconciliation, so the session no longer waits when it is
    // looked at again. A state read here would get the 503 and fail the pass.
    onReconcileThread = [this] { sessions.first().hasApprovalRequest = false; };
    EXPECT_TRUE(runTask(work.refresh()));
    EXPECT_EQ(backend.requests().size(), requests + 1) << "only the listing";
    EXPECT_EQ(removed.size(), 1);
}

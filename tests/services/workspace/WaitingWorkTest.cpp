#include "services/workspace/WaitingWork.h"

#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;
using TurnsAPI::WaitingTurn;

namespace {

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
        d.currentAccount = [this] { return account; };
        d.sessionGeneration = [this] { return generation; };
        d.load = [this](QString accountId, CancellationToken token) -> QCoro::Task<QList<WaitingTurn>> {
            loadAccounts.append(accountId);
            loadTokens.append(token);
            SharedCompletion<QList<WaitingTurn>> answer;
            listings.append(answer);
            co_return co_await answer.wait();
        };
        d.holdsTurn = [this](const WaitingTurn &turn) { return held.contains(turn.turnId); };
        d.hydrate = [this](WaitingTurn turn, QString accountId, CancellationToken) -> QCoro::Task<bool> {
            hydrated.append(turn.turnId + QLatin1Char('@') + accountId);
            if (onHydrate)
                onHydrate();
            if (hydrationGate) {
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
        QObject::connect(work.get(), &WaitingWork::itemsChanged, [this] { ++itemsSignals; });
        QObject::connect(work.get(), &WaitingWork::hasListedChanged, [this] { ++hasListedSignals; });
    }

    // Starts a refresh and lets its pass reach the listing.
    void refreshInto(TaskOutcome<bool> &out, CancellationToken token = {})
    {
        collect(work->refresh(std::move(token)), out);
        pumpEvents();
    }

    // A whole refresh whose listing answers with turns.
    bool refreshListing(const QList<WaitingTurn> &turns)
    {
        TaskOutcome<bool> out;
        refreshInto(out);
        listings.last().finish(turns);
        pumpEvents();
        EXPECT_TRUE(out.done);
        return out.value.value_or(false);
    }

    std::optional<QString> account = QStringLiteral("uid-1");
    qint64 generation = 1;
    QList<QString> loadAccounts;
    QList<CancellationToken> loadTokens;
    QList<SharedCompletion<QList<WaitingTurn>>> listings;
    QSet<QString> held;
    QSet<QString> failingTurns;
    QSet<QString> failingThreads;
    std::optional<SharedCompletion<void>> hydrationGate;
    std::function<void()> onHydrate;
    QList<QString> hydrated;
    QList<WaitingWork::PendingSession> pending;
    QList<QString> reconciled;
    int itemsSignals = 0;
    int hasListedSignals = 0;
    std::unique_ptr<WaitingWork> work;
};

} // namespace

TEST_F(WaitingWorkTest, RefreshesDuringARunCauseExactlyOneMorePassWhoseResultAllGet)
{
    TaskOutcome<bool> first, second, third;
    refreshInto(first);
    EXPECT_TRUE(work->isRefreshing());
    refreshInto(second);
    refreshInto(third);
    ASSERT_EQ(listings.size(), 1) << "one task, one pass so far";

    failingTurns = {QStringLiteral("t1")};
    listings[0].finish({waitingTurn(QStringLiteral("t1"))});
    pumpEvents();
    ASSERT_EQ(listings.size(), 2) << "the second pass";
    EXPECT_FALSE(first.done);

    failingTurns.clear();
    listings[1].finish({waitingTurn(QStringLiteral("t2"))});
    pumpEvents();
    EXPECT_EQ(listings.size(), 2);
    for (const TaskOutcome<bool> *out : {&first, &second, &third})
        EXPECT_EQ(out->value, true) << "the second pass's result";
    EXPECT_FALSE(work->isRefreshing());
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
    EXPECT_EQ(hydrated, (QList<QString>{QStringLiteral("t2@uid-1"), QStringLiteral("t3@uid-1")}));
    EXPECT_EQ(loadAccounts, QList<QString>{QStringLiteral("uid-1")});
    EXPECT_EQ(work->items(), turns);
    EXPECT_TRUE(work->hasListed());
}

TEST_F(WaitingWorkTest, HydrationsRunSideBySideAndAFailureOnlyMakesTheResultFalse)
{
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
    pending = {{QStringLiteral("th1"), QStringLiteral("t1")}, {QStringLiteral("th2"), QStringLiteral("gone")},
        {QStringLiteral("th3"), QStringLiteral("also-gone")}};
    held = {QStringLiteral("t1")};
    EXPECT_TRUE(refreshListing({waitingTurn(QStringLiteral("t1"), QStringLiteral("th1"))}));
    EXPECT_EQ(reconciled, (QList<QString>{QStringLiteral("th2@uid-1"), QStringLiteral("th3@uid-1")}));

    failingThreads = {QStringLiteral("th3")};
    EXPECT_FALSE(refreshListing({}));
    EXPECT_TRUE(work->items().isEmpty());
    EXPECT_TRUE(work->hasListed());
}

TEST_F(WaitingWorkTest, AResetDuringTheListingDiscardsThePass)
{
    TaskOutcome<bool> out;
    refreshInto(out);
    work->reset();
    listings[0].finish({waitingTurn(QStringLiteral("t1"))});
    pumpEvents();
    EXPECT_EQ(out.value, false);
    EXPECT_TRUE(work->items().isEmpty());
    EXPECT_FALSE(work->hasListed());
    EXPECT_TRUE(hydrated.isEmpty());
}

TEST_F(WaitingWorkTest, AnAccountOrGenerationChangeMeanwhileDiscardsThePassEvenAfterHydrating)
{
    const QList<WaitingTurn> before{waitingTurn(QStringLiteral("t0"))};
    ASSERT_TRUE(refreshListing(before));

    for (const auto &change : std::vector<std::function<void()>>{
             [this] { account = QStringLiteral("uid-2"); }, [this] { ++generation; }}) {
        onHydrate = change;
        EXPECT_FALSE(refreshListing({waitingTurn(QStringLiteral("t1"))}));
        EXPECT_EQ(hydrated.last(), QStringLiteral("t1@uid-1"));
        EXPECT_EQ(work->items(), before);
        onHydrate = {};
        account = QStringLiteral("uid-1");
    }

    // Signed out while listing: the check finds no account.
    TaskOutcome<bool> out;
    refreshInto(out);
    account.reset();
    listings.last().finish({});
    pumpEvents();
    EXPECT_EQ(out.value, false);
    EXPECT_EQ(work->items(), before);
}

TEST_F(WaitingWorkTest, NoAccountClearsTheListAndAFailedListingKeepsIt)
{
    const QList<WaitingTurn> turns{waitingTurn(QStringLiteral("t1"))};
    ASSERT_TRUE(refreshListing(turns));

    TaskOutcome<bool> failed;
    refreshInto(failed);
    listings.last().fail(std::make_exception_ptr(SampleError()));
    pumpEvents();
    EXPECT_EQ(failed.value, false);
    EXPECT_EQ(work->items(), turns);
    EXPECT_TRUE(work->hasListed());

    account.reset();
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
    EXPECT_EQ(itemsSignals, 1);
    EXPECT_EQ(hasListedSignals, 1);

    ASSERT_TRUE(refreshListing(turns));
    EXPECT_EQ(itemsSignals, 1) << "an equal listing";
    EXPECT_EQ(hasListedSignals, 1);

    QList<WaitingTurn> changed = turns;
    changed[1].pending = WaitingTurn::Kind::approval;
    ASSERT_TRUE(refreshListing(changed));
    EXPECT_EQ(itemsSignals, 2) << "every field counts";

    work->reset();
    work->reset();
    EXPECT_EQ(itemsSignals, 3);
    EXPECT_EQ(hasListedSignals, 2);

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
    leaving.cancel();
    pumpEvents();
    EXPECT_EQ(left.errorType, QStringLiteral("CancellationError"));
    EXPECT_FALSE(loadTokens[0].isCancelled());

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
    listings[0].finish({waitingTurn(QStringLiteral("t1"))});
    pumpEvents();
    EXPECT_EQ(running.errorType, QStringLiteral("CancellationError"));
    EXPECT_TRUE(hydrated.isEmpty());

    // Gone before its task's first turn.
    work = std::make_unique<WaitingWork>(scripted());
    collect(work->refresh(), notStarted);
    work.reset();
    pumpEvents();
    EXPECT_EQ(notStarted.errorType, QStringLiteral("CancellationError"));
    EXPECT_EQ(listings.size(), 1);
}

using WaitingWorkLive = APIClientFixture;

TEST_F(WaitingWorkLive, ListsTheSignedInAccountsWaitingTurns)
{
    backend.on("GET", "/api/v1/turns/waiting")
        .always(fake::Reply::json(object(R"({"turns":[{"turn_id":"t1","thread_id":"th1","wyrle_id":"w1",
            "pending":"approval","updated_at":"2024-01-02T03:04:05Z"}]})")));
    WaitingWork work(WaitingWork::liveDependencies(*client, [this] { return signedIn; }, [] { return qint64(7); }));

    EXPECT_TRUE(runTask(work.refresh()));
    ASSERT_EQ(work.items().size(), 1);
    EXPECT_EQ(work.items()[0].turnId, QStringLiteral("t1"));
    EXPECT_EQ(work.items()[0].pending, WaitingTurn::Kind::approval);
    EXPECT_EQ(sent().header("Authorization"), QByteArray("Bearer id-token-1"));

    // Signed out: nothing is asked and the list empties.
    signedIn.reset();
    EXPECT_FALSE(runTask(work.refresh()));
    EXPECT_TRUE(work.items().isEmpty());
    EXPECT_EQ(backend.requests().size(), 1);
}

/*
 * Checks how a ChangeFeedClient turns marked scopes into refreshes: order, slot limit, repeats,
 * back-off, spacing between refreshes and the moment the cursor is saved. Scopes are put in with
 * markPending() or restartFromCursor(), and a drain then starts those that are due. A refresh
 * answers at once through outcomeFor, or is held until the test answers it, which lets a test mark
 * more work, switch accounts or destroy the client in between. Lag, age and retry times come from
 * the FakeClock, so the log lines can be compared exactly.
 */
#include "services/changefeed/ChangeFeedClient.h"

#include "tests/services/changefeed/ChangeFeedClientTestFixture.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

QString schedulerId(const char *text)
{
    return QString::fromUtf8(text);
}

const SyncScope threadsOfW1 = SyncScope::wyrleThreads(QStringLiteral("w1"));

} // namespace

// The refresh scheduler of a client signed in as user-a.
class ChangeFeedClientScheduler : public ChangeFeedClientTest
{
protected:
    void SetUp() override
    {
        ChangeFeedClientTest::SetUp();
        // These tests neither activate the client nor poll, so the account has to be taken over
        // here. Without it the client would have no account to save the cursor under.
        client->syncAccount();
    }

    // Starts a drain that the test drives by answering its refreshes.
    void startDrain(TaskOutcome<void> &out)
    {
        // The drain writes its end into out, so out has to outlive it. Settling runs it up to its
        // first held refresh, or to its end if nothing can start.
        collect(client->drainRefreshes(), out);
        settle();
    }

    // Waits for the whole drain, so it suits refreshes that answer by themselves. With
    // holdRefreshes set, a started refresh would wait for an answer that the blocked test cannot
    // give.
    void drainToEnd() { runTask(client->drainRefreshes()); }

    // A reload of an open screen that waits for the test's answer.
    ChangeFeedClient::Reload heldReload(QList<SharedCompletion<RefreshOutcome>> &answers)
    {
        // Keeps a reference to answers, so the list has to live as long as the reload may be
        // called. The cancellation token is ignored: only finish() ends the wait.
        return [&answers](CancellationToken) -> QCoro::Task<RefreshOutcome> {
            SharedCompletion<RefreshOutcome> answer;
            answers.append(answer);
            co_return co_await answer.wait();
        };
    }

    static ChangeFeedClient::Reload reloadAnswering(RefreshOutcome outcome)
    {
        return [outcome](CancellationToken) -> QCoro::Task<RefreshOutcome> { co_return outcome; };
    }

    SyncLogLines log;
};

TEST_F(ChangeFeedClientScheduler, AScopeKeepsItsFirstMarkAndItsHighestSequence)
{
    const Clock::Instant first = clock.monotonicNow();
    client->markPending({threadsOfW1}, 5);
    clock.advance(1000ms);
    client->markPending({threadsOfW1, SyncScope::activity()}, 9);
    clock.advance(1500ms);
    client->markPending({threadsOfW1}, 7);
    // The marks come at 0, 1000 and 2500 ms with sequences 5, 9 and 7. The time stays at the first
    // and the sequence at the maximum, so a late lower number does not lower it.
    EXPECT_EQ(client->state().pending.value(threadsOfW1), first);
    EXPECT_EQ(client->state().pendingSeq.value(threadsOfW1), 9);
    EXPECT_TRUE(refreshCalls.isEmpty()) << "marking starts nothing";

    outcomeFor = [](const SyncScope &scope) {
        return scope == SyncScope::activity() ? RefreshOutcome::deferred : RefreshOutcome::applied;
    };
    drainToEnd();
    // The lag runs from the first mark: 2500 - 0 ms. The activity scope was first marked at 1000
    // ms, which gives its age of 1500 ms; being deferred, it stays pending.
    EXPECT_TRUE(log.lines().contains(u"info: refresh wyrleThreads applied lag_ms=2500 seq=9"))
        << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.lines().contains(u"info: refresh activity deferred pending_age_ms=1500"));
    EXPECT_FALSE(client->state().pending.contains(threadsOfW1));
    EXPECT_FALSE(client->state().pendingSeq.contains(threadsOfW1));
    EXPECT_TRUE(client->state().pending.contains(SyncScope::activity()));
    EXPECT_TRUE(client->state().inFlight.isEmpty());
    EXPECT_EQ(client->state().activeRefreshes, 0);
}

TEST_F(ChangeFeedClientScheduler, RestartFromCursorMarksRetainedScopesAndOpenThreadsWithoutSequence)
{
    retained = {SyncScope::activity(), threadsOfW1};
    client->registerOpenThread(schedulerId("t1"), reloadAnswering(RefreshOutcome::applied));
    // A second screen of the same thread adds no second scope, since pending is keyed by the
    // scope.
    client->registerOpenThread(schedulerId("t1"), reloadAnswering(RefreshOutcome::applied));
    const ChangeFeedStoredCursor restart{.cursor = 30, .epoch = schedulerId("e2")};
    client->restartFromCursor(restart);

    EXPECT_EQ(client->state().cursor, restart);
    EXPECT_FALSE(client->state().isResyncing);
    EXPECT_EQ(QSet<SyncScope>(client->state().pending.keyBegin(), client->state().pending.keyEnd()),
        (QSet<SyncScope>{SyncScope::activity(), threadsOfW1, SyncScope::openThread(schedulerId("t1"))}));
    // A restart is not caused by a particular change row, so there is no sequence to remember; the
    // log then prints seq=0.
    EXPECT_TRUE(client->state().pendingSeq.isEmpty());

    drainToEnd();
    EXPECT_TRUE(log.lines().contains(u"info: refresh activity applied lag_ms=0 seq=0"));
    EXPECT_TRUE(log.lines().contains(u"info: refresh openThread applied lag_ms=0 seq=0"));
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(u"t1") || line.contains(u"w1")) << "ids never reach the log: " << line.toStdString();
}

TEST_F(ChangeFeedClientScheduler, AMarkDuringARefreshRunsItAgainInTheSameSlot)
{
    holdRefreshes = true;
    client->markPending({threadsOfW1}, 1);
    TaskOutcome<void> drain;
    startDrain(drain);
    ASSERT_EQ(heldCalls().size(), 1);

    clock.advance(1000ms);
    // The running refresh may already have read its data before change 2, so its success cannot
    // settle this mark. The scope goes into dirty, which asks for another run.
    client->markPending({threadsOfW1}, 2);
    EXPECT_TRUE(client->state().dirty.contains(threadsOfW1));
    answer(threadsOfW1, RefreshOutcome::applied);
    settle();
    // The log reports sequence 1, the one the run started with, and not the 2 that arrived while
    // it was running.
    EXPECT_EQ(log.lines(), QStringList{u"info: refresh wyrleThreads applied lag_ms=1000 seq=1"_qs});
    ASSERT_EQ(heldCalls().size(), 1) << "the second call of the same slot";
    EXPECT_EQ(client->state().activeRefreshes, 1);
    EXPECT_TRUE(client->state().pending.contains(threadsOfW1));
    EXPECT_FALSE(client->state().dirty.contains(threadsOfW1));

    clock.advance(1000ms);
    answer(threadsOfW1, RefreshOutcome::applied);
    settle();
    // The lag is 2000 ms and not 1000 although the second mark came at 1000 ms: the scope never
    // left pending, so its first mark at 0 still counts.
    EXPECT_EQ(log.lines().last(), u"info: refresh wyrleThreads applied lag_ms=2000 seq=2");
    EXPECT_FALSE(client->state().pending.contains(threadsOfW1));
    EXPECT_EQ(client->state().activeRefreshes, 0);
    EXPECT_TRUE(drain.done);
}

TEST_F(ChangeFeedClientScheduler, AMarkDuringARefreshThatFailsIsDroppedAtRelease)
{
    holdRefreshes = true;
    client->markPending({threadsOfW1}, 1);
    TaskOutcome<void> drain;
    startDrain(drain);
    client->markPending({threadsOfW1}, 2);
    answer(threadsOfW1, RefreshOutcome::failed);
    settle();

    EXPECT_EQ(log.lines(), QStringList{u"error: refresh wyrleThreads failed pending_age_ms=0 retry_in_s=20"_qs});
    EXPECT_EQ(refreshCalls.size(), 1);
    EXPECT_TRUE(drain.done) << "a failed scope is not retried by its own drain";
    EXPECT_TRUE(client->state().pending.contains(threadsOfW1));
    // The dirty flag can go because the scope stays pending anyway; the retry 20 s later will
    // cover the second mark as well.
    EXPECT_TRUE(client->state().dirty.isEmpty());
    EXPECT_TRUE(client->state().inFlight.isEmpty());
    EXPECT_EQ(client->state().refreshFailures.value(threadsOfW1),
        (ChangeFeedState::RefreshFailure{.count = 1, .retryAt = clock.monotonicNow() + 20s}));
}

TEST_F(ChangeFeedClientScheduler, AtMostFourRefreshesRunOldestFirst)
{
    holdRefreshes = true;
    QList<SyncScope> scopes;
    for (const char *wyrle : {"a", "b", "c", "d", "e", "f"}) {
        scopes.append(SyncScope::wyrleThreads(schedulerId(wyrle)));
        client->markPending({scopes.last()}, std::nullopt);
        // One millisecond between marks gives each scope its own age, so oldest first has a single
        // correct order, a to f.
        clock.advance(1ms);
    }
    TaskOutcome<void> drain;
    startDrain(drain);
    EXPECT_EQ(refreshedScopes(), scopes.mid(0, 4));
    EXPECT_EQ(client->state().activeRefreshes, 4);

    // Freeing c's slot lets e in, and a's deferral then lets f in. The outcome does not matter for
    // this: a slot is free again once its refresh has ended.
    answer(scopes[2], RefreshOutcome::applied);
    settle();
    EXPECT_EQ(refreshedScopes(), scopes.mid(0, 5));
    answer(scopes[0], RefreshOutcome::deferred);
    settle();
    EXPECT_EQ(refreshedScopes(), scopes);
    EXPECT_EQ(client->state().activeRefreshes, 4);

    for (const SyncScope &scope : {scopes[1], scopes[3], scopes[4], scopes[5]})
        answer(scope, RefreshOutcome::applied);
    settle();
    EXPECT_TRUE(drain.done);
    EXPECT_EQ(refreshCalls.size(), 6) << "the deferred scope is not started twice by one drain";
    // Scope a remains pending after its deferral and is left for a later drain; retrying it here
    // could keep this drain running without end.
    EXPECT_EQ(QList<SyncScope>(client->state().pending.keyBegin(), client->state().pending.keyEnd()),
        QList<SyncScope>{scopes[0]});
    EXPECT_EQ(client->state().activeRefreshes, 0);
}

TEST_F(ChangeFeedClientScheduler, ADrainFindingEverySlotTakenEndsAtOnce)
{
    holdRefreshes = true;
    QList<SyncScope> scopes;
    for (const char *wyrle : {"a", "b", "c", "d"})
        scopes.append(SyncScope::wyrleThreads(schedulerId(wyrle)));
    client->markPending(QSet<SyncScope>(scopes.cbegin(), scopes.cend()), std::nullopt);
    TaskOutcome<void> first;
    startDrain(first);
    ASSERT_EQ(heldCalls().size(), 4);

    // Marked after the first drain had filled its four slots, so that drain can find it only by
    // looking at pending again when one of its refreshes ends.
    const SyncScope fifth = SyncScope::roles(schedulerId("a"));
    client->markPending({fifth}, std::nullopt);
    TaskOutcome<void> second;
    startDrain(second);
    EXPECT_TRUE(second.done);
    EXPECT_EQ(refreshCalls.size(), 4);

    // The first drain is woken by its own refresh and takes the freed slot.
    answer(scopes[0], RefreshOutcome::applied);
    settle();
    EXPECT_EQ(refreshedScopes().last(), fifth);
    for (const SyncScope &scope : {scopes[1], scopes[2], scopes[3], fifth})
        answer(scope, RefreshOutcome::applied);
    settle();
    EXPECT_TRUE(first.done);
}

TEST_F(ChangeFeedClientScheduler, FailuresBackOffTwentyFortySixtySeconds)
{
    outcomeFor = [](const SyncScope &) { return RefreshOutcome::failed; };
    client->markPending({threadsOfW1}, std::nullopt);
    // Starting at 0 s, the attempts fall at 0, 20, 60 and 120 s, which are also the pending ages
    // logged, in milliseconds. The wait stops growing at 60 s.
    for (const std::chrono::seconds wait : {20s, 40s, 60s, 60s}) {
        drainToEnd();
        EXPECT_EQ(log.lines().last(),
            QStringLiteral("error: refresh wyrleThreads failed pending_age_ms=%1 retry_in_s=%2")
                .arg(std::chrono::duration_cast<std::chrono::milliseconds>(clock.monotonicNow()
                    - client->state().pending.value(threadsOfW1))
                         .count())
                .arg(wait.count()));
        // Not before its time, then at once.
        clock.advance(wait - 1ms);
        // One millisecond early the drain finds the scope not yet due and returns without a
        // refresh. Four calls at the end, one for each round, confirm that these extra drains
        // started nothing.
        drainToEnd();
        clock.advance(1ms);
    }
    EXPECT_EQ(refreshCalls.size(), 4);
    EXPECT_EQ(client->state().refreshFailures.value(threadsOfW1).count, 4);

    outcomeFor = [](const SyncScope &) { return RefreshOutcome::applied; };
    drainToEnd();
    // Success removes the failure record, not just the retry time, so the next failure starts the
    // series again at 20 s.
    EXPECT_FALSE(client->state().refreshFailures.contains(threadsOfW1));
    outcomeFor = [](const SyncScope &) { return RefreshOutcome::failed; };
    client->markPending({threadsOfW1}, std::nullopt);
    drainToEnd();
    EXPECT_TRUE(log.lines().last().endsWith(u"retry_in_s=20")) << log.lines().last().toStdString();
}

TEST_F(ChangeFeedClientScheduler, AScopeBackingOffIsSkippedWhileOthersStart)
{
    outcomeFor = [](const SyncScope &scope) {
        return scope == threadsOfW1 ? RefreshOutcome::failed : RefreshOutcome::applied;
    };
    client->markPending({threadsOfW1}, std::nullopt);
    drainToEnd();
    clock.advance(10s);
    client->markPending({SyncScope::wyrles()}, std::nullopt);
    drainToEnd();
    // At 10 s the older scope is still waiting for its retry at 20 s. It comes first by age but
    // must not hold back the newer one.
    EXPECT_EQ(refreshedScopes(), (QList<SyncScope>{threadsOfW1, SyncScope::wyrles()}));
    clock.advance(10s);
    drainToEnd();
    EXPECT_EQ(refreshedScopes().last(), threadsOfW1);
}

TEST_F(ChangeFeedClientScheduler, ARefreshThatThrowsCountsAsFailedAndFreesItsSlot)
{
    // The exception leaves the callable in place of an outcome. The slot count and inFlight have
    // to be cleared on this path too, otherwise the scope would block a slot for good.
    onRefresh = [](const SyncScope &) { throw SampleError(); };
    client->markPending({threadsOfW1}, std::nullopt);
    drainToEnd();
    EXPECT_EQ(log.lines(), QStringList{u"error: refresh wyrleThreads failed pending_age_ms=0 retry_in_s=20"_qs});
    EXPECT_EQ(client->state().activeRefreshes, 0);
    EXPECT_TRUE(client->state().inFlight.isEmpty());
}

TEST_F(ChangeFeedClientScheduler, BootstrapsStartAtLeastSixtySecondsApart)
{
    client->markPending({SyncScope::bootstrap()}, std::nullopt);
    drainToEnd();
    clock.advance(10s);
    client->markPending({SyncScope::bootstrap()}, std::nullopt);
    drainToEnd();
    EXPECT_EQ(refreshCalls.size(), 1);
    // The attempt at 10 s is refused before the refresh callable is reached, so the count stays at
    // 1. It is a deferral, not a failure, and no back-off is added.
    EXPECT_EQ(log.lines().last(), u"info: refresh bootstrap deferred");
    EXPECT_TRUE(client->state().pending.contains(SyncScope::bootstrap()));
    EXPECT_EQ(client->state().activeRefreshes, 0);

    clock.advance(49s);
    drainToEnd();
    EXPECT_EQ(refreshCalls.size(), 1);
    clock.advance(1s);
    drainToEnd();
    EXPECT_EQ(refreshCalls.size(), 2);
    // The second bootstrap starts exactly 60 s after the first. Its lag is 50000 ms because the
    // mark was made at 10 s.
    EXPECT_EQ(log.lines().last(), u"info: refresh bootstrap applied lag_ms=50000 seq=0");
}

TEST_F(ChangeFeedClientScheduler, APlaceRefreshWaitsFiveSecondsAfterThePreviousOneInItsSlot)
{
    client->markPending({SyncScope::place()}, std::nullopt);
    drainToEnd();
    clock.advance(1s);
    client->markPending({SyncScope::place()}, std::nullopt);
    TaskOutcome<void> drain;
    startDrain(drain);
    EXPECT_EQ(refreshCalls.size(), 1);
    EXPECT_EQ(client->state().activeRefreshes, 1) << "the wait holds the slot";
    EXPECT_TRUE(client->state().inFlight.contains(SyncScope::place()));

    // The first refresh was at 0 s and the drain began at 1 s, so 4 s remain. At 4999 ms the
    // refresh is still waiting, and one more millisecond releases it. Unlike a bootstrap, it waits
    // inside the drain instead of being deferred.
    clock.advance(3999ms);
    settle();
    EXPECT_EQ(refreshCalls.size(), 1);
    clock.advance(1ms);
    settle();
    EXPECT_EQ(refreshCalls.size(), 2);
    EXPECT_TRUE(drain.done);
}

TEST_F(ChangeFeedClientScheduler, AnOpenThreadWithoutAScreenIsAppliedAndRememberedForItsNextScreen)
{
    const QString thread = schedulerId("t1");
    client->markPending({SyncScope::openThread(thread)}, std::nullopt);
    drainToEnd();
    EXPECT_TRUE(client->state().pending.isEmpty());
    // With no screen there is nothing to reload, so the scope is settled straight away. The thread
    // is remembered as missed only if a screen of it was registered before, as happens further
    // down.
    EXPECT_TRUE(client->state().missedWhileHidden.isEmpty()) << "never registered";
    EXPECT_TRUE(refreshCalls.isEmpty()) << "open threads are not the refresh callable's";

    const auto shown = client->registerOpenThread(thread, reloadAnswering(RefreshOutcome::applied));
    EXPECT_FALSE(shown.missedChanges);
    client->unregisterOpenThread(shown.token);
    EXPECT_TRUE(client->openThreads().isEmpty());

    client->markPending({SyncScope::openThread(thread)}, std::nullopt);
    drainToEnd();
    EXPECT_EQ(client->state().missedWhileHidden, QSet<QString>{thread});
    // Registering hands over the remembered miss and clears it, so the next screen of the same
    // thread is told of none.
    EXPECT_TRUE(client->registerOpenThread(thread, reloadAnswering(RefreshOutcome::applied)).missedChanges);
    EXPECT_FALSE(client->registerOpenThread(thread, reloadAnswering(RefreshOutcome::applied)).missedChanges);
}

TEST_F(ChangeFeedClientScheduler, ScreensOfOneThreadReloadOneAfterAnother)
{
    const QString thread = schedulerId("t1");
    QList<SharedCompletion<RefreshOutcome>> answers;
    client->registerOpenThread(thread, heldReload(answers));
    client->registerOpenThread(thread, heldReload(answers));
    client->registerOpenThread(schedulerId("t2"), heldReload(answers));

    // Each case gives the answers of the two screens and the outcome logged for the scope. A
    // failure or a deferral of either screen outweighs the other's success, and the second screen
    // is reloaded even after the first has failed.
    const struct
    {
        RefreshOutcome first;
        RefreshOutcome second;
        const char *lineStart;
    } cases[] = {
        {RefreshOutcome::failed, RefreshOutcome::applied, "error: refresh openThread failed "},
        {RefreshOutcome::applied, RefreshOutcome::deferred, "info: refresh openThread deferred "},
        {RefreshOutcome::applied, RefreshOutcome::applied, "info: refresh openThread applied "},
    };
    for (const auto &c : cases) {
        answers.clear();
        // The first case leaves a back-off of 20 s behind; a minute later the scope is due again
        // and the next drain may start it.
        clock.advance(60s);
        client->markPending({SyncScope::openThread(thread)}, std::nullopt);
        TaskOutcome<void> drain;
        startDrain(drain);
        ASSERT_EQ(answers.size(), 1) << "one reload at a time, of this thread only";
        answers[0].finish(c.first);
        settle();
        ASSERT_EQ(answers.size(), 2);
        answers[1].finish(c.second);
        settle();
        EXPECT_TRUE(drain.done);
        EXPECT_TRUE(log.lines().last().startsWith(QString::fromUtf8(c.lineStart))) << log.lines().last().toStdString();
    }
}

TEST_F(ChangeFeedClientScheduler, TheCursorIsStoredOnceNothingIsPending)
{
    const ChangeFeedStoredCursor restart{.cursor = 30, .epoch = schedulerId("e2")};
    retained = {SyncScope::activity()};
    client->restartFromCursor(restart);
    // The retained scope is still pending, so storing position 30 now would record changes that
    // have not been refreshed yet.
    client->persistCursorIfSettled();
    EXPECT_TRUE(saves.isEmpty());

    drainToEnd();
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0], std::make_pair(schedulerId("user-a"), restart));
    EXPECT_EQ(client->state().persistedCursor, restart);
    // The position equals persistedCursor, so neither this call nor the empty drain after it
    // writes it again.
    client->persistCursorIfSettled();
    drainToEnd();
    EXPECT_EQ(saves.size(), 1);

    signedIn.reset();
    client->syncAccount();
    client->persistCursorIfSettled();
    EXPECT_EQ(saves.size(), 1);
}

TEST_F(ChangeFeedClientScheduler, ARefreshEndingAfterAnAccountSwitchTouchesNothing)
{
    holdRefreshes = true;
    client->markPending({threadsOfW1, SyncScope::place()}, 4);
    TaskOutcome<void> drain;
    startDrain(drain);
    ASSERT_EQ(heldCalls().size(), 2);

    signedIn = schedulerId("user-b");
    client->syncAccount();
    // Taken after the switch, so comparing with it later shows that the old refreshes change
    // nothing: no pending scope, failure record or slot count of the new account.
    const ChangeFeedState afterSwitch = client->state();
    log.lines().clear();
    // One failure and one success are delivered late, since they would touch different parts of
    // the state: a failure adds a back-off, a success removes a pending scope and may save the
    // cursor.
    answer(threadsOfW1, RefreshOutcome::failed);
    answer(SyncScope::place(), RefreshOutcome::applied);
    settle();
    EXPECT_TRUE(drain.done);
    EXPECT_EQ(client->state(), afterSwitch);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(ChangeFeedClientScheduler, AClientDestroyedMidDrainLeavesItsRefreshesToEndQuietly)
{
    holdRefreshes = true;
    client->markPending({threadsOfW1, SyncScope::place()}, std::nullopt);
    clock.advance(1s);
    TaskOutcome<void> drain;
    startDrain(drain);
    ASSERT_EQ(heldCalls().size(), 2);

    // Both refreshes are suspended while their client goes away. When they resume they must not
    // use it; the drain still has to finish, and no outcome is logged.
    client.reset();
    answer(threadsOfW1, RefreshOutcome::applied);
    answer(SyncScope::place(), RefreshOutcome::failed);
    settle();
    EXPECT_TRUE(drain.done);
    EXPECT_TRUE(log.lines().isEmpty());
}

/*
 * Drives a SlackAnswersStore through a fake transport whose replies are held until a test releases
 * them, so overlapping requests can be answered in any chosen order. Each transport call is logged
 * with its account and then waits in a reply queue, where a test succeeds or fails it by its index
 * in sending order. The tests start a store task, release the replies it waits for, run the task
 * to its end, and then check the store's state, the log and the announcements. A reply must be
 * released before the task that needs it is run, and the indices keep counting when a new session
 * begins.
 */
#include "services/slack/SlackAnswersStore.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "services/account/AccountSession.h"
#include "tests/services/HeldReplies.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAnnouncer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

// The day changes only the expiry, so two replies that are both on can still be told apart, as
// with days 8 and 9 in the last test.
SlackAnswers answering(bool on, int day = 1)
{
    return {.on = on, .expiresAt = QDateTime(QDate(2026, 3, day), QTime(10, 0), Qt::UTC)};
}

SlackAnsweringWyrle answeringWyrle(const char *id)
{
    return {.wyrleId = QString::fromUtf8(id),
        .wyrleName = QStringLiteral("Wyrle"),
        .expiresAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC)};
}

// The log shows this item as "connected_app/app-1", while announcements use its name.
const SlackAnswersStore::HoldItem kLinear{.kind = QStringLiteral("connected_app"),
    .id = QStringLiteral("app-1"),
    .name = QStringLiteral("Linear")};

const QString kSwitchFailed = QStringLiteral("Couldn't change Answer from Slack. Try again.");

// Owns the session, the held replies and the logs for one test. The store lives in the session,
// and the fixture only points to it.
class SlackAnswersStoreTest : public ::testing::Test
{
protected:
    SlackAnswersStoreTest() { signIn(QStringLiteral("user-a")); }

    // A new session for userId, with its store.
    void signIn(const QString &userId)
    {
        // The earlier session ends here, which leaves the store pointer dangling until it is set
        // again below.
        session.reset();
        session.emplace(userId);
        store = &session->make<SlackAnswersStore>(SlackAnswersStore::Dependencies{
            .session = *session,
            .transport = {
                .load =
                    [this](QString wyrleId, QString account) {
                        // The call is logged when it is sent, before any reply exists, so a test
                        // can check the log while the request is still waiting.
                        record(QStringLiteral("load ") + wyrleId, account);
                        return loads.next();
                    },
                .setAnswering =
                    [this](QString wyrleId, bool on, QString account) {
                        record((on ? QStringLiteral("on ") : QStringLiteral("off ")) + wyrleId, account);
                        return changes.next();
                    },
                .renew =
                    [this](QString wyrleId, QString account) {
                        record(QStringLiteral("renew ") + wyrleId, account);
                        return renewals.next();
                    },
                .changeHold =
                    [this](QString wyrleId, SlackAnswersStore::HoldItem item, bool holding, QString account) {
                        record((holding ? QStringLiteral("hold ") : QStringLiteral("release ")) + wyrleId + u' '
                                + item.kind + u'/' + item.id,
                            account);
                        // Hold changes share one queue with switches, so an index into changes
                        // counts both kinds in the order they were sent.
                        return changes.next();
                    },
                .listAnswering =
                    [this](QString account) {
                        record(QStringLiteral("list"), account);
                        return lists.next();
                    },
            },
            .clock = clock,
            .announcer = announcer,
        });
    }

    void record(const QString &call, const QString &account)
    {
        // Both lists grow together, so the same index in each means the same call. The sign-out
        // test relies on this when it cuts accounts at the earlier size of sent.
        sent.append(call);
        accounts.append(account);
    }

    // Loads the answering list with the given wyrles.
    void loadList(QList<SlackAnsweringWyrle> wyrles)
    {
        // A QCoro task runs at once up to its first wait, so the list request is already queued
        // when the next line answers the newest one.
        QCoro::Task<void> loading = store->loadAnsweringWyrles();
        lists.succeed(lists.count() - 1, std::move(wyrles));
        runTask(std::move(loading));
    }

    QStringList sent;
    // Whom each call was for.
    QStringList accounts;
    HeldReplies<SlackAnswers> loads;
    HeldReplies<SlackAnswers> changes;
    HeldReplies<SlackAnswers> renewals;
    HeldReplies<QList<SlackAnsweringWyrle>> lists;
    // Time moves only when a test moves it, so a renewal stamp set in a test is exactly 09:00 on 1
    // February until then.
    FakeClock clock{QDateTime(QDate(2026, 2, 1), QTime(9, 0), Qt::UTC)};
    RecordingAnnouncer announcer;
    // Declared after the queues, clock and announcer, and so destroyed before them: the store's
    // session ends while what it was given still exists.
    std::optional<AccountSession> session;
    SlackAnswersStore *store = nullptr;
};

} // namespace

TEST_F(SlackAnswersStoreTest, ALoadKeepsTheOldStateOnFailureAndReloadsAShownListOnlyOnAChange)
{
    // The reply index follows the order of sending: this is load 0, and the later loads in this
    // test are 1 to 4.
    QCoro::Task<void> first = store->load(QStringLiteral("w1"));
    loads.succeed(0, answering(true));
    runTask(std::move(first));
    EXPECT_EQ(store->answers().value(QStringLiteral("w1")), answering(true));
    EXPECT_EQ(lists.count(), 0) << "a list never loaded is not loaded by a wyrle's change";

    // With a list now shown, a changed reply has something to refresh. The next two loads differ
    // only in whether their reply equals the stored state.
    loadList({answeringWyrle("w1")});
    QCoro::Task<void> same = store->load(QStringLiteral("w1"));
    loads.succeed(1, answering(true));
    runTask(std::move(same));
    EXPECT_EQ(lists.count(), 1) << "an unchanged reply does not reload the list";
    QCoro::Task<void> other = store->load(QStringLiteral("w1"));
    loads.succeed(2, answering(false));
    EXPECT_EQ(lists.count(), 2) << "a changed reply reloads the list shown";
    // The load that caused the reload is not run to its end until this list reply is there.
    lists.succeed(1, {});
    runTask(std::move(other));

    QCoro::Task<void> failed = store->load(QStringLiteral("w1"));
    loads.fail(3);
    runTask(std::move(failed));
    EXPECT_TRUE(store->loadFailedWyrleIds().contains(QStringLiteral("w1")));
    EXPECT_EQ(store->answers().value(QStringLiteral("w1")), answering(false)) << "the old state stays shown";

    QCoro::Task<void> cancelled = store->load(QStringLiteral("w2"));
    loads.fail(4, std::make_exception_ptr(Cancelled()));
    runTask(std::move(cancelled));
    EXPECT_FALSE(store->loadFailedWyrleIds().contains(QStringLiteral("w2"))) << "a cancellation leaves no trace";
    EXPECT_EQ(accounts, QStringList(sent.size(), QStringLiteral("user-a")));
}

TEST_F(SlackAnswersStoreTest, RepliesAfterTheSessionEndedChangeNothingAnnounceNothingAndAskNoMore)
{
    // Showing a list first gives the late replies a reload they could wrongly trigger. Without it,
    // the check that nothing more is sent would prove less.
    loadList({});
    QCoro::Task<void> load = store->load(QStringLiteral("w1"));
    QCoro::Task<bool> change = store->setAnswering(QStringLiteral("w2"), true);
    QCoro::Task<bool> hold = store->changeHold(QStringLiteral("w3"), kLinear, false);
    QCoro::Task<void> renewal = store->renewAllIfDue();
    // Five calls are logged by now: the first list, the load, the switch, the release and the
    // renewal's list read.
    const QStringList sentBefore = sent;

    // Signing out or switching ends the session and its store.
    session.reset();
    store = nullptr;
    loads.succeed(0, answering(true));
    changes.fail(0);
    changes.fail(1);
    // In a live session these two wyrles would each be due a renewal, so the reply tests that the
    // stopped run goes no further.
    lists.succeed(1, {answeringWyrle("w1"), answeringWyrle("w2")});
    EXPECT_TRUE(endsCancelled(std::move(load)));
    EXPECT_TRUE(endsCancelled(std::move(change)));
    EXPECT_TRUE(endsCancelled(std::move(hold)));
    EXPECT_TRUE(endsCancelled(std::move(renewal)));
    EXPECT_TRUE(announcer.texts().isEmpty()) << "a failure after sign-out is not announced";
    EXPECT_EQ(sent, sentBefore) << "no reload, renewal or list read follows";

    // The next account's store renews at once, for its own user only.
    signIn(QStringLiteral("user-b"));
    EXPECT_TRUE(store->answers().isEmpty());
    QCoro::Task<void> nextRenewal = store->renewAllIfDue();
    // The queues outlive the session, so the new store's first list read is the third overall, at
    // index 2.
    EXPECT_EQ(lists.count(), 3) << "not held back by the stopped run";
    lists.succeed(2, {answeringWyrle("w3")});
    renewals.succeed(0, answering(true, 4));
    lists.succeed(3, {answeringWyrle("w3")});
    runTask(std::move(nextRenewal));
    EXPECT_EQ(store->answers().value(QStringLiteral("w3")), answering(true, 4));
    // The three calls are the list read, the renewal of w3 and the closing list read.
    EXPECT_EQ(accounts.mid(sentBefore.size()), QStringList(3, QStringLiteral("user-b")));
}

TEST_F(SlackAnswersStoreTest, ALoadOverlappingAChangeOfItsWyrleIsDropped)
{
    // Sent before a change that succeeds, and during it.
    QCoro::Task<void> before = store->load(QStringLiteral("w1"));
    QCoro::Task<bool> change = store->setAnswering(QStringLiteral("w1"), true);
    QCoro::Task<void> during = store->load(QStringLiteral("w1"));
    // The change is answered first, so both loads come back after it with the opposite state.
    // Applying either one would turn w1 off again.
    changes.succeed(0, answering(true, 2));
    loads.succeed(1, answering(false));
    loads.succeed(0, answering(false));
    EXPECT_TRUE(runTask(std::move(change)));
    runTask(std::move(before));
    runTask(std::move(during));
    EXPECT_EQ(store->answers().value(QStringLiteral("w1")), answering(true, 2));

    // Sent before a change that fails.
    QCoro::Task<void> stale = store->load(QStringLiteral("w2"));
    QCoro::Task<bool> failing = store->setAnswering(QStringLiteral("w2"), true);
    // A failed change also makes the earlier load stale. Its reply is dropped, so w2 ends with no
    // state at all rather than with off.
    changes.fail(1);
    loads.succeed(2, answering(false));
    EXPECT_FALSE(runTask(std::move(failing)));
    runTask(std::move(stale));
    EXPECT_FALSE(store->answers().contains(QStringLiteral("w2")));
    EXPECT_TRUE(store->changingWyrleIds().isEmpty());
}

TEST_F(SlackAnswersStoreTest, OneSwitchPerWyrleAndOnlyFailuresAreAnnounced)
{
    loadList({});
    QCoro::Task<bool> first = store->setAnswering(QStringLiteral("w1"), true);
    EXPECT_TRUE(store->changingWyrleIds().contains(QStringLiteral("w1")));
    // The second switch ends at once without sending, which is why it can be run while the first
    // is still waiting.
    EXPECT_FALSE(runTask(store->setAnswering(QStringLiteral("w1"), false))) << "refused, not queued";
    EXPECT_EQ(changes.count(), 1);
    changes.fail(0);
    EXPECT_FALSE(runTask(std::move(first)));
    EXPECT_EQ(announcer.texts(), QStringList{kSwitchFailed});
    EXPECT_FALSE(store->answers().contains(QStringLiteral("w1"))) << "nothing shown before the backend confirms";

    QCoro::Task<bool> on = store->setAnswering(QStringLiteral("w1"), true);
    changes.succeed(1, answering(true));
    // A confirmed switch reloads the shown list, and the wyrle joins it through this reply.
    lists.succeed(lists.count() - 1, {answeringWyrle("w1")});
    EXPECT_TRUE(runTask(std::move(on)));
    EXPECT_EQ(store->answers().value(QStringLiteral("w1")), answering(true));
    EXPECT_EQ(store->answeringWyrles()->size(), 1) << "the wyrle joins the list shown";
    EXPECT_EQ(announcer.texts().size(), 1) << "a switch that worked says nothing";
}

TEST_F(SlackAnswersStoreTest, AHoldChangeNamesItsItemAndAFailureReloadsTheWyrle)
{
    QCoro::Task<bool> removal = store->changeHold(QStringLiteral("w1"), kLinear, false);
    // No list was loaded in this test, so a successful change needs no list reply, and the log
    // checked at the end has no "list" entry.
    changes.succeed(0, answering(true));
    EXPECT_TRUE(runTask(std::move(removal)));
    QCoro::Task<bool> addBack = store->changeHold(QStringLiteral("w1"), kLinear, true);
    changes.succeed(1, answering(true, 3));
    EXPECT_TRUE(runTask(std::move(addBack)));
    EXPECT_EQ(announcer.texts(), (QStringList{QStringLiteral("Removed Linear"), QStringLiteral("Added back Linear")}));
    EXPECT_EQ(store->answers().value(QStringLiteral("w1")), answering(true, 3));

    const struct
    {
        bool holding;
        const char *text;
    } failures[] = {
        {true, "Couldn't add it back. Check that it's turned on in this wyrle, then try again."},
        {false, "Couldn't remove it. Try again."},
    };
    for (const auto &failure : failures) {
        SCOPED_TRACE(failure.text);
        QCoro::Task<bool> change = store->changeHold(QStringLiteral("w1"), kLinear, failure.holding);
        changes.fail(changes.count() - 1);
        // The failure is announced before the reload is answered, so the user does not wait for
        // the load to learn of it.
        EXPECT_EQ(announcer.texts().constLast(), QString::fromUtf8(failure.text));
        loads.succeed(loads.count() - 1, answering(false));
        // The result stays false even though the reload worked, since it reports the change and
        // not the load.
        EXPECT_FALSE(runTask(std::move(change)));
        EXPECT_EQ(store->answers().value(QStringLiteral("w1")), answering(false)) << "the backend's state again";
    }
    EXPECT_EQ(sent,
        (QStringList{QStringLiteral("release w1 connected_app/app-1"), QStringLiteral("hold w1 connected_app/app-1"),
            QStringLiteral("hold w1 connected_app/app-1"), QStringLiteral("load w1"),
            QStringLiteral("release w1 connected_app/app-1"), QStringLiteral("load w1")}));
}

TEST_F(SlackAnswersStoreTest, TheAnsweringListKeepsOnlyTheLatestLoad)
{
    QCoro::Task<void> older = store->loadAnsweringWyrles();
    QCoro::Task<void> newer = store->loadAnsweringWyrles();
    // The newer request is answered first, so the older reply arrives last and would replace w2
    // with w1 if arrival order decided.
    lists.succeed(1, {answeringWyrle("w2")});
    lists.succeed(0, {answeringWyrle("w1")});
    runTask(std::move(older));
    runTask(std::move(newer));
    ASSERT_TRUE(store->answeringWyrles());
    EXPECT_EQ(store->answeringWyrles()->constFirst().wyrleId, QStringLiteral("w2"));

    QCoro::Task<void> failing = store->loadAnsweringWyrles();
    // This differs from loading a single wyrle, where a cancellation is not recorded as a failure.
    lists.fail(2, std::make_exception_ptr(Cancelled()));
    runTask(std::move(failing));
    EXPECT_TRUE(store->answeringLoadFailed()) << "a cancelled list load counts as failed";
    EXPECT_EQ(store->answeringWyrles()->size(), 1) << "the old list stays";
    loadList({});
    EXPECT_FALSE(store->answeringLoadFailed());
    EXPECT_TRUE(store->answeringWyrles()->isEmpty());
}

TEST_F(SlackAnswersStoreTest, RenewsEveryAnsweringWyrleOnceADay)
{
    // One renewal fails: the day's stamp is not set.
    QCoro::Task<void> partly = store->renewAllIfDue();
    lists.succeed(0, {answeringWyrle("w1"), answeringWyrle("w2")});
    EXPECT_EQ(renewals.count(), 1) << "one renewal at a time";
    renewals.succeed(0, answering(true, 5));
    // The second renewal is sent only once the first is answered, so index 1 exists by now. Its
    // failure does not undo w1's new expiry, and the run still ends with a list reload.
    renewals.fail(1);
    lists.succeed(1, {answeringWyrle("w1")});
    runTask(std::move(partly));
    EXPECT_EQ(store->answers().value(QStringLiteral("w1")), answering(true, 5));
    EXPECT_EQ(store->answeringWyrles()->size(), 1);

    // The clock has not moved since the partial run, so this start goes ahead only because that
    // run left no stamp.
    QCoro::Task<void> again = store->renewAllIfDue();
    QCoro::Task<void> doubled = store->renewAllIfDue();
    EXPECT_EQ(lists.count(), 3) << "a second start during a run sends nothing";
    runTask(std::move(doubled));
    lists.succeed(2, {answeringWyrle("w1")});
    renewals.succeed(2, answering(true, 6));
    // A run reads the list twice, once to learn whom to renew and once at its end. The renewal in
    // between changes w1's state but causes no list read of its own.
    lists.succeed(3, {answeringWyrle("w1")});
    runTask(std::move(again));

    const QStringList sentAfterCompleteRun = sent;
    clock.advance(23h);
    runTask(store->renewAllIfDue());
    // This is twelve days before the stamp. A time earlier than the stamp counts as not yet due,
    // so setting the clock back sends nothing.
    clock.setNow(QDateTime(QDate(2026, 1, 20), QTime(9, 0), Qt::UTC));
    runTask(store->renewAllIfDue());
    EXPECT_EQ(sent, sentAfterCompleteRun) << "within a day of the stamp, the clock set back included";

    // Exactly 24 hours after the stamp the renewal is due again, whereas 23 hours was too soon.
    clock.setNow(QDateTime(QDate(2026, 2, 2), QTime(9, 0), Qt::UTC));
    QCoro::Task<void> nextDay = store->renewAllIfDue();
    EXPECT_EQ(lists.count(), 5);
    lists.succeed(4, {});
    lists.succeed(5, {});
    runTask(std::move(nextDay));
    EXPECT_TRUE(store->answeringWyrles()->isEmpty()) << "an empty list still reloads what is shown";
    clock.advance(1h);
    runTask(store->renewAllIfDue());
    EXPECT_EQ(lists.count(), 6) << "an empty list counts as all renewed";
}

TEST_F(SlackAnswersStoreTest, ARenewalSkipsWyrlesBeingChangedAndDropsWhatAChangeOvertook)
{
    // This switch stays unanswered through the whole first run, so w1 counts as being changed when
    // the run reaches it.
    QCoro::Task<bool> switching = store->setAnswering(QStringLiteral("w1"), false);
    QCoro::Task<void> renewal = store->renewAllIfDue();
    lists.succeed(0, {answeringWyrle("w1"), answeringWyrle("w2")});
    EXPECT_EQ(sent.constLast(), QStringLiteral("renew w2")) << "w1 is being switched";
    QCoro::Task<bool> holding = store->changeHold(QStringLiteral("w2"), kLinear, false);
    // No list is shown yet, because the run's first read serves only the renewal. The hold change
    // therefore ends without a list reply, and index 1 is left for the run's closing reload.
    changes.succeed(1, answering(true, 8));
    EXPECT_TRUE(runTask(std::move(holding)));
    renewals.succeed(0, answering(true, 9));
    EXPECT_EQ(store->answers().value(QStringLiteral("w2")), answering(true, 8)) << "the older renewal is dropped";
    lists.succeed(1, {});
    runTask(std::move(renewal));
    changes.succeed(0, answering(false));
    // The run's closing read has made a list visible, so the late switch now reloads it, at index
    // 2.
    lists.succeed(2, {});
    EXPECT_TRUE(runTask(std::move(switching)));

    QCoro::Task<void> rerun = store->renewAllIfDue();
    // The first run read the list at 0 and 1 and the switch at 2, so a fourth read proves that
    // this run started although the clock stood still.
    EXPECT_EQ(lists.count(), 4) << "a run that skipped a wyrle is repeated";
    lists.fail(3);
    runTask(std::move(rerun));
    EXPECT_EQ(lists.count(), 4) << "a failed list read ends the run without reloading";
    EXPECT_TRUE(store->answeringWyrles()->isEmpty());
    QCoro::Task<void> afterFailure = store->renewAllIfDue();
    EXPECT_EQ(lists.count(), 5) << "and leaves the stamp unset";
    lists.succeed(4, {});
    lists.succeed(5, {});
    runTask(std::move(afterFailure));
}

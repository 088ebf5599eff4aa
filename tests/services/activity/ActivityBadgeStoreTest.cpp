/*
 * Drives an activity badge store through single passes, forced refreshes, its polling loop and the
 * marking of what was seen. Loads and feature store reloads are held until a test answers them by
 * index, in the order they were asked for, so a test can settle them late, out of order or with an
 * error. Time moves only when a test advances the clock, so tests first wait until a load or a
 * sleeper shows up. What was seen lives in the place store as a signature, and the badge lights
 * for an item whose key is not in it.
 */
#include "services/activity/ActivityBadgeStore.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "services/account/AccountSession.h"
#include "tests/services/HeldReplies.h"
#include "tests/services/place/PlaceStoreFixture.h"

#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

// A reply without a time keeps an empty last part in its key: thread t1 alone gives "reply:t1|".
ActivityAgentReply badgeReply(const QString &threadId, std::optional<QString> lastMessageAt = std::nullopt)
{
    ActivityAgentReply reply;
    reply.threadId = threadId;
    reply.lastMessageAt = std::move(lastMessageAt);
    return reply;
}

// All three values go into the key, so the same provider at another threshold is another item: c,
// d and 5 give "alert:c|d|5".
ActivityBudgetAlert badgeAlert(const QString &provider, const QString &sentAt, qint64 threshold)
{
    ActivityBudgetAlert alert;
    alert.provider = provider;
    alert.alertSentAt = sentAt;
    alert.thresholdPercentage = threshold;
    return alert;
}

ActivityWyrleInvite badgeInvite(const QString &id)
{
    ActivityWyrleInvite invite;
    invite.id = id;
    return invite;
}

ActivityResponse badgeFeed(QList<ActivityAgentReply> replies)
{
    ActivityResponse feed;
    feed.unreadAgentReplies = std::move(replies);
    return feed;
}

TEST(ActivityBadgeStoreSignature, ItemKeysAndSignatures)
{
    // The keys come out sorted by their text, not by the kind filled in first: alert, invite,
    // reply.
    ActivityResponse mixed;
    mixed.unreadAgentReplies = {badgeReply(QStringLiteral("b"))};
    mixed.pendingWyrleInvites = {badgeInvite(QStringLiteral("a"))};
    mixed.recentBudgetAlerts = {badgeAlert(QStringLiteral("c"), QStringLiteral("d"), 5)};

    ActivityResponse duplicates = badgeFeed({badgeReply(QStringLiteral("t1"), QStringLiteral("2024-01-01T00:00:00Z")),
        badgeReply(QStringLiteral("t1"), QStringLiteral("2024-01-01T00:00:00Z"))});
    // This fingerprint adds a line of its own, "proposals:fp", though it stands for no single item
    // in the feed.
    duplicates.pendingSharedProposalsFingerprint = QStringLiteral("fp");

    // By code point: U+FFFD before U+1F600, though its UTF-16 unit is larger.
    const ActivityResponse scalars =
        badgeFeed({badgeReply(QString::fromUtf8("\xF0\x9F\x98\x80")), badgeReply(QString::fromUtf8("\xEF\xBF\xBD"))});

    const struct
    {
        const char *name;
        ActivityResponse feed;
        QString signature;
    } cases[] = {
        {"empty", ActivityResponse(), QString()},
        {"mixed, sorted", mixed, QStringLiteral("alert:c|d|5\ninvite:a\nreply:b|")},
        {"duplicates once, proposals key", duplicates, QStringLiteral("proposals:fp\nreply:t1|2024-01-01T00:00:00Z")},
        {"scalar order", scalars,
            QStringLiteral("reply:") + QString::fromUtf8("\xEF\xBF\xBD") + QStringLiteral("|\nreply:")
                + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("|")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ActivityBadgeStore::signature(c.feed), c.signature) << c.name;
    // The same keys that the signature joins with line breaks, here as a set.
    EXPECT_EQ(ActivityBadgeStore::itemKeys(badgeFeed({badgeReply(QStringLiteral("t1"))})),
        QSet<QString>{QStringLiteral("reply:t1|")});
}

TEST(ActivityBadgeStoreSignature, LegacySignature)
{
    // The older form has three parts joined by "#": invites, replies, alerts. Replies are sorted,
    // so t1 comes before t2 although it was added second, and the one without a time ends in a
    // bare bar.
    ActivityResponse feed;
    feed.unreadAgentReplies = {badgeReply(QStringLiteral("t2"), QStringLiteral("x")), badgeReply(QStringLiteral("t1"))};
    feed.recentBudgetAlerts = {badgeAlert(QStringLiteral("p"), QStringLiteral("s"), 80)};
    feed.pendingWyrleInvites = {badgeInvite(QStringLiteral("i1")), badgeInvite(QStringLiteral("i2"))};

    EXPECT_EQ(ActivityBadgeStore::legacySignature(feed), QStringLiteral("invites:2#t1|,t2|x#p|s|80"));
    // With a fingerprint the first part is that text; without one it is the number of invites, as
    // in "invites:2" above.
    feed.pendingWyrleInvitesFingerprint = QStringLiteral("fp");
    EXPECT_EQ(ActivityBadgeStore::legacySignature(feed), QStringLiteral("fp#t1|,t2|x#p|s|80"));
    // An empty feed still has a legacy signature, unlike the current form, which is empty for it.
    EXPECT_EQ(ActivityBadgeStore::legacySignature(ActivityResponse()), QStringLiteral("invites:0##"));
}

// A feature store whose reloads the test answers.
struct BadgeFeatureStoreDouble
{
    // The callback keeps a pointer to this double, so the double has to outlive the badge store it
    // is given to.
    ActivityBadgeStore::FeatureStore store()
    {
        return {.refresh = [this] { return reloads.next(); }};
    }
    HeldReplies<bool> reloads;
};

class ActivityBadgeStoreTest : public PlaceStoreFixture
{
protected:
    void SetUp() override
    {
        // Comes first, since the dependencies below take the clock, the defaults and the place
        // store from the base fixture.
        PlaceStoreFixture::SetUp();
        reads().always(fake::Reply::json(placeReplyJson()));
        // Saves are echoed back, so a test that marks something seen needs no reply of its own.
        saves().always([](const fake::Request &request) { return placeEcho(request); });
        badges = std::make_unique<ActivityBadgeStore>(ActivityBadgeStore::Dependencies{
            .loadActivity =
                [this](bool force, CancellationToken) {
                    // Records the flag as it reaches the loader, so tests can tell a forced load
                    // from a plain one.
                    forces.append(force);
                    return loads.next();
                },
            .place = store,
            .session = badgeSession,
            .reportPresence = [this](CancellationToken) -> QCoro::Task<void> {
                ++presenceReports;
                co_return;
            },
            .isFeedHealthy = [this] { return feedHealthy; },
            .clock = clock,
            .defaults = defaults,
            .featureStores =
                {
                    .memoryProposals = memory.store(),
                    .slackDrafts = slack.store(),
                    .sharedProposals = shared.store(),
                    .keyQuestions = questions.store(),
                },
        });
        // Eligible from the start but not polling, so no load happens unless a test asks for a
        // pass or starts the loop.
        badges->setEligible(true);
    }

    void TearDown() override
    {
        // The badge store goes before the base tears down the place store and the clock it was
        // given.
        badges.reset();
        PlaceStoreFixture::TearDown();
    }

    // Starts one pass and answers its load.
    RefreshOutcome pass(const ActivityResponse &feed, bool force = false)
    {
        // Calling performRefresh runs it up to its load, so the newest index is this pass's own. A
        // pass that defers asks for no load and cannot go through this helper.
        QCoro::Task<RefreshOutcome> running = badges->performRefresh(force);
        const qsizetype index = loads.count() - 1;
        loads.succeed(index, feed);
        return runTask(std::move(running));
    }

    // Advances the clock once the polling loop (or the forced task) sleeps.
    void advanceSleeping(std::chrono::milliseconds step)
    {
        // The sleep has to be registered first; otherwise it would start from the already advanced
        // time and end later than the test expects.
        ASSERT_TRUE(pumpUntil([&] { return clock.pendingSleepers() > 0; }));
        clock.advance(step);
    }

    void seePlace(const QString &seen)
    {
        // Replaces just activity_seen in the default place; the text given is a signature, one
        // item key to a line.
        QJsonObject reply = placeReplyJson();
        reply.insert(QStringLiteral("activity_seen"),
            QJsonObject{{QStringLiteral("signature"), seen},
                {QStringLiteral("at"), QStringLiteral("2024-01-01T00:00:00Z")}});
        // Holds for the reads that follow, so a test calls this before the pass that should find
        // it.
        reads().always(fake::Reply::json(reply));
    }

    // Declared before the badge store, whose callbacks point to these doubles and to the members
    // after them.
    BadgeFeatureStoreDouble memory, slack, shared, questions;
    HeldReplies<ActivityResponse> loads;
    QList<bool> forces;
    int presenceReports = 0;
    // Asked through a callback, so a test can change it while the loop is running.
    bool feedHealthy = false;
    // The badge's own account session; the place store is the fixture's.
    const AccountSession badgeSession{placeAccount};
    // Declared last, so it would be destroyed before the members its callbacks use even without
    // the reset in TearDown.
    std::unique_ptr<ActivityBadgeStore> badges;
};

TEST_F(ActivityBadgeStoreTest, AnAppliedSummaryLightsTheBadgeForAnUnseenItem)
{
    const ActivityResponse feed = badgeFeed({badgeReply(QStringLiteral("t1"), QStringLiteral("m1"))});

    EXPECT_EQ(pass(feed), RefreshOutcome::applied);

    EXPECT_TRUE(badges->hasUnreadActivity());
    EXPECT_EQ(badges->unreadReplies(), feed.unreadAgentReplies);
    EXPECT_EQ(badges->latestFeed(), feed);
    EXPECT_EQ(badges->latestSignature(), QStringLiteral("reply:t1|m1"));
    // The revision and the fetch number are both 1 after the first applied pass.
    EXPECT_EQ(badges->feedRevision(), 1);
    EXPECT_EQ(badges->shownFeedFetch(), 1);
}

TEST_F(ActivityBadgeStoreTest, TheBadgeStaysOutWhenEveryItemWasSeen)
{
    // Extra seen keys and empty lines do not matter.
    seePlace(QStringLiteral("old\n\nreply:t1|m1\n\nalert:x|y|1"));
    const ActivityResponse feed = badgeFeed({badgeReply(QStringLiteral("t1"), QStringLiteral("m1"))});

    pass(feed);
    // The one key of the feed, reply:t1|m1, is among the seen lines, so nothing is left to light
    // the badge.
    EXPECT_FALSE(badges->hasUnreadActivity());

    // A newer message gives the reply a new key.
    pass(badgeFeed({badgeReply(QStringLiteral("t1"), QStringLiteral("m2"))}));
    EXPECT_TRUE(badges->hasUnreadActivity());

    // An empty summary puts the badge out whatever the seen set holds.
    seePlace(QString());
    pass(ActivityResponse());
    EXPECT_FALSE(badges->hasUnreadActivity());
}

TEST_F(ActivityBadgeStoreTest, WithoutTheAccountsPlaceTheBadgeKeepsItsState)
{
    // The place cannot be read, so the store has no seen keys to compare with.
    reads().always(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("down")}}, 503));

    EXPECT_EQ(pass(badgeFeed({badgeReply(QStringLiteral("t1"))})), RefreshOutcome::applied);

    // The badge stays out, as it began, instead of treating the reply as unseen; the summary
    // itself is applied all the same.
    EXPECT_FALSE(badges->hasUnreadActivity());
    EXPECT_EQ(badges->unreadReplies().size(), 1);
}

TEST_F(ActivityBadgeStoreTest, NotEligibleOrCancelledDefersWithoutALoad)
{
    CancellationSource cancelled;
    cancelled.cancel();
    // Still eligible here, so the cancelled token alone causes the deferral; the second call has
    // no cancelled token and is held back by eligibility alone.
    EXPECT_EQ(runTask(badges->performRefresh(false, cancelled.token())), RefreshOutcome::deferred);
    badges->setEligible(false);
    EXPECT_EQ(runTask(badges->performRefresh(false)), RefreshOutcome::deferred);
    EXPECT_EQ(loads.count(), 0);
}

TEST_F(ActivityBadgeStoreTest, FailedLoadsReportByTheirKind)
{
    QCoro::Task<RefreshOutcome> failing = badges->performRefresh(false);
    // An ordinary error, which counts as a failure, unlike the cancellation that follows.
    loads.fail(0);
    EXPECT_EQ(runTask(std::move(failing)), RefreshOutcome::failed);

    QCoro::Task<RefreshOutcome> cancelledAlone = badges->performRefresh(false);
    // No pass has been applied yet, so a cancelled load has nothing newer to stand for it and the
    // pass is deferred.
    loads.fail(1, std::make_exception_ptr(Cancelled()));
    EXPECT_EQ(runTask(std::move(cancelledAlone)), RefreshOutcome::deferred);

    // A load cancelled after a newer one was applied counts as applied.
    QCoro::Task<RefreshOutcome> older = badges->performRefresh(false);
    QCoro::Task<RefreshOutcome> newer = badges->performRefresh(false);
    // Loads 0 and 1 were used above, so the older pass waits on 2 and the newer on 3. The newer is
    // answered first, which puts an applied summary in place before the older one ends.
    loads.succeed(3, ActivityResponse());
    EXPECT_EQ(runTask(std::move(newer)), RefreshOutcome::applied);
    loads.fail(2, std::make_exception_ptr(Cancelled()));
    EXPECT_EQ(runTask(std::move(older)), RefreshOutcome::applied);
}

TEST_F(ActivityBadgeStoreTest, AChangedFingerprintReloadsItsStoreUntilAReloadSucceeds)
{
    ActivityResponse feed;
    feed.pendingMemoryProposalsFingerprint = QStringLiteral("m1");
    // The fingerprint of person requests drives the key questions store; the names differ but the
    // two belong together.
    feed.pendingPersonRequestsFingerprint = QStringLiteral("p1");

    pass(feed);
    // The pass returns without waiting for the reloads, which are still unanswered here.
    ASSERT_TRUE(pumpUntil([&] { return memory.reloads.count() == 1 && questions.reloads.count() == 1; }));
    // No fingerprint before and none in this feed is no change, so these two stores are left
    // alone.
    EXPECT_EQ(slack.reloads.count(), 0);
    EXPECT_EQ(shared.reloads.count(), 0);
    memory.reloads.succeed(0, true);
    // A reload that answers false does not record the fingerprint, so p1 still counts as changed
    // at the next pass.
    questions.reloads.succeed(0, false);
    EXPECT_EQ(badges->memoryProposalsFingerprint(), QStringLiteral("m1"));
    EXPECT_FALSE(badges->keyQuestionsFingerprint());

    pass(feed);
    ASSERT_TRUE(pumpUntil([&] { return questions.reloads.count() == 2; }));
    // Its reload succeeded and m1 was recorded, so the same feed does not reload it again.
    EXPECT_EQ(memory.reloads.count(), 1);
    questions.reloads.succeed(1, true);
    EXPECT_EQ(badges->keyQuestionsFingerprint(), QStringLiteral("p1"));

    // A fingerprint that goes away is a change too.
    pass(ActivityResponse());
    ASSERT_TRUE(pumpUntil([&] { return memory.reloads.count() == 2; }));
    memory.reloads.succeed(1, true);
    // The recorded value follows the feed back to none, once the reload has succeeded.
    EXPECT_FALSE(badges->memoryProposalsFingerprint());
}

TEST_F(ActivityBadgeStoreTest, ForcedRefreshesCloseTogetherShareOnePass)
{
    // The wait of 100ms counts from this first call. The second call at 50ms joins it without
    // starting it again, so the load comes at 100ms and not at 150ms.
    QCoro::Task<RefreshOutcome> first = badges->refresh(true);
    clock.advance(50ms);
    QCoro::Task<RefreshOutcome> second = badges->refresh(true);
    clock.advance(50ms);
    ASSERT_TRUE(pumpUntil([&] { return loads.count() == 1; }));
    loads.succeed(0, ActivityResponse());

    EXPECT_EQ(runTask(std::move(first)), RefreshOutcome::applied);
    EXPECT_EQ(runTask(std::move(second)), RefreshOutcome::applied);
    EXPECT_EQ(loads.count(), 1);
    EXPECT_EQ(forces, QList<bool>{true});
}

TEST_F(ActivityBadgeStoreTest, ForcedRequestsDuringAForcedPassCauseExactlyOneMore)
{
    QCoro::Task<RefreshOutcome> first = badges->refresh(true);
    clock.advance(100ms);
    ASSERT_TRUE(pumpUntil([&] { return loads.count() == 1; }));
    // Load 0 is already out, so these two calls cannot be served by it; together they ask for one
    // further pass.
    QCoro::Task<RefreshOutcome> second = badges->refresh(true);
    QCoro::Task<RefreshOutcome> third = badges->refresh(true);
    loads.succeed(0, ActivityResponse());
    // The clock is not moved here: the further pass starts without another wait of 100ms.
    ASSERT_TRUE(pumpUntil([&] { return loads.count() == 2; }));
    // The first caller's own load succeeded, so this failure shows that it too waits for the
    // further pass.
    loads.fail(1);

    // Every caller gets the last pass's outcome.
    EXPECT_EQ(runTask(std::move(first)), RefreshOutcome::failed);
    EXPECT_EQ(runTask(std::move(second)), RefreshOutcome::failed);
    EXPECT_EQ(runTask(std::move(third)), RefreshOutcome::failed);
    EXPECT_EQ(loads.count(), 2);
}

// The account's session ended while the change feed waited for a forced
// pass: the wait ends, and nothing is loaded.
TEST_F(ActivityBadgeStoreTest, AStoreEndedWhileAForcedRefreshWaitsDefersIt)
{
    QCoro::Task<RefreshOutcome> forced = badges->refresh(true);
    QCoro::Task<RefreshOutcome> joining = badges->refresh(true);
    // Both tasks outlive the store that made them and still have to finish.
    badges.reset();
    // Reaches the time at which the forced pass would have loaded, so the count below also covers
    // a timer left behind.
    clock.advance(100ms);

    EXPECT_EQ(runTask(std::move(forced)), RefreshOutcome::deferred);
    EXPECT_EQ(runTask(std::move(joining)), RefreshOutcome::deferred);
    pumpEvents();
    EXPECT_EQ(loads.count(), 0);
}

TEST_F(ActivityBadgeStoreTest, PollingRunsOnlyWhileWantedAndEligible)
{
    badges->setEligible(false);
    badges->setEligible(true);
    pumpEvents();
    // Regaining eligibility does not start a loop that nobody asked for.
    EXPECT_FALSE(badges->isPolling());
    EXPECT_EQ(loads.count(), 0);

    badges->startPolling();
    ASSERT_TRUE(pumpUntil([&] { return loads.count() == 1; }));
    // The first pass runs at once, and presence is reported along with it.
    EXPECT_EQ(presenceReports, 1);
    loads.succeed(0, ActivityResponse());

    advanceSleeping(60s);
    ASSERT_TRUE(pumpUntil([&] { return loads.count() == 2; }));
    EXPECT_EQ(presenceReports, 2);
    loads.succeed(1, ActivityResponse());

    badges->setEligible(false);
    EXPECT_FALSE(badges->isPolling());
    // The wish to poll is kept apart from the polling itself, which is why eligibility alone can
    // resume it further down.
    EXPECT_TRUE(badges->wantsPolling());
    // Two whole intervals, so a loop still running would have loaded again.
    clock.advance(120s);
    pumpEvents();
    EXPECT_EQ(loads.count(), 2);

    // The same value changes nothing; regaining eligibility resumes at once.
    badges->setEligible(false);
    EXPECT_FALSE(badges->isPolling());
    badges->setEligible(true);
    ASSERT_TRUE(pumpUntil([&] { return loads.count() == 3; }));
    loads.succeed(2, ActivityResponse());
    badges->stopPolling();
    // Stopping also drops the wish, so a later return of eligibility would not start the loop.
    EXPECT_FALSE(badges->wantsPolling());
}

TEST_F(ActivityBadgeStoreTest, AHealthyFeedPollsOnlyAnOldSummary)
{
    feedHealthy = true;
    // Applied at second 0 of the test; the ages below count from here.
    pass(ActivityResponse());
    clock.advance(280s);
    badges->startPolling();
    // The loop's first pass is immediate; it fails, so the summary stays 280 seconds old.
    ASSERT_TRUE(pumpUntil([&] { return loads.count() == 2; }));
    loads.fail(1);

    // The loop wakes 300 seconds after the summary.
    advanceSleeping(19s);
    // Now at 280 + 19 = 299 seconds, one short of the limit, so there is no third load yet.
    pumpEvents();
    EXPECT_EQ(loads.count(), 2);
    // At 300 seconds the load is due. A plain 60 second sleep begun at 280 would have lasted until
    // 340, so the loop shortens its sleep to meet the limit.
    clock.advance(1s);
    ASSERT_TRUE(pumpUntil([&] { return loads.count() == 3; }));
    loads.succeed(2, ActivityResponse());

    // Applied just now: a minute later it only reports presence.
    const int reports = presenceReports;
    advanceSleeping(60s);
    ASSERT_TRUE(pumpUntil([&] { return presenceReports == reports + 1; }));
    // The summary is 60 seconds old, well under 300, so this wake leaves it alone.
    EXPECT_EQ(loads.count(), 3);

    // An unhealthy feed reloads at every wake.
    feedHealthy = false;
    advanceSleeping(60s);
    // At 120 seconds the summary is still young; the unhealthy feed alone makes the loop load it.
    ASSERT_TRUE(pumpUntil([&] { return loads.count() == 4; }));
    loads.succeed(3, ActivityResponse());
    badges->stopPolling();
}

TEST_F(ActivityBadgeStoreTest, MarkingSeenRecordsOnlyANewSignature)
{
    pass(badgeFeed({badgeReply(QStringLiteral("t1"))}));
    ASSERT_TRUE(badges->hasUnreadActivity());

    badges->markLatestActivitySeen();

    // Out at once, with no further pass.
    EXPECT_FALSE(badges->hasUnreadActivity());
    ASSERT_TRUE(store->currentState().activitySeen);
    EXPECT_EQ(store->currentState().activitySeen->value, QStringLiteral("reply:t1|"));
    const QDateTime stamped = store->currentState().activitySeen->at;
    // Moves the time on, so that writing the same signature again would show as a later stamp.
    clock.advance(5s);
    badges->markActivitySeen(QStringLiteral("reply:t1|"));
    // The signature was already recorded, so the second mark wrote nothing.
    EXPECT_EQ(store->currentState().activitySeen->at, stamped);

    // The page's mark: what it shows becomes the latest signature.
    badges->markShownActivitySeen(badgeFeed({badgeReply(QStringLiteral("t2"))}));
    EXPECT_FALSE(badges->hasUnreadActivity());
    EXPECT_EQ(badges->latestSignature(), QStringLiteral("reply:t2|"));
    EXPECT_EQ(store->currentState().activitySeen->value, QStringLiteral("reply:t2|"));

    // Each mark goes to the signed-in session's store; signed out, to none.
    signInAs(placeOtherAccount);
    // The badge store is the one made for the first account, yet the mark lands in the place of
    // the account now signed in.
    badges->markActivitySeen(QStringLiteral("reply:t3|"));
    ASSERT_TRUE(store->currentState().activitySeen);
    EXPECT_EQ(store->currentState().activitySeen->value, QStringLiteral("reply:t3|"));
    signInAs(std::nullopt);
    badges->markShownActivitySeen(badgeFeed({badgeReply(QStringLiteral("t4"))}));
    // No store takes the mark when signed out, and the badge is out all the same.
    EXPECT_FALSE(badges->hasUnreadActivity());
}

TEST_F(ActivityBadgeStoreTest, ALegacySignatureIsCarriedOverOnceAndRemoved)
{
    const ActivityResponse feed = badgeFeed({badgeReply(QStringLiteral("t1"), QStringLiteral("m"))});
    const QString key = ActivityBadgeStore::legacySignatureKey(placeAccount);
    // The stored text matches the very feed that the pass will load, which proves that this feed
    // was seen under the older form.
    defaults.setString(key, ActivityBadgeStore::legacySignature(feed));

    pass(feed);

    ASSERT_TRUE(store->currentState().activitySeen);
    // Carried over in the current form, not as the legacy text.
    EXPECT_EQ(store->currentState().activitySeen->value, QStringLiteral("reply:t1|m"));
    EXPECT_FALSE(badges->hasUnreadActivity());
    // The removal is checked after the delayed save has run; the outdated case below has nothing
    // to save and checks it right after the pass.
    clock.advance(PlaceStore::flushDelay);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(defaults.contains(key));
}

TEST_F(ActivityBadgeStoreTest, AnOutdatedLegacySignatureIsOnlyRemoved)
{
    const QString key = ActivityBadgeStore::legacySignatureKey(placeAccount);
    // Names a reply "other|", while the feed below gives "invites:0#t1|#". The two differ, so it
    // says nothing about t1 having been seen.
    defaults.setString(key, QStringLiteral("invites:0#other|#"));

    pass(badgeFeed({badgeReply(QStringLiteral("t1"))}));

    // No mark is made from the old text, so the reply stays unseen and the badge lights.
    EXPECT_FALSE(store->currentState().activitySeen);
    EXPECT_TRUE(badges->hasUnreadActivity());
    EXPECT_FALSE(defaults.contains(key));
}

TEST_F(ActivityBadgeStoreTest, ForgettingAThreadRemovesAllItsRepliesInOneChange)
{
    pass(badgeFeed({badgeReply(QStringLiteral("t1"), QStringLiteral("a")), badgeReply(QStringLiteral("t2")),
        badgeReply(QStringLiteral("t1"), QStringLiteral("b"))}));
    // Connected after the pass, so the list holds just the changes that forgetting causes.
    QList<ActivityBadgeStore::Field> changes;
    QObject::connect(badges.get(), &ActivityBadgeStore::changed,
        [&changes](ActivityBadgeStore::Field field) { changes.append(field); });

    badges->forgetThreadReplies(QStringLiteral("t1"));

    ASSERT_EQ(badges->unreadReplies().size(), 1);
    EXPECT_EQ(badges->unreadReplies()[0].threadId, QStringLiteral("t2"));
    // The list no longer matches what the fetch brought, so it is not credited to that fetch any
    // more.
    EXPECT_FALSE(badges->shownFeedFetch());
    // Two replies of t1 were removed, on either side of t2, yet the field is told once.
    EXPECT_EQ(changes, QList<ActivityBadgeStore::Field>{ActivityBadgeStore::Field::unreadReplies});
}

} // namespace

/*
 * Runs PushNotificationService over fake platform parts and checks the permission flow, the offer
 * to turn notifications on, and the record of when the app was away. Cases use either the
 * fixture's one service, whose state carries from step to step, or a separate service for each
 * table row. The service does much of its work in tasks on the event loop, so cases run a task or
 * pump events before they read a result. Time is moved by hand through the fixture's clock, which
 * makes limits such as 59 against 60 seconds exact.
 */
#include "services/notifications/PushNotificationService.h"

#include "platform/push/InProcessRemotePush.h"
#include "services/notifications/NotificationCategories.h"
#include "tests/services/AnalyticsTestFixture.h"
#include "tests/services/notifications/QuietPush.h"
#include "tests/support/Async.h"
#include "tests/support/FakeNotificationCenter.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingAnnouncer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

using Status = NotificationAuthorizationStatus;
using Offer = PushNotificationService::Offer;

// Holds the name Ada, so it matches only the announcement of an offer made through offerAda().
const QString pushTestOfferText = QStringLiteral("Get a notification when Ada finishes?");
const QString pushTestClosedText = QStringLiteral("Notification offer closed");

class PushNotificationServiceTest : public AnalyticsTest
{
protected:
    // The analytics side and the push peers get the same user id before any service is built. This
    // doesn't change the isSignedIn callback in QuietPush, which still answers false.
    PushNotificationServiceTest()
    {
        account = QStringLiteral("user-a");
        quiet.signedInUser = account;
    }

    // Built on the first call, so a test can set up the fakes beforehand. Later calls return the
    // same service with the offer, line count and status it has gathered.
    PushNotificationService &push()
    {
        if (!m_push)
            m_push = serviceOver(center, defaults, remotePush);
        return *m_push;
    }

    // A service of its own over the given platform, for one case of a table.
    std::unique_ptr<PushNotificationService> serviceOver(NotificationCenter &notificationCenter,
        UserDefaults &userDefaults, RemotePushChannel &push)
    {
        // Only the defaults, centre and push channel come from the caller. The clock, announcer,
        // analytics and the peers in quiet are shared by all services of one test, so their
        // records add up across table rows.
        return std::make_unique<PushNotificationService>(
            quiet.dependencies(clock, userDefaults, announcer, service(), notificationCenter, push, activity));
    }

    // Offers for Ada and lets the offer task run.
    void offerAda()
    {
        push().offerNotifications(QStringLiteral("Ada"));
        pumpEvents();
    }

    // Moves the clock in one jump and then pumps, so work that has become due runs before the
    // caller's next check.
    void advance(std::chrono::milliseconds step)
    {
        clock.advance(step);
        pumpEvents();
    }

    // Reads one property of the newest action_result event. A table that calls it for each row has
    // to clear the client in between, or it could read the row before.
    QString lastResult(const char *key)
    {
        return text(client.last(QStringLiteral("action_result"))[QString::fromUtf8(key)]);
    }

    FakeUserDefaults defaults;
    RecordingAnnouncer announcer;
    FakeNotificationCenter center;
    InProcessRemotePush remotePush;
    QuietPush quiet{clock};

private:
    // Declared last, so it is destroyed first, while the fakes it was built over still exist.
    std::unique_ptr<PushNotificationService> m_push;
};

} // namespace

TEST(NotificationCategories, TwoCategoriesWithTheirButtons)
{
    const QList<NotificationCategory> categories = notificationCategories();
    // An ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(categories.size(), 2);
    EXPECT_EQ(categories[0].identifier, QStringLiteral("QUORELL_REQUEST_ACTION"));
    EXPECT_EQ(categories[1].identifier, QStringLiteral("QUORELL_TURN_APPROVAL"));
    ASSERT_EQ(categories[1].actions.size(), 2);
    EXPECT_EQ(categories[1].actions[0].title, QStringLiteral("Approve once"));
    EXPECT_FALSE(categories[0].actions[1].options.destructive) << "a request's Deny is not destructive";
    EXPECT_TRUE(categories[1].actions[1].options.destructive) << "a turn's Deny is";
    // Holds for every button of both categories: an answer requires authentication and doesn't
    // bring the app to the front.
    for (const NotificationCategory &category : categories)
        for (const NotificationAction &action : category.actions) {
            EXPECT_TRUE(action.options.authenticationRequired) << action.identifier.toStdString();
            EXPECT_FALSE(action.options.foreground) << action.identifier.toStdString();
        }
}

TEST_F(PushNotificationServiceTest, PermissionFlowSetsUpOnlyWithPermission)
{
    // read is the status the centre reports, prompt is the flow's argument, and answer is what the
    // centre replies when asked, with none standing for a failed request. The remaining fields are
    // the expected effects.
    struct Case
    {
        const char *name;
        Status read;
        bool prompt;
        std::optional<bool> answer;
        bool installs;
        int asks;
        std::optional<Status> published;
        bool authorized;
        int registrations;
    };
    // Categories and delegate are expected whenever permission is held or asked for, even if the
    // answer is no. For "asked and denied" that means one install and one request, then a
    // published denied and no registration. With "asking fails" the status stays notDetermined, so
    // the question remains open.
    const Case cases[] = {
        {"authorized at a signed-in start", Status::authorized, false, true, true, 0, Status::authorized, true, 1},
        {"provisional counts as authorized", Status::provisional, false, true, true, 0, Status::authorized, true, 1},
        {"not asked, and no prompt", Status::notDetermined, false, true, false, 0, Status::notDetermined, false, 0},
        {"asked and granted", Status::notDetermined, true, true, true, 1, Status::authorized, true, 1},
        {"asked and denied", Status::notDetermined, true, false, true, 1, Status::denied, false, 0},
        {"asking fails", Status::notDetermined, true, std::nullopt, true, 1, Status::notDetermined, false, 0},
        {"denied is never asked again", Status::denied, true, true, false, 0, Status::denied, false, 0},
        {"ephemeral is left alone", Status::ephemeral, true, true, false, 0, Status::ephemeral, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new centre and push channel for each row, so the counts below start from zero.
        FakeNotificationCenter flowCenter;
        flowCenter.status = c.read;
        flowCenter.requestAnswer = c.answer;
        InProcessRemotePush flowPush;
        // Declared after the fakes it uses, so it goes before them at the end of each row.
        const auto owned = serviceOver(flowCenter, defaults, flowPush);
        PushNotificationService &flowService = *owned;

        runTask(flowService.runPermissionFlow(c.prompt));

        EXPECT_EQ(flowCenter.categoryInstalls, c.installs ? 1 : 0);
        EXPECT_EQ(flowCenter.delegate == &flowService, c.installs) << "the service takes the centre's callbacks";
        if (c.installs) {
            EXPECT_EQ(flowCenter.categories, notificationCategories());
        }
        EXPECT_EQ(flowCenter.requests, c.asks);
        EXPECT_EQ(flowService.authorizationStatus(), c.published);
        EXPECT_EQ(flowService.isAuthorized(), c.authorized);
        EXPECT_EQ(flowPush.registrationRequests(), c.registrations);
    }
}

TEST_F(PushNotificationServiceTest, NotNowHoldsOffersForSevenDays)
{
    struct Case
    {
        const char *name;
        // How long ago "Not now" was pressed; none: never.
        std::optional<qint64> secondsAgo;
        bool storedAsText;
        bool offered;
    };
    // Seven days are 7 * 86400 = 604800 seconds, and the hold ends at exactly that age. A future
    // date still holds offers back. The text row stores a time only 60 seconds old, which would
    // hold as a date, so its offer shows that text is ignored.
    const Case cases[] = {
        {"never declined", std::nullopt, false, true},
        {"six days ago", 6 * 86400, false, false},
        {"exactly seven days ago", 604800, false, true},
        {"seven days and a second ago", 604801, false, true},
        {"a date in the future", -60, false, false},
        {"text is no date", 60, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeUserDefaults caseDefaults;
        if (c.secondsAgo) {
            // The sign is turned round: 604800 gives a time seven days back, and -60 gives one a
            // minute ahead.
            const QDateTime pressed = clock.now().addSecs(-*c.secondsAgo);
            if (c.storedAsText)
                caseDefaults.setString(PushNotificationService::askNotNowKey(), pressed.toString(Qt::ISODate));
            else
                caseDefaults.setDate(PushNotificationService::askNotNowKey(), pressed);
        }
        const auto owned = serviceOver(center, caseDefaults, remotePush);
        owned->offerNotifications(QStringLiteral("Ada"));
        pumpEvents();
        EXPECT_EQ(owned->offer().has_value(), c.offered);
    }
}

TEST_F(PushNotificationServiceTest, NoOfferOnceDecidedTurnedOnOrStale)
{
    center.status = Status::authorized;
    offerAda();
    EXPECT_FALSE(push().offer()) << "only an undecided permission is offered";

    center.status = Status::notDetermined;
    push().setDeregistering(true);
    offerAda();
    // The one read belongs to the authorized attempt above. The attempt made while deregistering
    // ends before it reaches the centre.
    EXPECT_EQ(center.reads, 1) << "no offer is considered while signing out";
    push().setDeregistering(false);

    // The account changes while the status is read.
    center.duringRead = [this] { push().resetAccountState(); };
    offerAda();
    EXPECT_FALSE(push().offer());
    center.duringRead = {};

    // With the hook cleared the same call succeeds, so neither the sign-out nor the reset left a
    // lasting block on offers.
    offerAda();
    ASSERT_EQ(push().offer(), Offer{QStringLiteral("Ada")});
    push().offerNotifications(QStringLiteral("Grace"));
    pumpEvents();
    EXPECT_EQ(push().offer(), Offer{QStringLiteral("Ada")}) << "at most one offer at a time";
}

TEST_F(PushNotificationServiceTest, AnOfferNoLineShowsExpiresAfterAMinute)
{
    offerAda();
    // The limit is tested from both sides: the offer stands at 59 seconds and is gone at 60.
    advance(59s);
    ASSERT_TRUE(push().offer());
    advance(1s);
    EXPECT_FALSE(push().offer());

    // A line after 59 seconds holds it; its leaving starts the count again.
    offerAda();
    advance(59s);
    push().askLineAppeared();
    advance(10min);
    ASSERT_TRUE(push().offer()) << "never expires while a line shows it";
    push().askLineDisappeared();
    // By now 59 s, 10 min and 59 s have passed, 11 min 58 s in all, yet the offer stands because
    // only the stretch since the line left counts.
    advance(59s);
    ASSERT_TRUE(push().offer());
    advance(1s);
    EXPECT_FALSE(push().offer());
}

TEST_F(PushNotificationServiceTest, AwayHoldsTheOfferAndReturningRestartsTheCount)
{
    offerAda();
    advance(30s);
    push().noteAppLeftForeground();
    advance(10min);
    ASSERT_TRUE(push().offer());
    push().noteAppReturned(clock.now());
    // If the 30 seconds from before leaving still counted, 30 + 59 = 89 would be past the minute
    // and the offer would be gone here.
    advance(59s);
    ASSERT_TRUE(push().offer());
    advance(1s);
    EXPECT_FALSE(push().offer());
}

TEST_F(PushNotificationServiceTest, LinesAreCountedAndTheOfferAnnouncedOnce)
{
    offerAda();
    push().askLineAppeared();
    push().askLineAppeared();
    EXPECT_EQ(push().linesOnScreen(), 2);
    EXPECT_EQ(announcer.texts(), QStringList{pushTestOfferText}) << "one offer, one announcement";

    push().askLineDisappeared();
    EXPECT_EQ(push().linesOnScreen(), 1);
    advance(10min);
    EXPECT_TRUE(push().offer()) << "no expiry while one line remains";

    push().askLineDisappeared();
    // One call more than there were lines. A count of -1 would make the next line that appears
    // look like none at all.
    push().askLineDisappeared();
    EXPECT_EQ(push().linesOnScreen(), 0) << "never below zero";

    // A new offer is announced again.
    push().setOffer(std::nullopt);
    // The name and text are the same as before, so the second announcement shows that it is tied
    // to the offer and not to the wording.
    offerAda();
    push().askLineAppeared();
    EXPECT_EQ(announcer.texts(), (QStringList{pushTestOfferText, pushTestOfferText}));
}

TEST_F(PushNotificationServiceTest, ADecidedStatusClosesTheOffer)
{
    offerAda();
    push().askLineAppeared();
    center.status = Status::denied;
    // The refresh finds a decided status, which removes the offer. The closing is spoken because a
    // line is still on screen.
    runTask(push().refreshAuthorizationStatus());
    EXPECT_FALSE(push().offer());
    EXPECT_EQ(announcer.texts().last(), pushTestClosedText);

    // Without a line on screen the offer closes quietly.
    push().askLineDisappeared();
    // The permission has to be undecided again before a second offer can be made.
    center.status = Status::notDetermined;
    runTask(push().refreshAuthorizationStatus());
    offerAda();
    ASSERT_TRUE(push().offer());
    // Taken before the reset, so the comparison below catches any text spoken while the offer
    // closes.
    const qsizetype announced = announcer.texts().size();
    push().resetAccountState();
    EXPECT_FALSE(push().offer());
    EXPECT_EQ(announcer.texts().size(), announced);
}

TEST_F(PushNotificationServiceTest, RefreshSetsUpPermissionGivenElsewhere)
{
    center.status = Status::authorized;
    runTask(push().refreshAuthorizationStatus());
    pumpEvents();
    EXPECT_EQ(remotePush.registrationRequests(), 0) << "a first read, with nothing remembered, starts nothing";

    // Gives the service a remembered denial, so that the next read is a change to permission and
    // not a first read.
    center.status = Status::denied;
    runTask(push().refreshAuthorizationStatus());
    center.status = Status::provisional;
    // No refresh is called here: the return to the app has to bring about the status read, the
    // registration and the published status by itself. Provisional is published as authorized.
    push().noteAppReturned(clock.now());
    pumpEvents();
    pumpEvents();
    EXPECT_EQ(remotePush.registrationRequests(), 1);
    EXPECT_EQ(push().authorizationStatus(), Status::authorized);
    EXPECT_TRUE(push().isAuthorized());
}

TEST_F(PushNotificationServiceTest, TurningOnIsOneAttemptEndedByTheAnswer)
{
    struct Case
    {
        const char *name;
        std::optional<bool> answer;
        const char *outcome;
        const char *category;
    };
    // A refusal is the user's choice and is reported as cancelled with no failure category. Only a
    // request that couldn't be answered counts as a failure.
    const Case cases[] = {
        {"granted", true, "success", "none"},
        {"denied", false, "cancelled", "none"},
        {"asking failed", std::nullopt, "failure", "unknown"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeNotificationCenter caseCenter;
        caseCenter.requestAnswer = c.answer;
        const auto owned = serviceOver(caseCenter, defaults, remotePush);
        PushNotificationService &caseService = *owned;
        caseService.offerNotifications(QStringLiteral("Ada"));
        pumpEvents();
        ASSERT_TRUE(caseService.offer());

        caseService.turnOnNotifications(AnalyticsEntryPoint::inlineContent);
        EXPECT_FALSE(caseService.offer()) << "the offer goes at once";
        // The attempt runs on after turnOnNotifications returns, and its result event marks the
        // end. Waiting for any such event works only because the client is cleared after each row.
        ASSERT_TRUE(pumpUntil([&] { return client.named(QStringLiteral("action_result")).size() > 0; }));

        const auto intent = client.last(QStringLiteral("action_intent"));
        EXPECT_EQ(text(intent[QStringLiteral("action")]), QStringLiteral("notifications_on"));
        EXPECT_EQ(text(intent[QStringLiteral("entry_point")]), QStringLiteral("inline"));
        EXPECT_EQ(lastResult("outcome"), QString::fromUtf8(c.outcome));
        EXPECT_EQ(lastResult("failure_category"), QString::fromUtf8(c.category));
        EXPECT_EQ(caseCenter.requests, 1);

        // After a failed request the permission may still be undecided, so it is the attempt
        // itself that has to rule out further offers.
        caseService.offerNotifications(QStringLiteral("Grace"));
        pumpEvents();
        EXPECT_FALSE(caseService.offer()) << "no offer for the rest of the run";
        client.clear();
    }
}

TEST_F(PushNotificationServiceTest, FinishedWhileAway)
{
    const QDateTime start = clock.now();
    EXPECT_FALSE(push().finishedWhileAway(start)) << "never left";

    push().noteAppLeftForeground();
    advance(10s);
    // A second leave without a return in between. If it replaced the first time, the finish at
    // start would fall before the absence.
    push().noteAppLeftForeground();
    EXPECT_TRUE(push().finishedWhileAway(start)) << "an earlier leave keeps its time";
    EXPECT_FALSE(push().finishedWhileAway(start.addMSecs(-1)));

    advance(10s);
    push().noteAppReturned(clock.now());
    // The absence runs from 0 to 20 seconds, with its start included and its end not: 0 and 19
    // count as away, -1 ms and 20 s don't.
    EXPECT_TRUE(push().finishedWhileAway(start.addSecs(19)));
    EXPECT_FALSE(push().finishedWhileAway(start.addSecs(20))) << "finished once back";

    // Five seconds lies inside the absence, so a false answer shows that the reset forgot it.
    push().resetAccountState();
    EXPECT_FALSE(push().finishedWhileAway(start.addSecs(5)));
}

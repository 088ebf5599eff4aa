/*
 * Drives the push service through the real API client and checks which presence reports reach a
 * fake backend, in what order and with what body. The fixture hands the service lambdas that read
 * its own fields, so a test changes the app's state by assigning a field and then starts a report,
 * posts on the bus or emits an activity signal. Held replies keep one report on its way while
 * others queue, and the fake clock decides timeouts and repeats. Reports run as tasks, so requests
 * are counted after the event loop has been pumped.
 */
#include "services/notifications/PushNotificationService.h"

#include "base/notify/NotificationBus.h"
#include "platform/push/DesktopPushMessaging.h"
#include "platform/analytics/ApplicationActivity.h"
#include "platform/push/InProcessRemotePush.h"
#include "services/analytics/AnalyticsService.h"
#include "services/appstate/AppState.h"
#include "tests/services/notifications/QuietPush.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/auth/SignedInAs.h"
#include "tests/support/FakeNotificationCenter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonDocument>

#include <memory>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

const QByteArray presencePath = "/api/v1/notifications/presence";
// Compared with whole captured log lines, so it must match the service's text exactly.
const char *const presenceFailedLine = "Failed to report push presence";

// The push service over the real API client and the fake backend, in
// development slot 3, with the app's state as the test sets it.
class PushNotificationPresenceTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        backend.on("POST", presencePath).always(acknowledged());
        // The lambdas read the fixture's fields on each call, so a test may change them after the
        // service is built. Host name "Studio" and slot 3 give the device id "Studio.dev3" that
        // presenceBody() expects.
        push = std::make_unique<PushNotificationService>(PushNotificationService::Dependencies{
            .clock = clock,
            .defaults = defaults,
            .announcer = announcer,
            .analytics = analytics,
            .notificationCenter = center,
            .remotePush = remotePush,
            .api = *client,
            .signedIn = signedInAs.account(),
            .hostName = QStringLiteral("Studio"),
            .devSlot = 3,
            .messaging = messaging,
            .pushKey = {},
            .isSignedIn = [this] { return signedIn.has_value(); },
            .applicationIsActive = [this] { return appActive; },
            .changeFeedIsEligible = [this] { return feedEligible; },
            .presenceThreadId = [this] { return shownThread; },
            .notifications = bus,
            .activity = activity,
            .appState = *quiet.appState,
            .followUps = {},
        });
    }

    void TearDown() override
    {
        // Nothing of the service may wait on a held reply past the test.
        ASSERT_TRUE(pumpUntil([this] { return push->isPresenceIdle(); }));
    }

    static fake::Reply acknowledged() { return fake::Reply::json(object(R"({"acknowledged":true})")); }

    QList<QJsonObject> presenceBodies() const
    {
        QList<QJsonObject> bodies;
        for (const fake::Request &request : backend.requests("POST", presencePath))
            bodies.append(object(request.body));
        return bodies;
    }

    // Runs the loop until the backend has count reports and the service's last one has ended.
    bool settlesWithReports(qsizetype count)
    {
        // Both conditions matter: a request is recorded before its reply has been handled, so the
        // count alone could be reached with the report still running. The count must be equal, so
        // a surplus report already recorded makes the wait fail too.
        return pumpUntil([this, count] { return presenceBodies().size() == count && push->isPresenceIdle(); });
    }

    // Starts a foreground report for the signed-in user and waits for it.
    void reportInForeground()
    {
        // A handle does not prove that a request went out. A repeat within fifteen seconds of a
        // success also gets one, and its task ends without sending.
        const std::optional<TaskHandle> report = push->startPresenceReport(true);
        ASSERT_TRUE(report);
        runTask(report->finished());
    }

    void advance(std::chrono::milliseconds step)
    {
        // Clock first, then the loop, so that work falling due at the new time runs before the
        // caller checks anything.
        clock.advance(step);
        pumpEvents();
    }

    // Without a thread the key is absent, not null. Whole objects are compared, so a null in the
    // request would not match.
    static QJsonObject presenceBody(bool foreground, const char *threadId = nullptr)
    {
        QJsonObject body{{QStringLiteral("device_id"), QStringLiteral("Studio.dev3")},
            {QStringLiteral("platform"), QStringLiteral("macos")}, {QStringLiteral("foreground"), foreground}};
        if (threadId)
            body.insert(QStringLiteral("visible_thread_id"), QString::fromUtf8(threadId));
        return body;
    }
    static QJsonObject foregroundBody(const char *threadId) { return presenceBody(true, threadId); }

    // This start state lets foreground reports through; switching off either of the first two
    // holds them back.
    bool appActive = true;
    bool feedEligible = true;
    std::optional<QString> shownThread = QStringLiteral("thread-1");
    NotificationBus bus;
    ApplicationActivity activity;
    DesktopPushMessaging messaging;
    // Only its app state: nothing here opens a notification.
    QuietPush quiet{clock};
    RecordingAnnouncer announcer;
    SignedInAs signedInAs{signedIn};
    FakeNotificationCenter center;
    InProcessRemotePush remotePush;
    RecordingAnalyticsClient analyticsClient;
    RecordingCrashReportClient crashReports;
    AnalyticsService analytics{{
        .client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [] { return std::optional<QString>(); },
        .info = info,
        .clock = clock,
        .activity = activity,
        .detectBuildChannel = [] { return QStringLiteral("sandbox"); },
    }};
    // Declared last and so destroyed first, while the bus, messaging layer and analytics it was
    // built with still exist.
    std::unique_ptr<PushNotificationService> push;
};

} // namespace

TEST_F(PushNotificationPresenceTest, AReportNamesThisComputerAndTheShownThreadForItsAccount)
{
    reportInForeground();
    // Clearing the thread also makes the second body differ from the first. A plain repeat would
    // be held back, leaving two requests instead of three.
    shownThread.reset();
    reportInForeground();
    push->reportBackgroundPresence();
    ASSERT_TRUE(settlesWithReports(3));

    EXPECT_EQ(presenceBodies(),
        (QList<QJsonObject>{foregroundBody("thread-1"), foregroundBody(nullptr), presenceBody(false)}));
    for (const fake::Request &request : backend.requests("POST", presencePath)) {
        EXPECT_EQ(request.header("Authorization"), "Bearer id-token-1");
        EXPECT_FALSE(request.hasHeader("X-Wyrle-Key"));
    }
    EXPECT_FALSE(push->reportsForegroundPresence());
}

TEST_F(PushNotificationPresenceTest, ForegroundReportsWaitForAnActiveAppAndAnEligibleFeed)
{
    // Each row switches off one condition and leaves the other on, so either must be enough to
    // hold a report back.
    const struct
    {
        const char *name;
        bool active;
        bool eligible;
    } heldBack[] = {
        {"the app is not active", false, true},
        {"the change feed is not eligible", true, false},
    };
    for (const auto &c : heldBack) {
        SCOPED_TRACE(c.name);
        appActive = c.active;
        feedEligible = c.eligible;
        // Both ways in are tried: startPresenceReport() gives no handle, while reportPresence()
        // finishes normally without a request.
        EXPECT_FALSE(push->startPresenceReport(true));
        runTask(push->reportPresence(true, std::nullopt));
        EXPECT_TRUE(presenceBodies().isEmpty());
    }
    EXPECT_FALSE(push->reportsForegroundPresence()) << "a report held back changes nothing";

    // A background report is never held back.
    runTask(push->reportPresence(false, std::nullopt));
    // The loop left the feed ineligible, yet this report was sent.
    EXPECT_EQ(presenceBodies().size(), 1);

    // A foreground report judged once more when its turn comes: the app left meanwhile.
    appActive = feedEligible = true;
    // The next background report is identical to the one just acknowledged. Without these fifteen
    // seconds it would be held back and the gate would see no request.
    advance(15s);
    const auto gate = backend.on("POST", presencePath).hold();
    push->startPresenceReport(false);
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    // Both conditions hold at this moment, so a handle comes back and the report queues behind the
    // held one.
    const std::optional<TaskHandle> foreground = push->startPresenceReport(true);
    ASSERT_TRUE(foreground);
    pumpEvents();
    // Has to change before the release, which lets the queued report take its turn.
    appActive = false;
    gate->release(acknowledged());
    runTask(foreground->finished());
    // Both are background reports; the foreground one ended without a request.
    EXPECT_EQ(presenceBodies().size(), 2);
}

TEST_F(PushNotificationPresenceTest, AShownThreadIsFollowedOnlyAfterAForegroundReport)
{
    push->reportBackgroundPresence();
    ASSERT_TRUE(settlesWithReports(1));
    shownThread = QStringLiteral("thread-2");
    bus.post(PushPresenceThreadDidChange{});
    pumpEvents();
    EXPECT_TRUE(push->isPresenceIdle());
    EXPECT_EQ(presenceBodies().size(), 1) << "the app last said it was in the background";

    // Sends thread-2 as the second report. From here on a bus message is enough to send the next
    // one.
    reportInForeground();
    shownThread = QStringLiteral("thread-3");
    bus.post(PushPresenceThreadDidChange{});
    ASSERT_TRUE(settlesWithReports(3));
    EXPECT_EQ(presenceBodies().last(), foregroundBody("thread-3"));

    // Becoming active reports too, while someone is signed in.
    shownThread = QStringLiteral("thread-4");
    Q_EMIT activity.becameActive();
    ASSERT_TRUE(settlesWithReports(4));
    EXPECT_EQ(presenceBodies().last(), foregroundBody("thread-4"));
    signedIn.reset();
    // A new thread would make this report differ from the last, so the count staying at four is
    // due to the missing account and not to the repeat rule.
    shownThread = QStringLiteral("thread-5");
    Q_EMIT activity.becameActive();
    pumpEvents();
    EXPECT_TRUE(push->isPresenceIdle());
    EXPECT_EQ(presenceBodies().size(), 4);
}

TEST_F(PushNotificationPresenceTest, AnUnansweredReportEndsAfterThreeSecondsAndIsNotHeldAgainstTheNext)
{
    LogCapture log("quorell.PushNotificationService");
    const auto gate = backend.on("POST", presencePath).hold();
    // As at sign-out: the signed-in account's background report.
    TaskOutcome<void> out;
    // The outcome is noted in out while the test goes on, so the clock can be moved under a
    // running report.
    collect(push->reportPresence(false, QStringLiteral("uid-1")), out);
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    // The limit is tested to the millisecond: at 2999 ms the report still runs, at 3000 ms it
    // ends.
    advance(3s - 1ms);
    EXPECT_FALSE(out.done);
    advance(1ms);
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    EXPECT_TRUE(out.errorType.isEmpty()) << "the report fails, the caller does not";
    EXPECT_EQ(log.lines().count(QString::fromUtf8(presenceFailedLine)), 1);

    // The same report at once goes out again: only a success holds one back.
    runTask(push->reportPresence(false, QStringLiteral("uid-1")));
    EXPECT_EQ(presenceBodies().size(), 2);
    // Still the first failure's line, so the second report did not fail.
    EXPECT_EQ(log.lines().size(), 1);
    gate->release(acknowledged());
}

TEST_F(PushNotificationPresenceTest, ASignedOutAccountsReportNeverGoesOutForAnother)
{
    LogCapture log("quorell.PushNotificationService");
    signedIn = QStringLiteral("uid-2");
    // The report is for uid-1 while uid-2 is signed in. It fails before a request is made, and the
    // failure is logged.
    runTask(push->reportPresence(false, QStringLiteral("uid-1")));
    EXPECT_TRUE(presenceBodies().isEmpty());
    EXPECT_EQ(log.lines(), QStringList{QString::fromUtf8(presenceFailedLine)});

    runTask(push->reportPresence(false, QStringLiteral("uid-2")));
    ASSERT_EQ(backend.requests("POST", presencePath).size(), 1);
    EXPECT_EQ(backend.requests("POST", presencePath)[0].header("Authorization"), "Bearer id-token-2");
}

TEST_F(PushNotificationPresenceTest, ANewerReportReplacesTheOneWaitingBehindAReportOnItsWay)
{
    const auto gate = backend.on("POST", presencePath).hold();
    push->startPresenceReport(true);
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    for (const char *thread : {"thread-2", "thread-3"}) {
        shownThread = QString::fromUtf8(thread);
        push->startPresenceReport(true);
        // Lets each report take its place in the queue before the next one starts, so thread-3
        // meets a waiting thread-2.
        pumpEvents();
    }
    EXPECT_EQ(presenceBodies().size(), 1);

    gate->release(acknowledged());
    // Two in all: thread-1, held until now, and thread-3. The report for thread-2 was never sent.
    ASSERT_TRUE(settlesWithReports(2));
    EXPECT_EQ(presenceBodies().last(), foregroundBody("thread-3"));
}

TEST_F(PushNotificationPresenceTest, AnIdenticalReportGoesAgainOnlyFifteenSecondsAfterItsSuccess)
{
    reportInForeground();
    // At 5 s the repeat is held back; 10 s more make exactly 15 s, which is enough. The time runs
    // from the success: had the skipped attempt restarted it, just 10 s would have passed at the
    // third report.
    advance(5s);
    reportInForeground();
    EXPECT_EQ(presenceBodies().size(), 1);

    advance(10s);
    reportInForeground();
    EXPECT_EQ(presenceBodies().size(), 2);
}

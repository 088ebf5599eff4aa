/*
 * Follows a push token from its arrival to the backend and off it again, with the real API client,
 * a fake backend and a messaging layer that the test controls. A platform token makes the service
 * fetch a messaging token; a messaging token, fetched or announced, is published and then
 * registered together with the public key from a key file. Tests steer this with prepared replies,
 * gates and the fake clock. They set the replies before handing in a token, and let the tasks
 * settle before reading the requests, the last registration and the log.
 */
#include "services/notifications/PushNotificationService.h"

#include "base/async/TaskHandle.h"
#include "platform/analytics/ApplicationActivity.h"
#include "base/notify/NotificationBus.h"
#include "platform/push/DesktopPushMessaging.h"
#include "platform/push/InProcessRemotePush.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/services/notifications/QuietPush.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/auth/SignedInAs.h"
#include "tests/support/FakeNotificationCenter.h"
#include "tests/support/FakePushMessaging.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

const char *const registerPath = "/api/v1/notifications/devices";

// A complete device record in answer to a registration. The service does not record the token
// found in it: several tests get "tok:1" back for another token and still find the one they sent
// in lastRegistration().
fake::Reply registrationReply(const QString &token = QStringLiteral("tok:1"))
{
    return fake::Reply::json(QJsonObject{{QStringLiteral("id"), 1},
        {QStringLiteral("user_id"), QStringLiteral("uid-1")}, {QStringLiteral("device_id"), QStringLiteral("Studio")},
        {QStringLiteral("platform"), QStringLiteral("macos")}, {QStringLiteral("apns_token"), token},
        {QStringLiteral("enabled"), true}, {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z")},
        {QStringLiteral("updated_at"), QStringLiteral("2026-01-01T00:00:00Z")}});
}

// The push service over the real API client against the fake backend, a
// messaging layer that gives tokens, and a key file in a temporary folder.
class PushNotificationRegistrationTest : public APIClientFixture
{
protected:
    PushNotificationService &push()
    {
        // Built on first use, so a test can prepare replies and tokens beforehand, and kept from
        // then on.
        if (!m_push)
            m_push = serviceOver(messaging);
        return *m_push;
    }

    std::unique_ptr<PushNotificationService> serviceOver(PushMessagingClient &layer)
    {
        // Without a slot the device id is plain "Studio". The app counts as inactive and the feed
        // as ineligible, which holds foreground presence reports back and keeps them out of the
        // recorded requests. Services made here share the fixture's collaborators and key folder.
        return std::make_unique<PushNotificationService>(PushNotificationService::Dependencies{
            .clock = clock,
            .defaults = defaults,
            .announcer = announcer,
            .analytics = analytics,
            .notificationCenter = center,
            .remotePush = remotePush,
            .api = *client,
            .signedIn = signedInAs.account(),
            .hostName = QStringLiteral("Studio"),
            .devSlot = std::nullopt,
            .messaging = layer,
            .pushKey = {.appDataFolder = appData.path()},
            .isSignedIn = [this] { return signedIn.has_value(); },
            .applicationIsActive = [] { return false; },
            .changeFeedIsEligible = [] { return false; },
            .presenceThreadId = [] { return std::optional<QString>(); },
            .notifications = bus,
            .activity = activity,
            .appState = *quiet.appState,
            .followUps = {},
        });
    }

    // The key the registrations carry now, made on first use.
    QString currentKey() const { return PushKeyFile::loadOrCreate({.appDataFolder = appData.path()})->base64(); }
    QString keyPath() const { return *PushKeyFile::path({.appDataFolder = appData.path()}); }
    // The folder must exist already, since opening a file does not create it. Old contents are
    // truncated, and the file is closed when it goes out of scope.
    void plantKeyFile(const QByteArray &bytes) const
    {
        QFile file(keyPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Counts the POST requests alone, so the deletions of a sign-out do not disturb it.
    QList<fake::Request> registrations() const { return backend.requests("POST", registerPath); }
    QStringList registeredTokens() const
    {
        // Keeps the order of the requests, which the tests on replaced and quickly following
        // tokens compare.
        QStringList tokens;
        for (const fake::Request &request : registrations())
            tokens.append(QJsonDocument::fromJson(request.body)[QStringLiteral("apns_token")].toString());
        return tokens;
    }
    // Needs at least one registration, because last() must not be called on an empty list.
    QJsonObject lastBody() const { return QJsonDocument::fromJson(registrations().last().body).object(); }

    // Lets every task begun so far run to its end.
    void settle()
    {
        // Lets waiting work start before the tasks are looked at. Both tasks are asked for anew on
        // each pass, so one that takes another's place during the wait is waited for as well. This
        // watches the service from push(), not one made directly with serviceOver().
        pumpEvents();
        ASSERT_TRUE(pumpUntil(
            [this] { return push().registrationTask().isFinished() && push().tokenFetchTask().isFinished(); }));
        pumpEvents();
    }

    using Registration = PushNotificationService::Registration;

    // Holds the key file. Each test has its own folder, so it starts without a key and leaves none
    // behind.
    QTemporaryDir appData;
    // A fetch yields its token; after a deletion the next one comes from nextTokens, and deletes
    // counts the deletions.
    FakePushMessaging messaging;
    RecordingAnnouncer announcer;
    SignedInAs signedInAs{signedIn};
    FakeNotificationCenter center;
    InProcessRemotePush remotePush;
    RecordingAnalyticsClient analyticsClient;
    RecordingCrashReportClient crashReports;
    ApplicationActivity activity;
    NotificationBus bus;
    // Only its app state: nothing here opens a notification.
    QuietPush quiet{clock};
    AnalyticsService analytics{{
        .client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [this] { return signedIn; },
        .info = info,
        .clock = clock,
        .activity = activity,
        .detectBuildChannel = [] { return QStringLiteral("sandbox"); },
    }};

private:
    // Declared last, so it is destroyed before the collaborators it was built from.
    std::unique_ptr<PushNotificationService> m_push;
};

} // namespace

TEST_F(PushNotificationRegistrationTest, ThePlatformTokenLeadsToOneRegistrationOfTheMessagingToken)
{
    backend.on("POST", registerPath).always(registrationReply());
    messaging.token = QStringLiteral("tok:1");

    // The platform token itself is not registered. It goes to the messaging layer, and "tok:1",
    // fetched from there, is what the backend gets.
    push().receiveAPNsToken(QByteArray::fromHex("abcd"));
    settle();

    EXPECT_EQ(messaging.platformTokens, QList<QByteArray>{QByteArray::fromHex("abcd")});
    EXPECT_EQ(push().messagingToken(), QStringLiteral("tok:1"));
    ASSERT_EQ(registrations().size(), 1);
    const fake::Request sent = registrations().last();
    EXPECT_EQ(sent.header("Authorization"), "Bearer id-token-1");
    EXPECT_FALSE(sent.hasHeader("X-Wyrle-Key"));
    // The whole body is compared. currentKey() reads the key file, so the key matches if the
    // service stored the one it sent; otherwise a different one would be made here.
    EXPECT_EQ(lastBody(),
        (QJsonObject{{QStringLiteral("device_id"), QStringLiteral("Studio")},
            {QStringLiteral("platform"), QStringLiteral("macos")},
            {QStringLiteral("apns_token"), QStringLiteral("tok:1")}, {QStringLiteral("enabled"), true},
            {QStringLiteral("push_public_key"), currentKey()}}));
    EXPECT_EQ(push().lastRegistration(),
        (Registration{.userId = QStringLiteral("uid-1"),
            .token = QStringLiteral("tok:1"),
            .pushPublicKey = currentKey()}));
}

TEST_F(PushNotificationRegistrationTest, ATokenTheMessagingLayerAnnouncesIsRegisteredWhileSomeoneIsSignedIn)
{
    backend.on("POST", registerPath).always(registrationReply(QStringLiteral("tok:9")));
    // Builds the service now, so that it exists before the layer announces anything.
    push();
    messaging.announce(std::nullopt);
    settle();
    EXPECT_FALSE(push().messagingToken());

    signedIn.reset();
    messaging.announce(QStringLiteral("tok:9"));
    settle();
    // Being signed out stops the registration, not the publishing of the token.
    EXPECT_EQ(push().messagingToken(), QStringLiteral("tok:9"));
    EXPECT_TRUE(registrations().isEmpty()) << "nobody to register it for";

    signedIn = QStringLiteral("uid-1");
    // The same token goes out this time: having published it earlier does not count as having
    // registered it.
    messaging.announce(QStringLiteral("tok:9"));
    settle();
    EXPECT_EQ(registeredTokens(), QStringList{QStringLiteral("tok:9")});
}

TEST_F(PushNotificationRegistrationTest, TheSameTokenRegistersAgainOnlyForAKeyItDidNotCarry)
{
    backend.on("POST", registerPath).always(registrationReply());
    // Five arrivals of one token lead to three registrations: one without a key, one when a key
    // can be made, and one when that key has changed. The two repeats with nothing new send
    // nothing.
    const auto tokenArrives = [this] {
        push().receiveMessagingToken(QStringLiteral("tok:1"));
        settle();
    };

    // A file that holds no key: registered without one, and never as null.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(keyPath()).path()));
    // These bytes are not accepted as a key. The registration still goes ahead, with the field
    // left out.
    plantKeyFile(QByteArray(31, 'k'));
    tokenArrives();
    ASSERT_EQ(registrations().size(), 1);
    EXPECT_FALSE(lastBody().contains(QStringLiteral("push_public_key")));
    tokenArrives();
    EXPECT_EQ(registrations().size(), 1) << "nothing new to register";

    // The key can be had now.
    QFile::remove(keyPath());
    // With the file gone a new key is made, so the same token now carries something that its last
    // registration lacked.
    tokenArrives();
    ASSERT_EQ(registrations().size(), 2);
    const QString firstKey = currentKey();
    EXPECT_EQ(lastBody()[QStringLiteral("push_public_key")].toString(), firstKey);
    tokenArrives();
    EXPECT_EQ(registrations().size(), 2);

    // A key made anew after the file was lost is not one the backend knows.
    QFile::remove(keyPath());
    tokenArrives();
    ASSERT_EQ(registrations().size(), 3);
    EXPECT_NE(lastBody()[QStringLiteral("push_public_key")].toString(), firstKey);
    EXPECT_EQ(push().lastRegistration()->pushPublicKey, currentKey());
}

TEST_F(PushNotificationRegistrationTest, AFailedRegistrationIsNeitherRecordedNorRetried)
{
    struct Case
    {
        const char *name;
        fake::Reply reply;
    };
    // The second reply carries no error status, but its id is a string and the other fields are
    // missing, so the failure comes from decoding it.
    const Case cases[] = {
        {"a server error", fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("down")}}, 500)},
        {"a reply that does not decode", fake::Reply::json(QJsonObject{{QStringLiteral("id"), QStringLiteral("1")}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the requests and the account state makes the single registration counted below
        // belong to this case. A retry would raise the count to two.
        backend.clearRequests();
        backend.on("POST", registerPath).once(c.reply);
        LogCapture log("quorell.PushNotificationService");
        push().resetAccountState();
        push().receiveMessagingToken(QStringLiteral("tok:1"));
        settle();
        EXPECT_EQ(registrations().size(), 1);
        EXPECT_FALSE(push().lastRegistration());
        ASSERT_FALSE(log.lines().isEmpty());
        // The start of the line is compared, as the rest depends on the kind of failure.
        EXPECT_TRUE(
            log.lines().last().startsWith(QStringLiteral("Registering the messaging token with the backend failed:")))
            << log.lines().last().toStdString();
    }
}

TEST_F(PushNotificationRegistrationTest, WithoutAMessagingServiceNothingIsRegistered)
{
    DesktopPushMessaging desktop;
    const std::unique_ptr<PushNotificationService> service = serviceOver(desktop);
    LogCapture log("quorell.PushNotificationService");

    service->receiveAPNsToken(QByteArray::fromHex("abcd"));
    // settle() would watch the service from push(), so the test waits on this one's fetch
    // directly.
    ASSERT_TRUE(pumpUntil([&] { return service->tokenFetchTask().isFinished(); }));
    pumpEvents();

    EXPECT_FALSE(service->messagingToken());
    // No request of any kind: the failed fetch ends the chain before a registration.
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(log.lines().contains(
        QStringLiteral("Fetching the messaging token failed: Push messaging is not available on this computer.")))
        << log.lines().join(u'\n').toStdString();
}

TEST_F(PushNotificationRegistrationTest, ARefusedTokenIsReplacedAndTheNewOneRegistered)
{
    // The first registration is refused with 409, the ones after it are accepted.
    backend.on("POST", registerPath).once(fake::Reply::empty(409)).always(registrationReply());
    messaging.token = QStringLiteral("old");
    messaging.nextTokens = {QStringLiteral("new")};

    push().receiveAPNsToken("platform");
    // The record comes at the end of the chain: "old" is refused and deleted at the messaging
    // layer, then "new" is fetched and registered.
    ASSERT_TRUE(pumpUntil([this] { return push().lastRegistration().has_value(); }));

    EXPECT_EQ(registeredTokens(), (QStringList{QStringLiteral("old"), QStringLiteral("new")}));
    EXPECT_EQ(messaging.deletes, 1);
    EXPECT_EQ(push().messagingToken(), QStringLiteral("new"));
    EXPECT_EQ(push().lastRegistration()->token, QStringLiteral("new"));
    // Notes which account has had its replacement, so that a further refusal in the same session
    // is left alone.
    EXPECT_EQ(push().tokenReplacedForAccount(), QStringLiteral("uid-1"));
}

TEST_F(PushNotificationRegistrationTest, ATokenIsReplacedAtMostOncePerAccountSession)
{
    backend.on("POST", registerPath).always(fake::Reply::empty(409));
    messaging.token = QStringLiteral("a");
    // Three spares are ready but two get used: "b" in the first session and "c" after the reset.
    messaging.nextTokens = {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    LogCapture log("quorell.PushNotificationService");

    push().receiveAPNsToken("platform");
    ASSERT_TRUE(pumpUntil([this] { return registrations().size() == 2; }));
    // Two requests alone do not show that no third follows; settling gives one the chance to
    // appear.
    settle();
    EXPECT_EQ(registeredTokens(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(messaging.deletes, 1);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Push token refused by the API (409); not replaced")));

    // A new account session may replace once more.
    push().resetAccountState();
    // The reset clears the note that blocked another replacement.
    EXPECT_FALSE(push().tokenReplacedForAccount());
    push().receiveMessagingToken(QStringLiteral("b"));
    ASSERT_TRUE(pumpUntil([this] { return registrations().size() == 4; }));
    settle();
    // Skips the "a" and "b" of the first session. In the second, "b" is refused and replaced by
    // "c", and the service stops when "c" is refused too.
    EXPECT_EQ(registeredTokens().mid(2), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(messaging.deletes, 2);
    EXPECT_FALSE(push().lastRegistration());
}

TEST_F(PushNotificationRegistrationTest, AReplacementStopsWhenTheAccountChangesMeanwhile)
{
    backend.on("POST", registerPath).always(fake::Reply::empty(409));
    messaging.token = QStringLiteral("a");
    messaging.nextTokens = {QStringLiteral("b")};
    // The replacement's fetch waits; the account changes meanwhile.
    messaging.fetchGate = SharedCompletion<>();
    // Handed in directly, without a fetch, so the single waiter seen at the gate below is the
    // replacement's fetch.
    push().receiveMessagingToken(QStringLiteral("a"));
    ASSERT_TRUE(pumpUntil([this] { return registrations().size() == 1; }));
    ASSERT_TRUE(pumpUntil([this] { return messaging.fetchGate->waiters() == 1; }));
    // The change has to come after the fetch began to wait and before it is let go, so that it
    // falls inside the replacement.
    signedIn = QStringLiteral("uid-2");
    messaging.fetchGate->finish();
    settle();

    EXPECT_EQ(registrations().size(), 1);
    EXPECT_EQ(push().messagingToken(), QStringLiteral("a")) << "the new token is not published for another account";
}

TEST_F(PushNotificationRegistrationTest, AnAccountResetBeforeTheSendStopsTheRegistration)
{
    backend.on("POST", registerPath).always(registrationReply());
    // The reset comes while the client gets the ID token, past the task's own check.
    onTokenAsked = [this] { push().resetAccountState(); };
    LogCapture log("quorell.PushNotificationService");

    // The task starts normally, and the reset comes in the middle of the send. It ends in the
    // logged token error, with no request made and nothing recorded.
    push().receiveMessagingToken(QStringLiteral("tok:1"));
    settle();

    EXPECT_TRUE(registrations().isEmpty());
    EXPECT_FALSE(push().lastRegistration());
    EXPECT_TRUE(log.lines().contains(
        QStringLiteral("Registering the messaging token with the backend failed: No authentication token available")))
        << log.lines().join(u'\n').toStdString();
}

TEST_F(PushNotificationRegistrationTest, TokensInQuickSuccessionRegisterOnlyTheNewest)
{
    backend.on("POST", registerPath).always(registrationReply());
    // Both tokens arrive before the loop runs, so nothing has been sent when "B" takes the place
    // of "A".
    push().receiveMessagingToken(QStringLiteral("A"));
    push().receiveMessagingToken(QStringLiteral("B"));
    settle();
    EXPECT_EQ(registeredTokens(), QStringList{QStringLiteral("B")}) << "A's task finds B published and sends nothing";

    // B2 arrives while C is on its way: C's answer is not recorded, B2 goes after it.
    const std::shared_ptr<fake::Gate> held = backend.on("POST", registerPath).hold();
    push().receiveMessagingToken(QStringLiteral("C"));
    // C has to reach the backend before B2 arrives; otherwise it could be dropped unsent, as A
    // was.
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    push().receiveMessagingToken(QStringLiteral("B2"));
    pumpEvents();
    // The two are B and C. One registration is on its way at a time.
    EXPECT_EQ(registrations().size(), 2) << "B2 waits for C";
    held->release(registrationReply(QStringLiteral("C")));
    settle();
    EXPECT_EQ(registeredTokens(), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("B2")}));
    // The replies prepared here name "tok:1" and "C"; the record holds B2, the token that was
    // sent.
    EXPECT_EQ(push().lastRegistration()->token, QStringLiteral("B2"));
}

TEST_F(PushNotificationRegistrationTest, DisablingTakesEveryTokenOfTheAccountOffTheBackend)
{
    // The first registration succeeds and the next fails, so "tok:a" is the recorded token while
    // "tok:b" is merely the latest to arrive. Disabling has to find both.
    backend.on("POST", registerPath).once(registrationReply()).always(fake::Reply::empty(500));
    backend.on("DELETE", "/api/v1/notifications/devices/{token}").always(fake::Reply::empty(204));
    push().receiveMessagingToken(QStringLiteral("tok:a"));
    settle();
    push().receiveMessagingToken(QStringLiteral("tok:b"));
    settle();
    ASSERT_EQ(push().lastRegistration()->token, QStringLiteral("tok:a"));

    runTask(push().disablePushDevice(QStringLiteral("uid-1")));

    // A set compares the deletions without regard to their order.
    QSet<QByteArray> targets;
    for (const fake::Request &request : backend.requests())
        if (request.method == "DELETE") {
            // The colon is percent-encoded in the path, so "tok:a" is deleted as "tok%3Aa".
            targets.insert(request.target);
            EXPECT_EQ(request.header("Authorization"), "Bearer id-token-1");
        }
    EXPECT_EQ(targets,
        (QSet<QByteArray>{"/api/v1/notifications/devices/tok%3Aa", "/api/v1/notifications/devices/tok%3Ab"}));

    // A service that knows no token takes the messaging layer's own off.
    backend.clearRequests();
    messaging.token = QStringLiteral("tok:c");
    // No token was handed to this service, so it has to ask the messaging layer, which gives
    // "tok:c".
    const std::unique_ptr<PushNotificationService> fresh = serviceOver(messaging);
    runTask(fresh->disablePushDevice(QStringLiteral("uid-1")));
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests().last().target, "/api/v1/notifications/devices/tok%3Ac");
}

TEST_F(PushNotificationRegistrationTest, SignOutWaitsForTheRegistrationInFlightAndNeverFails)
{
    const std::shared_ptr<fake::Gate> held = backend.on("POST", registerPath).hold();
    backend.on("DELETE", "/api/v1/notifications/devices/{token}").always(fake::Reply::empty(204));
    push().receiveMessagingToken(QStringLiteral("tok:1"));
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));

    // Both calls come while the registration is still held, so its later success finds a sign-out
    // under way and is not recorded.
    push().setDeregistering(true);
    push().resetAccountState();
    bool disabled = false;
    // The flag is set after the co_await, so it tells when the disabling has ended. It is captured
    // by reference and must outlive the task, which is why the test waits for it.
    startTaskNow([&](CancellationToken) -> QCoro::Task<void> {
        co_await push().disablePushDevice(QStringLiteral("uid-1"));
        disabled = true;
    });
    // Gives the disabling a chance to run on; it must still be waiting for the registration.
    pumpEvents();
    EXPECT_TRUE(backend.requests("DELETE", "/api/v1/notifications/devices/tok%3A1").isEmpty())
        << "tokens are collected once the registration has ended";
    held->release(registrationReply());
    ASSERT_TRUE(pumpUntil([&] { return disabled; }));
    EXPECT_FALSE(push().lastRegistration()) << "accepted while signing out: not recorded";
    // The token is deleted although it was not recorded, so finding it does not depend on
    // lastRegistration().
    EXPECT_EQ(backend.requests("DELETE", "/api/v1/notifications/devices/tok%3A1").size(), 1);

    // A failed or stalled deletion is logged; sign-out goes on.
    LogCapture log("quorell.PushNotificationService");
    backend.on("DELETE", "/api/v1/notifications/devices/{token}").once(fake::Reply::empty(500));
    // The backend answers 500, and the call still runs to its end with one log line.
    runTask(push().disablePushDevice(QStringLiteral("uid-1")));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Failed to disable push device")});

    const std::shared_ptr<fake::Gate> stalled = backend.on("DELETE", "/api/v1/notifications/devices/{token}").hold();
    disabled = false;
    startTaskNow([&](CancellationToken) -> QCoro::Task<void> {
        co_await push().disablePushDevice(QStringLiteral("uid-1"));
        disabled = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return stalled->hasArrived(); }));
    // At 2999 ms the deletion is still waited for; one more makes 3000 ms, and the sign-out goes
    // on without an answer.
    clock.advance(2999ms);
    pumpEvents();
    EXPECT_FALSE(disabled);
    clock.advance(1ms);
    ASSERT_TRUE(pumpUntil([&] { return disabled; }));
    // One line for the 500 and one for the stalled deletion.
    EXPECT_EQ(log.lines().size(), 2);
    // Released last, when the sign-out no longer waits for this reply.
    stalled->release(fake::Reply::empty(204));
}

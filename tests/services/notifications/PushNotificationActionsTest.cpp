/*
 * Tests what the push service does when a notification is answered, tapped or arrives. A response
 * enters through the service as the centre's delegate; an answer goes through the real API client
 * to a fake backend, and an answer that fails or may not be sent opens its thread instead. Opening
 * waits on thread loads that the test releases by index, so other events can be put in between.
 * Follow-up work is noted as short strings in followUps and analytics are recorded, so a test can
 * compare what happened, and sometimes in which order.
 */
#include "services/notifications/PushNotificationService.h"

#include "base/async/Cancellation.h"
#include "base/notify/NotificationBus.h"
#include "platform/analytics/ApplicationActivity.h"
#include "platform/notifications/ApplicationBadge.h"
#include "platform/notifications/DesktopNotificationCenter.h"
#include "platform/push/DesktopPushMessaging.h"
#include "platform/push/InProcessRemotePush.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/account/AccountHandle.h"
#include "services/appstate/AppState.h"
#include "services/journeys/Journeys.h"
#include "services/notifications/NotificationCategories.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/auth/SignedInAs.h"
#include "tests/platform/PrivateBus.h"
#include "tests/services/HeldReplies.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/services/appstate/QuietAppState.h"
#include "tests/support/Async.h"
#include "tests/support/FakeNotificationCenter.h"
#include "tests/support/FakeNotificationServer.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingSignposter.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonDocument>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

const QString actionThread = QStringLiteral("thread-1");
const QString actionWyrle = QStringLiteral("wyrle-1");
// The paths are templates in which {id} stands for one segment. The fake backend matches them, and
// the tests compare the real path separately.
const QString requestActionPath = QStringLiteral("/api/v1/notifications/requests/{id}/action");
const QString turnApprovalPath = QStringLiteral("/api/v1/turns/{id}/approval");
const QString turnStatePath = QStringLiteral("/api/v1/turns/{id}/state");
// The exact texts a person reads. Which of the two is recorded depends on the renewable flag in
// the backend's reply.
const QString renewableRefusal = QStringLiteral(
    "Your answer wasn't sent: this run's encryption key expired after 24 hours. Answer from a device signed in with "
    "your encryption key, or stop the run.");
const QString finalRefusal = QStringLiteral(
    "Your answer wasn't sent: this run's encryption key expired after 24 hours and can't be renewed. Stop the run "
    "and send your message again.");

// Text that is not valid JSON gives an empty object and no error, so a typing mistake in a literal
// shows up later as missing fields.
QJsonObject actionJson(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Both variants are successful replies. Only already_handled tells whether this answer was the one
// that counted.
fake::Reply requestAnswered(bool alreadyHandled)
{
    QJsonObject reply = actionJson(R"({"request_id":"req:1","request_kind":"tool","status":"approved"})");
    reply.insert(QStringLiteral("already_handled"), alreadyHandled);
    return fake::Reply::json(reply);
}

fake::Reply approvalResolved()
{
    return fake::Reply::json(actionJson(R"({"resolved_count":1})"));
}

// A turn's state with its pending approval, as the backend sends it.
fake::Reply turnWaiting(const char *status = "awaiting_user", const char *approvalId = "ap-1")
{
    // The evidence version is 4 while the snapshot around it has version 3. The numbers differ so
    // that a test notices if the wrong one is sent back.
    QJsonObject approval =
        actionJson(R"({"run_id":"run-1","evidence_version":4,"title":"Run the migration","actions":["once","deny"]})");
    approval.insert(QStringLiteral("approval_id"), QString::fromUtf8(approvalId));
    QJsonObject state;
    state.insert(QStringLiteral("approval_request"), approval);
    QJsonObject snapshot = actionJson(R"({"turn_id":"turn-1","thread_id":"thread-1","user_id":"uid-1","version":3})");
    snapshot.insert(QStringLiteral("status"), QString::fromUtf8(status));
    snapshot.insert(QStringLiteral("state"), state);
    return fake::Reply::json(snapshot);
}

// A refusal with status 409. Its error code marks the expired key, and renewable selects the text
// shown to the person.
fake::Reply runKeyExpired(bool renewable)
{
    QJsonObject detail = actionJson(R"({"error":"run_key_expired"})");
    detail.insert(QStringLiteral("renewable"), renewable);
    QJsonObject body;
    body.insert(QStringLiteral("detail"), detail);
    return fake::Reply::json(body, 409);
}

// Leaves the wyrle id unset, so a test can see whether the payload fills it in.
Thread loadedThread(const QString &id)
{
    Thread thread;
    thread.id = id;
    thread.title = QStringLiteral("Migration");
    return thread;
}

NotificationContent arriving(const QString &identifier, const QVariantMap &payload, const QString &category = {})
{
    return {.identifier = identifier,
        .title = QStringLiteral("Ada"),
        .body = QStringLiteral("Done"),
        .categoryIdentifier = category,
        .userInfo = payload};
}

// Only the thread id matters here, since the service picks the notifications to withdraw by their
// thread.
NotificationContent delivered(const QString &identifier, const QString &threadId)
{
    return arriving(identifier, {{QStringLiteral("thread_id"), threadId}});
}

// A complete request that may be answered from its button. Tests remove or replace single entries
// to see what each one is needed for.
QVariantMap requestPayload()
{
    return {{QStringLiteral("type"), QStringLiteral("tool_request")},
        {QStringLiteral("request_id"), QStringLiteral("req:1")},
        {QStringLiteral("action_token_id"), QStringLiteral("token-1")},
        {QStringLiteral("notification_action_safe"), true}, {QStringLiteral("thread_id"), actionThread},
        {QStringLiteral("wyrle_id"), actionWyrle}};
}

// The safe flag is the text yes here and a real true in requestPayload, so both forms pass through
// the tests. An invalid QVariant leaves the version out altogether.
QVariantMap turnPayload(const QVariant &evidenceVersion)
{
    QVariantMap payload{{QStringLiteral("type"), QStringLiteral("turn_approval")},
        {QStringLiteral("turn_id"), QStringLiteral("turn-1")}, {QStringLiteral("approval_id"), QStringLiteral("ap-1")},
        {QStringLiteral("notification_action_safe"), QStringLiteral("yes")},
        {QStringLiteral("thread_id"), actionThread}, {QStringLiteral("wyrle_id"), actionWyrle}};
    if (evidenceVersion.isValid())
        payload.insert(QStringLiteral("evidence_version"), evidenceVersion);
    return payload;
}

// The push service over the real API client and the fake backend, an app
// state whose thread loads the test releases, and follow-up work that is
// only recorded.
class PushNotificationActionsTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first because the service below takes the API client and the
        // fixture's defaults.
        APIClientFixture::SetUp();
        AppStateLinkDependencies links;
        links.fetchThread = [this](QString threadId) {
            // The id is noted and the reply taken in the same call, so entry n of fetchedThreads
            // belongs to reply n of threadLoads.
            fetchedThreads.append(threadId);
            return threadLoads.next();
        };
        appState = makeQuietAppState(journeys, bus, defaults, std::move(links));
        // The app counts as inactive and no presence thread is given, so these two inputs stay the
        // same throughout. isSignedIn reads the fixture's account when it is asked, so a test can
        // change the account in the middle of an answer.
        push = std::make_unique<PushNotificationService>(PushNotificationService::Dependencies{
            .clock = clock,
            .defaults = defaults,
            .announcer = announcer,
            .analytics = analytics.service,
            .notificationCenter = notificationCenter(),
            .remotePush = remotePush,
            .api = *client,
            .signedIn = signedInAs.account(),
            .hostName = QStringLiteral("Studio"),
            .devSlot = std::nullopt,
            .messaging = messaging,
            .pushKey = {},
            .isSignedIn = [this] { return signedIn.has_value(); },
            .applicationIsActive = [] { return false; },
            .changeFeedIsEligible = [] { return false; },
            .presenceThreadId = [] { return std::optional<QString>(); },
            .notifications = bus,
            .activity = activity,
            .appState = *appState,
            .followUps = recordingFollowUps(),
        });
        // The service has to become the delegate before respond can reach it. This is also what
        // lets the fake centre ask it how to present an arriving notification.
        push->becomeNotificationCenterDelegate();
    }

    NotificationFollowUps recordingFollowUps()
    {
        // A missing id is written as a dash, so the entry list - t2 means a thread without a
        // wyrle.
        const auto id = [](const std::optional<QString> &value) { return value.value_or(QStringLiteral("-")); };
        // Each function writes one line to followUps or adds to a counter or list, and does no
        // real work. The two coroutines end at once, so the service never waits on them.
        return {
            .requestThreadListRefresh =
                [this, id](std::optional<QString> wyrleId, std::optional<QString> threadId) {
                    followUps.append(QStringLiteral("list ") + id(wyrleId) + QLatin1Char(' ') + id(threadId));
                },
            .requestThreadMetadataRefresh =
                [this, id](std::optional<QString> wyrleId, QString threadId) {
                    followUps.append(QStringLiteral("record ") + id(wyrleId) + QLatin1Char(' ') + threadId);
                },
            .requestThreadMessagesRefresh =
                [this, id](std::optional<QString> wyrleId, QString threadId) {
                    followUps.append(QStringLiteral("messages ") + id(wyrleId) + QLatin1Char(' ') + threadId);
                },
            .reconcileThread = [this](QString threadId) -> QCoro::Task<void> {
                followUps.append(QStringLiteral("reconcile ") + threadId);
                co_return;
            },
            .refreshActivityBadge = [this](bool force) -> QCoro::Task<void> {
                followUps.append(force ? QStringLiteral("badge forced") : QStringLiteral("badge"));
                co_return;
            },
            .postAssetLibraryShouldRefresh =
                [this](const QString &wyrleId) { followUps.append(QStringLiteral("assets ") + wyrleId); },
            .showInAppNotification = [this](const InAppNotificationPayload &payload) { banners.append(payload); },
            .signedInAccount = [this] { return AccountHandle(QStringLiteral("user-1"), account->token()); },
            .recordApprovalRefusal =
                [this](const QString &threadId, const QString &turnId, const std::optional<qint64> &version,
                    const QString &text) {
                    refusals.append({threadId, turnId, version, text});
                },
            .clearBadgeLabel = [this] { ++badgeLabelClears; },
        };
    }

    // The centre the service is the delegate of.
    virtual NotificationCenter &notificationCenter() { return center; }

    // The user picks the button on a notification with this payload; the
    // centre counts the completions.
    void respond(const QString &action, const QVariantMap &payload, const QString &category = {})
    {
        // Guards the call below, which would go through a null or foreign delegate.
        ASSERT_EQ(center.delegate, push.get());
        // The delegate is called directly, so everything the service does before its first wait
        // has happened when respond returns. Tests that expect a completion at once rely on this.
        center.delegate->didReceive(
            {.actionIdentifier = action, .content = arriving(QStringLiteral("n-new"), payload, category)},
            [this] { ++completions; });
    }

    // A tap is a response with the default action, not with one of the buttons.
    void tap(const QVariantMap &payload) { respond(NotificationResponse::defaultActionIdentifier(), payload); }

    bool completed()
    {
        // Looks for any completion since the counter was last zero. A test with several rounds
        // must reset completions, or this returns at once with the result of an earlier round.
        return pumpUntil([this] { return completions > 0; });
    }

    QJsonObject lastBody(const char *method) const
    {
        // Searches from the end, because an answer may be preceded by a request with another
        // method or by answers of earlier rounds. With no match the result is an empty object.
        for (qsizetype i = backend.requests().size() - 1; i >= 0; --i) {
            if (backend.requests()[i].method == method)
                return QJsonDocument::fromJson(backend.requests()[i].body).object();
        }
        return {};
    }

    int requestsTo(const char *method) const
    {
        return int(std::count_if(backend.requests().begin(), backend.requests().end(),
            [method](const fake::Request &request) { return request.method == method; }));
    }

    QString lastResult(const char *key) const
    {
        // Reads the latest action_result event, so it must be called after the completion of the
        // round it is meant for.
        return analytics.client.last(QStringLiteral("action_result"))[QString::fromUtf8(key)].toPlainText();
    }

    // Empty both when nothing is pending and when the pending link leads to something other than a
    // thread, such as a task.
    std::optional<QString> pendingThreadId() const
    {
        if (!appState->pendingDeepLink())
            return std::nullopt;
        const auto *thread = std::get_if<DeepLinkTarget::Thread>(&appState->pendingDeepLink()->value);
        return thread ? std::optional(thread->thread.id) : std::nullopt;
    }

    struct Refusal
    {
        QString threadId;
        QString turnId;
        std::optional<qint64> version;
        QString text;
    };

    DesktopPushMessaging messaging;
    ApplicationActivity activity;
    RecordingSignposter signposts;
    RunLoopObservers runLoop;
    Journeys journeys{signposts, runLoop};
    NotificationBus bus;
    RecordedAnalytics analytics{clock};
    RecordingAnnouncer announcer;
    SignedInAs signedInAs{signedIn};
    FakeNotificationCenter center;
    InProcessRemotePush remotePush;
    // Thread loads stay open until a test releases them, which makes it possible to act while a
    // navigation is under way.
    HeldReplies<Thread> threadLoads;
    // Keeps growing over the rounds of a test. Tests therefore remember its size as loads and use
    // that as the index of the next reply.
    QStringList fetchedThreads;
    QStringList followUps;
    QList<InAppNotificationPayload> banners;
    // Filled by recordApprovalRefusal, in the order in which the service reports refusals.
    QList<Refusal> refusals;
    // The signed-in account's session; replaced at an account change.
    std::unique_ptr<CancellationSource> account = std::make_unique<CancellationSource>();
    int badgeLabelClears = 0;
    int completions = 0;
    // The app state is built before the service, which takes it, and is declared before it so that
    // it is destroyed after it.
    std::unique_ptr<AppState> appState;
    std::unique_ptr<PushNotificationService> push;
};

} // namespace

TEST_F(PushNotificationActionsTest, ARequestAnswerGoesOutAndClearsTheThreadsNotifications)
{
    struct Case
    {
        const char *button;
        const char *action;
        bool alreadyHandled;
        const char *outcome;
        const char *category;
    };
    // An answer that was already handled counts as a failure in analytics with the category
    // not_ready, yet it clears the thread's notifications like a success, because nothing is left
    // to answer.
    const Case cases[] = {
        {"QUORELL_REQUEST_APPROVE", "approve", false, "success", "none"},
        {"QUORELL_REQUEST_DENY", "deny", false, "success", "none"},
        {"QUORELL_REQUEST_APPROVE", "approve", true, "failure", "not_ready"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button + std::string(c.alreadyHandled ? " already handled" : ""));
        backend.clearRequests();
        backend.on("POST", requestActionPath.toUtf8()).always(requestAnswered(c.alreadyHandled));
        // Two threads are set up so that the test sees that the other one's notification stays.
        center.delivered = {delivered(QStringLiteral("n-1"), actionThread),
            delivered(QStringLiteral("n-2"), QStringLiteral("t2"))};
        completions = 0;
        badgeLabelClears = 0;
        followUps.clear();

        respond(QString::fromUtf8(c.button), requestPayload());
        ASSERT_TRUE(completed());
        // Waited for separately, since withdrawing the notifications is not bound to the moment of
        // completion.
        ASSERT_TRUE(pumpUntil([&] { return center.delivered.size() == 1; }));

        const fake::Request &sent = backend.requests().last();
        // The id req:1 is escaped, its colon becoming %3A, before it is put into the path.
        EXPECT_EQ(sent.target, "/api/v1/notifications/requests/req%3A1/action");
        EXPECT_EQ(lastBody("POST")[QStringLiteral("action")].toString(), QString::fromUtf8(c.action));
        EXPECT_EQ(lastBody("POST")[QStringLiteral("action_token_id")].toString(), QStringLiteral("token-1"));
        // The host name given to the service is what identifies the device to the backend.
        EXPECT_EQ(lastBody("POST")[QStringLiteral("device_id")].toString(), QStringLiteral("Studio"));
        EXPECT_EQ(lastResult("outcome"), QString::fromUtf8(c.outcome));
        EXPECT_EQ(lastResult("failure_category"), QString::fromUtf8(c.category));
        EXPECT_EQ(center.delivered.first().identifier, QStringLiteral("n-2")) << "only the thread's notification goes";
        EXPECT_EQ(badgeLabelClears, 1);
        // The badge is refreshed without force here. Arriving notifications ask for it with force.
        EXPECT_EQ(followUps, QStringList{QStringLiteral("badge")});
        EXPECT_EQ(completions, 1);
        // The answer got through, so there is no reason to take the person to the thread.
        EXPECT_TRUE(fetchedThreads.isEmpty());
    }
}

// The same service as the delegate of the desktop's notification centre,
// over a private bus with the fake notification server, the app behind.
class PushNotificationActionsOverTheBusTest : public PushNotificationActionsTest
{
protected:
    // The desktop centre must exist before the base SetUp runs, because that calls
    // notificationCenter, which dereferences it. If no bus can be started the test is skipped
    // before any of this is built.
    void SetUp() override
    {
        if (!m_bus.start())
            GTEST_SKIP() << "needs dbus-daemon";
        m_connection = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("answers-over-the-bus"));
        ASSERT_TRUE(m_connection.isConnected());
        ASSERT_TRUE(m_server.start(m_bus.address()));
        // The permission is already stored when the centre is created, so no question to the user
        // is needed before it delivers.
        defaults.setString(DesktopNotificationCenter::authorizationKey(), QStringLiteral("authorized"));
        m_desktop = std::make_unique<DesktopNotificationCenter>(defaults, m_badge, m_connection, QString(),
            [] { return false; });
        // The categories supply the buttons. Without them the category id in a notification would
        // have no actions to show.
        m_desktop->setCategories(notificationCategories());
        PushNotificationActionsTest::SetUp();
    }
    void TearDown() override
    {
        // The service lets go of the centre as it ends.
        push.reset();
        m_desktop.reset();
        // The member lets go of the connection before its name is disconnected, since Qt closes a
        // named connection only when no QDBusConnection object still refers to it.
        m_connection = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("answers-over-the-bus"));
    }

    // Replaces the fake centre of the base class, so respond and tap, which use that one, do not
    // fit the tests of this class.
    NotificationCenter &notificationCenter() override { return *m_desktop; }

    PrivateBus m_bus;
    QDBusConnection m_connection{QString()};
    FakeNotificationServer m_server;
    ApplicationBadge m_badge;
    std::unique_ptr<DesktopNotificationCenter> m_desktop;
};

TEST_F(PushNotificationActionsOverTheBusTest, ASafeRequestIsAnsweredFromItsButtonAndItsNotificationWithdrawn)
{
    backend.on("POST", requestActionPath.toUtf8()).always(requestAnswered(false));
    m_desktop->deliver(arriving(QStringLiteral("n-1"), requestPayload(), QStringLiteral("QUORELL_REQUEST_ACTION")));
    ASSERT_TRUE(m_server.waitForNotifications(1));
    const ServerNotification shown = m_server.notifications().constFirst();
    // The server receives a flat list in which action ids and labels alternate: opening the app
    // first, then approve and deny from the category.
    EXPECT_EQ(shown.actions,
        (QStringList{QStringLiteral("default"), QStringLiteral("Open"), QStringLiteral("QUORELL_REQUEST_APPROVE"),
            QStringLiteral("Approve"), QStringLiteral("QUORELL_REQUEST_DENY"), QStringLiteral("Deny")}));

    // The press travels from the server over the bus to the centre and from there to the service,
    // so the answer arrives only after some turns of the event loop.
    m_server.invokeAction(shown.id, QStringLiteral("QUORELL_REQUEST_APPROVE"));
    ASSERT_TRUE(pumpUntil([&] { return requestsTo("POST") == 1; }));
    EXPECT_EQ(lastBody("POST")[QStringLiteral("action")].toString(), QStringLiteral("approve"));
    EXPECT_EQ(lastBody("POST")[QStringLiteral("action_token_id")].toString(), QStringLiteral("token-1"));
    ASSERT_TRUE(m_server.waitForCloseRequests(1)) << "withdrawn once answered";
    EXPECT_EQ(m_server.closeRequests().constFirst(), shown.id);
}

TEST_F(PushNotificationActionsTest, AButtonWithoutItsIdsCompletesAtOnceWithoutACall)
{
    // Three ways to lack an id: the token is missing, the turn is missing, or the token is a
    // number and not text. A value of the wrong type is not converted but treated as missing.
    QVariantMap noToken = requestPayload();
    noToken.remove(QStringLiteral("action_token_id"));
    QVariantMap noTurn = turnPayload(7);
    noTurn.remove(QStringLiteral("turn_id"));
    QVariantMap tokenNotText = requestPayload();
    tokenNotText.insert(QStringLiteral("action_token_id"), 12);

    respond(QStringLiteral("QUORELL_REQUEST_APPROVE"), noToken);
    // Checked before the event loop has run, so the completion must have happened inside the call
    // itself.
    EXPECT_EQ(completions, 1) << "completed synchronously";
    respond(QStringLiteral("QUORELL_TURN_APPROVE"), noTurn);
    respond(QStringLiteral("QUORELL_REQUEST_DENY"), tokenNotText);
    EXPECT_EQ(completions, 3);
    // Gives a request or navigation that was wrongly started the chance to show up before the
    // lists are checked.
    pumpEvents();
    EXPECT_TRUE(backend.requests().isEmpty());
    // The payload does name a thread, but a button that cannot be carried out for lack of ids does
    // not open it either.
    EXPECT_TRUE(fetchedThreads.isEmpty());
}

TEST_F(PushNotificationActionsTest, AnAnswerNotMarkedSafeOpensItsThreadInsteadOfBeingSent)
{
    const struct
    {
        const char *button;
        QVariantMap payload;
    } answers[] = {{"QUORELL_REQUEST_APPROVE", requestPayload()}, {"QUORELL_TURN_DENY", turnPayload(7)}};
    for (const auto &answer : answers) {
        // False, a text that does not mean yes, zero and a missing flag are treated alike. With
        // two buttons this makes eight rounds.
        for (const QVariant &unsafe : {QVariant(false), QVariant(QStringLiteral("no")), QVariant(0), QVariant()}) {
            SCOPED_TRACE(answer.button + (" " + unsafe.toString().toStdString()));
            QVariantMap payload = answer.payload;
            if (unsafe.isValid())
                payload.insert(QStringLiteral("notification_action_safe"), unsafe);
            else
                payload.remove(QStringLiteral("notification_action_safe"));
            completions = 0;
            const qsizetype loads = fetchedThreads.size();

            respond(QString::fromLatin1(answer.button), payload);
            // Completed in the call already, before the thread is loaded. An answer that was sent
            // and failed behaves differently and completes only after the navigation.
            EXPECT_EQ(completions, 1);
            ASSERT_TRUE(pumpUntil([&] { return fetchedThreads.size() == loads + 1; }));
            // loads was the number of fetches before this round and is therefore the index of the
            // reply this round waits for.
            threadLoads.succeed(loads, loadedThread(actionThread));
            EXPECT_EQ(pendingThreadId(), actionThread);
            EXPECT_TRUE(backend.requests().isEmpty());
        }
    }
}

TEST_F(PushNotificationActionsTest, AFailedRequestAnswerOpensTheThreadWhenThePayloadNamesOne)
{
    backend.on("POST", requestActionPath.toUtf8()).always(fake::Reply::json(actionJson(R"({"detail":"gone"})"), 500));
    center.delivered = {delivered(QStringLiteral("n-1"), actionThread)};

    respond(QStringLiteral("QUORELL_REQUEST_DENY"), requestPayload());
    // The failed answer leads to a thread load, which stays open until the test releases it. That
    // gives the next line a moment in which the completion must still be missing.
    ASSERT_TRUE(pumpUntil([&] { return fetchedThreads.size() == 1; }));
    EXPECT_EQ(completions, 0) << "completed after the navigation";
    threadLoads.succeed(0, loadedThread(actionThread));
    ASSERT_TRUE(completed());
    ASSERT_TRUE(appState->pendingDeepLink());
    const auto &opened = std::get<DeepLinkTarget::Thread>(appState->pendingDeepLink()->value).thread;
    // loadedThread gives no wyrle, so the id can only have come from the payload.
    EXPECT_EQ(opened.wyrleId, actionWyrle) << "the payload fills the missing wyrle";
    EXPECT_EQ(appState->pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::notification);
    EXPECT_EQ(lastResult("outcome"), QStringLiteral("failure"));
    EXPECT_EQ(center.delivered.size(), 1) << "the notification stays";
    // Nothing was answered, so neither the notification nor the badge label may disappear.
    EXPECT_EQ(badgeLabelClears, 0);

    QVariantMap threadless = requestPayload();
    threadless.remove(QStringLiteral("thread_id"));
    completions = 0;
    // Without a thread there is no navigation to wait for, so the answer completes on its own
    // after the failure.
    respond(QStringLiteral("QUORELL_REQUEST_DENY"), threadless);
    ASSERT_TRUE(completed());
    EXPECT_EQ(fetchedThreads.size(), 1) << "nothing to open";
}

TEST_F(PushNotificationActionsTest, AnAnswerGoesOutOnlyForTheAccountTheButtonWasPressedFor)
{
    backend.on("POST", requestActionPath.toUtf8()).always(requestAnswered(false));
    backend.on("POST", turnApprovalPath.toUtf8()).always(approvalResolved());
    center.delivered = {delivered(QStringLiteral("n-1"), actionThread)};

    // Both buttons are pressed and the account changes before the event loop runs again, so the
    // service has noted who pressed but has sent nothing.
    respond(QStringLiteral("QUORELL_REQUEST_APPROVE"), requestPayload());
    respond(QStringLiteral("QUORELL_TURN_APPROVE"), turnPayload(7));
    // Another account signs in before the answers are sent.
    signedIn = QStringLiteral("uid-2");
    // Both answers are stopped and treated as failures, so each opens its thread and needs its own
    // load released before it can complete.
    ASSERT_TRUE(pumpUntil([&] { return fetchedThreads.size() == 2; }));
    threadLoads.succeed(0, loadedThread(actionThread));
    threadLoads.succeed(1, loadedThread(actionThread));
    ASSERT_TRUE(pumpUntil([&] { return completions == 2; }));

    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(analytics.outcomes(), (QStringList{QStringLiteral("failure"), QStringLiteral("failure")}));
    EXPECT_EQ(center.delivered.size(), 1);

    // Pressed while nobody was signed in: nothing goes out for whoever
    // signs in next.
    signedIn = std::nullopt;
    // Without a thread id the stopped answers have nothing to load and complete by themselves.
    QVariantMap threadless = requestPayload();
    threadless.remove(QStringLiteral("thread_id"));
    respond(QStringLiteral("QUORELL_REQUEST_APPROVE"), threadless);
    QVariantMap threadlessTurn = turnPayload(7);
    threadlessTurn.remove(QStringLiteral("thread_id"));
    respond(QStringLiteral("QUORELL_TURN_APPROVE"), threadlessTurn);
    // Somebody signs in between the press and the sending. Checking only that an account exists
    // now would let the answers out, so the comparison has to be with the account at the press,
    // which was none.
    signedIn = QStringLiteral("uid-1");
    ASSERT_TRUE(pumpUntil([&] { return completions == 4; }));
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(PushNotificationActionsTest, ATurnApprovalWithAVersionIsSentWithoutReadingTheTurn)
{
    backend.on("POST", turnApprovalPath.toUtf8()).always(approvalResolved());
    // Text, whole number, floating-point number and text with a plus sign all mean version 7 and
    // must give the same request.
    for (const QVariant &version :
        {QVariant(QStringLiteral("7")), QVariant(7), QVariant(7.0), QVariant(QStringLiteral("+7"))}) {
        SCOPED_TRACE(version.toString().toStdString());
        completions = 0;
        followUps.clear();

        respond(QStringLiteral("QUORELL_TURN_APPROVE"), turnPayload(version));
        ASSERT_TRUE(completed());

        // The requests are not cleared between rounds, so this covers the earlier rounds as well:
        // none of them read the turn's state.
        EXPECT_EQ(requestsTo("GET"), 0);
        EXPECT_EQ(backend.requests().last().target, "/api/v1/turns/turn-1/approval");
        // The whole body is compared, so an extra field fails the test too. There is no run_id,
        // because that is only known from the turn's state.
        EXPECT_EQ(lastBody("POST"),
            actionJson(R"({"choice":"once","resolve_all":false,"expected_evidence_version":7,"platform":"mac"})"));
        EXPECT_EQ(lastResult("outcome"), QStringLiteral("success"));
        EXPECT_EQ(analytics.client.last(QStringLiteral("action_intent"))[QStringLiteral("entry_point")].toPlainText(),
            QStringLiteral("notification"));
        // The messages' refresh is a task of its own, not awaited by the answer.
        EXPECT_TRUE(pumpUntil([&] { return followUps.contains(QStringLiteral("messages wyrle-1 thread-1")); }));
        EXPECT_TRUE(followUps.contains(QStringLiteral("badge")));
    }
}

TEST_F(PushNotificationActionsTest, WithoutAUsableVersionTheTurnStateSaysWhatToAnswer)
{
    backend.on("GET", turnStatePath.toUtf8()).always(turnWaiting());
    backend.on("POST", turnApprovalPath.toUtf8()).always(approvalResolved());
    // None of these is a whole number above zero. True is among them because a plain conversion
    // would turn it into 1.
    for (const QVariant &version : {QVariant(0), QVariant(-3), QVariant(QStringLiteral("abc")), QVariant(QString()),
             QVariant(QStringLiteral("7.5")), QVariant(true), QVariant()}) {
        SCOPED_TRACE(version.toString().toStdString());
        backend.clearRequests();
        completions = 0;

        respond(QStringLiteral("QUORELL_TURN_DENY"), turnPayload(version));
        ASSERT_TRUE(completed());

        // First the state is read, then the answer is sent, and nothing else goes out.
        ASSERT_EQ(backend.requests().size(), 2);
        EXPECT_EQ(backend.requests().first().target, "/api/v1/turns/turn-1/state");
        // Version 4 and the run id come from the pending approval in the state. The payload's own
        // version is not sent, and neither is the snapshot's version 3.
        EXPECT_EQ(lastBody("POST"), actionJson(R"({"choice":"deny","resolve_all":false,"expected_evidence_version":4,
            "run_id":"run-1","platform":"mac"})"));
    }
}

TEST_F(PushNotificationActionsTest, ATurnNoLongerWaitingGetsNoAnswerAndItsThreadOpens)
{
    struct Case
    {
        const char *name;
        fake::Reply state;
    };
    // The last two cases differ from a turn that can be answered in one point each: an approval
    // with the id ap-2 while the payload names ap-1, and a state without an approval.
    const Case cases[] = {
        {"completed", turnWaiting("completed")},
        {"cancelled", turnWaiting("cancelled")},
        {"another approval", turnWaiting("awaiting_user", "ap-2")},
        {"no pending approval",
            fake::Reply::json(actionJson(R"({"turn_id":"turn-1","thread_id":"thread-1","user_id":"uid-1","version":3,
                "status":"running","state":{}})"))},
    };
    backend.on("POST", turnApprovalPath.toUtf8()).always(approvalResolved());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("GET", turnStatePath.toUtf8()).always(c.state);
        completions = 0;
        const qsizetype loads = fetchedThreads.size();

        // The empty argument is an invalid QVariant, so the payload has no version and the service
        // has to read the state first.
        respond(QStringLiteral("QUORELL_TURN_DENY"), turnPayload({}));
        ASSERT_TRUE(pumpUntil([&] { return fetchedThreads.size() == loads + 1; }));
        threadLoads.succeed(loads, loadedThread(actionThread));
        ASSERT_TRUE(completed());

        // An answer here would decide something the person never saw. The count covers the earlier
        // rounds too.
        EXPECT_EQ(requestsTo("POST"), 0);
        EXPECT_EQ(lastResult("outcome"), QStringLiteral("failure"));
        EXPECT_EQ(lastResult("failure_category"), QStringLiteral("not_ready"));
        EXPECT_EQ(pendingThreadId(), actionThread);
    }
}

TEST_F(PushNotificationActionsTest, AnExpiredRunKeyIsRecordedOnTheThreadUnlessTheAccountChanged)
{
    struct Case
    {
        const char *name;
        bool renewable;
        bool accountChanges;
        std::optional<QString> refusal;
    };
    const Case cases[] = {
        {"renewable", true, false, renewableRefusal},
        {"not renewable", false, false, finalRefusal},
        {"account changed meanwhile", true, true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Copied into plain values for the lambda, so the handler left with the backend does not
        // depend on the loop variable.
        const bool renewable = c.renewable;
        const bool accountChanges = c.accountChanges;
        backend.on("POST", turnApprovalPath.toUtf8()).always([this, renewable, accountChanges](const fake::Request &) {
            if (accountChanges) {
                // Runs while the approval is on its way. The session that was current at the press
                // is cancelled and a new one put in its place, so the service can tell that the
                // refusal belongs to the previous account.
                account->cancel();
                account = std::make_unique<CancellationSource>();
            }
            return runKeyExpired(renewable);
        });
        refusals.clear();
        completions = 0;
        const qsizetype loads = fetchedThreads.size();

        respond(QStringLiteral("QUORELL_TURN_APPROVE"), turnPayload(QStringLiteral("9")));
        ASSERT_TRUE(pumpUntil([&] { return fetchedThreads.size() == loads + 1; }));
        threadLoads.succeed(loads, loadedThread(actionThread));
        ASSERT_TRUE(completed());

        EXPECT_EQ(lastResult("outcome"), QStringLiteral("failure"));
        // The answer still counts as failed, but its text must not appear in a thread of the
        // account that is signed in now.
        if (!c.refusal) {
            EXPECT_TRUE(refusals.isEmpty());
            continue;
        }
        ASSERT_EQ(refusals.size(), 1);
        EXPECT_EQ(refusals[0].threadId, actionThread);
        EXPECT_EQ(refusals[0].turnId, QStringLiteral("turn-1"));
        // The payload carried the text 9. It is recorded as a number, so the refusal can be
        // matched to the version that was answered.
        EXPECT_EQ(refusals[0].version, 9);
        EXPECT_EQ(refusals[0].text, *c.refusal);
    }
}

TEST_F(PushNotificationActionsTest, ANavigationIsDroppedWhenTheUserOpensAnotherThreadMeanwhile)
{
    tap({{QStringLiteral("type"), QStringLiteral("turn_failed")}, {QStringLiteral("thread_id"), actionThread},
        {QStringLiteral("wyrle_id"), actionWyrle}});
    EXPECT_EQ(completions, 1) << "a tap completes at once";
    // The load is now open and stays so, which leaves time for the person to open something else.
    ASSERT_TRUE(pumpUntil([&] { return fetchedThreads.size() == 1; }));
    // These have started although the thread is not loaded yet, so refreshing does not depend on
    // the navigation.
    EXPECT_EQ(followUps,
        (QStringList{QStringLiteral("list wyrle-1 thread-1"), QStringLiteral("reconcile thread-1"),
            QStringLiteral("record wyrle-1 thread-1")}));

    // The person's own choice comes after the tap and therefore wins. The load released next must
    // not replace it.
    appState->openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Thread{loadedThread(QStringLiteral("mine"))}},
        AnalyticsEntryPoint::sidebar);
    threadLoads.succeed(0, loadedThread(actionThread));
    EXPECT_EQ(pendingThreadId(), QStringLiteral("mine"));

    // Two taps in a row: only the later one opens.
    tap({{QStringLiteral("type"), QStringLiteral("human_message")},
        {QStringLiteral("thread_id"), QStringLiteral("a")}});
    tap({{QStringLiteral("type"), QStringLiteral("human_message")},
        {QStringLiteral("thread_id"), QStringLiteral("b")}});
    ASSERT_TRUE(pumpUntil([&] { return fetchedThreads.size() == 3; }));
    // Released in reverse order: the later tap opens b first, then the load of a comes in. Were
    // the last load to decide, a would win.
    threadLoads.succeed(2, loadedThread(QStringLiteral("b")));
    threadLoads.succeed(1, loadedThread(QStringLiteral("a")));
    EXPECT_EQ(pendingThreadId(), QStringLiteral("b"));
}

TEST_F(PushNotificationActionsTest, ATapRefreshesWhatItsTypeNeedsAndOpensTheThread)
{
    struct Case
    {
        const char *type;
        QStringList followUps;
    };
    // The last two cases, a type that needs no refresh and no type at all, still open the thread
    // and clear the badge label.
    const Case cases[] = {
        {"human_message", {QStringLiteral("list wyrle-1 thread-1"), QStringLiteral("messages wyrle-1 thread-1")}},
        {"thread_updated", {QStringLiteral("list wyrle-1 thread-1"), QStringLiteral("record wyrle-1 thread-1")}},
        {"agent_completion",
            {QStringLiteral("list wyrle-1 thread-1"), QStringLiteral("reconcile thread-1"),
                QStringLiteral("record wyrle-1 thread-1")}},
        {"permission_request", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        followUps.clear();
        badgeLabelClears = 0;
        const qsizetype loads = fetchedThreads.size();
        QVariantMap payload{{QStringLiteral("thread_id"), actionThread}, {QStringLiteral("wyrle_id"), actionWyrle}};
        // The empty string stands for a payload without the type entry, not for one with an empty
        // type.
        if (*c.type)
            payload.insert(QStringLiteral("type"), QString::fromUtf8(c.type));

        tap(payload);
        ASSERT_TRUE(pumpUntil([&] { return fetchedThreads.size() == loads + 1; }));
        threadLoads.succeed(loads, loadedThread(actionThread));
        EXPECT_EQ(pendingThreadId(), actionThread);
        EXPECT_EQ(appState->pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::notification);
        // Compared as a whole list, so order counts and an additional refresh fails the test. A
        // tap also asks for no badge refresh.
        EXPECT_EQ(followUps, c.followUps);
        EXPECT_EQ(badgeLabelClears, 1);
    }
}

TEST_F(PushNotificationActionsTest, ATapWithdrawsTheThreadsNotificationsForWhoeverIsSignedIn)
{
    center.delivered = {delivered(QStringLiteral("n-1"), actionThread),
        delivered(QStringLiteral("n-2"), QStringLiteral("t2")), delivered(QStringLiteral("n-3"), actionThread)};
    // Withdrawing after a tap does not ask who is signed in, unlike clearDeliveredNotifications,
    // which compares the account.
    signedIn = std::nullopt;

    tap({{QStringLiteral("type"), QStringLiteral("tool_request")}, {QStringLiteral("thread_id"), actionThread}});
    ASSERT_TRUE(pumpUntil([&] { return center.delivered.size() == 1; }));
    // Both notifications of the thread go in one removal call, and n-2 is not in it.
    EXPECT_EQ(center.removals, (QList<QStringList>{{QStringLiteral("n-1"), QStringLiteral("n-3")}}));

    // Without a thread nothing opens; only the badge label goes.
    badgeLabelClears = 0;
    tap({{QStringLiteral("type"), QStringLiteral("human_message")}});
    pumpEvents();
    // Still the one load from the tap before, so the second tap started none.
    EXPECT_EQ(fetchedThreads.size(), 1);
    EXPECT_EQ(badgeLabelClears, 1);
}

TEST_F(PushNotificationActionsTest, ATaskReminderOpensItsTaskThroughAnEscapedLink)
{
    const QString task = QStringLiteral("0b9c8a34-3f2e-4d0b-9b8e-5f6a7c8d9e01");
    const QString wyrle = QStringLiteral("7d1e2f30-4a5b-4c6d-8e9f-0a1b2c3d4e5f");
    // A notification of the same thread is waiting, so it would be noticed if the reminder
    // withdrew the thread's notifications like other taps do.
    center.delivered = {delivered(QStringLiteral("n-1"), actionThread)};

    tap({{QStringLiteral("type"), QStringLiteral("task_reminder")}, {QStringLiteral("task_id"), task},
        {QStringLiteral("wyrle_id"), wyrle}, {QStringLiteral("thread_id"), actionThread}});
    // No load has to be released: the task link is built from the two ids alone, although the
    // payload also names a thread.
    ASSERT_TRUE(pumpUntil([&] { return appState->pendingDeepLink().has_value(); }));
    EXPECT_EQ(appState->pendingDeepLink(), (DeepLinkTarget{DeepLinkTarget::Task{task, wyrle}}));
    EXPECT_EQ(appState->pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::notification);
    EXPECT_EQ(center.deliveredReads, 0) << "no notification is removed";
    EXPECT_EQ(badgeLabelClears, 0);

    // A task id that would add a segment or replace the query, or a missing
    // wyrle, is no task link: the thread opens instead.
    const QList<QVariantMap> notTaskLinks{
        {{QStringLiteral("task_id"), task + QStringLiteral("/x?wyrle_id=") + wyrle},
            {QStringLiteral("wyrle_id"), wyrle}},
        {{QStringLiteral("task_id"), task + QStringLiteral("?wyrle_id=") + wyrle + QStringLiteral("&a=")},
            {QStringLiteral("wyrle_id"), QStringLiteral("x")}},
        {{QStringLiteral("task_id"), task}},
    };
    // Taken by value, because the type and the thread are added to each payload here.
    for (QVariantMap payload : notTaskLinks) {
        payload.insert(QStringLiteral("type"), QStringLiteral("task_reminder"));
        payload.insert(QStringLiteral("thread_id"), actionThread);
        const qsizetype loads = fetchedThreads.size();
        tap(payload);
        // The new load is the real proof in the later rounds, as the pending link already names
        // this thread from the round before.
        ASSERT_TRUE(pumpUntil([&] { return fetchedThreads.size() == loads + 1; }));
        threadLoads.succeed(loads, loadedThread(actionThread));
        EXPECT_EQ(pendingThreadId(), actionThread);
    }
}

TEST_F(PushNotificationActionsTest, AnArrivingNotificationIsShownAsPlannedAndStartsItsFollowUps)
{
    // Puts the thread on screen and publishes it, so the first notification below is about
    // something the person is looking at.
    appState->setVisibleThreadId(actionThread);
    appState->publishPresenceThread();
    using Option = NotificationPresentationOption;

    center.deliver(arriving(QStringLiteral("n-1"),
        {{QStringLiteral("type"), QStringLiteral("human_message")}, {QStringLiteral("thread_id"), actionThread},
            {QStringLiteral("wyrle_id"), actionWyrle}}));
    EXPECT_FALSE(center.presented.last().options) << "the thread is on screen";
    // Not being shown does not stop the follow-ups: the lists and messages are refreshed all the
    // same, and the badge with force.
    ASSERT_TRUE(pumpUntil([&] { return followUps.size() == 3; }));
    EXPECT_EQ(followUps,
        (QStringList{QStringLiteral("list wyrle-1 thread-1"), QStringLiteral("messages wyrle-1 thread-1"),
            QStringLiteral("badge forced")}));

    followUps.clear();
    center.deliver(arriving(QStringLiteral("n-2"),
        {{QStringLiteral("type"), QStringLiteral("turn_failed")},
            {QStringLiteral("thread_id"), QStringLiteral("t2")}}));
    // This thread is not the one on screen, so the notification appears in full.
    EXPECT_EQ(center.presented.last().options,
        NotificationPresentationOptions(Option::banner) | Option::sound | Option::badge);
    ASSERT_TRUE(pumpUntil([&] { return followUps.size() == 4; }));
    EXPECT_EQ(followUps,
        (QStringList{QStringLiteral("list - t2"), QStringLiteral("reconcile t2"), QStringLiteral("record - t2"),
            QStringLiteral("badge forced")}));

    followUps.clear();
    center.deliver(arriving(QStringLiteral("n-3"), requestPayload(), QStringLiteral("QUORELL_REQUEST_ACTION")));
    // A request that can be answered is shown by the app in its own banner, so the system shows
    // only the badge and the person is not told twice.
    EXPECT_EQ(center.presented.last().options, NotificationPresentationOptions(Option::badge));
    ASSERT_TRUE(pumpUntil([&] { return !banners.isEmpty(); }));
    EXPECT_EQ(banners.last().actionMetadata.requestId, QStringLiteral("req:1"));

    // A wyrle's updated thread also refreshes its asset library; without a
    // wyrle nothing is posted.
    followUps.clear();
    center.deliver(arriving(QStringLiteral("n-4"),
        {{QStringLiteral("type"), QStringLiteral("thread_updated")}, {QStringLiteral("wyrle_id"), actionWyrle}}));
    center.deliver(arriving(QStringLiteral("n-5"), {{QStringLiteral("type"), QStringLiteral("thread_updated")}}));
    // Two notifications give three entries: the first refreshes the list and the assets, the
    // second only the list with both ids missing. Neither asks for the badge.
    ASSERT_TRUE(pumpUntil([&] { return followUps.size() == 3; }));
    EXPECT_EQ(followUps,
        (QStringList{QStringLiteral("list wyrle-1 -"), QStringLiteral("assets wyrle-1"), QStringLiteral("list - -")}));
}

TEST_F(PushNotificationActionsTest, DeliveredNotificationsAreClearedOnlyForTheSignedInAccount)
{
    center.delivered = {delivered(QStringLiteral("n-1"), actionThread)};
    // The request is for an account that is not signed in, so the service must not even read the
    // delivered notifications.
    push->clearDeliveredNotifications(actionThread, QStringLiteral("uid-2"));
    pumpEvents();
    EXPECT_EQ(center.deliveredReads, 0);
    EXPECT_EQ(badgeLabelClears, 0);

    push->clearDeliveredNotifications(actionThread, QStringLiteral("uid-1"));
    EXPECT_EQ(badgeLabelClears, 1) << "at once, before the centre answers";
    ASSERT_TRUE(pumpUntil([&] { return center.delivered.isEmpty(); }));

    // An account change withdraws every notification of the previous one.
    center.delivered = {delivered(QStringLiteral("n-2"), actionThread),
        delivered(QStringLiteral("n-3"), QStringLiteral("t2"))};
    push->resetAccountState();
    // Checked without running the event loop, so the removal has to be started and done within
    // resetAccountState.
    EXPECT_TRUE(center.delivered.isEmpty());
}

TEST_F(PushNotificationActionsTest, AnAnswerStillRunningWhenTheServiceGoesCompletesOnce)
{
    // The held gate keeps the request open, so the service can be destroyed exactly while it waits
    // for the reply.
    const std::shared_ptr<fake::Gate> gate = backend.on("POST", requestActionPath.toUtf8()).hold();
    respond(QStringLiteral("QUORELL_REQUEST_APPROVE"), requestPayload());
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    push.reset();
    // The centre must not keep pointing to a delegate that no longer exists.
    EXPECT_EQ(center.delegate, nullptr);
    // The reply reaches an answer whose service is gone. The centre still has to get its
    // completion.
    gate->release(requestAnswered(false));
    ASSERT_TRUE(completed());
    // Runs what is left, so that a second completion would be counted before the last check.
    pumpEvents();
    EXPECT_EQ(completions, 1);
}

TEST(PushNotificationPayload, ReadsTheVersionAndTheSafeFlagByTheirKinds)
{
    // Only whole numbers above zero are versions. Text may have a plus sign but no space or
    // trailing letter, 7.0 counts as 7 while 7.5 is refused, and a boolean is not taken for 1. The
    // value 1 shifted by 40 shows that the range is 64 bits and not 32.
    const std::pair<QVariant, std::optional<qint64>> versions[] = {
        {QStringLiteral("7"), 7},
        {QStringLiteral("+7"), 7},
        {QStringLiteral("-7"), std::nullopt},
        {QStringLiteral("0"), std::nullopt},
        {QStringLiteral(" 7"), std::nullopt},
        {QStringLiteral("7x"), std::nullopt},
        {QString(), std::nullopt},
        {7, 7},
        {qint64(1) << 40, qint64(1) << 40},
        {0, std::nullopt},
        {-2, std::nullopt},
        {7.0, 7},
        {7.5, std::nullopt},
        {true, std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const auto &[value, expected] : versions)
        EXPECT_EQ(PushNotificationService::evidenceVersion(value), expected) << value.toString().toStdString();

    // Text counts as yes only for certain words, whatever their case, and on is not one of them.
    // Numbers count as yes unless they are zero, and 0.5 shows that they are not cut to a whole
    // number first. A missing flag means no.
    const std::pair<QVariant, bool> flags[] = {
        {true, true},
        {false, false},
        {QStringLiteral("YES"), true},
        {QStringLiteral("True"), true},
        {QStringLiteral("1"), true},
        {QStringLiteral("on"), false},
        {QStringLiteral(""), false},
        {1, true},
        {0, false},
        {0.5, true},
        {QVariant(), false},
    };
    for (const auto &[value, expected] : flags)
        EXPECT_EQ(PushNotificationService::notificationActionSafe(value), expected) << value.toString().toStdString();
}

/*
 * Runs the notification centre against a fake notification server on a private bus, and checks
 * what reaches the server, the delegate, the badge and the list of delivered notifications. A
 * delivery passes the stored grant and, with the app in front, the delegate's options before it is
 * posted; clicks and closings come back as signals. The answers arrive through the event loop, so
 * the tests pump it until a state holds. That something was not posted is shown by posting a
 * marker after it and finding only the marker.
 */
#include "platform/notifications/DesktopNotificationCenter.h"

#include "platform/notifications/ApplicationBadge.h"
#include "tests/platform/PrivateBus.h"
#include "tests/support/Async.h"
#include "tests/support/FakeNotificationServer.h"
#include "tests/support/FakeUserDefaults.h"

#include <QtDBus/QDBusMessage>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

using Option = NotificationPresentationOption;

// Shows what the test says and keeps every answer it hears.
class RecordingPresentationDelegate final : public NotificationCenterDelegate
{
public:
    // The centre asks this only while the app is in front. Noting the identifier lets a test tell
    // a delivery that was refused from one that was never asked about.
    NotificationPresentationOptions willPresent(const NotificationContent &content) override
    {
        asked.append(content.identifier);
        return options;
    }
    // Calls completion before it returns, since nothing is left to do once the response is stored.
    void didReceive(const NotificationResponse &response, std::function<void()> completion) override
    {
        responses.append(response);
        completion();
    }

    // Everything is allowed by default, so a test that isn't about presentation gets its
    // notifications posted.
    NotificationPresentationOptions options = Option::banner | Option::sound | Option::badge;
    QStringList asked;
    QList<NotificationResponse> responses;
};

// Has no category, so it is posted with nothing but the default action.
NotificationContent plainContent(const QString &identifier, const QString &title, const QString &body = {})
{
    return {.identifier = identifier, .title = title, .body = body, .categoryIdentifier = {}, .userInfo = {}};
}

// Carries a category with buttons and a userInfo of both strings and a number, so comparing the
// whole content shows that none of it was lost on the way.
NotificationContent turnApprovalContent(const QString &identifier)
{
    return {.identifier = identifier,
        .title = QStringLiteral("Planner"),
        .body = QStringLiteral("Wants to run a command"),
        .categoryIdentifier = QStringLiteral("TURN_APPROVAL"),
        .userInfo = {{QStringLiteral("type"), QStringLiteral("turn_approval")},
            {QStringLiteral("turn_id"), QStringLiteral("turn:1")}, {QStringLiteral("evidence_version"), 3}}};
}

// The buttons are posted in the order given here. No notification in these tests uses OTHER, so an
// X among the posted actions would mean that the wrong category was picked.
const QList<NotificationCategory> approvalCategories{
    {.identifier = QStringLiteral("TURN_APPROVAL"),
        .actions = {{.identifier = QStringLiteral("TURN_APPROVE"),
                        .title = QStringLiteral("Approve once"),
                        .options = {.authenticationRequired = true}},
            {.identifier = QStringLiteral("TURN_DENY"),
                .title = QStringLiteral("Deny"),
                .options = {.authenticationRequired = true, .destructive = true}}}},
    {.identifier = QStringLiteral("OTHER"),
        .actions = {{.identifier = QStringLiteral("X"), .title = QStringLiteral("X"), .options = {}}}},
};

// The centre and the fake server on a private bus.
class DesktopNotificationCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping here also skips the test's body, but TearDown still runs, with no centre made
        // and no connection open.
        if (!m_bus.start())
            GTEST_SKIP() << "needs dbus-daemon";
        // The connection is registered under this name, and TearDown needs the same name to close
        // it.
        m_connection = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("desktop-notes-client"));
        ASSERT_TRUE(m_connection.isConnected());
        // Granted from the start, so that a test can deliver without asking first. The tests about
        // asking remove the key again.
        m_defaults.setString(DesktopNotificationCenter::authorizationKey(), QStringLiteral("authorized"));
        // The last argument is called whenever the centre needs to know whether the app is in
        // front, so a test can change m_appActive later. "quorell" is the desktop entry that ends
        // up in the hints.
        m_center = std::make_unique<DesktopNotificationCenter>(m_defaults, m_badge, m_connection,
            QStringLiteral("quorell"), [this] { return m_appActive; });
        m_center->setCategories(approvalCategories);
        // The delegate is a member of the fixture, so the centre must not own it.
        m_center->setDelegate(&m_delegate);
    }
    void TearDown() override
    {
        // The centre goes before the connection it talks over.
        m_center.reset();
        // A QDBusConnection is a counted handle, and the bus connection stays open while one is
        // held. Replacing this one with an empty handle lets the next line really close it.
        m_connection = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop-notes-client"));
    }

    // Not part of SetUp, because some tests need a bus without a server or start one with other
    // options. A failed ASSERT leaves only this function, not the test that called it.
    void startServer(FakeNotificationServer::Options options = {})
    {
        ASSERT_TRUE(m_server.start(m_bus.address(), options));
    }
    // The list is the centre's own, and it includes notifications whose posting the server hasn't
    // answered yet.
    QList<NotificationContent> delivered() { return runTask(m_center->deliveredNotifications()); }
    // Delivers and waits until the server has it and the centre its id.
    uint deliverShown(const NotificationContent &content)
    {
        // The server keeps what it received earlier, so the wait is for one more than before: with
        // 2 there, for the third.
        const qsizetype before = m_server.notifications().size();
        m_center->deliver(content);
        EXPECT_TRUE(m_server.waitForNotifications(before + 1));
        settle();
        // An empty list means that the wait above failed. 0 is returned then, because constLast()
        // needs at least one element.
        return m_server.notifications().isEmpty() ? 0 : m_server.notifications().constLast().id;
    }
    // A round trip to the server on the centre's connection: the server's
    // answers sent before it have reached the centre after it.
    void settle()
    {
        const QDBusMessage reply = m_connection.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetServerInformation")));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
        // The blocking call returns with its own reply; what else came in before it is handed to
        // the centre when the events run.
        pumpEvents();
    }

    PrivateBus m_bus;
    // Read through the callback given to the centre in SetUp.
    bool m_appActive = true;
    // There is no default constructor; an empty name gives a handle that isn't connected.
    QDBusConnection m_connection{QString()};
    FakeUserDefaults m_defaults;
    ApplicationBadge m_badge;
    RecordingPresentationDelegate m_delegate;
    FakeNotificationServer m_server;
    // Declared last, so that it is destroyed before the defaults, badge and delegate it refers to.
    // It is a pointer because it can only be made once the bus runs.
    std::unique_ptr<DesktopNotificationCenter> m_center;
};

TEST_F(DesktopNotificationCenterTest, PostsTheContentWithItsCategorysButtons)
{
    startServer();
    deliverShown(turnApprovalContent(QStringLiteral("n1")));
    m_center->deliver(plainContent(QStringLiteral("n2"), QStringLiteral("Done"), QStringLiteral("b")));
    ASSERT_TRUE(m_server.waitForNotifications(2));

    const ServerNotification &approval = m_server.notifications()[0];
    EXPECT_EQ(approval.appName, QStringLiteral("Quorell"));
    // In the notification protocol 0 means a new notification rather than a replacement.
    EXPECT_EQ(approval.replacesId, 0u);
    EXPECT_EQ(approval.summary, QStringLiteral("Planner"));
    EXPECT_EQ(approval.body, QStringLiteral("Wants to run a command"));
    // A flat list of pairs, key then label. "default" is the click on the notification itself and
    // comes first, followed by the category's buttons in their order.
    EXPECT_EQ(approval.actions,
        (QStringList{QStringLiteral("default"), QStringLiteral("Open"), QStringLiteral("TURN_APPROVE"),
            QStringLiteral("Approve once"), QStringLiteral("TURN_DENY"), QStringLiteral("Deny")}));
    // The whole map is compared: userInfo isn't sent to the server, so nothing of it may appear
    // here.
    EXPECT_EQ(approval.hints, (QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("quorell")}}));
    EXPECT_EQ(approval.expireTimeout, -1) << "the server chooses how long it stays";
    // Without a category (or with an unknown one) only a click on it.
    EXPECT_EQ(m_server.notifications()[1].actions, (QStringList{QStringLiteral("default"), QStringLiteral("Open")}));

    ASSERT_TRUE(pumpUntil([&] { return delivered().size() == 2; }));
    // The contents come back in the order of delivery, with the userInfo the server never saw, so
    // they come from what the centre kept.
    EXPECT_EQ(delivered(),
        (QList<NotificationContent>{turnApprovalContent(QStringLiteral("n1")),
            plainContent(QStringLiteral("n2"), QStringLiteral("Done"), QStringLiteral("b"))}));
}

// In front, the delegate's banner is posted and its badge raises the app's
// badge, the window's and the tray's way of telling that something waits.
TEST_F(DesktopNotificationCenterTest, PostsOnlyWhatTheDelegateShowsAsABannerAndRaisesItsBadge)
{
    startServer();
    const struct
    {
        const char *name;
        NotificationPresentationOptions options;
        bool posted;
        bool badge;
    } cases[] = {
        {"none", {}, false, false},
        {"badge", Option::badge, false, true},
        {"sound", Option::sound, false, false},
        {"badge and sound", Option::badge | Option::sound, false, true},
        {"banner", Option::banner, true, false},
        {"banner, sound and badge", Option::banner | Option::sound | Option::badge, true, true},
    };
    QStringList expected;
    for (const auto &entry : cases) {
        m_delegate.options = entry.options;
        m_center->deliver(plainContent(QString::fromLatin1(entry.name), QString::fromLatin1(entry.name)));
        // Checked without running any events: the badge is raised within deliver() itself.
        EXPECT_EQ(m_badge.isShown(), entry.badge) << entry.name;
        // Cleared so that the next case starts without a badge and can't pass on this one's.
        m_badge.clear();
        if (entry.posted)
            expected.append(QString::fromLatin1(entry.name));
    }
    // The bus keeps one sender's calls in order: once the last one is there,
    // any other would be too.
    m_delegate.options = Option::banner;
    m_center->deliver(plainContent(QStringLiteral("last"), QStringLiteral("last")));
    expected.append(QStringLiteral("last"));
    ASSERT_TRUE(m_server.waitForNotifications(expected.size()));
    pumpEvents();
    QStringList posted;
    for (const ServerNotification &notification : m_server.notifications())
        posted.append(notification.summary);
    // Comparing the whole list catches an extra post as well as a missing one. Expected are
    // "banner", "banner, sound and badge" and "last".
    EXPECT_EQ(posted, expected);
    // The delegate was asked about the ones it refused too: six cases and the last one make 7.
    EXPECT_EQ(m_delegate.asked.size(), std::size(cases) + 1);

    // Without a delegate nothing is shown.
    m_center->setDelegate(nullptr);
    m_center->deliver(plainContent(QStringLiteral("unasked"), QStringLiteral("unasked")));
    m_center->setDelegate(&m_delegate);
    // The marker needs the delegate back, or it would not be posted either. Had "unasked" gone
    // out, it would be the fourth notification and the marker only the fifth.
    m_center->deliver(plainContent(QStringLiteral("marker"), QStringLiteral("marker")));
    ASSERT_TRUE(m_server.waitForNotifications(expected.size() + 1));
    EXPECT_EQ(m_server.notifications().constLast().summary, QStringLiteral("marker"));
}

TEST_F(DesktopNotificationCenterTest, OnlyAGrantedNotificationShowsAndABackgroundOneAsABanner)
{
    startServer();
    // The delegate would refuse everything, so the post below shows that it isn't consulted while
    // the app is behind.
    m_delegate.options = {};
    m_appActive = false;
    m_center->deliver(plainContent(QStringLiteral("behind"), QStringLiteral("behind")));
    ASSERT_TRUE(m_server.waitForNotifications(1));
    EXPECT_TRUE(m_delegate.asked.isEmpty()) << "the desktop shows what arrives while the app is behind";
    EXPECT_TRUE(m_badge.isShown()) << "and the badge tells it";

    m_badge.clear();
    // A missing key counts as not granted. One delivery is tried behind and one in front, as the
    // two take different ways through the centre.
    m_defaults.remove(DesktopNotificationCenter::authorizationKey());
    m_center->deliver(plainContent(QStringLiteral("unasked"), QStringLiteral("unasked")));
    m_appActive = true;
    m_delegate.options = Option::banner | Option::badge;
    m_center->deliver(plainContent(QStringLiteral("unasked too"), QStringLiteral("unasked too")));
    EXPECT_FALSE(m_badge.isShown()) << "no badge before it was granted";
    // The same centre posts again after this, so the grant is read anew for a delivery and not
    // remembered from the start.
    m_defaults.setString(DesktopNotificationCenter::authorizationKey(), QStringLiteral("authorized"));
    m_center->deliver(plainContent(QStringLiteral("marker"), QStringLiteral("marker")));
    // The two are "behind" and the marker. Either of the ungranted ones would have arrived ahead
    // of the marker and taken its place as the second.
    ASSERT_TRUE(m_server.waitForNotifications(2));
    EXPECT_EQ(m_server.notifications().constLast().summary, QStringLiteral("marker"))
        << "nothing before it was granted";
}

TEST_F(DesktopNotificationCenterTest, AButtonReachesTheDelegateOnceWithItsNotification)
{
    startServer();
    const uint other = deliverShown(plainContent(QStringLiteral("other"), QStringLiteral("o")));
    const uint approval = deliverShown(turnApprovalContent(QStringLiteral("approval")));

    // Four signals follow and two may be answered: this one and the click on the other
    // notification.
    m_server.invokeAction(approval, QStringLiteral("TURN_APPROVE"));
    // Repeated by the server, and a click on another app's notification.
    m_server.invokeAction(approval, QStringLiteral("TURN_APPROVE"));
    // An id that the server never gave to this centre.
    m_server.invokeAction(approval + 100, QStringLiteral("default"));
    // A valid click is sent last, so once its answer is here, a wrong answer to an earlier signal
    // would be here too.
    m_server.invokeAction(other, QStringLiteral("default"));
    // Waits for at least two, so that a third answer fails the count below instead of letting the
    // wait time out.
    ASSERT_TRUE(pumpUntil([&] { return m_delegate.responses.size() >= 2; }));
    pumpEvents();

    ASSERT_EQ(m_delegate.responses.size(), 2);
    EXPECT_EQ(m_delegate.responses[0].actionIdentifier, QStringLiteral("TURN_APPROVE"));
    // The server sends back only an id and a key; the centre finds the content by the id.
    EXPECT_EQ(m_delegate.responses[0].content, turnApprovalContent(QStringLiteral("approval")));
    EXPECT_EQ(m_delegate.responses[1].actionIdentifier, NotificationResponse::defaultActionIdentifier());
    EXPECT_EQ(m_delegate.responses[1].content.identifier, QStringLiteral("other"));
}

TEST_F(DesktopNotificationCenterTest, OnlyTheServerAnswersForItsNotifications)
{
    startServer();
    const uint id = deliverShown(turnApprovalContent(QStringLiteral("approval")));

    // Another client on the bus sends the server's signals.
    QDBusConnection intruder = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("desktop-notes-intruder"));
    ASSERT_TRUE(intruder.isConnected());
    // Path, interface and name are those of the real signal, and the id is one that is shown. Only
    // the sender differs, so only the sender can give it away.
    QDBusMessage action = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    action << id << QStringLiteral("TURN_APPROVE");
    QDBusMessage closed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("NotificationClosed"));
    // 2 is the protocol's reason for a notification dismissed by the user.
    closed << id << 2u;
    ASSERT_TRUE(intruder.send(action));
    ASSERT_TRUE(intruder.send(closed));
    // The handle has to go before the connection can be closed by name, as in TearDown.
    intruder = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop-notes-intruder"));

    // The server's own click comes after them.
    m_server.invokeAction(id, QStringLiteral("default"));
    ASSERT_TRUE(pumpUntil([&] { return !m_delegate.responses.isEmpty(); }));
    pumpEvents();
    // One answer, and below its key is "default": the intruder's TURN_APPROVE was not taken for
    // the user's.
    ASSERT_EQ(m_delegate.responses.size(), 1);
    EXPECT_EQ(m_delegate.responses[0].actionIdentifier, QStringLiteral("default"));
    // Had the intruder's NotificationClosed counted, the list would be empty.
    EXPECT_EQ(delivered().size(), 1) << "still shown";
}

TEST_F(DesktopNotificationCenterTest, AClosedNotificationLeavesTheDeliveredOnes)
{
    startServer();
    const uint first = deliverShown(plainContent(QStringLiteral("a"), QStringLiteral("a")));
    deliverShown(plainContent(QStringLiteral("b"), QStringLiteral("b")));

    m_server.close(first, 2);
    ASSERT_TRUE(pumpUntil([&] { return delivered().size() == 1; }));
    EXPECT_EQ(delivered().constFirst().identifier, QStringLiteral("b"));
    // A click after it went is no answer.
    m_server.invokeAction(first, QStringLiteral("default"));
    // Closing an id the centre doesn't know must not disturb it.
    m_server.close(first + 100, 2);
    pumpEvents();
    EXPECT_TRUE(m_delegate.responses.isEmpty());
}

TEST_F(DesktopNotificationCenterTest, WithdrawingClosesOnTheServer)
{
    startServer();
    const uint a = deliverShown(plainContent(QStringLiteral("a"), QStringLiteral("a")));
    const uint b = deliverShown(plainContent(QStringLiteral("b"), QStringLiteral("b")));
    const uint c = deliverShown(plainContent(QStringLiteral("c"), QStringLiteral("c")));

    // An identifier that isn't delivered is passed over: only b's id is asked to be closed.
    m_center->removeDeliveredNotifications({QStringLiteral("b"), QStringLiteral("unknown")});
    // The list drops it at once, without waiting for the server to confirm.
    EXPECT_EQ(delivered().size(), 2) << "gone at once";
    ASSERT_TRUE(m_server.waitForCloseRequests(1));
    EXPECT_EQ(m_server.closeRequests(), QList<uint>{b});

    m_center->removeAllDeliveredNotifications();
    EXPECT_TRUE(delivered().isEmpty());
    ASSERT_TRUE(m_server.waitForCloseRequests(3));
    // The fake server adds up its requests, so b from the first call is still in front. It isn't
    // asked for again, as it had left the list; a and c follow in the order of delivery.
    EXPECT_EQ(m_server.closeRequests(), (QList<uint>{b, a, c}));
}

TEST_F(DesktopNotificationCenterTest, OneWithdrawnOnItsWayIsClosedWhenItArrives)
{
    startServer();
    // The first waits for the server's capabilities: withdrawn then, it never goes out.
    m_center->deliver(plainContent(QStringLiteral("first"), QStringLiteral("first")));
    m_center->removeDeliveredNotifications({QStringLiteral("first")});
    const uint shown = deliverShown(plainContent(QStringLiteral("shown"), QStringLiteral("shown")));
    // Two were delivered and one came: the first was dropped before it was ever sent.
    ASSERT_EQ(m_server.notifications().size(), 1);
    EXPECT_EQ(m_server.notifications()[0].summary, QStringLiteral("shown"));

    // Later ones go out at once: withdrawn before their id is back, they are closed when it comes.
    m_center->deliver(plainContent(QStringLiteral("quick"), QStringLiteral("quick")));
    m_center->removeDeliveredNotifications({QStringLiteral("quick")});
    // The withdrawn one is missing from the list even while the server may still be about to show
    // it.
    EXPECT_EQ(delivered(), QList<NotificationContent>{plainContent(QStringLiteral("shown"), QStringLiteral("shown"))});
    ASSERT_TRUE(m_server.waitForCloseRequests(1));
    // Unlike the first, this one did reach the server. It can only be closed by an id, and the
    // centre learns that from the server's reply.
    ASSERT_EQ(m_server.notifications().size(), 2);
    EXPECT_NE(m_server.notifications()[1].id, shown);
    EXPECT_EQ(m_server.closeRequests(), QList<uint>{m_server.notifications()[1].id});
}

TEST_F(DesktopNotificationCenterTest, DeliveringAnIdentifierAgainReplacesTheOneShown)
{
    startServer();
    // The wait for the id matters here: the second delivery names this id as the one it replaces.
    const uint first = deliverShown(plainContent(QStringLiteral("same"), QStringLiteral("one")));
    deliverShown(plainContent(QStringLiteral("same"), QStringLiteral("two")));
    EXPECT_EQ(m_server.notifications()[1].replacesId, first);
    // The list is keyed by identifier, so the new content takes the old one's place instead of
    // standing beside it.
    EXPECT_EQ(delivered(), (QList<NotificationContent>{plainContent(QStringLiteral("same"), QStringLiteral("two"))}));
}

TEST_F(DesktopNotificationCenterTest, TheBodyStaysPlainTextOnAServerThatReadsMarkup)
{
    // Holds a link, a bold tag, quotes and an ampersand, each of which a markup reader would treat
    // as something other than text.
    const QString body = QStringLiteral("<a href=\"https://example.invalid\">x</a> & <b>y</b>");
    for (const bool markup : {false, true}) {
        // Lives for one round only, so the next server meets a bus without one.
        FakeNotificationServer server;
        ASSERT_TRUE(server.start(m_bus.address(), {.bodyMarkup = markup}));
        // A centre of its own asks the server it meets.
        DesktopNotificationCenter center(m_defaults, m_badge, m_connection, QString(), [] { return true; });
        center.setDelegate(&m_delegate);
        center.deliver(plainContent(QStringLiteral("m"), QStringLiteral("<b>t</b>"), body));
        ASSERT_TRUE(server.waitForNotifications(1)) << markup;
        EXPECT_EQ(server.notifications()[0].summary, QStringLiteral("<b>t</b>")) << "a summary is never markup";
        // A server that reads markup turns the escapes back into the characters meant. One that
        // doesn't would show the escapes themselves, so it gets the body as it is.
        EXPECT_EQ(server.notifications()[0].body, markup ? body.toHtmlEscaped() : body);
        EXPECT_TRUE(server.notifications()[0].hints.isEmpty()) << "no desktop entry, no hint";
    }
}

TEST_F(DesktopNotificationCenterTest, WithoutAServerNothingIsPostedAndNothingWaits)
{
    m_defaults.remove(DesktopNotificationCenter::authorizationKey());
    // No server: the calls fail at once.
    EXPECT_THROW(runTask(m_center->requestAuthorization()), NotificationPermissionError);
    EXPECT_FALSE(m_defaults.contains(DesktopNotificationCenter::authorizationKey())) << "a failed ask stores nothing";
    m_defaults.setString(DesktopNotificationCenter::authorizationKey(), QStringLiteral("authorized"));
    m_center->deliver(turnApprovalContent(QStringLiteral("lost")));
    // The post fails for want of a server, and the entry made for it is taken out again once the
    // centre hears of that.
    ASSERT_TRUE(pumpUntil([&] { return delivered().isEmpty(); }));

    // A server that refuses: nothing is delivered either.
    FakeNotificationServer refusing;
    ASSERT_TRUE(refusing.start(m_bus.address(), {.refuse = true}));
    m_center->deliver(turnApprovalContent(QStringLiteral("refused")));
    // The entry is made by deliver() before the server has answered, and leaves when the refusal
    // comes back.
    EXPECT_EQ(delivered().size(), 1) << "on its way";
    ASSERT_TRUE(pumpUntil([&] { return delivered().isEmpty(); }));
    EXPECT_TRUE(refusing.notifications().isEmpty());
}

TEST_F(DesktopNotificationCenterTest, AskingIsGrantedOnlyWithANotificationServer)
{
    m_defaults.remove(DesktopNotificationCenter::authorizationKey());
    EXPECT_EQ(runTask(m_center->readAuthorizationStatus()), NotificationAuthorizationStatus::notDetermined);
    // Without a server the request throws rather than returning false, and the status stays
    // undecided: nobody has said no, so it can be asked again.
    EXPECT_THROW(runTask(m_center->requestAuthorization()), NotificationPermissionError);
    EXPECT_EQ(runTask(m_center->readAuthorizationStatus()), NotificationAuthorizationStatus::notDetermined);

    startServer();
    // The same centre that failed before succeeds now, so the earlier failure isn't held against
    // it.
    EXPECT_TRUE(runTask(m_center->requestAuthorization()));
    EXPECT_EQ(runTask(m_center->readAuthorizationStatus()), NotificationAuthorizationStatus::authorized);

    // Only our own word counts.
    m_defaults.setString(DesktopNotificationCenter::authorizationKey(), QStringLiteral("yes"));
    // The stored text must be exactly the one the centre writes. Anything else, "yes" included,
    // reads as not asked yet.
    EXPECT_EQ(runTask(m_center->readAuthorizationStatus()), NotificationAuthorizationStatus::notDetermined);
}

// Stands outside the fixture, so it runs without dbus-daemon too.
TEST(DesktopNotificationCenter, WithoutABusNothingIsPostedOrAsked)
{
    FakeUserDefaults defaults;
    defaults.setString(DesktopNotificationCenter::authorizationKey(), QStringLiteral("authorized"));
    ApplicationBadge badge;
    // No connection was ever made under this name, so the handle is a disconnected one. The grant
    // and an active app are given, which leaves the missing bus as the only obstacle.
    DesktopNotificationCenter center(defaults, badge, QDBusConnection(QStringLiteral("desktop-notes-none")), QString(),
        [] { return true; });
    RecordingPresentationDelegate delegate;
    center.setDelegate(&delegate);
    center.deliver(turnApprovalContent(QStringLiteral("n")));
    // Empty right after deliver(), with no events run in between: without a bus the notification
    // is never listed as on its way.
    EXPECT_TRUE(runTask(center.deliveredNotifications()).isEmpty());
    EXPECT_THROW(runTask(center.requestAuthorization()), NotificationPermissionError);
}

} // namespace

// The notifications pane over real save chains with deferred requests: the
// load sends nothing, each click or pick one save with the stored
// background choice, a saved user is adopted and a failure shows its line.
// Over the real push service and a centre whose permission the test sets:
// "Turn on notifications" while nothing was decided, and the reason while
// no notification service answers.

#include "platform/push/InProcessRemotePush.h"
#include "services/account/BackendUser.h"
#include "services/notifications/PushNotificationService.h"
#include "tests/services/AnalyticsTestFixture.h"
#include "tests/services/auth/SignedInAs.h"
#include "tests/services/notifications/QuietPush.h"
#include "tests/support/Async.h"
#include "tests/support/FakeNotificationCenter.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "ui/settings/NotificationsSettingsPane.h"
#include "viewmodels/settings/NotificationPermissionModel.h"
#include "viewmodels/settings/SettingsSaveChains.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::notificationssettingspanetest {
namespace {

// Tests the notifications pane over real save chains and the real push service, with requests,
// permission and the presence of a notification service under the test's control. Each save
// becomes a line of text such as "uid-a notifications=1 animated=0 expiry=-" and waits until the
// test finishes or fails it; a finished one hands its user to adoptUser. The permission part asks
// serviceAnswers and the fake centre what to offer. Members are declared in the order they depend
// on each other, since the save chains and the push service are constructed from those above them.
struct NotificationsPaneView : test::AnalyticsTest
{
    test::AppTheme theme;
    std::optional<QString> uid = u"uid-a"_s;
    test::SignedInAs signedIn{uid};
    test::DeferredCalls<User> sent;
    test::RecordingAnnouncer announcer;
    SettingsSaveChains saves{{
        .send =
            [this](QString userId, SettingsSaveValues values, CancellationToken token) {
                // Writes the values into one string so that a whole save can be compared at once.
                // The flags appear as 1 or 0, and a dash stands for an expiry that was not given,
                // which keeps it apart from any real value.
                return sent.take(userId + u" notifications="_s + QString::number(values.notifications) + u" animated="_s
                        + QString::number(values.animatedBackgrounds) + u" expiry="_s
                        + (values.approvalExpiry ? QString(json::rawValue(*values.approvalExpiry)) : u"-"_s),
                    std::move(token));
            },
        .announcer = announcer,
        .signedIn = signedIn.account(),
    }};
    test::FakeUserDefaults defaults;
    QList<QString> adopted;
    test::FakeNotificationCenter center;
    InProcessRemotePush remotePush;
    test::QuietPush quiet{clock};
    PushNotificationService push{
        quiet.dependencies(clock, defaults, announcer, service(), center, remotePush, activity)};
    // Read through a callback each time the pane asks. Changing it notifies nobody, so a test must
    // make the pane look again.
    bool serviceAnswers = true;
    // Starts with notifications off, so the first click on the switch turns them on.
    BackendUser person{User{.id = u"uid-a"_s, .settings = UserSettings{.notifications = false}}};

    NotificationsSettingsPane::Services services()
    {
        // Hands out the fixture's own objects and callbacks that capture it, so a pane must be
        // gone before the fixture is. The tests keep theirs as local variables.
        return {.saves = saves,
            .defaults = defaults,
            .user = person.user(),
            .adoptUser = [this](const User &user) { adopted.append(user.id); },
            .push = push,
            .notificationServiceAnswers = [this] { return serviceAnswers; }};
    }

    void TearDown() override
    {
        // Ends the saves that are still waiting and lets them unwind while the objects they use
        // exist.
        sent.failWaiting(std::make_exception_ptr(std::runtime_error("test over")));
        test::pumpEvents();
    }
};

TEST_F(NotificationsPaneView, ALoadSendsNothingAndEachChangeSavesOnce)
{
    // Stored before the pane is built, and the opposite of what the switch will send, so the two
    // flags cannot be mixed up unnoticed in the saved line.
    defaults.setBoolean(NotificationsSettingsPane::animatedBackgroundsKey, false);
    NotificationsSettingsPane pane(services());
    pane.resize(520, 360);
    pane.show();
    auto *push = pane.findChild<QCheckBox *>(u"notifications.push"_s);
    ASSERT_TRUE(push);
    EXPECT_FALSE(push->isChecked());
    // Lets anything queued by the load run first, so that the empty list really shows that no save
    // was sent.
    test::pumpEvents();
    EXPECT_TRUE(sent.calls.isEmpty());

    QTest::mouseClick(push, Qt::LeftButton);
    ASSERT_EQ(sent.argsSent(), QStringList{u"uid-a notifications=1 animated=0 expiry=-"_s});
    sent.calls[0].reply.finish(User{.id = u"uid-a"_s});
    test::pumpEvents();
    EXPECT_EQ(adopted, QList<QString>{u"uid-a"_s});

    auto *expiry = pane.findChild<QComboBox *>(u"notifications.approvalExpiry"_s);
    // Changing the index from code does not emit activated, so the signal is sent by hand to act
    // as a person's pick.
    expiry->setCurrentIndex(2);
    Q_EMIT expiry->activated(2);
    ASSERT_EQ(sent.calls.size(), 2);
    // The second save still carries notifications=1 from the earlier click: a save sends the full
    // set of values and not just the one that changed. Row 2 of the picker stands for "7d".
    EXPECT_EQ(sent.calls[1].args, u"uid-a notifications=1 animated=0 expiry=7d"_s);
    sent.calls[1].reply.fail(std::make_exception_ptr(std::runtime_error("refused")));
    test::pumpEvents();
    EXPECT_TRUE(pane.findChild<QLabel *>(u"notifications.saveError"_s)->isVisible());
    // After the failure the picker keeps the person's choice instead of jumping back, and the
    // number of adopted users stays at one because a failed save returns none.
    EXPECT_EQ(expiry->currentIndex(), 2);
    EXPECT_EQ(adopted.size(), 1);
    EXPECT_TRUE(test::saveGrab(pane.grab().toImage(), u"NotificationsSettingsPane"_s));
}

TEST_F(NotificationsPaneView, NotificationsAreTurnedOnHereAndAMissingServiceIsExplained)
{
    // Set before the pane is built, so that its first look finds a permission nobody has decided
    // on.
    center.status = NotificationAuthorizationStatus::notDetermined;
    NotificationsSettingsPane pane(services());
    pane.resize(520, 420);
    pane.show();
    test::pumpEvents();
    auto *turnOn = pane.findChild<QPushButton *>(u"notifications.turnOn"_s);
    ASSERT_TRUE(turnOn);
    // Looks for the full text on a label that is visible, because a footer that no longer applies
    // may still exist but be hidden.
    const auto footerShown = [&pane](const QString &text) {
        const QList<QLabel *> labels = pane.findChildren<QLabel *>();
        return std::any_of(labels.cbegin(), labels.cend(),
            [&](const QLabel *label) { return label->isVisible() && label->text() == text; });
    };
    const QString offer = u"Quorell shows no notifications on this computer until you turn them on."_s;
    const QString noService = u"No notification service answers in this desktop session, so Quorell can't show "
                              u"notifications. Start your desktop's notification service, or use a desktop that has "
                              u"one, then come back to this window."_s;
    EXPECT_TRUE(turnOn->isVisible()) << "nothing was decided yet";
    EXPECT_TRUE(footerShown(offer));
    // No push reaches this computer: the account's switch is for the others.
    EXPECT_TRUE(footerShown(u"Push notifications tell your other devices about new messages. This computer shows "
                            u"notifications while Quorell is running."_s));
    EXPECT_TRUE(test::saveGrab(pane.grab().toImage(), u"NotificationsSettingsPane-turn-on"_s));

    // Without a service to show them, asking is not offered: the reason is.
    serviceAnswers = false;
    // The changed flag alone reaches nobody; refresh makes the model ask again whether a service
    // answers.
    pane.permission().refresh();
    test::pumpEvents();
    EXPECT_FALSE(turnOn->isVisible());
    EXPECT_TRUE(footerShown(noService));
    EXPECT_FALSE(footerShown(offer));
    EXPECT_TRUE(test::saveGrab(pane.grab().toImage(), u"NotificationsSettingsPane-no-service"_s));

    // The service started meanwhile: the next look offers it again, and the
    // press turns notifications on, after which the section goes.
    serviceAnswers = true;
    // Hiding and showing takes the place of refresh here: coming back to the pane must be enough
    // for it to notice the service.
    pane.hide();
    pane.show();
    test::pumpEvents();
    ASSERT_TRUE(turnOn->isVisible());
    // Prepares the centre to grant the permission when the button asks for it.
    center.requestAnswer = true;
    QTest::mouseClick(turnOn, Qt::LeftButton);
    // The grant arrives through the event loop, so the test waits for the push service itself to
    // report it before it looks at the pane.
    ASSERT_TRUE(
        test::pumpUntil([&] { return push.authorizationStatus() == NotificationAuthorizationStatus::authorized; }));
    test::pumpEvents();
    // One press makes one request, and the earlier looks at the permission made none.
    EXPECT_EQ(center.requests, 1);
    EXPECT_FALSE(turnOn->isVisible());
    EXPECT_FALSE(footerShown(offer));

    // Turned on, a service that went away still leaves nothing shown: say so.
    serviceAnswers = false;
    pane.permission().refresh();
    test::pumpEvents();
    // The permission is granted by now, so this explanation depends on the missing service alone
    // and not on an undecided permission.
    EXPECT_TRUE(footerShown(noService));
}

} // namespace
} // namespace quorell::notificationssettingspanetest

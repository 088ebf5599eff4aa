// The notifications pane over real save chains with deferred requests: the
// load sends nothing, each click or pick one save with the stored
// background choice, a saved user is adopted and a failure shows its line.

#include "tests/services/auth/SignedInAs.h"
#include "tests/support/Async.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "ui/settings/NotificationsSettingsPane.h"
#include "viewmodels/settings/SettingsSaveChains.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::notificationssettingspanetest {
namespace {

struct NotificationsPaneView : ::testing::Test
{
    test::AppTheme theme;
    std::optional<QString> uid = u"uid-a"_s;
    test::SignedInAs signedIn{uid};
    test::DeferredCalls<User> sent;
    test::RecordingAnnouncer announcer;
    SettingsSaveChains saves{{
        .send = [this](QString userId, SettingsSaveValues values, CancellationToken token) {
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

    NotificationsSettingsPane::Services services()
    {
        return {.saves = saves,
            .defaults = defaults,
            .currentUser = [] {
                return std::optional(User{.id = u"uid-a"_s, .settings = UserSettings{.notifications = false}});
            },
            .adoptUser = [this](const User &user) { adopted.append(user.id); }};
    }

    void TearDown() override
    {
        sent.failWaiting(std::make_exception_ptr(std::runtime_error("test over")));
        test::pumpEvents();
    }
};

TEST_F(NotificationsPaneView, ALoadSendsNothingAndEachChangeSavesOnce)
{
    defaults.setBoolean(NotificationsSettingsPane::animatedBackgroundsKey, false);
    NotificationsSettingsPane pane(services());
    pane.resize(520, 360);
    pane.show();
    auto *push = pane.findChild<QCheckBox *>(u"notifications.push"_s);
    ASSERT_TRUE(push);
    EXPECT_FALSE(push->isChecked());
    test::pumpEvents();
    EXPECT_TRUE(sent.calls.isEmpty());

    QTest::mouseClick(push, Qt::LeftButton);
    ASSERT_EQ(sent.argsSent(), QStringList{u"uid-a notifications=1 animated=0 expiry=-"_s});
    sent.calls[0].reply.finish(User{.id = u"uid-a"_s});
    test::pumpEvents();
    EXPECT_EQ(adopted, QList<QString>{u"uid-a"_s});

    auto *expiry = pane.findChild<QComboBox *>(u"notifications.approvalExpiry"_s);
    expiry->setCurrentIndex(2);
    Q_EMIT expiry->activated(2);
    ASSERT_EQ(sent.calls.size(), 2);
    EXPECT_EQ(sent.calls[1].args, u"uid-a notifications=1 animated=0 expiry=7d"_s);
    sent.calls[1].reply.fail(std::make_exception_ptr(std::runtime_error("refused")));
    test::pumpEvents();
    EXPECT_TRUE(pane.findChild<QLabel *>(u"notifications.saveError"_s)->isVisible());
    EXPECT_EQ(expiry->currentIndex(), 2);
    EXPECT_EQ(adopted.size(), 1);
    EXPECT_TRUE(test::saveGrab(pane.grab().toImage(), u"NotificationsSettingsPane"_s));
}

} // namespace
} // namespace quorell::notificationssettingspanetest

// The delegate's launch steps and the push callbacks it passes on.

#include "app/delegate/AppDelegate.h"

#include "tests/app/delegate/QuitFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

class AppDelegateTest : public test::QuitFixture
{};

} // namespace

// Runs both launch callbacks under three environments. The third case shows that the presence of
// the test host variable decides, not its value, since an empty one also stops the launch.
TEST_F(AppDelegateTest, LaunchStartsTheHelperAfterTheCallUnlessUnderATestHost)
{
    struct Case
    {
        const char *name;
        std::optional<QString> testHostValue;
        bool launches;
    };
    for (const Case &c : {Case{"empty environment", std::nullopt, true},
             Case{"test host", QStringLiteral("/tmp/session.xctestconfiguration"), false},
             Case{"test host, empty value", QString(), false}}) {
        // Starts from an empty environment so that a variable of the process running the tests
        // cannot leak in.
        environment = QProcessEnvironment();
        environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/someone"));
        if (c.testHostValue)
            environment.insert(QStringLiteral("XCTestConfigurationFilePath"), *c.testHostValue);
        makeDelegate();
        // The fixture is shared by the three cases, so the counts are cleared after the new
        // delegate is made and before its callbacks run.
        helper.calls.clear();
        notificationCenterDelegates = 0;

        delegate->applicationWillFinishLaunching();
        EXPECT_EQ(notificationCenterDelegates, 1) << c.name << ": set under a test host too";
        delegate->applicationDidFinishLaunching();
        // Checked before events are pumped: the helper must not start inside the callback itself.
        EXPECT_TRUE(helper.calls.isEmpty()) << c.name << ": the launch runs in a task of its own";
        test::pumpEvents();
        EXPECT_EQ(helper.calls, c.launches ? QStringList{QStringLiteral("launch")} : QStringList()) << c.name;
    }
}

TEST_F(AppDelegateTest, PassesThePushTokenOnUnchanged)
{
    // The zero byte and the bytes above 0x7f would not survive a detour through a C string or
    // UTF-8 text.
    const QByteArray token = QByteArray::fromHex("00ff10ab");
    push.deliverToken(token);
    EXPECT_EQ(tokens, QList<QByteArray>{token});
}

TEST_F(AppDelegateTest, AFailedRegistrationIsOneLineAndNothingElse)
{
    test::LogCapture log("quorell.app");
    push.deliverRegistrationFailure(QStringLiteral("no push service here"));
    // Gives a retry put off to the event loop the chance to show up before the checks.
    test::pumpEvents();
    EXPECT_EQ(log.lines(),
        QStringList{QStringLiteral("❌ Failed to register for remote notifications: no push service here")});
    EXPECT_TRUE(tokens.isEmpty());
    EXPECT_EQ(push.registrationRequests(), 0) << "no retry from here";
}

TEST_F(AppDelegateTest, ARemoteNotificationIsHandledAfterTheCallback)
{
    test::LogCapture log("quorell.app");
    const QVariantMap userInfo{{QStringLiteral("type"), QStringLiteral("thread_updated")},
        {QStringLiteral("thread_id"), QStringLiteral("t1")}, {QStringLiteral("wyrle_id"), QStringLiteral("w1")}};
    push.deliverNotification(userInfo);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("🔔 macOS remote notification received")});
    // The log line is written during the callback, but the payload is handed on after events have
    // run.
    EXPECT_TRUE(payloads.isEmpty()) << "the callback returns at once";
    test::pumpEvents();
    EXPECT_EQ(payloads, QList<QVariantMap>{userInfo});
}

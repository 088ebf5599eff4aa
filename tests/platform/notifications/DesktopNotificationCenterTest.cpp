#include "platform/notifications/DesktopNotificationCenter.h"

#include "tests/support/Async.h"
#include "tests/support/FakeUserDefaults.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

TEST(DesktopNotificationCenter, AskingIsGrantedOnlyWithANotificationServer)
{
    FakeUserDefaults defaults;
    bool hasServer = false;
    DesktopNotificationCenter center(defaults, [&hasServer] { return hasServer; });
    EXPECT_EQ(runTask(center.readAuthorizationStatus()), NotificationAuthorizationStatus::notDetermined);

    EXPECT_THROW(runTask(center.requestAuthorization()), NotificationPermissionError);
    EXPECT_FALSE(defaults.contains(DesktopNotificationCenter::authorizationKey())) << "a failed ask stores nothing";
    EXPECT_EQ(runTask(center.readAuthorizationStatus()), NotificationAuthorizationStatus::notDetermined);

    hasServer = true;
    EXPECT_TRUE(runTask(center.requestAuthorization()));
    EXPECT_EQ(runTask(center.readAuthorizationStatus()), NotificationAuthorizationStatus::authorized);

    // Only our own word counts.
    defaults.setString(DesktopNotificationCenter::authorizationKey(), QStringLiteral("yes"));
    EXPECT_EQ(runTask(center.readAuthorizationStatus()), NotificationAuthorizationStatus::notDetermined);
}

// The asset library's notifications: the refresh names its wyrle, and the
// filter lets through only reconciliation news for the user signed in now.

#include "services/assets/AssetLibraryNotifications.h"

#include "base/notify/NotificationBus.h"
#include "services/assets/AssetReconciliationNotificationFilter.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

TEST(AssetLibraryNotifications, ARefreshIsDeliveredAtOnceNamingItsWyrle)
{
    NotificationBus bus;
    QObject context;
    QList<std::optional<QString>> received;
    bus.observe<AssetLibraryShouldRefresh>(&context,
        [&](const AssetLibraryShouldRefresh &notification) { received.append(assetLibraryWyrleId(notification)); });
    postAssetLibraryShouldRefresh(bus, u8("w 1"));
    ASSERT_EQ(received.size(), 1) << "delivered inside the post";
    EXPECT_EQ(received[0], u8("w 1"));

    EXPECT_EQ(assetLibraryWyrleId(AssetLibraryShouldRefresh{}), std::nullopt) << "one naming no wyrle reloads none";
    EXPECT_EQ(AssetLibraryShouldRefresh::name, QLatin1StringView("assetLibraryShouldRefresh"));
    EXPECT_EQ(AssetAutomationReconciliationDidComplete::name,
        QLatin1StringView("assetAutomationReconciliationDidComplete"));
}

TEST(AssetReconciliationNotificationFilter, AcceptsOnlyTheSignedInUser)
{
    std::optional<QString> signedIn = u8("uid-1");
    const AssetReconciliationNotificationFilter filter{.authoritativeSession = [&] { return signedIn; }};
    const struct
    {
        std::optional<QString> named;
        std::optional<QString> signedIn;
        bool accepted;
    } cases[] = {
        {u8("uid-1"), u8("uid-1"), true},
        {u8("uid-2"), u8("uid-1"), false},
        {std::nullopt, u8("uid-1"), false},
        {u8("uid-1"), std::nullopt, false},
        {std::nullopt, std::nullopt, false},
    };
    for (const auto &c : cases) {
        signedIn = c.signedIn;
        const AssetAutomationReconciliationDidComplete notification{.firebaseSessionID = c.named};
        EXPECT_EQ(AssetReconciliationNotificationFilter::sessionID(notification), c.named);
        EXPECT_EQ(filter.accepts(notification), c.accepted)
            << qPrintable(c.named.value_or(u8("-"))) << " " << qPrintable(c.signedIn.value_or(u8("-")));
    }
    EXPECT_FALSE(AssetReconciliationNotificationFilter{}.accepts({.firebaseSessionID = u8("uid-1")}))
        << "no session source: nobody is signed in";
}

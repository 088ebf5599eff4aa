// The asset library's notifications: the refresh names its wyrle, and the
// filter lets through only reconciliation news for the user signed in now.

#include "services/assets/AssetLibraryNotifications.h"

#include "base/notify/NotificationBus.h"
#include "services/assets/AssetReconciliationNotificationFilter.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

// Checks the library's refresh notification on its way through the bus, the names of both
// notifications, and the filter that picks reconciliation news for one account. The refresh is
// posted, observed and read back for its wyrle, while the filter is tried on notifications built
// by hand, with no bus involved.
TEST(AssetLibraryNotifications, ARefreshIsDeliveredAtOnceNamingItsWyrle)
{
    NotificationBus bus;
    QObject context;
    QList<std::optional<QString>> received;
    bus.observe<AssetLibraryShouldRefresh>(&context,
        [&](const AssetLibraryShouldRefresh &notification) { received.append(assetLibraryWyrleId(notification)); });
    postAssetLibraryShouldRefresh(bus, u8("w 1"));
    // No event loop runs between the post and this check, so a queued delivery would leave the
    // list empty.
    ASSERT_EQ(received.size(), 1) << "delivered inside the post";
    EXPECT_EQ(received[0], u8("w 1"));

    EXPECT_EQ(assetLibraryWyrleId(AssetLibraryShouldRefresh{}), std::nullopt) << "one naming no wyrle reloads none";
    EXPECT_EQ(AssetLibraryShouldRefresh::name, QLatin1StringView("assetLibraryShouldRefresh"));
    EXPECT_EQ(AssetAutomationReconciliationDidComplete::name,
        QLatin1StringView("assetAutomationReconciliationDidComplete"));
}

TEST(AssetReconciliationNotificationFilter, AcceptsOnlyItsAccountsUser)
{
    // The last row matters most: Qt compares an empty and a null QString as equal, so a bare
    // comparison would accept a notification with an empty id when no account is set.
    const struct
    {
        std::optional<QString> named;
        QString account;
        bool accepted;
    } cases[] = {
        {u8("uid-1"), u8("uid-1"), true},
        {u8("uid-2"), u8("uid-1"), false},
        {std::nullopt, u8("uid-1"), false},
        {u8(""), QString(), false},
    };
    for (const auto &c : cases) {
        const AssetAutomationReconciliationDidComplete notification{.firebaseSessionID = c.named};
        EXPECT_EQ(AssetReconciliationNotificationFilter::sessionID(notification), c.named);
        EXPECT_EQ(AssetReconciliationNotificationFilter{.accountUserID = c.account}.accepts(notification), c.accepted)
            << qPrintable(c.named.value_or(u8("-"))) << " " << qPrintable(c.account);
    }
}

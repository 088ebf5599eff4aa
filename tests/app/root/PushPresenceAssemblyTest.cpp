/*
 * Signs the demo user in and out against a fake backend, then reads the last presence report that
 * was posted and waits for the push service to go idle.
 */
#include "app/AppRoot.h"

#include "services/auth/AuthService.h"
#include "services/notifications/PushNotificationService.h"
#include "tests/app/DemoRoot.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Signing out tells the demo backend, for the account leaving, that this
// computer is no longer in use.
TEST(PushPresenceAssembly, SigningOutReportsTheLeavingAccountInTheBackground)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    // Declared before the root, so the folder outlives the root that uses it.
    const QTemporaryDir folder;
    const auto root = test::makeTestRoot(folder, test::demoKeys(backend));
    test::signInDemoUser(*root);
    ASSERT_TRUE(root->auth().isAuthenticated());

    test::runTask(root->auth().signOut());
    const QList<fake::Request> reports = backend.requests("POST", "/api/v1/notifications/presence");
    ASSERT_FALSE(reports.isEmpty());
    // Only the last report is judged, so earlier ones from the signed-in time don't matter.
    const QJsonObject last = QJsonDocument::fromJson(reports.last().body).object();
    // A missing key would fail too, as an undefined JSON value doesn't equal false.
    EXPECT_EQ(last[QStringLiteral("foreground")], false);
    EXPECT_EQ(last[QStringLiteral("platform")], QStringLiteral("macos"));
    EXPECT_FALSE(last.contains(QStringLiteral("visible_thread_id")));
    // The report still goes out with credentials although the account is leaving.
    EXPECT_TRUE(reports.last().hasHeader("Authorization"));
    EXPECT_TRUE(test::pumpUntil([&] { return root->pushNotifications().isPresenceIdle(); }));
}

} // namespace
} // namespace quorell

// The connected-app send cache belongs to the signed-in account's session:
// it goes at sign-out, a load answered afterwards stores nothing, and the
// next session's cache starts empty.

#include "app/AppRoot.h"

#include "services/assets/WyrleSendApps.h"
#include "services/auth/AuthService.h"
#include "tests/app/DemoRoot.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

using namespace quorell;

// Follows one cache through a filled session, a sign-out with a load under way, and a second
// session. The reply is held at the backend, so its arrival after the sign-out does not depend on
// timing.
TEST(AppRootSendApps, TheCacheGoesWithItsSessionAndALateReplyStoresNothing)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    const fake::Reply apps = fake::Reply::json(QJsonObject{{QStringLiteral("bindings"), QJsonArray()},
        {QStringLiteral("accounts"), QJsonArray()}, {QStringLiteral("kept_from_before"), false}});
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/connected-apps").always(apps);
    ASSERT_TRUE(backend.listen());
    const QTemporaryDir folder;
    std::unique_ptr<AppRoot> root = test::makeTestRoot(folder, test::demoKeys(backend));
    EXPECT_FALSE(root->wyrleSendApps()) << "signed out: no cache";
    test::signInDemoUser(*root);

    // The slash in the id is deliberate: it has to reach the backend as w%2F1, one segment of the
    // path, and the request count below checks that.
    const std::optional<QString> wyrleId = QStringLiteral("w/1");
    ASSERT_TRUE(root->wyrleSendApps());
    test::runTask(root->wyrleSendApps()->load(wyrleId));
    ASSERT_TRUE(root->wyrleSendApps()->connectedAppsForWyrle(wyrleId));
    const char *path = "/api/v1/wyrles/w%2F1/connected-apps";
    EXPECT_EQ(backend.requests("GET", path).size(), 1);

    const std::shared_ptr<fake::Gate> held = backend.on("GET", "/api/v1/wyrles/{wyrle_id}/connected-apps").hold();
    // The task is started but not waited for. The wait for the gate then proves that the request
    // is out before the sign-out begins; otherwise there might be no late reply to test.
    QCoro::Task<void> late = root->wyrleSendApps()->load(wyrleId);
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    test::runTask(root->auth().signOut());
    EXPECT_FALSE(root->wyrleSendApps()) << "the cache went with the session";
    held->release(apps);
    // The load must end as cancelled, not as finished, although its reply did come.
    EXPECT_TRUE(test::endsCancelled(std::move(late)));

    test::signInDemoUser(*root);
    ASSERT_TRUE(root->wyrleSendApps());
    // The same user signs in again, so an empty map here shows that the cache follows the session
    // and not the account.
    EXPECT_TRUE(root->wyrleSendApps()->byWyrle().isEmpty()) << "the next session starts empty";
    root.reset();
}

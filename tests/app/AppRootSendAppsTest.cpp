// The root's connected-app send cache belongs to the signed-in person: the
// session empties it when that person signs out.

#include "app/AppRoot.h"

#include "services/assets/WyrleSendApps.h"
#include "services/auth/AuthService.h"
#include "tests/app/DemoRoot.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

using namespace quorell;

TEST(AppRootSendApps, SignOutEmptiesTheCache)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/connected-apps")
        .always(fake::Reply::json(QJsonObject{{QStringLiteral("bindings"), QJsonArray()},
                                              {QStringLiteral("accounts"), QJsonArray()},
                                              {QStringLiteral("kept_from_before"), false}}));
    ASSERT_TRUE(backend.listen());
    const QTemporaryDir folder;
    std::unique_ptr<AppRoot> root = test::makeTestRoot(folder, test::demoKeys(backend));
    test::signInDemoUser(*root);

    WyrleSendApps &sendApps = root->wyrleSendApps();
    const std::optional<QString> wyrleId = QStringLiteral("w/1");
    test::runTask(sendApps.load(wyrleId));
    ASSERT_TRUE(sendApps.connectedAppsForWyrle(wyrleId));
    EXPECT_EQ(backend.requests("GET", "/api/v1/wyrles/w%2F1/connected-apps").size(), 1);

    test::runTask(root->auth().signOut());
    EXPECT_TRUE(test::pumpUntil([&] { return sendApps.byWyrle().isEmpty(); }));
    EXPECT_FALSE(sendApps.firebaseUserID());
    root.reset();
}

#include "services/wyrles/WyrleConnectedAppsManager.h"

#include "api/client/APIError.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/WyrleAppBinding.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using test::u8;

// The manager over the fake backend, with every announcement recorded.
class WyrleConnectedAppsManagerTest : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        manager = std::make_unique<WyrleConnectedAppsManager>(
            WyrleConnectedAppsManager::Dependencies{.api = *client, .notifications = bus});
        bus.observe<WyrleConnectedAppsDidChange>(&bus,
            [this](const WyrleConnectedAppsDidChange &change) { announced.append(change.wyrleId); });
    }

    NotificationBus bus;
    std::unique_ptr<WyrleConnectedAppsManager> manager;
    QStringList announced;
};

TEST_F(WyrleConnectedAppsManagerTest, EveryChangeTheBackendTookIsAnnouncedOnceForItsWyrle)
{
    backend.on("PUT", "/api/v1/wyrles/{id}/connected-apps/{provider}").always(fake::Reply::empty(204));
    backend.on("DELETE", "/api/v1/wyrles/{id}/connected-apps/{provider}").always(fake::Reply::empty(204));
    const WyrleAppChoice choice{.connectedAccountId = u8("a1"), .accessMode = WyrleAppAccessMode::readOnly};

    test::runTask(manager->saveApp(u8("w/1"), u8("notion"), choice));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w%2F1/connected-apps/notion");
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object(), choice.toJson());
    EXPECT_EQ(announced, QStringList{u8("w/1")}) << "the wyrle id as it was given, not as it was sent";

    test::runTask(manager->removeApp(u8("w2"), u8("notion")));
    EXPECT_EQ(backend.requests().last().method, "DELETE");
    EXPECT_EQ(announced, (QStringList{u8("w/1"), u8("w2")}));
}

TEST_F(WyrleConnectedAppsManagerTest, AFailedOrOrphanedChangeAnnouncesNothing)
{
    backend.on("DELETE", "/api/v1/wyrles/{id}/connected-apps/{provider}").always(fake::Reply::empty(409));
    const std::optional<APIError> refused = test::apiErrorOf(manager->removeApp(u8("w1"), u8("slack")));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->httpStatus(), 409);

    signedIn.reset();
    EXPECT_TRUE(test::apiErrorOf(manager->saveApp(u8("w1"), u8("slack"), WyrleAppChoice{})));

    backend.on("PUT", "/api/v1/wyrles/{id}/connected-apps/{provider}").always(fake::Reply::empty(204));
    signedIn = u8("uid-1");
    QCoro::Task<void> outliving = manager->saveApp(u8("w1"), u8("slack"), WyrleAppChoice{});
    manager.reset();
    EXPECT_THROW(test::runTask(std::move(outliving)), Cancelled);
    EXPECT_TRUE(announced.isEmpty());
}

} // namespace
} // namespace quorell

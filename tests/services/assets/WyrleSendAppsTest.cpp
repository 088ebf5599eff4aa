// The send-to-app cache: only the newest load of a wyrle settles, replies
// are kept only for the same user, failures keep what was there, and app
// changes reload what is held.

#include "services/assets/WyrleSendApps.h"

#include "api/connectedapps/ConnectedAppsNotifications.h"
#include "base/async/SharedCompletion.h"
#include "base/notify/NotificationBus.h"
#include "models/assets/Asset.h"
#include "models/workspace/Wyrle.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

using namespace quorell;
using namespace quorell::test;

namespace {

WyrleConnectedApps sendAppsWithProvider(const char *provider)
{
    WyrleConnectedApps apps;
    WyrleAppBinding binding;
    binding.provider = QLatin1String(provider);
    apps.bindings = {binding};
    return apps;
}

class WyrleSendAppsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        cache.reset();
        // Released after the cache is gone, so no load outlives it waiting.
        for (auto &pending : loads)
            pending.second.fail(std::make_exception_ptr(std::runtime_error("torn down")));
        QCoreApplication::processEvents();
    }

    std::unique_ptr<WyrleSendApps> make()
    {
        return std::make_unique<WyrleSendApps>(WyrleSendApps::Dependencies{
            .load = [this](QString wyrleId) -> QCoro::Task<WyrleConnectedApps> {
                SharedCompletion<WyrleConnectedApps> reply;
                loads.append({wyrleId, reply});
                return reply.wait();
            },
            .currentFirebaseUserID = [this] { return user; },
            .wyrles = [this] { return wyrles; },
            .bus = bus,
        });
    }

    // The newest pending load of a wyrle answered (or failed).
    void answer(int index, std::optional<WyrleConnectedApps> reply)
    {
        auto completion = loads.at(index).second;
        if (reply)
            completion.finish(*reply);
        else
            completion.fail(std::make_exception_ptr(std::runtime_error("offline")));
        QCoreApplication::processEvents();
    }

    NotificationBus bus;
    std::optional<QString> user = QStringLiteral("uid-a");
    QList<Wyrle> wyrles;
    QList<std::pair<QString, SharedCompletion<WyrleConnectedApps>>> loads;
    std::unique_ptr<WyrleSendApps> cache = make();
};

} // namespace

TEST_F(WyrleSendAppsTest, OnlyTheNewestLoadOfAWyrleIsKept)
{
    const auto w = std::optional<QString>(QStringLiteral("w1"));
    auto first = cache->load(w);
    auto second = cache->load(w);
    ASSERT_EQ(loads.size(), 2);
    answer(1, sendAppsWithProvider("notion"));
    answer(0, sendAppsWithProvider("slack"));
    runTask(std::move(first));
    runTask(std::move(second));
    ASSERT_TRUE(cache->connectedAppsForWyrle(w));
    EXPECT_EQ(cache->connectedAppsForWyrle(w)->bindings.first().provider, u"notion");
    EXPECT_TRUE(cache->loads().isEmpty());
}

TEST_F(WyrleSendAppsTest, UserChangesKeepForeignRepliesOut)
{
    const auto w = std::optional<QString>(QStringLiteral("w1"));
    auto load = cache->load(w);
    user = QStringLiteral("uid-b");
    answer(0, sendAppsWithProvider("notion"));
    runTask(std::move(load));
    EXPECT_TRUE(cache->byWyrle().isEmpty());

    // Filled for B, then a load for A empties the cache before its reply comes.
    auto forB = cache->load(w);
    answer(1, sendAppsWithProvider("slack"));
    runTask(std::move(forB));
    ASSERT_EQ(cache->byWyrle().size(), 1);
    user = QStringLiteral("uid-a");
    EXPECT_FALSE(cache->connectedAppsForWyrle(w)) << "a cache of another user is never served";
    int changes = 0;
    QObject::connect(cache.get(), &WyrleSendApps::changed, [&changes] { ++changes; });
    auto forA = cache->load(QStringLiteral("w2"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(cache->byWyrle().isEmpty());
    answer(2, sendAppsWithProvider("notion"));
    runTask(std::move(forA));

    user.reset();
    EXPECT_FALSE(cache->connectedAppsForWyrle(QStringLiteral("w2")));
    auto signedOut = cache->load(QStringLiteral("w2"));
    runTask(std::move(signedOut));
    EXPECT_EQ(loads.size(), 3) << "nobody signed in: nothing is loaded";
}

TEST_F(WyrleSendAppsTest, AFailedLoadKeepsTheCacheAndLetsEnsureLoadedTryAgain)
{
    const auto w = std::optional<QString>(QStringLiteral("w1"));
    auto failing = cache->ensureLoaded(w);
    auto joined = cache->ensureLoaded(w);
    runTask(std::move(joined));
    EXPECT_EQ(loads.size(), 1) << "no second load while one is in flight";
    answer(0, std::nullopt);
    runTask(std::move(failing));
    EXPECT_TRUE(cache->loads().isEmpty());

    auto retry = cache->ensureLoaded(w);
    ASSERT_EQ(loads.size(), 2);
    answer(1, sendAppsWithProvider("slack"));
    runTask(std::move(retry));

    auto refresh = cache->load(w);
    answer(2, std::nullopt);
    runTask(std::move(refresh));
    ASSERT_TRUE(cache->connectedAppsForWyrle(w));
    EXPECT_EQ(cache->connectedAppsForWyrle(w)->bindings.first().provider, u"slack");

    runTask(cache->ensureLoaded(w));
    EXPECT_EQ(loads.size(), 3) << "cached: nothing more is loaded";
}

TEST_F(WyrleSendAppsTest, AppChangesReloadWhatIsHeld)
{
    bus.post(ConnectedAppsDidChange{});
    bus.post(WyrleConnectedAppsDidChange{});
    QCoreApplication::processEvents();
    EXPECT_TRUE(loads.isEmpty()) << "an empty cache and an unnamed wyrle reload nothing";

    for (const char *id : {"w1", "w2"}) {
        auto load = cache->load(QLatin1String(id));
        answer(loads.size() - 1, sendAppsWithProvider("notion"));
        runTask(std::move(load));
    }
    bus.post(ConnectedAppsDidChange{});
    QCoreApplication::processEvents();
    ASSERT_EQ(loads.size(), 3);
    EXPECT_EQ(loads.at(2).first, u"w1");
    answer(2, sendAppsWithProvider("slack"));
    ASSERT_EQ(loads.size(), 4) << "one wyrle after the other";
    EXPECT_EQ(loads.at(3).first, u"w2");
    answer(3, sendAppsWithProvider("slack"));

    bus.post(WyrleConnectedAppsDidChange{QStringLiteral("w9")});
    QCoreApplication::processEvents();
    ASSERT_EQ(loads.size(), 5);
    EXPECT_EQ(loads.at(4).first, u"w9");
}

TEST_F(WyrleSendAppsTest, AssetsResolveToTheirWyrleOrTheDefaultAndResetForgets)
{
    Wyrle home;
    home.id = QStringLiteral("home");
    home.isDefault = true;
    wyrles = {home};
    auto load = cache->load(QStringLiteral("home"));
    answer(0, sendAppsWithProvider("notion"));
    runTask(std::move(load));

    Asset asset;
    EXPECT_TRUE(cache->connectedAppsForAsset(asset));
    asset.wyrleId = QStringLiteral("other");
    EXPECT_FALSE(cache->connectedAppsForAsset(asset));

    cache->reset();
    EXPECT_TRUE(cache->byWyrle().isEmpty());
    EXPECT_FALSE(cache->firebaseUserID());
}

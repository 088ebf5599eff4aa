// The send-to-app cache of one account's session: only the newest load of a
// wyrle settles, a reply after the cache went is dropped, failures keep what
// was there, and app changes reload what is held.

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

// Checks the cache by holding back the replies to its loads and settling them in an order the test
// picks. Every request the cache makes is appended to loads and stays there, so an index keeps its
// meaning even when the cache is replaced. A test starts a load, settles it through answer, runs
// the task to its end and then looks at what the cache holds. The provider name in the reply is
// only a marker that tells which answer was kept.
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
        // The cache goes before the pending loads are failed, so the errors find nobody who could
        // store or retry anything.
        cache.reset();
        // Released after the cache is gone, so no load outlives it waiting.
        for (auto &pending : loads)
            pending.second.fail(std::make_exception_ptr(std::runtime_error("torn down")));
        QCoreApplication::processEvents();
    }

    // Each cache gets the same bus and the same list of loads, so a second one made in a test goes
    // on counting where the first stopped.
    std::unique_ptr<WyrleSendApps> make()
    {
        return std::make_unique<WyrleSendApps>(WyrleSendApps::Dependencies{
            .load = [this](QString wyrleId) -> QCoro::Task<WyrleConnectedApps> {
                SharedCompletion<WyrleConnectedApps> reply;
                loads.append({wyrleId, reply});
                return reply.wait();
            },
            .wyrles = [this] { return wyrles; },
            .bus = bus,
        });
    }

    // The newest pending load of a wyrle answered (or failed).
    void answer(int index, std::optional<WyrleConnectedApps> reply)
    {
        // A copy that shares its state with the waiting load. Settling it may make the cache ask
        // again and grow loads, which could leave a reference into the list dangling.
        auto completion = loads.at(index).second;
        if (reply)
            completion.finish(*reply);
        else
            completion.fail(std::make_exception_ptr(std::runtime_error("offline")));
        QCoreApplication::processEvents();
    }

    NotificationBus bus;
    QList<Wyrle> wyrles;
    QList<std::pair<QString, SharedCompletion<WyrleConnectedApps>>> loads;
    // Must stay the last member: its initialiser calls make, which uses the bus, and members are
    // initialised in the order they are declared.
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
    // The older load is answered last. Its slack reply must not replace the notion reply of the
    // newer one, although both tasks still run to their end.
    answer(0, sendAppsWithProvider("slack"));
    runTask(std::move(first));
    runTask(std::move(second));
    ASSERT_TRUE(cache->connectedAppsForWyrle(w));
    EXPECT_EQ(cache->connectedAppsForWyrle(w)->bindings.first().provider, u"notion");
    EXPECT_TRUE(cache->loads().isEmpty());
}

// The cache goes with its account's session: a reply that lands afterwards
// is stored nowhere, and the next account's cache starts empty and loads for
// itself.
TEST_F(WyrleSendAppsTest, AReplyAfterTheCacheWentIsDroppedAndTheNextCacheStartsEmpty)
{
    const auto w = std::optional<QString>(QStringLiteral("w1"));
    auto filled = cache->load(w);
    answer(0, sendAppsWithProvider("notion"));
    runTask(std::move(filled));
    // A refresh of a wyrle that is already held, left unanswered until its cache has gone.
    auto late = cache->load(w);
    ASSERT_EQ(loads.size(), 2);

    cache.reset();
    answer(1, sendAppsWithProvider("slack"));
    // The waiting caller is not left hanging and gets no result: its task ends as cancelled.
    EXPECT_TRUE(endsCancelled(std::move(late)));

    cache = make();
    EXPECT_FALSE(cache->connectedAppsForWyrle(w));
    auto next = cache->ensureLoaded(w);
    ASSERT_EQ(loads.size(), 3) << "the next account loads its own";
    answer(2, sendAppsWithProvider("slack"));
    runTask(std::move(next));
    ASSERT_TRUE(cache->connectedAppsForWyrle(w));
    EXPECT_EQ(cache->connectedAppsForWyrle(w)->bindings.first().provider, u"slack");
}

TEST_F(WyrleSendAppsTest, AFailedLoadKeepsTheCacheAndLetsEnsureLoadedTryAgain)
{
    const auto w = std::optional<QString>(QStringLiteral("w1"));
    auto failing = cache->ensureLoaded(w);
    auto joined = cache->ensureLoaded(w);
    // The second caller finishes while the request is still unanswered, so ensureLoaded does not
    // wait for a load that someone else started.
    runTask(std::move(joined));
    EXPECT_EQ(loads.size(), 1) << "no second load while one is in flight";
    answer(0, std::nullopt);
    runTask(std::move(failing));
    // The failed load is no longer listed as in flight; if it were, the retry below would start no
    // request.
    EXPECT_TRUE(cache->loads().isEmpty());

    auto retry = cache->ensureLoaded(w);
    ASSERT_EQ(loads.size(), 2);
    answer(1, sendAppsWithProvider("slack"));
    runTask(std::move(retry));

    // Unlike ensureLoaded, load asks again even when the wyrle is cached. When this refresh fails,
    // the slack entry stays.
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
    // Nothing is held yet, and the second notification names no wyrle, so there is nothing to
    // reload.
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
    // The request for w2 appears only after w1 has been answered; both would be out at once if the
    // reloads ran side by side.
    ASSERT_EQ(loads.size(), 4) << "one wyrle after the other";
    EXPECT_EQ(loads.at(3).first, u"w2");
    answer(3, sendAppsWithProvider("slack"));

    // w9 was not held before: a notification that names a wyrle loads it anyway.
    bus.post(WyrleConnectedAppsDidChange{QStringLiteral("w9")});
    QCoreApplication::processEvents();
    ASSERT_EQ(loads.size(), 5);
    EXPECT_EQ(loads.at(4).first, u"w9");
}

TEST_F(WyrleSendAppsTest, AssetsResolveToTheirWyrleOrTheDefault)
{
    Wyrle home;
    home.id = QStringLiteral("home");
    home.isDefault = true;
    wyrles = {home};
    auto load = cache->load(QStringLiteral("home"));
    answer(0, sendAppsWithProvider("notion"));
    runTask(std::move(load));

    Asset asset;
    // This asset names no wyrle, so it resolves to the default one, whose apps were loaded above.
    EXPECT_TRUE(cache->connectedAppsForAsset(asset));
    asset.wyrleId = QStringLiteral("other");
    // A wyrle that is named but not cached gives nothing; it does not fall back to the default
    // one's apps.
    EXPECT_FALSE(cache->connectedAppsForAsset(asset));
}

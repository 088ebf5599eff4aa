/*
 * Checks that the connected apps manager sends each change to the right path and tells the rest of
 * the program about it only once the backend has taken it. The cache callback and both kinds of
 * notification append to one list of strings, so a single comparison covers what was announced,
 * how often and in which order. Reads go through the same manager and must leave that list empty.
 * Failures are played in three ways: a refusing backend, no signed-in user, and a manager
 * destroyed while a change is under way.
 */
#include "services/wyrles/WyrleConnectedAppsManager.h"

#include "api/client/APIError.h"
#include "api/wyrles/AIConnectionUseChanged.h"
#include "base/async/Cancelled.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/WyrleAppBinding.h"
#include "models/workspace/WyrleProviderAccounts.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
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
        // The client handed to the manager below comes from the base fixture, so this must run
        // first.
        APIClientFixture::SetUp();
        // The callback writes to the same list as the observers below; with separate lists the
        // order of emptying and announcing could not be checked.
        manager = std::make_unique<WyrleConnectedAppsManager>(WyrleConnectedAppsManager::Dependencies{.api = *client,
            .notifications = bus,
            .invalidateProviderAccounts = [this] { announced.append(u8("cache emptied")); }});
        bus.observe<WyrleConnectedAppsDidChange>(&bus,
            [this](const WyrleConnectedAppsDidChange &change) { announced.append(change.wyrleId); });
        // A change that names no wyrle is written as "anywhere", which tells it apart from one
        // sent for a particular wyrle.
        bus.observe<AIConnectionUseChanged>(&bus, [this](const AIConnectionUseChanged &change) {
            announced.append(u8("AI use changed ") + change.wyrleId.value_or(u8("anywhere")));
        });
    }

    // Declared before the manager that was given it, so it is destroyed later.
    NotificationBus bus;
    std::unique_ptr<WyrleConnectedAppsManager> manager;
    QStringList announced;
};

TEST_F(WyrleConnectedAppsManagerTest, EveryChangeTheBackendTookIsAnnouncedOnceForItsWyrle)
{
    backend.on("PUT", "/api/v1/wyrles/{id}/connected-apps/{provider}").always(fake::Reply::empty(204));
    backend.on("DELETE", "/api/v1/wyrles/{id}/connected-apps/{provider}").always(fake::Reply::empty(204));
    const WyrleAppChoice choice{.connectedAccountId = u8("a1"), .accessMode = WyrleAppAccessMode::readOnly};

    test::runTask(manager->saveApp(u8("w/1"), u8("notion"), choice, {}));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w%2F1/connected-apps/notion");
    // The body is the choice's own JSON with nothing added; the wyrle and the provider are named
    // only in the path.
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object(), choice.toJson());
    EXPECT_EQ(announced, QStringList{u8("w/1")}) << "the wyrle id as it was given, not as it was sent";

    test::runTask(manager->removeApp(u8("w2"), u8("notion"), {}));
    EXPECT_EQ(backend.requests().last().method, "DELETE");
    // One entry for each change, so neither saving nor removing announces twice.
    EXPECT_EQ(announced, (QStringList{u8("w/1"), u8("w2")}));
}

TEST_F(WyrleConnectedAppsManagerTest, AFailedOrOrphanedChangeAnnouncesNothing)
{
    backend.on("DELETE", "/api/v1/wyrles/{id}/connected-apps/{provider}").always(fake::Reply::empty(409));
    const std::optional<APIError> refused = test::apiErrorOf(manager->removeApp(u8("w1"), u8("slack"), {}));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->httpStatus(), 409);

    // With no user signed in, the save fails before a route for it has even been set up.
    signedIn.reset();
    EXPECT_TRUE(test::apiErrorOf(manager->saveApp(u8("w1"), u8("slack"), WyrleAppChoice{}, {})));

    // This time the backend would accept the change, so silence can only come from the manager
    // being gone.
    backend.on("PUT", "/api/v1/wyrles/{id}/connected-apps/{provider}").always(fake::Reply::empty(204));
    signedIn = u8("uid-1");
    QCoro::Task<void> outliving = manager->saveApp(u8("w1"), u8("slack"), WyrleAppChoice{}, {});
    // The task outlives the manager it was started on. It must end in Cancelled and not go on to
    // announce through an object that no longer exists.
    manager.reset();
    EXPECT_THROW(test::runTask(std::move(outliving)), Cancelled);
    EXPECT_TRUE(announced.isEmpty());
}

TEST_F(WyrleConnectedAppsManagerTest, ReadsGoToTheWyrlesEncodedPathsWithoutTheAccountKey)
{
    // The replies are used up in order: the first read gets the empty lists with the flag set, the
    // second gets the 404.
    backend.on("GET", "/api/v1/wyrles/{id}/connected-apps")
        .once(fake::Reply::json(test::object(R"({"bindings":[],"accounts":[],"kept_from_before":true})")))
        .once(fake::Reply::json(test::object(R"({"detail":"gone"})"), 404));
    backend.on("GET", "/api/v1/wyrles/{id}/provider-accounts")
        .once(fake::Reply::json(test::object(R"({"accounts":[{"id":"a1","provider":"openai","display_name":"Key",
            "status":"healthy","on":false,"agents":[]}],"kept_from_before":false})")));

    // Both the slash and the space are encoded, as %2F and %20, so the id stays one path segment.
    const WyrleConnectedApps apps = test::runTask(manager->connectedApps(u8("w/1 x"), {}));
    EXPECT_TRUE(apps.keptFromBefore);
    EXPECT_EQ(backend.requests().last().method, "GET");
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w%2F1%20x/connected-apps");
    // The members read of the collaboration service sends this header; these reads must go without
    // it.
    EXPECT_TRUE(backend.requests().last().header("X-Wyrle-Key").isEmpty());
    const std::optional<APIError> missing = test::apiErrorOf(manager->connectedApps(u8("w1"), {}));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->httpStatus(), 404);

    // A bare question mark would begin the query and cut the path short, so it goes out as %3F.
    const WyrleProviderAccounts accounts = test::runTask(manager->providerAccounts(u8("w?1"), {}));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w%3F1/provider-accounts");
    EXPECT_TRUE(backend.requests().last().header("X-Wyrle-Key").isEmpty());
    ASSERT_EQ(accounts.accounts.size(), 1);
    EXPECT_EQ(accounts.accounts[0].displayName, u8("Key"));
    EXPECT_TRUE(announced.isEmpty()) << "reads announce nothing";
}

TEST_F(WyrleConnectedAppsManagerTest, AnAIConnectionTurnedOnOrOffEmptiesTheCacheBeforeItIsAnnounced)
{
    // The first switch-on is accepted and the second refused, which lets one test cover both
    // outcomes.
    backend.on("PUT", "/api/v1/wyrles/{id}/provider-accounts/{account}")
        .once(fake::Reply::empty(204))
        .once(fake::Reply::json(test::object(R"({"detail":"busy"})"), 409));
    backend.on("DELETE", "/api/v1/wyrles/{id}/provider-accounts/{account}").always(fake::Reply::empty(204));

    test::runTask(manager->addProviderAccount(u8("w1"), u8("a/1"), {}));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w1/provider-accounts/a%2F1");
    // The account is named in the path alone, so the request has no body.
    EXPECT_TRUE(backend.requests().last().body.isEmpty());
    test::runTask(manager->removeProviderAccount(u8("w1"), u8("a1"), {}));
    EXPECT_EQ(backend.requests().last().method, "DELETE");
    // Two entries for each change, the cache first: a listener that reads accounts on hearing the
    // news finds the old ones already gone. The news names no wyrle although the change was made
    // for w1, and no connected-apps change for w1 is announced.
    EXPECT_EQ(announced,
        (QStringList{u8("cache emptied"), u8("AI use changed anywhere"), u8("cache emptied"),
            u8("AI use changed anywhere")}));

    const std::optional<APIError> refused = test::apiErrorOf(manager->addProviderAccount(u8("w1"), u8("a1"), {}));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->httpStatus(), 409);
    // Still the two entries from each of the two accepted changes.
    EXPECT_EQ(announced.size(), 4) << "a refused change empties and announces nothing";
}

} // namespace
} // namespace quorell

/*
 * Tests the wyrle service together with a real workspace store, over a fake backend and a clock
 * moved by hand. Two copies of the list are in play: the service's cache, seen through the number
 * of list requests, and the store's list, read directly. Creating and deleting take an account
 * context captured from the store, which is current only for one user and one load of the
 * workspace. Several tests hold a reply, change the account or the session meanwhile, then release
 * it to see what the late reply may still change.
 */
#include "services/wyrles/WyrleService.h"

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "services/account/AccountSession.h"
#include "services/workspace/WorkspaceAccountMutationContext.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/services/workspace/SignedInStoreFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/Gate.h"
#include "tests/services/wyrles/WyrleListJson.h"
#include "tests/services/workspace/WorkspaceLoadedAnew.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using test::u8;

// Keeps the order of the list, so comparisons also check where a wyrle stands.
QStringList serviceWyrleIds(const QList<Wyrle> &wyrles)
{
    QStringList ids;
    for (const Wyrle &wyrle : wyrles)
        ids.append(wyrle.id);
    return ids;
}

class WyrleServiceTest : public test::SignedInStoreFixture
{
protected:
    void SetUp() override
    {
        SignedInStoreFixture::SetUp();
        makeService();
    }

    // The service of the account's session now.
    void makeService()
    {
        // Bound to the session that exists at this moment, which must not be null. After a new
        // sign-in the service has to be made again.
        service = std::make_unique<WyrleService>(WyrleService::Dependencies{
            .api = *client,
            .store = signedInStore,
            .clock = clock,
            .session = *account.session(),
        });
    }

    void TearDown() override
    {
        // The service goes before the store and the session it was built on.
        service.reset();
        SignedInStoreFixture::TearDown();
    }

    fake::Route &lists() { return backend.on("GET", "/api/v1/wyrles"); }
    fake::Route &deletes() { return backend.on("DELETE", "/api/v1/wyrles/{id}"); }
    fake::Route &creates() { return backend.on("POST", "/api/v1/wyrles"); }

    // The store's list, loaded through the service as the root wires it.
    void loadStoreWyrles()
    {
        // Not forced, so it fills the service's cache as well as the store and counts as one list
        // request when the cache is empty.
        test::runTask(store->refreshWyrles(false,
            [this](bool force, CancellationToken token) { return service->fetchWyrles(force, std::move(token)); }));
    }

    // Needs a loaded workspace, since the context is dereferenced unchecked. Each call captures
    // the context as it is now, so a test keeps an earlier one to play a stale caller.
    WorkspaceAccountMutationContext currentContext() const { return *store->accountMutationContext(); }

    std::unique_ptr<WyrleService> service;
};

TEST_F(WyrleServiceTest, ListIsSharedWhileLoadingServedForFiveMinutesAndForcedAnew)
{
    // The held request is answered by hand with two wyrles, while later ones get the lasting reply
    // with one. The size of a result thus tells which reply it came from.
    const auto held = lists().hold();
    lists().always(fake::Reply::json(test::wyrleListJson({u8("w1")})));
    auto first = service->fetchWyrles(false);
    // Asked while the first request is still open; it must wait for that reply instead of sending
    // its own.
    auto joined = service->fetchWyrles(false);
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    held->release(fake::Reply::json(test::wyrleListJson({u8("w1"), u8("w2")})));
    EXPECT_EQ(serviceWyrleIds(test::runTask(std::move(first))), (QStringList{u8("w1"), u8("w2")}));
    EXPECT_EQ(serviceWyrleIds(test::runTask(std::move(joined))), (QStringList{u8("w1"), u8("w2")}));
    EXPECT_EQ(lists().calls(), 1);

    // 299 seconds is one short of the limit, so the two wyrles of the held reply are served again.
    clock.advance(299s);
    EXPECT_EQ(test::runTask(service->fetchWyrles(false)).size(), 2);
    EXPECT_EQ(lists().calls(), 1) << "younger than five minutes: served again";

    EXPECT_EQ(serviceWyrleIds(test::runTask(service->fetchWyrles(true))), QStringList{u8("w1")});
    EXPECT_EQ(lists().calls(), 2) << "forced";

    // Exactly 300 seconds after the forced load is already too old: an entry is fresh only below
    // the limit. The age counts from the forced load, which replaced the first one.
    clock.advance(300s);
    test::runTask(service->fetchWyrles(false));
    EXPECT_EQ(lists().calls(), 3) << "five minutes old: stale";
}

TEST_F(WyrleServiceTest, TheListIsAskedOnlyForTheSessionsUser)
{
    lists().always(fake::Reply::json(test::wyrleListJson({u8("mine")})));
    EXPECT_EQ(serviceWyrleIds(test::runTask(service->fetchWyrles(false))), QStringList{u8("mine")});

    // Another account signed in before the session ended.
    signedIn = u8("uid-2");
    // Forced, because the list cached a moment ago could otherwise answer without reaching the
    // account check.
    const auto refused = test::apiErrorOf(service->fetchWyrles(true));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->caseAs<apierror::NoAuthToken>());
    EXPECT_EQ(lists().calls(), 1) << "nothing sent as the other account";
}

TEST_F(WyrleServiceTest, FailedLoadIsPassedOnAndNotKept)
{
    // Only the first request fails; the ones after it get a proper list.
    lists().once(fake::Reply::json(QJsonObject{{u8("detail"), u8("down")}}, 500));
    lists().always(fake::Reply::json(test::wyrleListJson({u8("w1")})));
    const auto failed = test::apiErrorOf(service->fetchWyrles(false));
    ASSERT_TRUE(failed);
    ASSERT_TRUE(failed->caseAs<apierror::HTTPError>());
    EXPECT_EQ(failed->caseAs<apierror::HTTPError>()->statusCode, 500);
    // Neither forced nor later on the clock, yet it asks again: had the failure been cached, the
    // 500 would come back here.
    EXPECT_EQ(test::runTask(service->fetchWyrles(false)).size(), 1);
    EXPECT_EQ(lists().calls(), 2);
}

TEST_F(WyrleServiceTest, DeleteDropsTheCachedListsAndTheStoresWyrle)
{
    lists().always(fake::Reply::json(test::wyrleListJson({u8("w/1"), u8("w2")})));
    deletes().always(fake::Reply::empty());
    // Puts both wyrles in the store and in the service's cache with one request.
    loadStoreWyrles();
    ASSERT_EQ(store->wyrles().size(), 2);

    test::runTask(service->deleteWyrle(u8("w/1"), currentContext()));
    // Looked at before the next request is made, as a growing list of requests could move its
    // elements.
    const fake::Request &deleted = backend.requests().last();
    EXPECT_EQ(deleted.target, "/api/v1/wyrles/w%2F1");
    EXPECT_TRUE(deleted.body.isEmpty());
    EXPECT_EQ(deleted.header("Authorization"), "Bearer id-token-1");
    EXPECT_EQ(deleted.header("X-Wyrle-Key"), key.toUtf8());
    // The store loses the wyrle without a reload, by the id as it was given and not in its encoded
    // form.
    EXPECT_EQ(serviceWyrleIds(store->wyrles()), QStringList{u8("w2")});

    // Not forced and at the same time on the clock, so the second request shows that the deletion
    // emptied the cache.
    test::runTask(service->fetchWyrles(false));
    EXPECT_EQ(lists().calls(), 2) << "the list was dropped";
}

TEST_F(WyrleServiceTest, FailedDeleteLeavesCacheAndStore)
{
    lists().always(fake::Reply::json(test::wyrleListJson({u8("w1")})));
    deletes().always(fake::Reply::json(QJsonObject{{u8("detail"), u8("nope")}}, 403));
    loadStoreWyrles();

    const auto failed = test::apiErrorOf(service->deleteWyrle(u8("w1"), currentContext()));
    ASSERT_TRUE(failed);
    ASSERT_TRUE(failed->caseAs<apierror::HTTPError>());
    EXPECT_EQ(failed->caseAs<apierror::HTTPError>()->statusCode, 403);
    // A refusal means the wyrle still exists, so the store keeps it, and the cached list goes on
    // being served with no second request.
    EXPECT_EQ(store->wyrles().size(), 1);
    test::runTask(service->fetchWyrles(false));
    EXPECT_EQ(lists().calls(), 1);
}

TEST_F(WyrleServiceTest, DeleteForAnAccountNoLongerCurrentIsNotSent)
{
    deletes().always(fake::Reply::empty());
    const WorkspaceAccountMutationContext stale = currentContext();
    // The same user is loaded again, so the kept context is out of date through its generation and
    // not through its user id.
    test::loadWorkspaceAnew(*store, u8("uid-1"));

    const auto refused = test::apiErrorOf(service->deleteWyrle(u8("w1"), stale));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->caseAs<apierror::NoAuthToken>());
    // The refusal comes before sending; otherwise an outdated caller could still delete something
    // on the server.
    EXPECT_EQ(deletes().calls(), 0);
}

TEST_F(WyrleServiceTest, AccountChangedDuringTheDeleteKeepsTheStoreButTheDeletionStands)
{
    lists().always(fake::Reply::json(test::wyrleListJson({u8("w1")})));
    const auto held = deletes().hold();
    loadStoreWyrles();
    auto deleting = service->deleteWyrle(u8("w1"), currentContext());
    // The request must have reached the backend before the account changes, or the service would
    // refuse it unsent as in the test above.
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    // The same user, loaded anew: the context's session is over.
    test::loadWorkspaceAnew(*store, u8("uid-1"));
    // Fills the new load's store by hand instead of through the service, so the service's cache
    // and its request count stay as they were.
    test::runTask(store->refreshWyrles(false,
        [](bool, CancellationToken) -> QCoro::Task<QList<Wyrle>> { co_return QList<Wyrle>{Wyrle{.id = u8("w1")}}; }));
    held->release(fake::Reply::empty());

    // The caller gets an error although the backend did delete the wyrle, because the context it
    // asked with is over.
    const auto refused = test::apiErrorOf(std::move(deleting));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->caseAs<apierror::NoAuthToken>());
    // The new load's list is left alone, since the reply belongs to the earlier context.
    EXPECT_EQ(serviceWyrleIds(store->wyrles()), QStringList{u8("w1")});
    test::runTask(service->fetchWyrles(false));
    EXPECT_EQ(lists().calls(), 2) << "the backend deleted it: the cached list went";
}

TEST_F(WyrleServiceTest, AccountContextIsCurrentOnlyForTheLoadedSignedInUserAndSession)
{
    // The context is a user id and a generation. The first check has everything matching; the ones
    // after it break one condition at a time.
    const qint64 generation = store->accountMutationGeneration();
    EXPECT_TRUE(service->isAccountContextCurrent(u8("uid-1"), generation));
    EXPECT_FALSE(service->isAccountContextCurrent(u8("uid-2"), generation));
    EXPECT_FALSE(service->isAccountContextCurrent(u8("uid-1"), generation + 1));
    signedIn = u8("uid-2");
    EXPECT_FALSE(service->isAccountContextCurrent(u8("uid-1"), generation)) << "another user signed in";
    signedIn.reset();
    EXPECT_FALSE(service->isAccountContextCurrent(u8("uid-1"), generation));
    // Signing the first user back in leaves only the new load as the reason for the last refusal.
    signedIn = u8("uid-1");
    test::loadWorkspaceAnew(*store, u8("uid-1"));
    EXPECT_FALSE(service->isAccountContextCurrent(u8("uid-1"), generation)) << "an earlier load of its workspace";
}

TEST_F(WyrleServiceTest, CreateSendsTheFourFieldsRecordsTheWyrleAndDropsTheCachedLists)
{
    lists().always(fake::Reply::json(test::wyrleListJson({u8("w1")})));
    // The reply is always w1 whatever name was sent, so the sent fields have to be checked on the
    // request.
    creates().always(fake::Reply::json(test::wyrleListJson({u8("w1")}).first().toObject(), 201));
    loadStoreWyrles();
    // w1 again: the created wyrle replaces the listed one rather than doubling it.
    const Wyrle created = test::runTask(service->createWyrle(
        {.name = u8("Garden"), .type = WyrleType::shared, .iconSymbol = u8("leaf"), .iconTint = u8("moss")},
        currentContext()));
    EXPECT_EQ(created.id, u8("w1"));

    const fake::Request &sent = backend.requests().last();
    EXPECT_EQ(sent.target, "/api/v1/wyrles");
    EXPECT_EQ(sent.header("X-Wyrle-Key"), key.toUtf8());
    // Compares the whole object, so a field too many would fail just as a missing one would.
    EXPECT_EQ(QJsonDocument::fromJson(sent.body).object(),
        (QJsonObject{{u8("name"), u8("Garden")}, {u8("wyrle_type"), u8("shared")}, {u8("icon_symbol"), u8("leaf")},
            {u8("icon_tint"), u8("moss")}}));
    EXPECT_EQ(serviceWyrleIds(store->wyrles()), QStringList{u8("w1")});

    // From here on creating answers with w2, an id the store does not have yet.
    creates().always(fake::Reply::json(test::wyrleListJson({u8("w2")}).first().toObject(), 201));
    test::runTask(service->createWyrle({.name = u8("Second")}, currentContext()));
    EXPECT_EQ(serviceWyrleIds(store->wyrles()), (QStringList{u8("w1"), u8("w2")})) << "appended at the end";
    // No type was given for the second wyrle, so the request falls back to "personal".
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object().value(u8("wyrle_type")), u8("personal"));
    // The first list request came from loading the store; the second is needed because creating
    // dropped the cached list.
    test::runTask(service->fetchWyrles(false));
    EXPECT_EQ(lists().calls(), 2) << "the cached list went";
}

TEST_F(WyrleServiceTest, CreateForAnAccountNoLongerCurrentIsNotSentAndOneThatChangesMeanwhileIsNotRecorded)
{
    creates().always(fake::Reply::json(test::wyrleListJson({u8("w9")}).first().toObject(), 201));
    // Taken before the workspace is loaded again, so its generation is already past when it is
    // used.
    const WorkspaceAccountMutationContext stale = currentContext();
    test::loadWorkspaceAnew(*store, u8("uid-1"));
    const auto refused = test::apiErrorOf(service->createWyrle({.name = u8("Late")}, stale));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->caseAs<apierror::NoAuthToken>());
    EXPECT_EQ(creates().calls(), 0);

    // Second half: now the context is current when the request goes out and becomes outdated only
    // while the reply is held.
    const auto held = creates().hold();
    auto creating = service->createWyrle({.name = u8("Late")}, currentContext());
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    test::loadWorkspaceAnew(*store, u8("uid-1"));
    held->release(fake::Reply::json(test::wyrleListJson({u8("w9")}).first().toObject(), 201));
    const auto dropped = test::apiErrorOf(std::move(creating));
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(dropped->caseAs<apierror::NoAuthToken>());
    // The store is empty after the new load, so a late recording would show up as w9.
    EXPECT_TRUE(store->wyrles().isEmpty()) << "created on the server, not recorded for the new session";
}

// The service goes with its session: a reply that lands after it went
// changes nothing in the next session's store.
TEST_F(WyrleServiceTest, RepliesAfterTheSessionEndedChangeNothingInTheNextSessionsStore)
{
    lists().always(fake::Reply::json(test::wyrleListJson({u8("w1")})));
    loadStoreWyrles();
    const auto heldCreate = creates().hold();
    auto creating = service->createWyrle({.name = u8("Late")}, currentContext());
    const auto heldDelete = deletes().hold();
    auto deleting = service->deleteWyrle(u8("w1"), currentContext());
    // Both requests must be with the backend before the service goes, so that what is tested is a
    // late reply and not a request that was never sent.
    ASSERT_TRUE(test::pumpUntil([&] { return heldCreate->hasArrived() && heldDelete->hasArrived(); }));

    // The order matters: the old service goes before its session ends, and the new one is made
    // only when the next session exists.
    service.reset();
    signInAgain();
    makeService();
    loadStoreWyrles();
    EXPECT_EQ(lists().calls(), 2) << "the next session's service asks anew";
    ASSERT_EQ(serviceWyrleIds(store->wyrles()), QStringList{u8("w1")});
    // Released only after the new store holds w1. A reply that still had an effect would add w9 or
    // remove w1, and the last check would catch either.
    heldCreate->release(fake::Reply::json(test::wyrleListJson({u8("w9")}).first().toObject(), 201));
    heldDelete->release(fake::Reply::empty());

    // The tasks end in Cancelled and not in an APIError, as the service that started them is gone.
    EXPECT_THROW(test::runTask(std::move(creating)), Cancelled);
    EXPECT_THROW(test::runTask(std::move(deleting)), Cancelled);
    EXPECT_EQ(serviceWyrleIds(store->wyrles()), QStringList{u8("w1")}) << "neither recorded in the new session";
}

TEST_F(WyrleServiceTest, InvalidatedCacheLoadsAgain)
{
    lists().always(fake::Reply::json(test::wyrleListJson({u8("w1")})));
    test::runTask(service->fetchWyrles(false));
    service->invalidateCache();
    // Without the invalidation this would be served from the cache: the list is new and nothing is
    // forced.
    test::runTask(service->fetchWyrles(false));
    EXPECT_EQ(lists().calls(), 2);
}

} // namespace
} // namespace quorell

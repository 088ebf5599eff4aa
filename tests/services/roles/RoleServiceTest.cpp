/*
 * Runs RoleService against a fake HTTP backend and a clock the tests move by hand, covering how
 * long a role list is reused, how overlapping loads share or replace a request, what a deletion
 * does to the cache and what happens when the account changes. The first fixture answers list
 * requests with one role and binds the service to a session for uid-1; tests mostly count requests
 * to tell a cached answer from a fetched one. The inherited `signedIn` is the user the client acts
 * for and is separate from that session, so a test can make the two disagree. The second fixture
 * repeats the cache check on demo data.
 */
#include "services/roles/RoleService.h"

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "base/notify/NotificationBus.h"
#include "services/account/AccountSession.h"
#include "services/roles/RoleNotifications.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using test::u8;

// The elements differ only in their id. The wyrle_id stays "w1" even in a reply to a request for
// w2, so tests compare role ids and nothing else.
QJsonArray roleListJson(const QStringList &ids)
{
    QJsonArray roles;
    for (const QString &id : ids) {
        roles.append(QJsonObject{{u8("id"), id}, {u8("wyrle_id"), u8("w1")}, {u8("name"), u8("Scout")},
            {u8("created_by"), u8("uid-1")}, {u8("created_at"), u8("2026-01-01T00:00:00Z")},
            {u8("updated_at"), u8("2026-01-01T00:00:00Z")}});
    }
    return roles;
}

QStringList roleIdsOf(const QList<Role> &roles)
{
    QStringList ids;
    for (const Role &role : roles)
        ids.append(role.id);
    return ids;
}

class RoleServiceTest : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        service = std::make_unique<RoleService>(
            RoleService::Dependencies{.api = *client, .clock = clock, .session = session, .notifications = bus});
        bus.observe<WyrleAgentsDidChange>(&context, [this](const WyrleAgentsDidChange &) { ++agentChanges; });
        lists().always(fake::Reply::json(roleListJson({u8("r1")})));
    }

    // The {id} placeholder takes any wyrle, so calls() adds up the list requests for w1 and w2
    // together.
    fake::Route &lists() { return backend.on("GET", "/api/v1/wyrles/{id}/roles"); }
    // Waits for the result. Tests that need a load still in flight call service->loadRoles
    // directly and keep the task.
    QList<Role> load(const QString &wyrleId, bool force = false)
    {
        return test::runTask(service->loadRoles(wyrleId, force));
    }

    AccountSession session{u8("uid-1")};
    NotificationBus bus;
    QObject context;
    int agentChanges = 0;
    // Declared last so that it is destroyed first, while the session and bus it was built with
    // still exist.
    std::unique_ptr<RoleService> service;
};

TEST_F(RoleServiceTest, AListIsServedStrictlyYoungerThanThirtySeconds)
{
    load(u8("w1"));
    clock.advance(10s);
    load(u8("w1"));
    EXPECT_EQ(lists().calls(), 1) << "served from the cache at 10 s";
    // The list is now 10 + 20 = 30 s old, counted from the first fetch. Had the cached answer at
    // 10 s renewed its age, it would count as 20 s old here and no second request would go out.
    clock.advance(20s);
    load(u8("w1"));
    EXPECT_EQ(lists().calls(), 2) << "a list exactly 30 s old is not served";
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w1/roles");
    EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer id-token-1");
    EXPECT_TRUE(backend.requests().last().header("X-Wyrle-Key").isEmpty()) << "roles never carry the key";
}

TEST_F(RoleServiceTest, LoadsOfOneKeyShareARequestAndAForcedLoadReplacesIt)
{
    // Leaves the next list request unanswered until release(), so that the second load finds the
    // first still in flight.
    const auto held = lists().hold();
    auto first = service->loadRoles(u8("w1"), false);
    auto joined = service->loadRoles(u8("w1"), false);
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    // Two ids, unlike the standing reply's single r1, show that both tasks were given this very
    // reply.
    held->release(fake::Reply::json(roleListJson({u8("r1"), u8("r2")})));
    EXPECT_EQ(roleIdsOf(test::runTask(std::move(first))), (QStringList{u8("r1"), u8("r2")}));
    EXPECT_EQ(roleIdsOf(test::runTask(std::move(joined))), (QStringList{u8("r1"), u8("r2")}));
    EXPECT_EQ(lists().calls(), 1);

    // Lets the stored list expire, otherwise the unforced load would be answered from the cache
    // and no request would reach the hold.
    clock.advance(30s);
    const auto replaced = lists().hold();
    auto unforced = service->loadRoles(u8("w1"), false);
    ASSERT_TRUE(test::pumpUntil([&] { return replaced->hasArrived(); }));
    // The hold has taken the unforced request, so the forced one gets the standing reply and
    // finishes first. The older answer, "old", is released only afterwards.
    EXPECT_EQ(roleIdsOf(load(u8("w1"), true)), QStringList{u8("r1")}) << "forced past a fresh list and a forced load";
    replaced->release(fake::Reply::json(roleListJson({u8("old")})));
    // The replaced load ends in Cancelled although its own reply did arrive.
    EXPECT_THROW(test::runTask(std::move(unforced)), Cancelled);
    EXPECT_EQ(roleIdsOf(load(u8("w1"))), QStringList{u8("r1")}) << "the replaced reply is never stored";
}

TEST_F(RoleServiceTest, ListsAreKeptPerWyrleInvalidatedOneAtATimeAndAskedOnlyForTheSessionsUser)
{
    load(u8("w1"));
    load(u8("w2"));
    service->invalidateRoles(u8("w1"));
    load(u8("w1"));
    load(u8("w2"));
    // Two first loads plus the repeated w1 make three; the second load of w2 came from the cache.
    EXPECT_EQ(lists().calls(), 3) << "only w1 was asked again";

    // The list of w2 is still cached at this point, yet a user other than the session's gets an
    // error instead of that list.
    const std::optional<APIError> notTheSessions = test::apiErrorOf(service->loadRolesOf(u8("uid-2"), u8("w2")));
    ASSERT_TRUE(notTheSessions);
    EXPECT_NE(notTheSessions->caseAs<apierror::NoAuthToken>(), nullptr);
    // Another account signed in before the session ended.
    signedIn = u8("uid-2");
    // Forced, so the cache cannot answer. The session still belongs to uid-1 while the client now
    // acts for uid-2, and the load fails before a request is sent.
    const std::optional<APIError> refused = test::apiErrorOf(service->loadRoles(u8("w1"), true));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->caseAs<apierror::NoAuthToken>(), nullptr);
    EXPECT_EQ(lists().calls(), 3) << "nothing sent as the other account";
}

TEST_F(RoleServiceTest, AListStartedForOneUserIsNeverDeliveredToTheNext)
{
    const auto held = lists().hold();
    auto load = service->loadRoles(u8("w1"), false);
    // The request has to be out before the account changes; otherwise the load could be refused
    // before sending, and the check made on the reply would go untested.
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    signedIn = u8("uid-2");
    held->release(fake::Reply::json(roleListJson({u8("r1")})));
    const std::optional<APIError> refused = test::apiErrorOf(std::move(load));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->caseAs<apierror::NoAuthToken>(), nullptr);
}

TEST_F(RoleServiceTest, ADeletionEmptiesEveryListAndPostsOnceAFailureNeither)
{
    load(u8("w1"));
    load(u8("w2"));
    auto &deletes = backend.on("DELETE", "/api/v1/roles/{id}");
    // The replies are used in order: the first deletion gets the 503, later ones the 204.
    deletes.once(fake::Reply::json(QJsonObject{{u8("detail"), u8("busy")}}, 503)).always(fake::Reply::empty(204));

    EXPECT_TRUE(test::apiErrorOf(service->deleteRole(u8("r/1"))));
    EXPECT_EQ(agentChanges, 0);
    load(u8("w1"));
    EXPECT_EQ(lists().calls(), 2) << "a failed deletion keeps the cache";

    test::runTask(service->deleteRole(u8("r/1")));
    // The slash in the id is escaped as %2F, so the id stays a single path segment.
    EXPECT_EQ(backend.requests().last().target, "/api/v1/roles/r%2F1");
    EXPECT_EQ(agentChanges, 1);
    load(u8("w1"));
    load(u8("w2"));
    // Two requests before the deletion and one for each wyrle after it. The deletion names only a
    // role, so the lists of both wyrles go.
    EXPECT_EQ(lists().calls(), 4) << "every wyrle's list was dropped";
}

TEST_F(RoleServiceTest, ASingleRoleIsFetchedUncachedForTheExpectedUser)
{
    auto &reads = backend.on("GET", "/api/v1/roles/{id}");
    // Takes the first element of a one-role list, as this route answers with a bare object.
    reads.always(fake::Reply::json(roleListJson({u8("r 1")})[0].toObject()));
    EXPECT_EQ(test::runTask(service->fetchRole(u8("r 1"), u8("uid-1"))).id, u8("r 1"));
    // Without an expected user the fetch goes ahead for whoever is signed in. It sends a second
    // request for the same id, since single roles are not cached.
    EXPECT_EQ(test::runTask(service->fetchRole(u8("r 1"), std::nullopt)).id, u8("r 1"));
    EXPECT_EQ(reads.calls(), 2);
    EXPECT_EQ(backend.requests().last().target, "/api/v1/roles/r%201");
    EXPECT_TRUE(test::apiErrorOf(service->fetchRole(u8("r 1"), u8("uid-2"))));
    EXPECT_EQ(reads.calls(), 2) << "never sent for another account";
    EXPECT_EQ(lists().calls(), 0);
}

} // namespace
} // namespace quorell

namespace quorell {
namespace {

class RoleServiceDemoTest : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        fake::serveDemo(backend);
        signInSeededDemoUser();
        // Built only after the demo sign-in, because the session needs the id that `signedIn`
        // holds from then on; hence a pointer here and not a plain member.
        session = std::make_unique<AccountSession>(*signedIn);
        service = std::make_unique<RoleService>(
            RoleService::Dependencies{.api = *client, .clock = clock, .session = *session, .notifications = bus});
    }

    std::unique_ptr<AccountSession> session;
    NotificationBus bus;
    std::unique_ptr<RoleService> service;
};

TEST_F(RoleServiceDemoTest, TheDemoWyrlesAgentsAreReadOnceWhileFresh)
{
    const QString personal = fake::fixture(u8("demo/wyrles.json"))[0][u8("id")].toString();
    const QList<Role> roles = test::runTask(service->loadRoles(personal, false));
    ASSERT_FALSE(roles.isEmpty());
    // One second short of the 30 s limit, so the second load must repeat the first answer without
    // a request.
    clock.advance(29s);
    EXPECT_EQ(roleIdsOf(test::runTask(service->loadRoles(personal, false))), roleIdsOf(roles));
    EXPECT_EQ(backend.requests("GET", QByteArray("/api/v1/wyrles/") + personal.toUtf8() + "/roles").size(), 1);
}

} // namespace
} // namespace quorell

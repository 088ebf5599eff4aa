// The agents and discussions an asset can be handed to: which threads count
// as discussions, which roles are offered, and the shared loads on the wire,
// the agents through the role service.

#include "services/assets/handoff/AssetAgentDestinations.h"

#include "api/client/APIError.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/account/AccountSession.h"
#include "services/roles/RoleService.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;

namespace {

// A fixed UTC time keeps the records the same on every run and independent of the machine's time
// zone.
const QDateTime kCreated(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);

// The surface is optional because an absent one and a blank one are separate inputs that must both
// count as a discussion.
Thread thread(const QString &id, std::optional<QString> wyrleId, std::optional<QString> surface, bool archived = false)
{
    Thread t;
    t.id = id;
    t.userId = QStringLiteral("owner");
    t.wyrleId = std::move(wyrleId);
    t.surfaceType = std::move(surface);
    t.isArchived = archived;
    t.createdAt = kCreated;
    return t;
}

// The default creator "me" equals the backend user of the visibility test, so a role counts as the
// user's own unless a test names somebody else.
Role role(const QString &id, const QString &wyrleId, const QString &createdBy = QStringLiteral("me"))
{
    Role r;
    r.id = id;
    r.wyrleId = wyrleId;
    r.name = id;
    r.createdBy = createdBy;
    r.createdAt = kCreated;
    r.updatedAt = kCreated;
    return r;
}

Wyrle wyrle(const QString &id, WyrleType type)
{
    Wyrle w;
    w.id = id;
    w.name = id;
    w.wyrleType = type;
    return w;
}

// Takes any list whose elements have an id and keeps its order, so comparing the result checks the
// order as well as the selection.
QStringList idsOf(const auto &records)
{
    QStringList ids;
    for (const auto &record : records)
        ids.append(record.id);
    return ids;
}

} // namespace

TEST(AssetAgentDestinations, DiscussionSurfaces)
{
    // The surface is compared after trimming white space but with its case kept: " discussion\n"
    // counts, "Discussion" does not. A longer word that merely starts the same, "discussions", is
    // refused too.
    const struct
    {
        std::optional<QString> surface;
        bool discussion;
    } cases[] = {
        {std::nullopt, true},
        {QStringLiteral(""), true},
        {QStringLiteral(" \t\n"), true},
        {QStringLiteral("discussion"), true},
        {QStringLiteral(" discussion\n"), true},
        {QStringLiteral("Discussion"), false},
        {QStringLiteral("tasks"), false},
        {QStringLiteral("discussions"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.surface.value_or(QStringLiteral("(absent)")).toStdString());
        EXPECT_EQ(isDiscussionSurface(thread(QStringLiteral("t"), QStringLiteral("w"), c.surface)), c.discussion);
    }
}

TEST(AssetAgentDestinations, OffersUnarchivedDiscussionsOfTheWyrleInOrder)
{
    // Each thread left out fails just one condition: archived, another wyrle, no wyrle, another
    // surface, or an id differing only in case ("W" against "w"). "a" and "b" stand apart in the
    // input, so the result also shows that the order is kept.
    const QList<Thread> threads{
        thread(QStringLiteral("a"), QStringLiteral("w"), QStringLiteral("discussion")),
        thread(QStringLiteral("archived"), QStringLiteral("w"), std::nullopt, true),
        thread(QStringLiteral("other wyrle"), QStringLiteral("w2"), std::nullopt),
        thread(QStringLiteral("no wyrle"), std::nullopt, std::nullopt),
        thread(QStringLiteral("tasks"), QStringLiteral("w"), QStringLiteral("tasks")),
        thread(QStringLiteral("b"), QStringLiteral("w"), std::nullopt),
        thread(QStringLiteral("case"), QStringLiteral("W"), std::nullopt),
    };
    EXPECT_EQ(idsOf(offeredDiscussions(threads, QStringLiteral("w"))),
        (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(AssetAgentDestinations, OffersTheWyrlesVisibleRolesOnly)
{
    const QList<Role> roles{role(QStringLiteral("mine"), QStringLiteral("w")),
        role(QStringLiteral("elsewhere"), QStringLiteral("w2")),
        role(QStringLiteral("theirs"), QStringLiteral("w"), QStringLiteral("them"))};
    // The user and the known wyrles are captured by reference, so the one `visible` filter follows
    // every change made below without being built again.
    std::optional<QString> backendUser = QStringLiteral("me");
    QList<Wyrle> known{wyrle(QStringLiteral("w"), WyrleType::shared)};
    const VisibleRolesForCurrentUser visible =
        visibleRolesForCurrentUser([&] { return known; }, [&] { return backendUser; });

    // In a shared wyrle only the user's own roles are offered: "theirs" has another creator, and
    // "elsewhere" already drops out because it belongs to "w2".
    EXPECT_EQ(idsOf(offeredAgents(roles, QStringLiteral("w"), visible)), QStringList{QStringLiteral("mine")});
    // Without a backend user no role can be matched to its creator, so a shared wyrle offers
    // nothing, not even "mine".
    backendUser.reset();
    EXPECT_TRUE(offeredAgents(roles, QStringLiteral("w"), visible).isEmpty());

    // In a personal wyrle the creator does not matter: both roles of "w" are offered although the
    // backend user is still unset.
    known = {wyrle(QStringLiteral("w"), WyrleType::personal)};
    EXPECT_EQ(idsOf(offeredAgents(roles, QStringLiteral("w"), visible)),
        (QStringList{QStringLiteral("mine"), QStringLiteral("theirs")}));
    // A wyrle the store does not hold keeps every role of its own.
    known.clear();
    EXPECT_EQ(idsOf(offeredAgents(roles, QStringLiteral("w"), visible)),
        (QStringList{QStringLiteral("mine"), QStringLiteral("theirs")}));
}

// Runs the live loaders against the fake backend, with a real role service signed in as "uid-1".
// Tests pass that id for calls that should go through and "uid-2" for calls that should be
// refused.
class AssetAgentDestinationLoadingTest : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the role service is built from the client and clock
        // of the base fixture.
        APIClientFixture::SetUp();
        roles = std::make_unique<RoleService>(
            RoleService::Dependencies{.api = *client, .clock = clock, .session = session, .notifications = bus});
    }

    // The session and the bus are declared before the service that is given them, so they are
    // destroyed after it.
    AccountSession session{QStringLiteral("uid-1")};
    NotificationBus bus;
    std::unique_ptr<RoleService> roles;
};

// The wyrle id "w/1" contains a slash on purpose: the targets must carry it as "w%2F1", otherwise
// it would split the path into one more segment.
TEST_F(AssetAgentDestinationLoadingTest, LoadsRolesAndThreadsForTheAccount)
{
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/roles")
        .always(fake::Reply::json(QJsonArray{role(QStringLiteral("r1"), QStringLiteral("w/1")).toJson()}));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/threads")
        .always(
            fake::Reply::json(QJsonArray{thread(QStringLiteral("t1"), QStringLiteral("w/1"), std::nullopt).toJson()}));
    const AssetAgentDestinationLoading loading = AssetAgentDestinationLoading::live(*client, *roles);

    // This local list hides the fixture's role service of the same name for the rest of the test,
    // so `loading` has to be built before it.
    const QList<Role> roles =
        test::runTask(loading.loadRoles(QStringLiteral("w/1"), QStringLiteral("uid-1"), CancellationToken()));
    EXPECT_EQ(idsOf(roles), QStringList{QStringLiteral("r1")});
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w%2F1/roles");

    const QList<Thread> threads =
        test::runTask(loading.loadThreads(QStringLiteral("w/1"), QStringLiteral("uid-1"), CancellationToken()));
    EXPECT_EQ(idsOf(threads), QStringList{QStringLiteral("t1")});
    // Archived threads are already excluded by the query, in addition to the filter that
    // offeredDiscussions applies.
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w%2F1/threads?include_archived=false");

    // Bound to the account: nothing goes out for another one.
    const qsizetype sent = backend.requests().size();
    const auto refused =
        test::apiErrorOf(loading.loadThreads(QStringLiteral("w/1"), QStringLiteral("uid-2"), CancellationToken()));
    // An ASSERT, because the next line dereferences the error.
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->caseAs<apierror::NoAuthToken>(), nullptr);
    EXPECT_EQ(backend.requests().size(), sent);
    EXPECT_NE(loading.makeUUID(), loading.makeUUID());
}

// The sheets offer the list the app's other views loaded a moment ago, and
// never the agents of an account that is no longer signed in.
TEST_F(AssetAgentDestinationLoadingTest, TheAgentsAreTheRoleServicesListOfTheAccount)
{
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/roles")
        .always(fake::Reply::json(QJsonArray{role(QStringLiteral("r1"), QStringLiteral("w/1")).toJson()}));
    const AssetAgentDestinationLoading loading = AssetAgentDestinationLoading::live(*client, *roles);
    // Loading through the service first fills its list; the loader below must then answer from
    // that list.
    EXPECT_EQ(idsOf(test::runTask(roles->loadRoles(QStringLiteral("w/1"), false))), QStringList{QStringLiteral("r1")});

    const QList<Role> offered =
        test::runTask(loading.loadRoles(QStringLiteral("w/1"), QStringLiteral("uid-1"), CancellationToken()));
    EXPECT_EQ(idsOf(offered), QStringList{QStringLiteral("r1")});
    // One request for two loads shows that the second was answered without the backend.
    EXPECT_EQ(backend.requests().size(), 1) << "the role service's list is served again";

    // The list for this wyrle is already held, so a refusal here shows that the account is checked
    // before a held list is handed out, not only before a request is sent.
    const auto refused =
        test::apiErrorOf(loading.loadRoles(QStringLiteral("w/1"), QStringLiteral("uid-2"), CancellationToken()));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->caseAs<apierror::NoAuthToken>(), nullptr);
    EXPECT_EQ(backend.requests().size(), 1);
}

/*
 * Checks which roles a user gets to see and how wyrles are filtered by type. Small builders create
 * roles and wyrles with just the fields the filters look at, and results are reduced to ids so
 * that one comparison covers content, order and repeats. visibleRoles() works on one wyrle's list
 * and leaves wyrle ids alone, while personalRoles() gathers across wyrles and does compare them.
 * The user "me" is the default owner throughout.
 */
#include "models/workspace/RoleVisibility.h"
#include "models/workspace/SharedWyrles.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Sets the id, the wyrle and the creator; other fields keep their defaults.
Role visibilityRole(const QString &id, const QString &wyrleId, const QString &createdBy)
{
    Role role;
    role.id = id;
    role.wyrleId = wyrleId;
    role.createdBy = createdBy;
    return role;
}

// The owner defaults to "me", the user most cases ask for, so a wyrle of someone else has to name
// its owner.
Wyrle visibilityWyrle(const QString &id, WyrleType type, const QString &ownerId = QStringLiteral("me"))
{
    Wyrle wyrle;
    wyrle.id = id;
    wyrle.wyrleType = type;
    wyrle.ownerId = ownerId;
    return wyrle;
}

QStringList roleIds(const QList<Role> &roles)
{
    QStringList ids;
    for (const Role &role : roles)
        ids.append(role.id);
    return ids;
}

TEST(RoleVisibility, PersonalShowsAllAndSharedOnlyTheUsersOwn)
{
    // Role b has another creator and role c another wyrle, so each condition can be seen by
    // itself.
    const QList<Role> roles{visibilityRole(QStringLiteral("a"), QStringLiteral("w"), QStringLiteral("me")),
        visibilityRole(QStringLiteral("b"), QStringLiteral("w"), QStringLiteral("other")),
        visibilityRole(QStringLiteral("c"), QStringLiteral("elsewhere"), QStringLiteral("me"))};
    // Both wyrles have the id "w" and the same owner, so the type alone explains a different
    // result.
    const Wyrle personal = visibilityWyrle(QStringLiteral("w"), WyrleType::personal);
    const Wyrle shared = visibilityWyrle(QStringLiteral("w"), WyrleType::shared);

    struct Case
    {
        QString name;
        // A reference, so the two wyrles above must outlive the table.
        const Wyrle &wyrle;
        std::optional<QString> userId;
        QStringList expected;
    };
    // A personal wyrle passes the list through, even with no user. A shared one compares the
    // creator with the user id exactly: "me" keeps a and c, while "ME" keeps nothing. A missing or
    // empty id also gives an empty list instead of showing everything.
    const Case cases[] = {
        // Wyrle ids are the caller's business: QStringLiteral("c") passes unchecked.
        {QStringLiteral("personal, signed in"), personal, QStringLiteral("me"),
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("personal, nobody signed in"), personal, std::nullopt,
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("shared, own agents"), shared, QStringLiteral("me"),
            {QStringLiteral("a"), QStringLiteral("c")}},
        {QStringLiteral("shared, no user id"), shared, std::nullopt, {}},
        {QStringLiteral("shared, empty user id"), shared, QString(), {}},
        {QStringLiteral("shared, created none"), shared, QStringLiteral("stranger"), {}},
        {QStringLiteral("shared, case differs"), shared, QStringLiteral("ME"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(roleIds(visibleRoles(roles, c.wyrle, c.userId)), c.expected) << c.name.toStdString();
}

TEST(RoleVisibility, PersonalRolesKeepsOwnAgentsOfOwnPersonalWyrles)
{
    // p3 has no entry in the map below, which must add nothing and cause no failure.
    const QList<Wyrle> wyrles{visibilityWyrle(QStringLiteral("p1"), WyrleType::personal),
        visibilityWyrle(QStringLiteral("s"), WyrleType::shared),
        visibilityWyrle(QStringLiteral("foreign"), WyrleType::personal, QStringLiteral("other")),
        visibilityWyrle(QStringLiteral("p2"), WyrleType::personal),
        visibilityWyrle(QStringLiteral("p3"), WyrleType::personal)};
    // Under p1, "own" passes, "theirs" fails on its creator, and "misfiled" fails because it names
    // p2 while stored under p1. It is not moved to p2 either. "sharedOwn" is dropped for the type
    // of its wyrle and "foreignOwn" for the owner, although "me" created both.
    const QHash<QString, QList<Role>> byWyrle{
        {QStringLiteral("p1"),
            {visibilityRole(QStringLiteral("own"), QStringLiteral("p1"), QStringLiteral("me")),
                visibilityRole(QStringLiteral("theirs"), QStringLiteral("p1"), QStringLiteral("other")),
                visibilityRole(QStringLiteral("misfiled"), QStringLiteral("p2"), QStringLiteral("me"))}},
        {QStringLiteral("s"), {visibilityRole(QStringLiteral("sharedOwn"), QStringLiteral("s"), QStringLiteral("me"))}},
        {QStringLiteral("foreign"),
            {visibilityRole(QStringLiteral("foreignOwn"), QStringLiteral("foreign"), QStringLiteral("me"))}},
        {QStringLiteral("p2"), {visibilityRole(QStringLiteral("second"), QStringLiteral("p2"), QStringLiteral("me"))}},
    };

    // The result follows the wyrle list, p1 before p2. It cannot follow the map, because QHash has
    // no fixed order of iteration.
    EXPECT_EQ(roleIds(personalRoles(byWyrle, wyrles, QStringLiteral("me"))),
        QStringList({QStringLiteral("own"), QStringLiteral("second")}));
}

TEST(RoleVisibility, PersonalRolesTakesNothingFromAnEmptyMapAndKeepsRepeats)
{
    const Wyrle personal = visibilityWyrle(QStringLiteral("p1"), WyrleType::personal);
    // The wyrle qualifies, but without roles in the map the result is empty.
    EXPECT_TRUE(personalRoles({}, {personal}, QStringLiteral("me")).isEmpty());
    // A wyrle listed twice gives its roles twice: nothing is de-duplicated.
    const QHash<QString, QList<Role>> byWyrle{
        {QStringLiteral("p1"), {visibilityRole(QStringLiteral("own"), QStringLiteral("p1"), QStringLiteral("me"))}}};
    EXPECT_EQ(roleIds(personalRoles(byWyrle, {personal, personal}, QStringLiteral("me"))),
        QStringList({QStringLiteral("own"), QStringLiteral("own")}));
}

TEST(SharedWyrles, KeepsSharedInOrder)
{
    // A personal wyrle sits between the two shared ones, so the filter has to skip it and keep s1
    // ahead of s2.
    const QList<Wyrle> wyrles{visibilityWyrle(QStringLiteral("s1"), WyrleType::shared),
        visibilityWyrle(QStringLiteral("p"), WyrleType::personal),
        visibilityWyrle(QStringLiteral("s2"), WyrleType::shared)};
    const QList<Wyrle> shared = filterSharedWyrles(wyrles);
    // Stops the test on a wrong size, since the indexing below would go out of range on a shorter
    // list.
    ASSERT_EQ(shared.size(), 2);
    EXPECT_EQ(shared[0].id, QStringLiteral("s1"));
    EXPECT_EQ(shared[1].id, QStringLiteral("s2"));
    // With no shared wyrle the result is an empty list.
    EXPECT_TRUE(filterSharedWyrles({visibilityWyrle(QStringLiteral("p"), WyrleType::personal)}).isEmpty());
}

} // namespace
} // namespace quorell

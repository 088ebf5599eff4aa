/*
 * Checks how the agent for a new thread is chosen from the stored defaults and the roles at hand,
 * and that the choice is remembered separately for each wyrle.
 */
#include "viewmodels/thread/NewThreadComposerRoles.h"

#include "models/workspace/Role.h"
#include "tests/support/FakeUserDefaults.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

Role rolesTestRole(const QString &id, std::optional<bool> isDefault = std::nullopt)
{
    Role role;
    role.id = id;
    role.isDefault = isDefault;
    return role;
}

TEST(NewThreadComposerRoles, PrefersTheLastUsedAgentThenTheDefaultThenTheFirst)
{
    // "a" leaves the default flag unset, "b" denies it, and "c" and "d" both claim it. A result of
    // "c" therefore shows that a default beats an earlier role and that the first of two defaults
    // wins.
    const QList<Role> roles{rolesTestRole(QStringLiteral("a")), rolesTestRole(QStringLiteral("b"), false),
        rolesTestRole(QStringLiteral("c"), true), rolesTestRole(QStringLiteral("d"), true)};
    struct Case
    {
        const char *name;
        std::optional<QString> stored;
        QList<Role> roles;
        std::optional<QString> preferred;
    };
    const Case cases[] = {
        {"last used", QStringLiteral("b"), roles, QStringLiteral("b")},
        {"deleted agent gives the first default", QStringLiteral("gone"), roles, QStringLiteral("c")},
        {"other case is another agent", QStringLiteral("B"), roles, QStringLiteral("c")},
        {"nothing stored", std::nullopt, roles, QStringLiteral("c")},
        {"no default", std::nullopt, roles.mid(0, 2), QStringLiteral("a")},
        {"no roles", QStringLiteral("a"), {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so a stored id cannot leak into the "nothing stored" case.
        test::FakeUserDefaults defaults;
        if (c.stored)
            defaults.setString(QStringLiteral("quorell_last_used_thread_role_w1"), *c.stored);
        EXPECT_EQ(preferredThreadRole(defaults, QStringLiteral("w1"), c.roles), c.preferred);
    }
}

TEST(NewThreadComposerRoles, RemembersPerWyrle)
{
    test::FakeUserDefaults defaults;
    const QList<Role> roles{rolesTestRole(QStringLiteral("a")), rolesTestRole(QStringLiteral("b"))};
    // The role id comes before the wyrle id here, while the lookups take the wyrle first.
    rememberLastUsedThreadRole(defaults, QStringLiteral("b"), QStringLiteral("w1"));
    EXPECT_EQ(defaults.string(QStringLiteral("quorell_last_used_thread_role_w1")), QStringLiteral("b"));
    EXPECT_EQ(lastUsedThreadRole(defaults, QStringLiteral("w1"), roles), QStringLiteral("b"));
    // "b" is among the roles, so the empty result comes from w2 having no entry of its own.
    EXPECT_EQ(lastUsedThreadRole(defaults, QStringLiteral("w2"), roles), std::nullopt);
}

} // namespace
} // namespace quorell

/*
 * Exercises PathRoute as a plain value, without a model around it: equality and hashing, the
 * analytics surface a route maps to, and taking a route out of a path held behind a binding. The
 * tests start from one fully filled member and change single fields of it, so a differing result
 * can be put down to that field. For the removal, a local list and a write counter stand behind
 * the binding, which lets the test read both the new path and how often it was stored.
 */
#include "viewmodels/shell/PathRoute.h"

#include "base/json/RawValue.h"
#include "services/analytics/AnalyticsSurface.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Both email and name are set, so a test can clear either one and get a route that must differ
// from this base.
WyrleMember routeMember()
{
    return WyrleMember{.userId = QStringLiteral("u-1"),
        .role = QStringLiteral("member"),
        .joinedAt = QStringLiteral("2026-01-02T03:04:05Z"),
        .email = QStringLiteral("ana@example.com"),
        .name = QStringLiteral("Ana")};
}

TEST(PathRoute, EqualAndHashedAlikeOnlyWithTheSameCaseAndWholePayload)
{
    // Applies each change to a fresh member, so changes do not add up: the variant with its email
    // cleared is still named "Ana".
    const auto withMember = [](auto change) {
        WyrleMember member = routeMember();
        change(member);
        return PathRoute::member(member);
    };
    // Each route differs from every other one; its own copy equals it.
    const QList<PathRoute> routes{
        PathRoute::settingsList(),
        PathRoute::settingsPane(SettingsPane::usage),
        PathRoute::settingsPane(SettingsPane::about),
        PathRoute::agents(),
        PathRoute::people(),
        PathRoute::addAgent(),
        PathRoute::editAgent(QStringLiteral("r-1")),
        PathRoute::editAgent(QStringLiteral("r-2")),
        PathRoute::editAgent(QString()),
        PathRoute::member(routeMember()),
        withMember([](WyrleMember &m) { m.userId = QStringLiteral("u-2"); }),
        withMember([](WyrleMember &m) { m.role = QStringLiteral("owner"); }),
        withMember([](WyrleMember &m) { m.joinedAt = QStringLiteral("2026-01-02T03:04:06Z"); }),
        withMember([](WyrleMember &m) { m.email = std::nullopt; }),
        withMember([](WyrleMember &m) { m.email = QString(); }),
        withMember([](WyrleMember &m) { m.name = std::nullopt; }),
        withMember([](WyrleMember &m) { m.name = QStringLiteral("Anna"); }),
    };
    // A collision would merge two entries here. Equality does not forbid collisions, so a hash
    // that skipped a field would still be legal but would leave fewer than the 17 entries expected
    // at the end.
    QSet<size_t> hashes;
    for (qsizetype i = 0; i < routes.size(); ++i) {
        // Runs the full matrix, so each pair is compared in both directions. It also keeps an
        // unset email apart from an empty one, since both are in the list.
        for (qsizetype j = 0; j < routes.size(); ++j)
            EXPECT_EQ(routes[i] == routes[j], i == j) << i << " vs " << j;
        const PathRoute copy = routes[i];
        // Hashes are comparable only under the same seed, hence 7 on both sides.
        EXPECT_EQ(qHash(copy, 7), qHash(routes[i], 7));
        hashes.insert(qHash(routes[i], 7));
    }
    EXPECT_EQ(hashes.size(), routes.size()) << "every payload field reaches the hash";

    // As path elements and link values.
    QSet<PathRoute> set{PathRoute::editAgent(QStringLiteral("r-1")), PathRoute::editAgent(QStringLiteral("r-2")),
        PathRoute::editAgent(QStringLiteral("r-1"))};
    EXPECT_EQ(set.size(), 2);
}

TEST(PathRoute, ReportsTheSurfaceOfEachRoute)
{
    struct Case
    {
        PathRoute route;
        // Unset means that the route reports no surface at all.
        std::optional<const char *> surface;
    };
    const Case cases[] = {
        {PathRoute::settingsList(), std::nullopt},
        {PathRoute::settingsPane(SettingsPane::aiConnections), "settings_ai_connections"},
        {PathRoute::settingsPane(SettingsPane::connectedApps), "settings_connected_apps"},
        {PathRoute::settingsPane(SettingsPane::learning), "settings_learning"},
        {PathRoute::settingsPane(SettingsPane::usage), "settings_usage"},
        {PathRoute::settingsPane(SettingsPane::thisMac), "settings_this_mac"},
        {PathRoute::settingsPane(SettingsPane::appearance), "settings_appearance"},
        {PathRoute::settingsPane(SettingsPane::notifications), "settings_notifications"},
        {PathRoute::settingsPane(SettingsPane::account), "settings_account"},
        {PathRoute::settingsPane(SettingsPane::about), "settings_about"},
        {PathRoute::agents(), "agents"},
        {PathRoute::people(), "people"},
        {PathRoute::addAgent(), "agent_form"},
        {PathRoute::editAgent(QStringLiteral("r-1")), "agent_form"},
        {PathRoute::member(routeMember()), "new_thread"},
    };
    for (const Case &c : cases) {
        const std::optional<AnalyticsSurface> surface = analyticsSurface(c.route);
        // Must stop the test on a mismatch: the check below looks at the actual surface alone
        // before reading the expected one.
        ASSERT_EQ(surface.has_value(), c.surface.has_value());
        if (surface) {
            EXPECT_EQ(json::rawValue(*surface), QLatin1StringView(*c.surface));
        }
    }
}

TEST(PathRoute, RemoveRouteTakesEveryCopyOffAndAlwaysWritesThePathBack)
{
    const PathRoute member = PathRoute::member(routeMember());
    WyrleMember renamed = routeMember();
    // Same user id as the first member, with just the name cleared. This route has to survive the
    // removal, which shows that whole routes are compared and not user ids.
    renamed.name = std::nullopt;
    const PathRoute otherMember = PathRoute::member(renamed);
    QList<PathRoute> path{PathRoute::people(), member, PathRoute::editAgent(QStringLiteral("r-1")), member,
        otherMember};
    int writes = 0;
    const Binding<QList<PathRoute>> binding{.get = [&path] { return path; },
        .set =
            [&path, &writes](const QList<PathRoute> &written) {
                path = written;
                ++writes;
            }};

    removeRoute(member, binding);
    const QList<PathRoute> kept{PathRoute::people(), PathRoute::editAgent(QStringLiteral("r-1")), otherMember};
    EXPECT_EQ(path, kept);
    EXPECT_EQ(writes, 1);

    // Nothing is left to remove, yet the count goes from 1 to 2, so a write does not imply that
    // the path changed.
    removeRoute(member, binding);
    EXPECT_EQ(path, kept);
    EXPECT_EQ(writes, 2);
}

} // namespace
} // namespace quorell

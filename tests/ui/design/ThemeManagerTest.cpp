/*
 * Checks how a ThemeManager reads the appearance from the defaults on construction and how
 * setAppearance writes it back. The defaults are a fake that can be inspected directly, so the
 * tests compare three things: what the manager holds, what is stored, and what is signalled. A
 * change has to be stored before it is announced, and setting the value already held does neither.
 */
#include "ui/design/ThemeManager.h"

#include "tests/support/FakeUserDefaults.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(ThemeManager, startsFromAnExactStoredRawValueOnly)
{
    // Matching is exact: a capital letter or a leading space is enough to fall back to system.
    const struct
    {
        std::optional<QString> stored;
        RoomAppearance expected;
    } cases[] = {
        {std::nullopt, RoomAppearance::system},
        {QStringLiteral("light"), RoomAppearance::light},
        {QStringLiteral("dark"), RoomAppearance::dark},
        {QStringLiteral("system"), RoomAppearance::system},
        {QStringLiteral("Dark"), RoomAppearance::system},
        {QStringLiteral(" dark"), RoomAppearance::system},
    };
    for (const auto &c : cases) {
        test::FakeUserDefaults defaults;
        // With no value the key stays absent, which is a different starting point from a stored
        // "system" even though both give the same appearance.
        if (c.stored)
            defaults.setString(ThemeManager::appearanceKey, *c.stored);
        const ThemeManager theme(defaults);
        EXPECT_EQ(theme.appearance(), c.expected) << c.stored.value_or(QStringLiteral("<none>")).toStdString();
        // Nothing is written back, not even over a value it could not read.
        EXPECT_EQ(defaults.string(ThemeManager::appearanceKey), c.stored);
    }
}

TEST(ThemeManager, writesThenAnnouncesOnlyAChange)
{
    test::FakeUserDefaults defaults;
    ThemeManager theme(defaults);
    QSignalSpy written(&defaults, &UserDefaults::valueChanged);
    QList<RoomAppearance> announced;
    std::optional<QString> storedWhenAnnounced;
    QObject::connect(&theme, &ThemeManager::changed, &theme, [&](ThemeManager::Field field) {
        if (field == ThemeManager::Field::appearance)
            announced.append(theme.appearance());
        // Read inside the signal handler, so it shows whether the new value was already stored
        // when listeners were told.
        storedWhenAnnounced = defaults.string(ThemeManager::appearanceKey);
    });

    theme.setAppearance(RoomAppearance::system);
    EXPECT_EQ(announced.count(), 0);
    EXPECT_EQ(written.count(), 0);
    // Setting the default over an absent key leaves it absent.
    EXPECT_FALSE(defaults.contains(ThemeManager::appearanceKey));

    theme.setAppearance(RoomAppearance::dark);
    theme.setAppearance(RoomAppearance::dark);
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0), RoomAppearance::dark);
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(storedWhenAnnounced, QStringLiteral("dark"));

    // Going back to the default is stored as a value of its own; the key is not removed.
    theme.setAppearance(RoomAppearance::system);
    EXPECT_EQ(defaults.string(ThemeManager::appearanceKey), QStringLiteral("system"));
    EXPECT_EQ(ThemeManager(defaults).appearance(), RoomAppearance::system);
}

} // namespace
} // namespace quorell

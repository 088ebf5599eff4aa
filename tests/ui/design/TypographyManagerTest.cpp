/*
 * Covers the manager that keeps the chosen variant and custom family in the defaults, from reading
 * them on construction to writing and announcing a change. Spies on both the manager and the
 * defaults show that a call changing nothing neither writes nor signals. The last test puts a host
 * over a manager and checks that the selection is seen inside that host and nowhere else.
 */
#include "ui/design/TypographyManager.h"

#include "tests/support/FakeUserDefaults.h"
#include "ui/design/TypographyKeyedHost.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace quorell {
namespace {

class TypographyManagerTest : public ::testing::Test
{
protected:
    test::FakeUserDefaults defaults;
};

TEST_F(TypographyManagerTest, startsFromTheStoredChoiceWithoutWritingBack)
{
    // A raw value must match to the letter: "readingSerif" is accepted, while "ReadingSerif" falls
    // back to system, as does "dyslexic " with its trailing space.
    const struct
    {
        std::optional<QString> variant;
        TypographyVariant expected;
    } cases[] = {
        {std::nullopt, TypographyVariant::system},
        {QStringLiteral("readingSerif"), TypographyVariant::readingSerif},
        {QStringLiteral("custom"), TypographyVariant::custom},
        {QStringLiteral("ReadingSerif"), TypographyVariant::system},
        {QStringLiteral("Dyslexic"), TypographyVariant::system},
        {QStringLiteral("dyslexic "), TypographyVariant::system},
    };
    for (const auto &c : cases) {
        // A store for each case keeps them apart and leaves the fixture's own defaults empty for
        // the check after the loop.
        test::FakeUserDefaults stored;
        if (c.variant)
            stored.setString(TypographyManager::variantKey, *c.variant);
        stored.setString(TypographyManager::customFamilyKey, QStringLiteral("  Fira Sans "));
        const TypographyManager manager(stored, QString());
        EXPECT_EQ(manager.variant(), c.expected) << c.variant.value_or(QStringLiteral("<none>")).toStdString();
        // The family as stored, untrimmed.
        EXPECT_EQ(manager.customFontFamily(), QStringLiteral("  Fira Sans "));
        // A value that was not understood stays in the store as it was; falling back to system
        // does not overwrite it.
        EXPECT_EQ(stored.string(TypographyManager::variantKey), c.variant);
    }
    EXPECT_EQ(TypographyManager(defaults, QString()).customFontFamily(), std::nullopt);
}

TEST_F(TypographyManagerTest, writesThenAnnouncesOnlyAChangeOfVariant)
{
    TypographyManager manager(defaults, QString());
    QSignalSpy announced(&manager, &TypographyManager::changed);
    std::optional<QString> storedWhenAnnounced;
    QObject::connect(&manager, &TypographyManager::changed, &manager,
        [&] { storedWhenAnnounced = defaults.string(TypographyManager::variantKey); });

    manager.setVariant(TypographyVariant::system);
    EXPECT_EQ(announced.count(), 0);
    // Looks at the whole store, so a write under another key would be noticed too.
    EXPECT_TRUE(defaults.values().isEmpty());

    // The second call repeats the value just set and must add no announcement.
    manager.setVariant(TypographyVariant::geometric);
    manager.setVariant(TypographyVariant::geometric);
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(storedWhenAnnounced, QStringLiteral("geometric"));
    EXPECT_EQ(TypographyManager(defaults, QString()).variant(), TypographyVariant::geometric);
}

TEST_F(TypographyManagerTest, trimsTheFamilyAndRemovesOneThatIsBlank)
{
    TypographyManager manager(defaults, QString());
    QSignalSpy announced(&manager, &TypographyManager::changed);
    QSignalSpy written(&defaults, &UserDefaults::valueChanged);
    // The steps run in order on one manager, so each starts from what the last one left. Trimmed
    // repeats of "Fira Sans" keep the total at 1, the lower-case spelling counts as a change and
    // makes it 2, and the blank text removes the family and makes it 3.
    const struct
    {
        std::optional<QString> given;
        std::optional<QString> expected;
        int announcements; // in total, after this step
    } steps[] = {
        {QStringLiteral(" \tFira Sans\n"), QStringLiteral("Fira Sans"), 1},
        {QStringLiteral("Fira Sans"), QStringLiteral("Fira Sans"), 1},
        {QStringLiteral("Fira Sans  "), QStringLiteral("Fira Sans"), 1},
        {QStringLiteral("fira sans"), QStringLiteral("fira sans"), 2},
        {QStringLiteral(" \n "), std::nullopt, 3},
        {std::nullopt, std::nullopt, 3},
        {QString(), std::nullopt, 3},
    };
    for (const auto &step : steps) {
        manager.setCustomFontFamily(step.given);
        EXPECT_EQ(manager.customFontFamily(), step.expected);
        // What is stored is the trimmed text, and an expected nullopt means that the key is gone,
        // not that it holds an empty text.
        EXPECT_EQ(defaults.string(TypographyManager::customFamilyKey), step.expected);
        EXPECT_EQ(announced.count(), step.announcements) << step.given.value_or(QStringLiteral("<none>")).toStdString();
        // Writes and announcements go in step, one for one; removing the key counts as a write.
        EXPECT_EQ(written.count(), step.announcements);
    }
    EXPECT_FALSE(defaults.contains(TypographyManager::customFamilyKey));
}

TEST_F(TypographyManagerTest, aHostFollowsTheManagerAndNothingOutsideItDoes)
{
    // Stored before the manager is made, because the manager reads it on construction.
    defaults.setString(TypographyManager::variantKey, QStringLiteral("dyslexic"));
    TypographyManager manager(defaults, QString());
    const QWidget outside;
    {
        const TypographyKeyedHost host(manager, [](QWidget *parent) { return new QWidget(parent); });
        EXPECT_EQ(typographyOf(host.content()).variant, TypographyVariant::dyslexic);
        manager.setCustomFontFamily(QStringLiteral("Fira Sans"));
        manager.setVariant(TypographyVariant::custom);
        // The content is asked for again after the changes, since the host may have replaced the
        // widget returned earlier.
        EXPECT_EQ(typographyOf(host.content()),
            (TypographySelection{TypographyVariant::custom, QStringLiteral("Fira Sans")}));
        EXPECT_EQ(appBody(host.content()).families(), QStringList({QStringLiteral("Fira Sans")}));
        EXPECT_EQ(typographyOf(&outside), TypographySelection()) << "no typography for the whole process";
    }
    // A null widget is allowed and gives the default selection, just like a widget with no host.
    EXPECT_EQ(typographyOf(nullptr), TypographySelection());
    // The host has been destroyed at the end of the block above, so the manager must be able to
    // announce a change with no host left to follow it.
    manager.setVariant(TypographyVariant::geometric);
    EXPECT_EQ(typographyOf(&outside), TypographySelection());
}

} // namespace
} // namespace quorell

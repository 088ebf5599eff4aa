/*
 * Checks a fixed table of tints: raw names turn into tints and back, and each tint has a display
 * name and four colours. The choice of the next free tint follows the table's order, so moving an
 * entry changes which tint is handed out.
 */
#include "models/workspace/IconTint.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(IconTint, readsOnlyTheExactRawNames)
{
    EXPECT_EQ(iconTint::fromRawValue(u"warm"), IconTint::warm);
    EXPECT_EQ(iconTint::fromRawValue(u"plum"), IconTint::plum);
    EXPECT_EQ(iconTint::fromRawValue(u"Warm"), std::nullopt);
    EXPECT_EQ(iconTint::fromRawValue(u" warm"), std::nullopt);
    EXPECT_EQ(iconTint::fromRawValue(u""), std::nullopt);
    EXPECT_EQ(iconTint::fromRawValue(std::optional<QString>()), std::nullopt);
    // Sand is the display name of warm; display names are not accepted as raw names.
    EXPECT_EQ(iconTint::fromRawValue(std::optional<QString>(QStringLiteral("Sand"))), std::nullopt);
}

TEST(IconTint, keepsItsTableInDeclaredOrder)
{
    const QStringList raws{QStringLiteral("warm"), QStringLiteral("water"), QStringLiteral("rust"),
        QStringLiteral("ink"), QStringLiteral("moss"), QStringLiteral("sky"), QStringLiteral("lilac"),
        QStringLiteral("rose"), QStringLiteral("mint"), QStringLiteral("pine"), QStringLiteral("slate"),
        QStringLiteral("plum")};
    // Sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(iconTint::allCases().size(), std::size_t(raws.size()));
    for (qsizetype i = 0; i < raws.size(); ++i) {
        const IconTint tint = iconTint::allCases()[std::size_t(i)];
        EXPECT_EQ(iconTint::rawValue(tint), raws[i]);
        EXPECT_EQ(iconTint::fromRawValue(raws[i]), tint);
    }
    EXPECT_EQ(iconTint::displayName(IconTint::warm), QStringLiteral("Sand"));
    EXPECT_EQ(iconTint::displayName(IconTint::rust), QStringLiteral("Clay"));
    EXPECT_EQ(iconTint::displayName(IconTint::lilac), QStringLiteral("Lilac"));
    const IconTintHexes pine = iconTint::hexes(IconTint::pine);
    EXPECT_EQ(pine.fillLight, u"#2F5041");
    EXPECT_EQ(pine.fillDark, u"#C2DBCF");
    EXPECT_EQ(pine.inkLight, u"#E0F0E9");
    EXPECT_EQ(pine.inkDark, u"#1E382C");
}

TEST(IconTint, picksTheFirstTintNotInUse)
{
    using Names = QList<std::optional<QString>>;
    const auto name = [](const char16_t *text) { return std::optional<QString>(QString::fromUtf16(text)); };
    EXPECT_EQ(iconTint::nextUnused({}), IconTint::warm);
    // Warm and water are taken and the missing name is skipped, so the third tint, rust, is the
    // first one free.
    EXPECT_EQ(iconTint::nextUnused(Names{name(u"warm"), std::nullopt, name(u"water")}), IconTint::rust);
    // Unknown and empty names take nothing.
    EXPECT_EQ(iconTint::nextUnused(Names{name(u"Warm"), name(u"teal"), name(u"")}), IconTint::warm);
    Names all;
    for (const IconTint tint : iconTint::allCases())
        all.append(iconTint::rawValue(tint));
    // When every tint is in use the choice falls back to the first, so there is always a result.
    EXPECT_EQ(iconTint::nextUnused(all), IconTint::warm);
    // Index 6 is lilac, counting from warm at 0; the one gap is found even with later tints in
    // use.
    all.removeAt(6);
    EXPECT_EQ(iconTint::nextUnused(all), IconTint::lilac);
}

} // namespace
} // namespace quorell

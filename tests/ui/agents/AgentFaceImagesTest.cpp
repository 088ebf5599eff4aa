/*
 * Checks the key that identifies a set of agent faces and the images rendered for them. The key
 * lists id, symbol, tint and provider of each role in order, followed by colour scheme and scale.
 * Rendering returns pixmaps by role id, whose size, pixel ratio and fill colour are then examined.
 */
#include "ui/agents/AgentFaceImages.h"

#include "models/workspace/Role.h"
#include "ui/design/IconTintColors.h"

#include "tests/ui/SavedGrab.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

// An absent optional stays absent in the role and shows up as an empty part of the key.
Role agentFaceImagesRole(const QString &id, std::optional<QString> symbol, std::optional<QString> tint,
    std::optional<QString> provider)
{
    Role role;
    role.id = id;
    role.name = QStringLiteral("Agent ") + id;
    role.iconSymbol = std::move(symbol);
    role.iconTint = std::move(tint);
    role.provider = std::move(provider);
    return role;
}

TEST(AgentFaceImages, keysOnTheFaceFieldsTheSchemeAndTheScale)
{
    // With no roles the first part is empty but both bars remain. The scale is written with one
    // decimal, so 2 becomes 2.0.
    EXPECT_EQ(agentFaceImagesKey({}, ColorScheme::light, 2), QStringLiteral("|light|2.0"));
    EXPECT_EQ(agentFaceImagesKey({}, ColorScheme::dark, 1.5), QStringLiteral("|dark|1.5"));

    const Role full = agentFaceImagesRole(QStringLiteral("r1"), QStringLiteral("bell"), QStringLiteral("teal"),
        QStringLiteral("openai"));
    // Gives "r2:::", as the colons stay even when the fields between them are absent.
    const Role bare = agentFaceImagesRole(QStringLiteral("r2"), std::nullopt, std::nullopt, std::nullopt);
    // An unknown tint keeps its name in the key; absent fields are empty.
    EXPECT_EQ(agentFaceImagesKey({full, bare, full}, ColorScheme::light, 1),
        QStringLiteral("r1:bell:teal:openai,r2:::,r1:bell:teal:openai|light|1.0"));

    const QString key = agentFaceImagesKey({full, bare}, ColorScheme::light, 2);
    Role renamed = full;
    // Neither name nor model is part of the key, so changing them must leave it equal.
    renamed.name = QStringLiteral("Renamed");
    renamed.model = QStringLiteral("model-x");
    EXPECT_EQ(agentFaceImagesKey({renamed, bare}, ColorScheme::light, 2), key);
    Role retinted = full;
    retinted.iconTint = QStringLiteral("plum");
    EXPECT_NE(agentFaceImagesKey({retinted, bare}, ColorScheme::light, 2), key);
    // The same roles in another order give another key.
    EXPECT_NE(agentFaceImagesKey({bare, full}, ColorScheme::light, 2), key);
    EXPECT_NE(agentFaceImagesKey({full, bare}, ColorScheme::dark, 2), key);
    EXPECT_NE(agentFaceImagesKey({full, bare}, ColorScheme::light, 1), key);
}

TEST(AgentFaceImages, rendersEachFaceAtTheScaleAndTheLaterRoleWins)
{
    EXPECT_TRUE(renderAgentFaceImages({}, ColorScheme::light, 2).isEmpty());

    // Three roles but two ids, so two images come back; for "a" the later plum replaces pine. The
    // capital in "Pine" shows that tint names are matched by case.
    const QList<Role> roles{
        agentFaceImagesRole(QStringLiteral("a"), std::nullopt, QStringLiteral("pine"), std::nullopt),
        agentFaceImagesRole(QStringLiteral("b"), QStringLiteral("bell"), QStringLiteral("Pine"), std::nullopt),
        agentFaceImagesRole(QStringLiteral("a"), std::nullopt, QStringLiteral("plum"), std::nullopt),
    };
    const QHash<QString, QPixmap> images = renderAgentFaceImages(roles, ColorScheme::dark, 2);
    ASSERT_EQ(images.size(), 2);
    const QImage a = images.value(QStringLiteral("a")).toImage();
    // 56 pixels at a ratio of 2 make a face 28 units wide.
    EXPECT_EQ(a.size(), QSize(56, 56));
    EXPECT_DOUBLE_EQ(a.devicePixelRatio(), 2.0);
    // Centred across the 56 pixels and close to the top edge, where the fill colour is visible.
    const QPoint top(28, 5);
    EXPECT_TRUE(test::nearColor(a.pixelColor(top), iconTintColors(IconTint::plum).fill.dark));
    // "Pine" is no tint: the face falls back to warm.
    const QImage b = images.value(QStringLiteral("b")).toImage();
    EXPECT_TRUE(test::nearColor(b.pixelColor(top), iconTintColors(IconTint::warm).fill.dark));

    // A scale of 0 leaves no pixels to draw, so the result has no entries at all.
    EXPECT_TRUE(renderAgentFaceImages(roles, ColorScheme::light, 0).isEmpty());
}

} // namespace
} // namespace quorell

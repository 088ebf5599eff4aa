/*
 * Checks the string deckPDFBulletText makes from bullets and the boxes and styles
 * deckPDFTextBlocks gives to slides. Boxes are in points and measured from the bottom of a page
 * 540 high. The title box (60, 230, 840, 160) therefore spans 150 to 310 down the page.
 */
#include "services/decks/DeckPDFTextBlocks.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(DeckPDFTextBlocks, BulletTextAndTheBlocksOfEachKind)
{
    EXPECT_EQ(deckPDFBulletText({}), QString());
    // Breaks inside a bullet become U+2028, so only a new bullet starts a paragraph. "\r\n" is two
    // characters and gives two separators.
    EXPECT_EQ(deckPDFBulletText({QStringLiteral("one"), QStringLiteral("two\nlines\r\nhere\u2029end")}),
        QStringLiteral("\u2022\tone\n\u2022\ttwo\u2028lines\u2028\u2028here\u2028end"));
    EXPECT_EQ(deckPDFBulletText({QStringLiteral("v\vf\fn\u0085")}), QStringLiteral("\u2022\tv\u2028f\u2028n\u2028"));

    const QList<DeckPDFTextBlock> title = deckPDFTextBlocks(Deck::Title{QStringLiteral("T"), QStringLiteral("S")});
    ASSERT_EQ(title.size(), 2);
    EXPECT_EQ(title.at(0).rect, QRectF(60, 230, 840, 160));
    EXPECT_TRUE(title.at(0).anchorBottom);
    EXPECT_TRUE(title.at(0).style.bold);
    EXPECT_TRUE(title.at(0).style.center);
    EXPECT_EQ(title.at(0).style.size, 54);
    EXPECT_EQ(title.at(1).rect, QRectF(60, 105, 840, 110));
    EXPECT_FALSE(title.at(1).style.bold);
    EXPECT_NE(title.at(0).style.colour, title.at(1).style.colour);

    EXPECT_EQ(deckPDFTextBlocks(Deck::Title{QStringLiteral("T"), std::nullopt}).size(), 1);
    const QList<DeckPDFTextBlock> columns =
        deckPDFTextBlocks(Deck::TwoColumns{QStringLiteral("T"), {QStringLiteral("l")}, {}});
    // An empty column keeps its block, with an empty string, so the right column stays at index 2.
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns.at(1).rect, QRectF(60, 50, 400, 340));
    EXPECT_EQ(columns.at(2).rect, QRectF(500, 50, 400, 340));
    EXPECT_TRUE(columns.at(1).style.bulleted);
    EXPECT_EQ(columns.at(2).string, QString());
    EXPECT_TRUE(deckPDFTextBlocks(Deck::Image{QStringLiteral("a"), std::nullopt, std::nullopt}).isEmpty());
    const QList<DeckPDFTextBlock> image =
        deckPDFTextBlocks(Deck::Image{QStringLiteral("a"), std::nullopt, QStringLiteral("C")});
    ASSERT_EQ(image.size(), 1);
    EXPECT_EQ(image.at(0).rect, QRectF(60, 60, 840, 40));
    EXPECT_EQ(image.at(0).style.size, 18);
}

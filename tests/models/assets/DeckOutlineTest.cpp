// A deck as a numbered plain-text outline: one block per slide, bullets on
// indented lines, pictures only marked.

#include "models/assets/Deck.h"

#include <gtest/gtest.h>

using namespace quorell;

// Each case is a deck of one slide, so every expected outline starts with "1. " and only the
// layout's own text varies.
TEST(DeckOutline, OneBlockPerSlideByLayout)
{
    struct Case
    {
        const char *name;
        Deck::Slide slide;
        QString expected;
    };
    const QString t = QStringLiteral("Roadmap");
    // Heading parts that are present are joined by a spaced middle dot, and each bullet follows on
    // its own line after three spaces. Presence decides, not content: an empty subtitle still
    // brings its separator, leaving "1. Roadmap · " with a trailing space. Bullet text is not
    // trimmed, so " Learn " keeps the spaces on both sides.
    const Case cases[] = {
        {"title alone", Deck::Title{t, std::nullopt}, QStringLiteral("1. Roadmap")},
        {"title and subtitle", Deck::Title{t, QStringLiteral("2027")}, QStringLiteral("1. Roadmap \u00B7 2027")},
        {"section", Deck::Section{t, QStringLiteral("Q1")}, QStringLiteral("1. Roadmap \u00B7 Q1")},
        {"empty subtitle is still present", Deck::Section{t, QString()}, QStringLiteral("1. Roadmap \u00B7 ")},
        {"bullets", Deck::TitleAndContent{t, {QStringLiteral("Ship"), QStringLiteral(" Learn ")}},
            QStringLiteral("1. Roadmap\n   \u2022 Ship\n   \u2022  Learn ")},
        {"no bullets", Deck::TitleAndContent{t, {}}, QStringLiteral("1. Roadmap")},
        {"two columns, left then right",
            Deck::TwoColumns{t, {QStringLiteral("a")}, {QStringLiteral("b"), QStringLiteral("c")}},
            QStringLiteral("1. Roadmap\n   \u2022 a\n   \u2022 b\n   \u2022 c")},
        {"bare picture", Deck::Image{QStringLiteral("img"), std::nullopt, std::nullopt},
            QStringLiteral("1. (picture not included)")},
        {"picture with caption", Deck::Image{QStringLiteral("img"), std::nullopt, QStringLiteral("Team")},
            QStringLiteral("1. Team \u00B7 (picture not included)")},
        {"picture with title and caption", Deck::Image{QStringLiteral("img"), t, QStringLiteral("Team")},
            QStringLiteral("1. Roadmap \u00B7 Team \u00B7 (picture not included)")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Deck::plainTextOutline({c.slide}), c.expected) << c.name;
}

// The number counts slides, not lines: the bullet under slide 2 takes no number, so the picture is
// 3. Line breaks go only between lines, and the outline does not end with one.
TEST(DeckOutline, BlocksAreNumberedAndJoinedByOneLineBreak)
{
    // No slides give an empty outline, without a number or a line break.
    EXPECT_EQ(Deck::plainTextOutline({}), QString());
    const QList<Deck::Slide> slides = {
        Deck::Title{QStringLiteral("Plan"), std::nullopt},
        Deck::TitleAndContent{QStringLiteral("Goals"), {QStringLiteral("One")}},
        Deck::Image{QStringLiteral("img"), QStringLiteral("Map"), std::nullopt},
    };
    EXPECT_EQ(Deck::plainTextOutline(slides),
        QStringLiteral("1. Plan\n2. Goals\n   \u2022 One\n3. Map \u00B7 (picture not included)"));
}

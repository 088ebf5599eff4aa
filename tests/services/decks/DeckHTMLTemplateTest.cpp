/*
 * Checks the light and dark page templates: how their names parse, and that both share one
 * line-by-line layout with a single place each for the title and the slides. Positions are fixed,
 * so adding or removing a template line means updating the indices here.
 */
#include "services/decks/DeckHTMLTemplate.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

using namespace quorell;

TEST(DeckHTMLTemplate, RawValuesAndLabels)
{
    EXPECT_EQ(deckHTMLTemplate(u"light"), DeckHTMLTemplate::light);
    EXPECT_EQ(deckHTMLTemplate(u"dark"), DeckHTMLTemplate::dark);
    EXPECT_FALSE(deckHTMLTemplate(u"Light"));
    EXPECT_FALSE(deckHTMLTemplate(u""));
    EXPECT_EQ(label(DeckHTMLTemplate::light), QStringLiteral("Light"));
    EXPECT_EQ(label(DeckHTMLTemplate::dark), QStringLiteral("Dark"));
}

TEST(DeckHTMLTemplate, EveryTemplateIsOnePageWithOneTitleAndOneSlidesPlace)
{
    for (const DeckHTMLTemplate style : {DeckHTMLTemplate::light, DeckHTMLTemplate::dark}) {
        const QString &page = documentTemplate(style);
        const QStringList lines = page.split(u'\n');
        // The sum follows the blocks checked below: indices 0-6 open the page, 7-24 and 25-29 hold
        // styles, and 30-35 close it. ASSERT stops the test on a mismatch, before at() could read
        // past the end. A trailing newline would add an empty 37th entry and fail.
        ASSERT_EQ(lines.size(), 7 + 18 + 5 + 6);
        EXPECT_EQ(lines.first(), QStringLiteral("<!doctype html>"));
        EXPECT_EQ(lines.at(5), QStringLiteral("<title>{{title}}</title>"));
        EXPECT_EQ(lines.at(6), QStringLiteral("<style>"));
        EXPECT_EQ(lines.at(7), QStringLiteral("* { box-sizing: border-box; }"));
        EXPECT_EQ(lines.at(21), QStringLiteral("  @page { size: 13.333in 7.5in; margin: 0; }"));
        EXPECT_EQ(lines.at(24), QStringLiteral("}"));
        EXPECT_TRUE(lines.at(25).startsWith(u"body { background: #"));
        EXPECT_EQ(lines.at(29).left(18), QStringLiteral(".layout-section { "));
        EXPECT_EQ(lines.mid(30),
            QStringList({QStringLiteral("</style>"), QStringLiteral("</head>"), QStringLiteral("<body>"),
                QStringLiteral("{{slides}}"), QStringLiteral("</body>"), QStringLiteral("</html>")}));
        // Counting over the whole page rules out a second placeholder inside the style lines that
        // are not compared.
        EXPECT_EQ(page.count(u"{{title}}"), 1);
        EXPECT_EQ(page.count(u"{{slides}}"), 1);
    }
    EXPECT_TRUE(
        documentTemplate(DeckHTMLTemplate::light).contains(u"font-family: Georgia, \"Times New Roman\", serif;"));
    EXPECT_TRUE(documentTemplate(DeckHTMLTemplate::dark).contains(u".slide { background: #1b1d21; }"));
}

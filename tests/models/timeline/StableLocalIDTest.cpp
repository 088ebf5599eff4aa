// Local ids: the published vector, and the encoding that keeps different
// component lists apart.

#include "models/timeline/StableLocalID.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

using namespace quorell;

// Pins the exact output for one input. A change to the encoding would show here even if ids still
// differed from one another.
TEST(StableLocalID, MatchesTheKnownVector)
{
    EXPECT_EQ(stableLocalID(QStringLiteral("local-turn"), {QStringLiteral("run"), QStringLiteral("abc")}),
        QStringLiteral("local-turn-4c4b2f0698a6a750ab069ccab0d97b5595c34cee5fea5c1759025ad463de9f5d"));
}

TEST(StableLocalID, DifferentComponentListsNeverMeet)
{
    const QString x = QStringLiteral("x");
    // Plain joining would confuse several of these: "xy" with "x" and "y", or an absent component
    // with an empty one and with none at all.
    const QList<QList<std::optional<QString>>> lists = {
        {x},
        {x, std::nullopt},
        {x, QString()},
        {std::nullopt, x},
        {QStringLiteral("xy")},
        {x, QStringLiteral("y")},
        {},
        {std::nullopt},
        {QString()},
    };
    QSet<QString> ids;
    for (const auto &components : lists)
        ids.insert(stableLocalID(QStringLiteral("p"), components));
    // The set drops repeats, so a single collision makes it smaller than the list.
    EXPECT_EQ(ids.size(), lists.size());

    const QString id = stableLocalID(QStringLiteral("p"), {x, std::nullopt});
    EXPECT_EQ(id, stableLocalID(QStringLiteral("p"), {x, std::nullopt}));
    EXPECT_TRUE(id.startsWith(QStringLiteral("p-")));
    // Two characters for "p-" and 64 for the hexadecimal digest.
    EXPECT_EQ(id.size(), 2 + 64);
    // With the prefixes cut off the rest still differs, so the prefix is part of what is hashed.
    EXPECT_NE(stableLocalID(QStringLiteral("q"), {x}).mid(2), stableLocalID(QStringLiteral("p"), {x}).mid(2));
}

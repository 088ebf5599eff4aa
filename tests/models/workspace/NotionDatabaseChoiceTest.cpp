/*
 * Decodes Notion database records and derives a task mapping from their column lists. The first
 * test reads JSON and shows that the three lists must be present and well formed. The second
 * builds values directly and checks when automaticMapping() gives a mapping and when it gives
 * nullopt.
 */
#include "models/workspace/NotionDatabaseChoice.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

using namespace quorell;
using test::reads;
using test::u8;

TEST(NotionDatabaseChoice, ReadsItsColumnListsStrictly)
{
    const NotionDatabaseChoice db = json::decode<NotionDatabaseChoice>(
        R"({"id":"d1","name":"Tasks","people":[{"id":"a","name":"Owner"}],)"
        R"("statuses":[{"id":"s","name":"Status"},{"id":"t","name":"Stage"}],"dates":[]})");
    EXPECT_EQ(db.people, (QList<NotionDatabaseChoice::Column>{{.id = u8("a"), .name = u8("Owner")}}));
    EXPECT_EQ(db.statuses.size(), 2);
    EXPECT_TRUE(db.dates.isEmpty());
    // Columns are hashable values: the column chooser keeps them in sets.
    const QSet<NotionDatabaseChoice::Column> columns{db.statuses.at(0), db.statuses.at(1), db.statuses.at(0)};
    // Three columns go in (s, t, s) and the repeated s merges, which needs equality and hash to
    // agree.
    EXPECT_EQ(columns.size(), 2);

    // The dates key is missing: a database without date columns has to send an empty list.
    EXPECT_FALSE(reads<NotionDatabaseChoice>(R"({"id":"d1","name":"Tasks","people":[],"statuses":[]})"));
    // Null does not pass for an empty list either.
    EXPECT_FALSE(reads<NotionDatabaseChoice>(R"({"id":"d1","name":"Tasks","people":null,"statuses":[],"dates":[]})"));
    // One column without a name fails the whole database.
    EXPECT_FALSE(
        reads<NotionDatabaseChoice>(R"({"id":"d1","name":"Tasks","people":[{"id":"a"}],"statuses":[],"dates":[]})"));
}

TEST(NotionDatabaseChoice, MapsItselfOnlyWithOnePersonOneStatusAndAtMostOneDate)
{
    const NotionDatabaseChoice::Column owner{.id = u8("p"), .name = u8("Owner")};
    const NotionDatabaseChoice::Column status{.id = u8("s"), .name = u8("Status")};
    const NotionDatabaseChoice::Column due{.id = u8("d"), .name = u8("Due")};
    const NotionDatabaseChoice::Column other{.id = u8("x"), .name = u8("Other")};
    // Fixes the id and name, so the cases differ in nothing but their column lists.
    const auto database = [](QList<NotionDatabaseChoice::Column> people, QList<NotionDatabaseChoice::Column> statuses,
                              QList<NotionDatabaseChoice::Column> dates) {
        return NotionDatabaseChoice{.id = u8("db"),
            .name = u8("Tasks"),
            .people = people,
            .statuses = statuses,
            .dates = dates};
    };

    EXPECT_EQ(database({owner}, {status}, {}).automaticMapping(),
        (WyrleAppResources::NotionTaskDatabase{.id = u8("db"),
            .name = u8("Tasks"),
            .assignee = u8("p"),
            .status = u8("s"),
            .due = std::nullopt}));
    // The mapping stores the column's id "d", not its name "Due".
    EXPECT_EQ(database({owner}, {status}, {due}).automaticMapping()->due, u8("d"));
    // Two candidates give no mapping; the first one is not picked.
    EXPECT_EQ(database({owner}, {status, other}, {}).automaticMapping(), std::nullopt);
    EXPECT_EQ(database({owner}, {status}, {due, other}).automaticMapping(), std::nullopt);
    EXPECT_EQ(database({}, {status}, {}).automaticMapping(), std::nullopt);
}

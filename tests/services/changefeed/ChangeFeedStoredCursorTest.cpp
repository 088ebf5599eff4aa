/*
 * Checks the JSON form of the stored cursor: that it survives a round trip and that incomplete or
 * wrongly typed input is refused.
 */
#include "services/changefeed/ChangeFeedStoredCursor.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(ChangeFeedStoredCursor, SurvivesItsJSON)
{
    // This is 2^53 + 1, which a double cannot hold: it would come back as 9007199254740992. The
    // number therefore has to stay an integer all the way.
    const ChangeFeedStoredCursor cursor{.cursor = 9007199254740993, .epoch = QStringLiteral("e-7")};
    EXPECT_EQ(json::decode<ChangeFeedStoredCursor>(json::encode(cursor)), cursor);
    EXPECT_EQ(cursor.toJson(), test::object(R"({"cursor": 9007199254740993, "epoch": "e-7"})"));
}

TEST(ChangeFeedStoredCursor, ReadsOnlyWithBothKeysOfTheirTypes)
{
    // Zero and an empty epoch are valid, because presence and type decide.
    EXPECT_TRUE(test::reads<ChangeFeedStoredCursor>(R"({"cursor": 0, "epoch": ""})"));
    EXPECT_FALSE(test::reads<ChangeFeedStoredCursor>(R"({"cursor": 12})"));
    EXPECT_FALSE(test::reads<ChangeFeedStoredCursor>(R"({"epoch": "e"})"));
    EXPECT_FALSE(test::reads<ChangeFeedStoredCursor>(R"({"cursor": null, "epoch": "e"})"));
    EXPECT_FALSE(test::reads<ChangeFeedStoredCursor>(R"({"cursor": "12", "epoch": "e"})"));
    EXPECT_FALSE(test::reads<ChangeFeedStoredCursor>(R"({"cursor": 12, "epoch": 3})"));
    EXPECT_FALSE(test::reads<ChangeFeedStoredCursor>(R"([])"));
}

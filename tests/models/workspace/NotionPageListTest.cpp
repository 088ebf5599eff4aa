/*
 * Decodes a page of Notion search choices with its "more" flag, and checks which keys may be left
 * out.
 */
#include "models/workspace/NotionPageList.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::reads;
using test::u8;

TEST(NotionPageList, ParentIsOptionalAndEverythingElseRequired)
{
    const NotionPageList list = json::decode<NotionPageList>(
        R"({"pages":[{"id":"p1","title":"Roadmap","parent_id":null},{"id":"p2","title":"Q3","parent_id":"p1"},)"
        R"({"id":"p3","title":""}],"more":false,"cursor":"x"})");
    // A null parent_id (p1) and a missing one (p3) both leave parentId unset. The empty title of
    // p3 is kept, and the extra "cursor" key does no harm.
    EXPECT_EQ(list.pages,
        (QList<NotionPageChoice>{{.id = u8("p1"), .title = u8("Roadmap")},
            {.id = u8("p2"), .title = u8("Q3"), .parentId = u8("p1")}, {.id = u8("p3"), .title = u8("")}}));
    EXPECT_FALSE(list.more);

    EXPECT_FALSE(reads<NotionPageList>(R"({"pages":[]})"));
    EXPECT_FALSE(reads<NotionPageList>(R"({"pages":[{"id":"p1"}],"more":true})"));
    // Optional covers absent or null, not a wrong type: the number 4 fails the list.
    EXPECT_FALSE(reads<NotionPageList>(R"({"pages":[{"id":"p1","title":"T","parent_id":4}],"more":true})"));
}

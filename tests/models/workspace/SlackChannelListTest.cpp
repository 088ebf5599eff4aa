/*
 * Decodes a channel list reply from JSON, checks the fields and the order of the channels, writes
 * the list back to the same keys, and then offers replies with a missing, null or wrongly typed
 * key, which must be refused as a whole.
 */
#include "models/workspace/SlackChannelList.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;
using test::reads;
using test::u8;

TEST(SlackChannelList, ReadsAndWritesTheSameKeysAndFailsWhole)
{
    const QByteArray json = R"({"channels":[{"id":"C2","name":"ops","is_private":true,"is_member":false},)"
                            R"({"id":"C1","name":"general","is_private":false,"is_member":true}],"more":true})";
    const SlackChannelList list = json::decode<SlackChannelList>(json);
    ASSERT_EQ(list.channels.size(), 2);
    EXPECT_EQ(list.channels.at(0),
        (SlackChannelList::Channel{.id = u8("C2"), .name = u8("ops"), .isPrivate = true, .isMember = false}));
    EXPECT_EQ(list.channels.at(1).id, u8("C1")) << "the backend's order";
    EXPECT_TRUE(list.more);
    EXPECT_EQ(list.toJson(), object(json));
    // A list made in code still writes both keys, an empty array and false, because reading
    // insists on finding both.
    EXPECT_EQ(SlackChannelList{}.toJson(), object(R"({"channels":[],"more":false})"));

    EXPECT_FALSE(reads<SlackChannelList>(R"({"channels":[]})")) << "without more";
    EXPECT_FALSE(reads<SlackChannelList>(R"({"channels":[],"more":null})"));
    EXPECT_FALSE(reads<SlackChannelList>(R"({"more":false})"));
    EXPECT_FALSE(
        reads<SlackChannelList>(R"({"channels":[{"id":"C1","name":"general","is_private":false}],"more":false})"))
        << "a channel without is_member fails the list";
    // Text is not converted to a flag: "no" fails the read instead of turning into true or false.
    EXPECT_FALSE(reads<SlackChannelList>(
        R"({"channels":[{"id":"C1","name":"general","is_private":"no","is_member":true}],"more":false})"));
}

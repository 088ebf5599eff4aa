// The resources a wyrle may use in an app: absent and empty stay apart, and
// the nested records are as strict as any reply.

#include "models/workspace/WyrleAppResources.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;
using test::reads;

TEST(WyrleAppResources, AbsentEmptyAndFullSetsRoundTrip)
{
    const WyrleAppResources none = json::decode<WyrleAppResources>("{}");
    EXPECT_EQ(none, WyrleAppResources{});
    EXPECT_EQ(none.toJson(), QJsonObject{});
    // An explicit null reads the same as a missing key, for any reader of the result.
    EXPECT_EQ(json::decode<WyrleAppResources>(R"({"pages":null,"files":null})"), WyrleAppResources{});

    const WyrleAppResources noPages = json::decode<WyrleAppResources>(R"({"pages":[]})");
    // Stops the test here if the list is absent, since the next line dereferences the optional.
    ASSERT_TRUE(noPages.pages.has_value());
    EXPECT_TRUE(noPages.pages->isEmpty());
    EXPECT_NE(noPages, none) << "no pages at all is not every shared page";
    EXPECT_EQ(noPages.toJson(), object(R"({"pages":[]})"));

    // Every key is present, with the awkward values mixed in: repos out of alphabetical order, an
    // empty reply_channels that must come back as [], and a second task database without due,
    // which must not gain one on writing.
    const QByteArray full =
        R"({"allowed_repos":["o/b","o/a"],"files":[{"id":"f","name":"F"}],)"
        R"("folders":[{"id":"p","name":"P"}],"teams":[{"id":"t","name":"T"}],)"
        R"("pages":[{"id":"n","title":"N"}],"task_databases":[{"id":"d","name":"D",)"
        R"("assignee":"c1","status":"c2","due":"c3"},{"id":"e","name":"E","assignee":"c1","status":"c2"}],)"
        R"("channels":[{"id":"c","name":"general"}],"include_dms":true,)"
        R"("summary_channels":[{"id":"s","name":"S"}],"reply_channels":[],"answer_agent_id":"r1"})";
    const WyrleAppResources resources = json::decode<WyrleAppResources>(full);
    EXPECT_EQ(resources.allowedRepos, (QStringList{QStringLiteral("o/b"), QStringLiteral("o/a")})) << "order kept";
    // The size is asserted first because at(1) needs a second element.
    ASSERT_EQ(resources.taskDatabases->size(), 2);
    EXPECT_EQ(resources.taskDatabases->at(1).due, std::nullopt);
    EXPECT_EQ(resources.toJson(), object(full));
}

TEST(WyrleAppResources, NestedRecordsNeedEveryRequiredField)
{
    // Each row spoils one thing. Pages are named by title, so a page with name fails. A null
    // channel name counts as missing, and a task database needs status. due may be left out, but
    // once there it has to be text, so 4 fails the whole set.
    const QByteArray broken[] = {
        R"({"files":[{"id":"f"}]})",
        R"({"pages":[{"id":"n","name":"N"}]})",
        R"({"channels":[{"id":"c","name":null}]})",
        R"({"task_databases":[{"id":"d","name":"D","assignee":"c1"}]})",
        R"({"task_databases":[{"id":"d","name":"D","assignee":"c1","status":"c2","due":4}]})",
        R"({"allowed_repos":"o/a"})",
        R"({"answer_agent_id":7})",
    };
    for (const QByteArray &json : broken)
        EXPECT_FALSE(reads<WyrleAppResources>(json)) << json.constData();
}

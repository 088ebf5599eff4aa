// What Claude may do in a wyrle: the allowance's defaults, the change's
// partial body, and the lists of folders, threads and standing permissions.

#include "models/workspace/ClaudeTools.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;
using test::u8;

TEST(ClaudeTools, AllowanceDefaultsItsOptionalFieldsAndRequiresTheRest)
{
    // Every field differs from its default here, so one that was not read would show up in the
    // comparison.
    const ClaudeToolsAllowance full = json::decode<ClaudeToolsAllowance>(
        R"({"folders":[{"id":"f1","name":"Code"}],"dont_ask":true,"developer_tools":true,"network_hosts":["*.b.c","a.d"]})");
    EXPECT_EQ(full,
        (ClaudeToolsAllowance{.folders = {ClaudeFolder{.id = u8("f1"), .name = u8("Code")}},
            .dontAsk = true,
            .developerTools = true,
            .networkHosts = {u8("*.b.c"), u8("a.d")}}));

    // Only developer_tools and network_hosts may be left out or null; they then read as false and
    // an empty list, which makes the result equal to none().
    const ClaudeToolsAllowance bare = json::decode<ClaudeToolsAllowance>(R"({"folders":[],"dont_ask":false})");
    EXPECT_EQ(bare, ClaudeToolsAllowance::none());
    EXPECT_EQ(json::decode<ClaudeToolsAllowance>(
                  R"({"folders":[],"dont_ask":false,"developer_tools":null,"network_hosts":null})"),
        ClaudeToolsAllowance::none());
    // Comparing addresses, not values, shows that each call returns a reference to the same
    // object.
    EXPECT_EQ(&ClaudeToolsAllowance::none(), &ClaudeToolsAllowance::none()) << "one shared value";

    // In turn: dont_ask is missing, folders is missing, a folder lacks its name, and a string
    // stands where a list of hosts belongs. An optional field may be absent, but not of the wrong
    // type.
    for (const QByteArray &bad : {
             QByteArray(R"({"folders":[]})"),
             QByteArray(R"({"dont_ask":true})"),
             QByteArray(R"({"folders":[{"id":"f1"}],"dont_ask":true})"),
             QByteArray(R"({"folders":[],"dont_ask":true,"network_hosts":"a.b"})"),
         }) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(json::decode<ClaudeToolsAllowance>(bad), json::JSONError);
    }
}

TEST(ClaudeTools, ChangeWritesItsOptionalFieldsOnlyWhenSet)
{
    const ClaudeFolder folder{.id = u8("f1"), .name = u8("Code")};
    // Unset optional fields are left out of the body, not written as null.
    EXPECT_EQ((ClaudeToolsChange{.folders = {folder}, .dontAsk = false}.toJson()),
        object(R"({"folders":[{"id":"f1","name":"Code"}],"dont_ask":false})"));
    // False and an empty list are set values and so are written; an unset field stays distinct
    // from one that is cleared. Folders is written even when it is empty.
    EXPECT_EQ((ClaudeToolsChange{.dontAsk = true, .developerTools = false, .networkHosts = QStringList()}.toJson()),
        object(R"({"folders":[],"dont_ask":true,"developer_tools":false,"network_hosts":[]})"));
}

TEST(ClaudeTools, ListsDecodeTheirElementsStrictly)
{
    EXPECT_EQ(json::decode<ClaudeMacFolders>(R"({"folders":[{"id":"f","name":"n"}]})").folders,
        (QList<ClaudeFolder>{{.id = u8("f"), .name = u8("n")}}));

    // A title may be null, which reads as no title.
    const ClaudeDontAskThreads threads = json::decode<ClaudeDontAskThreads>(
        R"({"threads":[{"thread_id":"t1","title":null,"archived":false},{"thread_id":"t2","title":"Plan","archived":true}]})");
    EXPECT_EQ(threads.threads,
        (QList<ClaudeDontAskThread>{{.threadId = u8("t1"), .title = std::nullopt, .archived = false},
            {.threadId = u8("t2"), .title = u8("Plan"), .archived = true}}));

    // The command is optional, as the edit permission shows, but folder_id is not: the last check
    // below refuses a permission without it.
    const ClaudeStandingPermissions permissions = json::decode<ClaudeStandingPermissions>(
        R"({"permissions":[{"id":"p1","kind":"command","folder_id":"f","command":"make"},{"id":"p2","kind":"edit","folder_id":"f"}]})");
    ASSERT_EQ(permissions.permissions.size(), 2);
    EXPECT_EQ(permissions.permissions[0].command, u8("make"));
    EXPECT_EQ(permissions.permissions[1].command, std::nullopt);

    // One bad element, here a thread without archived, fails the whole list. Null is not taken for
    // an empty list either.
    for (const QByteArray &bad : {
             QByteArray(R"({"threads":[{"thread_id":"t1","title":"x"}]})"),
             QByteArray(R"({"threads":null})"),
         }) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(json::decode<ClaudeDontAskThreads>(bad), json::JSONError);
    }
    EXPECT_THROW(json::decode<ClaudeStandingPermissions>(R"({"permissions":[{"id":"p","kind":"command"}]})"),
        json::JSONError);
}

TEST(ClaudeTools, SummaryCountsFoldersAndOffersDontAskOnlyWithOne)
{
    const ClaudeFolder folder{.id = u8("f1"), .name = u8("F1")};
    struct Case
    {
        qsizetype folders;
        bool dontAsk;
        const char *summary;
    };
    // With no folders the dont_ask flag has no effect on the text, so the first two cases read the
    // same. From one folder on the flag adds its own part, and only a count of 1 uses the
    // singular. The text begins with its separator.
    const Case cases[] = {
        {0, true, " · no folders, so no file or command tools"},
        {0, false, " · no folders, so no file or command tools"},
        {1, false, " · 1 folder"},
        {1, true, " · 1 folder · Don’t Ask offered"},
        {3, true, " · 3 folders · Don’t Ask offered"},
    };
    for (const Case &c : cases) {
        // The list holds copies of one folder, since only their number matters to the summary.
        const ClaudeToolsAllowance allowance{.folders = QList<ClaudeFolder>(c.folders, folder), .dontAsk = c.dontAsk};
        EXPECT_EQ(allowance.summary(), u8(c.summary));
    }
}

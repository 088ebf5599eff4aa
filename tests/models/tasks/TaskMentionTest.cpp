// A mention waiting for an answer and the list reply that carries it.

#include "models/tasks/TaskMention.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

// The author and the text are sent as explicit nulls, which the first test needs to see them read
// as absent. The failing replies below edit this text by exact match, so its spelling matters
// there.
const QByteArray mentionJson =
    R"({"key":"42","app":"github","wyrle_id":"w1","kind":"issue_comment","title":"Review the copy",)"
    R"("reference":"acme/web#42","scope":"acme/web","url":"https://github.com/acme/web/issues/42",)"
    R"("author_name":null,"text":null,"at":"2025-03-01T10:00:00.250Z"})";

// The second argument goes in as raw JSON and defaults to an empty list, since a reply without
// that member does not decode.
QByteArray mentionsJson(const QByteArray &mention, const QByteArray &incomplete = "[]")
{
    return R"({"mentions":[)" + mention + R"(],"incomplete":)" + incomplete + "}";
}

} // namespace

TEST(TaskMention, ReadsWritesAndIsKnownByAppAndKey)
{
    const auto mention = json::decode<TaskMention>(mentionJson);
    // The key is combined with the app, "github" and "42" giving "github:42", so equal keys from
    // two apps stay apart.
    EXPECT_EQ(mention.id(), u8("github:42"));
    EXPECT_EQ(mention.appDisplayName(), u8("GitHub"));
    EXPECT_EQ(mention.authorName, std::nullopt);
    EXPECT_EQ(mention.text, std::nullopt);
    const QJsonObject written = mention.toJson();
    // Absent values are left out on writing, not written as null. Reading the written object back
    // must still succeed, which the last line of this block relies on.
    EXPECT_FALSE(written.contains(u8("author_name")));
    EXPECT_FALSE(written.contains(u8("text")));
    EXPECT_EQ(json::read<TaskMention>(written, json::Location::root()).url, mention.url);

    TaskMention withText = mention;
    withText.text = u8("can you look?");
    EXPECT_NE(withText, mention);
    TaskMention elsewhere = mention;
    elsewhere.app = u8("jira");
    // An app without a display name of its own falls back to its raw word.
    EXPECT_EQ(elsewhere.appDisplayName(), u8("jira"));
    elsewhere.app = u8("google_drive");
    EXPECT_EQ(elsewhere.appDisplayName(), u8("Google Drive"));
}

// The lists are all or nothing: one entry that does not decode, in either of them, throws for the
// whole reply.
TEST(TaskMention, OneBadMentionOrAMissingListFailsTheReply)
{
    const auto list = json::decode<TaskMentions>(mentionsJson(mentionJson,
        R"([{"app":"notion","reason":"no_comment_access"},{"app":"linear","reason":"partial","unchecked":["ENG"]}])"));
    ASSERT_EQ(list.incomplete.size(), 2);
    // The first entry sends no unchecked list and gets nullopt, which keeps "not told" distinct
    // from an empty list.
    EXPECT_EQ(list.incomplete[0].unchecked, std::nullopt);
    EXPECT_EQ(list.incomplete[1].unchecked, QStringList{u8("ENG")});

    // In order: no incomplete list, a mention without scope, an empty url, an unreadable time, a
    // numeric key, and an incomplete entry without a reason.
    const QByteArray failing[] = {
        R"({"mentions":[]})",
        mentionsJson(QByteArray(mentionJson).replace(R"("scope":"acme/web",)", "")),
        mentionsJson(
            QByteArray(mentionJson).replace(R"("url":"https://github.com/acme/web/issues/42")", R"("url":"")")),
        mentionsJson(QByteArray(mentionJson).replace("2025-03-01T10:00:00.250Z", "yesterday")),
        mentionsJson(QByteArray(mentionJson).replace(R"("key":"42")", R"("key":42)")),
        mentionsJson(mentionJson, R"([{"app":"notion"}])"),
    };
    for (const QByteArray &body : failing)
        EXPECT_THROW(json::decode<TaskMentions>(body), json::JSONError) << body.constData();
}

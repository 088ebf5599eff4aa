#include "viewmodels/chat/ChatReplyLinkage.h"

#include "tests/support/FakeUserDefaults.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/chat/ChatMessageBuilder.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

const QString linkageKey = QStringLiteral("thread_reply_parent_linkage_v1");
const QString linkageThread = QStringLiteral("t1");

void storeLinks(FakeUserDefaults &defaults, const QByteArray &json)
{
    defaults.setJson(linkageKey, QJsonDocument(object(json)));
}

QJsonObject storedLinks(const FakeUserDefaults &defaults)
{
    const auto document = defaults.json(linkageKey);
    return document ? document->object() : QJsonObject{};
}

TEST(ChatReplyLinkage, StoredLinksFillOnlyUnlinkedUserMessagesOfTheirThread)
{
    FakeUserDefaults defaults;
    const QList<ChatMessage> page{userMessage("m1"), agentMessage("m2"), userMessage("m3").replyTo("own"),
        userMessage("m4")};
    EXPECT_EQ(applyStoredReplyLinkage(defaults, linkageThread, page), page);

    storeLinks(defaults, R"({"t1:m1": "p1", "t1:m2": "p2", "t1:m3": "p3", "t2:m4": "p4"})");
    const QList<ChatMessage> linked = applyStoredReplyLinkage(defaults, linkageThread, page);
    EXPECT_EQ(linked.at(0).parentMessageId, u8("p1"));
    EXPECT_EQ(linked.at(1), page.at(1));
    EXPECT_EQ(linked.at(2).parentMessageId, u8("own"));
    EXPECT_EQ(linked.at(3), page.at(3));
}

TEST(ChatReplyLinkage, UnreadableStoreIsEmptyAndReplacedOnWrite)
{
    FakeUserDefaults defaults;
    storeLinks(defaults, R"({"t1:m1": "p1", "t1:m2": 7})");
    const QList<ChatMessage> page{userMessage("m1")};
    EXPECT_EQ(applyStoredReplyLinkage(defaults, linkageThread, page), page);

    persistReplyLinkage(defaults, linkageThread, {userMessage("m3").replyTo("p3"), agentMessage("m4").replyTo("p4")});
    EXPECT_EQ(storedLinks(defaults), object(R"({"t1:m3": "p3"})"));

    defaults.setString(linkageKey, u8("not a dictionary"));
    EXPECT_EQ(applyStoredReplyLinkage(defaults, linkageThread, page), page);
}

TEST(ChatReplyLinkage, PersistAddsAndOverwritesAndAlwaysWrites)
{
    FakeUserDefaults defaults;
    storeLinks(defaults, R"({"t1:m1": "old", "t2:m9": "p9"})");
    persistReplyLinkage(defaults, linkageThread, {userMessage("m1").replyTo("new"), userMessage("m2").replyTo("p2")});
    EXPECT_EQ(storedLinks(defaults), object(R"({"t1:m1": "new", "t1:m2": "p2", "t2:m9": "p9"})"));

    defaults.remove(linkageKey);
    persistReplyLinkage(defaults, linkageThread, {userMessage("m1")});
    EXPECT_TRUE(defaults.contains(linkageKey));
    EXPECT_EQ(storedLinks(defaults), QJsonObject{});
}

TEST(ChatReplyLinkage, CarriesLinksByExactTextAndAuthor)
{
    const QList<ChatMessage> previous{userMessage("old1", "Fix it").by("u1").replyTo("p1"),
        userMessage("old2", "Fix it").by("u1").replyTo("p2"), userMessage("old3", "Other").replyTo("p3")};
    const QList<ChatMessage> fresh{userMessage("n1", "Fix it").by("u1"), userMessage("n2", "Fix it ").by("u1"),
        userMessage("n3", "Fix it").by("u2"), agentMessage("n4", "Fix it").by("u1"),
        userMessage("n5", "Fix it").by("u1").replyTo("mine"), userMessage("n6", "Other")};
    const QList<ChatMessage> carried = carryReplyLinkage(fresh, previous, std::nullopt, std::nullopt);
    EXPECT_EQ(carried.at(0).parentMessageId, u8("p2")) << "the later hint wins";
    for (int i : {1, 2, 3, 5})
        EXPECT_EQ(carried.at(i), fresh.at(i)) << i;
    EXPECT_EQ(carried.at(4).parentMessageId, u8("mine"));
}

TEST(ChatReplyLinkage, PendingParentNeedsAnAuthor)
{
    const QList<ChatMessage> fresh{userMessage("s", "Fix it").by("u1")};
    const ChatMessage pending = userMessage("local", "Fix it").replyTo("p1");
    EXPECT_EQ(carryReplyLinkage(fresh, {}, pending, u8("u1")).at(0).parentMessageId, u8("p1"));
    EXPECT_EQ(carryReplyLinkage(fresh, {}, pending, std::nullopt), fresh);
    // The pending message's hint overrides one from the list.
    const QList<ChatMessage> previous{userMessage("old", "Fix it").by("u1").replyTo("p0")};
    EXPECT_EQ(carryReplyLinkage(fresh, previous, pending, u8("u1")).at(0).parentMessageId, u8("p1"));
}

TEST(ChatReplyLinkage, PreviewText)
{
    struct Case
    {
        const char *name;
        QString content;
        QString preview;
    };
    const QString hundred(100, QLatin1Char('x'));
    const QString flag = u8("🇫🇷");
    const QList<Case> cases{
        {"newline", u8("a\nb"), u8("a b")},
        {"blanks and tabs trimmed", u8(" \t a \t"), u8("a")},
        {"empty", {}, u8("message")},
        {"only markup", u8("<thought>hmm</thought>"), u8("message")},
        {"100 characters", hundred, hundred},
        {"101 characters", hundred + u8("y"), hundred + u8("…")},
        {"counted as a person does", flag.repeated(101), flag.repeated(100) + u8("…")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(replyParentPreviewText(agentMessage("p", c.content)), c.preview) << c.name;
}

TEST(ChatReplyLinkage, PreviewsOnlyNewParentsFoundInTheList)
{
    const QList<ChatMessage> list{agentMessage("p1", "First answer"), agentMessage("p2", "Second"),
        userMessage("r1").replyTo("p1"), userMessage("r2").replyTo("p2"), userMessage("r3").replyTo("gone")};
    const QHash<QString, QString> previews
        = updatedReplyParentPreviews(list, userMessage("local").replyTo("r1"), {{u8("p2"), u8("kept")}});
    const QHash<QString, QString> expected{{u8("p1"), u8("First answer")}, {u8("p2"), u8("kept")}, {u8("r1"), u8("Hello")}};
    EXPECT_EQ(previews, expected);

    // The pending message is never a parent.
    const ChatMessage pending = userMessage("local", "Mine");
    EXPECT_TRUE(updatedReplyParentPreviews({userMessage("r").replyTo("local")}, pending, {}).isEmpty());
}

} // namespace
} // namespace quorell::test

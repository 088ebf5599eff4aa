/*
 * Checks how reply links, from a user message to its parent, outlive pages that no longer name the
 * parent. persistReplyLinkage writes links into one JSON value of the user defaults and
 * applyStoredReplyLinkage fills them back into a list, while carryReplyLinkage takes them over
 * from an earlier list by text and author, without the store. The preview functions turn parents
 * into short texts. Tests write raw JSON to set up older or damaged values and read results
 * through storedParents, which depends on the apply function.
 */
#include "viewmodels/chat/ChatReplyLinkage.h"

#include "tests/support/FakeUserDefaults.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/chat/ChatMessageBuilder.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Tests read and write the store directly under this key, so it has to equal the one the code
// under test uses.
const QString linkageKey = QStringLiteral("thread_reply_parent_linkage_v1");
const QString linkageThread = QStringLiteral("t1");
const std::optional<QString> linkageAccount = QStringLiteral("uid-1");
const std::optional<QString> otherLinkageAccount = QStringLiteral("uid-2");

// Bypasses persistReplyLinkage, so a test can put in place values that it would not write itself.
void storeLinks(FakeUserDefaults &defaults, const QByteArray &json)
{
    defaults.setJson(linkageKey, QJsonDocument(object(json)));
}

QJsonObject storedLinks(const FakeUserDefaults &defaults)
{
    // A missing value reads as an empty object, so lookups and comparisons need no separate case
    // for it.
    const auto document = defaults.json(linkageKey);
    return document ? document->object() : QJsonObject{};
}

// The parent each message of the list gets from the store, "-" for none.
QString storedParents(const FakeUserDefaults &defaults, const std::optional<QString> &account, const QString &threadId,
    const QList<ChatMessage> &messages)
{
    // Goes through the real reading path, so a message that already has a parent shows its own and
    // not a stored one.
    QStringList parents;
    for (const ChatMessage &message : applyStoredReplyLinkage(defaults, account, threadId, messages))
        parents << message.parentMessageId.value_or(QStringLiteral("-"));
    return parents.join(QLatin1Char(' '));
}

TEST(ChatReplyLinkage, StoredLinksFillOnlyUnlinkedUserMessagesOfTheirAccountAndThread)
{
    FakeUserDefaults defaults;
    // One message for each rule: m1 can be filled, m2 is not from the user, m3 has a parent of its
    // own, and m4 is linked only under another thread or another account.
    const QList<ChatMessage> page{userMessage("m1"), agentMessage("m2"), userMessage("m3").replyTo("own"),
        userMessage("m4")};
    EXPECT_EQ(applyStoredReplyLinkage(defaults, linkageAccount, linkageThread, page), page);

    persistReplyLinkage(defaults, linkageAccount, linkageThread,
        {userMessage("m1").replyTo("p1"), userMessage("m3").replyTo("p3")});
    persistReplyLinkage(defaults, linkageAccount, u8("t2"), {userMessage("m4").replyTo("p4")});
    persistReplyLinkage(defaults, otherLinkageAccount, linkageThread, {userMessage("m4").replyTo("theirs")});
    const QList<ChatMessage> linked = applyStoredReplyLinkage(defaults, linkageAccount, linkageThread, page);
    EXPECT_EQ(linked.at(0).parentMessageId, u8("p1"));
    EXPECT_EQ(linked.at(1), page.at(1));
    EXPECT_EQ(linked.at(2).parentMessageId, u8("own"));
    EXPECT_EQ(linked.at(3), page.at(3));
    // The same page read for the other account finds only that account's link for m4. The "own" of
    // m3 comes from the message itself.
    EXPECT_EQ(storedParents(defaults, otherLinkageAccount, linkageThread, page), u8("- - own theirs"));

    // A screen without an account neither reads nor stores links.
    EXPECT_EQ(applyStoredReplyLinkage(defaults, std::nullopt, linkageThread, page), page);
    const QJsonObject before = storedLinks(defaults);
    persistReplyLinkage(defaults, std::nullopt, linkageThread, {userMessage("m9").replyTo("p9")});
    EXPECT_EQ(storedLinks(defaults), before);
}

TEST(ChatReplyLinkage, OlderReadersFindNoneOfTheAccountsLinksAndKeepTheirOwn)
{
    FakeUserDefaults defaults;
    // A key of thread and message joined by a colon is a link stored without an account.
    storeLinks(defaults, R"({"t2:m9": "p9"})");
    persistReplyLinkage(defaults, linkageAccount, linkageThread, {userMessage("m1").replyTo("p1")});
    const QJsonObject stored = storedLinks(defaults);
    EXPECT_EQ(stored.value(u8("t2:m9")), u8("p9"));
    // Whoever reads the value as a dictionary of strings must still be able to, so the account's
    // links have to be stored as strings too. Their keys hold no colon, so they cannot be taken
    // for a link of the form "t2:m9".
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        EXPECT_TRUE(it.value().isString()) << it.key().toStdString();
        if (it.key() != u8("t2:m9")) {
            EXPECT_FALSE(it.key().contains(QLatin1Char(':'))) << it.key().toStdString();
        }
    }

    // An older writer adds its links beside the account's and keeps them.
    QJsonObject written = stored;
    // The two forms live side by side: m1 is found through the account's links and m2 through the
    // colon key.
    written.insert(u8("t1:m2"), u8("p2"));
    defaults.setJson(linkageKey, QJsonDocument(written));
    EXPECT_EQ(storedParents(defaults, linkageAccount, linkageThread, {userMessage("m1"), userMessage("m2")}),
        u8("p1 p2"));
}

TEST(ChatReplyLinkage, LinksWithoutAnAccountAreReadUntilAnAccountStoresThem)
{
    FakeUserDefaults defaults;
    storeLinks(defaults, R"({"t1:m1": "p1", "t1:m2": "p2", "t2:m9": "p9"})");
    const QList<ChatMessage> page{userMessage("m1"), userMessage("m2")};
    // Links without an account belong to nobody in particular, so both accounts see them.
    EXPECT_EQ(storedParents(defaults, linkageAccount, linkageThread, page), u8("p1 p2"));
    EXPECT_EQ(storedParents(defaults, otherLinkageAccount, linkageThread, page), u8("p1 p2"));

    // The account's own link wins, and takes the place of the old one.
    persistReplyLinkage(defaults, linkageAccount, linkageThread, {userMessage("m1").replyTo("new")});
    EXPECT_EQ(storedParents(defaults, linkageAccount, linkageThread, page), u8("new p2"));
    // Storing m1 for the first account removed the shared t1:m1, so the other account now gets
    // nothing for it. The links t1:m2 and t2:m9 were not stored again and stay.
    EXPECT_EQ(storedParents(defaults, otherLinkageAccount, linkageThread, page), u8("- p2"));
    EXPECT_FALSE(storedLinks(defaults).contains(u8("t1:m1")));
    EXPECT_EQ(storedLinks(defaults).value(u8("t2:m9")), u8("p9"));
}

TEST(ChatReplyLinkage, UnreadableStoreIsEmptyAndReplacedOnWrite)
{
    FakeUserDefaults defaults;
    // A single value that is not a string makes the whole dictionary unreadable, so even the
    // well-formed t1:m1 gives no parent.
    storeLinks(defaults, R"({"t1:m1": "p1", "t1:m2": 7})");
    const QList<ChatMessage> page{userMessage("m1"), userMessage("m3")};
    EXPECT_EQ(applyStoredReplyLinkage(defaults, linkageAccount, linkageThread, page), page);

    persistReplyLinkage(defaults, linkageAccount, linkageThread,
        {userMessage("m3").replyTo("p3"), agentMessage("m4").replyTo("p4")});
    // One key is left after the write: the two colon entries are gone and not merged with the new
    // link.
    EXPECT_EQ(storedLinks(defaults).keys().size(), 1);
    EXPECT_EQ(storedParents(defaults, linkageAccount, linkageThread, page), u8("- p3"));

    // Unreadable account links: the old ones still read, the account's are
    // replaced by the next it stores.
    storeLinks(defaults, R"({"t1:m1": "p1", "by_account": "[[\"uid-1\", \"t1\", \"m3\"]]"})");
    // The nested entry names account, thread and message but no parent, so m3 gets none. The
    // damage stays within the account's part, and m1 is still filled from the colon key.
    EXPECT_EQ(storedParents(defaults, linkageAccount, linkageThread, page), u8("p1 -"));
    persistReplyLinkage(defaults, linkageAccount, linkageThread, {userMessage("m3").replyTo("p3")});
    EXPECT_EQ(storedParents(defaults, linkageAccount, linkageThread, page), u8("p1 p3"));

    defaults.setString(linkageKey, u8("not a dictionary"));
    EXPECT_EQ(applyStoredReplyLinkage(defaults, linkageAccount, linkageThread, page), page);
}

TEST(ChatReplyLinkage, PersistWritesOnlyWhenTheStoredValueChanges)
{
    FakeUserDefaults defaults;
    // A message without a parent gives nothing to store, and the key is not even created.
    persistReplyLinkage(defaults, linkageAccount, linkageThread, {userMessage("m1")});
    EXPECT_FALSE(defaults.contains(linkageKey));

    persistReplyLinkage(defaults, linkageAccount, linkageThread,
        {userMessage("m1").replyTo("p1"), userMessage("m2").replyTo("p2")});
    // Stored indented: any write stores it compact.
    const QByteArray indented = defaults.json(linkageKey)->toJson(QJsonDocument::Indented);
    // The indentation serves as a marker: a write would produce compact JSON even for equal links,
    // so unchanged bytes prove that none took place.
    defaults.setData(linkageKey, indented);
    // An empty list, a message without a link, and the stored links in reverse order; the last
    // shows that order alone does not count as a change.
    for (const QList<ChatMessage> &list : {QList<ChatMessage>{}, QList<ChatMessage>{userMessage("m3")},
             QList<ChatMessage>{userMessage("m2").replyTo("p2"), userMessage("m1").replyTo("p1")}}) {
        persistReplyLinkage(defaults, linkageAccount, linkageThread, list);
        EXPECT_EQ(defaults.data(linkageKey), indented) << list.size();
    }

    persistReplyLinkage(defaults, linkageAccount, linkageThread, {userMessage("m1").replyTo("other")});
    EXPECT_NE(defaults.data(linkageKey), indented);
    EXPECT_EQ(storedParents(defaults, linkageAccount, linkageThread, {userMessage("m1"), userMessage("m2")}),
        u8("other p2"));
}

TEST(ChatReplyLinkage, TheStoreKeepsTheNewestLinksOfAllAccounts)
{
    FakeUserDefaults defaults;
    QList<ChatMessage> replies;
    // Fills the store exactly to its limit with m0 as the oldest link, so that each further link
    // pushes one out.
    for (qsizetype i = 0; i < storedReplyLinkLimit; ++i)
        replies << userMessage(QStringLiteral("m%1").arg(i)).replyTo(QStringLiteral("p%1").arg(i));
    persistReplyLinkage(defaults, linkageAccount, linkageThread, replies);
    const QList<ChatMessage> unlinked{userMessage("m0"), userMessage("m1"), userMessage("m2"), userMessage("m3")};
    EXPECT_EQ(storedParents(defaults, linkageAccount, linkageThread, unlinked), u8("p0 p1 p2 p3"));

    // Changing a link makes it the newest; storing an unchanged one does not.
    persistReplyLinkage(defaults, linkageAccount, linkageThread, {userMessage("m1").replyTo("changed")});
    persistReplyLinkage(defaults, otherLinkageAccount, u8("t2"), {userMessage("x").replyTo("px")});
    // These two are unchanged, so they keep their age. If storing them again made them newest, m4
    // would be dropped below instead of m2.
    persistReplyLinkage(defaults, linkageAccount, linkageThread, {replies.at(2), replies.at(3)});
    persistReplyLinkage(defaults, linkageAccount, u8("t2"), {userMessage("y").replyTo("py")});
    // The change moved m1 to the newest end, leaving m0, m2, m3 as the oldest. The link for x then
    // pushed out m0 and the one for y pushed out m2, so m1 and m3 remain. The limit is shared: a
    // link of one account can displace one of another.
    EXPECT_EQ(storedParents(defaults, linkageAccount, linkageThread, unlinked), u8("- changed - p3"));
    EXPECT_EQ(storedParents(defaults, otherLinkageAccount, u8("t2"), {userMessage("x")}), u8("px"));
    EXPECT_EQ(storedParents(defaults, linkageAccount, u8("t2"), {userMessage("y")}), u8("py"));
    const QList<ChatMessage> last{userMessage(QStringLiteral("m%1").arg(storedReplyLinkLimit - 1))};
    EXPECT_EQ(storedParents(defaults, linkageAccount, linkageThread, last),
        QStringLiteral("p%1").arg(storedReplyLinkLimit - 1));
}

TEST(ChatReplyLinkage, CarriesLinksByExactTextAndAuthor)
{
    const QList<ChatMessage> previous{userMessage("old1", "Fix it").by("u1").replyTo("p1"),
        userMessage("old2", "Fix it").by("u1").replyTo("p2"), userMessage("old3", "Other").replyTo("p3")};
    // Only n1 agrees in text, author and role and has no parent yet. n2 differs by a blank at the
    // end, n3 by its author, n4 by its role, and n5 keeps its own parent. n6 has the text of old3,
    // but neither was given an author, so nothing is carried.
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
    // The local message is given no author itself; it is passed as the last argument of the call.
    // Without it the text alone is not enough, and the list comes back unchanged.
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
    // A flag is one character to a reader but four UTF-16 units, so 100 of them fill 400 units. A
    // limit counted in units would cut after 25 flags.
    const QString flag = u8("🇫🇷");
    // Exactly 100 characters stay whole; from 101 on the first 100 are kept and the ellipsis is
    // added to them. Text that is empty once markup is removed becomes "message".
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
    const QHash<QString, QString> previews =
        updatedReplyParentPreviews(list, userMessage("local").replyTo("r1"), {{u8("p2"), u8("kept")}});
    // p1 is new and takes its text from the list, p2 keeps the preview it had rather than
    // "Second", and r1 is there because the pending message replies to it. The parent "gone" is
    // not in the list and gets no entry.
    const QHash<QString, QString> expected{{u8("p1"), u8("First answer")}, {u8("p2"), u8("kept")},
        {u8("r1"), u8("Hello")}};
    EXPECT_EQ(previews, expected);

    // The pending message is never a parent.
    const ChatMessage pending = userMessage("local", "Mine");
    // The reply names the pending message, which is passed separately and is not in the list, so
    // its text must not turn up as a preview.
    EXPECT_TRUE(updatedReplyParentPreviews({userMessage("r").replyTo("local")}, pending, {}).isEmpty());
}

} // namespace
} // namespace quorell::test

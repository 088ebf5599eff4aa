/*
 * Checks the functions that bring single messages, server pages and the user's pending message
 * together into one list. They take lists and return new ones, so the tests need no model, only
 * built messages. The same idea runs through them: a readable copy wins over one that is
 * encrypted, blank or intermediate, and a pending message gives way only to a true server echo.
 * The echo rules are tested by themselves in a table, then through merging into a page and through
 * the reconciling of a displayed list.
 */
#include "viewmodels/chat/ChatMessageMerging.h"

#include "tests/support/TestText.h"
#include "tests/viewmodels/chat/ChatMessageBuilder.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

const QString mergeClientKey = QStringLiteral("client_message_id");

// The id decides, not the text: once a readable copy is listed, a differing one under the same id
// is ignored.
TEST(ChatMessageMerging, ReadableCopyIsNeverOverwritten)
{
    const QList<ChatMessage> list{userMessage("a").at(0), agentMessage("b", "Original").at(1)};
    EXPECT_EQ(upsertMessage(agentMessage("b", "Changed").at(1), list), list);
}

// An entry counts as a readable copy only if it can be shown and has the incoming message's thread
// and role. Otherwise the incoming message takes its place.
TEST(ChatMessageMerging, UnreadableCopyIsReplacedInPlace)
{
    struct Case
    {
        const char *name;
        ChatMessage existing;
    };
    const QList<Case> cases{
        {"encrypted", agentMessage("b", "cipher").encrypted()},
        {"intermediate", agentMessage("b", "Thinking").meta("is_intermediate", true)},
        {"blank", agentMessage("b", " \n ")},
        {"other thread", agentMessage("b", "Done").inThread("t2")},
        {"other role", userMessage("b", "Done")},
    };
    for (const Case &c : cases) {
        // Dated 9, later than "c" at 3, so ordering by time would move it. It must land at the
        // replaced entry's index instead.
        const ChatMessage incoming = agentMessage("b", "Done").at(9);
        // Only the first of two unreadable entries of the id is replaced.
        const QList<ChatMessage> list{userMessage("a").at(0), c.existing, agentMessage("b", "second").at(2).encrypted(),
            userMessage("c").at(3)};
        // The second "b" is unreadable too but stays, so the result still has four entries.
        const QList<ChatMessage> result = upsertMessage(incoming, list);
        EXPECT_EQ(messageIds(result), u8("a b b c")) << c.name;
        EXPECT_EQ(result.at(1), incoming) << c.name;
        EXPECT_EQ(result.at(2).content, QStringLiteral("second")) << c.name;
    }
}

TEST(ChatMessageMerging, InsertsByCreationTimeOnlyWhenEveryoneIsDated)
{
    // Equal dates keep the order of arrival: "n" at 10 goes after both "a" and "b", which are also
    // at 10, and before "c" at 20.
    const QList<ChatMessage> dated{userMessage("a").at(10), agentMessage("b").at(10), userMessage("c").at(20)};
    EXPECT_EQ(messageIds(upsertMessage(userMessage("n").at(10), dated)), u8("a b n c"));
    EXPECT_EQ(messageIds(upsertMessage(userMessage("n").at(5), dated)), u8("n a b c"));
    EXPECT_EQ(messageIds(upsertMessage(userMessage("n").at(30), dated)), u8("a b c n"));
    EXPECT_EQ(messageIds(upsertMessage(userMessage("n"), dated)), u8("a b c n"));

    // One undated entry makes the order by time unreliable, so "n" is appended although its date
    // is the earliest.
    const QList<ChatMessage> oneUndated{userMessage("a").at(10), agentMessage("b"), userMessage("c").at(20)};
    EXPECT_EQ(messageIds(upsertMessage(userMessage("n").at(0), oneUndated)), u8("a b c n"));
    EXPECT_EQ(messageIds(upsertMessage(userMessage("n").at(0), {})), u8("n"));
}

// An echo is a readable user message with another id, but with the same thread, parent, trimmed
// text and author as the pending one. Client ids, if both have one, then decide; otherwise the
// dates do.
TEST(ChatMessageMerging, ServerEchoRules)
{
    // At 100, so the window for a copy runs from 95 to 220, both ends included.
    const ChatMessage pending = userMessage("local", "Ship it").by("u1").at(100);
    const ChatMessage pendingWithClientId = userMessage("local", "Ship it").by("u1").at(100).meta(mergeClientKey, "c1");
    struct Case
    {
        const char *name;
        ChatMessage candidate;
        ChatMessage pending;
        // Stands in for the author when the pending message has none.
        std::optional<QString> currentUser;
        bool echo;
    };
    const std::optional<QString> nobody;
    // Equal client ids hold at any distance: a copy at 5000 matches a message at 100. Different
    // ones fail even at the same second. With an id missing or empty on one side the window
    // decides, so 500 fails and 101 passes. An undated copy passes the window, an undated pending
    // message doesn't. If the pending author is unknown, equal client ids are enough; if it is
    // known, a copy without an author fails even with the same client id.
    const QList<Case> cases{
        {"120 s later", userMessage("s", "Ship it").by("u1").at(220), pending, nobody, true},
        {"120.5 s later", userMessage("s", "Ship it").by("u1").at(220.5), pending, nobody, false},
        {"5 s earlier", userMessage("s", "Ship it").by("u1").at(95), pending, nobody, true},
        {"5.5 s earlier", userMessage("s", "Ship it").by("u1").at(94.5), pending, nobody, false},
        {"undated copy", userMessage("s", "Ship it").by("u1"), pending, nobody, true},
        {"undated pending", userMessage("s", "Ship it").by("u1").at(100), userMessage("local", "Ship it").by("u1"),
            nobody, false},
        {"trimmed text", userMessage("s", "  Ship it\n").by("u1").at(101), pending, nobody, true},
        {"other author", userMessage("s", "Ship it").by("u2").at(101), pending, nobody, false},
        {"copy without author", userMessage("s", "Ship it").at(101), pending, nobody, false},
        {"author from signed-in user", userMessage("s", "Ship it").by("u1").at(101),
            userMessage("local", "Ship it").at(100), u8("u1"), true},
        {"no author, nobody signed in", userMessage("s", "Ship it").by("u1").at(101),
            userMessage("local", "Ship it").at(100), nobody, false},
        {"client id on one side only", userMessage("s", "Ship it").by("u1").at(500), pendingWithClientId, nobody,
            false},
        {"same client id, far apart", userMessage("s", "Ship it").by("u1").at(5000).meta(mergeClientKey, "c1"),
            pendingWithClientId, nobody, true},
        {"same client id, author unknown", userMessage("s", "Ship it").by("u9").meta(mergeClientKey, "c1"),
            userMessage("local", "Ship it").meta(mergeClientKey, "c1"), nobody, true},
        {"same client id, other author", userMessage("s", "Ship it").by("u2").meta(mergeClientKey, "c1"),
            pendingWithClientId, nobody, false},
        {"same client id, no author", userMessage("s", "Ship it").at(100).meta(mergeClientKey, "c1"),
            pendingWithClientId, nobody, false},
        {"other client id", userMessage("s", "Ship it").by("u1").at(100).meta(mergeClientKey, "c2"),
            pendingWithClientId, nobody, false},
        {"empty client id falls back to time", userMessage("s", "Ship it").by("u1").at(101).meta(mergeClientKey, ""),
            pendingWithClientId, nobody, true},
        {"a reply is not the echo of a message", userMessage("s", "Ship it").by("u1").at(101).replyTo("p"), pending,
            nobody, false},
        {"a message is not the echo of a reply", userMessage("s", "Ship it").by("u1").at(101),
            userMessage("local", "Ship it").by("u1").at(100).replyTo("p"), nobody, false},
        {"same parent", userMessage("s", "Ship it").by("u1").at(101).replyTo("p"),
            userMessage("local", "Ship it").by("u1").at(100).replyTo("p"), nobody, true},
        {"encrypted copy", userMessage("s", "Ship it").by("u1").at(101).encrypted(), pending, nobody, false},
        {"agent copy", agentMessage("s", "Ship it").by("u1").at(101), pending, nobody, false},
        {"other thread", userMessage("s", "Ship it").by("u1").at(101).inThread("t2"), pending, nobody, false},
        {"own id", userMessage("local", "Ship it").by("u1").at(101), pending, nobody, false},
        {"other text", userMessage("s", "Ship it!").by("u1").at(101), pending, nobody, false},
        {"agent pending", userMessage("s", "Ship it").by("u1").at(101),
            agentMessage("local", "Ship it").by("u1").at(100), nobody, false},
    };
    // A message with other text stands before the candidate, so the search has to look past the
    // first entry.
    for (const Case &c : cases)
        EXPECT_EQ(hasServerEcho(c.pending, {userMessage("x", "Other").by("u1"), c.candidate}, c.currentUser), c.echo)
            << c.name;
}

// If the page has the echo, it comes back exactly as it was. A different client id makes it
// another send, and the pending message goes in by time: 100 is between 50 and 101.
TEST(ChatMessageMerging, PendingGivesWayToItsEcho)
{
    const ChatMessage pending = userMessage("local", "Ship it").by("u1").at(100).meta(mergeClientKey, "c1");
    const ChatMessage echo = userMessage("s", "Ship it").by("u1").at(101).meta(mergeClientKey, "c1");
    const QList<ChatMessage> page{agentMessage("a").at(50), echo};
    EXPECT_EQ(mergePendingIntoPage(pending, page, std::nullopt), page);

    const ChatMessage otherSend = userMessage("s", "Ship it").by("u1").at(101).meta(mergeClientKey, "c2");
    EXPECT_EQ(messageIds(mergePendingIntoPage(pending, {agentMessage("a").at(50), otherSend}, std::nullopt)),
        u8("a local s"));
}

// An encrypted copy is dropped only if it shares the pending message's client id and thread.
// Readable messages are never dropped as such copies.
TEST(ChatMessageMerging, PendingReplacesItsUnreadableEntryAndDropsEncryptedCopies)
{
    const ChatMessage pending = userMessage("local", "Ship it").by("u1").at(100).meta(mergeClientKey, "c1");
    // Five entries become four. The blank "local" is replaced where it stands and "enc" is
    // dropped. "enc-other" has another client id and "enc-elsewhere" another thread, so both stay.
    // "plain" shares the client id, but its text differs, so it is no echo and stays as well.
    const QList<ChatMessage> page{
        userMessage("local", "").at(100),
        userMessage("enc", "cipher").by("u1").at(101).encrypted().meta(mergeClientKey, "c1"),
        userMessage("enc-other", "cipher").by("u1").at(102).encrypted().meta(mergeClientKey, "c9"),
        userMessage("enc-elsewhere", "cipher").by("u1").at(103).encrypted().meta(mergeClientKey, "c1").inThread("t2"),
        userMessage("plain", "Other text").by("u1").at(104).meta(mergeClientKey, "c1"),
    };
    const QList<ChatMessage> merged = mergePendingIntoPage(pending, page, std::nullopt);
    EXPECT_EQ(messageIds(merged), u8("local enc-other enc-elsewhere plain"));
    EXPECT_EQ(merged.first(), pending);

    // An encrypted pending message keeps the other encrypted copies.
    const ChatMessage encryptedPending = userMessage("local", "cipher").encrypted().meta(mergeClientKey, "c1");
    EXPECT_EQ(mergePendingIntoPage(encryptedPending, page, std::nullopt).size(), page.size());
}

// An agent's message or a blank one can't be shown as pending. Its id is still removed from the
// page, so "p" disappears and nothing takes its place.
TEST(ChatMessageMerging, PendingThatCannotShowOnlyRemovesItsCopies)
{
    const QList<ChatMessage> page{userMessage("a").at(1), agentMessage("p", "old").at(2)};
    EXPECT_EQ(messageIds(mergePendingIntoPage(agentMessage("p", "Hi"), page, u8("u1"))), u8("a"));
    EXPECT_EQ(messageIds(mergePendingIntoPage(userMessage("p", "  \n"), page, u8("u1"))), u8("a"));
    // Without a pending message the page must pass through untouched.
    EXPECT_EQ(mergePendingIntoPage(std::nullopt, page, u8("u1")), page);
}

// Reconciling acts only if the list holds a readable entry with the pending message's id. It never
// adds the message to a list that lacks it.
TEST(ChatMessageMerging, DisplayReconcilesOnlyAListedPending)
{
    const ChatMessage pending = userMessage("local", "Ship it").by("u1").at(100).meta(mergeClientKey, "c1");
    const ChatMessage echo = userMessage("s", "Ship it").by("u1").at(101).meta(mergeClientKey, "c1");
    // Names no author, and is still recognised as a copy by its client id and thread.
    const ChatMessage encryptedCopy = userMessage("enc", "x").at(101).encrypted().meta(mergeClientKey, "c1");

    // Without "local" in the list, the echo and even the encrypted copy stay as they are.
    const QList<ChatMessage> unlisted{echo, encryptedCopy};
    EXPECT_EQ(reconcilePendingForDisplay(unlisted, pending, std::nullopt), unlisted);
    // Listed beside its echo, the pending message goes; listed beside an encrypted copy, the copy
    // goes.
    EXPECT_EQ(messageIds(reconcilePendingForDisplay({pending, echo}, pending, std::nullopt)), u8("s"));
    EXPECT_EQ(messageIds(reconcilePendingForDisplay({pending, encryptedCopy}, pending, std::nullopt)), u8("local"));
    // Not readable in the list: the encrypted copy is all there is to show.
    const QList<ChatMessage> unreadable{userMessage("local", "").at(100), encryptedCopy};
    EXPECT_EQ(reconcilePendingForDisplay(unreadable, pending, std::nullopt), unreadable);
    EXPECT_EQ(reconcilePendingForDisplay(unlisted, std::nullopt, std::nullopt), unlisted);
}

} // namespace
} // namespace quorell::test

/*
 * Checks how the view model's message list keeps messages that the server's pages don't hold yet.
 * A test fills the list with setMessages, hands over a pending, completed or sent-into-run
 * message, then passes pages to withMessagesAwaitingPage and looks at the merged list and at what
 * is still held. A held message is released once a page has a readable copy of it. The fixture's
 * thread, account and cache context are changed before the model is made, while the manager's
 * refused ids and the cache may change later. Calls to the outside are compared through the
 * depCalls log.
 */
#include "tests/support/TestText.h"
#include "tests/viewmodels/chat/ChatMessageBuilder.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatPages.h"
#include "viewmodels/chat/ChatReplyLinkage.h"

namespace quorell::test {
namespace {

// Signs in "u1" for the tests. Messages named "u1" in some lists are message ids and have nothing
// to do with this account.
class ChatMessageListTest : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        ChatViewModelFixture::SetUp();
        // Pending messages here mostly carry no author, so the signed-in user is what a stored
        // copy's author is compared with when no client id decides.
        setCurrentUser(QStringLiteral("u1"));
    }

    // Messages of the view model's thread.
    static MessageBuilder user(QAnyStringView id, QAnyStringView content = u"Ship it")
    {
        // inThread() returns a reference to the temporary builder. Moving from it fills the
        // returned builder before the temporary ends with this statement.
        return std::move(userMessage(id, content).inThread(sessionThread));
    }
    static MessageBuilder agent(QAnyStringView id, QAnyStringView content = u"Done")
    {
        return std::move(agentMessage(id, content).inThread(sessionThread));
    }

    // The list is filled before the caller connects to changed(), so this first fill doesn't show
    // up in the recorded changes.
    ChatContext &modelShowing(const QList<ChatMessage> &messages)
    {
        ChatContext &model = makeContext();
        model.messageList().setMessages(messages);
        return model;
    }
};

// Holding a pending message does two things: it appends the message to the shown list, with one
// change signal, and remembers it until a page brings it back.
TEST_F(ChatMessageListTest, AdoptsThePendingMessageOnce)
{
    ChatContext &model = modelShowing({agent("a1").at(0)});
    QList<ChatViewModel::Field> changes;
    QObject::connect(&model.facade(), &ChatViewModel::changed, [&](ChatViewModel::Field field) { changes << field; });

    const ChatMessage pending = user("local").at(10).meta("client_message_id", "c1");
    model.messageList().holdPendingMessageForPage(pending);
    EXPECT_EQ(messageIds(model.messageList().messages()), u8("a1 local"));
    EXPECT_EQ(model.messageList().pendingMessageAwaitingPage(), pending);
    EXPECT_EQ(changes, QList<ChatViewModel::Field>{ChatViewModel::Field::messages});

    // Without a live session, nothing else is adopted after the first.
    model.messageList().holdPendingMessageForPage(user("other").at(20).message());
    // "other" has its own id and a later date, yet is neither shown nor held: the first pending
    // message keeps its place.
    EXPECT_EQ(messageIds(model.messageList().messages()), u8("a1 local"));
    EXPECT_EQ(model.messageList().pendingMessageAwaitingPage(), pending);
}

// The mark readers keep: a message appended, or older ones put in front,
// keeps the list's rewrites, any other change of the messages counts one,
// setting the same ones none.
TEST_F(ChatMessageListTest, OnlyAnAppendOrAPageInFrontKeepsTheMarkReadersGrowFrom)
{
    ChatContext &model = modelShowing({agent("a1").at(0), user("u2").at(1)});
    QList<ChatViewModel::Field> changes;
    QObject::connect(&model.facade(), &ChatViewModel::changed, [&](ChatViewModel::Field field) { changes << field; });
    ChatMessageList &list = model.messageList();
    // Marks are kept as values and compared later, so each one stands for the list as it was at
    // that moment.
    const ListMark loaded = list.mark();

    list.appendMessage(agent("a3").at(2));
    const ListMark appended = list.mark();
    EXPECT_EQ(messageIds(list.messages()), u8("a1 u2 a3"));
    EXPECT_TRUE(appended.isGrownFrom(loaded));
    EXPECT_EQ(changes, QList<ChatViewModel::Field>{ChatViewModel::Field::messages});

    list.putInFront({agent("a0").at(-1), user("u0").at(-1)});
    const ListMark inFront = list.mark();
    EXPECT_EQ(messageIds(list.messages()), u8("a0 u0 a1 u2 a3"));
    // Two messages, a0 and u0, were put in front since this mark. A reader can shift what it knows
    // by two instead of starting again.
    EXPECT_EQ(inFront.frontOf(appended), 2);
    // Between loaded and now there was an append as well as a page in front. The shift is only
    // told for a page in front alone, so the answer is 0.
    EXPECT_EQ(inFront.frontOf(loaded), 0);
    // Growth means that the old messages still start at the first place, which a page in front
    // breaks.
    EXPECT_FALSE(inFront.isGrownFrom(appended));
    list.appendMessage(agent("a4").at(3));
    // Growth is judged from the mark compared with: a4 came after inFront, so the list has grown
    // from there.
    EXPECT_TRUE(list.mark().isGrownFrom(inFront));
    EXPECT_EQ(list.mark().frontOf(appended), 0);
    // One signal for each of a3, the page in front and a4.
    EXPECT_EQ(changes, QList<ChatViewModel::Field>(3, ChatViewModel::Field::messages));

    const ListMark kept = list.mark();
    // Setting equal messages must leave the mark as it is, or readers would rebuild for nothing.
    list.setMessages(list.messages());
    EXPECT_EQ(list.mark(), kept);
    // The same count of messages, one of them another: not grown.
    QList<ChatMessage> other = list.messages();
    // The list is copied on write, so changing its last entry leaves the model's own messages
    // alone until setMessages.
    other.last() = agent("a4b").at(3);
    list.setMessages(other);
    EXPECT_FALSE(list.mark().isGrownFrom(kept));
    EXPECT_EQ(list.mark().frontOf(kept), 0);
    // A longer list set whole proves nothing either.
    const ListMark rewritten = list.mark();
    // The old messages are an exact prefix of the new list here, and still the mark counts a
    // rewrite: setMessages doesn't report growth.
    list.setMessages(list.messages() + QList<ChatMessage>{agent("a4").at(3)});
    EXPECT_FALSE(list.mark().isGrownFrom(rewritten));
    // Growth has one direction: the earlier mark is not grown from the later one.
    EXPECT_FALSE(loaded.isGrownFrom(appended));
}

// A candidate must be in the model's thread, come from the user, have text after trimming and not
// be refused.
TEST_F(ChatMessageListTest, AdoptsOnlyTheUsersOwnReadyMessage)
{
    struct Case
    {
        const char *name;
        ChatMessage candidate;
    };
    // Each candidate breaks one condition and meets the others, so a failing case points at the
    // check that was lost.
    const QList<Case> cases{
        {"other thread", userMessage("p").inThread("elsewhere")},
        {"agent message", agent("p", "Hi")},
        {"blank", user("p", " \n")},
        {"refused", user("refused")},
    };
    for (const Case &c : cases) {
        // A new model for each case, since an adopted message would block the ones after it.
        ChatContext &model = modelShowing({agent("a1").at(0)});
        manager->records().refusedMessageIds.insert(QStringLiteral("refused"));
        model.messageList().holdPendingMessageForPage(c.candidate);
        EXPECT_EQ(messageIds(model.messageList().messages()), u8("a1")) << c.name;
        EXPECT_FALSE(model.messageList().pendingMessageAwaitingPage()) << c.name;
    }
}

// Where the pending message comes from, by rank: a live session's own, then the one passed in,
// then the thread's first message.
TEST_F(ChatMessageListTest, FallsBackToTheThreadsFirstMessageAndPrefersTheLiveSession)
{
    thread.initialUserMessage = user("initial").at(1).message();
    ChatContext &model = modelShowing({});
    // With no message passed in, the thread's initial message takes its place.
    model.messageList().holdPendingMessageForPage(std::nullopt);
    EXPECT_EQ(messageIds(model.messageList().messages()), u8("initial"));

    // A live session's pending message is adopted even after another one.
    storedSession();
    // The live session's message wins over the argument, so "ignored" appears nowhere. It also
    // replaces the held "initial", which stays in the shown list.
    model.messageList().holdPendingMessageForPage(user("ignored").message());
    EXPECT_EQ(model.messageList().pendingMessageAwaitingPage()->id, QStringLiteral("user-message-1"));
    EXPECT_EQ(messageIds(model.messageList().messages()), u8("initial user-message-1"));
}

// The echo can already be in the list when the pending message arrives. Both carry client id "c1",
// so the stored copy stays alone and nothing is held for a page.
TEST_F(ChatMessageListTest, PendingAlreadyEchoedIsReleasedAtOnce)
{
    const ChatMessage echo = user("stored").by("u1").at(11).meta("client_message_id", "c1");
    ChatContext &model = modelShowing({echo});
    model.messageList().holdPendingMessageForPage(user("local").at(10).meta("client_message_id", "c1").message());
    EXPECT_EQ(model.messageList().messages(), QList<ChatMessage>{echo});
    EXPECT_FALSE(model.messageList().pendingMessageAwaitingPage());
}

// Two messages with the same text are one send only if their client ids agree; otherwise the user
// sent the text twice and both must show.
TEST_F(ChatMessageListTest, PageWithTheEchoShowsOneMessage)
{
    ChatContext &model = modelShowing({});
    model.messageList().holdPendingMessageForPage(user("local").at(10).meta("client_message_id", "c1").message());

    // "c2" is another send, so "local" stays and goes in by time: 10 lies between a1 at 0 and the
    // stored message at 11.
    const QList<ChatMessage> otherSend{agent("a1").at(0),
        user("stored").by("u1").at(11).meta("client_message_id", "c2")};
    EXPECT_EQ(messageIds(model.messageList().withMessagesAwaitingPage(otherSend)), u8("a1 local stored"));
    // The message must still be held here, or the release checked below would prove nothing.
    ASSERT_TRUE(model.messageList().pendingMessageAwaitingPage());

    // With "c1" the page has the echo: it comes back unchanged and the pending message is let go.
    const QList<ChatMessage> echoed{agent("a1").at(0), user("stored").by("u1").at(11).meta("client_message_id", "c1")};
    EXPECT_EQ(model.messageList().withMessagesAwaitingPage(echoed), echoed);
    EXPECT_FALSE(model.messageList().pendingMessageAwaitingPage());
}

// Without client ids, equal text and author count as an echo if the stored date is close enough to
// the pending one.
TEST_F(ChatMessageListTest, EchoByTimeWindowWithoutClientIds)
{
    struct Case
    {
        const char *name;
        double storedAt;
        const char *shown;
    };
    // The pending message is at 10. A copy at 131 is 121 s later, just past the 120 s allowed, so
    // both show; a copy at 6 is 4 s earlier, within the 5 s allowed for clocks that differ, so it
    // replaces the pending one.
    const QList<Case> cases{
        {"121 s after", 131, "local stored"},
        {"4 s before", 6, "stored"},
    };
    for (const Case &c : cases) {
        ChatContext &model = modelShowing({});
        model.messageList().holdPendingMessageForPage(user("local").at(10).message());
        const QList<ChatMessage> page{user("stored").by("u1").at(c.storedAt)};
        EXPECT_EQ(messageIds(model.messageList().withMessagesAwaitingPage(page)), u8(c.shown)) << c.name;
    }
}

// A page may hold a copy that can't be shown. The readable pending message is then displayed in
// its place and stays held, as dropping it would lose the text.
TEST_F(ChatMessageListTest, PendingStandsInForUnreadableCopies)
{
    ChatContext &model = modelShowing({});
    const ChatMessage pending = user("local").at(10).meta("client_message_id", "c1");
    model.messageList().holdPendingMessageForPage(pending);

    // Client id "c1" ties the encrypted copy to the pending message, so the copy is left out
    // rather than shown beside it.
    const QList<ChatMessage> encryptedEcho{
        user("stored", "cipher").by("u1").at(11).encrypted().meta("client_message_id", "c1")};
    EXPECT_EQ(model.messageList().withMessagesAwaitingPage(encryptedEcho), QList<ChatMessage>{pending});
    ASSERT_TRUE(model.messageList().pendingMessageAwaitingPage());

    // The same id with blank text is replaced where it stands, with a2 still after it.
    const QList<ChatMessage> blankOwnId{user("local", "").at(10), agent("a2").at(12)};
    EXPECT_EQ(model.messageList().withMessagesAwaitingPage(blankOwnId),
        (QList<ChatMessage>{pending, agent("a2").at(12)}));
    ASSERT_TRUE(model.messageList().pendingMessageAwaitingPage());
    // An intermediate copy under the same id isn't the final message, so it doesn't release the
    // pending one either.
    const QList<ChatMessage> intermediateOwnId{user("local").at(10).meta("is_intermediate", true)};
    EXPECT_EQ(model.messageList().withMessagesAwaitingPage(intermediateOwnId), QList<ChatMessage>{pending});
    ASSERT_TRUE(model.messageList().pendingMessageAwaitingPage());

    // Its own id with readable text is enough to release it, even without a client id.
    const QList<ChatMessage> readable{user("local").at(10)};
    model.messageList().withMessagesAwaitingPage(readable);
    EXPECT_FALSE(model.messageList().pendingMessageAwaitingPage());
}

// The completed message is matched by id alone: a page's copy with other text releases it too.
TEST_F(ChatMessageListTest, CompletedMessageStaysUntilAPageHoldsIt)
{
    ChatContext &model = modelShowing({});
    const ChatMessage notice = agent("notice", "The worker was lost").at(20);
    model.messageList().holdCompletedMessageForPage(notice);
    // The second message has the same id and is ignored, so the text first held stays.
    model.messageList().holdCompletedMessageForPage(agent("notice", "Replaced?").at(20));
    EXPECT_EQ(model.messageList().completedMessageAwaitingPage(), notice);

    // The notice at 20 goes between the page's messages at 10 and 30, and is still held
    // afterwards.
    EXPECT_EQ(messageIds(model.messageList().withMessagesAwaitingPage({user("u").at(10), agent("later").at(30)})),
        u8("u notice later"));
    EXPECT_EQ(model.messageList().completedMessageAwaitingPage(), notice);
    EXPECT_EQ(messageIds(model.messageList().withMessagesAwaitingPage({agent("notice", "stored").at(20)})),
        u8("notice"));
    EXPECT_FALSE(model.messageList().completedMessageAwaitingPage());
}

// Several sent messages can wait together, and each is released on its own.
TEST_F(ChatMessageListTest, SentIntoRunLeavesOnceAPageRepresentsIt)
{
    ChatContext &model = modelShowing({});
    model.messageList().setSentIntoRunAwaitingPage({user("sent-into-run-c1").at(10).meta("client_message_id", "c1"),
        user("sent-into-run-c2").at(12).meta("client_message_id", "c2"), user("s3").at(14)});

    // The page represents the first message by client id "c1" and the third by its id "s3", whose
    // stored text wins. "c2" is missing, so that message goes in at 12, between 11 and 14, and
    // alone remains held.
    const QList<ChatMessage> page{agent("a1").at(0), user("stored-1").at(11).meta("client_message_id", "c1"),
        user("s3", "stored").at(14)};
    EXPECT_EQ(messageIds(model.messageList().withMessagesAwaitingPage(page)), u8("a1 stored-1 sent-into-run-c2 s3"));
    EXPECT_EQ(messageIds(model.messageList().sentIntoRunAwaitingPage()), u8("sent-into-run-c2"));
}

// Dropping depends on the manager's refused ids: until the id is there, the call changes nothing.
TEST_F(ChatMessageListTest, DropsARefusedPendingMessageAndStoresTheList)
{
    ChatContext &model = modelShowing({agent("a1").at(0)});
    model.messageList().holdPendingMessageForPage(user("local").at(10).message());
    model.messageList().dropRefusedPendingMessage();
    EXPECT_EQ(messageIds(model.messageList().messages()), u8("a1 local")) << "not refused";

    manager->records().refusedMessageIds.insert(QStringLiteral("local"));
    // Clears the earlier calls, so that the log compared below holds only what the drop itself
    // did.
    depCalls.clear();
    model.messageList().dropRefusedPendingMessage();
    EXPECT_EQ(messageIds(model.messageList().messages()), u8("a1"));
    EXPECT_FALSE(model.messageList().pendingMessageAwaitingPage());
    // The shortened list is stored once; otherwise the refused message could come back from the
    // cache.
    EXPECT_EQ(depCalls, QStringList{QStringLiteral("storeMessages %1 1 as uid-1 1").arg(sessionThread)});
}

// Without a cache context there is no account to store under. The message still leaves the screen,
// but nothing is written.
TEST_F(ChatMessageListTest, RefusedPendingWithoutAccountContextIsNotStored)
{
    cacheContext.reset();
    ChatContext &model = modelShowing({});
    model.messageList().holdPendingMessageForPage(user("local").at(10).message());
    manager->records().refusedMessageIds.insert(QStringLiteral("local"));
    model.messageList().dropRefusedPendingMessage();
    EXPECT_TRUE(model.messageList().messages().isEmpty());
    EXPECT_TRUE(stored.isEmpty());
}

// No cache entry and an entry without messages are treated alike: the call answers false, and both
// the shown list and the oldest message id stay as they were.
TEST_F(ChatMessageListTest, EmptyCacheShowsNothing)
{
    ChatContext &model = modelShowing({agent("a1")});
    model.pages().setOldestMessageId(QStringLiteral("a1"));
    EXPECT_FALSE(model.messageList().showCachedMessages());
    cache[sessionThread] = {};
    EXPECT_FALSE(model.messageList().showCachedMessages());
    EXPECT_EQ(messageIds(model.messageList().messages()), u8("a1"));
    EXPECT_EQ(model.pages().oldestMessageId(), QStringLiteral("a1"));
}

// The cache is painted together with what is known beside it: reply links, the held pending
// message and a lost worker's notice.
TEST_F(ChatMessageListTest, PaintsTheCacheWithLinksPendingAndTheLostWorkerNotice)
{
    persistReplyLinkage(defaults, firebaseUserId, sessionThread, {user("u2").replyTo("a1").message()});
    // Another account's link for the same message. It must not be used, so u2's parent has to be
    // "a1" and not "theirs".
    persistReplyLinkage(defaults, QStringLiteral("uid-2"), sessionThread, {user("u2").replyTo("theirs").message()});
    const ChatMessage lost = agent("lost", "The agent's worker was lost")
                                 .at(3)
                                 .meta("is_local_failure", true)
                                 .meta("error_code", "worker_lost");
    // The cached u2 has no parent, so the one found below can only come from the stored links.
    cache[sessionThread] = {agent("a1").at(1), user("u2").at(2), lost};
    ChatContext &model = modelShowing({});
    model.messageList().holdPendingMessageForPage(user("local").at(10).message());
    depCalls.clear();

    EXPECT_TRUE(model.messageList().showCachedMessages());
    EXPECT_EQ(messageIds(model.messageList().messages()), u8("a1 u2 lost local"));
    EXPECT_EQ(model.messageList().messages().at(1).parentMessageId, QStringLiteral("a1"));
    EXPECT_EQ(model.pages().oldestMessageId(), QStringLiteral("a1"));
    // A lost worker's notice is made locally, so painting it also holds it as the completed
    // message; a page without it would otherwise remove it. In the last check a page of a1 alone
    // keeps the notice and the pending message, while u2, held by nobody, goes.
    EXPECT_EQ(model.messageList().completedMessageAwaitingPage(), lost);
    EXPECT_EQ(depCalls,
        (QStringList{QStringLiteral("cachedMessages ") + sessionThread, QStringLiteral("recordEvidence 4 uid-1")}));

    // The notice outlives a page that does not hold it.
    EXPECT_EQ(messageIds(model.messageList().withMessagesAwaitingPage({agent("a1").at(1)})), u8("a1 lost local"));
}

// A list is reported if at least one message in it confirms something. Errors and intermediate
// steps don't, a proper answer or a user's message does.
TEST_F(ChatMessageListTest, ReportsOnlyMessagesThatConfirmSomething)
{
    ChatContext &model = makeContext();
    QList<QList<ChatMessage>> reported;
    model.setOnPersistedMessages([&](const QList<ChatMessage> &messages) { reported << messages; });

    const ChatMessage failedReply = agent("e1", "Failed").meta("is_error", true);
    model.messageList().reportPersistedMessages({failedReply, agent("step").meta("is_intermediate", true)});
    EXPECT_TRUE(reported.isEmpty());

    // One real answer is enough, and the list is then reported whole, with the failed reply still
    // in it.
    const QList<ChatMessage> withReply{failedReply, agent("a1", "Here it is")};
    model.messageList().reportPersistedMessages(withReply);
    model.messageList().reportPersistedMessages({user("u1")});
    EXPECT_EQ(reported, (QList<QList<ChatMessage>>{withReply, {user("u1")}}));
}

// The user's message would be reported with an account, so the missing account alone keeps the
// callback silent.
TEST_F(ChatMessageListTest, ScreenWithoutAccountReportsNothing)
{
    firebaseUserId.reset();
    ChatContext &model = makeContext();
    bool reported = false;
    model.setOnPersistedMessages([&](const QList<ChatMessage> &) { reported = true; });
    model.messageList().reportPersistedMessages({user("u1")});
    EXPECT_FALSE(reported);
}

} // namespace
} // namespace quorell::test

/*
 * Drives the chat page's late-message loop through scripted dependencies and checks the exact
 * calls it makes. The fixture parks each ask and each start in a list of completions; a test
 * finishes the newest one and pumps events, so it decides what happens between two steps. A full
 * round is an ask, a look at the message's author, a start, an invalidation, a reload of the
 * newest page and a further ask. The recorded calls in depCalls, filtered by lateCalls(), are what
 * the tests compare.
 */
#include "api/client/APIError.h"
#include "tests/support/TaskOutcome.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatPages.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Packs the status as a thrown APIError would arrive, ready for fail() on a held ask or start.
std::exception_ptr lateHttpError(int status)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{status, std::nullopt}));
}

// Without an id the answer means there is no late message to start. The role is fixed because
// start() spells role-1 in the line it expects.
TurnsAPI::LateMessageResponse lateMessage(const std::optional<QString> &messageId)
{
    return TurnsAPI::LateMessageResponse{.messageId = messageId, .roleId = QStringLiteral("role-1")};
}

// Every ask and every start waits until the test answers it; a reload of
// the newest page answers an empty page at once.
class LateMessages : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        ChatViewModelFixture::SetUp();
        // The completion is listed before the coroutine waits on it, so after pumping events
        // asks.last() belongs to the newest ask.
        scripts.loadLateMessage = [this](QString, QString) -> QCoro::Task<TurnsAPI::LateMessageResponse> {
            SharedCompletion<TurnsAPI::LateMessageResponse> answer = held<TurnsAPI::LateMessageResponse>();
            asks.append(answer);
            co_return co_await answer.wait();
        };
        scripts.startLateMessage = [this](QString, QString, std::optional<QString>, QString) -> QCoro::Task<void> {
            SharedCompletion<void> answer = held<void>();
            starts.append(answer);
            co_await answer.wait();
        };
        scripts.loadMessages = [](QString, int, std::optional<QString>) -> QCoro::Task<QList<ChatMessage>> {
            co_return QList<ChatMessage>{};
        };
        // Late messages are the signed-in person's own unless a test says otherwise.
        setCurrentUser(QStringLiteral("user-1"));
        // lateAuthor is read when the load runs, so a test may change it after SetUp and still
        // decide whose message comes back.
        scripts.loadMessage = [this](QString messageId) -> QCoro::Task<ChatMessage> {
            ChatMessage message;
            message.id = messageId;
            message.threadId = sessionThread;
            message.role = QStringLiteral("user");
            message.content = QStringLiteral("Are you there?");
            message.authorId = lateAuthor;
            co_return message;
        };
    }

    // Asks for the late message and waits for the ask to go out.
    ChatContext &askedOnce()
    {
        ChatContext &model = makeContext();
        model.pages().startLateMessageIfNeeded();
        pumpEvents();
        return model;
    }

    // Needs an ask that has already gone out, since it takes the last entry of the list. Pumping
    // afterwards lets the loop run on to its next wait.
    void answerAsk(const std::optional<QString> &messageId)
    {
        asks.last().finish(lateMessage(messageId));
        pumpEvents();
    }

    // The default error is a null exception pointer, which finishes the start normally; any other
    // makes it fail.
    void answerStart(std::exception_ptr error = {})
    {
        if (error)
            starts.last().fail(std::move(error));
        else
            starts.last().finish();
        pumpEvents();
    }

    // Leaves out the cache, evidence and single-message lines, so that tests compare only the
    // loop's own steps. The space ending "loadMessage " matters: without it the prefix would also
    // drop the "loadMessages" lines that reload() looks for.
    QStringList lateCalls() const
    {
        QStringList lines;
        for (const QString &line : depCalls)
            if (!line.startsWith(QLatin1String("recordEvidence")) && !line.startsWith(QLatin1String("storeMessages"))
                && !line.startsWith(QLatin1String("cachedMessages")) && !line.startsWith(QLatin1String("loadMessage ")))
                lines << line;
        return lines;
    }

    // These builders spell whole recorded lines, so a comparison also checks the thread, message
    // and role that were passed, not just which call was made.
    QString ask() const { return QStringLiteral("loadLateMessage %1 uid-1").arg(sessionThread); }
    QString start(const QString &messageId) const
    {
        return QStringLiteral("startLateMessage %1 %2 role-1 uid-1").arg(sessionThread, messageId);
    }
    QString invalidate() const { return QStringLiteral("invalidateThreadLoads ") + sessionThread; }
    QString reload() const { return QStringLiteral("loadMessages %1 20 -").arg(sessionThread); }

    // Both lists only grow unless a test clears them, so answered entries stay in front of the
    // newest one.
    QList<SharedCompletion<TurnsAPI::LateMessageResponse>> asks;
    QList<SharedCompletion<void>> starts;
    // Matches the user set in SetUp, so by default a late message may be started.
    std::optional<QString> lateAuthor{QStringLiteral("user-1")};
};

TEST_F(LateMessages, AStartedLateMessageReloadsThePageWhichAsksAgain)
{
    askedOnce();
    answerAsk(QStringLiteral("late-1"));
    EXPECT_EQ(lateCalls(), (QStringList{ask(), start(QStringLiteral("late-1"))}));

    answerStart();

    // The applied page asks again itself.
    EXPECT_EQ(lateCalls(), (QStringList{ask(), start(QStringLiteral("late-1")), invalidate(), reload(), ask()}));
}

// The author decides: user-1 is signed in, so a message by user-2 or by nobody is looked up but
// not started.
TEST_F(LateMessages, OnlyTheSignedInPersonsOwnMessageStartsATurn)
{
    const struct
    {
        const char *name;
        std::optional<QString> author;
        bool starts;
    } cases[] = {
        {"mine", QStringLiteral("user-1"), true},
        {"another person's", QStringLiteral("user-2"), false},
        {"no author", std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The old screen goes before the lists are cleared, so nothing it does on its way out is
        // counted in the next case.
        vm.reset();
        depCalls.clear();
        asks.clear();
        starts.clear();
        lateAuthor = c.author;
        askedOnce();
        answerAsk(QStringLiteral("late-1"));
        EXPECT_TRUE(depCalls.contains(QStringLiteral("loadMessage late-1")));
        EXPECT_EQ(lateCalls().contains(start(QStringLiteral("late-1"))), c.starts);
        // The other cases leave starts empty, and answerStart() would then have no last entry to
        // finish.
        if (c.starts)
            answerStart();
    }

    // A message already loaded is judged without a request.
    vm.reset();
    depCalls.clear();
    // A fetched copy would now come back as another person's and be turned down, so the start
    // below shows that the loaded copy was judged.
    lateAuthor = QStringLiteral("user-2");
    ChatContext &model = makeContext();
    ChatMessage mine;
    mine.id = QStringLiteral("late-2");
    mine.threadId = sessionThread;
    mine.role = QStringLiteral("user");
    mine.content = QStringLiteral("Still there?");
    mine.authorId = QStringLiteral("user-1");
    model.messageList().setMessages({mine});
    model.pages().startLateMessageIfNeeded();
    pumpEvents();
    answerAsk(QStringLiteral("late-2"));
    EXPECT_FALSE(depCalls.contains(QStringLiteral("loadMessage late-2")));
    EXPECT_TRUE(lateCalls().contains(start(QStringLiteral("late-2"))));
}

// Three requests make two asks: the first is in flight, and the other two are remembered together
// as one that goes out when it ends.
TEST_F(LateMessages, AsksWhileOneRunsFoldIntoOneMoreAsk)
{
    ChatContext &model = askedOnce();
    model.pages().startLateMessageIfNeeded();
    model.pages().startLateMessageIfNeeded();
    pumpEvents();
    EXPECT_EQ(lateCalls(), QStringList{ask()});

    answerAsk(std::nullopt);
    EXPECT_EQ(lateCalls(), (QStringList{ask(), ask()}));

    // Nothing asked meanwhile: the task ends, and a later ask goes out again.
    answerAsk(std::nullopt);
    EXPECT_EQ(lateCalls().size(), 2);
    model.pages().startLateMessageIfNeeded();
    pumpEvents();
    EXPECT_EQ(lateCalls().size(), 3);
}

// Only the latest refused id is held back. Here late-1 is refused and skipped, then late-2 is
// refused and takes its place, so late-1 may start again.
TEST_F(LateMessages, ARefusedMessageIsNotStartedAgainUntilAnotherIsRefused)
{
    ChatContext &model = askedOnce();
    answerAsk(QStringLiteral("late-1"));
    answerStart(lateHttpError(400));
    // Refused, and the thread's messages reloaded all the same.
    EXPECT_EQ(lateCalls(), (QStringList{ask(), start(QStringLiteral("late-1")), invalidate(), reload(), ask()}));

    // The ask sent by the reloaded page is still waiting, and the next answer goes to that one.
    // Clearing the calls leaves only what the answer causes.
    depCalls.clear();
    answerAsk(QStringLiteral("late-1"));
    EXPECT_EQ(lateCalls(), QStringList{});

    // Skipping late-1 ended the loop, so a new ask is needed before late-2 can be answered.
    model.pages().startLateMessageIfNeeded();
    pumpEvents();
    answerAsk(QStringLiteral("late-2"));
    answerStart(lateHttpError(400));
    depCalls.clear();
    answerAsk(QStringLiteral("late-1"));
    EXPECT_EQ(lateCalls(), QStringList{start(QStringLiteral("late-1"))});
}

// A 500 differs from the 400 of a refusal: the round stops without invalidating or reloading. The
// request made while it ran must still go out, which gives two asks.
TEST_F(LateMessages, AFailedAskOrStartReloadsNothingButServesAnAskMeanwhile)
{
    for (const bool startFails : {false, true}) {
        SCOPED_TRACE(startFails);
        depCalls.clear();
        ChatContext &model = askedOnce();
        if (startFails) {
            answerAsk(QStringLiteral("late-1"));
            // Made while the start is running, to show that requests are remembered during that
            // step as well as during the ask.
            model.pages().startLateMessageIfNeeded();
            answerStart(lateHttpError(500));
        } else {
            model.pages().startLateMessageIfNeeded();
            asks.last().fail(lateHttpError(500));
            pumpEvents();
        }

        EXPECT_FALSE(lateCalls().contains(invalidate()));
        EXPECT_FALSE(lateCalls().contains(reload()));
        EXPECT_EQ(lateCalls().count(ask()), 2);
    }
}

TEST_F(LateMessages, SomethingToSendOrTheScreenGoingMeanwhileStartsAndReloadsNothing)
{
    struct Case
    {
        const char *name;
        bool screenGoes;
        bool duringStart;
    };
    QueuedMessage queued;
    queued.id = QUuid::createUuid();
    queued.content = QueuedMessage::Text{QStringLiteral("Next"), {}};
    // The screen goes with its account's session: an answer that lands
    // after it must not start, reload or ask anything for anybody.
    const QList<Case> cases{
        {"a message queued", false, false},
        {"the screen went", true, false},
        {"the screen went while starting", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        depCalls.clear();
        ChatContext &model = askedOnce();
        // Answering the ask here moves the loop on to its start, so the screen then goes during
        // that step.
        if (c.duringStart)
            answerAsk(QStringLiteral("late-1"));
        if (c.screenGoes) {
            // The context came from this screen, so only the other branch goes on using model.
            vm.reset();
        } else {
            manager->records().setQueuedMessages({{sessionThread, {queued}}});
            model.pages().startLateMessageIfNeeded();
        }
        if (c.duringStart)
            answerStart();
        else
            answerAsk(QStringLiteral("late-1"));
        pumpEvents();

        // Nor is the ask made meanwhile served.
        EXPECT_EQ(lateCalls(),
            (c.duringStart ? QStringList{ask(), start(QStringLiteral("late-1"))} : QStringList{ask()}));
        // The queue belongs to the manager, which outlives the screen; left in place, it would
        // keep the next case from asking.
        manager->records().setQueuedMessages({});
    }
}

TEST_F(LateMessages, NothingIsAskedWhileSomethingIsSentOrWithoutAnAccount)
{
    struct Case
    {
        const char *name;
        // Runs after the screen is made, so it is the state at the moment of the request that
        // counts.
        std::function<void()> arrange;
    };
    QueuedMessage queued;
    queued.id = QUuid::createUuid();
    queued.content = QueuedMessage::Text{QStringLiteral("Next"), {}};
    const QList<Case> cases{
        {"a turn is sending", [this] { storedSession(); }},
        {"a message is queued",
            [this, queued] {
                manager->records().setQueuedMessages({{sessionThread, {queued}}});
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        depCalls.clear();
        ChatContext &model = makeContext();
        c.arrange();

        model.pages().startLateMessageIfNeeded();
        pumpEvents();

        EXPECT_EQ(lateCalls(), QStringList{});
        // The session and the queue sit in the manager, so each case must remove both or it would
        // block the next one for the wrong reason.
        vm.reset();
        manager->registry().setSessions({});
        manager->records().setQueuedMessages({});
    }

    // A screen made for no account never asks.
    firebaseUserId.reset();
    ChatContext &model = makeContext();
    model.pages().startLateMessageIfNeeded();
    pumpEvents();
    EXPECT_EQ(lateCalls(), QStringList{});
}

// The fixture still holds the completion after the screen is gone, so the answer can land late;
// the first ask must remain the only call.
TEST_F(LateMessages, AScreenClosedDuringTheAskStartsNothing)
{
    askedOnce();
    vm.reset();
    answerAsk(QStringLiteral("late-1"));

    EXPECT_EQ(lateCalls(), QStringList{ask()});
}

} // namespace
} // namespace quorell::test

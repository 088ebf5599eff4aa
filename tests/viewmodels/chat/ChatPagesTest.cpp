/*
 * Drives the paging of a chat screen while the test decides when, and in what order, its page
 * loads finish. Each load leaves an unanswered completion in pageAnswers, and answerPage or
 * failPage settles one by its index and pumps events so that the waiting coroutine runs on before
 * the expectations. Indexes count the requests since the list was last cleared, across first
 * pages, reloads and older pages alike, so a test that loops over cases with fixed indexes has to
 * clear the list first. Calls to the dependencies are read back from depCalls, and the resulting
 * state from pages() and messageList().
 */
#include "api/client/APIError.h"
#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/error/AreaError.h"
#include "tests/support/TaskOutcome.h"
#include "tests/viewmodels/chat/ChatMessageBuilder.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "tests/support/LogCapture.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatPages.h"
#include "viewmodels/chat/ChatReplyLinkage.h"
#include "services/streaming/ThreadTurnSender.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// count messages of the session thread, ids prefix1 ... prefixN, oldest first.
QList<ChatMessage> pagesOf(const QString &prefix, int count)
{
    QList<ChatMessage> page;
    for (int i = 1; i <= count; ++i) {
        ChatMessage message;
        // Numbering starts at 1 with the oldest message, so the cursor expected after a page is
        // its prefix followed by 1: pagesOf("n", 20) runs from n1 to n20 and leaves n1 as the
        // oldest.
        message.id = prefix + QString::number(i);
        message.threadId = sessionThread;
        message.role = QStringLiteral("assistant");
        // The text is derived from the id, so a preview can be traced to its parent: n1 reads
        // "Answer n1".
        message.content = QStringLiteral("Answer ") + message.id;
        page.append(message);
    }
    return page;
}

// A load the platform reports as cancelled (URL error -999), not our own Cancelled.
class PagesCancelledTransfer final : public AreaError<>
{
public:
    // This is an AreaError and not a Cancelled, and the two are told apart: when the first load
    // ends with this one the opening journey stays pending, while Cancelled ends it as "left".
    QString typeName() const override { return QStringLiteral("URLError"); }
    QString message() const override { return QStringLiteral("cancelled"); }
    qint64 errorCode() const override { return -999; }
};

// Packs the status into an exception_ptr without throwing, which is the form failPage passes on to
// the waiting load. Reloads tell 404 from 500, so the status matters to the caller.
std::exception_ptr pagesHttpError(int status)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{status, std::nullopt}));
}

// Every page request waits until the test answers it; the cursors asked for
// are in depCalls.
class MessagePages : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, so nothing it does can replace the two scripts assigned
        // below.
        ChatViewModelFixture::SetUp();
        scripts.loadMessages = [this](QString, int, std::optional<QString>) -> QCoro::Task<QList<ChatMessage>> {
            SharedCompletion<QList<ChatMessage>> answer = held<QList<ChatMessage>>();
            // The list and the coroutine frame hold handles to the same completion: settling the
            // list's entry resumes this coroutine. The frame keeps its own handle, so clearing
            // pageAnswers between cases does not pull the completion away from a load that is
            // still waiting.
            pageAnswers.append(answer);
            co_return co_await answer.wait();
        };
        // Late messages are not this suite's business: there never is one.
        scripts.loadLateMessage = [](QString, QString) -> QCoro::Task<TurnsAPI::LateMessageResponse> {
            co_return TurnsAPI::LateMessageResponse{};
        };
    }

    // Answers the request made index-th (from 0).
    void answerPage(int index, const QList<ChatMessage> &page)
    {
        // The request must have been made already, as the index is not checked here. Finishing
        // only settles the completion; the events pumped afterwards let the load apply its page,
        // so callers can check the state as soon as this returns.
        pageAnswers[index].finish(page);
        pumpEvents();
    }

    void failPage(int index, std::exception_ptr error)
    {
        // Takes any exception, cancellations included, and follows the same index rule as
        // answerPage.
        pageAnswers[index].fail(std::move(error));
        pumpEvents();
    }

    // A first page of count messages applied; the list shown is that page.
    ChatContext &openedWithPage(int count)
    {
        ChatContext &model = makeContext();
        model.pages().loadInitialMessages();
        // The newest request is the one just made, whatever the list held before. Where it was
        // empty, this page is index 0 and the next request a test makes is index 1, the number
        // many tests below rely on.
        answerPage(int(pageAnswers.size()) - 1, pagesOf(QStringLiteral("n"), count));
        // What the message list shows of a plain page, whoever merges it.
        model.messageList().setMessages(pagesOf(QStringLiteral("n"), count));
        return model;
    }

    // Opens the conversation journey this screen ends.
    void beginOpening(ChatContext &model)
    {
        // The journey has to begin before its interval is looked up, otherwise there would be none
        // to hand to the pages.
        viewModelJourneys.beginOpenConversation(sessionThread);
        model.pages().setOpeningConversation(viewModelJourneys.openConversationInterval(sessionThread));
    }

    bool openingIsPending() const { return viewModelJourneys.openConversationInterval(sessionThread).has_value(); }

    // The message the conversation journey ended with, or none.
    std::optional<QString> openingEnd() const
    {
        // Returns the first recorded end, so the signposter must be cleared before the load under
        // test; an end left over from an earlier case would be found instead.
        for (const RecordingSignposter::Call &call : viewModelSignposter.calls())
            if (call.kind == RecordingSignposter::Kind::end)
                return call.message;
        return std::nullopt;
    }

    // One entry for each loadMessages call, in the order of the requests and not of the answers.
    QList<SharedCompletion<QList<ChatMessage>>> pageAnswers;
};

TEST_F(MessagePages, FirstPageSetsTheCursorAndWhetherOlderMessagesMayExist)
{
    struct Case
    {
        int count;
        bool hasMore;
        std::optional<QString> oldest;
    };
    // The page size asked for is 20, and only a full page suggests that older messages exist: 20
    // sets hasMore, 19 does not. An empty page has no oldest message and leaves the cursor unset.
    for (const Case &c :
        {Case{20, true, QStringLiteral("n1")}, Case{19, false, QStringLiteral("n1")}, Case{0, false, std::nullopt}}) {
        SCOPED_TRACE(c.count);
        ChatContext &model = makeContext();
        // Cleared after the context is made and before the load, so the counts below cover this
        // load alone and not the set-up or the case before.
        depCalls.clear();
        model.pages().loadInitialMessages();
        // The load runs up to its page request within the call, so the loading state is visible
        // before any event is pumped.
        EXPECT_TRUE(model.pages().isInitialLoading());
        EXPECT_FALSE(model.pages().didLoadInitialMessages());

        answerPage(int(pageAnswers.size()) - 1, pagesOf(QStringLiteral("n"), c.count));

        // The recorded call names the thread, the limit of 20 and the cursor, with "-" standing
        // for none.
        EXPECT_EQ(depCalls.filter(QStringLiteral("loadMessages")),
            QStringList{QStringLiteral("loadMessages %1 20 -").arg(sessionThread)});
        // The page is stored exactly once, and that holds for the empty page too.
        EXPECT_EQ(depCalls.filter(QStringLiteral("storeMessages ") + sessionThread).size(), 1);
        EXPECT_TRUE(
            depCalls.contains(QStringLiteral("recordEvidence %1 uid-1").arg(model.messageList().messages().size())));
        EXPECT_EQ(model.pages().hasMoreMessages(), c.hasMore);
        EXPECT_EQ(model.pages().oldestMessageId(), c.oldest);
        EXPECT_FALSE(model.pages().isInitialLoading());
        EXPECT_TRUE(model.pages().didLoadInitialMessages());
    }
}

TEST_F(MessagePages, WithoutAnAccountContextThePageIsNotStored)
{
    // Reset before the context is made, so the screen has no account context from the start. The
    // page is still applied, as the cursor n1 shows; only storing it is left out.
    cacheContext.reset();
    ChatContext &model = makeContext();
    model.pages().loadInitialMessages();
    answerPage(0, pagesOf(QStringLiteral("n"), 3));

    EXPECT_TRUE(depCalls.filter(QStringLiteral("storeMessages")).isEmpty());
    EXPECT_EQ(model.pages().oldestMessageId(), QStringLiteral("n1"));
}

TEST_F(MessagePages, OnlyTheLatestFirstLoadAppliesAndEndsTheFirstLoad)
{
    // Both finishing orders are tried, because the load that counts is the one started last and
    // not the one answered last.
    for (const bool olderFinishesFirst : {true, false}) {
        SCOPED_TRACE(olderFinishesFirst);
        pageAnswers.clear();
        ChatContext &model = makeContext();
        model.pages().loadInitialMessages();
        model.pages().loadInitialMessages();
        // The two pages differ in all that is checked: the older would give cursor a1 and, being
        // full, more messages to load; the newer gives b1 and, with 5 messages, none. Any trace of
        // the older page would show.
        const QList<ChatMessage> older = pagesOf(QStringLiteral("a"), 20);
        const QList<ChatMessage> newer = pagesOf(QStringLiteral("b"), 5);

        if (olderFinishesFirst) {
            answerPage(0, older);
            // The overtaken load has ended, but the first load as a whole has not: the loading
            // state belongs to the newer request until that is answered.
            EXPECT_TRUE(model.pages().isInitialLoading());
            EXPECT_FALSE(model.pages().didLoadInitialMessages());
            EXPECT_FALSE(model.pages().oldestMessageId());
            answerPage(1, newer);
        } else {
            answerPage(1, newer);
            answerPage(0, older);
        }

        EXPECT_FALSE(model.pages().isInitialLoading());
        EXPECT_TRUE(model.pages().didLoadInitialMessages());
        EXPECT_EQ(model.pages().oldestMessageId(), QStringLiteral("b1"));
        EXPECT_FALSE(model.pages().hasMoreMessages());
    }
}

TEST_F(MessagePages, AFailedFirstLoadEndsTheFirstLoadWithoutOlderMessages)
{
    LogCapture log("quorell.chat");
    // A full page makes hasMoreMessages true first, so the false below must come from the failure.
    // A failed reload, in contrast, leaves the flag as it was.
    ChatContext &model = openedWithPage(20);
    ASSERT_TRUE(model.pages().hasMoreMessages());

    model.pages().loadInitialMessages();
    failPage(1, pagesHttpError(500));

    EXPECT_EQ(log.lines().filter(QStringLiteral("Initial message page load failed.")).size(), 1);
    EXPECT_FALSE(model.pages().hasMoreMessages());
    EXPECT_FALSE(model.pages().isInitialLoading());
    EXPECT_TRUE(model.pages().didLoadInitialMessages());
}

TEST_F(MessagePages, TheOpeningJourneyEndsAsTheFirstLoadEnds)
{
    struct Case
    {
        const char *name;
        std::function<void()> end;
        // What it ended with at once; none: not yet, or once shown.
        std::optional<QString> endedWith;
        bool pending;
    };
    // A case is pending when its ending must leave the journey open. For "fetched" only the closed
    // interval is checked, not the message. Closing the screen before the failure arrives gives
    // "left" rather than "not loaded", and a load overtaken by a reload may not end the journey
    // even when it fails.
    const QList<Case> cases{
        {"fetched", [this] { answerPage(0, pagesOf(QStringLiteral("n"), 2)); }, std::nullopt, false},
        {"failed", [this] { failPage(0, pagesHttpError(500)); }, QStringLiteral("not loaded"), false},
        {"cancelled", [this] { failPage(0, std::make_exception_ptr(Cancelled())); }, QStringLiteral("left"), false},
        {"load reported a cancelled transfer",
            [this] { failPage(0, std::make_exception_ptr(PagesCancelledTransfer())); }, std::nullopt, true},
        {"screen closed",
            [this] {
                // The screen goes first, so the error reaches a load whose screen no longer
                // exists.
                vm.reset();
                failPage(0, pagesHttpError(500));
            },
            QStringLiteral("left"), false},
        {"overtaken by another load",
            [this] {
                // The reload becomes request 1 and stays unanswered. Request 0 then fails as an
                // overtaken load, which leaves the journey to the newer one.
                context().pages().reloadLatestMessages(std::nullopt);
                failPage(0, pagesHttpError(500));
            },
            std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pageAnswers.clear();
        ChatContext &model = makeContext();
        beginOpening(model);
        // Drops what beginOpening and earlier cases recorded, so openingEnd can only find an end
        // caused by this case.
        viewModelSignposter.clear();
        model.pages().loadInitialMessages();

        c.end();

        EXPECT_EQ(openingIsPending(), c.pending);
        // Skips the message check only where the journey has ended and no message was named, which
        // is the "fetched" case. A pending case goes through it with nullopt, proving that no end
        // message was recorded.
        if (c.endedWith || c.pending) {
            EXPECT_EQ(openingEnd(), c.endedWith);
        }
    }
}

TEST_F(MessagePages, AReloadOvertakenByAnotherIsSupersededAndAppliesNothing)
{
    // Five messages leave hasMoreMessages false, so the full "old" page would be noticed through
    // that flag as well as through the cursor. The opening page is answer 0 and the two reloads
    // are 1 and 2.
    ChatContext &model = openedWithPage(5);
    TaskOutcome<MessagePageReloadOutcome> first;
    TaskOutcome<MessagePageReloadOutcome> second;
    collect(model.pages().reloadLatestMessages(std::nullopt), first);
    collect(model.pages().reloadLatestMessages(std::nullopt), second);

    answerPage(1, pagesOf(QStringLiteral("old"), 20));
    ASSERT_TRUE(first.done);
    EXPECT_EQ(first.value, MessagePageReloadOutcome::superseded);
    EXPECT_EQ(model.pages().oldestMessageId(), QStringLiteral("n1"));
    EXPECT_FALSE(model.pages().hasMoreMessages());

    answerPage(2, pagesOf(QStringLiteral("new"), 20));
    EXPECT_EQ(second.value, MessagePageReloadOutcome::loaded);
    EXPECT_EQ(model.pages().oldestMessageId(), QStringLiteral("new1"));
    EXPECT_TRUE(model.pages().hasMoreMessages());
}

TEST_F(MessagePages, AReloadPreviewsTheParentsNamedByTheListShownAndThePendingMessage)
{
    ChatContext &model = openedWithPage(3);
    QList<ChatMessage> shown = pagesOf(QStringLiteral("n"), 3);
    // The two parents come from different places: n1 is named by a message in the list, n2 only by
    // the pending message. Both are themselves in the list, so their text is at hand without
    // another request.
    shown[2].parentMessageId = QStringLiteral("n1");
    model.messageList().setMessages(shown);
    ChatMessage pending;
    pending.id = QStringLiteral("pending-1");
    pending.threadId = sessionThread;
    pending.role = QStringLiteral("user");
    pending.content = QStringLiteral("And this?");
    pending.parentMessageId = QStringLiteral("n2");

    TaskOutcome<MessagePageReloadOutcome> reload;
    collect(model.pages().reloadLatestMessages(pending), reload);
    answerPage(1, shown);

    EXPECT_EQ(reload.value, MessagePageReloadOutcome::loaded);
    const QHash<QString, QString> expected{{QStringLiteral("n1"), QStringLiteral("Answer n1")},
        {QStringLiteral("n2"), QStringLiteral("Answer n2")}};
    EXPECT_EQ(model.messageList().replyParentPreviews(), expected);
}

TEST_F(MessagePages, AFailedReloadTellsAMissingThreadApartAndChangesNothing)
{
    struct Case
    {
        std::exception_ptr error;
        MessagePageReloadOutcome outcome;
    };
    // Only a 404 means that the thread is missing. Other statuses, a missing authorization and
    // errors that are no APIError at all count as plain failures, yet the log line is expected
    // once for each of them.
    const QList<Case> cases{
        {pagesHttpError(404), MessagePageReloadOutcome::threadNotFound},
        {pagesHttpError(500), MessagePageReloadOutcome::failed},
        {std::make_exception_ptr(APIError(apierror::Unauthorized{})), MessagePageReloadOutcome::failed},
        {std::make_exception_ptr(SampleError()), MessagePageReloadOutcome::failed},
    };
    for (const Case &c : cases) {
        LogCapture log("quorell.chat");
        pageAnswers.clear();
        ChatContext &model = openedWithPage(20);
        TaskOutcome<MessagePageReloadOutcome> reload;
        collect(model.pages().reloadLatestMessages(std::nullopt), reload);

        failPage(1, c.error);

        EXPECT_EQ(reload.value, c.outcome);
        EXPECT_EQ(log.lines().filter(QStringLiteral("Message page reload failed.")).size(), 1);
        // Cursor and flag still describe the page applied before, so older messages can be loaded
        // after a failed reload.
        EXPECT_TRUE(model.pages().hasMoreMessages());
        EXPECT_EQ(model.pages().oldestMessageId(), QStringLiteral("n1"));
    }
}

TEST_F(MessagePages, AnOlderPageIsOnlyAskedForWhenOneCanBeShown)
{
    struct Case
    {
        const char *name;
        int firstPage;
        std::function<void(ChatContext &)> arrange;
        QString printed;
    };
    // Each case blocks the request for one reason. In the first, the four printed values would all
    // allow a load, and the empty list alone prevents it. The last two start a request in arrange
    // and leave it unanswered, which puts the pages into the loading state that blocks the next
    // call.
    const QList<Case> cases{
        {"no messages", 20, [](ChatContext &m) { m.messageList().setMessages({}); },
            QStringLiteral("isInitialLoading=false isLoadingMore=false hasMoreMessages=true oldest=n1")},
        {"no cursor", 20, [](ChatContext &m) { m.pages().setOldestMessageId(std::nullopt); },
            QStringLiteral("isInitialLoading=false isLoadingMore=false hasMoreMessages=true oldest=nil")},
        {"no more messages", 19, [](ChatContext &) {},
            QStringLiteral("isInitialLoading=false isLoadingMore=false hasMoreMessages=false oldest=n1")},
        {"an older page on its way", 20, [](ChatContext &m) { m.pages().loadMoreMessagesIfNeeded(); },
            QStringLiteral("isInitialLoading=false isLoadingMore=true hasMoreMessages=true oldest=n1")},
        {"a first page on its way", 20, [](ChatContext &m) { m.pages().loadInitialMessages(); },
            QStringLiteral("isInitialLoading=true isLoadingMore=false hasMoreMessages=true oldest=n1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pageAnswers.clear();
        ChatContext &model = openedWithPage(c.firstPage);
        c.arrange(model);
        // Counted after arrange, as two of the cases make a request of their own there.
        const qsizetype requests = pageAnswers.size();
        // Capturing starts only now: the "older page on its way" case calls the same method in
        // arrange, and its log line would otherwise be a second one.
        LogCapture log("quorell.chat");

        TaskOutcome<std::optional<QString>> more;
        collect(model.pages().loadMoreMessagesIfNeeded(), more);

        ASSERT_TRUE(more.done);
        // The outer optional says that the task returned, the inner one holds the scroll anchor.
        // The expected value is therefore a finished task with no anchor, which differs from a
        // plain nullopt.
        EXPECT_EQ(more.value, std::make_optional(std::optional<QString>()));
        EXPECT_EQ(pageAnswers.size(), requests);
        EXPECT_EQ(log.lines(),
            QStringList{QStringLiteral("⬆️ ChatViewModel.loadMoreMessagesIfNeeded ") + c.printed});
    }
}

TEST_F(MessagePages, AnOlderPageGoesInFrontAndKeepsTheAnchor)
{
    ChatContext &model = openedWithPage(20);
    TaskOutcome<std::optional<QString>> more;
    collect(model.pages().loadMoreMessagesIfNeeded(), more);
    EXPECT_TRUE(model.pages().isLoadingMore());
    // The cursor sent is the oldest message held, n1, so the answer continues right before it.
    EXPECT_EQ(depCalls.last(), QStringLiteral("loadMessages %1 20 n1").arg(sessionThread));

    const QList<ChatMessage> older = pagesOf(QStringLiteral("o"), 20);
    answerPage(1, older);

    ASSERT_TRUE(more.done);
    // The anchor is n1, the message that was first before the older page went in front. The cursor
    // moves on to o1, so the two must not be confused: one keeps the view in place, the other
    // drives the next request.
    EXPECT_EQ(more.value, std::optional<std::optional<QString>>(QStringLiteral("n1")));
    EXPECT_EQ(model.messageList().messages(), older + pagesOf(QStringLiteral("n"), 20));
    EXPECT_TRUE(model.pages().isPrependingMessages());
    EXPECT_EQ(model.pages().pendingScrollAnchorId(), QStringLiteral("n1"));
    EXPECT_EQ(model.pages().oldestMessageId(), QStringLiteral("o1"));
    EXPECT_TRUE(model.pages().hasMoreMessages());
    EXPECT_FALSE(model.pages().isLoadingMore());
    // An older page is neither stored nor merged.
    EXPECT_EQ(depCalls.filter(QStringLiteral("storeMessages")).size(), 1);
}

TEST_F(MessagePages, AnEmptyOrFailedOlderPageEndsTheLoadWithoutAnAnchor)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        pageAnswers.clear();
        LogCapture log("quorell.chat");
        ChatContext &model = openedWithPage(20);
        TaskOutcome<std::optional<QString>> more;
        collect(model.pages().loadMoreMessagesIfNeeded(), more);

        if (fails)
            failPage(1, pagesHttpError(500));
        else
            answerPage(1, {});

        EXPECT_EQ(more.value, std::make_optional(std::optional<QString>()));
        // An empty page proves that nothing older exists and turns the flag off. A failure proves
        // nothing, so the flag stays on and the page can be asked for again.
        EXPECT_EQ(model.pages().hasMoreMessages(), fails);
        EXPECT_FALSE(model.pages().isLoadingMore());
        EXPECT_FALSE(model.pages().isPrependingMessages());
        EXPECT_EQ(model.messageList().messages(), pagesOf(QStringLiteral("n"), 20));
        EXPECT_EQ(log.lines().contains(QStringLiteral("Older message page load failed.")), fails);
    }
}

TEST_F(MessagePages, AnOlderPageThatArrivesAfterANewerLoadOrAnotherStoreAccountIsDropped)
{
    struct Case
    {
        const char *name;
        std::function<void()> meanwhile;
    };
    // The first two cases add a request with index 2 that is never answered, so a change in the
    // list or cursor could only come from the late older page. In the third the user id stays the
    // same and only the session generation moves from 1 to 2, which is enough to drop the page.
    const QList<Case> cases{
        {"newest page reloaded", [this] { context().pages().reloadLatestMessages(std::nullopt); }},
        {"first page loaded again", [this] { context().pages().loadInitialMessages(); }},
        {"the store's account changed", [this] { cacheContext->sessionGeneration = 2; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pageAnswers.clear();
        // Set afresh for each round, because the last case changes the generation in place.
        cacheContext =
            WorkspaceAccountMutationContext{.firebaseUserID = QStringLiteral("uid-1"), .sessionGeneration = 1};
        ChatContext &model = openedWithPage(20);
        TaskOutcome<std::optional<QString>> more;
        collect(model.pages().loadMoreMessagesIfNeeded(), more);

        c.meanwhile();
        answerPage(1, pagesOf(QStringLiteral("o"), 20));

        ASSERT_TRUE(more.done);
        EXPECT_EQ(more.value, std::make_optional(std::optional<QString>()));
        EXPECT_EQ(model.messageList().messages(), pagesOf(QStringLiteral("n"), 20));
        EXPECT_EQ(model.pages().oldestMessageId(), QStringLiteral("n1"));
        EXPECT_TRUE(model.pages().hasMoreMessages());
        EXPECT_FALSE(model.pages().isPrependingMessages());
        // Dropping the page must still end its loading state, or later calls would be turned away
        // as if an older page were on its way.
        EXPECT_FALSE(model.pages().isLoadingMore());
    }
}

TEST_F(MessagePages, AReloadAfterOlderPagesTakesItsCursorFromTheNewPage)
{
    ChatContext &model = openedWithPage(20);
    // The older pages are answers 1 and 2 and move the cursor from n1 to o1 and then p1, which
    // makes the reload below answer 3.
    for (const char *prefix : {"o", "p"}) {
        model.pages().loadMoreMessagesIfNeeded();
        answerPage(int(pageAnswers.size()) - 1, pagesOf(QString::fromLatin1(prefix), 20));
    }
    ASSERT_EQ(model.pages().oldestMessageId(), QStringLiteral("p1"));

    TaskOutcome<MessagePageReloadOutcome> reload;
    collect(model.pages().reloadLatestMessages(std::nullopt), reload);
    // The reload asks for the newest page, so it sends no cursor although p1 is held.
    EXPECT_EQ(depCalls.filter(QStringLiteral("loadMessages")).last(),
        QStringLiteral("loadMessages %1 20 -").arg(sessionThread));
    answerPage(3, pagesOf(QStringLiteral("r"), 7));

    EXPECT_EQ(reload.value, MessagePageReloadOutcome::loaded);
    EXPECT_EQ(model.pages().oldestMessageId(), QStringLiteral("r1"));
    // Seven messages are less than a full page, so the flag earned by the full pages before is
    // taken back.
    EXPECT_FALSE(model.pages().hasMoreMessages());
}

TEST_F(MessagePages, ParentsNotLoadedAreFetchedOneByOneForTheirPreviews)
{
    ChatContext &model = makeContext();
    QList<ChatMessage> shown = pagesOf(QStringLiteral("n"), 6);
    shown[1].parentMessageId = QStringLiteral("n1"); // loaded: no request
    shown[2].parentMessageId = QStringLiteral("long");
    shown[3].parentMessageId = QStringLiteral("gone"); // fails: no preview, next one tried
    shown[4].parentMessageId = QStringLiteral("empty");
    shown[5].parentMessageId = QStringLiteral("previewed"); // has a preview already
    model.messageList().setMessages(shown);
    model.messageList().setReplyParentPreviews({{QStringLiteral("previewed"), QStringLiteral("kept")}});
    scripts.loadMessage = [](QString id) -> QCoro::Task<ChatMessage> {
        if (id == QLatin1String("gone"))
            throw SampleError();
        ChatMessage parent;
        parent.id = id;
        parent.threadId = sessionThread;
        parent.role = QStringLiteral("user");
        // One character over the preview limit of 100, so "long" comes back cut and with an
        // ellipsis. The other parents have no text and get the fallback "message".
        parent.content = id == QLatin1String("long") ? QString(101, QLatin1Char('x')) : QString();
        co_return parent;
    };

    runTask(model.pages().loadMissingReplyParentPreviews());

    // The space at the end of the filter keeps out the loadMessages calls, which begin with the
    // same letters.
    EXPECT_EQ(depCalls.filter(QStringLiteral("loadMessage ")),
        (QStringList{QStringLiteral("loadMessage long"), QStringLiteral("loadMessage gone"),
            QStringLiteral("loadMessage empty")}));
    // There is no entry for "gone", whose load failed, nor for n1: this method fills in parents
    // that are not in the list and leaves loaded ones alone.
    const QHash<QString, QString> expected{{QStringLiteral("previewed"), QStringLiteral("kept")},
        {QStringLiteral("long"), QString(100, QLatin1Char('x')) + QStringLiteral("…")},
        {QStringLiteral("empty"), QStringLiteral("message")}};
    EXPECT_EQ(model.messageList().replyParentPreviews(), expected);
}

TEST_F(MessagePages, TheFirstPageHoldsThePendingMessageOnceAndItsReplyLinksComeBackOnTheNextOpening)
{
    // A turn started from this account that no page holds yet.
    setCurrentUser(QStringLiteral("user-1"));
    // The start of the turn is never answered, so the sent message stays pending for the whole
    // test.
    startTurn = [start = held<StartTurnResponse>()](QString) { return start.wait(); };
    const std::shared_ptr<StreamingSession> session = manager->sender().sendMessage(
        {.threadId = sessionThread, .content = QStringLiteral("Ship it"), .fromComposer = true});
    ASSERT_TRUE(session);
    const ChatMessage pending = session->pendingUserMessage;
    // This id is what ties the local message to the server's copy, whose own id differs; without
    // it the copies below could not be matched.
    const QString clientId = pending.metadataText(QStringLiteral("client_message_id")).value_or(QString());
    ASSERT_FALSE(clientId.isEmpty());
    const ChatMessage asked = agentMessage("a1", "Which branch?").inThread(sessionThread);
    // Kept as a builder so that the same reply can be sent once with its parent and once without.
    const MessageBuilder reply = userMessage("u1", "main").inThread(sessionThread);

    ChatContext &model = makeContext();
    model.pages().loadInitialMessages();
    EXPECT_EQ(messageIds(model.messageList().messages()), pending.id) << "shown before any page";
    // The server's copy of the pending message is still sealed.
    answerPage(0,
        {asked, MessageBuilder(reply).replyTo("a1"),
            userMessage("sealed", "Ship it")
                .inThread(sessionThread)
                .by("user-1")
                .encrypted()
                .meta("client_message_id", clientId)});
    // The sealed copy matches by client id but cannot be read, so the pending message stays in its
    // place and is shown once, not twice.
    EXPECT_EQ(messageIds(model.messageList().messages()), QStringLiteral("a1 u1 ") + pending.id);
    EXPECT_EQ(model.messageList().pendingMessageAwaitingPage(), pending);
    // The reply passed in names no parent, so a1 can only come from the store, where applying the
    // first page put it.
    EXPECT_EQ(applyStoredReplyLinkage(defaults, firebaseUserId, sessionThread, {reply}).at(0).parentMessageId,
        QStringLiteral("a1"))
        << "stored for the account the screen opened for";

    // Opened again: a page that names no parent gets the stored one, and
    // the readable copy stands in for the pending message.
    vm.reset();
    // Lets the work left by the closed screen finish before a second one is opened on the same
    // fixture.
    pumpEvents();
    ChatContext &reopened = makeContext();
    reopened.pages().loadInitialMessages();
    answerPage(1,
        {asked, reply,
            userMessage("copy", "Ship it").inThread(sessionThread).by("user-1").meta("client_message_id", clientId)});
    EXPECT_EQ(messageIds(reopened.messageList().messages()), QStringLiteral("a1 u1 copy"));
    // The second page brought u1 without a parent, so this link was read back from the store.
    EXPECT_EQ(reopened.messageList().messages()[1].parentMessageId, QStringLiteral("a1"));
    EXPECT_EQ(reopened.messageList().pendingMessageAwaitingPage(), std::nullopt);
}

} // namespace
} // namespace quorell::test

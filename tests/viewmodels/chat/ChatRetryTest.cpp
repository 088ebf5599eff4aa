/*
 * Exercises how a chat retries a failed turn: it finds the source request through the thread's
 * events or the id the failure recorded, checks that the retry may still go ahead, and resends the
 * request as a new message. The fixture lists a parent, a request and a provider failure; a test
 * then scripts the loaders, derives a retry identity from the listed messages, starts the retry
 * and reads back the recorded calls, analytics events, announcements and composer error. These
 * recorders and scripts are shared fixture state, so scripts must be assigned before the retry
 * starts and table tests call freshCase() before arranging a case. Held completions park a retry
 * in the middle of a load, which lets a test change the world underneath it.
 */
#include "tests/viewmodels/chat/ChatViewModelFixture.h"

#include "platform/net/TransportError.h"
#include "tests/support/QStringPrinter.h"
#include "viewmodels/chat/ChatAddressing.h"
#include "viewmodels/chat/ChatComposer.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatRetry.h"
#include "viewmodels/chat/ChatTimeline.h"

#include <vector>

namespace quorell::test {
namespace {

// One id serves as the signed-in user, the author of the request and the invoker of both failures.
// The refusal tests break one of these matches at a time.
const QString retryUser = QStringLiteral("user-1");
// The request's event carries this value as its turnId. It equals the failures' agent_run_id and
// differs from their turn_id, which is turn-1.
const QString retryRun = QStringLiteral("run-1");
const QString retryText = QStringLiteral("Deploy the site");
// Shown both when the source cannot be loaded and when it is refused, so the tests tell those
// causes apart by the failure category of the terminal event.
const QString retrySourceFailed = QStringLiteral("Couldn't load the original request. Please try again.");
const QString retryFreshnessFailed = QStringLiteral(
    "Couldn't check this thread for newer messages, so your message wasn't sent again. Try Again sends it.");
// Identifies one settled move. A retry that passes it goes ahead only if a test has inserted the
// same value into settledMoves.
const QDateTime retryMove(QDate(2026, 12, 16), QTime(9, 30), Qt::UTC);

ChatMessage retryRequest()
{
    ChatMessage message;
    message.id = QStringLiteral("request-1");
    message.threadId = sessionThread;
    message.role = QStringLiteral("user");
    message.content = retryText;
    message.authorId = retryUser;
    // Matches the id of retryParent(), and the resent message is expected to carry it over, so the
    // retry stays a reply to the same message.
    message.parentMessageId = QStringLiteral("parent-1");
    // Asked minutes before the retry, so the resent copy is not taken for
    // the server's copy of the same text.
    message.createdAt = QDateTime(QDate(2024, 1, 2), QTime(3, 0), Qt::UTC);
    // The resend has to pass these ids on; the first test expects file-1 among the attachments of
    // the start request.
    message.metadata = QMap<QString, AnyCodable>{
        {QStringLiteral("file_attachment_ids"), AnyCodable{AnyCodable::Array{AnyCodable{QStringLiteral("file-1")}}}},
    };
    return message;
}

// Has no authorId, so by default the message replied to names no agent. The addressing test sets
// one to reach that rule.
ChatMessage retryParent()
{
    ChatMessage message;
    message.id = QStringLiteral("parent-1");
    message.threadId = sessionThread;
    message.role = QStringLiteral("assistant");
    message.content = QStringLiteral("Which site?");
    return message;
}

// The backend's report of a turn that failed at the AI provider.
ChatMessage retryProviderFailure()
{
    ChatMessage message;
    message.id = QStringLiteral("failure-1");
    message.threadId = sessionThread;
    message.role = QStringLiteral("assistant");
    message.content = QStringLiteral("The provider failed.");
    // The role_id lets the resend go back to role-1 without addressing the text again, and
    // source_message_id lets the request be loaded directly when no event leads to it.
    message.metadata = QMap<QString, AnyCodable>{
        {QStringLiteral("is_error"), AnyCodable{true}},
        {QStringLiteral("error_code"), AnyCodable{QStringLiteral("provider_error_general")}},
        {QStringLiteral("invoker_user_id"), AnyCodable{retryUser}},
        {QStringLiteral("turn_id"), AnyCodable{QStringLiteral("turn-1")}},
        {QStringLiteral("agent_run_id"), AnyCodable{retryRun}},
        {QStringLiteral("role_id"), AnyCodable{QStringLiteral("role-1")}},
        {QStringLiteral("source_message_id"), AnyCodable{QStringLiteral("request-1")}},
    };
    return message;
}

// The local notice a lost worker left behind.
ChatMessage retryLostWorker()
{
    ChatMessage message;
    message.id = QStringLiteral("failed-turn-1");
    message.threadId = sessionThread;
    message.role = QStringLiteral("assistant");
    message.content = QStringLiteral("The agent run failed. Please try again.");
    // Unlike a provider failure, this carries neither role_id nor source_message_id. The request
    // has to be found through the thread's events, and the agent has to be worked out again from
    // the text and the chat's state.
    message.metadata = QMap<QString, AnyCodable>{
        {QStringLiteral("is_local_failure"), AnyCodable{true}},
        {QStringLiteral("is_error"), AnyCodable{true}},
        {QStringLiteral("error_code"), AnyCodable{QStringLiteral("worker_lost")}},
        {QStringLiteral("invoker_user_id"), AnyCodable{retryUser}},
        {QStringLiteral("turn_id"), AnyCodable{QStringLiteral("turn-1")}},
        {QStringLiteral("agent_run_id"), AnyCodable{retryRun}},
    };
    return message;
}

// Ties request-1 to the failed run. Tests change the author type to turn it into an event that
// must not count as the user's request.
ThreadsAPI::ThreadEvent retryRequestEvent()
{
    ThreadsAPI::ThreadEvent event;
    event.threadId = sessionThread;
    event.eventType = QStringLiteral("message.created");
    event.authorType = QStringLiteral("user");
    event.authorId = retryUser;
    event.turnId = retryRun;
    event.messageId = QStringLiteral("request-1");
    return event;
}

// The second argument is the cursor the next page is asked with. A page that repeats the cursor it
// was asked with ends the reading: a first page with next 0 is the last one.
ThreadsAPI::ThreadEventListResponse retryEventPage(QList<ThreadsAPI::ThreadEvent> events, qint64 next)
{
    return ThreadsAPI::ThreadEventListResponse{.events = std::move(events), .nextAfterSequence = next};
}

using RetryEventPageScript = std::function<QCoro::Task<ThreadsAPI::ThreadEventListResponse>(QString, qint64)>;

// Gives the same page whatever thread or cursor is asked for, so a non-zero cursor leads to
// exactly one more read before it stops advancing.
RetryEventPageScript retryAnsweringEventPage(ThreadsAPI::ThreadEventListResponse page)
{
    return [page](QString, qint64) -> QCoro::Task<ThreadsAPI::ThreadEventListResponse> {
        // Copies the captured page for each call, so the script can answer repeatedly.
        co_return ThreadsAPI::ThreadEventListResponse(page);
    };
}

// SetUp may run several times on one object, because table tests restart it for each case.
// Whatever a case can change must therefore be reset there and not left to construction.
class ChatRetryTest : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        ChatViewModelFixture::SetUp();
        // A table's next case starts from here again.
        scripts = {};
        depCalls.clear();
        calls.clear();
        startRequests.clear();
        settledMoves.clear();
        firebaseUserId = QStringLiteral("uid-1");
        // Names the same account as firebaseUserId, with session generation 1. Tests move the
        // generation to 2 or drop the context to make a retry belong to a former account.
        cacheContext =
            WorkspaceAccountMutationContext{.firebaseUserID = QStringLiteral("uid-1"), .sessionGeneration = 1};
        setCurrentUser(retryUser);
        collaborators.sendsBlocked = false;
        client.clear();
        announcer = RecordingAnnouncer();
        // The id equals the role_id recorded in retryProviderFailure(), so the failed agent is
        // among the known roles.
        roles = {Role{.id = QStringLiteral("role-1"), .name = QStringLiteral("Ada")}};
        // Starts wait until the end, so that no stream is watched.
        startTurn = [start = held<StartTurnResponse>()](QString) { return start.wait(); };
        // The messages are set after this call because they live in the message list of the
        // context it makes. The failure comes last, which is what a retry after a move requires.
        makeContext();
        context().messageList().setMessages({retryParent(), retryRequest(), retryProviderFailure()});
    }

    // The next case of a table starts from a new view model and manager.
    void freshCase()
    {
        // GoogleTest has already run SetUp once before the test body, and runs TearDown once after
        // it. Tearing down first keeps the calls paired, so the final TearDown belongs to the last
        // case.
        TearDown();
        SetUp();
    }

    // Needs failure-1 in the message list at the time of the call, since the identity is derived
    // from the listed messages and the result is dereferenced directly. Tests that need the full
    // list call this before they replace it.
    FailedTurnRetryIdentity providerIdentity() const
    {
        return *FailedTurnRetryIdentity::forProviderFailure(QStringLiteral("failure-1"),
            context().messageList().messages(), retryUser);
    }

    // The source request's event on the first page of the thread's events.
    void scriptRequestEvent()
    {
        scripts.loadThreadEvents = retryAnsweringEventPage(retryEventPage({retryRequestEvent()}, 1));
    }

    // A first event page that answers when the test finishes it.
    SharedCompletion<ThreadsAPI::ThreadEventListResponse> holdEventPage()
    {
        SharedCompletion<ThreadsAPI::ThreadEventListResponse> page = held<ThreadsAPI::ThreadEventListResponse>();
        // The script and the returned value share one completion, so the retry stays parked at its
        // first page until the test calls finish() and pumps events.
        scripts.loadThreadEvents = [page](QString, qint64) { return page.wait(); };
        return page;
    }

    // Pumps events after starting. With scripted answers the search is over when this returns;
    // with a held load the retry is still waiting at that load.
    void retry(const FailedTurnRetryIdentity &identity, const std::optional<QDateTime> &movedAt = std::nullopt,
        const std::optional<QString> &userId = retryUser)
    {
        context().retry().retryFailedTurn(identity, userId, movedAt);
        test::pumpEvents();
    }

    // "outcome failure_category" of each attempt's terminal event.
    QStringList terminals() const
    {
        // Gives entries such as "not_accepted timeout". An empty list means no attempt has ended,
        // which is also the case while a successful resend waits for its held start.
        QStringList outcomes;
        for (const auto &event : client.named(QStringLiteral("turn_terminal")))
            outcomes << text(event[QStringLiteral("outcome")]) + QStringLiteral(" ")
                    + text(event[QStringLiteral("failure_category")]);
        return outcomes;
    }

    // The intent event marks an attempt as opened. Retries turned away by the first checks record
    // none, while those that fail during the search have an attempt to end.
    bool openedAttempt() const { return !client.named(QStringLiteral("turn_send_intent")).isEmpty(); }
    // Each matching entry lists thread, text, agent and idempotency key after the word start, in
    // that order.
    QStringList startLines() const { return calls.filter(QStringLiteral("start ")); }

    // The event pages and single messages the retry read.
    QStringList sourceLoads() const
    {
        // Keeps the order of the calls, so a test can assert the sequence of reads. The trailing
        // space in the loadMessage prefix keeps out the loadMessages calls of the check made after
        // a move.
        QStringList loads;
        for (const QString &call : depCalls) {
            if (call.startsWith(QLatin1String("loadThreadEvents ")) || call.startsWith(QLatin1String("loadMessage ")))
                loads << call;
        }
        return loads;
    }

    static QList<RecordingAnnouncer::Announcement> lowAnnouncement(const QString &line)
    {
        return {{line, AnnouncementPriority::low}};
    }
};

TEST_F(ChatRetryTest, AProviderFailureSendsItsSourceRequestAgainToTheFailedAgent)
{
    scriptRequestEvent();
    context().composer().setWorkspaceEventError(QStringLiteral("Earlier trouble"));
    const qint64 generation = context().timeline().timelineRefreshGeneration();

    // Called directly and not through retry(), because that helper pumps events and the resolving
    // state would be over before it could be observed.
    context().retry().retryFailedTurn(providerIdentity(), retryUser, std::nullopt);
    EXPECT_TRUE(context().retry().isResolvingFailureRetry());
    EXPECT_EQ(context().timeline().timelineRefreshGeneration(), generation + 1) << "refreshes in flight are dropped";
    test::pumpEvents();

    // The start is held, so the session is still open with its pending message when it is
    // inspected here.
    const std::shared_ptr<StreamingSession> session = context().currentSession();
    ASSERT_TRUE(session);
    // The key is taken from the session, which proves that the start call and the session share
    // one idempotency key.
    EXPECT_EQ(startLines(),
        QStringList{QStringLiteral("start %1 %2 role-1 %3").arg(sessionThread, retryText, session->idempotencyKey)});
    ASSERT_EQ(startRequests.size(), 1);
    EXPECT_EQ(startRequests[0].parentMessageId, QStringLiteral("parent-1"));
    EXPECT_EQ(startRequests[0].attachmentIds, QStringList{QStringLiteral("file-1")});
    EXPECT_FALSE(startRequests[0].fromComposer);
    // Joins the session to the intent event, so later analytics of the turn count towards the
    // attempt this retry opened.
    EXPECT_EQ(session->analyticsAttemptID,
        text(client.last(QStringLiteral("turn_send_intent"))[QStringLiteral("attempt_id")]));

    EXPECT_EQ(context().messageList().messages().constLast(), session->pendingUserMessage)
        << "the resent message is a new one";
    EXPECT_TRUE(context().messageList().messages().contains(retryRequest())) << "the source is left as it was";
    EXPECT_EQ(context().composer().workspaceEventError(), std::nullopt);
    EXPECT_FALSE(context().retry().isResolvingFailureRetry());
    EXPECT_TRUE(terminals().isEmpty());
    EXPECT_TRUE(announcer.announcements().isEmpty()) << "a plain retry is not announced";
    // One page from cursor 0 is enough: its event names request-1, and that message is already
    // listed, so no loadMessage follows.
    EXPECT_EQ(sourceLoads(), QStringList{QStringLiteral("loadThreadEvents %1 0").arg(sessionThread)});
}

TEST_F(ChatRetryTest, ALostWorkerRetryFindsItsRequestInTheEventsAndSendsItAgain)
{
    context().messageList().setMessages({retryParent(), retryRequest(), retryLostWorker()});
    // The identity holds no recorded source in this case, so the scripted event is what leads to
    // request-1.
    const FailedTurnRetryIdentity identity = *FailedTurnRetryIdentity::forLostWorker(QStringLiteral("failed-turn-1"),
        context().messageList().messages(), retryUser);
    scriptRequestEvent();

    retry(identity);

    const std::shared_ptr<StreamingSession> session = context().currentSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->pendingUserMessage.content, retryText);
    EXPECT_EQ(context().messageList().messages().constLast(), session->pendingUserMessage);
    EXPECT_FALSE(context().retry().isResolvingFailureRetry());
}

TEST_F(ChatRetryTest, ALostWorkerRetryAddressesItsTextAgainWhileAProviderFailureKeepsItsAgent)
{
    // The chosen field is the agent picked in the chat, parentAuthor is the author of the message
    // replied to, and agent is the role id the start line must name.
    struct Case
    {
        const char *name;
        FailureRetryKind kind;
        QString text;
        std::optional<QString> chosen;
        std::optional<QString> parentAuthor;
        QString agent;
    };
    const QString mentioning = QStringLiteral("@reviewer ") + retryText;
    // The lost worker cases walk down an order of precedence. A mention of reviewer wins over the
    // chosen role-1, without a mention the chosen r is used, and with neither the author of the
    // parent is. The provider failure has the same mention but still goes to its recorded role-1.
    const std::vector<Case> cases{
        {"lost worker, a mention", FailureRetryKind::lostWorker, mentioning, QStringLiteral("role-1"), std::nullopt,
            QStringLiteral("r")},
        {"lost worker, the chosen agent", FailureRetryKind::lostWorker, retryText, QStringLiteral("r"), std::nullopt,
            QStringLiteral("r")},
        {"lost worker, the agent replied to", FailureRetryKind::lostWorker, retryText, std::nullopt,
            QStringLiteral("r"), QStringLiteral("r")},
        {"provider failure", FailureRetryKind::providerFailure, mentioning, std::nullopt, std::nullopt,
            QStringLiteral("role-1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        // The second role's id differs from its name, so a start to r shows that the mention was
        // resolved from name to id.
        context().setRoles({Role{.id = QStringLiteral("role-1"), .name = QStringLiteral("Ada")},
            Role{.id = QStringLiteral("r"), .name = QStringLiteral("reviewer")}});
        context().addressing().setChosenRoleId(c.chosen);
        ChatMessage parent = retryParent();
        parent.authorId = c.parentAuthor;
        ChatMessage source = retryRequest();
        source.content = c.text;
        const bool lostWorker = c.kind == FailureRetryKind::lostWorker;
        context().messageList().setMessages({parent, source, lostWorker ? retryLostWorker() : retryProviderFailure()});
        const FailedTurnRetryIdentity identity = lostWorker
            ? *FailedTurnRetryIdentity::forLostWorker(QStringLiteral("failed-turn-1"),
                context().messageList().messages(), retryUser)
            : providerIdentity();
        scriptRequestEvent();

        retry(identity);

        const QStringList starts = startLines();
        ASSERT_EQ(starts.size(), 1);
        // Compares the beginning only, as the idempotency key that ends the line differs from run
        // to run.
        EXPECT_TRUE(starts.first().startsWith(QStringLiteral("start %1 %2 %3 ").arg(sessionThread, c.text, c.agent)))
            << starts.first().toStdString();
    }
}

TEST_F(ChatRetryTest, ARetryIsDroppedWhenTheTimelineShowsAnAgentPostedTheRequestAgain)
{
    for (const bool reposted : {true, false}) {
        SCOPED_TRACE(reposted ? "posted again by an agent" : "not posted again");
        freshCase();
        // Copies the request's event, so it keeps the same run, but has an agent as author, a new
        // message id and a payload with the user role. Together these mark the request as posted
        // again on the user's behalf.
        ThreadsAPI::ThreadEvent repost = retryRequestEvent();
        repost.authorType = QStringLiteral("agent");
        repost.authorId = QStringLiteral("role-1");
        repost.messageId = QStringLiteral("request-2");
        repost.payload = {{QStringLiteral("role"), AnyCodable{QStringLiteral("user")}}};
        QList<ThreadsAPI::ThreadEvent> events{retryRequestEvent()};
        if (reposted)
            events.append(repost);
        scripts.loadThreadEvents = retryAnsweringEventPage(retryEventPage(events, 1));
        // Answers with no activity, so that the refresh below can complete.
        scripts.loadThreadActivity = [](QString, qint64) -> QCoro::Task<TurnsAPI::ThreadActivityListResponse> {
            co_return {};
        };
        // Fills the timeline from the same event script the retry would otherwise read from. With
        // the repost it holds two events, without it one.
        ASSERT_TRUE(test::runTask(context().timeline().refreshTimeline(QList<TurnsAPI::ActiveTurnSummary>{}, false)));
        ASSERT_EQ(context().timeline().threadTimelineEvents().size(), events.size());
        // Forgets the reads made by the refresh, so that what sourceLoads() reports below comes
        // from the retry alone.
        depCalls.clear();

        retry(providerIdentity());

        EXPECT_TRUE(sourceLoads().isEmpty()) << "the request is found among the timeline's events";
        EXPECT_EQ(startLines().size(), reposted ? 0 : 1);
        // The repost ends the attempt as not_ready and shows no error, since the request is
        // already on its way and the user has nothing to do.
        EXPECT_EQ(terminals(), reposted ? QStringList{QStringLiteral("not_accepted not_ready")} : QStringList{});
        EXPECT_EQ(context().composer().workspaceEventError(), std::nullopt);
        EXPECT_FALSE(context().retry().isResolvingFailureRetry());
    }
}

TEST_F(ChatRetryTest, ARetryAfterAMoveChecksTheNewestMessageAndIsAnnounced)
{
    scriptRequestEvent();
    settledMoves.insert(retryMove);
    // The newest message is the failure itself, so nothing was posted after it and the resend may
    // go on.
    scripts.loadMessages = [](QString, int, std::optional<QString>) -> QCoro::Task<QList<ChatMessage>> {
        co_return QList<ChatMessage>{retryProviderFailure()};
    };

    retry(providerIdentity(), retryMove);

    EXPECT_TRUE(depCalls.contains(QStringLiteral("loadMessages %1 1 -").arg(sessionThread)));
    ASSERT_TRUE(context().currentSession());
    // A retry after a move is announced, unlike the plain one, and at low priority because nothing
    // went wrong.
    EXPECT_EQ(announcer.announcements(), lowAnnouncement(QStringLiteral("Sending your message again.")));
    EXPECT_FALSE(context().retry().isResolvingFailureRetry());
}

TEST_F(ChatRetryTest, RetriesThatMayNotStartChangeNothing)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        std::optional<QString> userId;
        std::optional<QDateTime> movedAt;
        std::function<void(FailedTurnRetryIdentity &)> changeIdentity;
    };
    const auto same = [](FailedTurnRetryIdentity &) {};
    // Each case breaks one precondition and leaves the others met. In the third, retryMove is
    // passed without being inserted into settledMoves.
    const std::vector<Case> cases{
        {"the thread is sending", [this] { storedSession(); }, retryUser, std::nullopt, same},
        {"nobody is signed in", [] {}, std::nullopt, std::nullopt, same},
        {"the move is no longer the settled one", [] {}, retryUser, retryMove, same},
        {"a failure of another thread", [] {}, retryUser, std::nullopt,
            [](FailedTurnRetryIdentity &identity) { identity.threadId = QStringLiteral("thread-2"); }},
        {"the store moved to another generation", [this] { cacheContext->sessionGeneration = 2; }, retryUser,
            std::nullopt, same},
        {"the store holds no account", [this] { cacheContext.reset(); }, retryUser, std::nullopt, same},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        c.arrange();
        context().composer().setWorkspaceEventError(QStringLiteral("Earlier trouble"));
        // An accepted retry raises this number by one, so an equal value afterwards shows that no
        // refresh in flight was dropped.
        const qint64 generation = context().timeline().timelineRefreshGeneration();
        FailedTurnRetryIdentity identity = providerIdentity();
        c.changeIdentity(identity);

        retry(identity, c.movedAt, c.userId);

        EXPECT_FALSE(context().retry().isResolvingFailureRetry());
        EXPECT_EQ(context().composer().workspaceEventError(), QStringLiteral("Earlier trouble"));
        EXPECT_EQ(context().timeline().timelineRefreshGeneration(), generation);
        EXPECT_FALSE(openedAttempt());
        EXPECT_TRUE(depCalls.isEmpty());
    }
}

TEST_F(ChatRetryTest, ASearchAnsweredAfterTheScreenWentStartsAndAsksNothing)
{
    SharedCompletion<ThreadsAPI::ThreadEventListResponse> page = holdEventPage();
    retry(providerIdentity());
    // Taken while the retry is parked at its first page, so any later read or recorded event shows
    // up as a difference.
    const QStringList asked = depCalls;
    const qsizetype events = client.events().size();

    // The screen goes with its account's session while the search is out.
    vm.reset();
    // Resumes the waiting search after its view model is gone. The page does contain the request,
    // so a missing start is due to the closed screen and not to a failed search.
    page.finish(retryEventPage({retryRequestEvent()}, 1));
    test::pumpEvents();

    EXPECT_TRUE(startLines().isEmpty());
    EXPECT_EQ(depCalls, asked) << "nothing is read or stored after the screen went";
    EXPECT_FALSE(manager->session(sessionThread));
    EXPECT_EQ(client.events().size(), events) << "nor is anything more recorded";
}

TEST_F(ChatRetryTest, ASecondRetryWhileOneRunsDoesNothing)
{
    SharedCompletion<ThreadsAPI::ThreadEventListResponse> page = holdEventPage();

    retry(providerIdentity());
    // The first retry is still waiting for the held page, so this call has to be turned away
    // before it opens a second attempt or reads anything.
    retry(providerIdentity());
    page.finish(retryEventPage({retryRequestEvent()}, 1));
    test::pumpEvents();

    EXPECT_EQ(client.named(QStringLiteral("turn_send_intent")).size(), 1);
    EXPECT_EQ(startLines().size(), 1);
    EXPECT_FALSE(context().retry().isResolvingFailureRetry());
}

TEST_F(ChatRetryTest, WithoutAnAIConnectionTheRetrySaysSoAndOpensNoAttempt)
{
    // Blocked from the beginning, the user is told why and no attempt is opened. If the block
    // appears during the search, the retry ends without a message instead.
    collaborators.sendsBlocked = true;

    retry(providerIdentity());

    EXPECT_EQ(context().composer().workspaceEventError(), QStringLiteral("Connect an AI to send to an agent."));
    EXPECT_FALSE(context().retry().isResolvingFailureRetry());
    EXPECT_FALSE(openedAttempt());
    EXPECT_TRUE(depCalls.isEmpty());
}

TEST_F(ChatRetryTest, EventPagesAreReadFromTheStartUntilTheCursorStopsThenTheRecordedSourceIsLoaded)
{
    // The request is not loaded: it is fetched by the id the failure recorded.
    context().messageList().setMessages({retryProviderFailure()});
    // Has the right run and message id but an agent as author, so it must not be accepted as the
    // user's request.
    ThreadsAPI::ThreadEvent byAgent = retryRequestEvent();
    byAgent.authorType = QStringLiteral("agent");
    scripts.loadThreadEvents = retryAnsweringEventPage(retryEventPage({byAgent}, 7));
    scripts.loadMessage = [](QString) -> QCoro::Task<ChatMessage> { co_return retryRequest(); };

    retry(providerIdentity());

    // Cursor 0 returns next 7, and cursor 7 returns 7 again. The cursor has stopped, so the events
    // are exhausted and the id recorded in the failure is loaded.
    EXPECT_EQ(sourceLoads(),
        QStringList({QStringLiteral("loadThreadEvents %1 0").arg(sessionThread),
            QStringLiteral("loadThreadEvents %1 7").arg(sessionThread), QStringLiteral("loadMessage request-1")}));
    ASSERT_TRUE(context().currentSession());
    EXPECT_EQ(context().currentSession()->pendingUserMessage.parentMessageId, QStringLiteral("parent-1"));
}

TEST_F(ChatRetryTest, ASourceRequestFoundOnALaterEventPageEndsTheSearch)
{
    // An empty page does not end the search as long as its cursor advances. Cursor 0 leads to 3,
    // where the request is found, so the page at 9 is never asked for.
    scripts.loadThreadEvents = [](QString, qint64 after) -> QCoro::Task<ThreadsAPI::ThreadEventListResponse> {
        if (after == 0)
            co_return retryEventPage({}, 3);
        co_return retryEventPage({retryRequestEvent()}, 9);
    };

    retry(providerIdentity());

    EXPECT_EQ(sourceLoads(),
        QStringList({QStringLiteral("loadThreadEvents %1 0").arg(sessionThread),
            QStringLiteral("loadThreadEvents %1 3").arg(sessionThread)}));
    EXPECT_TRUE(context().currentSession());
}

TEST_F(ChatRetryTest, ARequestThatIsNotTheUsersReadableOwnIsRefused)
{
    struct Case
    {
        const char *name;
        std::function<void(ChatMessage &)> changeSource;
        std::function<void(FailedTurnRetryIdentity &)> changeIdentity;
    };
    const auto sameSource = [](ChatMessage &) {};
    const auto sameIdentity = [](FailedTurnRetryIdentity &) {};
    // Each case spoils a single property of an otherwise acceptable request, so a refusal can be
    // traced to that property. The last two return a message that does not fit the thread or id
    // that was asked for.
    const std::vector<Case> cases{
        {"another person started the turn", sameSource,
            [](FailedTurnRetryIdentity &identity) { identity.invokerUserId = QStringLiteral("user-2"); }},
        {"written by someone else", [](ChatMessage &m) { m.authorId = QStringLiteral("user-2"); }, sameIdentity},
        {"without an author", [](ChatMessage &m) { m.authorId.reset(); }, sameIdentity},
        {"encrypted", [](ChatMessage &m) { m.isEncrypted = true; }, sameIdentity},
        {"only whitespace", [](ChatMessage &m) { m.content = QStringLiteral(" \n\t "); }, sameIdentity},
        {"an agent's message", [](ChatMessage &m) { m.role = QStringLiteral("assistant"); }, sameIdentity},
        {"of another thread", [](ChatMessage &m) { m.threadId = QStringLiteral("thread-2"); }, sameIdentity},
        {"of another id", [](ChatMessage &m) { m.id = QStringLiteral("request-2"); }, sameIdentity},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        // Built while the fixture's full list is still in place; the list is cut down to the
        // failure afterwards, which forces the request to be loaded.
        FailedTurnRetryIdentity identity = providerIdentity();
        c.changeIdentity(identity);
        // Loaded by id, as the failure recorded it.
        context().messageList().setMessages({retryProviderFailure()});
        // No events and a cursor that stays at 0, so the search goes on to the recorded id after
        // one page.
        scripts.loadThreadEvents = retryAnsweringEventPage(retryEventPage({}, 0));
        // Holds its own copy of the change, and applies it to a fresh request on each call.
        scripts.loadMessage = [change = c.changeSource](QString) -> QCoro::Task<ChatMessage> {
            ChatMessage source = retryRequest();
            change(source);
            co_return source;
        };

        retry(identity);

        EXPECT_EQ(context().composer().workspaceEventError(), retrySourceFailed);
        // A refused source counts as unknown, whereas a retry overtaken by other changes ends as
        // not_ready.
        EXPECT_EQ(terminals(), QStringList{QStringLiteral("not_accepted unknown")});
        EXPECT_TRUE(startLines().isEmpty());
        EXPECT_FALSE(context().retry().isResolvingFailureRetry());
    }
}

TEST_F(ChatRetryTest, ASearchThatFindsNoRequestOrFailsToLoadShowsTheLoadText)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString category;
    };
    const std::vector<Case> cases{
        {"no event and no recorded source",
            [this] {
                // Leaves no way to the request: the notice records no source id and the only event
                // page is empty.
                context().messageList().setMessages({retryLostWorker()});
                scripts.loadThreadEvents = retryAnsweringEventPage(retryEventPage({}, 0));
            },
            QStringLiteral("unknown")},
        {"an event page fails",
            [this] {
                scripts.loadThreadEvents = [](QString, qint64) -> QCoro::Task<ThreadsAPI::ThreadEventListResponse> {
                    // The co_return after the throw makes the lambda a coroutine. The error is
                    // then kept in the task and reaches the retry when it awaits the page, instead
                    // of escaping from the call itself.
                    throw net::TransportError(net::TransportError::Code::timedOut);
                    co_return {};
                };
            },
            QStringLiteral("timeout")},
        {"the request fails to load",
            [this] {
                // With the request not listed, the id from the event has to be loaded, which is
                // the step that fails here.
                context().messageList().setMessages({retryProviderFailure()});
                scriptRequestEvent();
                scripts.loadMessage = [](QString) -> QCoro::Task<ChatMessage> {
                    throw net::TransportError(net::TransportError::Code::notConnectedToInternet);
                    co_return {};
                };
            },
            QStringLiteral("network")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        c.arrange();
        // The last listed message tells which kind of failure the case arranged, and so which
        // identity to derive.
        const QString failureId = context().messageList().messages().constLast().id;
        const FailedTurnRetryIdentity identity = failureId == QLatin1String("failed-turn-1")
            ? *FailedTurnRetryIdentity::forLostWorker(failureId, context().messageList().messages(), retryUser)
            : providerIdentity();

        retry(identity);

        EXPECT_EQ(context().composer().workspaceEventError(), retrySourceFailed);
        EXPECT_EQ(terminals(), QStringList{QStringLiteral("not_accepted ") + c.category});
        EXPECT_FALSE(context().retry().isResolvingFailureRetry());
    }
}

TEST_F(ChatRetryTest, AnAccountChangeDuringTheSearchEndsTheRetrySilently)
{
    SharedCompletion<ThreadsAPI::ThreadEventListResponse> page = holdEventPage();

    retry(providerIdentity());
    cacheContext->sessionGeneration = 2;
    // The page holds no request but moves the cursor from 0 to 4, which would normally lead to
    // another read. One recorded call therefore shows that the account is checked before the
    // search goes on.
    page.finish(retryEventPage({}, 4));
    test::pumpEvents();

    EXPECT_EQ(depCalls.size(), 1) << "no further page is read for the former account";
    EXPECT_EQ(context().composer().workspaceEventError(), std::nullopt);
    // The attempt was already open when the account changed, so it still gets its terminal event
    // although the user sees nothing.
    EXPECT_EQ(terminals(), QStringList{QStringLiteral("not_accepted not_ready")});
    EXPECT_FALSE(context().retry().isResolvingFailureRetry());
}

TEST_F(ChatRetryTest, ARetryWhoseScreenClosedEndsWithoutTouchingIt)
{
    SharedCompletion<ThreadsAPI::ThreadEventListResponse> page = holdEventPage();

    retry(providerIdentity());
    vm.reset();
    page.finish(retryEventPage({retryRequestEvent()}, 1));
    test::pumpEvents();

    EXPECT_TRUE(startLines().isEmpty());
    // The manager outlives the view model, so it can be asked whether the resumed retry left a
    // session behind.
    EXPECT_FALSE(manager->session(sessionThread));
}

TEST_F(ChatRetryTest, WhatChangedDuringTheSearchIsCheckedAgainBeforeTheResend)
{
    struct Case
    {
        const char *name;
        std::function<void()> meanwhile;
    };
    // Each change happens after the first checks have passed and while the page is held. The page
    // then delivers a valid request, so what stops the resend is the second round of checks.
    const std::vector<Case> cases{
        {"the thread started sending", [this] { storedSession(); }},
        {"another person signed in", [this] { setCurrentUser(QStringLiteral("user-2")); }},
        {"the failure is gone",
            [this] {
                context().messageList().setMessages({retryParent(), retryRequest()});
            }},
        {"the failure now names another agent",
            [this] {
                // Keeps the failure's id and changes only its role_id. Finding the same message
                // again is not enough: the resend would go to an agent the failure no longer
                // names.
                ChatMessage failure = retryProviderFailure();
                (*failure.metadata)[QStringLiteral("role_id")] = AnyCodable{QStringLiteral("role-2")};
                context().messageList().setMessages({retryParent(), retryRequest(), failure});
            }},
        {"the streaming manager refuses turns", [this] { collaborators.sendsBlocked = true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        SharedCompletion<ThreadsAPI::ThreadEventListResponse> page = holdEventPage();

        retry(providerIdentity());
        c.meanwhile();
        page.finish(retryEventPage({retryRequestEvent()}, 1));
        test::pumpEvents();

        EXPECT_TRUE(startLines().isEmpty());
        EXPECT_EQ(context().composer().workspaceEventError(), std::nullopt);
        EXPECT_EQ(terminals(), QStringList{QStringLiteral("not_accepted not_ready")});
        EXPECT_FALSE(context().retry().isResolvingFailureRetry());
    }
}

TEST_F(ChatRetryTest, ARetryAfterAMoveEndsSilentlyWhenAReplyArrivedMeanwhile)
{
    scriptRequestEvent();
    settledMoves.insert(retryMove);
    // The newest message is reply-2 and not failure-1, so the conversation has moved on and a
    // resend would repeat a request that has been followed by a reply.
    scripts.loadMessages = [](QString, int, std::optional<QString>) -> QCoro::Task<QList<ChatMessage>> {
        ChatMessage reply = retryParent();
        reply.id = QStringLiteral("reply-2");
        co_return QList<ChatMessage>{reply};
    };

    retry(providerIdentity(), retryMove);

    EXPECT_TRUE(startLines().isEmpty());
    EXPECT_EQ(context().composer().workspaceEventError(), std::nullopt);
    EXPECT_EQ(terminals(), QStringList{QStringLiteral("not_accepted not_ready")});
    // The sending announcement must wait for this check, or the user would hear of a message that
    // is not sent.
    EXPECT_TRUE(announcer.announcements().isEmpty());
    EXPECT_FALSE(context().retry().isResolvingFailureRetry());
}

TEST_F(ChatRetryTest, AFailedFreshnessCheckSpeaksOnlyOverTheLineShownAtTheStart)
{
    struct Case
    {
        const char *name;
        std::optional<QString> errorMeanwhile;
        std::optional<QString> expectedError;
    };
    // The retry starts with "Earlier trouble" showing. If that text is still there when the check
    // fails, the failure text replaces it; "Newer trouble" came later and is kept.
    const std::vector<Case> cases{
        {"the line is unchanged", QStringLiteral("Earlier trouble"), retryFreshnessFailed},
        {"a newer error is showing", QStringLiteral("Newer trouble"), QStringLiteral("Newer trouble")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        scriptRequestEvent();
        settledMoves.insert(retryMove);
        // Only the newest-message check is held. The event page answers at once, so the retry is
        // parked after its search and before the resend.
        SharedCompletion<QList<ChatMessage>> newest = held<QList<ChatMessage>>();
        scripts.loadMessages = [newest](QString, int, std::optional<QString>) { return newest.wait(); };
        context().composer().setWorkspaceEventError(QStringLiteral("Earlier trouble"));

        retry(providerIdentity(), retryMove);
        // The first case writes back the text that was showing at the start, the second puts a
        // different one in its place.
        context().composer().setWorkspaceEventError(c.errorMeanwhile);
        newest.fail(std::make_exception_ptr(net::TransportError(net::TransportError::Code::timedOut)));
        test::pumpEvents();

        EXPECT_EQ(context().composer().workspaceEventError(), c.expectedError);
        // The message was not sent: told over other speech.
        const QList<RecordingAnnouncer::Announcement> stopped{{retryFreshnessFailed, AnnouncementPriority::high}};
        // The announcement follows the visible line: where the newer error is kept, nothing is
        // spoken either.
        EXPECT_EQ(announcer.announcements(),
            c.expectedError == retryFreshnessFailed ? stopped : QList<RecordingAnnouncer::Announcement>{});
        // The attempt ends with the cause of the failed check in both cases, whether or not its
        // text was shown.
        EXPECT_EQ(terminals(), QStringList{QStringLiteral("not_accepted timeout")});
        EXPECT_TRUE(startLines().isEmpty());
        EXPECT_FALSE(context().retry().isResolvingFailureRetry());
    }
}

TEST_F(ChatRetryTest, TheGuardPassesAPlainRetryAndAMoveRetryOnlyWhileNothingMovedOn)
{
    const FailedTurnRetryIdentity identity = providerIdentity();
    // A retry after a move compares the newest message with the failure's id, so an identity
    // without one can pass only as a plain retry.
    FailedTurnRetryIdentity withoutFailureId = identity;
    withoutFailureId.failureMessageId.reset();
    settledMoves.insert(retryMove);

    voiceSubmissions.beginVoiceSubmission(sessionThread);
    // Passes although a voice command is under way and the failure id is absent, since without a
    // move there is nothing to have gone stale.
    EXPECT_TRUE(context().retry().isRetryStillCurrent(std::nullopt, withoutFailureId)) << "a plain retry always passes";
    EXPECT_FALSE(context().retry().isRetryStillCurrent(retryMove, identity)) << "a voice command is being submitted";
    voiceSubmissions.endVoiceSubmission(sessionThread);
    // Left open for the next check, which shows that a voice submission holds back retries in its
    // own thread and not in others.
    voiceSubmissions.beginVoiceSubmission(QStringLiteral("thread-2"));

    EXPECT_TRUE(context().retry().isRetryStillCurrent(retryMove, identity)) << "another thread's voice command";
    // One second later is a different move and is not in settledMoves, so the retry belongs to a
    // move that is no longer current.
    EXPECT_FALSE(context().retry().isRetryStillCurrent(retryMove.addSecs(1), identity)) << "the assistant moved again";
    EXPECT_FALSE(context().retry().isRetryStillCurrent(retryMove, withoutFailureId));
    // The failure is still listed but is no longer last, and being present is not enough for a
    // retry after a move.
    context().messageList().setMessages({retryProviderFailure(), retryRequest()});
    EXPECT_FALSE(context().retry().isRetryStillCurrent(retryMove, identity)) << "a message came after the failure";
    // An empty list has no last message to match the failure, so the guard must refuse here too.
    context().messageList().setMessages({});
    EXPECT_FALSE(context().retry().isRetryStillCurrent(retryMove, identity));
}

} // namespace
} // namespace quorell::test

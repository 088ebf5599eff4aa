/*
 * Drives the activity model through resending a user's request after a provider failure in an
 * agent's reply. A failed reply goes into retryProviderFailure, the model pages through the
 * thread's events for the message that started the run, loads that message and sends it again. The
 * fixture's fakes feed each step from maps the tests fill, and log the fetches and sends in calls,
 * so a test reads back both what happened and in what order. Two pieces of model state are
 * followed throughout: the set of runs marked as retrying, and the error text kept per thread.
 */
#include "tests/viewmodels/activity/ActivityModelFixture.h"

#include "viewmodels/chat/FailedTurnResend.h"

using namespace quorell;
using namespace quorell::test;

namespace {

// The created event and the stored message share this id, which is how an event found by paging
// leads to a text that can be sent.
const QString resendSource = QStringLiteral("source-message");

// A failure the model accepts for a retry. The retry is marked under the run id "source-run", not
// under the turn id "failed-turn". lastReplySourceMessageId stays unset, so the request has to be
// found through the event pages.
ActivityAgentReply activityProviderFailure(const QString &threadId)
{
    ActivityAgentReply reply;
    reply.threadId = threadId;
    reply.lastReplyIsError = true;
    reply.lastReplyErrorCode = QStringLiteral("provider_invalid_key");
    reply.lastReplyFailedProvider = QStringLiteral("openai");
    reply.lastReplyTurnId = QStringLiteral("failed-turn");
    reply.lastReplyAgentRunId = QStringLiteral("source-run");
    reply.lastReplyInvokerUserId = activityUser;
    reply.lastReplyRoleId = QStringLiteral("role-1");
    reply.lastReplyMessageId = QStringLiteral("failure-message");
    reply.agentId = QStringLiteral("role-1");
    reply.agentName = QStringLiteral("Ada");
    return reply;
}

ThreadsAPI::ThreadEvent requestCreated(const QString &threadId)
{
    ThreadsAPI::ThreadEvent event;
    event.threadId = threadId;
    event.eventType = QStringLiteral("message.created");
    // Repeats the reply's run id, which ties this event to the failed reply.
    event.turnId = QStringLiteral("source-run");
    event.authorType = QStringLiteral("user");
    event.authorId = activityUser;
    event.messageId = resendSource;
    return event;
}

// A request that passes the checks before a send: written by the same user, in the user role, not
// blank and not encrypted. UnreadableRequestShowsTheLoadError breaks one of these at a time.
ChatMessage sourceRequest(const QString &threadId)
{
    ChatMessage message;
    message.id = resendSource;
    message.threadId = threadId;
    message.role = QStringLiteral("user");
    message.authorId = activityUser;
    message.content = QStringLiteral("Summarise the notes");
    message.parentMessageId = QStringLiteral("parent-1");
    return message;
}

// The id alone matters here: after a move, "failure-message" as the newest message lets the resend
// go on, and another id stops it.
ChatMessage newestMessage(const QString &id)
{
    ChatMessage message;
    message.id = id;
    return message;
}

// The next value is the cursor for the following fetch. A page whose next equals the cursor it was
// asked with ends the paging.
ThreadsAPI::ThreadEventListResponse eventPage(QList<ThreadsAPI::ThreadEvent> events, qint64 next)
{
    ThreadsAPI::ThreadEventListResponse page;
    page.events = std::move(events);
    page.nextAfterSequence = next;
    return page;
}

} // namespace

class ActivityModelResendTest : public ActivityModelFixture
{
protected:
    // The fakes are filled before makeModel and reload, so that each test starts with the failure
    // already in the loaded summary.
    void SetUp() override
    {
        ActivityModelFixture::SetUp();
        thread = activityThread(1);
        ActivityResponse response;
        response.unreadAgentReplies = {activityProviderFailure(thread)};
        summary = response;
        // The request lies on the third page.
        eventPages[0] = eventPage({}, 5);
        // The keys are cursors: 0 leads to 5, 5 leads to 9, and the page at 9 holds the request.
        eventPages[5] = eventPage({}, 9);
        eventPages[9] = eventPage({requestCreated(thread)}, 9);
        messages[resendSource] = sourceRequest(thread);
        // Keeps the session the model gets, so that a test can later end it, fail it or give it a
        // turn. It starts without a turn.
        sendReply = [this](const QString &threadId) {
            sent = sessionOn(threadId, std::nullopt);
            return sent;
        };
        makeModel();
        reload();
    }

    // Without movedAt this is a press on Try Again; with it, a resend after a move, which also
    // checks for newer messages. The events are pumped to the end here, so tests that look at the
    // state in between call the model directly.
    void retry(std::optional<QDateTime> movedAt = std::nullopt)
    {
        model->retryProviderFailure(activityProviderFailure(thread), activityUser, movedAt);
        pumpEvents();
    }

    QString lastTerminal(const char *key) const
    {
        return client.last(QStringLiteral("turn_terminal"))[QString::fromUtf8(key)].toPlainText();
    }

    // The filter matches text anywhere in an entry, so the verb with its trailing space picks out
    // one kind of call.
    QStringList sends() const { return calls.filter(QStringLiteral("send ")); }

    QString thread;
    // Null until the model has sent something, hence the ASSERT_TRUE(sent) before it is used.
    std::shared_ptr<StreamingSession> sent;
};

TEST_F(ActivityModelResendTest, TryAgainSendsTheRequestFoundPageByPage)
{
    const FailedTurnRetryIdentity identity =
        *FailedTurnRetryIdentity::forActivityReply(activityProviderFailure(thread), activityUser);
    // Called without pumping, to show that the mark is set before any event page has arrived.
    model->retryProviderFailure(activityProviderFailure(thread), activityUser, std::nullopt);
    EXPECT_TRUE(model->retryingProviderFailures().contains(QStringLiteral("source-run")));
    EXPECT_TRUE(model->isRetryingProviderFailure(identity));
    // A second press while the first runs starts nothing.
    model->retryProviderFailure(activityProviderFailure(thread), activityUser, std::nullopt);
    pumpEvents();

    // Three fetches, not six: the cursor went 0, 5, 9 once, so the second press added none.
    EXPECT_EQ(calls.filter(QStringLiteral("events ")),
        (QStringList{QStringLiteral("events %1 after 0").arg(thread), QStringLiteral("events %1 after 5").arg(thread),
            QStringLiteral("events %1 after 9").arg(thread)}));
    // The text and the parent come from the stored request, the role from the failed reply.
    EXPECT_EQ(sends(), QStringList{QStringLiteral("send %1 Summarise the notes role-1 [] parent-1").arg(thread)});
    // No move time was given, so the newest messages are not asked for.
    EXPECT_TRUE(calls.filter(QStringLiteral("newest ")).isEmpty());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->agentDisplayName, QStringLiteral("Ada"));
    // The id handed to the send must be the one in the analytics, or the two could not be matched.
    EXPECT_EQ(sentAttemptId,
        client.last(QStringLiteral("turn_send_intent"))[QStringLiteral("attempt_id")].toPlainText());
    EXPECT_EQ(client.last(QStringLiteral("turn_send_intent"))[QStringLiteral("surface")].toPlainText(),
        QStringLiteral("activity"));
    // Still marked until the sent turn settles; no announcement for Try Again.
    EXPECT_TRUE(model->retryingProviderFailures().contains(QStringLiteral("source-run")));
    EXPECT_TRUE(announcer.texts().isEmpty());
}

TEST_F(ActivityModelResendTest, RepliesThatGiveNoIdentityDoNothing)
{
    ActivityAgentReply otherInvoker = activityProviderFailure(thread);
    otherInvoker.lastReplyInvokerUserId = QStringLiteral("user-2");
    ActivityAgentReply notSetup = activityProviderFailure(thread);
    notSetup.lastReplyErrorCode = QStringLiteral("rate_limited");
    ActivityAgentReply blankRole = activityProviderFailure(thread);
    blankRole.lastReplyRoleId = QStringLiteral("  ");
    // Each copy differs from a valid failure in one field, so each refusal has a single cause:
    // another invoker, an error code that gives no retry, or a role id of blanks. The refusal
    // comes before any paging.
    for (const ActivityAgentReply &reply : {otherInvoker, notSetup, blankRole})
        model->retryProviderFailure(reply, activityUser, std::nullopt);
    pumpEvents();
    EXPECT_TRUE(model->retryingProviderFailures().isEmpty());
    EXPECT_TRUE(calls.filter(QStringLiteral("events ")).isEmpty());
}

TEST_F(ActivityModelResendTest, SignOutWhilePagingEndsQuietly)
{
    // The workspace lets go of the account's data as it signs out.
    onEventPage = [this](qint64 after) {
        // Drops the context at the second of three pages, before the request at cursor 9 is
        // reached.
        if (after == 5)
            context.reset();
    };
    retry();
    EXPECT_TRUE(sends().isEmpty());
    EXPECT_TRUE(model->retryingProviderFailures().isEmpty());
    EXPECT_TRUE(model->providerRetryErrors().isEmpty());
    // Quiet means no text for the person; the analytics still get a terminal event for the
    // attempt.
    EXPECT_EQ(lastTerminal("outcome"), QStringLiteral("not_accepted"));
    EXPECT_EQ(lastTerminal("failure_category"), QStringLiteral("not_ready"));
}

TEST_F(ActivityModelResendTest, UnreadableRequestShowsTheLoadError)
{
    const struct
    {
        const char *name;
        std::function<void(ChatMessage &)> change;
    } cases[] = {
        {"still encrypted", [](ChatMessage &m) { m.isEncrypted = true; }},
        {"only blanks", [](ChatMessage &m) { m.content = QStringLiteral(" \n\t"); }},
        {"another author", [](ChatMessage &m) { m.authorId = QStringLiteral("user-2"); }},
        {"an agent's", [](ChatMessage &m) { m.role = QStringLiteral("assistant"); }},
    };
    // One model serves all four cases. Each must end unmarked, because a run still marked would
    // make the next retry count as a second press and do nothing.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChatMessage message = sourceRequest(thread);
        c.change(message);
        messages[resendSource] = message;
        retry();
        EXPECT_TRUE(sends().isEmpty());
        EXPECT_EQ(model->providerRetryErrors().value(thread), retrySourceFailedText());
        EXPECT_TRUE(model->retryingProviderFailures().isEmpty());
    }
    // A later start clears the text under the card.
    messages[resendSource] = sourceRequest(thread);
    // Not pumped, so the text is seen to go when the retry starts rather than when it succeeds.
    model->retryProviderFailure(activityProviderFailure(thread), activityUser, std::nullopt);
    EXPECT_FALSE(model->providerRetryErrors().contains(thread));
}

TEST_F(ActivityModelResendTest, PagingStopsWhereTheCursorStopsAndFallsBackToTheSummarysMessage)
{
    // Asked after 0, the page answers 0 again. Following that cursor would fetch the same page
    // forever.
    eventPages[0] = eventPage({}, 0);
    retry();
    EXPECT_EQ(calls.filter(QStringLiteral("events ")).size(), 1);
    // The summary named no source message: nothing to send.
    EXPECT_TRUE(sends().isEmpty());
    EXPECT_EQ(model->providerRetryErrors().value(thread), retrySourceFailedText());

    ActivityResponse response;
    ActivityAgentReply reply = activityProviderFailure(thread);
    // The leading blank must not keep the id from finding the stored "source-message".
    reply.lastReplySourceMessageId = QStringLiteral(" ") + resendSource;
    response.unreadAgentReplies = {reply};
    summary = response;
    reload();
    model->retryProviderFailure(reply, activityUser, std::nullopt);
    pumpEvents();
    // The event page is still empty, so this send can come only from the id in the summary.
    EXPECT_EQ(sends().size(), 1);
}

TEST_F(ActivityModelResendTest, ResendAfterAMoveChecksForNewerMessages)
{
    const QDateTime movedAt = QDateTime::fromString(QStringLiteral("2024-05-01T12:00:00Z"), Qt::ISODate);

    // Someone wrote since the failure: nothing is sent, nothing is said.
    newestMessages = QList<ChatMessage>{newestMessage(QStringLiteral("someone-wrote"))};
    // "someone-wrote" differs from the reply's "failure-message", so the thread has moved on.
    retry(movedAt);
    EXPECT_EQ(calls.filter(QStringLiteral("newest ")).size(), 1);
    EXPECT_TRUE(sends().isEmpty());
    EXPECT_TRUE(model->providerRetryErrors().isEmpty());
    EXPECT_TRUE(announcer.texts().isEmpty());
    EXPECT_TRUE(model->retryingProviderFailures().isEmpty());

    // The thread is open in a thread screen, or the move has not settled: nothing starts.
    calls.clear();
    // With the failure itself newest, the freshness check would pass. What stops the next two
    // retries is therefore the open thread and then the unsettled move, each set alone.
    newestMessages = QList<ChatMessage>{newestMessage(QStringLiteral("failure-message"))};
    openThreads = {thread};
    retry(movedAt);
    openThreads.clear();
    moveSettled = false;
    retry(movedAt);
    moveSettled = true;
    EXPECT_TRUE(calls.filter(QStringLiteral("events ")).isEmpty());

    // The check fails: the card says so, and Try Again sends without it.
    newestMessages.reset();
    retry(movedAt);
    EXPECT_TRUE(sends().isEmpty());
    EXPECT_EQ(model->providerRetryErrors().value(thread), retryFreshnessFailedText());
    // A list of exactly one text also shows that the earlier attempts announced nothing.
    EXPECT_EQ(announcer.texts(), QStringList{retryFreshnessFailedText()});
    EXPECT_EQ(announcer.announcements().last().priority, AnnouncementPriority::high)
        << "the message was not sent: told over other speech";
    calls.clear();
    // newestMessages is still unset, so this send succeeds only because a retry without a move
    // time skips the check.
    retry();
    EXPECT_EQ(sends().size(), 1);
    EXPECT_TRUE(calls.filter(QStringLiteral("newest ")).isEmpty());
    EXPECT_FALSE(model->providerRetryErrors().contains(thread));
}

TEST_F(ActivityModelResendTest, ResendAfterAMoveIsAnnounced)
{
    // The newest message is the failure itself, so nobody has written since and the resend may go
    // out.
    newestMessages = QList<ChatMessage>{newestMessage(QStringLiteral("failure-message"))};
    retry(QDateTime::fromString(QStringLiteral("2024-05-01T12:00:00Z"), Qt::ISODate));
    EXPECT_EQ(sends().size(), 1);
    EXPECT_EQ(announcer.texts(), QStringList{retrySendingAgainText()});
}

TEST_F(ActivityModelResendTest, StartFailureShowsTheSessionsErrorAfterTheReload)
{
    retry();
    ASSERT_TRUE(sent);
    const ActivityModel::RetryStartFailure expected{.key = QStringLiteral("source-run"),
        .threadId = thread,
        .error = QStringLiteral("Couldn't start")};
    EXPECT_FALSE(model->isProviderRetrySettled(QStringLiteral("source-run")));

    // The send ended with an error before a turn: the next change settles it.
    sent->isSending = false;
    // isSending is lowered first, so the session already reads as ended when the error arrives.
    sent->setError(QStringLiteral("Couldn't start"));
    // Checked before pumping: the failure is held as settled under the run id at once, while the
    // card's text is checked after the reload has run.
    EXPECT_TRUE(model->isProviderRetrySettled(QStringLiteral("source-run")));
    EXPECT_EQ(model->providerRetryStartFailure(QStringLiteral("source-run")), expected);
    pumpEvents();

    EXPECT_FALSE(model->isReloadAfterSettlingRunning());
    EXPECT_EQ(model->providerRetryErrors().value(thread), QStringLiteral("Couldn't start"));
    EXPECT_TRUE(model->retryingProviderFailures().isEmpty());
    // The settled entry goes together with the mark, leaving nothing behind for this run.
    EXPECT_FALSE(model->isProviderRetrySettled(QStringLiteral("source-run")));
}

TEST_F(ActivityModelResendTest, ReplacedSessionKeepsTheResendMarked)
{
    retry();
    ASSERT_TRUE(sent);
    // Another session now stands for the same thread, so the error set on the first one below must
    // not settle the resend.
    const auto replacement = sessionOn(thread, activityTurn(3));
    replacement->isSending = false;
    sent->isSending = false;
    sent->setError(QStringLiteral("Couldn't start"));
    pumpEvents();
    EXPECT_FALSE(model->isProviderRetrySettled(QStringLiteral("source-run")));
    EXPECT_EQ(model->providerRetryStartFailure(QStringLiteral("source-run")), std::nullopt);
    EXPECT_TRUE(model->retryingProviderFailures().contains(QStringLiteral("source-run")));
}

TEST_F(ActivityModelResendTest, FinishedResendIsPrunedByTheNextLoad)
{
    retry();
    ASSERT_TRUE(sent);
    // With a turn that has ended, the resend counts as finished, and the reload drops its mark
    // without an error.
    sent->setTurnId(activityTurn(5));
    endStore(*sent);
    reload();
    EXPECT_TRUE(model->retryingProviderFailures().isEmpty());
    const FailedTurnRetryIdentity identity =
        *FailedTurnRetryIdentity::forActivityReply(activityProviderFailure(thread), activityUser);
    sent->isSending = false;
    EXPECT_FALSE(model->isRetryingProviderFailure(identity));
}

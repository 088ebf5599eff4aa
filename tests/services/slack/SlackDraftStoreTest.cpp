/*
 * Tests how the draft store loads Slack drafts, sends or declines them and settles failures, with
 * both transports replaced by replies the test holds back. A test starts a refresh or an answer,
 * settles the held reply by its index and then runs the task to its end, which lets it choose the
 * order in which replies land. The store belongs to an account session, so ending the session ends
 * the store as well. Replies, recorded calls and announcements live in the fixture and carry on
 * across sessions, so tests that sign in again address the newest reply by count() - 1.
 */
#include "services/slack/SlackDraftStore.h"

#include "api/client/APIError.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/account/AccountSession.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/services/AnalyticsTestFixture.h"
#include "tests/services/HeldReplies.h"
#include "tests/services/workspace/ListedThreadsLookup.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"

#include <optional>
#include <stdexcept>

using namespace quorell;
using namespace quorell::test;

namespace {

// Drafts differ by id and thread alone, which is why the tests compare lists by id. Each one
// belongs to wyrle "w1" and channel "general", the values the source labels are built from.
SlackDraft slackDraft(const char *id, std::optional<QString> threadId = std::nullopt)
{
    return SlackDraft{.id = QString::fromUtf8(id),
        .wyrleId = QStringLiteral("w1"),
        .threadId = std::move(threadId),
        .channelId = QStringLiteral("C1"),
        .channelName = QStringLiteral("general"),
        .text = QStringLiteral("Shipped"),
        .createdAt = QStringLiteral("2026-01-01T00:00:00Z"),
        .expiresAt = QStringLiteral("2026-01-02T00:00:00Z")};
}

SlackDraftResult slackResult(const char *status, std::optional<QString> code = std::nullopt)
{
    return {.status = QString::fromUtf8(status), .errorCode = std::move(code)};
}

// Wrapped as an exception pointer because held replies are failed with one, and because
// isDeliveryUncertain() takes one directly.
std::exception_ptr httpFailure(int status)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::nullopt}));
}

// Serves both as the announcement after an unconfirmed send and as the outcome text that stays
// with the draft when the next list no longer has it.
const QString uncertainText = QStringLiteral("Slack didn't confirm it was sent. Check Slack before sending it again.");
// Announced after a definite failure when the draft still waits. A draft that is gone gets "No
// longer waiting" instead.
const QString tryAgainText = QStringLiteral("Couldn't confirm your answer. Try again.");

class SlackDraftStoreTest : public AnalyticsTest
{
protected:
    SlackDraftStoreTest() { signIn(QStringLiteral("user-a")); }

    // A new session for userId, with its store.
    void signIn(const QString &userId)
    {
        // Resetting destroys the previous session together with the store it owns, so the old
        // store pointer is dead from here until it is assigned again below.
        session.reset();
        session.emplace(userId);
        // The session owns the store made here and the fixture keeps a plain pointer to it. That
        // pointer must not be used once the session is reset.
        store = &session->make<SlackDraftStore>(SlackDraftStore::Dependencies{
            .session = *session,
            .loader =
                [this](QString account) {
                    // The account is the one the store passes in, not one the fixture knows, so
                    // the tests can tell for whom each request was made.
                    accounts.append(account);
                    // Each call gets the next held reply: the first load of a test is index 0, the
                    // second index 1, whichever session asked.
                    return loads.next();
                },
            .answerer =
                [this](QString draftId, bool approve, QString account) {
                    sent.append({draftId, approve});
                    accounts.append(account);
                    return answers.next();
                },
            .listedThread = test::lookupIn(listed),
            .wyrles = [this] { return wyrles; },
            .analytics = service(),
            .announcer = announcer,
        });
    }

    // Starts a refresh, answers the load it asked for and returns whether the list was applied. It
    // serves only for loads that need no overlap, since nothing can happen between request and
    // reply.
    bool load(QList<SlackDraft> drafts)
    {
        // The refresh has to start before count() is read. A QCoro task runs at once up to its
        // first suspension, so the loader has been called and the newest held reply belongs to
        // this refresh.
        QCoro::Task<bool> refresh = store->refresh();
        loads.succeed(loads.count() - 1, std::move(drafts));
        return runTask(std::move(refresh));
    }

    // Starts the answer and leaves it waiting. The caller settles it through answers, or gets
    // false at once when the store refuses to send.
    QCoro::Task<bool> answer(const char *id, bool approve, std::optional<FeatureAttempt> attempt = std::nullopt)
    {
        return store->answer(QString::fromUtf8(id), approve, std::move(attempt));
    }

    // A started analytics attempt to hand to answer(). The tests then look at whether the store
    // closed it with an action_result event or withdrew it without one.
    FeatureAttempt attempt()
    {
        return service().startFeatureAttempt(FeatureAction::approvalsApprove, AnalyticsEntryPoint::inlineContent,
            std::nullopt);
    }

    QStringList draftIds() const
    {
        QStringList ids;
        for (const SlackDraft &draft : store->drafts())
            ids.append(draft.id);
        return ids;
    }

    // A null string when nothing was announced, so a comparison fails plainly instead of reading
    // past an empty list.
    QString lastAnnouncement() const { return announcer.texts().isEmpty() ? QString() : announcer.texts().constLast(); }

    HeldReplies<QList<SlackDraft>> loads;
    HeldReplies<SlackDraftResult> answers;
    QList<std::pair<QString, bool>> sent;
    // Whom each load and answer was for.
    QStringList accounts;
    // The source label test assigns this and wyrles after the store was built, so both have to be
    // read when a label is asked for, not when the store is made.
    QList<Thread> listed;
    QList<Wyrle> wyrles;
    RecordingAnnouncer announcer;
    // Declared after the replies, lists and announcer that the store's callbacks use. Members are
    // destroyed in reverse order, so the session and its store go first, while those still exist.
    std::optional<AccountSession> session;
    SlackDraftStore *store = nullptr;
};

} // namespace

TEST_F(SlackDraftStoreTest, OnlyTheNewestLoadApplies)
{
    QCoro::Task<bool> first = store->refresh();
    QCoro::Task<bool> second = store->refresh();
    // The newer load is answered first and the older one after it. An older list applied last
    // would leave "d1" shown.
    loads.succeed(1, {slackDraft("d2")});
    loads.succeed(0, {slackDraft("d1")});
    // False means the load was overtaken and its list dropped, not that the request failed: the
    // reply itself succeeded.
    EXPECT_FALSE(runTask(std::move(first)));
    EXPECT_TRUE(runTask(std::move(second)));
    EXPECT_EQ(draftIds(), QStringList{QStringLiteral("d2")});
    EXPECT_EQ(accounts, QStringList(2, QStringLiteral("user-a")));
}

TEST_F(SlackDraftStoreTest, ASentDraftLeavesAtOnceAndAnOlderLoadCannotBringItBack)
{
    ASSERT_TRUE(load({slackDraft("d1"), slackDraft("d2")}));
    // This load, index 1, starts before the draft is answered, so the list it brings back still
    // contains "d1".
    QCoro::Task<bool> staleLoad = store->refresh();
    QCoro::Task<bool> sending = answer("d1", true);
    answers.succeed(0, slackResult("sent"));
    EXPECT_TRUE(runTask(std::move(sending)));
    // Settled after the send was confirmed. Applying this list would show "d1" again and invite a
    // second send, so the refresh has to report false and change nothing.
    loads.succeed(1, {slackDraft("d1"), slackDraft("d2")});
    EXPECT_FALSE(runTask(std::move(staleLoad)));
    EXPECT_EQ(draftIds(), QStringList{QStringLiteral("d2")});
    EXPECT_EQ(lastAnnouncement(), QStringLiteral("Sent to Slack"));
    EXPECT_FALSE(store->answerOutcome(QStringLiteral("d1"))) << "a sent draft has no failure text";

    QCoro::Task<bool> declining = answer("d2", false);
    answers.succeed(1, slackResult("declined"));
    // A decline that goes through counts as success too, so true says the answer was taken and not
    // that something was posted.
    EXPECT_TRUE(runTask(std::move(declining)));
    EXPECT_EQ(lastAnnouncement(), QStringLiteral("Denied"));
    EXPECT_EQ(sent, (QList<std::pair<QString, bool>>{{QStringLiteral("d1"), true}, {QStringLiteral("d2"), false}}));
}

TEST_F(SlackDraftStoreTest, ARefusedDraftStaysWithItsTextAndIsNotAnsweredAgain)
{
    ASSERT_TRUE(load({slackDraft("d1")}));
    QCoro::Task<bool> sending = answer("d1", true);
    answers.succeed(0, slackResult("failed", QStringLiteral("is_archived")));
    EXPECT_FALSE(runTask(std::move(sending)));
    // An empty list that does apply. The draft outlives it because a recorded result holds it, so
    // the user can still read why it was not sent.
    ASSERT_TRUE(load({}));
    EXPECT_EQ(draftIds(), QStringList{QStringLiteral("d1")}) << "kept for its result though no longer listed";
    EXPECT_EQ(store->answerOutcome(QStringLiteral("d1")), QStringLiteral("Not sent: that channel is archived."));

    // Load index 2, left open across the refused answers below to show that they do not make it
    // stale.
    QCoro::Task<bool> inFlight = store->refresh();
    // Drops earlier events, so the last action_result read in the loop comes from the attempt just
    // passed in.
    client.clear();
    // "d1" already has a result and "missing" is not in the list. Both are turned down before the
    // answerer is called, and the attempt is closed as not ready.
    for (const char *id : {"d1", "missing"}) {
        EXPECT_FALSE(runTask(answer(id, true, attempt()))) << id;
        EXPECT_EQ(client.last(QStringLiteral("action_result"))[QStringLiteral("failure_category")].toPlainText(),
            QStringLiteral("not_ready"));
    }
    EXPECT_EQ(answers.count(), 1);
    loads.succeed(2, {slackDraft("d3")});
    EXPECT_TRUE(runTask(std::move(inFlight)));
    QCoro::Task<bool> sendingD3 = answer("d3", true);
    // This call finishes by itself with false, as there is no held reply for it to wait on. The
    // count stays at 2: one answer for "d1" and one for "d3".
    EXPECT_FALSE(runTask(answer("d3", true))) << "a second tap while answering sends nothing";
    EXPECT_EQ(answers.count(), 2);
    answers.succeed(1, slackResult("sent"));
    EXPECT_TRUE(runTask(std::move(sendingD3)));
}

TEST_F(SlackDraftStoreTest, AnUncertainSendIsSettledByTheNextList)
{
    // Each error leaves open whether Slack got the message. What differs is the list that follows:
    // a draft still listed was not sent, while one that is gone may have been.
    const struct
    {
        const char *name;
        std::exception_ptr error;
        bool listedAfter;
    } cases[] = {
        {"transport failure, still listed", std::make_exception_ptr(std::runtime_error("reset")), true},
        {"HTTP 500, no longer listed", httpFailure(500), false},
        {"decoding failure, still listed", std::make_exception_ptr(APIError(apierror::DecodingError{})), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        signIn(QStringLiteral("user-a"));
        client.clear();
        ASSERT_TRUE(load({slackDraft("d1")}));
        QCoro::Task<bool> sending = answer("d1", true, attempt());
        answers.fail(answers.count() - 1, c.error);
        // Checked before the reload is answered: the unknown result and its announcement come as
        // soon as the error lands, without waiting for the list.
        EXPECT_EQ(store->results().value(QStringLiteral("d1")), slackResult("unknown"));
        EXPECT_EQ(announcer.texts().constLast(), uncertainText);
        // The failed answer asked for this reload itself, so the newest held load is its own. The
        // answer's task ends only after this reply.
        loads.succeed(loads.count() - 1, c.listedAfter ? QList<SlackDraft>{slackDraft("d1")} : QList<SlackDraft>{});
        EXPECT_FALSE(runTask(std::move(sending)));
        EXPECT_TRUE(client.named(QStringLiteral("action_result")).isEmpty()) << "the attempt is withdrawn";
        // The draft stays either way, once because the list has it and once because its unknown
        // result holds it.
        EXPECT_EQ(draftIds(), QStringList{QStringLiteral("d1")});
        // Still listed turns the unknown result into a plain failure that can be tried again. No
        // longer listed keeps the result and its warning text, and the draft is not marked as
        // failed.
        EXPECT_EQ(store->failedIds().contains(QStringLiteral("d1")), c.listedAfter);
        EXPECT_EQ(store->results().contains(QStringLiteral("d1")), !c.listedAfter);
        EXPECT_EQ(store->answerOutcome(QStringLiteral("d1")),
            c.listedAfter ? std::nullopt : std::optional(uncertainText));
    }
    // Still listed: it may be sent again.
    signIn(QStringLiteral("user-a"));
    ASSERT_TRUE(load({slackDraft("d1")}));
    QCoro::Task<bool> sending = answer("d1", true);
    answers.fail(answers.count() - 1, httpFailure(503));
    loads.succeed(loads.count() - 1, {slackDraft("d1")});
    EXPECT_FALSE(runTask(std::move(sending)));
    // Contrast this with a refused draft: here the list cleared the unknown result, so a second
    // answer reaches the answerer.
    QCoro::Task<bool> again = answer("d1", true);
    answers.succeed(answers.count() - 1, slackResult("sent"));
    EXPECT_TRUE(runTask(std::move(again)));
}

TEST_F(SlackDraftStoreTest, ADefiniteFailureReloadsAndSaysWhetherTheDraftStillWaits)
{
    // None of these leaves doubt about a message sent twice. A broken connection is uncertain for
    // an approval but definite for a decline, because a decline posts nothing to Slack.
    const struct
    {
        const char *name;
        bool approve;
        std::exception_ptr error;
        // none: the reload fails, so the store cannot tell whether the draft still waits and keeps
        // it.
        std::optional<QList<SlackDraft>> reloaded; // none: the reload fails
        bool stays;
    } cases[] = {
        {"HTTP 499, gone", true, httpFailure(499), QList<SlackDraft>{}, false},
        {"unauthorized, still listed", true, std::make_exception_ptr(APIError(apierror::Unauthorized{})),
            QList<SlackDraft>{slackDraft("d1")}, true},
        {"decline over a broken connection, gone", false, std::make_exception_ptr(std::runtime_error("reset")),
            QList<SlackDraft>{}, false},
        {"reload fails", true, httpFailure(404), std::nullopt, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        signIn(QStringLiteral("user-a"));
        ASSERT_TRUE(load({slackDraft("d1")}));
        QCoro::Task<bool> answering = answer("d1", c.approve);
        answers.fail(answers.count() - 1, c.error);
        // The mark is set when the error lands, before the reload is answered, and goes again if
        // the list shows the draft is gone.
        EXPECT_TRUE(store->failedIds().contains(QStringLiteral("d1")));
        if (c.reloaded)
            loads.succeed(loads.count() - 1, *c.reloaded);
        else
            loads.fail(loads.count() - 1);
        EXPECT_FALSE(runTask(std::move(answering)));
        EXPECT_TRUE(store->results().isEmpty()) << "a definite failure records no result";
        EXPECT_EQ(draftIds().contains(QStringLiteral("d1")), c.stays);
        EXPECT_EQ(store->failedIds().contains(QStringLiteral("d1")), c.stays);
        // The announcement depends on the reload, not on the error: a draft that stays asks for
        // another try, one that left says it no longer waits.
        EXPECT_EQ(lastAnnouncement(), c.stays ? tryAgainText : QStringLiteral("No longer waiting"));
    }
}

TEST_F(SlackDraftStoreTest, AListKeepsADraftWhoseAnswerIsInFlightAndDropsOtherUnlistedOnes)
{
    ASSERT_TRUE(load({slackDraft("d1"), slackDraft("d2")}));
    // The decline fails with HTTP 400, which is definite, so the store asks for load 1 to see
    // whether "d1" still waits.
    QCoro::Task<bool> failing = answer("d1", false);
    answers.fail(0, httpFailure(400));
    // Started while the reload for "d1" is still open. Load 1 then lands without "d2", which must
    // not remove a draft whose answer is running.
    QCoro::Task<bool> answeringD2 = answer("d2", true);
    loads.succeed(1, {slackDraft("d1")});
    EXPECT_FALSE(runTask(std::move(failing)));
    // "d1" is only marked as failed here, and that does not hold a draft the list no longer has. A
    // running answer or a recorded result does.
    ASSERT_TRUE(load({}));
    EXPECT_EQ(draftIds(), QStringList{QStringLiteral("d2")}) << "d2 is kept while its answer runs";
    answers.succeed(1, slackResult("sent"));
    EXPECT_TRUE(runTask(std::move(answeringD2)));
    EXPECT_TRUE(store->drafts().isEmpty());
}

TEST_F(SlackDraftStoreTest, RepliesAfterTheSessionEndedChangeNothingAnnounceNothingAndAskNoMore)
{
    ASSERT_TRUE(load({slackDraft("d1"), slackDraft("d2"), slackDraft("d3")}));
    // Four requests are left open: load 1 and answers 0 to 2. They cover a success, an uncertain
    // approval and a definite decline failure.
    QCoro::Task<bool> loading = store->refresh();
    QCoro::Task<bool> sending = answer("d1", true);
    QCoro::Task<bool> uncertain = answer("d2", true);
    QCoro::Task<bool> refused = answer("d3", false);
    const int loadsBefore = loads.count();
    const int announcedBefore = announcer.texts().size();

    // Signing out or switching ends the session and its store.
    session.reset();
    store = nullptr;
    // The replies land after the store is gone. The held replies belong to the fixture, so
    // settling them is still possible.
    loads.succeed(loadsBefore - 1, {slackDraft("d1")});
    answers.succeed(0, slackResult("sent"));
    answers.fail(1, httpFailure(503));
    answers.fail(2, httpFailure(400));
    // The tasks end as cancelled instead of resuming into a destroyed store, and they give no
    // result a caller could take for a success or a failure.
    EXPECT_TRUE(endsCancelled(std::move(loading)));
    EXPECT_TRUE(endsCancelled(std::move(sending)));
    EXPECT_TRUE(endsCancelled(std::move(uncertain)));
    EXPECT_TRUE(endsCancelled(std::move(refused)));
    EXPECT_EQ(announcer.texts().size(), announcedBefore) << "nothing is announced after sign-out";
    // With a live session the 503 on the approval and the 400 on the decline would each have asked
    // for a new list.
    EXPECT_EQ(loads.count(), loadsBefore) << "neither failure reloads";

    // The next account's store starts empty and asks for its own user only.
    signIn(QStringLiteral("user-b"));
    EXPECT_TRUE(store->drafts().isEmpty());
    EXPECT_TRUE(store->results().isEmpty());
    EXPECT_TRUE(store->answeringIds().isEmpty());
    // The list already holds the first user's requests, so the check below looks only at what was
    // added after this point: one load and one answer.
    const int asked = accounts.size();
    ASSERT_TRUE(load({slackDraft("d1")}));
    QCoro::Task<bool> next = answer("d1", true);
    answers.succeed(answers.count() - 1, slackResult("sent"));
    EXPECT_TRUE(runTask(std::move(next)));
    EXPECT_EQ(accounts.mid(asked), QStringList(2, QStringLiteral("user-b")));
}

TEST_F(SlackDraftStoreTest, ResultTextsGoByStatusFirstThenCode)
{
    // The status decides before the code: "sent" with "is_archived" still reads "Sent to Slack".
    // Codes count for refusals only, a code without a text of its own gets the general refusal,
    // and so does a status in the wrong case, such as "SENT".
    const struct
    {
        const char *status;
        std::optional<QString> code;
        const char *text;
    } cases[] = {
        {"sent", QStringLiteral("is_archived"), "Sent to Slack"},
        {"declined", std::nullopt, "Denied"},
        {"unknown", QStringLiteral("error"), "Slack didn't confirm it was sent. Check Slack before sending it again."},
        {"failed", std::nullopt, "Not sent: Slack refused it."},
        {"failed", QStringLiteral("not_allowed"), "Not sent: this wyrle's Slack choice no longer allows it."},
        {"failed", QStringLiteral("sign_in_required"), "Not sent: sign in to Slack again."},
        {"failed", QStringLiteral("not_in_channel"), "Not sent: you can't post in that channel."},
        {"rejected", QStringLiteral("channel_not_found"), "Not sent: you can't post in that channel."},
        {"failed", QStringLiteral("is_archived"), "Not sent: that channel is archived."},
        {"failed", QStringLiteral("error"), "Not sent: something went wrong before Slack was asked."},
        {"failed", QStringLiteral("rate_limited"), "Not sent: Slack refused it."},
        {"SENT", std::nullopt, "Not sent: Slack refused it."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SlackDraftStore::resultText(slackResult(c.status, c.code)), QString::fromUtf8(c.text)) << c.status;
}

TEST_F(SlackDraftStoreTest, DeliveryIsUncertainOnlyWhereTheRequestMayHaveGoneOut)
{
    // The rule looks at the error alone. Failures that come before sending, such as a missing
    // token or a bad path segment, are certain, while a reply that could not be read is not. Among
    // HTTP errors the line runs between 499 and 500.
    const struct
    {
        const char *name;
        std::exception_ptr error;
        bool uncertain;
    } cases[] = {
        {"other error", std::make_exception_ptr(std::runtime_error("x")), true},
        {"network", std::make_exception_ptr(APIError(apierror::NetworkError{})), true},
        {"500", httpFailure(500), true},
        {"499", httpFailure(499), false},
        {"decoding", std::make_exception_ptr(APIError(apierror::DecodingError{})), true},
        {"invalid response", std::make_exception_ptr(APIError(apierror::InvalidResponse{})), true},
        {"invalid path segment", std::make_exception_ptr(APIError(apierror::InvalidPathSegment{})), false},
        {"no auth token", std::make_exception_ptr(APIError(apierror::NoAuthToken{})), false},
        {"key unavailable", std::make_exception_ptr(APIError(apierror::EncryptionKeyUnavailable{})), false},
        {"superseded", std::make_exception_ptr(APIError(apierror::SupersededRequest{})), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SlackDraftStore::isDeliveryUncertain(c.error), c.uncertain) << c.name;
}

TEST_F(SlackDraftStoreTest, SourceLabelsNameTheThreadElseTheChannel)
{
    Wyrle launch;
    launch.id = QStringLiteral("w1");
    launch.name = QStringLiteral("Launch");
    // Only "w1" is known, so a draft of "w9" falls back to "a wyrle" for its second label.
    wyrles = {launch};
    const auto thread = [](const char *id, std::optional<QString> title) {
        Thread t;
        t.id = QString::fromUtf8(id);
        t.title = std::move(title);
        return t;
    };
    // The QString() title is present but empty, unlike a missing optional. The label has to treat
    // it as no title and name the channel instead.
    listed = {thread("t-recent", QStringLiteral("Release notes")), thread("t-empty", QString()),
        thread("t-wyrle-list", QStringLiteral("Only in the wyrle list"))};
    // The two labels are found independently: the thread's title is still used though the draft's
    // wyrle is unknown.
    SlackDraft otherWyrle = slackDraft("d", QStringLiteral("t-recent"));
    otherWyrle.wyrleId = QStringLiteral("w9");
    const struct
    {
        const char *name;
        SlackDraft draft;
        SourceLabels expected;
    } cases[] = {
        {"listed thread", slackDraft("d", QStringLiteral("t-wyrle-list")),
            {u"Only in the wyrle list"_qs, u"Launch"_qs}},
        {"empty title", slackDraft("d", QStringLiteral("t-empty")), {u"Slack #general"_qs, u"Launch"_qs}},
        {"no thread", slackDraft("d"), {u"Slack #general"_qs, u"Launch"_qs}},
        {"unknown wyrle", otherWyrle, {u"Release notes"_qs, u"a wyrle"_qs}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(store->sourceLabels(c.draft), c.expected) << c.name;
}

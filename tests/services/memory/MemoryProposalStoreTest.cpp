/*
 * Tests a proposal store whose loads, reviews and thread fetches stay open until the test answers
 * them, so each test decides in which order replies arrive. The fixture builds the store inside an
 * AccountSession and gives it callbacks that record their arguments and return the next held
 * reply. Replies are addressed by index in the order they were asked for. A typical test starts a
 * task, settles the reply it waits on, and then runs the task to its end to read the result, the
 * lists and the announcements.
 */
#include "services/memory/MemoryProposalStore.h"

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

using namespace quorell;
using namespace quorell::test;

namespace {

// Two calls with the same arguments give equal proposals, which lets the tests compare whole
// lists. The status is "pending", so a proposal counts as waiting unless withStatus changes it.
MemoryProposal memoryProposal(const char *id, std::optional<QString> threadId = std::nullopt)
{
    return MemoryProposal{.id = QString::fromUtf8(id),
        .wyrleId = QStringLiteral("w1"),
        .threadId = std::move(threadId),
        .content = QStringLiteral("Prefers short answers"),
        .status = QStringLiteral("pending")};
}

// Takes its proposal by value, so the caller's copy keeps its old status.
MemoryProposal withStatus(MemoryProposal proposal, const char *status)
{
    proposal.status = QString::fromUtf8(status);
    return proposal;
}

// A title of nullopt is absent, while QString() is present but empty; the label test relies on the
// second form.
Thread memoryThread(const char *id, std::optional<QString> title, std::optional<QString> wyrleId = QStringLiteral("w1"))
{
    Thread thread;
    thread.id = QString::fromUtf8(id);
    thread.title = std::move(title);
    thread.wyrleId = std::move(wyrleId);
    return thread;
}

Wyrle memoryWyrle(const char *id, const char *name, bool isDefault = false)
{
    Wyrle wyrle;
    wyrle.id = QString::fromUtf8(id);
    wyrle.name = QString::fromUtf8(name);
    wyrle.isDefault = isDefault;
    return wyrle;
}

// The held replies and the recorded arguments belong to the fixture and not to the session. They
// outlive a session that a test ends, so late replies can still be delivered and the counts
// compared afterwards.
class MemoryProposalStoreTest : public AnalyticsTest
{
protected:
    MemoryProposalStoreTest() { signIn(QStringLiteral("user-a")); }

    // A new session for userId, with its store.
    void signIn(const QString &userId)
    {
        // Ending the old session also ends the store made in it, so the store pointer is invalid
        // from here until it is set again below.
        session.reset();
        session.emplace(userId);
        // The session owns the store; the fixture only keeps a plain pointer to it.
        store = &session->make<MemoryProposalStore>(MemoryProposalStore::Dependencies{
            .session = *session,
            .loader =
                [this](QString accountId) {
                    // The account is recorded before the reply is handed out, so a request shows
                    // up in the record even while its reply is still held.
                    loadAccounts.append(accountId);
                    return loads.next();
                },
            .reviewer =
                [this](QString proposalId, bool approve, QString accountId) {
                    reviews.append({proposalId, approve, accountId});
                    return reviewReplies.next();
                },
            .threadLoader =
                [this](QString threadId, QString accountId) {
                    threadRequests.append(threadId);
                    threadAccounts.append(accountId);
                    return threadReplies.next();
                },
            .listedThread = test::lookupIn(listed),
            .wyrles = [this] { return wyrles; },
            .analytics = service(),
            .announcer = announcer,
        });
    }

    // A refresh whose load returns proposals at once.
    bool load(QList<MemoryProposal> proposals)
    {
        // The refresh asks for its load before it first waits. The newest held reply, count() - 1,
        // is therefore its own, even when older loads are still open.
        QCoro::Task<bool> refresh = store->refresh();
        loads.succeed(loads.count() - 1, std::move(proposals));
        return runTask(std::move(refresh));
    }

    // Without an attempt the answer is sent with no analytics attempt attached, which suits the
    // tests that look only at the store.
    QCoro::Task<bool> review(const char *id, bool approve, std::optional<FeatureAttempt> attempt = std::nullopt)
    {
        return store->review(QString::fromUtf8(id), approve, std::move(attempt));
    }

    FeatureAttempt attempt()
    {
        return service().startFeatureAttempt(FeatureAction::approvalsApprove, AnalyticsEntryPoint::inlineContent,
            std::nullopt);
    }

    QString lastAnnouncement() const { return announcer.texts().isEmpty() ? QString() : announcer.texts().constLast(); }

    // The defaulted comparison covers the id, the decision and the account together, so one list
    // comparison checks all three.
    struct Review
    {
        QString id;
        bool approve;
        QString accountId;
        friend bool operator==(const Review &, const Review &) = default;
    };

    HeldReplies<QList<MemoryProposal>> loads;
    HeldReplies<MemoryProposal> reviewReplies;
    HeldReplies<Thread> threadReplies;
    QList<Review> reviews;
    // Whom each load was for.
    QStringList loadAccounts;
    QStringList threadRequests;
    QStringList threadAccounts;
    // Tests fill this after the store has been made, and the store's lookup sees the new content.
    QList<Thread> listed;
    QList<Wyrle> wyrles;
    RecordingAnnouncer announcer;
    // Declared after the replies, lists and announcer that the store's callbacks refer to, so it
    // is destroyed before them.
    std::optional<AccountSession> session;
    MemoryProposalStore *store = nullptr;
};

} // namespace

TEST_F(MemoryProposalStoreTest, LoadsApplyOnlyWhenNewest)
{
    QCoro::Task<bool> first = store->refresh();
    QCoro::Task<bool> second = store->refresh();
    // The replies are settled in reverse: load 1 belongs to the second refresh and arrives first.
    // The first refresh then finishes with p1, returns false and must not replace p2.
    loads.succeed(1, {memoryProposal("p2")});
    loads.succeed(0, {memoryProposal("p1")});
    EXPECT_FALSE(runTask(std::move(first))) << "an older load finishing last is dropped";
    EXPECT_TRUE(runTask(std::move(second)));
    EXPECT_EQ(store->proposals(), QList<MemoryProposal>{memoryProposal("p2")});

    QCoro::Task<bool> failing = store->refresh();
    loads.fail(2);
    EXPECT_FALSE(runTask(std::move(failing)));
    EXPECT_TRUE(store->loadFailed());
    EXPECT_EQ(store->proposals(), QList<MemoryProposal>{memoryProposal("p2")}) << "the last list stays visible";
    // One entry per refresh, including the dropped one and the failed one.
    EXPECT_EQ(loadAccounts, QStringList(3, QStringLiteral("user-a")));
}

TEST_F(MemoryProposalStoreTest, PendingProposalsFollowTheStatusAndFailedIdsTheList)
{
    ASSERT_TRUE(load({memoryProposal("p1"), memoryProposal("p2")}));
    QCoro::Task<bool> failing = review("p2", false);
    reviewReplies.fail(0);
    // The failed answer started a reload of its own. The opening load was 0, so this one is 1, and
    // the review cannot finish until it is settled.
    loads.succeed(1, {memoryProposal("p1"), memoryProposal("p2")});
    EXPECT_FALSE(runTask(std::move(failing)));
    ASSERT_EQ(store->failedIds(), QSet<QString>{QStringLiteral("p2")});

    // The new list has no p2, so its failure mark goes. It also holds p3 as approved, which stays
    // in proposals but not among the pending ones.
    ASSERT_TRUE(load({memoryProposal("p1"), withStatus(memoryProposal("p3"), "approved")}));
    EXPECT_TRUE(store->failedIds().isEmpty()) << "only ids of the new list keep their mark";
    EXPECT_FALSE(store->loadFailed());
    EXPECT_EQ(store->pendingProposals(), QList<MemoryProposal>{memoryProposal("p1")});
}

TEST_F(MemoryProposalStoreTest, AnswersThatCannotBeSentCloseTheAttemptAsNotReady)
{
    ASSERT_TRUE(load({memoryProposal("p1"), withStatus(memoryProposal("done"), "approved")}));
    QCoro::Task<bool> inFlight = review("p1", true);
    // Three different reasons to refuse: p1 already has an answer under way, "done" is no longer
    // pending, and "missing" is not in the list.
    const char *const refused[] = {"p1", "done", "missing"};
    for (const char *id : refused) {
        // Cleared for each id so that the last action_result read below cannot be left over from
        // the previous one.
        client.clear();
        EXPECT_FALSE(runTask(review(id, true, attempt()))) << id;
        EXPECT_EQ(client.last(QStringLiteral("action_result"))[QStringLiteral("failure_category")].toPlainText(),
            QStringLiteral("not_ready"))
            << id;
    }
    EXPECT_EQ(reviews.size(), 1) << "only the first answer went out";
    // Settles the one answer that was sent, so that its task completes before the test ends.
    reviewReplies.succeed(0, withStatus(memoryProposal("p1"), "approved"));
    EXPECT_TRUE(runTask(std::move(inFlight)));
}

TEST_F(MemoryProposalStoreTest, AnAcceptedAnswerTakesTheServersCopyAndDropsOlderLoads)
{
    ASSERT_TRUE(load({memoryProposal("p1"), memoryProposal("p2")}));
    // This load starts before the answer, so its list still shows p1 as pending. It is settled
    // only after the approval.
    QCoro::Task<bool> staleLoad = store->refresh();
    QCoro::Task<bool> approving = review("p1", true);
    EXPECT_TRUE(store->answeringIds().contains(QStringLiteral("p1")));
    reviewReplies.succeed(0, withStatus(memoryProposal("p1"), "approved"));
    EXPECT_TRUE(runTask(std::move(approving)));
    // If this older list were applied, p1 would go back to waiting although the server has
    // accepted the answer.
    loads.succeed(1, {memoryProposal("p1"), memoryProposal("p2")});
    EXPECT_FALSE(runTask(std::move(staleLoad)));

    EXPECT_EQ(reviews, (QList<Review>{{QStringLiteral("p1"), true, QStringLiteral("user-a")}}));
    EXPECT_EQ(store->proposals().constFirst().status, QStringLiteral("approved"));
    EXPECT_EQ(store->pendingProposals(), QList<MemoryProposal>{memoryProposal("p2")});
    EXPECT_TRUE(store->answeringIds().isEmpty());
    EXPECT_EQ(lastAnnouncement(), QStringLiteral("Approved"));

    QCoro::Task<bool> denying = review("p2", false);
    // The second answer of this test, hence index 1.
    reviewReplies.succeed(1, withStatus(memoryProposal("p2"), "rejected"));
    EXPECT_TRUE(runTask(std::move(denying)));
    EXPECT_EQ(lastAnnouncement(), QStringLiteral("Denied"));
}

TEST_F(MemoryProposalStoreTest, AFailedAnswerReloadsAndSaysWhatBecameOfTheProposal)
{
    MemoryProposal stale = memoryProposal("p1");
    stale.stale = true;
    // After a failed answer the reloaded list decides the message and the mark. A stale proposal
    // blocks an approval for good, so the mark is dropped; a rejection may be tried again, so it
    // stays. A proposal that is gone loses its mark, while one answered elsewhere keeps it because
    // its id is still listed.
    const struct
    {
        const char *name;
        bool approve;
        QList<MemoryProposal> reloaded;
        bool stillFailed;
        const char *announcement;
    } cases[] = {
        {"stale approval", true, {stale}, false, "This change can no longer be approved"},
        {"stale rejection", false, {stale}, true, "Couldn't confirm your answer. Try again."},
        {"gone", true, {}, false, "No longer waiting"},
        {"answered elsewhere", false, {withStatus(memoryProposal("p1"), "approved")}, true, "No longer waiting"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts p1 back to plain pending, since the previous case left its own reloaded list
        // behind.
        ASSERT_TRUE(load({memoryProposal("p1")}));
        QCoro::Task<bool> answering = review("p1", c.approve);
        reviewReplies.fail(reviewReplies.count() - 1);
        EXPECT_TRUE(store->failedIds().contains(QStringLiteral("p1"))) << "marked while the reload runs";
        // The newest load is the one the failed answer started, not the one from the start of the
        // case.
        loads.succeed(loads.count() - 1, c.reloaded);
        EXPECT_FALSE(runTask(std::move(answering)));
        EXPECT_EQ(store->failedIds().contains(QStringLiteral("p1")), c.stillFailed);
        EXPECT_TRUE(store->answeringIds().isEmpty());
        EXPECT_EQ(lastAnnouncement(), QString::fromUtf8(c.announcement));
    }
}

TEST_F(MemoryProposalStoreTest, RepliesAfterTheSessionEndedChangeNothingAnnounceNothingAndAskNoMore)
{
    ASSERT_TRUE(load({memoryProposal("p1"), memoryProposal("p2")}));
    QCoro::Task<bool> approving = review("p1", true);
    QCoro::Task<bool> failing = review("p2", false);
    QCoro::Task<bool> loading = store->refresh();
    // Counted while the session is still alive, with one load settled and one open. That makes 2,
    // so index loadsBefore - 1 below is the open refresh.
    const int loadsBefore = loads.count();
    const int threadsBefore = threadRequests.size();

    // Signing out or switching ends the session and its store.
    session.reset();
    // The store went with the session, so the pointer is cleared rather than left dangling.
    store = nullptr;
    reviewReplies.succeed(0, withStatus(memoryProposal("p1"), "approved"));
    reviewReplies.fail(1);
    // The proposal names a thread that is not listed, so applying this late list would show up as
    // another thread request.
    loads.succeed(loadsBefore - 1, {memoryProposal("p3", QStringLiteral("t-new"))});
    // The three tasks must end as cancelled, which differs from returning false as a failed or
    // outdated call does.
    EXPECT_TRUE(endsCancelled(std::move(approving)));
    EXPECT_TRUE(endsCancelled(std::move(failing)));
    EXPECT_TRUE(endsCancelled(std::move(loading)));
    EXPECT_TRUE(announcer.texts().isEmpty()) << "nothing is announced after sign-out";
    EXPECT_EQ(loads.count(), loadsBefore) << "the failure reloads nothing";
    EXPECT_EQ(threadRequests.size(), threadsBefore) << "the late list fetches no thread";

    // The next account's store starts empty and asks for its own user only.
    signIn(QStringLiteral("user-b"));
    EXPECT_TRUE(store->proposals().isEmpty());
    EXPECT_TRUE(store->answeringIds().isEmpty());
    ASSERT_TRUE(load({memoryProposal("p1")}));
    QCoro::Task<bool> next = review("p1", true);
    // Reply indices run on across sessions: the first account's two answers took 0 and 1, so this
    // one is 2.
    reviewReplies.succeed(2, withStatus(memoryProposal("p1"), "approved"));
    EXPECT_TRUE(runTask(std::move(next)));
    EXPECT_EQ(loadAccounts.constLast(), QStringLiteral("user-b"));
    EXPECT_EQ(reviews.constLast().accountId, QStringLiteral("user-b"));
}

TEST_F(MemoryProposalStoreTest, MissingThreadsAreFetchedOnceInOrderAndRetriedAfterAFailure)
{
    listed = {memoryThread("t-listed", QStringLiteral("Listed"))};
    QCoro::Task<bool> refresh = store->refresh();
    // Of the five proposals, two share t-b, one names a listed thread and one names none. That
    // leaves t-a and t-b to fetch, each once.
    loads.succeed(0,
        {memoryProposal("p1", QStringLiteral("t-b")), memoryProposal("p2", QStringLiteral("t-a")),
            memoryProposal("p3", QStringLiteral("t-b")), memoryProposal("p4", QStringLiteral("t-listed")),
            memoryProposal("p5")});
    EXPECT_EQ(threadRequests, QStringList{QStringLiteral("t-a")}) << "one at a time, in ascending order";
    // A thread that cannot be fetched does not stop the rest: t-b is asked for next, and the
    // refresh still returns true.
    threadReplies.fail(0);
    threadReplies.succeed(1, memoryThread("t-b", QStringLiteral("Budget")));
    EXPECT_TRUE(runTask(std::move(refresh)));
    EXPECT_EQ(threadRequests, (QStringList{QStringLiteral("t-a"), QStringLiteral("t-b")}));
    EXPECT_EQ(store->fetchedThreads().keys(), QList<QString>{QStringLiteral("t-b")});

    QCoro::Task<bool> again = store->refresh();
    // The same proposals come back, but t-b is already held and t-listed is listed, so the third
    // request is for t-a.
    loads.succeed(1, store->proposals());
    EXPECT_EQ(threadRequests.size(), 3) << "only the thread that failed is asked again";
    EXPECT_EQ(threadRequests.constLast(), QStringLiteral("t-a"));
    threadReplies.succeed(2, memoryThread("t-a", QStringLiteral("Agenda")));
    EXPECT_TRUE(runTask(std::move(again)));
    EXPECT_EQ(store->fetchedThreads().size(), 2);
    EXPECT_EQ(threadAccounts, QStringList(3, QStringLiteral("user-a")));
}

TEST_F(MemoryProposalStoreTest, SourceLabelsNameTheThreadElseTheWyrleAndKey)
{
    wyrles = {memoryWyrle("w1", "Launch"), memoryWyrle("w2", "Home", true)};
    listed = {memoryThread("t-titled", QStringLiteral("Pricing"), QStringLiteral("w2")),
        memoryThread("t-empty", QString()), memoryThread("t-nowyrle", QStringLiteral("Loose"), std::nullopt)};
    // Builds a proposal from just the three things a source label depends on here: its wyrle, its
    // thread and its access key.
    const auto proposal = [](const char *wyrleId, std::optional<QString> threadId,
                              std::optional<MemoryProposalAccessKey> key) {
        MemoryProposal p = memoryProposal("p", std::move(threadId));
        p.wyrleId = QString::fromUtf8(wyrleId);
        p.viaKey = std::move(key);
        return p;
    };
    const MemoryProposalAccessKey ci{.label = QStringLiteral("CI")};
    const MemoryProposalAccessKey blank{.label = QString()};
    // A titled thread wins over the key and brings its own wyrle: t-titled belongs to w2, so a w1
    // proposal reads Pricing and Home. An empty title passes on to the key, and a key with an
    // empty label gets a general name. "personal" takes the default wyrle's name, while an unknown
    // wyrle gets the neutral wording.
    const struct
    {
        const char *name;
        MemoryProposal proposal;
        SourceLabels expected;
    } cases[] = {
        {"listed thread", proposal("w1", QStringLiteral("t-titled"), ci), {u"Pricing"_qs, u"Home"_qs}},
        {"thread without wyrle", proposal("w1", QStringLiteral("t-nowyrle"), std::nullopt),
            {u"Loose"_qs, u"a wyrle"_qs}},
        {"empty title falls back", proposal("w1", QStringLiteral("t-empty"), ci),
            {u"Key \u201CCI\u201D"_qs, u"Launch"_qs}},
        {"unlabelled key", proposal("w1", std::nullopt, blank), {u"An access key"_qs, u"Launch"_qs}},
        {"personal", proposal("personal", std::nullopt, std::nullopt), {u"About me"_qs, u"Home"_qs}},
        {"unknown wyrle", proposal("w9", QStringLiteral("t-unknown"), std::nullopt), {u"Memory"_qs, u"a wyrle"_qs}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(store->sourceLabels(c.proposal), c.expected) << c.name;

    // The store asks for the wyrles through its callback, so replacing the list is enough. The
    // same personal proposal that gave Home now gets a fixed name.
    wyrles = {memoryWyrle("w1", "Launch")};
    EXPECT_EQ(store->sourceLabels(proposal("personal", std::nullopt, std::nullopt)),
        (SourceLabels{u"About me"_qs, u"Ombry"_qs}))
        << "no default wyrle";
}

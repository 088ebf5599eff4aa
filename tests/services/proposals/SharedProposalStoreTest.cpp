// The shared proposal store's loads: which reply wins when several overlap,
// what the end of the store's session voids, and when a held card gives way.

#include "services/proposals/SharedProposalStore.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "services/account/AccountSession.h"
#include "tests/models/tasks/SharedProposalSamples.h"
#include "tests/services/AnalyticsTestFixture.h"
#include "tests/services/proposals/FakeSharedProposalsTransport.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"

#include <optional>

using namespace quorell;
using namespace quorell::test;

namespace {

// The error is ready to be handed to a held reply. No message and an empty message are different
// inputs, though failureMessage answers both with the general text.
std::exception_ptr storeHttpError(int status, std::optional<QString> message = std::nullopt)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::move(message)}));
}

// The entries differ in their id alone, so comparing two lists shows which reply was stored.
PendingSharedProposal storePending(const char *id)
{
    PendingSharedProposal pending;
    pending.id = u8(id);
    pending.wyrleId = u8("w1");
    pending.stage = u8("initial");
    pending.version = 1;
    return pending;
}

// Drives the loads by hand: start one or more, then answer the held replies by index in the order
// the case needs. Replies are numbered by kind over the whole test; refreshCard and create share
// cardReplies, while lists, thread lookups and the pending list have their own.
class SharedProposalStoreTest : public AnalyticsTest
{
protected:
    SharedProposalStoreTest() { signIn(u8("uid-1")); }

    // A new session for userId, with its store; the last one ends first.
    void signIn(const QString &userId)
    {
        // Ends the old session before the new one is built, so two sessions never overlap and
        // store never points into an ended one.
        signOut();
        session.emplace(userId);
        store = &session->make<SharedProposalStore>(SharedProposalStore::Dependencies{
            .session = *session,
            .transport = transport,
            .analytics = service(),
        });
    }

    void signOut()
    {
        // The session owns the store, so the pointer is cleared before the reset that destroys it.
        store = nullptr;
        session.reset();
    }

    // Holds a card in the store through a reload that answers at once.
    void hold(const SharedProposal &card)
    {
        // Uses up one entry of cardReplies, which explains the indexes later in the tests: after
        // one hold the next card reply is number 1. The card must be as new as the one held under
        // its id, or the store returns the held one and the check below fails. That check is an
        // ASSERT, which leaves this helper but not the calling test.
        QCoro::Task<std::optional<SharedProposal>> refresh = store->refreshCard(card.id);
        transport.cardReplies.succeed(transport.cardReplies.count() - 1, card);
        ASSERT_EQ(runTask(std::move(refresh)), card);
    }

    // Declared first, so the store goes before its held replies are released.
    FakeSharedProposalsTransport transport;
    // Optional, so that signOut can end the session in the middle of a test.
    std::optional<AccountSession> session;
    SharedProposalStore *store = nullptr;
};

} // namespace

// Overlapping refreshes are both sent, and the order of starting decides, not the order of
// replies. The older one returns false and its list is ignored, even though it arrives last.
TEST_F(SharedProposalStoreTest, ThePendingListStartedLastDecides)
{
    QCoro::Task<bool> first = store->refreshPending();
    QCoro::Task<bool> second = store->refreshPending();
    // The later request is answered first, so the older reply comes in when p2 is already stored.
    transport.pendingReplies.succeed(1, {storePending("p2")});
    transport.pendingReplies.succeed(0, {storePending("p1")});
    EXPECT_FALSE(runTask(std::move(first)));
    EXPECT_TRUE(runTask(std::move(second)));
    EXPECT_EQ(store->pending(), QList<PendingSharedProposal>{storePending("p2")});
    EXPECT_EQ(transport.calls, (QStringList{u8("pending  uid-1"), u8("pending  uid-1")}));

    // A failure keeps the list and says so; the next success clears the mark.
    QCoro::Task<bool> failing = store->refreshPending();
    // Number 2, since the two overlapping refreshes took 0 and 1.
    transport.pendingReplies.fail(2, storeHttpError(500));
    EXPECT_FALSE(runTask(std::move(failing)));
    EXPECT_TRUE(store->pendingLoadFailed());
    EXPECT_EQ(store->pending().size(), 1);
    QCoro::Task<bool> again = store->refreshPending();
    // An empty list is a success like any other: it replaces the p2 kept through the failure.
    transport.pendingReplies.succeed(3, {});
    EXPECT_TRUE(runTask(std::move(again)));
    EXPECT_FALSE(store->pendingLoadFailed());
    EXPECT_TRUE(store->pending().isEmpty());
}

// Work in flight as the session ends: every kind of load ends with Cancelled
// and changes nothing; the next account's store starts empty and asks only
// for its own user.
TEST_F(SharedProposalStoreTest, RepliesAfterTheSessionEndedChangeNothingAndTheNextAccountStartsEmpty)
{
    // Takes card reply 0. Reply 1 then belongs to the reload of p1 and reply 2 to the creation,
    // which explains the indexes used below.
    hold(sharedProposalCard(u8("p0"), u8("t0")));
    QCoro::Task<bool> pending = store->refreshPending();
    QCoro::Task<std::optional<SharedProposal>> card = store->refreshCard(u8("p1"));
    QCoro::Task<bool> listing = store->refreshWyrleCards(u8("w1"));
    QCoro::Task<std::optional<SharedProposal>> forThread = store->loadCard(u8("t1"), u8("w1"));
    QCoro::Task<SharedProposalStore::CreateOutcome> creating =
        store->create(u8("w1"), SharedProposalsAPI::CreateRequest{}, u8("k"));
    // One counter serves both stores, so a late reply is noticed whether it reaches the ended
    // store or the new one. The new store needs its own connection, as the first goes with the old
    // store.
    int announced = 0;
    QObject::connect(store, &SharedProposalStore::changed, [&announced] { ++announced; });
    // Ends the first session with five requests still open, then starts the next one.
    signIn(u8("uid-2"));
    QObject::connect(store, &SharedProposalStore::changed, [&announced] { ++announced; });
    // Taken after the switch, so any call made from here on is due to the late replies.
    const qsizetype sentBefore = transport.calls.size();

    transport.pendingReplies.succeed(0, {storePending("p1")});
    transport.cardReplies.succeed(1, sampleSharedProposal());
    transport.listReplies.succeed(0, {sampleSharedProposal()});
    transport.threadReplies.succeed(0, sampleSharedProposal());
    transport.cardReplies.succeed(2, sampleSharedProposal());
    // The callers are told by an exception rather than by false or an empty result, which would
    // look like an ordinary failed or empty load.
    EXPECT_THROW(runTask(std::move(pending)), Cancelled);
    EXPECT_THROW(runTask(std::move(card)), Cancelled);
    EXPECT_THROW(runTask(std::move(listing)), Cancelled);
    EXPECT_THROW(runTask(std::move(forThread)), Cancelled);
    EXPECT_THROW(runTask(std::move(creating)), Cancelled);
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(transport.calls.size(), sentBefore) << "nothing is asked again";
    EXPECT_TRUE(store->cards().isEmpty()) << "not even the card held before the switch";
    EXPECT_TRUE(store->pending().isEmpty());

    // The new store must still work after the late replies; its request is pending reply 1 and
    // goes out for uid-2.
    QCoro::Task<bool> ownPending = store->refreshPending();
    transport.pendingReplies.succeed(1, {storePending("p2")});
    EXPECT_TRUE(runTask(std::move(ownPending)));
    EXPECT_EQ(store->pending(), QList<PendingSharedProposal>{storePending("p2")});
    EXPECT_EQ(transport.calls.last(), u8("pending  uid-2"));
}

// Cancelling by the caller differs from the end of the session: the load returns false instead of
// throwing Cancelled. The session goes on, but the cards in the reply are not stored.
TEST_F(SharedProposalStoreTest, ACallerThatStoppedWaitingChangesNothing)
{
    CancellationSource caller;
    QCoro::Task<bool> cancelled = store->refreshWyrleCards(u8("w1"), caller.token());
    caller.cancel();
    transport.listReplies.succeed(0, {sampleSharedProposal()});
    EXPECT_FALSE(runTask(std::move(cancelled)));
    EXPECT_TRUE(store->cards().isEmpty());
}

// A list may carry a state older than a card loaded after the list was asked for. Such a card is
// skipped one by one: p1 stays as it is, while p2 from the same reply is stored.
TEST_F(SharedProposalStoreTest, AListLosesTheCardsThatWereLoadedSinceItStarted)
{
    QCoro::Task<bool> listing = store->refreshWyrleCards(u8("w1"));
    const SharedProposal fresh = sharedProposalCard(u8("p1"), u8("t1"));
    // Loaded while the list is still under way, which is what protects p1 from it.
    hold(fresh);
    SharedProposal listedCopy = fresh;
    // Version and time stay equal to the held card's, which would normally be enough to replace
    // it. So it must be the order of loading that keeps this copy out.
    listedCopy.status = u8("approved");
    const SharedProposal other = sharedProposalCard(u8("p2"), u8("t2"));
    transport.listReplies.succeed(0, {listedCopy, other});
    EXPECT_TRUE(runTask(std::move(listing)));
    EXPECT_EQ(store->cards().value(u8("p1")), fresh);
    EXPECT_EQ(store->cards().value(u8("p2")), other);
    // Cards from a list can also be found by their thread, as can their titles.
    EXPECT_EQ(store->card(u8("t2")), other);
    EXPECT_EQ(store->proposalTitle(u8("t2")), u8("Move the launch"));
}

// Both version and time must be at least those of the held card. Against version 5 at noon,
// version 4 a minute later fails on the version and version 6 a second earlier fails on the time.
TEST_F(SharedProposalStoreTest, AHeldCardGivesWayOnlyToOneAsNewInVersionAndTime)
{
    const QDateTime noon(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
    hold(sharedProposalCard(u8("p1"), u8("t1"), 5, noon));
    // The order of the cases counts, since the held card carries over. The first two leave version
    // 5 at noon in place, the third replaces it with an equal one, and the fourth with version 6 a
    // second later.
    const struct
    {
        qint64 version;
        QDateTime updatedAt;
        bool replaces;
    } cases[] = {
        {4, noon.addSecs(60), false},
        {6, noon.addSecs(-1), false},
        {5, noon, true},
        {6, noon.addSecs(1), true},
    };
    for (const auto &c : cases) {
        // A copy taken before the reload, as the store may replace its own.
        const SharedProposal held = store->cards().value(u8("p1"));
        SharedProposal offered = sharedProposalCard(u8("p1"), u8("t1"), c.version, c.updatedAt);
        // Gives the offered card a mark of its own. Without it the case of equal version and time
        // couldn't show whether the card was replaced.
        offered.authorName = u8("Offered ") + QString::number(c.version);
        QCoro::Task<std::optional<SharedProposal>> refresh = store->refreshCard(u8("p1"));
        transport.cardReplies.succeed(transport.cardReplies.count() - 1, offered);
        // A refused card still returns what the store holds.
        EXPECT_EQ(runTask(std::move(refresh)), c.replaces ? offered : held) << c.version;
        EXPECT_EQ(store->cards().value(u8("p1")), c.replaces ? offered : held) << c.version;
    }
}

// A 500 says nothing about the card, so the held one stays and is returned. A 404 says it is gone,
// so it is dropped and the result is empty.
TEST_F(SharedProposalStoreTest, ACardReloadDropsAGoneCardAndKeepsItOnOtherFailures)
{
    hold(sharedProposalCard(u8("p1"), u8("t1")));
    QCoro::Task<std::optional<SharedProposal>> failing = store->refreshCard(u8("p1"));
    // Number 1, because hold took number 0.
    transport.cardReplies.fail(1, storeHttpError(500));
    EXPECT_EQ(runTask(std::move(failing)), sharedProposalCard(u8("p1"), u8("t1")));

    QCoro::Task<std::optional<SharedProposal>> gone = store->refreshCard(u8("p1"));
    transport.cardReplies.fail(2, storeHttpError(404));
    EXPECT_EQ(runTask(std::move(gone)), std::nullopt);
    EXPECT_TRUE(store->cards().isEmpty());

    // An older reload that fails after a newer one started leaves it be.
    hold(sharedProposalCard(u8("p1"), u8("t1")));
    QCoro::Task<std::optional<SharedProposal>> older = store->refreshCard(u8("p1"));
    QCoro::Task<std::optional<SharedProposal>> newer = store->refreshCard(u8("p1"));
    // Replies 0 to 2 were used above and hold took 3, so the older reload is 4 and the newer 5.
    transport.cardReplies.fail(4, storeHttpError(403));
    // The outdated reload returns nothing, although the store still holds the card; the newer one
    // decides what becomes of it.
    EXPECT_EQ(runTask(std::move(older)), std::nullopt);
    EXPECT_EQ(store->cards().size(), 1);
    transport.cardReplies.succeed(5, sharedProposalCard(u8("p1"), u8("t1")));
    EXPECT_TRUE(runTask(std::move(newer)));
}

// Goes through the answers a lookup can get: an older card, a server failure, no proposal, a
// current card and a refusal. Thread replies are numbered straight through, from 0 to 6, while
// hold uses card replies and doesn't shift them.
TEST_F(SharedProposalStoreTest, AThreadLookupFollowsWhatTheBackendSaysOfTheThread)
{
    const SharedProposal held = sharedProposalCard(u8("p1"), u8("t1"), 5);
    hold(held);

    // An older card of the thread is not shown: nothing to show.
    QCoro::Task<std::optional<SharedProposal>> older = store->loadCard(u8("t1"), u8("w1"));
    transport.threadReplies.succeed(0, sharedProposalCard(u8("p1"), u8("t1"), 4));
    // Unlike refreshCard, which returns the held card when the offered one is too old, the lookup
    // throws Cancelled.
    EXPECT_THROW(runTask(std::move(older)), Cancelled);
    EXPECT_EQ(store->card(u8("t1")), held);
    EXPECT_EQ(transport.calls.last(), u8("fetchForThread t1@w1 uid-1"));

    QCoro::Task<std::optional<SharedProposal>> failing = store->loadCard(u8("t1"), u8("w1"));
    transport.threadReplies.fail(1, storeHttpError(500));
    // The error reaches the caller, yet a 500 gives no reason to drop the held card.
    EXPECT_THROW(runTask(std::move(failing)), APIError);
    EXPECT_EQ(store->card(u8("t1")), held);

    QCoro::Task<std::optional<SharedProposal>> none = store->loadCard(u8("t1"), u8("w1"));
    // An empty answer is a success: the backend says the thread has no proposal, so the held card
    // goes.
    transport.threadReplies.succeed(2, std::nullopt);
    EXPECT_EQ(runTask(std::move(none)), std::nullopt);
    EXPECT_EQ(store->card(u8("t1")), std::nullopt);

    // Puts the card back, so that the refusal below has something to drop.
    QCoro::Task<std::optional<SharedProposal>> found = store->loadCard(u8("t1"), u8("w1"));
    transport.threadReplies.succeed(3, held);
    EXPECT_EQ(runTask(std::move(found)), held);
    QCoro::Task<std::optional<SharedProposal>> refused = store->loadCard(u8("t1"), u8("w1"));
    transport.threadReplies.fail(4, storeHttpError(403));
    // A refusal does both: it throws like the 500 and drops the card like the empty answer.
    EXPECT_THROW(runTask(std::move(refused)), APIError);
    EXPECT_EQ(store->card(u8("t1")), std::nullopt);

    // Of two lookups of one thread only the newer may drop its card.
    hold(held);
    QCoro::Task<std::optional<SharedProposal>> first = store->loadCard(u8("t1"), u8("w1"));
    QCoro::Task<std::optional<SharedProposal>> second = store->loadCard(u8("t1"), u8("w1"));
    // The same empty answer that dropped the card above has no effect here, because a newer lookup
    // of the thread is under way.
    transport.threadReplies.succeed(5, std::nullopt);
    EXPECT_THROW(runTask(std::move(first)), Cancelled);
    EXPECT_EQ(store->card(u8("t1")), held);
    transport.threadReplies.succeed(6, held);
    EXPECT_EQ(runTask(std::move(second)), held);
}

// With two cards on one thread, the smaller id is shown, whatever the order of arrival. The lookup
// by thread has to be kept right when a card is added, changes its thread or is dropped.
TEST_F(SharedProposalStoreTest, AThreadsCardIsItsFirstByIdAsCardsComeMoveAndGo)
{
    const QDateTime noon(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
    hold(sharedProposalCard(u8("p2"), u8("t1"), 1, noon));
    EXPECT_EQ(store->card(u8("t1"))->id, u8("p2"));
    // Comes after p2 and has the same version and time, yet takes its place for t1 because of its
    // id.
    hold(sharedProposalCard(u8("p1"), u8("t1"), 1, noon));
    EXPECT_EQ(store->card(u8("t1"))->id, u8("p1"));

    // A newer p1 of another thread leaves t1 to p2.
    hold(sharedProposalCard(u8("p1"), u8("t2"), 2, noon));
    // p2 was held all along, merely behind p1, so it shows again without a new load.
    EXPECT_EQ(store->card(u8("t1"))->id, u8("p2"));
    EXPECT_EQ(store->card(u8("t2"))->id, u8("p1"));

    QCoro::Task<std::optional<SharedProposal>> gone = store->refreshCard(u8("p2"));
    transport.cardReplies.fail(transport.cardReplies.count() - 1, storeHttpError(404));
    EXPECT_EQ(runTask(std::move(gone)), std::nullopt);
    // p2 was the last card of t1, so neither card nor title is left; t2 keeps its own.
    EXPECT_EQ(store->card(u8("t1")), std::nullopt);
    EXPECT_EQ(store->proposalTitle(u8("t1")), std::nullopt);
    EXPECT_EQ(store->card(u8("t2"))->id, u8("p1"));
}

// A created card is stored from the reply itself, with no reload needed to find it by its thread.
TEST_F(SharedProposalStoreTest, ACreationIsStoredOrSaysWhyNot)
{
    SharedProposalsAPI::CreateRequest request;
    request.title = u8("Move the launch");
    QCoro::Task<SharedProposalStore::CreateOutcome> sent = store->create(u8("w1"), request, u8("key-1"));
    transport.cardReplies.succeed(0, sharedProposalCard(u8("p9"), u8("t9")));
    EXPECT_EQ(runTask(std::move(sent)),
        SharedProposalStore::CreateOutcome(proposalcreate::Sent{sharedProposalCard(u8("p9"), u8("t9"))}));
    EXPECT_EQ(store->card(u8("t9")), sharedProposalCard(u8("p9"), u8("t9")));
    // The key given by the caller reaches the transport unchanged, next to the place the proposal
    // is made in.
    EXPECT_EQ(transport.calls.last(), u8("create w1#key-1 uid-1"));
    EXPECT_EQ(std::get<SharedProposalsAPI::CreateRequest>(transport.bodies.last()), request);

    QCoro::Task<SharedProposalStore::CreateOutcome> refused = store->create(u8("w1"), request, u8("key-2"));
    // A 400 keeps the server's message, so the caller can show what was wrong with the request.
    transport.cardReplies.fail(1, storeHttpError(400, u8("Pick at least one approver")));
    EXPECT_EQ(runTask(std::move(refused)),
        SharedProposalStore::CreateOutcome(proposalcreate::Failed{u8("Pick at least one approver")}));
}

// Calls the static failureMessage directly, so no session or store is needed. The server's text
// passes for a 400 or 403 that has one. An empty or absent text, another status such as 422,
// another kind of APIError and a foreign exception get the general text.
TEST(SharedProposalStoreMessages, OnlyA400Or403KeepsTheServersOwnMessage)
{
    const struct
    {
        std::exception_ptr error;
        const char *message;
    } cases[] = {
        {storeHttpError(400, u8("Title is required")), "Title is required"},
        {storeHttpError(403, u8("Only members can propose")), "Only members can propose"},
        {storeHttpError(403, u8("")), "Couldn't reach the server. Try again."},
        {storeHttpError(400), "Couldn't reach the server. Try again."},
        {storeHttpError(422, u8("Bad")), "Couldn't reach the server. Try again."},
        {std::make_exception_ptr(APIError(apierror::NoAuthToken{})), "Couldn't reach the server. Try again."},
        {std::make_exception_ptr(std::runtime_error("x")), "Couldn't reach the server. Try again."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SharedProposalStore::failureMessage(c.error), u8(c.message)) << c.message;
}

// Three ways to have no title: content with an empty title, a card without content, and a thread
// with no held card. The result is nullopt each time, not an empty string.
TEST_F(SharedProposalStoreTest, AThreadTitleNeedsContentWithATitle)
{
    SharedProposal untitled = sharedProposalCard(u8("p1"), u8("t1"));
    untitled.content->title.clear();
    hold(untitled);
    SharedProposal unreadable = sharedProposalCard(u8("p2"), u8("t2"));
    unreadable.content.reset();
    hold(unreadable);
    EXPECT_EQ(store->proposalTitle(u8("t1")), std::nullopt);
    EXPECT_EQ(store->proposalTitle(u8("t2")), std::nullopt);
    EXPECT_EQ(store->proposalTitle(u8("t3")), std::nullopt);
}

// Actions on a shared proposal card: what is sent, what the screen is told,
// how the attempt is recorded, and which replies are no longer current.

#include "services/proposals/SharedProposalStore.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "services/account/AccountSession.h"
#include "tests/models/tasks/SharedProposalSamples.h"
#include "tests/services/AnalyticsTestFixture.h"
#include "tests/services/proposals/FakeSharedProposalsTransport.h"
#include "tests/support/Async.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/support/TestText.h"

#include <algorithm>
#include <optional>

using namespace quorell;
using namespace quorell::test;

namespace {

// Packs the error as an exception_ptr, which is what the tests hand to the transport's fail().
// Leaving the message out is a case of its own: a 409 with a text shows that text, one without
// shows the store's wording.
std::exception_ptr actionHttpError(int status, std::optional<QString> message = std::nullopt)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::move(message)}));
}

// Builds the whole outcome, so a test compares both the alternative and its text in one EXPECT_EQ.
SharedProposalOutcome failedWith(const char *message)
{
    return proposaloutcome::Failed{u8(message)};
}

// Each test gets a session for uid-1 with its own store, wired to a transport whose replies are
// held until the test answers them. The usual course is to start an action, answer its reply by
// index, then take the outcome with runTask.
class SharedProposalActionsTest : public AnalyticsTest
{
protected:
    // The session has to exist before the store, because it makes the store and is also one of the
    // store's dependencies.
    SharedProposalActionsTest()
    {
        session.emplace(u8("uid-1"));
        store = &session->make<SharedProposalStore>(SharedProposalStore::Dependencies{
            .session = *session,
            .transport = transport,
            .analytics = service(),
        });
    }

    // Acts on the fixture's card as it stands at the call, so a test that needs another stage or
    // version changes card first. The action has already been sent when this returns, which is why
    // tests can answer its reply straight away.
    QCoro::Task<SharedProposalOutcome> perform(SharedProposalAction action, std::optional<FeatureAttempt> attempt = {})
    {
        return store->perform(std::move(action), card, std::move(attempt));
    }

    // Starts a new attempt at each call. It is an approval attempt whatever action it is passed
    // along with; the tests look at how it was settled, not at its kind.
    FeatureAttempt attempt()
    {
        return service().startFeatureAttempt(FeatureAction::approvalsApprove, AnalyticsEntryPoint::inlineContent,
            std::nullopt);
    }

    // Reads the latest action_result event. A loop that wants to be sure the event comes from its
    // present case clears the client first.
    QString lastResult(const char *field) const { return client.last(u8("action_result"))[u8(field)].toPlainText(); }

    // The reply card of an action: the card one version on.
    SharedProposal answered() const
    {
        // With the sample card at version 3 this gives version 4. The other fields stay the same,
        // so the store accepts it over the card it answers.
        SharedProposal next = card;
        next.version = card.version + 1;
        return next;
    }

    // Members are destroyed in reverse order, so the session and its store go while the transport
    // they refer to still exists.
    FakeSharedProposalsTransport transport;
    // Optional, so that a test can end the session while a reply is still held.
    std::optional<AccountSession> session;
    // Not owned: it points into the session and dangles once the session is reset or replaced.
    SharedProposalStore *store = nullptr;
    SharedProposal card = sharedProposalCard(u8("p1"), u8("t1"));
};

} // namespace

// No reply is prepared here: a refused approval has to finish without the transport. Each copy
// breaks one condition and leaves the other two intact, so each condition must refuse by itself.
TEST_F(SharedProposalActionsTest, AnApprovalThatCannotWorkIsRefusedBeforeSending)
{
    SharedProposal unreadable = card;
    unreadable.contentAvailable = false;
    SharedProposal withoutContent = card;
    withoutContent.content.reset();
    SharedProposal notAllowed = card;
    notAllowed.viewer.canApprove = false;
    for (const SharedProposal &refused : {unreadable, withoutContent, notAllowed}) {
        // Drops the event of the case before, so the two checks below can't pass on an old one.
        client.clear();
        EXPECT_EQ(runTask(store->perform(proposalaction::Approve{}, refused, attempt())),
            failedWith("Approval isn't available for this proposal on this device."));
        EXPECT_EQ(lastResult("outcome"), u8("failure"));
        EXPECT_EQ(lastResult("failure_category"), u8("not_ready"));
    }
    EXPECT_TRUE(transport.calls.isEmpty());
}

TEST_F(SharedProposalActionsTest, AStoredAnswerIsShownAndThePendingListReloadedAfterwards)
{
    card.stage = u8("final");
    card.version = 9;
    // The locked version differs from the card's own on purpose: the body checked below must carry
    // 7, not 9.
    card.lockedVersion = 7;
    QCoro::Task<SharedProposalOutcome> declining = perform(proposalaction::Decline{}, attempt());
    transport.cardReplies.succeed(0, answered());
    EXPECT_EQ(runTask(std::move(declining)), SharedProposalOutcome(proposaloutcome::Updated{answered()}));
    EXPECT_EQ(lastResult("outcome"), u8("success"));
    // The stored card is at version 10, one above the 9 set here.
    EXPECT_EQ(store->cards().value(u8("p1")), answered());
    const auto body = std::get<SharedProposalsAPI::RespondRequest>(transport.bodies.value(0));
    EXPECT_EQ(body.toJson(), object(R"({"stage":"final","version":7,"response":"decline"})"));
    // The order matters: the response goes first, and the pending list is asked for after it has
    // been stored.
    EXPECT_EQ(transport.calls, (QStringList{u8("respond p1 uid-1"), u8("pending  uid-1")}));
}

// Runs one action of each kind listed and compares the first call it makes. Changes and approval
// share the respond call, so the call alone can't tell them apart; the body of the request for
// changes is checked after the loop.
TEST_F(SharedProposalActionsTest, EachActionSendsItsOwnCall)
{
    const struct
    {
        SharedProposalAction action;
        const char *call;
    } cases[] = {
        {proposalaction::RequestChanges{u8("Shorter")}, "respond p1 uid-1"},
        {proposalaction::Approve{}, "respond p1 uid-1"},
        {proposalaction::Edit{u8("T"), u8("S"), u8("B"), {{.userId = u8("u2"), .responsibility = u8("R")}}},
            "edit p1 uid-1"},
        {proposalaction::ChooseAgent{u8("a1"), u8("r7")}, "chooseAgent p1/a1=r7 uid-1"},
        {proposalaction::Lock{}, "lock p1@3 uid-1"},
        {proposalaction::Withdraw{}, "withdraw p1 uid-1"},
    };
    for (const auto &c : cases) {
        // Makes value(0) the call of this case. The bodies are not cleared, which the checks after
        // the loop depend on.
        transport.calls.clear();
        QCoro::Task<SharedProposalOutcome> acting = perform(c.action);
        // Replies pile up over the cases, so the one waiting now is the last, not number 0.
        transport.cardReplies.succeed(transport.cardReplies.count() - 1, card);
        EXPECT_TRUE(std::holds_alternative<proposaloutcome::Updated>(runTask(std::move(acting)))) << c.call;
        EXPECT_EQ(transport.calls.value(0), u8(c.call));
        // The pending reload is put off until the event loop turns. It is let out and answered
        // here so that it doesn't run into the next case.
        pumpEvents();
        transport.pendingReplies.succeed(transport.pendingReplies.count() - 1, {});
    }
    // Body 0 belongs to the first case, the request for changes, so that case has to stay first in
    // the table.
    const auto changes = std::get<SharedProposalsAPI::RespondRequest>(transport.bodies.value(0));
    EXPECT_EQ(changes.response, u8("request_changes"));
    EXPECT_EQ(changes.comment, u8("Shorter"));
    // Searches by type, so the check holds wherever the edit stands in the table.
    const auto edit = std::find_if(transport.bodies.cbegin(), transport.bodies.cend(),
        [](const FakeSharedProposalsTransport::Body &body) {
            return std::holds_alternative<SharedProposalsAPI::EditRequest>(body);
        });
    // Must be an ASSERT, as the next check dereferences the iterator.
    ASSERT_NE(edit, transport.bodies.cend());
    // The expected version is taken from the card the user was looking at, here 3.
    EXPECT_EQ(std::get<SharedProposalsAPI::EditRequest>(*edit).toJson(),
        object(R"({"expected_version":3,"title":"T","summary":"S","body":"B",)"
               R"("assignments":[{"user_id":"u2","responsibility":"R"}]})"));
}

// Each case takes two card replies: the failure of the action, then the reload it sets off. A 404
// counts as a conflict for ChooseAgent because it speaks of the agent; for Withdraw, in the next
// test, it means the proposal is gone.
TEST_F(SharedProposalActionsTest, AConflictReloadsTheCardAndSaysSo)
{
    const struct
    {
        SharedProposalAction action;
        std::exception_ptr error;
        const char *message;
    } cases[] = {
        {proposalaction::Lock{}, actionHttpError(409, u8("Someone edited it")), "Someone edited it"},
        {proposalaction::Lock{}, actionHttpError(409),
            "This proposal changed while you were looking at it. It's up to date now."},
        {proposalaction::ChooseAgent{u8("a1"), u8("r7")}, actionHttpError(404),
            "That agent isn't available. Choose another of your own."},
    };
    for (const auto &c : cases) {
        QCoro::Task<SharedProposalOutcome> acting = perform(c.action, attempt());
        transport.cardReplies.fail(transport.cardReplies.count() - 1, c.error);
        // The reload is sent while fail() runs, without turning the event loop, and adds a new
        // last entry to cardReplies.
        EXPECT_EQ(transport.calls.last(), u8("fetch p1 uid-1"));
        transport.cardReplies.succeed(transport.cardReplies.count() - 1, answered());
        EXPECT_EQ(runTask(std::move(acting)),
            SharedProposalOutcome(proposaloutcome::Refreshed{answered(), u8(c.message)}))
            << c.message;
        // The attempt counts as failed although the screen receives a good, current card.
        EXPECT_EQ(lastResult("outcome"), u8("failure"));
        EXPECT_EQ(store->cards().value(u8("p1")), answered());
    }
}

TEST_F(SharedProposalActionsTest, OtherFailuresSayWhatToShow)
{
    // A card has to be held first; with an empty store, contains() would be false in each case and
    // show nothing.
    QCoro::Task<std::optional<SharedProposal>> holding = store->refreshCard(u8("p1"));
    transport.cardReplies.succeed(0, card);
    ASSERT_TRUE(runTask(std::move(holding)));

    const struct
    {
        std::exception_ptr error;
        const char *message;
        // Whether the store still holds the card after the failure. The case that drops it comes
        // last, since the cases before it need the card in place.
        bool keepsCard;
    } cases[] = {
        {actionHttpError(500, u8("Boom")), "Couldn't reach the server. Try again.", true},
        {actionHttpError(400, u8("Add a comment")), "Add a comment", true},
        {actionHttpError(404), "This proposal isn't available to you anymore.", false},
    };
    for (const auto &c : cases) {
        QCoro::Task<SharedProposalOutcome> acting = perform(proposalaction::Withdraw{}, attempt());
        transport.cardReplies.fail(transport.cardReplies.count() - 1, c.error);
        EXPECT_EQ(runTask(std::move(acting)), failedWith(c.message));
        EXPECT_EQ(store->cards().contains(u8("p1")), c.keepsCard) << c.message;
    }
    // Reads the event of the last case, the 404.
    EXPECT_EQ(lastResult("failure_category"), u8("not_found"));
}

TEST_F(SharedProposalActionsTest, ARepliesThatAreNoLongerCurrentAreDiscarded)
{
    // Two actions on one card: the first one's reply comes too late.
    QCoro::Task<SharedProposalOutcome> first = perform(proposalaction::Decline{});
    // Starting a second action on the card makes the first one outdated, although its reply is
    // still to come.
    QCoro::Task<SharedProposalOutcome> second = perform(proposalaction::Withdraw{});
    transport.cardReplies.succeed(0, answered());
    // The server did carry out the first action, yet its reply is dropped because a newer action
    // is under way.
    EXPECT_EQ(runTask(std::move(first)), SharedProposalOutcome(proposaloutcome::Discarded{}));
    transport.cardReplies.fail(1, actionHttpError(500));
    EXPECT_EQ(runTask(std::move(second)), failedWith("Couldn't reach the server. Try again."));
    // Neither reply left a card: the first was discarded and the second failed.
    EXPECT_TRUE(store->cards().isEmpty());
}

// A review answered after its session ended stores nothing and asks nothing
// again, not even the reload a conflict or a stored answer asks for; its
// attempt is still settled.
TEST_F(SharedProposalActionsTest, AnAnswerAfterTheSessionEndedChangesNothingYetSettlesItsAttempt)
{
    const struct
    {
        const char *name;
        bool succeeds;
        const char *outcome;
    } cases[] = {{"stored answer", true, "success"}, {"conflict", false, "failure"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ended its session, so each case needs a new session and store. The
        // transport is shared and keeps its calls and replies.
        session.emplace(u8("uid-1"));
        store = &session->make<SharedProposalStore>(SharedProposalStore::Dependencies{
            .session = *session,
            .transport = transport,
            .analytics = service(),
        });
        client.clear();
        const qsizetype sent = transport.calls.size();
        QCoro::Task<SharedProposalOutcome> approving = perform(proposalaction::Approve{}, attempt());
        // Cleared first, because resetting the session destroys the store it points to.
        store = nullptr;
        session.reset();
        // The request outlives the session and can still be answered, which is the situation under
        // test.
        const qsizetype reply = transport.cardReplies.count() - 1;
        if (c.succeeds)
            transport.cardReplies.succeed(reply, answered());
        else
            transport.cardReplies.fail(reply, actionHttpError(409));
        EXPECT_THROW(runTask(std::move(approving)), Cancelled);
        EXPECT_EQ(lastResult("outcome"), u8(c.outcome));
        // Gives a reload that was put off the chance to go out, so that the count below would
        // notice it.
        runLoopPasses(3);
        // The one extra call is the approval itself: 0 becomes 1 in the first case, 1 becomes 2 in
        // the second.
        EXPECT_EQ(transport.calls.size(), sent + 1) << "nothing is asked again";
    }
}

TEST_F(SharedProposalActionsTest, ADiscussionOrAStartedAgentOpensItsThread)
{
    QCoro::Task<SharedProposalOutcome> discussing = perform(proposalaction::Discuss{});
    transport.startReplies.succeed(0, {.threadId = u8("t-talk"), .turnId = u8("r1")});
    EXPECT_EQ(runTask(std::move(discussing)), SharedProposalOutcome(proposaloutcome::Opened{u8("t-talk")}));
    // A discussion opens its thread without loading or storing the card.
    EXPECT_TRUE(store->cards().isEmpty());

    QCoro::Task<SharedProposalOutcome> starting = perform(proposalaction::StartAgent{u8("a1")});
    // Start replies are numbered over both actions, so this is number 1, while the reload below is
    // the first card reply, number 0.
    transport.startReplies.succeed(1, {.threadId = u8("t-work"), .turnId = u8("r2")});
    EXPECT_EQ(transport.calls.last(), u8("fetch p1 uid-1")) << "the card is reloaded first";
    transport.cardReplies.succeed(0, answered());
    EXPECT_EQ(runTask(std::move(starting)), SharedProposalOutcome(proposaloutcome::Opened{u8("t-work")}));
    EXPECT_EQ(store->cards().value(u8("p1")), answered());
    // Without this turn of the loop the check below would pass even if a pending reload were
    // queued.
    pumpEvents();
    EXPECT_EQ(transport.calls,
        (QStringList{u8("discuss p1 uid-1"), u8("startAgent p1/a1 uid-1"), u8("fetch p1 uid-1")}))
        << "no pending reload";
}

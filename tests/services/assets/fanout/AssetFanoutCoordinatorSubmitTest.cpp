// The fan-out send: the pending operation made or reused and saved before
// the request, the request built from the current choice, the confirmation
// checked field by field, complete, partial and stopped outcomes, the
// conflict over a reused key, the failure texts, and sends that end after a
// cancellation or a change of context or account.

#include "services/assets/fanout/AssetFanoutCoordinator.h"

#include "api/client/APIError.h"
#include "platform/net/TransportError.h"
#include "tests/services/assets/fanout/AssetFanoutCoordinatorFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace quorell;
using namespace quorell::test;

namespace {

// The tests compare these texts whole, so a new wording in the coordinator must be repeated here.
// This one is expected when a 409 says that the key was used with different input; the other 409
// cases below get other texts and raise no conflict.
const QString kFanoutConflictText = QStringLiteral(
    "An earlier send of this asset reached Quorell with other agents, another thread, or other instructions, and its "
    "agents may be working. Send as a new request to start these agents too.");
// Expected after a confirmation with the status "cancelled". Such a send returns a result, yet it
// blocks a plain resend just as a reused key does.
const QString kFanoutStoppedText = QStringLiteral(
    "This send was stopped, so agents that hadn't started won't start. Send as a new request to start them.");
// A send that ended without a result.
const std::optional<std::optional<AssetFanoutResult>> kNoFanoutResult(std::in_place);
const QString kFanoutInvalidText = QStringLiteral("Quorell returned an invalid confirmation. Refresh and try again.");

// The message stays optional because the 409 cases depend on it: a known sentence, an unknown one
// and none at all have separate expectations.
std::exception_ptr fanoutHttpError(int status, std::optional<QString> message = std::nullopt)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::move(message)}));
}

} // namespace

// Upper-case ids are offered for one agent and for the thread, to show that the saved operation
// and the request both carry the lower-case form while the asset id keeps its spelling.
TEST_F(AssetFanoutCoordinatorTest, AFirstSendSavesNewKeysBeforeItsRequestAndACompleteOneForgetsThem)
{
    Role upper = fanoutAgent(fanoutRole2.toUpper());
    coordinator->setContext(fanoutContext());
    startLoad();
    // The single discussion offered becomes the selected thread without a selectThread() call, so
    // the send below already has its target.
    answerLoad(0, {fanoutAgent(fanoutRole1), upper, fanoutAgent(fanoutRole3)},
        {fanoutDiscussion(fanoutThread1.toUpper())});
    choose({fanoutRole3, upper.id});
    coordinator->setInstruction(u8("  Review the draft\n"));

    // The value is an optional within an optional: the outer one is filled once the task has
    // delivered something, the inner one once that is a result.
    TaskOutcome<std::optional<AssetFanoutResult>> &outcome = startSubmit();
    ASSERT_EQ(sends.size(), 1);
    EXPECT_TRUE(coordinator->isSubmitting());
    const Send &send = sends[0];
    // The agents keep the order in which they were chosen, 3 before 2, and not the order of the
    // offered list. The UUIDs are numbered as they are drawn: operation 2, client message 3, trace
    // 4. Drawing one more beforehand, or in another order, shifts these numbers.
    const AssetFanoutPendingOperation made{.targetThreadId = fanoutThread1,
        .roleIds = {fanoutRole3, fanoutRole2},
        .operationId = numberedUuid(2),
        .clientMessageId = numberedUuid(3),
        .traceId = numberedUuid(4)};
    // The check uses the copy taken when the request went out. Reading stored() here would also
    // pass if the operation were saved just after the request, and a crash in between would then
    // lose the keys.
    EXPECT_EQ(send.storedAtSend, made) << "saved before the request, with three new UUIDs";
    EXPECT_EQ(send.assetId, fanoutAsset) << "the asset id goes unchanged";
    // The operation id doubles as the idempotency key, which is what lets a repeated send be
    // recognised as the same one.
    EXPECT_EQ(send.idempotencyKey, made.operationId);
    EXPECT_EQ(send.traceId, made.traceId);
    EXPECT_EQ(send.accountUserID, u8("uid-1"));
    EXPECT_EQ(send.request.targetThreadId, fanoutThread1);
    EXPECT_EQ(send.request.roleIds, (QStringList{fanoutRole3, fanoutRole2}));
    // The white space around the instruction is trimmed: two leading spaces and a trailing line
    // break are gone.
    EXPECT_EQ(send.request.instruction, u8("Review the draft"));
    EXPECT_EQ(send.request.clientMessageId, u8("00000000-0000-4000-8000-000000000003"));

    // Ids in the reply are compared in canonical form.
    AssetsAPI::FanoutResponse confirmed = fanoutConfirmation({fanoutRole2.toUpper(), fanoutRole3});
    // The children also come as 2, 3 while the agents were sent as 3, 2, so their order must not
    // matter in the comparison.
    confirmed.sourceAssetId = fanoutAssetLower;
    confirmed.targetThreadId = fanoutThread1.toUpper();
    sends[0].reply.finish(confirmed);
    pumpEvents();
    ASSERT_TRUE(outcome.done);
    // The result carries the reply as it came, upper-case ids included. Canonical forms serve the
    // comparison and are not written back.
    EXPECT_EQ(outcome.value, std::optional(AssetFanoutResult{.response = confirmed, .wyrleId = fanoutWyrle}));
    // A complete confirmation ends the operation, so its keys are dropped and a later send starts
    // with new ones.
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_FALSE(coordinator->hasUnfinishedEarlierSend());
    EXPECT_EQ(coordinator->partialResult(), std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
    EXPECT_FALSE(coordinator->isSubmitting());
}

// Keys and content are kept apart here: the stored operation stays as it was first saved, while
// thread, agents and instruction of the request come from what is chosen now.
TEST_F(AssetFanoutCoordinatorTest, AStoredOperationIsReusedUnchangedWhileTheRequestFollowsTheChoice)
{
    // The client message id is written in upper case on purpose; the request is expected to carry
    // it in lower case, since QUuid does not keep the spelling it was parsed from.
    const AssetFanoutPendingOperation earlier{.targetThreadId = fanoutThread2,
        .roleIds = {fanoutRole4, fanoutRole5},
        .operationId = QUuid(u8("e0000000-0000-4000-8000-000000000001")),
        .clientMessageId = QUuid(u8("E0000000-0000-4000-8000-000000000002")),
        .traceId = QUuid(u8("e0000000-0000-4000-8000-000000000003"))};
    // The operation is saved before ready(), because setting the context is what restores an
    // unfinished send.
    operations.save(u8("uid-1"), fanoutAsset, earlier);
    ready();
    ASSERT_TRUE(coordinator->hasUnfinishedEarlierSend());
    // The restored choice is 4, 5. Toggling 4 takes it out and the next line adds 1 and 2, which
    // gives the 5, 1, 2 expected in the request.
    coordinator->toggleRole(fanoutRole4);
    choose({fanoutRole1, fanoutRole2});
    coordinator->selectThread(fanoutThread1);
    // Counted right before the send, so that UUIDs drawn during the setup cannot hide or fake one
    // drawn by the send itself.
    const int uuidsBefore = uuidsMade;

    startSubmit();
    ASSERT_EQ(sends.size(), 1);
    EXPECT_EQ(uuidsMade, uuidsBefore) << "no new keys";
    EXPECT_EQ(sends[0].storedAtSend, earlier);
    // The saved thread is still thread 2 and the saved agents 4 and 5, although the request names
    // thread 1 and other agents. The operation is not brought up to date with the choice.
    EXPECT_EQ(stored(), earlier) << "saved again as it was";
    EXPECT_EQ(sends[0].idempotencyKey, earlier.operationId);
    EXPECT_EQ(sends[0].traceId, earlier.traceId);
    EXPECT_EQ(sends[0].request.clientMessageId, u8("e0000000-0000-4000-8000-000000000002"));
    EXPECT_EQ(sends[0].request.targetThreadId, fanoutThread1);
    EXPECT_EQ(sends[0].request.roleIds, (QStringList{fanoutRole5, fanoutRole1, fanoutRole2}));
    EXPECT_EQ(sends[0].request.instruction, std::nullopt) << "a blank instruction is left out";
}

// A partial outcome is a confirmed result and an error text at once. The operation must outlive
// it, since the same keys let the next send start the remaining agents without starting the others
// again.
TEST_F(AssetFanoutCoordinatorTest, AgentsThatDidNotStartAreCountedAndTheNextSendRepeatsTheKeys)
{
    ready();
    choose({fanoutRole1, fanoutRole2, fanoutRole3});
    AssetsAPI::FanoutResponse partial = fanoutConfirmation({fanoutRole1, fanoutRole2, fanoutRole3});
    partial.status = u8("partial");
    // A child without a turn id counts as not started. Children 0 and 2 lose theirs, which makes
    // two, with the statuses "failed" and "pending".
    partial.children[0].turnId.reset();
    partial.children[0].status = u8("failed");
    partial.children[2].turnId.reset();
    partial.children[2].status = u8("pending");

    const std::optional<AssetFanoutResult> result = submitAnswered(partial);
    EXPECT_EQ(result, std::optional(AssetFanoutResult{.response = partial, .wyrleId = fanoutWyrle}));
    EXPECT_EQ(coordinator->partialResult(), result);
    EXPECT_EQ(coordinator->errorMessage(), u8("2 agents didn't start. Send again to start them."));
    const std::optional<AssetFanoutPendingOperation> kept = stored();
    ASSERT_TRUE(kept);
    // A partial send raises no conflict; if it did, the next submit would return without a
    // request.
    EXPECT_FALSE(coordinator->earlierSendConflicts());

    // The third child now has a turn id but still the status "pending", and the count falls from 2
    // to 1. The turn id decides, not the child's status. The text switches to the singular as
    // well.
    partial.children[2].turnId = u8("turn-3");
    submitAnswered(partial);
    EXPECT_EQ(coordinator->errorMessage(), u8("1 agent didn't start. Send again to start it."));
    EXPECT_EQ(sends[1].idempotencyKey, kept->operationId);
    EXPECT_EQ(sends[1].request.clientMessageId, kept->clientMessageId.toString(QUuid::WithoutBraces));

    const AssetsAPI::FanoutResponse complete = fanoutConfirmation({fanoutRole1, fanoutRole2, fanoutRole3});
    EXPECT_TRUE(submitAnswered(complete));
    // The third send still uses the first send's key; the operation goes away after this complete
    // confirmation and not before.
    EXPECT_EQ(sends[2].idempotencyKey, kept->operationId);
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_EQ(coordinator->partialResult(), std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
}

// A stopped send cannot be continued with its old keys, so the coordinator holds on to the outcome
// until sendAsNewRequest() drops them.
TEST_F(AssetFanoutCoordinatorTest, AStoppedSendConflictsUntilASendAsANewRequest)
{
    ready();
    choose({fanoutRole1, fanoutRole2});
    AssetsAPI::FanoutResponse stopped = fanoutConfirmation({fanoutRole1, fanoutRole2});
    stopped.status = u8("cancelled");
    // One agent has started and one has not. The stopped text is expected rather than the count of
    // agents that didn't start, so the overall status "cancelled" takes precedence over counting.
    stopped.children[1].turnId.reset();
    stopped.children[1].status = u8("cancelled");

    const std::optional<AssetFanoutResult> result = submitAnswered(stopped);
    EXPECT_TRUE(result) << "a stopped send was still confirmed";
    EXPECT_EQ(coordinator->errorMessage(), kFanoutStoppedText);
    EXPECT_TRUE(coordinator->earlierSendConflicts());
    EXPECT_EQ(coordinator->partialResult(), result);
    const std::optional<AssetFanoutPendingOperation> kept = stored();
    ASSERT_TRUE(kept);

    // Sending does nothing now, and a changed choice keeps the outcome on screen.
    EXPECT_EQ(runTask(coordinator->submit()), std::nullopt);
    EXPECT_EQ(sends.size(), 1);
    // A changed choice normally clears the last outcome. It may not do so during a conflict,
    // because other agents or another instruction do not free the used key, and the user would
    // lose the hint about what to do.
    coordinator->toggleRole(fanoutRole3);
    coordinator->setInstruction(u8("again"));
    EXPECT_EQ(coordinator->errorMessage(), kFanoutStoppedText);
    EXPECT_EQ(coordinator->partialResult(), result);
    // canSubmit() looks at the form and not at the conflict, so a caller has to ask
    // earlierSendConflicts() too: submit() would return without a request here.
    EXPECT_TRUE(coordinator->canSubmit()) << "the form is valid; the sheet offers the new request instead";

    // This call sends nothing by itself. It clears the conflict, the outcome and the stored
    // operation, and the second request goes out with the next submit.
    coordinator->sendAsNewRequest();
    EXPECT_FALSE(coordinator->earlierSendConflicts());
    EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
    EXPECT_EQ(coordinator->partialResult(), std::nullopt);
    EXPECT_EQ(stored(), std::nullopt);
    // The agent added during the conflict is kept, so the user does not have to choose again.
    EXPECT_EQ(coordinator->selectedRoleIds(), (QStringList{fanoutRole1, fanoutRole2, fanoutRole3}));
    startSubmit();
    ASSERT_EQ(sends.size(), 2);
    // All three ids have to be new. A single one carried over would tie the new request to the
    // stopped one.
    EXPECT_NE(sends[1].idempotencyKey, kept->operationId);
    EXPECT_NE(sends[1].traceId, kept->traceId);
    EXPECT_NE(sends[1].request.clientMessageId, kept->clientMessageId.toString(QUuid::WithoutBraces));
}

// Each case starts from a valid confirmation and changes one thing, so a failure points to one
// check. Statuses are compared with their exact spelling ("Running" is refused), unlike ids, whose
// case does not matter.
TEST_F(AssetFanoutCoordinatorTest, AConfirmationThatDoesNotMatchTheSendIsRefused)
{
    const struct
    {
        const char *name;
        std::function<void(AssetsAPI::FanoutResponse &)> change;
    } cases[] = {
        {"approved but not reviewed", [](auto &r) { r.sourceReviewed = false; }},
        {"proposed and reviewed", [](auto &r) { r.sourceStatus = u8("proposed"); }},
        {"another source status", [](auto &r) { r.sourceStatus = u8("draft"); }},
        {"an unknown fan-out status", [](auto &r) { r.status = u8("pending"); }},
        {"a status in another case", [](auto &r) { r.status = u8("Running"); }},
        {"no children", [](auto &r) { r.children.clear(); }},
        {"an unknown child status", [](auto &r) { r.children[0].status = u8("partial"); }},
        {"another asset", [](auto &r) { r.sourceAssetId = u8("5e0c9a7b-1d2f-4a3b-8c4d-6e7f8091a2b4"); }},
        {"another thread", [](auto &r) { r.targetThreadId = fanoutThread2; }},
        {"an extra agent", [](auto &r) { r.children.append(fanoutChild(fanoutRole3, u8("turn-3"))); }},
        {"a missing agent", [](auto &r) { r.children.removeLast(); }},
        {"an agent id that is no UUID", [](auto &r) { r.children[1].roleId = u8("agent-2"); }},
    };
    ready();
    choose({fanoutRole1, fanoutRole2});
    // The coordinator is not set up again between the cases: the choice and the pending operation
    // carry over, and a refused reply must leave both ready for the next send.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new reply for each case, so that one change does not leak into the next.
        AssetsAPI::FanoutResponse reply = fanoutConfirmation({fanoutRole1, fanoutRole2});
        c.change(reply);
        EXPECT_EQ(submitAnswered(reply), std::nullopt);
        EXPECT_EQ(coordinator->errorMessage(), kFanoutInvalidText);
        EXPECT_TRUE(stored()) << "the pending operation stays";
        EXPECT_FALSE(coordinator->isSubmitting());
        EXPECT_EQ(coordinator->partialResult(), std::nullopt);
    }
    // Proposed and unreviewed is a valid source; the same agent twice still covers the set.
    AssetsAPI::FanoutResponse proposed = fanoutConfirmation({fanoutRole1, fanoutRole2, fanoutRole1});
    // Status and review flag are checked as a pair. The second case above refuses "proposed" with
    // the flag left as it is; with the flag set to false the same status passes.
    proposed.sourceStatus = u8("proposed");
    proposed.sourceReviewed = false;
    EXPECT_TRUE(submitAnswered(proposed));
}

// One send per kind of failure, all with the same choice and the same pending operation. None of
// these failures may raise a conflict, since the next case would then be answered without a
// request.
TEST_F(AssetFanoutCoordinatorTest, EachFailureHasItsText)
{
    // For a 409 the message is matched exactly: "no longer eligible for handoff." with its full
    // stop gives the text about the asset, the same sentence without it gives the general one. A
    // 400 without a message and a 422 with one share a text.
    const struct
    {
        const char *name;
        std::exception_ptr error;
        QString text;
    } cases[] = {
        {"lost connection",
            std::make_exception_ptr(net::TransportError(net::TransportErrorCode::networkConnectionLost)),
            u8("The response was interrupted. Send again; agents that already started won't start twice.")},
        {"timeout", std::make_exception_ptr(net::TransportError(net::TransportErrorCode::timedOut)),
            u8("The response was interrupted. Send again; agents that already started won't start twice.")},
        {"400", fanoutHttpError(400), u8("An agent or the thread is no longer available. Refresh and try again.")},
        {"422", fanoutHttpError(422, u8("bad")),
            u8("An agent or the thread is no longer available. Refresh and try again.")},
        {"403", fanoutHttpError(403), u8("You no longer have access to this asset.")},
        {"404", fanoutHttpError(404), u8("The asset or thread is no longer available.")},
        {"409 not eligible", fanoutHttpError(409, u8("Only proposed or approved assets can be sent.")),
            u8("This asset can't be sent to an agent anymore.")},
        {"409 no longer eligible", fanoutHttpError(409, u8("The asset is no longer eligible for handoff.")),
            u8("This asset can't be sent to an agent anymore.")},
        {"409 other message", fanoutHttpError(409, u8("The asset is no longer eligible for handoff")),
            u8("The request changed. Refresh and try again.")},
        {"409 without message", fanoutHttpError(409), u8("The request changed. Refresh and try again.")},
        {"429", fanoutHttpError(429), u8("Too many sends in a minute. Wait a moment and try again.")},
        {"500", fanoutHttpError(500, u8("boom")), u8("Quorell couldn't confirm the send. Try again.")},
        {"unauthorized", std::make_exception_ptr(APIError(apierror::Unauthorized{})),
            u8("Your account changed. Close this sheet and send again.")},
        {"no token", std::make_exception_ptr(APIError(apierror::NoAuthToken{})),
            u8("Your account changed. Close this sheet and send again.")},
        {"no key", std::make_exception_ptr(APIError(apierror::EncryptionKeyUnavailable{})),
            u8("The account encryption key is unavailable. Close this sheet and send again.")},
        {"invalid response", std::make_exception_ptr(APIError(apierror::InvalidResponse{})),
            u8("Quorell couldn't confirm the send. Try again.")},
        {"anything else", std::make_exception_ptr(std::runtime_error("odd")),
            u8("Quorell couldn't confirm the send. Try again.")},
    };
    ready();
    choose({fanoutRole1, fanoutRole2});
    // Filled after the first failure; the later rounds compare their operation and idempotency key
    // with it.
    std::optional<AssetFanoutPendingOperation> first;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(submitFailing(c.error), std::nullopt);
        // From the second round on, the coordinator still holds the previous case's text when the
        // send starts, so this also shows that a new failure replaces it.
        EXPECT_EQ(coordinator->errorMessage(), c.text);
        EXPECT_FALSE(coordinator->isSubmitting());
        EXPECT_FALSE(coordinator->earlierSendConflicts());
        // Never removed on an error: every retry repeats the same keys.
        if (!first)
            first = stored();
        EXPECT_EQ(stored(), first);
        EXPECT_EQ(sends.last().idempotencyKey, first->operationId);
    }
}

// The sentence about different input singles this 409 out. Repeating the keys would run into the
// same answer again, so the way on is a new request.
TEST_F(AssetFanoutCoordinatorTest, AKeyUsedWithOtherInputConflictsUntilASendAsANewRequest)
{
    ready();
    choose({fanoutRole1, fanoutRole2});
    EXPECT_EQ(submitFailing(fanoutHttpError(409, u8("Idempotency-Key was already used with different fan-out input."))),
        std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(), kFanoutConflictText);
    EXPECT_TRUE(coordinator->earlierSendConflicts());
    const std::optional<AssetFanoutPendingOperation> kept = stored();
    ASSERT_TRUE(kept);

    // The send returns at once and the count of requests stays at 1, so the conflict is checked
    // before anything goes out.
    EXPECT_EQ(runTask(coordinator->submit()), std::nullopt);
    EXPECT_EQ(sends.size(), 1);
    coordinator->selectThread(fanoutThread2);
    EXPECT_EQ(coordinator->errorMessage(), kFanoutConflictText);

    coordinator->sendAsNewRequest();
    EXPECT_EQ(stored(), std::nullopt);
    startSubmit();
    ASSERT_EQ(sends.size(), 2);
    EXPECT_NE(sends[1].idempotencyKey, kept->operationId);
    // The new operation records the thread chosen now. A reused operation would still name the
    // thread of its first send.
    EXPECT_EQ(sends[1].storedAtSend->targetThreadId, fanoutThread2);
}

// The reasons to refuse a send are checked before the operation is saved. Otherwise a send that
// never went out would later be restored as an unfinished one.
TEST_F(AssetFanoutCoordinatorTest, NothingIsSentOrStoredWhenTheSendIsRefusedBeforehand)
{
    ready();
    choose({fanoutRole1, fanoutRole2});

    sendsBlocked = true;
    EXPECT_EQ(runTask(coordinator->submit()), std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(), u8("Connect an AI to send to an agent."));
    sendsBlocked = false;

    EXPECT_TRUE(sends.isEmpty());
    EXPECT_EQ(stored(), std::nullopt);

    // A send in flight is not entered again.
    TaskOutcome<std::optional<AssetFanoutResult>> &first = startSubmit();
    // The second call returns an empty result while the first goes on undisturbed; a second
    // request with the same keys must not go out beside it.
    EXPECT_EQ(runTask(coordinator->submit()), std::nullopt);
    EXPECT_EQ(sends.size(), 1);
    sends[0].reply.finish(fanoutConfirmation({fanoutRole1, fanoutRole2}));
    pumpEvents();
    // Both levels are checked: the task has delivered, and what it delivered is a result.
    EXPECT_TRUE(first.value && *first.value);

    // Once the sheet's session ended nothing goes out, and the text says why.
    account.reset();
    EXPECT_EQ(runTask(coordinator->submit()), std::nullopt);
    // The choice is still complete, so the user must be told about the account and not asked to
    // choose agents.
    EXPECT_EQ(coordinator->errorMessage(), u8("Your account changed. Close this sheet and send again."));
    EXPECT_EQ(sends.size(), 1);
}

// After a cancellation the reply is still read, but only to record in agentsStartedAfterStop()
// whether everyone had started by then. No result, message or spinner remains.
TEST_F(AssetFanoutCoordinatorTest, ACancelledSendRecordsWhetherTheAgentsStartedAndShowsNothing)
{
    // The fake request ignores the cancellation, so that a reply can still arrive after it.
    sendsHonourCancellation = false;
    ready();
    choose({fanoutRole1, fanoutRole2});
    AssetsAPI::FanoutResponse notAll = fanoutConfirmation({fanoutRole1, fanoutRole2});
    notAll.children[1].turnId.reset();
    AssetsAPI::FanoutResponse invalid = fanoutConfirmation({fanoutRole1, fanoutRole2});
    // One child is missing, so the confirmation does not fit the send. It counts as "not all
    // started", since it proves nothing about the agents.
    invalid.children.removeLast();
    const struct
    {
        const char *name;
        AssetsAPI::FanoutResponse reply;
        bool started;
    } cases[] = {
        {"every agent started", fanoutConfirmation({fanoutRole1, fanoutRole2}), true},
        {"one without a turn", notAll, false},
        {"an invalid confirmation", invalid, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round cancelled its source, so every round needs a new one; otherwise the
        // send would be cancelled from the start.
        submitToken = CancellationSource();
        TaskOutcome<std::optional<AssetFanoutResult>> &outcome = startSubmit();
        EXPECT_EQ(coordinator->agentsStartedAfterStop(), std::nullopt) << "a send forgets the last stop";
        // Cancelled before the reply is given. In the other order the send would be confirmed
        // normally and its operation removed.
        submitToken.cancel();
        sends.last().reply.finish(c.reply);
        pumpEvents();
        ASSERT_TRUE(outcome.done);
        EXPECT_EQ(outcome.value, kNoFanoutResult);
        // An optional without a value is not equal to false, so the two false cases also prove
        // that something was recorded.
        EXPECT_EQ(coordinator->agentsStartedAfterStop(), c.started);
        EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
        EXPECT_FALSE(coordinator->isSubmitting());
        EXPECT_TRUE(stored()) << "even a send that started everyone keeps its operation";
    }

    // A cancelled send that fails says nothing either.
    sendsHonourCancellation = true;
    submitToken = CancellationSource();
    TaskOutcome<std::optional<AssetFanoutResult>> &failed = startSubmit();
    // No reply is given this time: the fake request now honours the cancellation and ends the send
    // by itself.
    submitToken.cancel();
    pumpEvents();
    ASSERT_TRUE(failed.done);
    EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
    EXPECT_FALSE(coordinator->isSubmitting());
}

TEST_F(AssetFanoutCoordinatorTest, ASendAnsweredAfterItsSessionEndedAppliesNothing)
{
    ready();
    choose({fanoutRole1, fanoutRole2});

    // The spinner goes off, nothing else changes.
    TaskOutcome<std::optional<AssetFanoutResult>> &afterEnd = startSubmit();
    // The session ends while the request is under way, so the coordinator has to check the account
    // again once the reply is there.
    account.reset();
    sends.last().reply.finish(fanoutConfirmation({fanoutRole1, fanoutRole2}));
    pumpEvents();
    EXPECT_EQ(afterEnd.value, kNoFanoutResult);
    EXPECT_FALSE(coordinator->isSubmitting());
    EXPECT_TRUE(stored()) << "not confirmed for this account";
    EXPECT_EQ(sends.size(), 1);
}

TEST_F(AssetFanoutCoordinatorTest, ASendFailingAfterItsSessionEndedShowsNothing)
{
    ready();
    choose({fanoutRole1, fanoutRole2});
    TaskOutcome<std::optional<AssetFanoutResult>> &failureAfterEnd = startSubmit();
    account.reset();
    // The same 500 shows a text while the session lasts. Here it must not, because the message
    // would belong to an account that is gone.
    sends.last().reply.fail(fanoutHttpError(500));
    pumpEvents();
    EXPECT_TRUE(failureAfterEnd.done);
    EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
    EXPECT_FALSE(coordinator->isSubmitting());
    EXPECT_EQ(sends.size(), 1);
}

TEST_F(AssetFanoutCoordinatorTest, ASendThatEndsAfterTheContextChangedAppliesNothing)
{
    ready();
    choose({fanoutRole1, fanoutRole2});

    // Another context: its state is left as it is.
    TaskOutcome<std::optional<AssetFanoutResult>> &afterContext = startSubmit();
    const AssetHandoffContext other = fanoutContext(u8("c0000000-0000-4000-8000-000000000009"));
    coordinator->setContext(other);
    // Counted after setContext(), which reports changes of its own. From here on the old send may
    // not add any, not even one for the spinner, as that now belongs to the other context.
    const qsizetype changesBefore = changes.size();
    sends.last().reply.finish(fanoutConfirmation({fanoutRole1, fanoutRole2}));
    pumpEvents();
    EXPECT_EQ(afterContext.value, kNoFanoutResult);
    EXPECT_EQ(changes.size(), changesBefore);
    EXPECT_TRUE(stored()) << "the first asset's send stays pending";
}

TEST_F(AssetFanoutCoordinatorTest, ASendOutlivesItsCoordinator)
{
    ready();
    choose({fanoutRole1, fanoutRole2});
    TaskOutcome<std::optional<AssetFanoutResult>> &outcome = startSubmit();
    // The coordinator is destroyed while its submit still waits for the reply. The task must
    // notice this on waking and must not touch the object's members any more.
    coordinator.reset();
    sends.last().reply.finish(fanoutConfirmation({fanoutRole1, fanoutRole2}));
    pumpEvents();
    ASSERT_TRUE(outcome.done);
    // The task still ends and delivers an empty result, so a caller that awaits it is not left
    // hanging.
    EXPECT_EQ(outcome.value, kNoFanoutResult);
    EXPECT_TRUE(stored()) << "only a confirmed send removes it";
}

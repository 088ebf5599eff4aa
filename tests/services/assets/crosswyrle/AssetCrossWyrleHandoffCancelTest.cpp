// Cancelling a copy: before the backend named a transfer, answered in each
// way, or failed, and a run that was cancelled staying stopped when a failed
// cancel gives the send back, so that no second run goes beside it.

#include "services/assets/crosswyrle/AssetCrossWyrleHandoffCoordinator.h"

#include "api/client/APIError.h"
#include "tests/services/assets/crosswyrle/AssetCrossWyrleTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Cancels a cross-wyrle send at different points and checks what is left: the active send, the
// stored operation, the phase and the message. The recorders for prepare, upload, finalize and
// cancel calls are told beforehand to answer, fail or hold, and a held reply is finished later to
// set the order of events. Without a transfer id a cancel is purely local; with one the backend is
// asked, and its answer decides the outcome. A failed cancel restores the send but not the run
// that was carrying it out.
std::exception_ptr crossWyrleCancelFailure()
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 503, .message = std::nullopt}));
}

} // namespace

// Opens the coordinator with a destination before each test, so that a send can start at once.
class AssetCrossWyrleHandoffCancelTest : public AssetCrossWyrleCoordinatorFixture
{
protected:
    void SetUp() override
    {
        AssetCrossWyrleCoordinatorFixture::SetUp();
        openWithDestination();
    }

    // Waits for the cancel before returning, because the outcome it fills is a local variable. A
    // cancel that doesn't end is reported by the EXPECT; the closed fallback merely gives the
    // caller a value.
    AssetCrossWyrleCancelOutcome cancelToEnd()
    {
        TaskOutcome<AssetCrossWyrleCancelOutcome> out;
        collect(coordinator->cancelSend(), out);
        EXPECT_TRUE(pumpUntil([&] { return out.done; }));
        return out.value.value_or(AssetCrossWyrleCancelOutcome::closed);
    }

    // A send whose transfer the backend named, its first upload held.
    CrossWyrleSendOutcome &sendHeldInItsUpload()
    {
        // Two files, so that a run which wrongly went on after the first upload would show up as a
        // second upload call.
        prepares.nextAnswers(transfer(u8("awaiting_upload"), u8("server_blind"),
            {sourceFile(u8("a"), "one"), sourceFile(u8("b"), "two")}));
        // Has to be set before the send starts, or the first upload would not be held.
        uploads.nextHeld();
        CrossWyrleSendOutcome &send = startSend();
        // An upload can only begin once the prepare reply is in, so the transfer id is known when
        // this returns.
        EXPECT_TRUE(pumpUntil([&] { return uploads.calls.size() == 1; }));
        return send;
    }
};

TEST_F(AssetCrossWyrleHandoffCancelTest, NothingToCancelClosesTheSheet)
{
    EXPECT_EQ(cancelToEnd(), AssetCrossWyrleCancelOutcome::closed);
    EXPECT_TRUE(cancels.calls.isEmpty());
    EXPECT_EQ(coordinator->phase(), CrossWyrlePhase::idle());
}

TEST_F(AssetCrossWyrleHandoffCancelTest, BeforeThePrepareReplyOnlyTheLocalSendGoes)
{
    prepares.nextHeld();
    CrossWyrleSendOutcome &send = startSend();
    // The operation is stored before the backend has answered, which gives the cancel something to
    // remove.
    ASSERT_TRUE(storedOperation());
    EXPECT_EQ(cancelToEnd(), AssetCrossWyrleCancelOutcome::closed);
    EXPECT_TRUE(cancels.calls.isEmpty());
    EXPECT_EQ(storedOperation(), std::nullopt);
    EXPECT_FALSE(coordinator->active());
    EXPECT_EQ(coordinator->phase(), CrossWyrlePhase::idle());
    EXPECT_TRUE(prepares.last().token.isCancelled()) << "its request is given up";

    // The send's own task must also end, without a value or an error message, although its prepare
    // never got a reply.
    ASSERT_TRUE(pumpUntil([&] { return send.done; }));
    // Two layers: the outer optional says that the task finished, the inner one that it brought no
    // result.
    EXPECT_EQ(*send.value, std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
    // Checked again after the run has wound up, in case it wrote the operation back on its way
    // out.
    EXPECT_EQ(storedOperation(), std::nullopt);
}

TEST_F(AssetCrossWyrleHandoffCancelTest, TheBackendsAnswerSaysWhatWasLeft)
{
    AssetsAPI::AssetTransfer copied = transfer(u8("cancelled"));
    // The status is the same as in the "nothing left" case; the target asset id is what turns the
    // outcome into copyKept.
    copied.targetAssetId = u8("asset-copy");
    const struct
    {
        const char *name;
        AssetsAPI::AssetTransfer answer;
        AssetCrossWyrleCancelOutcome outcome;
        std::optional<QString> text;
    } cases[] = {
        {"agent running", transfer(u8("completed")), AssetCrossWyrleCancelOutcome::agentAlreadyStarted,
            u8("The agent had already started. Stop it from its thread in the other wyrle.")},
        {"copy kept", copied, AssetCrossWyrleCancelOutcome::copyKept,
            u8("No agent was started, but the copy was already made. It stays in Berlin as Proposed.")},
        {"nothing left", transfer(u8("cancelled")), AssetCrossWyrleCancelOutcome::closed, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The helper waits for exactly one upload. With the last case's call still listed, that
        // wait would end before this case's upload had begun.
        uploads.calls.clear();
        sendHeldInItsUpload();
        EXPECT_EQ(coordinator->active()->transferId, u8("transfer-1"));
        cancels.nextAnswers(c.answer);
        EXPECT_EQ(cancelToEnd(), c.outcome);
        EXPECT_EQ(cancels.last().args.transferId, u8("transfer-1"));
        EXPECT_EQ(cancels.last().args.accountUserID, u8("uid-1"));
        EXPECT_EQ(coordinator->errorMessage(), c.text);
        // The local send is dropped for all three answers, even when the agent is already running,
        // as the backend has settled it.
        EXPECT_EQ(storedOperation(), std::nullopt);
        EXPECT_FALSE(coordinator->active());
        EXPECT_EQ(coordinator->phase(), CrossWyrlePhase::idle());
    }
}

TEST_F(AssetCrossWyrleHandoffCancelTest, WhileTheCancelIsAskedThePhaseSaysSoAndASendWaits)
{
    sendHeldInItsUpload();
    cancels.nextHeld();
    TaskOutcome<AssetCrossWyrleCancelOutcome> cancel;
    collect(coordinator->cancelSend(), cancel);
    // Read before any events are pumped, so the phase changes as soon as the cancel is started.
    EXPECT_EQ(coordinator->phase(), CrossWyrlePhase::cancelling());
    EXPECT_FALSE(coordinator->canSend());
    // The attempt ends at once without a result, and the prepare count of 1 shows that it sent no
    // request.
    EXPECT_EQ(sendToEnd(), std::nullopt);
    EXPECT_EQ(prepares.calls.size(), 1);

    cancels.last().reply.finish(transfer(u8("cancelled")));
    ASSERT_TRUE(pumpUntil([&] { return cancel.done; }));
    EXPECT_EQ(coordinator->phase(), CrossWyrlePhase::idle());
}

TEST_F(AssetCrossWyrleHandoffCancelTest, AFailedCancelGivesTheSendBackForASecondTry)
{
    sendHeldInItsUpload();
    // A copy, so the comparison below is with the state from before the cancel and not with the
    // coordinator's current one.
    const AssetCrossWyrleHandoffCoordinator::Active active = *coordinator->active();
    cancels.nextFails(crossWyrleCancelFailure());
    EXPECT_EQ(cancelToEnd(), AssetCrossWyrleCancelOutcome::notConfirmed);
    EXPECT_EQ(coordinator->errorMessage(), u8("Quorell couldn't confirm the cancel. Try again."));
    // The transfer id comes back with the send; without it the second try would have nothing to
    // name to the backend.
    EXPECT_EQ(coordinator->active(), active);
    EXPECT_EQ(storedOperation()->transferId, u8("transfer-1"));
    // Idle rather than cancelling, which would keep both the cancel and a new send waiting.
    EXPECT_EQ(coordinator->phase(), CrossWyrlePhase::idle());

    cancels.nextAnswers(transfer(u8("cancelled")));
    EXPECT_EQ(cancelToEnd(), AssetCrossWyrleCancelOutcome::closed);
    EXPECT_EQ(storedOperation(), std::nullopt);
}

TEST_F(AssetCrossWyrleHandoffCancelTest, ACancelledRunStaysStoppedWhenAFailedCancelGivesTheSendBack)
{
    // The upload has gone out and answers even though its run gave it up.
    uploads.ignoresCancellation = true;
    CrossWyrleSendOutcome &cancelled = sendHeldInItsUpload();
    cancels.nextFails(crossWyrleCancelFailure());
    ASSERT_EQ(cancelToEnd(), AssetCrossWyrleCancelOutcome::notConfirmed);
    ASSERT_TRUE(coordinator->active());

    // The person sends again: a new run, which alone may move the send on.
    prepares.nextHeld();
    CrossWyrleSendOutcome &resent = startSend();
    ASSERT_EQ(prepares.calls.size(), 2);
    // The same key marks the resend as the same send, so it continues the transfer instead of
    // opening another.
    EXPECT_EQ(prepares.calls[1].args.idempotencyKey, prepares.calls[0].args.idempotencyKey);
    EXPECT_EQ(coordinator->phase(), CrossWyrlePhase::preparing());

    // The old upload answers now: its run neither uploads nor finalizes nor
    // touches the new run's phase.
    uploads.calls[0].reply.finish();
    // The old run is let finish while the new one is held in its prepare, so any step it took
    // would be visible in the counts below.
    ASSERT_TRUE(pumpUntil([&] { return cancelled.done; }));
    EXPECT_EQ(*cancelled.value, std::nullopt);
    EXPECT_EQ(uploads.calls.size(), 1);
    EXPECT_TRUE(finalizes.calls.isEmpty());
    EXPECT_EQ(coordinator->phase(), CrossWyrlePhase::preparing());
    EXPECT_EQ(coordinator->navigationResult(), std::nullopt);

    // A committed transfer needs no uploads, so the new run goes straight to finalizing.
    prepares.calls[1].reply.finish(transfer(u8("committed")));
    ASSERT_TRUE(pumpUntil([&] { return resent.done; }));
    ASSERT_TRUE(*resent.value);
    // Exactly one finalize, and it belongs to the new run, since there was none before this reply.
    EXPECT_EQ(finalizes.calls.size(), 1);
    EXPECT_EQ(coordinator->phase(), CrossWyrlePhase::idle());
}

TEST_F(AssetCrossWyrleHandoffCancelTest, AnAnswerForAnOlderContextChangesNothing)
{
    sendHeldInItsUpload();
    cancels.nextHeld();
    TaskOutcome<AssetCrossWyrleCancelOutcome> cancel;
    collect(coordinator->cancelSend(), cancel);
    AssetCrossWyrleContext other = context();
    other.sourceAssetId = u8("asset-2");
    // Moves the coordinator to another asset while the first asset's cancel is unanswered.
    coordinator->configure(other);
    cancels.last().reply.fail(crossWyrleCancelFailure());
    ASSERT_TRUE(pumpUntil([&] { return cancel.done; }));
    // Closed, not notConfirmed: the failure belongs to a context that has gone, so no error is
    // shown on the new asset either.
    EXPECT_EQ(cancel.value, AssetCrossWyrleCancelOutcome::closed);
    EXPECT_FALSE(coordinator->active());
    EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
    EXPECT_TRUE(storedOperation()) << "the first asset's send stays stored";
}

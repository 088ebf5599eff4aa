// A send from the prepare reply on: the destination check, the device copy
// with its progress, finalize and the confirmation, the statuses that end a
// transfer, the failure texts and the settling of a refused send, and what
// stays stored for a resume.

#include "services/assets/crosswyrle/AssetCrossWyrleHandoffCoordinator.h"

#include "api/client/APIError.h"
#include "platform/net/TransportError.h"
#include "services/encryption/crypto/CryptoError.h"
#include "tests/services/assets/crosswyrle/AssetCrossWyrleTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Wraps an HTTP failure the way nextFails takes it, as an exception_ptr. Without a message the
// status is all the coordinator can go by; the 409 tests pass one, because there the wording picks
// the outcome: differing instructions block the send, an archived destination gets it settled.
std::exception_ptr crossWyrleRefusal(int status, std::optional<QString> message = std::nullopt)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::move(message)}));
}

// The failure that leaves the outcome open: the backend may or may not have acted on the call, so
// the tests expect the operation to stay stored after it.
std::exception_ptr crossWyrleConnectionLost()
{
    return std::make_exception_ptr(net::TransportError(net::TransportErrorCode::networkConnectionLost));
}

// Flattens a phase to one string, so that a whole run compares as a list. Copying carries its
// counts, which makes every step of progress an entry of its own: 1 done of 3 reads "copying 1/3".
QString crossWyrlePhaseText(const CrossWyrlePhase &phase)
{
    switch (phase.kind()) {
    case CrossWyrlePhase::Kind::idle:
        return u8("idle");
    case CrossWyrlePhase::Kind::preparing:
        return u8("preparing");
    case CrossWyrlePhase::Kind::copying:
        return u8("copying %1/%2").arg(phase.done()).arg(phase.total());
    case CrossWyrlePhase::Kind::starting:
        return u8("starting");
    case CrossWyrlePhase::Kind::cancelling:
        return u8("cancelling");
    }
    // Reached only by a kind that has no case above. The empty string then turns up in the
    // recorded list and fails the comparison. With no default in the switch, compilers can also
    // warn about a kind that was added and not listed.
    return {};
}

} // namespace

// Adds a log of phase changes to the shared coordinator fixture and starts every test with a
// destination already open. The selection at that point is thread-1 and role-2 in wyrle-b, which
// the expected results and the replies for a wrong destination rely on.
class AssetCrossWyrleHandoffTransferTest : public AssetCrossWyrleCoordinatorFixture
{
protected:
    // The base has to run first, since the coordinator is used right after it. The log is
    // connected before the destination opens, so a phase change during opening would be recorded
    // too; the tests that expect a list starting with "preparing" therefore also show that opening
    // makes none.
    void SetUp() override
    {
        AssetCrossWyrleCoordinatorFixture::SetUp();
        // The signal names the changed field and not its value, so the phase is read back inside
        // the slot. That gives the right text for each step because the slot runs directly when
        // the signal is emitted on the coordinator's own thread. As the context object is the
        // coordinator, the connection ends with it.
        QObject::connect(coordinator.get(), &AssetCrossWyrleHandoffCoordinator::changed, coordinator.get(),
            [this](AssetCrossWyrleHandoffCoordinator::Field field) {
                if (field == AssetCrossWyrleHandoffCoordinator::Field::phase)
                    phases.append(crossWyrlePhaseText(coordinator->phase()));
            });
        openWithDestination();
    }

    // Grows over all sends of a test and is never cleared by the fixture. A test that sends more
    // than once and compares the list has to clear it in between.
    QStringList phases;
};

// The full path of a send: prepare, download, open, seal again, upload, finalize. One of three
// files is already with the backend, so the test also shows what a resumed copy leaves out.
TEST_F(AssetCrossWyrleHandoffTransferTest, CopiesTheFilesNotYetUploadedThenStartsTheAgent)
{
    // The middle file is marked uploaded. The last one is 70000 bytes, to show that a larger body
    // also comes back whole from its one upload.
    const QList<AssetsAPI::AssetTransfer::File> files{sourceFile(u8("a"), "first file"),
        sourceFile(u8("b"), "already there", true), sourceFile(u8("c"), QByteArray(70000, 'z'))};
    prepares.nextAnswers(transfer(u8("awaiting_upload"), u8("server_blind"), files));
    // The spaces at both ends must be gone in the prepare request as well as in the finalize
    // request, because the two have to carry the same instruction.
    coordinator->setInstruction(u8("  Review it  "));

    const std::optional<AssetHandoffNavigationResult> result = sendToEnd();

    // Files already uploaded count as done from the start: with b in place the copy begins at 1/3,
    // a makes it 2/3 and c 3/3. The list ends in idle, so the phase is also reset after a success.
    EXPECT_EQ(phases,
        (QStringList{u8("preparing"), u8("copying 1/3"), u8("copying 2/3"), u8("copying 3/3"), u8("starting"),
            u8("idle")}));
    EXPECT_EQ(keyLoads.calls.size(), 1) << "the key is fetched once per pass";
    ASSERT_EQ(downloads.calls.size(), 2);
    EXPECT_EQ(downloads.calls[0].args.sourceFileId, u8("src-a"));
    EXPECT_EQ(downloads.calls[1].args.sourceFileId, u8("src-c"));
    EXPECT_EQ(downloads.calls[0].args.transferId, u8("transfer-1"));
    ASSERT_EQ(uploads.calls.size(), 2);
    EXPECT_EQ(uploads.calls[0].args.targetFileId, u8("dst-a"));
    // Opens the uploaded box with the target file's id, so it checks the content and the binding
    // together. A box sealed for the source id would not open here.
    EXPECT_EQ(keys.openedTarget(u8("dst-a"), uploads.calls[0].args.sealed), "first file");
    EXPECT_EQ(keys.openedTarget(u8("dst-c"), uploads.calls[1].args.sealed), QByteArray(70000, 'z'));
    // The second upload was sealed for dst-c. Opening it as dst-a has to throw instead of giving
    // other bytes, otherwise swapped uploads would go unnoticed.
    EXPECT_THROW(keys.openedTarget(u8("dst-a"), uploads.calls[1].args.sealed), CryptoError)
        << "each box is bound to its own target file";

    ASSERT_EQ(finalizes.calls.size(), 1);
    const CrossWyrleFinalizeCall &finalize = finalizes.last().args;
    EXPECT_EQ(finalize.transferId, u8("transfer-1"));
    EXPECT_EQ(finalize.request.instruction, u8("Review it"));
    EXPECT_EQ(prepares.last().args.request.instruction, u8("Review it"));

    ASSERT_TRUE(result);
    EXPECT_EQ(result->threadId, u8("thread-1"));
    EXPECT_EQ(result->roleId, u8("role-2"));
    EXPECT_EQ(result->turnId, u8("abcdef00-1111-4222-8333-444444444444"));
    EXPECT_EQ(result->turnStatus, u8("running"));
    // The result carries the whole thread from the loaded list, not just its id from the reply.
    EXPECT_EQ(result->thread, threadsByWyrle.value(u8("wyrle-b")).first());
    EXPECT_EQ(coordinator->navigationResult(), result);
    // Success clears both places that hold the operation, the stored record and the active one. If
    // either stayed, the next send would resume a copy that is finished.
    EXPECT_EQ(storedOperation(), std::nullopt);
    EXPECT_FALSE(coordinator->active());
    EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
}

// A "committed" reply skips the copy, which leaves just prepare and finalize to compare. The three
// ids must differ and come from one operation, as a later send repeats them to be recognised as
// the same request.
TEST_F(AssetCrossWyrleHandoffTransferTest, TheIdsOfOneOperationGoToPrepareAndFinalize)
{
    prepares.nextAnswers(transfer(u8("committed")));
    EXPECT_TRUE(sendToEnd());
    const CrossWyrlePrepareCall &prepare = prepares.last().args;
    const CrossWyrleFinalizeCall &finalize = finalizes.last().args;
    // makeUUID: the destination load took the first; then operation, message, trace.
    EXPECT_EQ(prepare.idempotencyKey, QUuid::fromString(u8("00000000-0000-4000-8000-000000000002")));
    EXPECT_EQ(prepare.request.clientMessageId, u8("00000000-0000-4000-8000-000000000003"));
    EXPECT_EQ(finalize.traceId, QUuid::fromString(u8("00000000-0000-4000-8000-000000000004")));
    // No instruction was set, and that is sent as an absent value, not as an empty string.
    EXPECT_EQ(finalize.request.instruction, std::nullopt);
    EXPECT_TRUE(keyLoads.calls.isEmpty()) << "committed files are in place";
    EXPECT_EQ(phases, (QStringList{u8("preparing"), u8("starting"), u8("idle")}));
}

// Custody and the uploaded flags together decide about the copy. Under server_blind the device
// enters the copying phase and loads the key even when nothing is left to copy, hence "copying
// 2/2" and "copying 0/0". Under server_managed it goes straight to starting, although the file is
// not uploaded.
TEST_F(AssetCrossWyrleHandoffTransferTest, WhatTheReplyAsksDecidesTheCopy)
{
    const struct
    {
        const char *name;
        QString custody;
        QList<bool> uploaded;
        QStringList phases;
        qsizetype keyCalls;
    } cases[] = {
        {"all uploaded", u8("server_blind"), {true, true},
            {u8("preparing"), u8("copying 2/2"), u8("starting"), u8("idle")}, 1},
        {"no files", u8("server_blind"), {}, {u8("preparing"), u8("copying 0/0"), u8("starting"), u8("idle")}, 1},
        {"the backend copies", u8("server_managed"), {false}, {u8("preparing"), u8("starting"), u8("idle")}, 0},
    };
    // The rows share one coordinator. Each send succeeds and so removes its operation, which lets
    // the next row start as a new send; the phase log and the call lists checked below have to be
    // emptied by hand.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        phases.clear();
        keyLoads.calls.clear();
        downloads.calls.clear();
        QList<AssetsAPI::AssetTransfer::File> files;
        for (qsizetype i = 0; i < c.uploaded.size(); ++i)
            files.append(sourceFile(QString::number(i), "body", c.uploaded[i]));
        prepares.nextAnswers(transfer(u8("awaiting_upload"), c.custody, files));
        EXPECT_TRUE(sendToEnd());
        EXPECT_EQ(phases, c.phases);
        EXPECT_EQ(keyLoads.calls.size(), c.keyCalls);
        EXPECT_TRUE(downloads.calls.isEmpty());
    }
}

// The missing plan shows up after the prepare reply was accepted, so the transfer id is already
// recorded when the copy stops. Keeping it matters: the backend holds a transfer that a later send
// can resume or a cancel can name.
TEST_F(AssetCrossWyrleHandoffTransferTest, ACopyWithoutAKeyPlanStopsAndKeepsTheTransfer)
{
    AssetsAPI::AssetTransfer planless = transfer(u8("awaiting_upload"), u8("server_blind"), {sourceFile(u8("a"), "x")});
    planless.crypto.reset();
    prepares.nextAnswers(planless);
    EXPECT_EQ(sendToEnd(), std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(), u8("This device can't open the asset's files, so it can't copy them."));
    EXPECT_EQ(storedOperation()->transferId, u8("transfer-1"));
    EXPECT_EQ(coordinator->active()->transferId, u8("transfer-1"));
    EXPECT_EQ(coordinator->phase(), CrossWyrlePhase::idle());
    EXPECT_TRUE(uploads.calls.isEmpty());
}

// The checksum is replaced after the file was built, so the body still downloads and opens and
// only the comparison can stop it. The stop has to come before the upload, as the backend would
// otherwise hold content that does not match its listing.
TEST_F(AssetCrossWyrleHandoffTransferTest, AFileThatDoesNotMatchItsChecksumIsNotUploaded)
{
    AssetsAPI::AssetTransfer::File file = sourceFile(u8("a"), "body");
    file.checksum = QString(64, u'0');
    prepares.nextAnswers(transfer(u8("awaiting_upload"), u8("server_blind"), {file}));
    EXPECT_EQ(sendToEnd(), std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(),
        u8("A file didn't match the version Quorell lists. Refresh the asset and try again."));
    EXPECT_TRUE(uploads.calls.isEmpty());
    // The operation stays active, so the person can try again after a refresh.
    EXPECT_TRUE(coordinator->active());
}

// The reply is checked against the selection before anything of it is kept. Both replies here say
// "completed", which would end the send as a success if the status were looked at first.
TEST_F(AssetCrossWyrleHandoffTransferTest, AReplyForAnotherDestinationIsNotRecorded)
{
    AssetsAPI::AssetTransfer otherAgent = transfer(u8("completed"));
    // The fixture has role-2 selected, so role-1 is a valid agent but not the one asked for.
    otherAgent.roleId = u8("role-1");
    AssetsAPI::AssetTransfer noThread = transfer(u8("completed"));
    noThread.targetThreadId.reset();
    for (const AssetsAPI::AssetTransfer &reply : {otherAgent, noThread}) {
        prepares.nextAnswers(reply);
        EXPECT_EQ(sendToEnd(), std::nullopt);
        EXPECT_EQ(coordinator->errorMessage(), u8("Quorell returned a different destination. Refresh and try again."));
        // The operation itself stays without a transfer id. Recording the id would tie this send
        // to a transfer that belongs to another destination.
        EXPECT_EQ(storedOperation()->transferId, std::nullopt);
        EXPECT_EQ(coordinator->active()->transferId, std::nullopt);
        EXPECT_EQ(coordinator->phase(), CrossWyrlePhase::idle());
    }

    // Ids that are UUIDs compare in canonical form.
    threadsByWyrle[u8("wyrle-b")] = {crossWyrleThread(u8("6F1D2A3B-4C5D-4E6F-8A9B-0C1D2E3F4A5B"), u8("wyrle-b"))};
    // Retry loads the new thread list and moves the selection to that thread, with role-1 as its
    // agent. The operation left from the loop is for thread-1 and is discarded, so that the next
    // send starts clean.
    runTask(coordinator->retry());
    coordinator->discardEarlierSend();
    AssetsAPI::AssetTransfer lowerCase = transfer(u8("completed"));
    lowerCase.targetThreadId = u8("6f1d2a3b-4c5d-4e6f-8a9b-0c1d2e3f4a5b");
    lowerCase.roleId = u8("role-1");
    prepares.nextAnswers(lowerCase);
    const std::optional<AssetHandoffNavigationResult> result = sendToEnd();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->threadId, u8("6F1D2A3B-4C5D-4E6F-8A9B-0C1D2E3F4A5B")) << "as the selection holds it";
}

// A completed transfer must name its turn with a UUID, since the navigation result is built from
// it. The check applies to both ways a completion can arrive: first from finalize, with "turn-1"
// as the id, then straight from prepare, with no id at all.
TEST_F(AssetCrossWyrleHandoffTransferTest, AnInvalidConfirmationKeepsTheOperation)
{
    AssetsAPI::AssetTransfer notAUuid = transfer(u8("completed"));
    notAUuid.turnId = u8("turn-1");
    AssetsAPI::AssetTransfer noTurn = transfer(u8("completed"));
    noTurn.turnId.reset();
    prepares.nextAnswers(transfer(u8("committed")));
    finalizes.nextAnswers(notAUuid);
    EXPECT_EQ(sendToEnd(), std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(), u8("Quorell returned an invalid confirmation. Refresh and try again."));
    EXPECT_EQ(storedOperation()->transferId, u8("transfer-1"));

    prepares.nextAnswers(noTurn);
    EXPECT_EQ(sendToEnd(), std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(), u8("Quorell returned an invalid confirmation. Refresh and try again."));
    // The agent may well have started, so the operation is kept: sending again with the same ids
    // asks about that transfer and does not make a second copy.
    EXPECT_TRUE(coordinator->active());
    EXPECT_EQ(coordinator->navigationResult(), std::nullopt);
}

// Prepare can report a transfer that is already done, for instance when the answer to an earlier
// finalize was lost. The file listed as not uploaded is ignored then, since the status comes
// first, and the phases show neither copying nor starting.
TEST_F(AssetCrossWyrleHandoffTransferTest, AResumedSendThatAlreadyCompletedLeadsToTheAgent)
{
    prepares.nextAnswers(transfer(u8("completed"), u8("server_blind"), {sourceFile(u8("a"), "x")}));
    EXPECT_TRUE(sendToEnd());
    EXPECT_TRUE(uploads.calls.isEmpty());
    EXPECT_TRUE(finalizes.calls.isEmpty());
    EXPECT_EQ(phases, (QStringList{u8("preparing"), u8("idle")}));
}

// A finalize that answers "committed" again has not started the agent. The coordinator reports
// that and stops instead of looping; the next send goes through prepare once more and then
// finalizes.
TEST_F(AssetCrossWyrleHandoffTransferTest, AnUnfinishedFinalizeIsFinalizedAgainByTheNextSendWithTheSameIds)
{
    prepares.nextAnswers(transfer(u8("committed")));
    finalizes.nextAnswers(transfer(u8("committed")));
    EXPECT_EQ(sendToEnd(), std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(), u8("The copy isn't finished yet. Try again."));
    EXPECT_EQ(finalizes.calls.size(), 1) << "not repeated by itself";
    // Taken as a copy before the second send, because its success removes the stored record.
    const AssetCrossWyrlePendingOperation first = *storedOperation();
    EXPECT_EQ(first.transferId, u8("transfer-1"));

    // No finalize answer is scripted this time, so the fixture's own answer applies and completes
    // the send.
    prepares.nextAnswers(transfer(u8("committed")));
    EXPECT_TRUE(sendToEnd());
    ASSERT_EQ(prepares.calls.size(), 2);
    EXPECT_EQ(prepares.calls[1].args.idempotencyKey, first.operationId);
    // The whole request has to match, not just the key. The backend refuses a known key with other
    // content, as the test with differing instructions shows.
    EXPECT_EQ(prepares.calls[1].args.request, prepares.calls[0].args.request);
    EXPECT_EQ(finalizes.calls[1].args.traceId, first.traceId);
}

// Cancelled, expired and failed are final: the operation is dropped, so the next send gets new ids
// and makes a new copy. Any status the coordinator does not know, here "paused", counts as
// unfinished and keeps the operation.
TEST_F(AssetCrossWyrleHandoffTransferTest, ATransferThatIsOverDropsTheOperation)
{
    const struct
    {
        const char *status;
        const char *text;
    } cases[] = {
        {"cancelled", "This send was cancelled. Send it again to make a new copy."},
        {"expired", "This send took too long and expired. Send it again."},
        {"failed", "The asset or the destination changed, so the copy stopped. Send it again."},
        {"paused", "The copy isn't finished yet. Try again."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        // Gives each row an operation of its own, whatever the row before left behind.
        coordinator->discardEarlierSend();
        prepares.nextAnswers(transfer(u8("committed")));
        finalizes.nextAnswers(transfer(u8(c.status)));
        EXPECT_EQ(sendToEnd(), std::nullopt);
        EXPECT_EQ(coordinator->errorMessage(), u8(c.text));
        // The view compares the characters. A plain != between the two char pointers would compare
        // addresses.
        const bool over = QByteArrayView(c.status) != "paused";
        EXPECT_EQ(storedOperation().has_value(), !over);
        EXPECT_EQ(coordinator->active().has_value(), !over);
        EXPECT_EQ(coordinator->phase(), CrossWyrlePhase::idle());
    }
}

// The connection drops between two files. What was uploaded must not be sent again, and the
// backend's flags in the next prepare reply decide that, not a count kept on the device.
TEST_F(AssetCrossWyrleHandoffTransferTest, ALostConnectionKeepsTheOperationAndTheNextSendResumes)
{
    const QList<AssetsAPI::AssetTransfer::File> files{sourceFile(u8("a"), "one"), sourceFile(u8("b"), "two")};
    prepares.nextAnswers(transfer(u8("awaiting_upload"), u8("server_blind"), files));
    // Scripted steps are used up in order. The first upload is answered explicitly so that the
    // failure below hits the second one.
    uploads.next([](SharedCompletion<void> &reply, const CrossWyrleUploadCall &) { reply.finish(); });
    uploads.nextFails(crossWyrleConnectionLost());
    EXPECT_EQ(sendToEnd(), std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(),
        u8("The connection was interrupted. Try again; the copy resumes where it stopped."));
    EXPECT_EQ(storedOperation()->transferId, u8("transfer-1"));
    EXPECT_TRUE(finalizes.calls.isEmpty());

    // The backend now has the first file.
    QList<AssetsAPI::AssetTransfer::File> resumed = files;
    resumed[0].uploaded = true;
    prepares.nextAnswers(transfer(u8("awaiting_upload"), u8("server_blind"), resumed));
    EXPECT_TRUE(sendToEnd());
    // Two uploads from the first send and one from the second. The third call being dst-b shows
    // that the finished file was left out.
    ASSERT_EQ(uploads.calls.size(), 3);
    EXPECT_EQ(uploads.calls[2].args.targetFileId, u8("dst-b"));
    EXPECT_EQ(prepares.calls[1].args.idempotencyKey, prepares.calls[0].args.idempotencyKey);
    EXPECT_EQ(storedOperation(), std::nullopt);
}

// With no transfer id known there is nothing on the backend to ask about, so a 404 is settled at
// once: one prepare call, and the operation is gone.
TEST_F(AssetCrossWyrleHandoffTransferTest, ARefusalBeforeAnyTransferDropsTheSend)
{
    prepares.nextFails(crossWyrleRefusal(404));
    EXPECT_EQ(sendToEnd(), std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(), u8("The asset is no longer available."));
    EXPECT_EQ(storedOperation(), std::nullopt);
    EXPECT_FALSE(coordinator->active());
    EXPECT_EQ(prepares.calls.size(), 1);

    // A 422 is worded but not a refusal for good.
    prepares.nextFails(crossWyrleRefusal(422));
    EXPECT_EQ(sendToEnd(), std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(), u8("The details are no longer valid. Refresh and try again."));
    EXPECT_TRUE(storedOperation());
}

// A refusal from finalize does not tell what became of the transfer. The coordinator therefore
// repeats prepare with the same key and request, and that second answer decides whether the
// operation is dropped and, in some rows, which text is shown.
TEST_F(AssetCrossWyrleHandoffTransferTest, ARefusalOfAKnownTransferAsksTheBackendOnceMore)
{
    // The wording for the first refusal, the 409 from finalize. It stays on screen when the second
    // answer explains nothing better: failed, still waiting, refused again or lost again.
    const QString archived = u8("That thread is no longer available. Choose another.");
    const struct
    {
        const char *name;
        // Queues the answer to the repeated prepare. It is a function because the rows differ in
        // kind: some answer with a transfer, others fail.
        std::function<void(CrossWyrleScript<AssetsAPI::AssetTransfer, CrossWyrlePrepareCall> &)> repeat;
        QString text;
        // True where the second answer proves the transfer is over or refuses it once more. When
        // the copy is committed, still waiting or the connection is lost, it may still be alive
        // and must stay stored for a resume or a cancel.
        bool dropped;
    } cases[] = {
        {"committed", [this](auto &script) { script.nextAnswers(transfer(u8("committed"))); },
            u8("The copy is in Berlin, but its agent couldn't start. Send again to retry, or Cancel."), false},
        {"cancelled", [this](auto &script) { script.nextAnswers(transfer(u8("cancelled"))); },
            u8("This send was cancelled. Send it again to make a new copy."), true},
        {"expired", [this](auto &script) { script.nextAnswers(transfer(u8("expired"))); },
            u8("This send took too long and expired. Send it again."), true},
        {"failed", [this](auto &script) { script.nextAnswers(transfer(u8("failed"))); }, archived, true},
        {"still waiting", [this](auto &script) { script.nextAnswers(transfer(u8("awaiting_upload"))); }, archived,
            false},
        {"refused again", [](auto &script) { script.nextFails(crossWyrleRefusal(404)); }, archived, true},
        {"lost again", [](auto &script) { script.nextFails(crossWyrleConnectionLost()); }, archived, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        coordinator->discardEarlierSend();
        // Lets the indexes 0 and 1 below mean the send and the repeated question of this row.
        prepares.calls.clear();
        // The order of scripting matters: the first prepare answer serves the send itself, and the
        // one queued by repeat serves the question after the refusal.
        prepares.nextAnswers(transfer(u8("committed")));
        finalizes.nextFails(crossWyrleRefusal(409, u8("The destination Discussion is archived.")));
        c.repeat(prepares);
        EXPECT_EQ(sendToEnd(), std::nullopt);
        ASSERT_EQ(prepares.calls.size(), 2);
        EXPECT_EQ(prepares.calls[1].args.idempotencyKey, prepares.calls[0].args.idempotencyKey);
        EXPECT_EQ(prepares.calls[1].args.request, prepares.calls[0].args.request);
        EXPECT_EQ(coordinator->errorMessage(), c.text);
        EXPECT_EQ(storedOperation().has_value(), !c.dropped);
        EXPECT_EQ(coordinator->active().has_value(), !c.dropped);
        EXPECT_EQ(coordinator->phase(), CrossWyrlePhase::idle());
    }
}

// The backend knows the key but with other instructions. Neither resuming nor dropping can be
// chosen for the person, so sending is blocked until they retype the instructions or give up the
// earlier send.
TEST_F(AssetCrossWyrleHandoffTransferTest, OtherInstructionsForAnUnfinishedSendBlockItUntilThePersonChooses)
{
    prepares.nextFails(crossWyrleRefusal(409, u8("The instructions differ from the first request.")));
    EXPECT_EQ(sendToEnd(), std::nullopt);
    EXPECT_TRUE(coordinator->earlierSendConflicts());
    EXPECT_TRUE(coordinator->errorMessage()->startsWith(u8("An unfinished send of this asset")));
    EXPECT_EQ(prepares.calls.size(), 1) << "not settled, even as a 409";
    EXPECT_TRUE(storedOperation());
    EXPECT_FALSE(coordinator->canSend());
    // The blocked send ends without a call, as the unchanged count shows.
    EXPECT_EQ(sendToEnd(), std::nullopt);
    EXPECT_EQ(prepares.calls.size(), 1);

    // Typing the instructions again lifts it; the same operation goes again.
    coordinator->setInstruction(u8("as before"));
    EXPECT_FALSE(coordinator->earlierSendConflicts());
    EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
    prepares.nextFails(crossWyrleRefusal(409, u8("Idempotency-Key was already used.")));
    EXPECT_EQ(sendToEnd(), std::nullopt);
    // Retyping lifted the block but kept the operation, so the key is the same as before.
    EXPECT_EQ(prepares.calls[1].args.idempotencyKey, prepares.calls[0].args.idempotencyKey);

    // Giving it up makes the next send a new request.
    coordinator->discardEarlierSend();
    EXPECT_FALSE(coordinator->earlierSendConflicts());
    EXPECT_EQ(storedOperation(), std::nullopt);
    prepares.nextAnswers(transfer(u8("committed")));
    EXPECT_TRUE(sendToEnd());
    // Index 2 is the new send only because neither 409 led to a repeated prepare. A settling
    // question would have taken that place with the old key.
    EXPECT_NE(prepares.calls[2].args.idempotencyKey, prepares.calls[0].args.idempotencyKey);
}

// The upload is held so that the sign-out falls exactly while it is running. When its answer
// arrives, the run has to notice the missing account before it goes on to the second file or to
// finalize.
TEST_F(AssetCrossWyrleHandoffTransferTest, ASignOutDuringAnUploadStopsTheRunWithoutAWord)
{
    prepares.nextAnswers(
        transfer(u8("awaiting_upload"), u8("server_blind"), {sourceFile(u8("a"), "one"), sourceFile(u8("b"), "two")}));
    uploads.nextHeld();
    CrossWyrleSendOutcome &send = startSend();
    ASSERT_TRUE(pumpUntil([&] { return uploads.calls.size() == 1; }));
    account.reset();
    uploads.calls[0].reply.finish();
    ASSERT_TRUE(pumpUntil([&] { return send.done; }));
    // Two levels: the outer value says that the send ran to its end, the inner one is the
    // navigation result, which is empty here.
    ASSERT_TRUE(send.value);
    EXPECT_EQ(*send.value, std::nullopt);
    EXPECT_EQ(uploads.calls.size(), 1);
    EXPECT_TRUE(finalizes.calls.isEmpty());
    EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
    // The record outlives the sign-out, and no error is left for whoever sees the screen next.
    EXPECT_EQ(storedOperation()->transferId, u8("transfer-1"));
    EXPECT_EQ(coordinator->phase(), CrossWyrlePhase::idle());
}

// Prepare is about to report the transfer id again, but until then the stored record must not lose
// the one it has. An app that quits in this gap would otherwise have no id to cancel with.
TEST_F(AssetCrossWyrleHandoffTransferTest, AResumedSendKeepsTheStoredTransferIdWhileItPrepares)
{
    prepares.nextAnswers(transfer(u8("committed")));
    // The lost finalize is what leaves a record with a transfer id behind for the second send.
    finalizes.nextFails(crossWyrleConnectionLost());
    EXPECT_EQ(sendToEnd(), std::nullopt);
    EXPECT_EQ(storedOperation()->transferId, u8("transfer-1"));

    // Holding the reply keeps the second send inside prepare, the moment whose stored state is
    // checked.
    prepares.nextHeld();
    CrossWyrleSendOutcome &again = startSend();
    EXPECT_EQ(storedOperation()->transferId, u8("transfer-1")) << "a relaunch now can still cancel it";
    prepares.calls.last().reply.finish(transfer(u8("completed")));
    ASSERT_TRUE(pumpUntil([&] { return again.done; }));
    EXPECT_TRUE(again.value && *again.value);
}

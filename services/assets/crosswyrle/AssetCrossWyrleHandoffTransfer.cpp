/*
 * Carries a run from prepare through the copying of files to finalize, and turns the last status
 * into a navigation result or a message. runTransfer wraps transferSteps, passes its failure to
 * failRun and gives the phase back through finishRun. After an await the steps ask isRunCurrent
 * again, and a run that has lost its place stops without showing anything. The stored operation is
 * removed once the transfer is over or definitively rejected; in other cases it stays, so that
 * sending again resumes with the same ids.
 */
#include "services/assets/crosswyrle/AssetCrossWyrleHandoffCoordinator.h"

#include "base/async/BackgroundWork.h"
#include "base/async/GuardedAwait.h"
#include "base/text/NormalizedUUIDString.h"
#include "base/text/UUID.h"
#include "platform/crypto/CryptoThreadState.h"
#include "services/assets/crosswyrle/AssetCrossWyrleFailureText.h"
#include "services/encryption/AssetTransferCrypto.h"

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

const QString crossWyrleAwaitingUpload = QStringLiteral("awaiting_upload");
const QString crossWyrleCommitted = QStringLiteral("committed");
const QString crossWyrleCompleted = QStringLiteral("completed");

// Ids compared as the backend and the lists give them: UUIDs in canonical
// form, anything else as written.
bool sameCrossWyrleId(const std::optional<QString> &reported, const QString &chosen)
{
    // A missing id matches nothing, so a reply that leaves out the thread or the agent counts as a
    // different destination.
    if (!reported)
        return false;
    const std::optional<QString> reportedUuid = text::normalizedUUIDString(reported);
    const std::optional<QString> chosenUuid = text::normalizedUUIDString(chosen);
    if (reportedUuid && chosenUuid)
        return *reportedUuid == *chosenUuid;
    return *reported == chosen;
}

// The text of a transfer that is over, by its status; none for one that is not.
std::optional<QString> endedTransferText(const QString &status)
{
    // An unknown status gives no text either, so the callers keep the stored operation for it.
    if (status == QLatin1String("cancelled"))
        return QStringLiteral("This send was cancelled. Send it again to make a new copy.");
    if (status == QLatin1String("expired"))
        return QStringLiteral("This send took too long and expired. Send it again.");
    if (status == QLatin1String("failed"))
        return QStringLiteral("The asset or the destination changed, so the copy stopped. Send it again.");
    return std::nullopt;
}

// One file opened and sealed again for the target wyrle, on a worker: a
// large file must not hold the main thread. The plaintext never leaves the
// job, and the job's copy of the key is wiped with it.
QCoro::Task<QByteArray> resealedOffTheMainThread(AssetsAPI::AssetTransfer::File file, QByteArray ciphertext,
    AssetsAPI::AssetTransfer::Crypto crypto, SymmetricKey key)
{
    // The job owns its inputs, so it depends on nothing in the coroutine frame while it runs on
    // the worker.
    auto resealing = [file = std::move(file), ciphertext = std::move(ciphertext), crypto = std::move(crypto), key] {
        // Declared first, so its destructor runs after the sealing is over, also when reencrypt
        // throws.
        const CryptoThreadStateRelease cryptoRelease;
        return AssetTransferCrypto::reencrypt(file, ciphertext, crypto, key);
    };
    FutureResult<QByteArray> sealing = runInBackground(std::move(resealing));
    co_return co_await sealing;
}

} // namespace

bool AssetCrossWyrleHandoffCoordinator::isRunCurrent(const Run &run) const
{
    // Operations are compared with all their fields, transferId included. The active operation
    // must therefore stay unchanged during a run, and a newly learned transfer id goes into the
    // separate field of m_active.
    return m_generation == run.generation && m_context == run.context && isAccountCurrent(run.context) && m_active
        && m_active->operation == run.operation && !run.token.isCancelled() && m_run && m_run->id == run.id;
}

void AssetCrossWyrleHandoffCoordinator::finishRun(const Run &run)
{
    // A run that was ended or replaced leaves the phase to whoever ended it.
    if (!m_run || m_run->id != run.id)
        return;
    // Cleared before the phase changes, so whoever reacts to idle finds no current run.
    m_run.reset();
    // A cancellation in progress keeps its phase. An empty m_active is accepted, because a
    // completed or ended transfer has already reset it and the phase must still return to idle.
    if (m_generation == run.generation && m_phase != Phase::cancelling()
        && (!m_active || m_active->operation == run.operation))
        setPhase(Phase::idle());
}

QCoro::Task<std::optional<AssetHandoffNavigationResult>> AssetCrossWyrleHandoffCoordinator::runTransfer(Run run)
{
    // The Run is a parameter by value and lives in this coroutine's frame, which keeps the
    // references held by transferSteps and failRun valid.
    const auto [result, failure] = co_await guarded(this, settled(transferSteps(run)));
    if (failure)
        co_await guarded(this, failRun(run, failure));
    // Has to follow failRun: it clears m_run, after which isRunCurrent would be false and the
    // error would not be shown.
    finishRun(run);
    // Two optionals are nested here. The outer one is empty after a failure, the inner one when
    // the steps ended without a result; both come out as nullopt.
    co_return result.value_or(std::nullopt);
}

QCoro::Task<std::optional<AssetHandoffNavigationResult>> AssetCrossWyrleHandoffCoordinator::transferSteps(
    const Run &run)
{
    const AssetsAPI::AssetTransfer prepared = co_await guarded(this,
        m_deps.prepare(run.context.sourceAssetId, run.request, run.operation.operationId, run.context.accountUserID,
            run.token));
    if (!isRunCurrent(run))
        co_return std::nullopt;
    // Compared before recordTransfer, so the id of a transfer with another destination is not
    // stored.
    if (!sameCrossWyrleId(prepared.targetThreadId, run.selection.threadId)
        || !sameCrossWyrleId(prepared.roleId, run.selection.roleId)) {
        setErrorMessage(QStringLiteral("Quorell returned a different destination. Refresh and try again."));
        co_return std::nullopt;
    }
    // Recorded before any file is copied, so an interrupted copy leaves its transfer id in the
    // store.
    recordTransfer(run, prepared.transferId);

    // Only this combination needs files from here. "committed", or "awaiting_upload" under another
    // custody, goes straight to finalize.
    if (prepared.status == crossWyrleAwaitingUpload && prepared.custody == QLatin1String("server_blind")) {
        const bool copied = co_await guarded(this, copyFiles(prepared, run));
        if (!copied)
            co_return std::nullopt;
    }
    // Any other status, such as "completed" or "expired" from a repeated prepare, is an outcome
    // already and is not finalized.
    if (prepared.status != crossWyrleAwaitingUpload && prepared.status != crossWyrleCommitted)
        co_return applyStatusOutcome(prepared, run);

    setPhase(Phase::starting());
    // Named: GCC 12 destroys twice an aggregate made inside a co_await.
    AssetsAPI::TransferFinalizeRequest finalizeRequest;
    finalizeRequest.instruction = run.instruction;
    const AssetsAPI::AssetTransfer finalized = co_await guarded(this,
        m_deps.finalize(prepared.transferId, std::move(finalizeRequest), run.operation.traceId,
            run.context.accountUserID, run.token));
    if (!isRunCurrent(run))
        co_return std::nullopt;
    // "committed" or "awaiting_upload" again is not repeated: not finished yet.
    co_return applyStatusOutcome(finalized, run);
}

void AssetCrossWyrleHandoffCoordinator::recordTransfer(const Run &run, const QString &transferId)
{
    // The active send serves a retry in this session, the stored entry one after a relaunch.
    if (m_active)
        m_active->transferId = transferId;
    // The captured operation keeps its former transfer id, so the run still
    // matches the active send.
    AssetCrossWyrlePendingOperation stored = run.operation;
    stored.transferId = transferId;
    m_deps.operations.save(run.context.accountUserID, run.context.sourceAssetId, stored);
}

QCoro::Task<bool> AssetCrossWyrleHandoffCoordinator::copyFiles(AssetsAPI::AssetTransfer transfer, const Run &run)
{
    // Thrown rather than returned, so that it reaches failRun; returning false would end the run
    // without a message.
    if (!transfer.crypto)
        throw AssetTransferCrypto::Failure(AssetTransferCrypto::FailureKind::unusablePlan);
    const qint64 total = transfer.files.size();
    // Files uploaded by an earlier attempt count as done. With 5 files, 2 of them uploaded, the
    // phase starts at 2 of 5 and moves to 3, 4 and 5.
    qint64 done = std::count_if(transfer.files.cbegin(), transfer.files.cend(),
        [](const AssetsAPI::AssetTransfer::File &file) { return file.uploaded; });
    setPhase(Phase::copying(done, total));

    // Once per pass; wiped when the pass ends.
    const SymmetricKey accountKey = co_await guarded(this, m_deps.userKey(run.context.accountUserID, run.token));
    if (!isRunCurrent(run))
        co_return false;
    // One file after the other, so the contents of only one are held at a time. The list is read
    // as const so that the loop does not detach it.
    for (const AssetsAPI::AssetTransfer::File &file : std::as_const(transfer.files)) {
        if (file.uploaded)
            continue;
        QByteArray ciphertext = co_await guarded(this,
            m_deps.downloadSourceFile(transfer.transferId, file.sourceFileId, run.context.accountUserID, run.token));
        // Asked after every step, so a cancelled run does not go on to seal or upload what it has
        // just fetched.
        if (!isRunCurrent(run))
            co_return false;
        QByteArray sealed =
            co_await guarded(this, resealedOffTheMainThread(file, std::move(ciphertext), *transfer.crypto, accountKey));
        if (!isRunCurrent(run))
            co_return false;
        co_await guarded(this,
            m_deps.upload(transfer.transferId, file.targetFileId, std::move(sealed), run.context.accountUserID,
                run.token));
        if (!isRunCurrent(run))
            co_return false;
        // Counted only after the upload has returned, so the progress never includes a file still
        // on its way.
        ++done;
        setPhase(Phase::copying(done, total));
    }
    co_return true;
}

std::optional<AssetHandoffNavigationResult> AssetCrossWyrleHandoffCoordinator::applyStatusOutcome(
    const AssetsAPI::AssetTransfer &transfer, const Run &run)
{
    if (transfer.status == crossWyrleCompleted) {
        // "completed" counts only with the chosen thread and a turn id that is a UUID. Otherwise
        // the operation stays active and stored, and another send asks again with the same ids.
        const bool confirmed = sameCrossWyrleId(transfer.targetThreadId, run.selection.threadId) && transfer.turnId
            && text::isUuid(*transfer.turnId);
        if (!confirmed) {
            setErrorMessage(QStringLiteral("Quorell returned an invalid confirmation. Refresh and try again."));
            return std::nullopt;
        }
        // Removed from the store and from memory alike; an operation left in either place would be
        // picked up by the next send.
        removeStoredOperation(run.context);
        m_active.reset();
        const AssetHandoffNavigationResult result{.thread = run.thread,
            .threadId = run.selection.threadId,
            .turnId = transfer.turnId->toLower(),
            .roleId = run.selection.roleId,
            .turnStatus = QStringLiteral("running")};
        m_notifier.assign(m_navigationResult, std::optional<AssetHandoffNavigationResult>(result),
            Field::navigationResult);
        return result;
    }
    // The ended operation is forgotten, so the next send draws new ids and starts a new transfer.
    if (const std::optional<QString> ended = endedTransferText(transfer.status)) {
        removeStoredOperation(run.context);
        m_active.reset();
        setErrorMessage(*ended);
        return std::nullopt;
    }
    setErrorMessage(QStringLiteral("The copy isn't finished yet. Try again."));
    return std::nullopt;
}

QString AssetCrossWyrleHandoffCoordinator::failureMessage(const std::exception_ptr &error)
{
    // Not a mere lookup: it can raise m_earlierSendConflicts, but does not lower it. failRun has
    // to call it before it reads that flag.
    const AssetCrossWyrleFailureText failure = AssetCrossWyrleFailureText::of(error);
    if (failure.earlierSendConflicts)
        m_notifier.assign(m_earlierSendConflicts, true, Field::earlierSendConflicts);
    return failure.text;
}

QCoro::Task<void> AssetCrossWyrleHandoffCoordinator::failRun(const Run &run, std::exception_ptr error)
{
    // Cancelling makes the run stale, so the error a cancelled request throws is not shown.
    if (!isRunCurrent(run))
        co_return;
    const QString message = failureMessage(error);
    // With a conflict the stored operation is kept even if the rejection is definitive.
    if (!m_earlierSendConflicts && isDefinitiveCrossWyrleRejection(error)) {
        co_await settleRejectedSend(run, message);
        co_return;
    }
    // Sending again resumes with the same operation.
    setErrorMessage(message);
}

QCoro::Task<void> AssetCrossWyrleHandoffCoordinator::settleRejectedSend(const Run &run, QString message)
{
    // Without a transfer id no prepare reply was ever accepted, so there is no known transfer to
    // ask about and the operation can go.
    if (!m_active || !m_active->transferId) {
        removeStoredOperation(run.context);
        m_active.reset();
        setErrorMessage(message);
        co_return;
    }

    // A transfer exists: the repeated prepare tells whether it is over.
    auto [repeated, repeatFailure] = co_await guarded(this,
        settled(m_deps.prepare(run.context.sourceAssetId, run.request, run.operation.operationId,
            run.context.accountUserID, run.token)));
    if (!isRunCurrent(run))
        co_return;

    // A repeat that fails for another reason, such as a lost connection, proves nothing about the
    // transfer, so the operation is kept. The text shown is that of the first rejection in both
    // cases.
    if (!repeated) {
        if (isDefinitiveCrossWyrleRejection(repeatFailure)) {
            removeStoredOperation(run.context);
            m_active.reset();
        }
        setErrorMessage(message);
        co_return;
    }
    if (const std::optional<QString> ended = endedTransferText(repeated->status)) {
        removeStoredOperation(run.context);
        m_active.reset();
        // For "failed" the rejection that led here is shown instead of the general text;
        // "cancelled" and "expired" use their own.
        setErrorMessage(repeated->status == QLatin1String("failed") ? message : *ended);
        co_return;
    }
    // The operation stays, so the next send is answered with "committed" by prepare and goes to
    // finalize without copying the files again.
    if (repeated->status == crossWyrleCommitted) {
        setErrorMessage(QStringLiteral("The copy is in ") + destinationNameForMessages()
            + QStringLiteral(", but its agent couldn't start. Send again to retry, or Cancel."));
        co_return;
    }
    setErrorMessage(message);
}

} // namespace quorell

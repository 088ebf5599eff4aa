/*
 * Sends the creation form: it creates the asset, uploads the chosen file, then reports the result
 * to the form, the owner's callback, analytics and the accessibility announcer. startSubmit copies
 * the form into a Run, which the coroutines read, so only results and phases go back to the model.
 * Any co_await may outlast the form or the account's session, so isCurrentRun comes before the
 * model is used again. The created asset stays on the model, which lets a retry go straight to the
 * upload.
 */
#include "viewmodels/assets/AssetCreationModel.h"

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/text/Whitespace.h"
#include "models/assets/AssetFile.h"
#include "models/timeline/HexDigest.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "platform/crypto/SHA256Stream.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "services/assets/AssetLibraryService.h"
#include "services/assets/creation/AssetCreationUploads.h"

namespace quorell {

// Starts nothing unless the form can be confirmed, a file name is chosen and the opening account
// is still the current one.
void AssetCreationModel::startSubmit()
{
    // A second press while a run works or fails would start a second run.
    if (!canConfirm() || !m_selectedFileName)
        return;
    // The form holds the opening account's wyrle, thread and asset: another
    // account never sends it.
    if (!m_deps.account.isCurrent())
        return;
    // The run carries its own copy of the form's values, so edits made while it works don't change
    // what is sent.
    Run run{
        .deps = m_deps,
        .onCreated = m_inputs.onCreated,
        .request = {},
        .fileName = *m_selectedFileName,
        .smallContent = m_selectedFileData,
        .largeFile = m_selectedLargeFile,
        .mimeType = m_selectedMimeType,
        .uploadKey = m_largeUploadKey,
        .userId = m_deps.account.accountId(),
        .attempt = std::nullopt,
    };
    run.request.title = text::trimWhitespaceAndNewlines(m_title);
    run.request.assetType = m_assetType;
    run.request.wyrleId = m_inputs.wyrleId;
    if (m_inputs.needsThread)
        run.request.threadId = m_selectedThreadId;
    run.request.custody = m_custody;
    run.request.description = text::trimmedNonEmpty(m_assetDescription);
    // Phase and error are set before the task starts; set afterwards, they could overwrite the
    // result of a run that ends at once.
    setPhase(ActionPhase::working);
    setError(std::nullopt);
    // Each run commits anew: a retry gets a fresh attempt once the first is done.
    if (m_inputs.attempt)
        run.attempt = m_deps.analytics.commitFeatureAttempt(*m_inputs.attempt);
    m_submitTask = startTaskNow(
        [self = QPointer(this), run](CancellationToken token) { return submit(self, run, std::move(token)); });
}

// True means the form still exists and its account is current, so callers dereference self without
// another check. False isn't a pure answer: for a live form it also sets the phase back to idle.
bool AssetCreationModel::isCurrentRun(const QPointer<AssetCreationModel> &self, const Run &run)
{
    if (!self)
        return false;
    if (run.deps.account.isCurrent())
        return true;
    // The account's session ended meanwhile (signed out, or another account
    // signed in): nothing of this run shows, but the form is free again.
    self->setPhase(ActionPhase::idle);
    return false;
}

// Creates the asset unless an earlier run already did, then uploads. If creation worked but the
// upload failed, the next run finds m_createdAsset set and skips create, so no second asset is
// made.
QCoro::Task<void> AssetCreationModel::submit(QPointer<AssetCreationModel> self, Run run, CancellationToken token)
{
    std::optional<Asset> asset = self->m_createdAsset;
    if (!asset) {
        QCoro::Task<Asset> creating = run.deps.uploads.create(run.request, token);
        Settled<Asset> created = co_await settled(std::move(creating));
        // The failure goes to failSubmission before any account check, because that method sorts
        // out cancellation and an ended session itself.
        if (created.failure) {
            failSubmission(self, run, created.failure, token);
            co_return;
        }
        if (!isCurrentRun(self, run)) {
            forgetRunAttempt(run);
            co_return;
        }
        asset = std::move(created.value);
        // Stored before the upload begins: failSubmission reads it to word its message, and a
        // retry reads it to skip creation.
        self->m_notifier.assign(self->m_createdAsset, asset, Field::createdAsset);
    }
    if (run.largeFile)
        co_await uploadLargeFile(self, run, *asset, token);
    else
        co_await uploadSmallFile(self, run, *asset, token);
}

// Needs run.smallContent to be set, which is why submit comes here only for a run without a large
// file.
QCoro::Task<void> AssetCreationModel::uploadSmallFile(QPointer<AssetCreationModel> self, Run run, Asset asset,
    CancellationToken token)
{
    QCoro::Task<QList<AssetFile>> listing = run.deps.service.listFiles(asset.id, token);
    const Settled<QList<AssetFile>> listed = co_await settled(std::move(listing));
    if (!isCurrentRun(self, run)) {
        forgetRunAttempt(run);
        co_return;
    }
    // A run whose reply was lost may have stored the file already; a failed
    // listing just uploads it.
    const QString checksum = hexByteStrings(SHA256Stream::digest(*run.smallContent)).join(QString());
    for (const AssetFile &file : listed.value.value_or(QList<AssetFile>())) {
        // Name and checksum must both match, so a changed file under the same name is uploaded
        // again. A stored file without a checksum reads as empty, and the last test keeps two
        // empty values from counting as a match.
        if (file.fileName == run.fileName && file.checksum.value_or(QString()) == checksum && !checksum.isEmpty()) {
            completeSubmission(self, run, asset);
            co_return;
        }
    }
    QCoro::Task<AssetFile> uploading =
        run.deps.uploads.uploadSourceFile(asset.id, run.fileName, run.mimeType, *run.smallContent, run.userId, token);
    const Settled<AssetFile> uploaded = co_await settled(std::move(uploading));
    if (uploaded.failure)
        failSubmission(self, run, uploaded.failure, token);
    else
        completeSubmission(self, run, asset);
}

void AssetCreationModel::completeSubmission(QPointer<AssetCreationModel> self, const Run &run, const Asset &asset)
{
    // Success is recorded before the account check, since the upload did finish even if the form
    // has closed or the session has ended. Only the form's phase and the callback depend on the
    // check.
    if (run.attempt)
        run.deps.analytics.finishFeatureAttempt(run.attempt->id, run.attempt->action, FeatureAttemptOutcome::success,
            std::nullopt);
    if (!isCurrentRun(self, run))
        return;
    self->setPhase(ActionPhase::idle);
    run.onCreated(asset);
}

// Drops the attempt without an outcome, for runs that were cancelled or lost their form or
// account. A run without an attempt has nothing to drop.
void AssetCreationModel::forgetRunAttempt(const Run &run)
{
    if (run.attempt)
        run.deps.analytics.discardAttempt(run.attempt->id);
}

// Ends a failed run in one of three ways: a cancelled run goes quietly idle, a run whose form or
// account is gone only drops its attempt, and a current run reports, announces and flashes the
// failure.
void AssetCreationModel::failSubmission(QPointer<AssetCreationModel> self, const Run &run, std::exception_ptr error,
    const CancellationToken &token)
{
    // The token is tested as well as the error, because a cancelled call may surface as some other
    // error.
    if (token.isCancelled() || isCancellationError(error)) {
        // Cancelled on purpose: nothing to tell and nothing to report.
        forgetRunAttempt(run);
        if (self)
            self->setPhase(ActionPhase::idle);
        return;
    }
    if (!isCurrentRun(self, run)) {
        forgetRunAttempt(run);
        return;
    }
    if (run.attempt)
        run.deps.analytics.finishFeatureAttempt(run.attempt->id, run.attempt->action, FeatureAttemptOutcome::failure,
            analyticsFailureCategory(error));
    AssetCreationModel &model = *self;
    // Tells which step failed: without a stored asset the creation did, with one the upload did.
    const bool assetWasCreated = model.m_createdAsset.has_value();
    model.m_uploadAttempt.reset();
    model.m_notifier.assign(model.m_uploadProgress, std::nullopt, Field::uploadProgress);
    model.m_notifier.assign(model.m_isUploadingLarge, false, Field::isUploadingLarge);
    // The session is gone on the server: the next run opens a new one.
    if (isHTTPStatus(error, 410)) {
        // Other failures leave the upload key and session id as they are for the next run.
        model.m_notifier.assign(model.m_largeUploadKey, QUuid::createUuid().toString(QUuid::WithoutBraces),
            Field::largeUploadKey);
        model.m_notifier.assign(model.m_lastSessionId, std::nullopt, Field::lastSessionId);
    }
    const QString description = quorell::errorMessage(error);
    model.setError(description);
    run.deps.announcer.announce(
        (assetWasCreated ? QStringLiteral("The upload didn't finish. ") : QStringLiteral("The asset wasn't created. "))
        + description);
    // The flash runs as its own task, so the submission can end while the failed phase is still
    // showing. Its binding holds a weak pointer: once the form is gone, reads give idle and writes
    // do nothing.
    model.m_flashTask = startTaskNow([self](CancellationToken flashToken) {
        Binding<ActionPhase> phase{
            .get = [self] { return self ? self->m_phase : ActionPhase::idle; },
            .set =
                [self](const ActionPhase &value) {
                    if (self)
                        self->setPhase(value);
                },
        };
        return flashActionPhase(std::move(phase), ActionPhase::failed, self->m_deps.clock, std::move(flashToken));
    });
}

} // namespace quorell

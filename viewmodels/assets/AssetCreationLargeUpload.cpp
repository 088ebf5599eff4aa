/*
 * Sends a large file through an upload session and handles its cancelling and clean-up. Each
 * upload gets its own attempt id in m_uploadAttempt, and progress reports count only while that id
 * is current. The reports also supply the session id, which cancelUpload and discardLastSession
 * need to have the uploaded part removed. Cancelling waits for the answer with m_isAborting set,
 * while discarding does not wait.
 */
#include "viewmodels/assets/AssetCreationModel.h"

#include "base/async/GuardedAwait.h"
#include "models/assets/AssetFile.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/assets/creation/AssetCreationUploads.h"

namespace quorell {

// The model must be alive on entry; after the await self can be null, so it is checked again
// before each use. What the upload itself needs comes from run.
QCoro::Task<void> AssetCreationModel::uploadLargeFile(QPointer<AssetCreationModel> self, Run run, Asset asset,
    CancellationToken token)
{
    const QUuid attempt = QUuid::createUuid();
    self->m_uploadAttempt = attempt;
    self->m_uploadOwner = run.userId;
    self->m_notifier.assign(self->m_isUploadingLarge, true, Field::isUploadingLarge);
    run.deps.announcer.announce(QStringLiteral("Uploading ") + run.fileName);
    // The uploader reports on this thread; a report counts only while this
    // upload is still the current one.
    AssetUploadProgressHandler progress = [self, attempt](const AssetUploadProgress &report) {
        if (self)
            self->applyUploadProgress(report, attempt);
    };
    QCoro::Task<AssetFile> uploading = run.deps.uploads.uploadLargeFile(asset.id, *run.largeFile, run.fileName,
        run.mimeType, run.uploadKey, run.userId, std::move(progress), token);
    const Settled<AssetFile> uploaded = co_await settled(std::move(uploading));
    if (uploaded.failure) {
        // The attempt and the last session id stay set here, so discardLastSession can still abort
        // the session later.
        if (self)
            self->endLargeUpload(attempt);
        failSubmission(self, run, uploaded.failure, token);
        co_return;
    }
    if (self) {
        // With no attempt current, a late report is dropped and cannot bring back the session id
        // cleared next.
        self->m_uploadAttempt.reset();
        self->m_notifier.assign(self->m_lastSessionId, std::nullopt, Field::lastSessionId);
        self->endLargeUpload(attempt);
    }
    completeSubmission(self, run, asset);
}

void AssetCreationModel::applyUploadProgress(const AssetUploadProgress &progress, const QUuid &attempt)
{
    // An empty m_uploadAttempt equals no attempt, so reports arriving after a cancel are ignored
    // too.
    if (m_uploadAttempt != attempt)
        return;
    m_notifier.assign(m_uploadProgress, progress, Field::uploadProgress);
    m_notifier.assign(m_lastSessionId, progress.sessionId, Field::lastSessionId);
}

// The flag is also cleared when no attempt is current, as after a successful upload, which resets
// the attempt before calling this.
void AssetCreationModel::endLargeUpload(const QUuid &attempt)
{
    // A newer upload that took over keeps its flag.
    if (!m_uploadAttempt || *m_uploadAttempt == attempt)
        m_notifier.assign(m_isUploadingLarge, false, Field::isUploadingLarge);
}

void AssetCreationModel::cancelUpload()
{
    m_submitTask.cancel();
    // Copied first, because the progress that holds the session id is cleared below.
    const std::optional<QString> sessionId =
        m_uploadProgress ? std::optional<QString>(m_uploadProgress->sessionId) : std::nullopt;
    m_uploadAttempt.reset();
    m_notifier.assign(m_uploadProgress, std::nullopt, Field::uploadProgress);
    // Forgetting the id keeps discardLastSession from aborting the same session a second time.
    m_notifier.assign(m_lastSessionId, std::nullopt, Field::lastSessionId);
    m_notifier.assign(m_isUploadingLarge, false, Field::isUploadingLarge);
    // Before the first progress report there is no session id, so there is nothing to abort and
    // only the announcement follows.
    if (sessionId && m_createdAsset && m_uploadOwner) {
        // Holds canSubmit at false until the abort has been answered.
        m_notifier.assign(m_isAborting, true, Field::isAborting);
        abortCancelledUpload(m_createdAsset->id, *sessionId, *m_uploadOwner);
        return;
    }
    m_deps.announcer.announce(QStringLiteral("Upload cancelled"));
}

// The task holds its own copies of the ids and dependencies, so the abort goes on when the model
// is gone; only its outcome is then dropped.
void AssetCreationModel::abortCancelledUpload(QString assetId, QString sessionId, QString owner)
{
    startTaskNow([self = QPointer(this), deps = m_deps, assetId = std::move(assetId), sessionId = std::move(sessionId),
                     owner = std::move(owner)](CancellationToken) -> QCoro::Task<void> {
        QCoro::Task<void> aborting = deps.uploads.abortUploadSession(assetId, sessionId, owner);
        const Settled<void> aborted = co_await settled(std::move(aborting));
        if (!self)
            co_return;
        // A removed session gets a fresh key for the next upload. After a failure the old key
        // stays, matching the text that offers Retry Upload.
        if (!aborted.failure) {
            self->m_notifier.assign(self->m_largeUploadKey, QUuid::createUuid().toString(QUuid::WithoutBraces),
                Field::largeUploadKey);
            deps.announcer.announce(QStringLiteral("Upload cancelled"));
        } else {
            self->setError(QStringLiteral(
                "The upload stopped, but its uploaded part couldn't be removed. Retry Upload to finish it."));
            deps.announcer.announce(QStringLiteral("The upload stopped, but its uploaded part couldn't be removed"));
        }
        self->m_notifier.assign(self->m_isAborting, false, Field::isAborting);
    });
}

void AssetCreationModel::discardLastSession()
{
    // The session id alone is not enough: the abort request also names the asset and the user who
    // started the upload.
    if (!m_lastSessionId || !m_createdAsset || !m_uploadOwner)
        return;
    const QString sessionId = *m_lastSessionId;
    // Cleared before the task starts, so a second call, such as tearDown after cancelAndClose,
    // finds nothing left to abort.
    m_notifier.assign(m_lastSessionId, std::nullopt, Field::lastSessionId);
    m_notifier.assign(m_uploadProgress, std::nullopt, Field::uploadProgress);
    // The uploaded part goes in the background, even after the sheet; its
    // answer changes nothing.
    startTaskNow([uploads = &m_deps.uploads, assetId = m_createdAsset->id, sessionId,
                     owner = *m_uploadOwner](CancellationToken) -> QCoro::Task<void> {
        QCoro::Task<void> aborting = uploads->abortUploadSession(assetId, sessionId, owner);
        co_await settled(std::move(aborting));
    });
}

} // namespace quorell

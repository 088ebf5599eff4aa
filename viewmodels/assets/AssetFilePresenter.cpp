/*
 * Runs previews and exports as coroutines that share one path: chooseFile lists the asset's files
 * and picks one, then placeFile checks the space, fetches the file and moves it into the session
 * folder. The resulting path becomes either the preview or the current export, and its folder is
 * removed when that is replaced or closed. m_activeRequestId ties the steps together: a new start
 * replaces it, cancelDownload and reset clear it, and a result counts only while its own id still
 * matches. A QPointer covers the presenter going during an await.
 */
#include "viewmodels/assets/AssetFilePresenter.h"

#include "api/assets/AssetsAPI.h"
#include "api/client/downloads/AssetDownloadError.h"
#include "base/error/Error.h"
#include "base/text/UUID.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetFile.h"
#include "models/assets/SanitizedAssetFileName.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "platform/files/ProtectedFileError.h"
#include "platform/files/ProtectedFiles.h"
#include "platform/files/TemporaryAssetFiles.h"
#include "services/assets/AssetLibraryService.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>

#include <exception>
#include <utility>

namespace quorell {

namespace {

// A placed file always goes with the folder of its own that holds it.
void removePlacedAssetFile(const QString &placedFile)
{
    // Removal also runs while another failure is being reported, so a throw from here must not
    // take that one's place.
    try {
        ProtectedFiles::removeTree(QFileInfo(placedFile).path());
    } catch (...) {
        // The session folder goes with the page, and the root at sign-out.
    }
}

} // namespace

// The session path reads m_deps, because the parameter has been moved from by then; m_deps must
// therefore stay declared before m_sessionDirectory. Nothing is created on disk yet.
AssetFilePresenter::AssetFilePresenter(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_sessionDirectory(ProtectedFiles::childPath(TemporaryAssetFiles::assetFilesFolder(m_deps.temporaryFolder),
          text::newUuid(text::LetterCase::upper)))
{
}

// Releasing the presenter removes no file: the page's reset does, and the
// root goes at launch and at sign-out.
AssetFilePresenter::~AssetFilePresenter() = default;

void AssetFilePresenter::setPreviewURL(const std::optional<QString> &url)
{
    // A copy, since the assignment overwrites the old path and the removal afterwards still needs
    // it.
    const std::optional<QString> previous = m_previewURL;
    m_notifier.assign(m_previewURL, url, Field::previewURL);
    removeReplacedPreview(previous);
}

// Replacing the id is enough to make an earlier request stale; its coroutine finds out at its next
// isCurrent check.
QUuid AssetFilePresenter::startRequest()
{
    const QUuid requestId = QUuid::createUuid();
    m_activeRequestId = requestId;
    return requestId;
}

// The document and the exporting flag are cleared before the file is removed, so neither refers to
// a deleted file. An open preview is left alone.
QUuid AssetFilePresenter::cleanStart()
{
    const QUuid requestId = startRequest();
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    m_notifier.assign(m_exportDocument, std::nullopt, Field::exportDocument);
    m_notifier.assign(m_isExporting, false, Field::isExporting);
    removeCurrentExport();
    return requestId;
}

bool AssetFilePresenter::isCurrent(const QUuid &requestId) const
{
    // With no active request the comparison is false for any id, which is why cancelDownload and
    // reset only have to clear it.
    return m_activeRequestId == requestId;
}

QCoro::Task<void> AssetFilePresenter::previewAsset(Asset asset, CancellationToken token)
{
    // Not a clean start: an export on offer stays while the files are listed, and goes only once
    // previewFile begins.
    const QUuid requestId = startRequest();
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    const QString failurePrefix = QStringLiteral("Couldn't preview ") + asset.title + QStringLiteral(". ");
    std::optional<AssetFile> chosen = co_await chooseFile(asset, requestId, token, Purpose::preview, failurePrefix);
    if (!chosen)
        co_return;
    // previewFile takes a request id of its own; the one above served the listing only.
    co_await previewFile(std::move(asset), std::move(*chosen), std::move(token));
}

QCoro::Task<void> AssetFilePresenter::previewFile(Asset asset, AssetFile file, CancellationToken token)
{
    const QUuid requestId = cleanStart();
    const QString failurePrefix = QStringLiteral("Couldn't preview ") + file.fileName + QStringLiteral(". ");
    const std::optional<QString> placed = co_await placeFile(std::move(asset), std::move(file), requestId,
        std::move(token), Purpose::preview, failurePrefix);
    // The earlier preview stays up until this point, and its folder goes as the new path takes
    // over.
    if (placed)
        setPreviewURL(*placed);
}

QCoro::Task<void> AssetFilePresenter::exportAsset(Asset asset, CancellationToken token)
{
    const QUuid requestId = cleanStart();
    const QString failurePrefix = QStringLiteral("Couldn't download ") + asset.title + QStringLiteral(". ");
    std::optional<AssetFile> chosen = co_await chooseFile(asset, requestId, token, Purpose::export_, failurePrefix);
    if (!chosen)
        co_return;
    // Copied first, because the chosen file is moved into placeFile on the next statement.
    const QString fileName = chosen->fileName;
    const std::optional<QString> placed = co_await placeFile(std::move(asset), std::move(*chosen), requestId,
        std::move(token), Purpose::export_, failurePrefix);
    if (!placed)
        co_return;
    removeCurrentExport();
    // From here the presenter owns the placed file and removes it through removeCurrentExport. The
    // exporting flag is set last, when the name and the document are already in place.
    m_currentExportURL = *placed;
    m_notifier.assign(m_exportFilename, sanitizedAssetFileName(fileName), Field::exportFilename);
    m_notifier.assign(m_exportDocument, AssetFileDocument{.fileURL = *placed}, Field::exportDocument);
    m_notifier.assign(m_isExporting, true, Field::isExporting);
}

QCoro::Task<std::optional<AssetFile>> AssetFilePresenter::chooseFile(Asset asset, QUuid requestId,
    CancellationToken token, Purpose purpose, QString failurePrefix)
{
    const QPointer<AssetFilePresenter> self(this);
    std::optional<AssetFile> chosen;
    std::exception_ptr failure;
    try {
        const QList<AssetFile> files = co_await m_deps.service.listFiles(asset.id, token);
        // The presenter must be checked first, as isCurrent reads its members. A stale or
        // cancelled listing ends quietly, without a message.
        if (!self || !isCurrent(requestId) || token.isCancelled())
            co_return std::nullopt;
        chosen = AssetFile::preferredPreview(files);
        // Caught just below, so a listing with nothing to show is told the same way as a listing
        // that failed.
        if (!chosen)
            throw AssetFilePresentationError(AssetFilePresentationError::Kind::noFiles);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self)
            fail(requestId, token, failure, purpose, failurePrefix);
        co_return std::nullopt;
    }
    co_return chosen;
}

QCoro::Task<std::optional<QString>> AssetFilePresenter::placeFile(Asset asset, AssetFile file, QUuid requestId,
    CancellationToken token, Purpose purpose, QString failurePrefix)
{
    const QPointer<AssetFilePresenter> self(this);
    // Worked out before the await: if the presenter goes meanwhile, m_deps is gone too, but the
    // cleanup still needs this root.
    const QString root = TemporaryAssetFiles::assetFilesFolder(m_deps.temporaryFolder);
    std::optional<QString> prepared;
    std::exception_ptr failure;
    try {
        // Checked before the transfer starts, so a file that can't fit costs no download and shows
        // no progress.
        if (!hasRoomForDownload(file.sizeBytes))
            throw AssetDownloadError(AssetDownloadError::Kind::notEnoughSpace);
        const QString downloaded = co_await fetchFile(asset, file, token);
        if (!self) {
            // Nobody will show it: the download's own folder goes at once.
            TemporaryAssetFiles::removeDownloadedFile(downloaded, root);
            co_return std::nullopt;
        }
        prepared = moveIntoSession(downloaded, file.fileName);
        // A cancellation that came during the transfer is caught here, after placing. The catch
        // keeps it as a failure, prepared is already set, so the file is removed below, and fail
        // stays silent because the token is cancelled.
        token.throwIfCancelled();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    if (failure) {
        if (prepared)
            removePlacedAssetFile(*prepared);
        fail(requestId, token, failure, purpose, failurePrefix);
        co_return std::nullopt;
    }
    // The request was replaced or cleared without its token being cancelled. The file arrived
    // intact but nobody wants it, so it goes; otherwise the caller takes over the returned path.
    if (!isCurrent(requestId)) {
        removePlacedAssetFile(*prepared);
        co_return std::nullopt;
    }
    co_return prepared;
}

void AssetFilePresenter::fail(const QUuid &requestId, const CancellationToken &token, const std::exception_ptr &failure,
    Purpose purpose, const QString &failurePrefix)
{
    // A cancelled or replaced request must not write its error over the state of the newer one.
    if (token.isCancelled() || !isCurrent(requestId))
        return;
    if (purpose == Purpose::export_)
        removeCurrentExport();
    m_notifier.assign(m_errorMessage, failurePrefix + quorell::errorMessage(failure), Field::errorMessage);
}

// The references stay valid across the awaits because placeFile holds the objects in its own frame
// while it waits.
QCoro::Task<QString> AssetFilePresenter::fetchFile(const Asset &asset, const AssetFile &file,
    const CancellationToken &token)
{
    const std::optional<QString> fileId = file.id;
    // Other files come whole through the service, so m_download stays as it is and no progress is
    // shown for them.
    if (!file.isChunkedAead())
        co_return co_await m_deps.service.downloadToPrivateFolder(asset.id, fileId, token);

    const QUuid downloadId = QUuid::createUuid();
    m_notifier.assign(m_download,
        AssetDownloadState{.id = downloadId, .fileName = file.fileName, .received = 0, .total = file.sizeBytes},
        Field::download);
    announceForAccessibility(m_deps.announcer, QStringLiteral("Downloading ") + file.fileName);
    const QPointer<AssetFilePresenter> self(this);
    // The transfer reports on the main thread; a report after the download
    // ended, was cancelled or replaced finds another id and changes nothing.
    std::function<void(qint64, qint64)> progress = [self, downloadId, file](qint64 received, qint64 expected) {
        if (self)
            self->applyDownloadProgress(downloadId, file, received, expected);
    };
    QString downloaded;
    std::exception_ptr failure;
    try {
        // The exception is held back so that the progress entry is ended on success and failure
        // alike before it travels on to placeFile.
        downloaded =
            co_await AssetsAPI::downloadAssetFile(asset.id, fileId, m_deps.downloader, token, std::move(progress));
    } catch (...) {
        failure = std::current_exception();
    }
    // After the await only locals are used, as the presenter may be gone.
    if (self)
        self->endDownload(downloadId);
    if (failure)
        std::rethrow_exception(failure);
    co_return downloaded;
}

QString AssetFilePresenter::moveIntoSession(const QString &downloaded, const QString &fileName)
{
    const QString root = TemporaryAssetFiles::assetFilesFolder(m_deps.temporaryFolder);
    // The download's own folder goes however the placing ends.
    const auto discardDownload = qScopeGuard([&] { TemporaryAssetFiles::removeDownloadedFile(downloaded, root); });

    const QFileInfo download(downloaded);
    // A missing or empty download is refused before any folder is made for it, and the guard above
    // still clears the download's folder.
    if (!download.exists())
        throw ProtectedFileError(ProtectedFileError::Kind::readFailed, download.fileName());
    if (download.size() <= 0)
        throw AssetFilePresentationError(AssetFilePresentationError::Kind::emptyFile);

    // A fresh folder per file lets two files with the same name, say two called report.pdf, sit
    // side by side without the rename meeting an existing file.
    const QString folder = ProtectedFiles::childPath(m_sessionDirectory, text::newUuid(text::LetterCase::upper));
    ProtectedFiles::ensureFolder(folder, m_deps.temporaryFolder);
    const QString placed = ProtectedFiles::childPath(folder, sanitizedAssetFileName(fileName));
    const bool moved = QFile::rename(downloaded, placed);
    // A file that was moved but could not be limited to its owner is not kept: it counts as a
    // failed write and goes with its folder.
    if (!moved || !QFile::setPermissions(placed, QFile::ReadOwner | QFile::WriteOwner)) {
        removePlacedAssetFile(placed);
        throw ProtectedFileError(ProtectedFileError::Kind::writeFailed, QFileInfo(placed).fileName());
    }
    return placed;
}

void AssetFilePresenter::endDownload(const QUuid &downloadId)
{
    // The id keeps a finished transfer from clearing the entry of a newer download.
    if (m_download && m_download->id == downloadId)
        m_notifier.assign(m_download, std::nullopt, Field::download);
}

void AssetFilePresenter::applyDownloadProgress(const QUuid &downloadId, const AssetFile &file, qint64 received,
    qint64 expected)
{
    if (!m_download || m_download->id != downloadId)
        return;
    m_notifier.assign(m_download,
        AssetDownloadState{.id = downloadId, .fileName = file.fileName, .received = received, .total = expected},
        Field::download);
}

void AssetFilePresenter::finishExport(const std::optional<QString> &failure)
{
    // The message is set before the export is taken down, and the file goes whether or not saving
    // worked.
    if (failure)
        m_notifier.assign(m_errorMessage, QStringLiteral("Couldn't save the file. ") + *failure, Field::errorMessage);
    m_notifier.assign(m_exportDocument, std::nullopt, Field::exportDocument);
    m_notifier.assign(m_isExporting, false, Field::isExporting);
    removeCurrentExport();
}

void AssetFilePresenter::saveExport(const QString &destination)
{
    if (!m_exportDocument)
        return;
    std::optional<QString> failure;
    try {
        // Written synchronously, so the placed file is still there for the whole copy;
        // finishExport removes it afterwards.
        m_exportDocument->write(destination);
    } catch (...) {
        failure = quorell::errorMessage(std::current_exception());
    }
    finishExport(failure);
}

void AssetFilePresenter::cancelDownload()
{
    if (!m_download)
        return;
    // Copied because the announcement needs the name after the entry has been cleared.
    const QString fileName = m_download->fileName;
    // With no active id, a transfer that still completes has its file removed by placeFile instead
    // of shown.
    m_activeRequestId.reset();
    m_notifier.assign(m_download, std::nullopt, Field::download);
    announceForAccessibility(m_deps.announcer,
        QStringLiteral("Download of ") + fileName + QStringLiteral(" cancelled"));
}

void AssetFilePresenter::reset()
{
    // Cleared first so that running requests are stale before the state they would write to is
    // emptied.
    m_activeRequestId.reset();
    m_notifier.assign(m_download, std::nullopt, Field::download);
    setPreviewURL(std::nullopt);
    m_notifier.assign(m_exportDocument, std::nullopt, Field::exportDocument);
    removeCurrentExport();
    m_notifier.assign(m_exportFilename, QString(defaultExportFilename), Field::exportFilename);
    m_notifier.assign(m_isExporting, false, Field::isExporting);
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    try {
        // Catches whatever the single removals above left behind. The path itself is kept, and the
        // next placed file makes the folder again.
        ProtectedFiles::removeTree(m_sessionDirectory);
    } catch (...) {
        // What stays goes with the root at sign-out or the next launch.
    }
}

void AssetFilePresenter::removeCurrentExport()
{
    if (!m_currentExportURL)
        return;
    // Emptied before the removal, so a second call finds nothing to do.
    const QString file = *std::exchange(m_currentExportURL, std::nullopt);
    removePlacedAssetFile(file);
}

void AssetFilePresenter::removeReplacedPreview(const std::optional<QString> &previous)
{
    // Setting the same path again must not delete the file that is still on show.
    if (previous && previous != m_previewURL)
        removePlacedAssetFile(*previous);
}

bool AssetFilePresenter::hasRoomForDownload(qint64 bytes) const
{
    // The supplied reading, when there is one, replaces the check of the real volume.
    if (m_deps.availableSpace)
        return TemporaryAssetFiles::fitsInAvailableSpace(bytes, m_deps.availableSpace());
    return TemporaryAssetFiles::hasTemporarySpace(bytes, m_deps.temporaryFolder);
}

} // namespace quorell

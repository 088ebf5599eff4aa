#include "services/assets/thumbnails/AssetThumbnailStore.h"

#include "api/client/downloads/AssetDownloadError.h"
#include "base/async/BackgroundWork.h"
#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "base/text/UUID.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetFile.h"
#include "platform/files/ProtectedFileError.h"
#include "platform/files/ProtectedFiles.h"
#include "platform/files/TemporaryAssetFiles.h"
#include "services/assets/thumbnails/AssetDownloadCopySuffix.h"
#include "services/assets/thumbnails/AssetThumbnailGenerator.h"
#include "services/assets/thumbnails/AssetThumbnailImages.h"
#include "services/imaging/BoundedImageDecoding.h"
#include "services/imaging/ImageDecodingPool.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

namespace quorell {

namespace {

// A downloaded file, removed with its private folder when this goes,
// however the production ends.
class ThumbnailDownload
{
public:
    ThumbnailDownload(QString path, QString root)
        : m_path(std::move(path))
        , m_root(std::move(root))
    {
    }
    ThumbnailDownload(const ThumbnailDownload &) = delete;
    ThumbnailDownload &operator=(const ThumbnailDownload &) = delete;
    ~ThumbnailDownload() { TemporaryAssetFiles::removeDownloadedFile(m_path, m_root); }

    const QString &path() const { return m_path; }

    // Renames the file inside its folder: a new UUID and the copy's suffix,
    // the only part of the outside names that reaches the path.
    void renameFor(const AssetFile &file)
    {
        const QString suffix = downloadCopySuffix(file.fileName, file.mimeType);
        QString name = text::newUuid(text::LetterCase::upper);
        if (!suffix.isEmpty())
            name += QLatin1Char('.') + suffix;
        const QString renamed = ProtectedFiles::childPath(QFileInfo(m_path).path(), name);
        if (!QFile::rename(m_path, renamed))
            throw ProtectedFileError(ProtectedFileError::Kind::writeFailed, name);
        m_path = renamed;
    }

private:
    QString m_path;
    QString m_root;
};

// After a wait: the store may have gone, and its token fired with it.
void throwUnlessProductionCurrent(const QPointer<AssetThumbnailStore> &store, const CancellationToken &token)
{
    if (!store)
        throw Cancelled();
    token.throwIfCancelled();
}

} // namespace

QCoro::Task<AssetThumbnailStore::Outcome> AssetThumbnailStore::produce(Asset asset, CancellationToken token)
{
    const QPointer<AssetThumbnailStore> self(this);
    const QList<AssetFile> files = co_await m_deps.listFiles(asset.id, token);
    throwUnlessProductionCurrent(self, token);
    const std::optional<AssetFile> file = AssetFile::preferredPreview(files);
    // An encrypted chunked body is never downloaded here, and no marker is kept for it.
    if (!file || file->isChunkedAead())
        co_return Outcome(Undrawable{});

    const QString imagePath = ProtectedFiles::childPath(m_directory, file->id + QStringLiteral("-360.png"));
    const QString markerPath = ProtectedFiles::childPath(m_directory, file->id + QStringLiteral(".none"));
    auto readCached = [imagePath] { return decodedImageFile(imagePath, thumbnailLongSide); };
    FutureResult<std::optional<QImage>> cachedReading = runInBackground(std::move(readCached), imageDecodingPool());
    std::optional<QImage> cached = co_await cachedReading;
    throwUnlessProductionCurrent(self, token);
    if (cached) {
        Drawn fromDisk;
        fromDisk.image = std::move(*cached);
        co_return Outcome(std::move(fromDisk));
    }
    if (QFileInfo::exists(markerPath))
        co_return Outcome(Undrawable{});
    if (!m_deps.hasTemporarySpace(file->sizeBytes))
        throw AssetDownloadError(AssetDownloadError::Kind::notEnoughSpace);

    const QString root = m_deps.assetFilesFolder;
    const QString downloadedPath = co_await m_deps.downloadFile(asset.id, file->id, token);
    ThumbnailDownload download(downloadedPath, root);
    throwUnlessProductionCurrent(self, token);
    download.renameFor(*file);

    // A failure draws nothing, Cancelled included: told apart below.
    std::optional<QImage> drawn =
        (co_await guarded(self, settled(m_deps.generator.thumbnail(download.path(), thumbnailLongSide, token))))
            .value.value_or(std::nullopt);
    if (!drawn) {
        // A file that cannot be drawn is marked for good; a cancelled drawing is no verdict.
        token.throwIfCancelled();
        Undrawable undrawable;
        undrawable.markerPath = markerPath;
        co_return Outcome(std::move(undrawable));
    }

    Drawn result;
    result.image = std::move(*drawn);
    auto encode = [image = result.image] { return pngData(image); };
    FutureResult<std::optional<QByteArray>> encoding = runInBackground(std::move(encode), imageDecodingPool());
    const std::optional<QByteArray> png = co_await encoding;
    throwUnlessProductionCurrent(self, token);
    if (png) {
        PNGWrite write;
        write.data = *png;
        write.path = imagePath;
        result.write = std::move(write);
    }
    co_return Outcome(std::move(result));
}

} // namespace quorell

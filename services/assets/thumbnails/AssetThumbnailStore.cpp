/*
 * Hands out asset thumbnails from memory or from one shared production per key, and records how
 * each production ended. image() looks in m_images, then in m_undrawable, then in m_inFlight, and
 * only then starts a production. runProduction() awaits produce(), gives its outcome to apply()
 * and finishes the shared result that the callers wait on. Pictures and markers reach the disk
 * through apply() alone, once the store is known to be alive. The memory cache, the undrawable set
 * and the running productions share the key made by cacheKey().
 */
#include "services/assets/thumbnails/AssetThumbnailStore.h"

#include "base/async/Cancelled.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetFile.h"
#include "platform/files/AppFolders.h"
#include "platform/files/ProtectedFiles.h"
#include "platform/files/TemporaryAssetFiles.h"
#include "services/assets/AssetLibraryService.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

namespace {

const QString kThumbnailFolderName = QStringLiteral("AssetThumbnails");

} // namespace

// The callbacks and the generator member hold references, so library and generator must outlive a
// store built from this; the folder paths are copied.
AssetThumbnailStore::Dependencies AssetThumbnailStore::live(AssetLibraryLoading &library,
    AssetThumbnailGenerator &generator, const AppFolders &folders)
{
    return {
        .listFiles = [&library](QString assetId,
                         CancellationToken token) { return library.listFiles(std::move(assetId), std::move(token)); },
        .downloadFile =
            [&library](QString assetId, QString fileId, CancellationToken token) {
                return library.downloadToPrivateFolder(std::move(assetId), std::move(fileId), std::move(token));
            },
        .hasTemporarySpace = [temporary = folders.temporary](
                                 qint64 bytes) { return TemporaryAssetFiles::hasTemporarySpace(bytes, temporary); },
        .generator = generator,
        .assetFilesFolder = TemporaryAssetFiles::assetFilesFolder(folders.temporary),
        .cacheFolder = folders.cache,
    };
}

AssetThumbnailStore::AssetThumbnailStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_directory(ProtectedFiles::childPath(m_deps.cacheFolder, kThumbnailFolderName))
{
    Q_ASSERT(m_deps.listFiles && m_deps.downloadFile && m_deps.hasTemporarySpace && !m_deps.cacheFolder.isEmpty()
        && !m_deps.assetFilesFolder.isEmpty());
}

AssetThumbnailStore::~AssetThumbnailStore()
{
    abandonProductions();
}

// Asset "a1" with 3 files gives "a1|3". Once a fourth file is counted, "a1|4" misses both the
// picture and the undrawable verdict held under the old key, so the asset is looked at afresh.
QString AssetThumbnailStore::cacheKey(const Asset &asset)
{
    return asset.id + QLatin1Char('|') + QString::number(asset.fileCount.value_or(0));
}

QCoro::Task<std::optional<QImage>> AssetThumbnailStore::image(Asset asset, CancellationToken token)
{
    const QString key = cacheKey(asset);
    // Copied out before any suspension: the cache owns the image, and a later insert may delete
    // it.
    if (const QImage *cached = m_images.object(key))
        co_return std::optional<QImage>(*cached);
    if (asset.fileCount.value_or(0) <= 0 || m_undrawable.contains(key))
        co_return std::nullopt;
    const auto running = m_inFlight.constFind(key);
    const Result result = running != m_inFlight.cend() ? running->result : startProduction(asset, key);
    try {
        co_return co_await result.wait(std::move(token));
    } catch (const Cancelled &) {
        co_return std::nullopt;
    }
}

AssetThumbnailStore::Result AssetThumbnailStore::startProduction(const Asset &asset, const QString &key)
{
    const Result result;
    const TaskHandle task = m_tasks.startLater([this, asset, key, result](CancellationToken token) {
        return runProduction(asset, key, result, std::move(token));
    });
    // The entry has to be in place before the production ends, because apply() is what removes it;
    // inserted later, it would stay, and later calls would join a finished production.
    m_inFlight.insert(key, Production{.result = result, .task = task});
    return result;
}

QCoro::Task<void> AssetThumbnailStore::runProduction(Asset asset, QString key, Result result, CancellationToken token)
{
    const QPointer<AssetThumbnailStore> self(this);
    std::optional<Outcome> outcome;
    try {
        outcome = co_await produce(std::move(asset), std::move(token));
    } catch (...) {
        // Not remembered: the next request for the key tries again.
    }
    std::optional<QImage> image;
    // A production that outlived its store changes nothing, in memory or on disk.
    if (self)
        image = apply(key, outcome);
    // Comes after apply(), so resumed callers find the key gone from m_inFlight and a drawn
    // picture already offered to m_images.
    result.finish(std::move(image));
}

std::optional<QImage> AssetThumbnailStore::apply(const QString &key, const std::optional<Outcome> &outcome)
{
    m_inFlight.remove(key);
    if (!outcome)
        return std::nullopt;
    if (const auto *undrawable = std::get_if<Undrawable>(&*outcome)) {
        // Without a marker path the verdict lives only in m_undrawable, for this key and this
        // store.
        if (undrawable->markerPath)
            writeQuietly(*undrawable->markerPath, {});
        m_undrawable.insert(key);
        return std::nullopt;
    }
    const Drawn &drawn = std::get<Drawn>(*outcome);
    if (drawn.write)
        writeQuietly(drawn.write->path, drawn.write->data);
    // QCache takes ownership and deletes at once an image that costs more than the whole limit, so
    // the return below reads drawn.image and not the cache. At 4 bytes a pixel, a 720 by 720
    // picture costs 2,073,600, and 32 of them fit in 64 MiB.
    m_images.insert(key, new QImage(drawn.image), qsizetype(drawn.image.bytesPerLine()) * drawn.image.height());
    return drawn.image;
}

void AssetThumbnailStore::writeQuietly(const QString &path, const QByteArray &data) const
{
    try {
        // Checked on each write, since removeStored() can take the folder away between two of
        // them.
        ProtectedFiles::ensureFolder(m_directory, m_deps.cacheFolder);
        ProtectedFiles::write(path, data);
    } catch (...) {
        // Only costs a download again later.
    }
}

void AssetThumbnailStore::removeStored(const QString &cacheFolder)
{
    try {
        ProtectedFiles::removeTree(ProtectedFiles::childPath(cacheFolder, kThumbnailFolderName));
    } catch (...) {
        // Nothing waits on it; the next sign-out tries again.
    }
}

void AssetThumbnailStore::abandonProductions()
{
    // Emptied first, so code that resumes during the loops finds no abandoned production to join
    // and cannot change the hash being walked.
    const QHash<QString, Production> abandoned = std::exchange(m_inFlight, {});
    for (const Production &production : abandoned)
        production.task.cancel();
    // Last, with the store's state settled: the waiters resume inside this call.
    for (Production production : abandoned)
        production.result.finish(std::nullopt);
}

} // namespace quorell

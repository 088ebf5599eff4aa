#pragma once

#include "base/async/Cancellation.h"
#include "base/async/SharedCompletion.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"

#include <QtCore/QByteArray>
#include <QtCore/QCache>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <variant>

namespace quorell {

class AssetLibraryLoading;
class AssetThumbnailGenerator;
struct AppFolders;
struct Asset;
struct AssetFile;

// The small pictures of asset tiles, for one account's session: an asset's
// preferred file (AssetFile::preferredPreview) drawn by the generator at most
// 720 pixels a side, kept decoded in memory (64 MiB of pixels), as
// "<file id>-360.png" in the cache folder "AssetThumbnails" across launches,
// and, for a file that cannot be drawn, as an empty "<file id>.none" marker,
// so that it is never downloaded again. Encrypted chunked files are never
// downloaded. Requests for one asset at once share one production; the
// store's end drops every production and what it keeps in memory, and a
// sign-out removes the files (removeStored). Main thread only; the cached PNG
// is read and a new one encoded off it.
class AssetThumbnailStore final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // The asset's files in the server's order.
        std::function<QCoro::Task<QList<AssetFile>>(QString assetId, CancellationToken token)> listFiles;
        // One file, downloaded into a private folder of its own directly
        // inside assetFilesFolder; its path.
        std::function<QCoro::Task<QString>(QString assetId, QString fileId, CancellationToken token)> downloadFile;
        // Whether a download of this many bytes fits the temporary volume.
        std::function<bool(qint64 bytes)> hasTemporarySpace;
        AssetThumbnailGenerator &generator;
        // Where downloads land (TemporaryAssetFiles::assetFilesFolder): the
        // root that TemporaryAssetFiles::removeDownloadedFile compares with.
        QString assetFilesFolder;
        // The user's cache folder (AppFolders::cache); it must exist.
        QString cacheFolder;
    };

    // Decoded pixels kept in memory at most, counted as bytes per line times height.
    static constexpr qsizetype imageCacheCostLimit = 64 * 1024 * 1024;
    // 360 points at scale 2.
    static constexpr int thumbnailLongSide = 720;

    // The asset library's listing and private download, the volume and
    // folders of the user's folders.
    static Dependencies live(AssetLibraryLoading &library, AssetThumbnailGenerator &generator,
        const AppFolders &folders);

    explicit AssetThumbnailStore(Dependencies dependencies, QObject *parent = nullptr);
    ~AssetThumbnailStore() override;

    // The asset's thumbnail, or nothing: no files, none that can be drawn, or
    // a failure (which is not remembered, so a later call tries again). Never
    // fails; a fired token ends only this caller's wait, with nothing, and
    // the shared production goes on.
    QCoro::Task<std::optional<QImage>> image(Asset asset, CancellationToken token = {});

    // Removes the thumbnail folder of cacheFolder (AppFolders::cache), with
    // every picture and marker a store kept there.
    static void removeStored(const QString &cacheFolder);

    // The asset's id, "|" and its file count (0 when absent): a new count
    // makes a new key.
    static QString cacheKey(const Asset &asset);

    QString directory() const { return m_directory; }

private:
    struct PNGWrite
    {
        QByteArray data;
        QString path;
    };
    struct Drawn
    {
        QImage image;
        std::optional<PNGWrite> write;
    };
    struct Undrawable
    {
        std::optional<QString> markerPath;
    };
    using Outcome = std::variant<Drawn, Undrawable>;
    using Result = SharedCompletion<std::optional<QImage>>;
    struct Production
    {
        Result result;
        TaskHandle task;
    };

    Result startProduction(const Asset &asset, const QString &key);
    QCoro::Task<void> runProduction(Asset asset, QString key, Result result, CancellationToken token);
    // AssetThumbnailProduction.cpp: from the file list to an outcome.
    QCoro::Task<Outcome> produce(Asset asset, CancellationToken token);
    // nullopt for a production that failed.
    std::optional<QImage> apply(const QString &key, const std::optional<Outcome> &outcome);
    void writeQuietly(const QString &path, const QByteArray &data) const;
    void abandonProductions();

    Dependencies m_deps;
    QString m_directory;
    QCache<QString, QImage> m_images{imageCacheCostLimit};
    QSet<QString> m_undrawable;
    QHash<QString, Production> m_inFlight;
    TaskGroup m_tasks;
};

} // namespace quorell

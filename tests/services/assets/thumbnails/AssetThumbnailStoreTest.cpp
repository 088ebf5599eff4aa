// The thumbnail store over scripted listings and downloads into real private
// folders, with the in-process generator decoding real pictures: the memory
// and disk caches, markers for files that cannot be drawn, shared
// productions, a sign-out while one runs, and the live binding against the
// fake backend.

#include "services/assets/thumbnails/AssetThumbnailStore.h"

#include "api/client/downloads/APIDownloader.h"
#include "base/async/SharedCompletion.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetFile.h"
#include "platform/files/AppFolders.h"
#include "platform/files/ProtectedFiles.h"
#include "platform/files/TemporaryAssetFiles.h"
#include "services/assets/AssetLibraryService.h"
#include "services/assets/thumbnails/AssetThumbnailGenerator.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// A picture of two halves, red and blue, encoded in format.
QByteArray thumbnailFixture(QSize size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The painter is a temporary and ends with this statement, so it has let go of the image
    // before save reads it. The blue half takes the rounding: a width of 5 gives red 2 columns and
    // blue 3.
    QPainter(&image).fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A real PNG of more pixels than the decoder takes (one bit each, so it is
// small to make and to store).
QByteArray oversizedThumbnailFixture()
{
    // 32,008,000 pixels at one bit each take about 4 MB in memory, where 32 bits each would take
    // 128 MB.
    QImage image(8000, 4001, QImage::Format_Mono);
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Near the colour: JPEG keeps colours only roughly.
bool isThumbnailColour(QRgb pixel, QColor colour)
{
    // Red and blue lie 255 apart in two channels, so a tolerance of 40 cannot mistake one half for
    // the other.
    return std::abs(qRed(pixel) - colour.red()) < 40 && std::abs(qGreen(pixel) - colour.green()) < 40
        && std::abs(qBlue(pixel) - colour.blue()) < 40;
}

int thumbnailFileMode(const QString &path)
{
    // lstat looks at the entry itself, so a symbolic link would show its own mode and not that of
    // its target. A missing file gives -1, which equals no expected mode.
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Without a value the count is unknown, which is not the same input as 0. Tests also vary the
// count to get another memory key for the same asset.
Asset thumbnailAsset(std::optional<qint64> fileCount = 1)
{
    Asset asset;
    asset.id = QStringLiteral("asset-1");
    asset.fileCount = fileCount;
    return asset;
}

// The size of 1000 is what the listing claims and has nothing to do with the scripted body. The
// space check is expected to ask for this number.
AssetFile thumbnailFile(const QString &id, const QString &fileName, const QString &mimeType,
    AssetFileRole role = AssetFileRole::preview)
{
    AssetFile file;
    file.id = id;
    file.assetId = QStringLiteral("asset-1");
    file.setRole(role);
    file.fileName = fileName;
    file.mimeType = mimeType;
    file.sizeBytes = 1000;
    return file;
}

// The in-process generator, recording where each file it was given lay.
class RecordingThumbnailGenerator final : public AssetThumbnailGenerator
{
public:
    // The path is recorded before it is moved on to the inner generator. The arguments are taken
    // by value so that they live in the coroutine's own frame while it is suspended.
    QCoro::Task<std::optional<QImage>> thumbnail(QString file, int maxLongSide, CancellationToken token) override
    {
        files.append(file);
        sides.append(maxLongSide);
        co_return co_await m_inner.thumbnail(std::move(file), maxLongSide, std::move(token));
    }

    QStringList files;
    QList<int> sides;

private:
    InProcessAssetThumbnailGenerator m_inner;
};

// Runs the store on scripted dependencies over real folders. Tests steer it by changing the fields
// below between requests and read the recorded calls to see which cache answered: no listing means
// memory, a listing without a download means disk or a marker.
class AssetThumbnailStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(cacheFolder()));
        ASSERT_TRUE(QDir().mkpath(temporaryFolder()));
        files = {thumbnailFile(QStringLiteral("file-1"), QStringLiteral("plan.png"), QStringLiteral("image/png"))};
        body = thumbnailFixture(QSize(1000, 500), "PNG");
        relaunch();
    }

    void TearDown() override
    {
        // The store goes first, then the held downloads are let run to their end while the folder
        // and body they use still exist. The other way round, their results would still reach a
        // live store.
        store.reset();
        releaseHeldDownloads();
    }

    // A new store over the same folders, as after a relaunch.
    void relaunch()
    {
        // The old store is destroyed before the next one is built, so two of them do not work on
        // the same folders at once.
        store.reset();
        // The lambdas capture the fixture and read its fields at each call, so a change to files
        // or spaceLeft takes effect without a new store. They only forward to member coroutines,
        // so no suspended coroutine depends on a lambda's captures.
        store = std::make_unique<AssetThumbnailStore>(AssetThumbnailStore::Dependencies{
            .listFiles = [this](QString assetId, CancellationToken token) { return listFiles(assetId, token); },
            .downloadFile = [this](QString assetId, QString fileId,
                                CancellationToken token) { return downloadFile(assetId, fileId, token); },
            .hasTemporarySpace =
                [this](qint64 bytes) {
                    spaceAsked.append(bytes);
                    return spaceLeft;
                },
            .generator = generator,
            .assetFilesFolder = TemporaryAssetFiles::assetFilesFolder(temporaryFolder()),
            .cacheFolder = cacheFolder(),
        });
    }

    // As a sign-out does: the files removed, and the next session's store
    // over the same folders.
    void signOutAndIn()
    {
        // Clears the disk while the old store still exists; the relaunch then drops that store
        // with its memory and its waiting callers.
        AssetThumbnailStore::removeStored(cacheFolder());
        relaunch();
    }

    QCoro::Task<QList<AssetFile>> listFiles(QString assetId, CancellationToken)
    {
        // Noted before the throw, so a failing listing is counted too.
        listings.append(assetId);
        if (listingFails)
            throw SampleError();
        co_return QList<AssetFile>(files);
    }

    // The scripted body in a private folder of its own, as the downloader
    // leaves it. A held download ignores its token, as a slow server would.
    QCoro::Task<QString> downloadFile(QString, QString fileId, CancellationToken)
    {
        // Noted at the start, while finishedDownloads rises at the end. A held download is thus
        // counted as begun but not as finished.
        downloads.append(fileId);
        if (holdDownloads) {
            // Copies of a SharedCompletion share one state: finishing the copy in the list wakes
            // the wait on this one.
            const SharedCompletion<void> gate;
            heldDownloads.append(gate);
            co_await gate.wait();
        }
        // Folder and file are made after the gate, so a held download has nothing on disk until it
        // is released, and it writes whatever body holds at that moment.
        const QString path =
            TemporaryAssetFiles::makeDownloadDirectory(temporaryFolder()) + QStringLiteral("/download");
        ProtectedFiles::write(path, body);
        // Follows the write, so a test that waits for this count knows the file was there. The
        // store's own work on it comes later and needs another round of events.
        ++finishedDownloads;
        co_return path;
    }

    // Finished gates stay in the list, so a test that released its downloads has finish called on
    // them a second time in TearDown; that has to remain harmless. The events are pumped so that
    // the woken coroutines actually run.
    void releaseHeldDownloads()
    {
        for (SharedCompletion<void> &gate : heldDownloads)
            gate.finish();
        pumpEvents();
    }

    std::optional<QImage> imageOf(const Asset &asset) { return runTask(store->image(asset)); }

    QString cacheFolder() const { return m_root.filePath(QStringLiteral("cache")); }
    QString temporaryFolder() const { return m_root.filePath(QStringLiteral("tmp")); }
    QString thumbnails() const { return cacheFolder() + QStringLiteral("/AssetThumbnails"); }
    QStringList downloadFolders() const
    {
        // Hidden entries and plain files are included, so leftovers of either kind are seen. A
        // folder that does not exist also gives an empty list.
        return QDir(TemporaryAssetFiles::assetFilesFolder(temporaryFolder()))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Members are destroyed in reverse order, so the folder and the generator declared ahead of
    // the store outlive it.
    QTemporaryDir m_root;
    RecordingThumbnailGenerator generator;
    std::unique_ptr<AssetThumbnailStore> store;

    QList<AssetFile> files;
    QByteArray body;
    bool listingFails = false;
    bool holdDownloads = false;
    bool spaceLeft = true;
    QStringList listings;
    QStringList downloads;
    QList<qint64> spaceAsked;
    QList<SharedCompletion<void>> heldDownloads;
    int finishedDownloads = 0;
};

} // namespace

// The longer side is brought down to 720 and the other follows: 1000 by 500 becomes 720 by 360,
// and 300 by 900 becomes 240 by 720.
TEST_F(AssetThumbnailStoreTest, APictureIsDrawnHereAndKeptInMemoryAndOnDisk)
{
    const struct
    {
        const char *format;
        QString fileName;
        QString mimeType;
        QSize stored;
        QSize drawn;
    } cases[] = {
        {"PNG", QStringLiteral("plan.png"), QStringLiteral("image/png"), QSize(1000, 500), QSize(720, 360)},
        {"JPEG", QStringLiteral("photo.jpeg"), QStringLiteral("image/jpeg"), QSize(300, 900), QSize(240, 720)},
        // Never larger than stored.
        {"PNG", QStringLiteral("icon"), QStringLiteral("application/x-unknown"), QSize(64, 32), QSize(64, 32)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format + std::string(" ") + c.fileName.toStdString());
        // The cases use the same asset and file ids, so without a clean start the second one would
        // be answered with the first one's picture.
        signOutAndIn();
        listings.clear();
        downloads.clear();
        files = {thumbnailFile(QStringLiteral("file-1"), c.fileName, c.mimeType)};
        body = thumbnailFixture(c.stored, c.format);

        const std::optional<QImage> image = imageOf(thumbnailAsset());

        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.drawn);
        // A point near the left edge is in the red half at each drawn width, the narrowest being
        // 64 with blue from column 32.
        EXPECT_TRUE(isThumbnailColour(image->pixel(2, 2), Qt::red));
        EXPECT_EQ(downloads, QStringList{QStringLiteral("file-1")});
        // The space asked for is the listed size, not that of the body.
        EXPECT_EQ(spaceAsked.last(), 1000);
        const QString png = thumbnails() + QStringLiteral("/file-1-360.png");
        EXPECT_EQ(thumbnailFileMode(png), 0600);
        EXPECT_EQ(QImage(png).size(), c.drawn);
        // The downloaded copy goes as soon as the thumbnail exists.
        EXPECT_TRUE(downloadFolders().isEmpty());

        // From memory: nothing is asked again.
        EXPECT_EQ(imageOf(thumbnailAsset()), image);
        // A hit on disk would have needed a second listing to learn the file's id, so one listing
        // proves that memory answered.
        EXPECT_EQ(listings.size(), 1);
    }
    // The recorder outlives the stores, so it holds one entry for each case and none for the
    // repeated requests. The limit is 720 for the small icon too; keeping its size is the
    // generator's part.
    EXPECT_EQ(generator.sides, (QList<int>{720, 720, 720}));
}

TEST_F(AssetThumbnailStoreTest, TheGeneratorGetsARenamedCopyInsideTheDownloadsFolder)
{
    const struct
    {
        QString fileName;
        QString mimeType;
        QString suffix; // of the copy; empty: none
    } cases[] = {
        {QStringLiteral("plan.PNG"), QStringLiteral("image/png"), QStringLiteral(".PNG")},
        {QStringLiteral("../../escape/../x.png/.."), QStringLiteral("image/jpeg"), QStringLiteral(".jpg")},
        {QStringLiteral("a.png; rm -rf ~"), QStringLiteral("image/png"), QStringLiteral(".png")},
        {QStringLiteral("no extension"), QStringLiteral("application/x-nothing-maps-this"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        signOutAndIn();
        // The recorder is not replaced with the store, so the paths of the case before have to be
        // cleared.
        generator.files.clear();
        files = {thumbnailFile(QStringLiteral("file-1"), c.fileName, c.mimeType)};

        // The body is a PNG in each case, whatever the listed name and MIME type say, and it is
        // still drawn when the copy ends in .jpg or has no ending.
        EXPECT_TRUE(imageOf(thumbnailAsset()));

        ASSERT_EQ(generator.files.size(), 1);
        const QFileInfo copy(generator.files.first());
        // The copy lies in a folder of its own directly under the downloads folder. A listed name
        // with "../" in it, if used as it stands, would put the copy elsewhere and fail here.
        EXPECT_EQ(QFileInfo(copy.path()).path(), TemporaryAssetFiles::assetFilesFolder(temporaryFolder()));
        // The base name has 36 characters whatever the listed name was, so ".PNG" gives 40.
        // Nothing but the suffix comes from the listing.
        EXPECT_EQ(copy.fileName().size(), 36 + c.suffix.size());
        EXPECT_TRUE(copy.fileName().endsWith(c.suffix));
        EXPECT_TRUE(downloadFolders().isEmpty());
    }
}

TEST_F(AssetThumbnailStoreTest, AFileThatCannotBeDrawnIsMarkedAndNeverDownloadedAgain)
{
    const struct
    {
        const char *name;
        // Cutting the PNG after 60 bytes keeps its signature and header, 33 bytes together, so it
        // still looks like a picture and fails later, in its pixel data.
        QByteArray body;
    } cases[] = {
        {"text", QByteArrayLiteral("# Plan\nNot a picture.")},
        {"a damaged PNG", thumbnailFixture(QSize(200, 100), "PNG").left(60)},
        {"more pixels than are decoded", oversizedThumbnailFixture()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        signOutAndIn();
        listings.clear();
        downloads.clear();
        body = c.body;

        EXPECT_EQ(imageOf(thumbnailAsset()), std::nullopt);
        const QString marker = thumbnails() + QStringLiteral("/file-1.none");
        // The marker's presence is all it says. QFileInfo reports size 0 for a missing file as
        // well, so it is the mode check on the next line that proves the marker exists.
        EXPECT_EQ(QFileInfo(marker).size(), 0);
        EXPECT_EQ(thumbnailFileMode(marker), 0600);
        EXPECT_FALSE(QFileInfo::exists(thumbnails() + QStringLiteral("/file-1-360.png")));
        EXPECT_TRUE(downloadFolders().isEmpty());

        // For this run by key, without asking.
        EXPECT_EQ(imageOf(thumbnailAsset()), std::nullopt);
        EXPECT_EQ(listings.size(), 1);

        // After a relaunch the list is read to find the file, whose marker ends it.
        relaunch();
        EXPECT_EQ(imageOf(thumbnailAsset()), std::nullopt);
        EXPECT_EQ(listings.size(), 2);
        // One download in all: the marker outlasts the store's memory and spares the file a second
        // try.
        EXPECT_EQ(downloads.size(), 1);
    }
}

TEST_F(AssetThumbnailStoreTest, AfterARelaunchTheThumbnailComesFromDiskWithoutADownload)
{
    const std::optional<QImage> drawn = imageOf(thumbnailAsset());
    ASSERT_TRUE(drawn);

    relaunch();
    const std::optional<QImage> fromDisk = imageOf(thumbnailAsset());
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->size(), drawn->size());
    // The picture is 720 wide with blue from column 360 on, so column 700 shows that the full
    // width came back from disk.
    EXPECT_TRUE(isThumbnailColour(fromDisk->pixel(700, 2), Qt::blue));
    // Files on disk are named by file id, which the store learns from the listing. A relaunch
    // therefore costs one listing but no download.
    EXPECT_EQ(listings.size(), 2);
    EXPECT_EQ(downloads.size(), 1);

    // Another file count is another key; the same preferred file is found on disk.
    EXPECT_TRUE(imageOf(thumbnailAsset(2)));
    EXPECT_EQ(listings.size(), 3);
    EXPECT_EQ(downloads.size(), 1);
}

TEST_F(AssetThumbnailStoreTest, AssetsWithoutFilesOrWithAnEncryptedPreferredFileAreNeverDownloaded)
{
    // An unknown count and a count of 0 both end the request before the listing is read.
    for (const std::optional<qint64> count : {std::optional<qint64>(), std::optional<qint64>(0)})
        EXPECT_EQ(imageOf(thumbnailAsset(count)), std::nullopt);
    EXPECT_TRUE(listings.isEmpty());

    // The preview is preferred to the source. When it turns out to be encrypted, the drawable
    // source file is not taken in its place.
    files = {thumbnailFile(QStringLiteral("sealed"), QStringLiteral("big.png"), QStringLiteral("image/png")),
        thumbnailFile(QStringLiteral("other"), QStringLiteral("other.png"), QStringLiteral("image/png"),
            AssetFileRole::source)};
    files[0].payloadFormat = QStringLiteral("chunked-aead-v1");
    EXPECT_EQ(imageOf(thumbnailAsset()), std::nullopt);
    EXPECT_EQ(imageOf(thumbnailAsset()), std::nullopt);
    // Two requests but one listing: the empty answer is remembered in memory for this run,
    // although nothing is written to disk.
    EXPECT_EQ(listings.size(), 1);
    EXPECT_TRUE(downloads.isEmpty());
    // No marker: the file is not known to be undrawable, only not ours to open.
    EXPECT_FALSE(QFileInfo::exists(thumbnails()));

    files.clear();
    // A count of 3 is a key not asked for before, so the remembered answer does not apply. The
    // listing is read, and its being empty settles the matter despite the count.
    EXPECT_EQ(imageOf(thumbnailAsset(3)), std::nullopt);
    EXPECT_TRUE(downloads.isEmpty());
}

TEST_F(AssetThumbnailStoreTest, FailuresAreNotRememberedSoTheNextRequestTriesAgain)
{
    listingFails = true;
    EXPECT_EQ(imageOf(thumbnailAsset()), std::nullopt);
    listingFails = false;

    // Too little space: no download.
    spaceLeft = false;
    EXPECT_EQ(imageOf(thumbnailAsset()), std::nullopt);
    EXPECT_TRUE(downloads.isEmpty());

    spaceLeft = true;
    EXPECT_TRUE(imageOf(thumbnailAsset()));
    // One listing failed, one came before the refused space check, and one led to the picture. The
    // space check follows the listing because the size it asks about is found there.
    EXPECT_EQ(listings.size(), 3);
    EXPECT_EQ(downloads.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(thumbnails() + QStringLiteral("/file-1.none")));
}

TEST_F(AssetThumbnailStoreTest, RequestsAtOnceShareOneProductionAndACancelledCallerLeavesIt)
{
    // Holding the download keeps the production open long enough for three requests to meet in it.
    holdDownloads = true;
    CancellationSource leaving;
    TaskOutcome<std::optional<QImage>> first, second, gone;
    const QCoro::Task<void> a = collect(store->image(thumbnailAsset()), first);
    const QCoro::Task<void> b = collect(store->image(thumbnailAsset()), second);
    const QCoro::Task<void> c = collect(store->image(thumbnailAsset(), leaving.token()), gone);
    ASSERT_TRUE(pumpUntil([&] { return heldDownloads.size() == 1; }));

    // Cancels the third caller's token while the download is still held, so that caller has to be
    // answered without waiting for the production.
    leaving.cancel();
    ASSERT_TRUE(pumpUntil([&] { return gone.done; }));
    // A cancelled caller gets an ordinary result without a picture, not an exception.
    ASSERT_TRUE(gone.value);
    EXPECT_FALSE(*gone.value);

    releaseHeldDownloads();
    ASSERT_TRUE(pumpUntil([&] { return first.done && second.done; }));
    ASSERT_TRUE(first.value && *first.value);
    EXPECT_EQ(*first.value, *second.value);
    // The two callers that stayed are served by the production all three had joined: one listing
    // and one download.
    EXPECT_EQ(listings.size(), 1);
    EXPECT_EQ(downloads.size(), 1);
}

TEST_F(AssetThumbnailStoreTest, ASignOutDropsTheProductionsRunningAndEverythingKept)
{
    // Something on disk and in memory first.
    ASSERT_TRUE(imageOf(thumbnailAsset(2)));
    ASSERT_TRUE(QFileInfo::exists(thumbnails()));

    // Set after the first picture is done, as that request would otherwise wait for a gate that
    // nobody finishes.
    holdDownloads = true;
    files = {thumbnailFile(QStringLiteral("file-2"), QStringLiteral("b.png"), QStringLiteral("image/png"))};
    TaskOutcome<std::optional<QImage>> before;
    const QCoro::Task<void> waiting = collect(store->image(thumbnailAsset()), before);
    // Waits until the download has begun, so that the sign-out meets a production in the middle of
    // its work.
    ASSERT_TRUE(pumpUntil([&] { return heldDownloads.size() == 1; }));

    signOutAndIn();
    // The waiter is answered at once, with nothing.
    ASSERT_TRUE(before.done && before.value);
    EXPECT_FALSE(*before.value);
    EXPECT_FALSE(QFileInfo::exists(thumbnails()));

    // A new production for the key while the old one still runs.
    TaskOutcome<std::optional<QImage>> after, joined;
    const QCoro::Task<void> second = collect(store->image(thumbnailAsset()), after);
    // The new store starts a download of its own instead of joining the one left over. From here
    // gate 0 belongs to the old production and gate 1 to the new one.
    ASSERT_TRUE(pumpUntil([&] { return heldDownloads.size() == 2; }));

    // The old one ends: nothing of it is written or kept, its download goes.
    heldDownloads[0].finish();
    // The first finished download was that of file-1 at the start of the test; the second is the
    // old production's. The events pumped next give it time to clean up before the folders are
    // looked at.
    ASSERT_TRUE(pumpUntil([&] { return finishedDownloads == 2; }));
    pumpEvents();
    EXPECT_TRUE(downloadFolders().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(thumbnails()));
    // Both productions have the same key, yet the end of the old one must not answer the new one's
    // waiter.
    EXPECT_FALSE(after.done);
    const QCoro::Task<void> third = collect(store->image(thumbnailAsset()), joined);
    pumpEvents();
    // The three listings are those of the first picture, the old production and the new one. The
    // third request adds none, so the late end of the old production has not pushed the new one
    // out of its place.
    EXPECT_EQ(listings.size(), 3);

    heldDownloads[1].finish();
    ASSERT_TRUE(pumpUntil([&] { return after.done && joined.done; }));
    EXPECT_TRUE(after.value && *after.value);
    EXPECT_TRUE(joined.value && *joined.value);
    EXPECT_TRUE(QFileInfo::exists(thumbnails() + QStringLiteral("/file-2-360.png")));
    EXPECT_FALSE(QFileInfo::exists(thumbnails() + QStringLiteral("/file-1-360.png")));

    // The memory of the first asset went too: it is produced anew.
    files = {thumbnailFile(QStringLiteral("file-1"), QStringLiteral("plan.png"), QStringLiteral("image/png"))};
    // Has to be off before the next request, which runs to its end with no one to release a gate.
    holdDownloads = false;
    EXPECT_TRUE(imageOf(thumbnailAsset(2)));
    // The same asset and count were answered from memory before the sign-out. A fourth listing
    // shows that this memory did not carry over.
    EXPECT_EQ(listings.size(), 4);
}

namespace {

// Puts the store on its live binding, with the real library service and downloader talking to the
// fake backend. The members are declared in the order they build on each other, so the store is
// destroyed before the library, and the library before the downloader.
class AssetThumbnailStoreLiveTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because it sets up the client that the library service is built on
        // below.
        APIClientFixture::SetUp();
        ASSERT_TRUE(m_root.isValid());
        folders = AppFolders{.appData = m_root.filePath(QStringLiteral("data")),
            .cache = m_root.filePath(QStringLiteral("cache")),
            .temporary = m_root.filePath(QStringLiteral("tmp"))};
        ASSERT_TRUE(QDir().mkpath(folders.cache));
        ASSERT_TRUE(QDir().mkpath(folders.temporary));
        downloader = downloaderInto(folders.temporary);
        library = std::make_unique<AssetLibraryService>(*client, *downloader);
        store = std::make_unique<AssetThumbnailStore>(AssetThumbnailStore::live(*library, generator, folders));
    }

    QTemporaryDir m_root;
    AppFolders folders;
    InProcessAssetThumbnailGenerator generator;
    std::unique_ptr<APIDownloader> downloader;
    std::unique_ptr<AssetLibraryService> library;
    std::unique_ptr<AssetThumbnailStore> store;
};

} // namespace

TEST_F(AssetThumbnailStoreLiveTest, ListsDownloadsAndDrawsThroughTheClient)
{
    const QByteArray picture = thumbnailFixture(QSize(100, 50), "PNG");
    const QJsonObject file{{QStringLiteral("id"), QStringLiteral("f/1")},
        {QStringLiteral("asset_id"), QStringLiteral("a 1")}, {QStringLiteral("role"), QStringLiteral("preview")},
        {QStringLiteral("file_name"), QStringLiteral("p.png")},
        {QStringLiteral("mime_type"), QStringLiteral("image/png")}, {QStringLiteral("size_bytes"), picture.size()}};
    QJsonObject plain = file;
    plain[QStringLiteral("id")] = QStringLiteral("f1");
    // The first listing returns the id "f/1", the later ones "f1". The slash would turn a
    // thumbnail's file name into a path with a folder in it.
    backend.on("GET", "/api/v1/assets/{id}/files")
        .once(fake::Reply::json(QJsonArray{file}))
        .always(fake::Reply::json(QJsonArray{plain}));
    backend.on("GET", "/api/v1/assets/{id}/download").always([&](const fake::Request &request) {
        return fake::rangeReply(picture, request);
    });
    Asset asset;
    asset.id = QStringLiteral("a 1");
    asset.fileCount = 1;

    // A file id that cannot be a file name makes no thumbnail; nothing is downloaded for it.
    EXPECT_EQ(runTask(store->image(asset)), std::nullopt);
    // The single request is the listing: the id is turned down before a download is tried.
    ASSERT_EQ(backend.requests().size(), 1);
    // The space in the asset id has to reach the server percent-encoded, here and in the download
    // address.
    EXPECT_EQ(backend.requests().first().target, "/api/v1/assets/a%201/files");

    // Starts the count afresh, so the two requests below are a new listing and a download. The new
    // listing also shows that the refusal was not remembered for this asset.
    backend.clearRequests();
    const std::optional<QImage> image = runTask(store->image(asset));
    ASSERT_TRUE(image);
    // 100 by 50 is below the limit of 720, so the size stays as it is.
    EXPECT_EQ(image->size(), QSize(100, 50));
    ASSERT_EQ(backend.requests().size(), 2);
    const fake::Request &download = backend.requests().last();
    EXPECT_EQ(download.target, "/api/v1/assets/a%201/download?file_id=f1");
    EXPECT_EQ(download.header("X-Quorell-Payload-Formats"), "chunked-aead-v1");
    EXPECT_TRUE(QFileInfo::exists(folders.cache + QStringLiteral("/AssetThumbnails/f1-360.png")));
    // The downloaded copy is removed in the live binding too; only the thumbnail in the cache
    // folder stays.
    EXPECT_TRUE(QDir(TemporaryAssetFiles::assetFilesFolder(folders.temporary)).isEmpty());
}

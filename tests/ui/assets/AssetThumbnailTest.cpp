// The asset thumbnail over a real thumbnail store whose listings the test
// holds and releases: the placeholder at once, the preview once drawn, a key
// changed while a load runs (the old result never shows), a load dropped
// when the view goes, a lock that never asks the store, and pictures of each
// look.

#include "base/async/SharedCompletion.h"
#include "models/assets/AssetFile.h"
#include "platform/files/ProtectedFiles.h"
#include "platform/files/TemporaryAssetFiles.h"
#include "services/assets/thumbnails/AssetThumbnailGenerator.h"
#include "services/assets/thumbnails/AssetThumbnailStore.h"
#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/assets/AssetThumbnail.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// One flat colour, so a single pixel is enough to tell the preview from a placeholder.
const QColor assetThumbnailPreviewColour(0, 160, 80);

// Draws every file as one flat picture, so the test can see it on screen.
class FlatThumbnailGenerator final : public AssetThumbnailGenerator
{
public:
    // Ignores its arguments and awaits nothing, so its task has its result as soon as it runs.
    QCoro::Task<std::optional<QImage>> thumbnail(QString, int, CancellationToken) override
    {
        // 80 by 60 is four to three, the same shape as the 120 by 90 frames below, so the picture
        // fits them without changing shape.
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(assetThumbnailPreviewColour);
        co_return image;
    }
};

// The id doubles as the title. The file count matters most: it is part of the load key, and with 0
// the store lists nothing.
Asset thumbnailTestAsset(const QString &id, qint64 fileCount, const QString &type = QStringLiteral("report"))
{
    Asset asset;
    asset.id = id;
    asset.title = id;
    asset.type = AssetType{type};
    asset.fileCount = fileCount;
    return asset;
}

} // namespace

// Runs the widget over a real store and replaces only what lies beneath it: listing, download,
// free space and drawing. Tests steer the timing through the listing step.
class AssetThumbnailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(cacheFolder()));
        ASSERT_TRUE(QDir().mkpath(temporaryFolder()));
        // The callbacks capture the fixture, so the store must not outlive it; TearDown resets it
        // explicitly.
        store = std::make_unique<AssetThumbnailStore>(AssetThumbnailStore::Dependencies{
            .listFiles = [this](QString assetId, CancellationToken) { return listFiles(std::move(assetId)); },
            .downloadFile = [this](QString, QString, CancellationToken) { return downloadFile(); },
            .hasTemporarySpace = [](qint64) { return true; },
            .generator = generator,
            .assetFilesFolder = TemporaryAssetFiles::assetFilesFolder(temporaryFolder()),
            .cacheFolder = cacheFolder(),
        });
    }

    void TearDown() override
    {
        // The order matters. Waiting listings end while the store is still there, the thumbnails
        // go before the store they were built on, and the last pump handles events left over from
        // both.
        releaseListings();
        thumbnails.clear();
        store.reset();
        pumpEvents();
    }

    // Listings wait for the test while it holds them.
    QCoro::Task<QList<AssetFile>> listFiles(QString assetId)
    {
        // Records the request before any waiting, so a test can count listings that have not been
        // answered yet.
        listings.append(assetId);
        // The flag is read once for each call: clearing it lets later listings through but does
        // not free those already waiting.
        if (holdListings) {
            // The list keeps a copy of the gate that shares its completion, so finishing the copy
            // resumes the wait here.
            const SharedCompletion<void> gate;
            held.append(gate);
            co_await gate.wait();
        }
        // Each asset gets one preview file with an id made from its own, such as a1-file for a1.
        AssetFile file;
        file.id = assetId + QStringLiteral("-file");
        file.assetId = assetId;
        file.setRole(AssetFileRole::preview);
        file.fileName = QStringLiteral("preview.png");
        file.mimeType = QStringLiteral("image/png");
        file.sizeBytes = 100;
        co_return QList<AssetFile>{file};
    }

    QCoro::Task<QString> downloadFile()
    {
        const QString path =
            TemporaryAssetFiles::makeDownloadDirectory(temporaryFolder()) + QStringLiteral("/download");
        // The content need not be a picture, because the generator above never reads it.
        ProtectedFiles::write(path, QByteArrayLiteral("picture"));
        co_return path;
    }

    void releaseListings()
    {
        // Empties the list before finishing any gate. Resumed code may ask for another listing,
        // and its gate then waits for the next release instead of changing the list during the
        // loop.
        QList<SharedCompletion<void>> gates = std::exchange(held, {});
        for (SharedCompletion<void> &gate : gates)
            gate.finish();
        pumpEvents();
    }

    // Shows each thumbnail as a window of its own at its preferred size. The vector holds
    // pointers, so the returned reference stays valid when more thumbnails are added. It lasts
    // until TearDown clears them.
    AssetThumbnail &shown(AssetThumbnail::Inputs inputs)
    {
        auto thumbnail = std::make_unique<AssetThumbnail>(*store, std::move(inputs));
        thumbnail->resize(thumbnail->sizeHint());
        thumbnail->show();
        // Uses EXPECT because ASSERT returns without a value, which a function returning a
        // reference can't do.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(thumbnail.get()));
        thumbnails.push_back(std::move(thumbnail));
        return *thumbnails.back();
    }

    static QColor centreOf(AssetThumbnail &thumbnail)
    {
        // Measures the grabbed image and not the widget, so the centre is right on screens with
        // more than one pixel per unit.
        const QImage image = thumbnail.grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    QString cacheFolder() const { return m_root.filePath(QStringLiteral("cache")); }
    QString temporaryFolder() const { return m_root.filePath(QStringLiteral("tmp")); }

    AppTheme theme;
    // The folder and the generator are declared before the store that uses them, so they are
    // destroyed after it.
    QTemporaryDir m_root;
    FlatThumbnailGenerator generator;
    std::unique_ptr<AssetThumbnailStore> store;
    std::vector<std::unique_ptr<AssetThumbnail>> thumbnails;
    bool holdListings = false;
    QStringList listings;
    // Gates of waiting listings, oldest first, in the same order as their requests.
    QList<SharedCompletion<void>> held;
};

TEST_F(AssetThumbnailTest, ThePlaceholderShowsAtOnceAndThePreviewOnceDrawn)
{
    holdListings = true;
    AssetThumbnail &thumbnail = shown({.type = AssetType{u"report"_qs},
        .isLocked = false,
        .width = 120.0,
        .height = 90.0,
        .asset = thumbnailTestAsset(u"a1"_qs, 1)});
    EXPECT_EQ(thumbnail.size(), QSize(120, 90));
    // Checked while the listing is held, so the placeholder can't be a result of the load.
    EXPECT_EQ(thumbnail.content(), AssetThumbnailLook::Content::typeSymbol);
    EXPECT_EQ(listings, QStringList{u"a1"_qs});
    releaseListings();
    // The listing is only the first step. The download and the drawing follow, so the test pumps
    // until the preview arrives.
    EXPECT_TRUE(pumpUntil([&] { return thumbnail.content() == AssetThumbnailLook::Content::preview; }));
    // Allows a difference of 4, as scaling and painting may shift a colour slightly.
    EXPECT_TRUE(nearColor(centreOf(thumbnail), assetThumbnailPreviewColour, 4));
    EXPECT_EQ(thumbnail.size(), QSize(120, 90)) << "the image takes the placeholder's frame";
}

TEST_F(AssetThumbnailTest, AKeyChangedMidLoadNeverShowsTheOldResult)
{
    holdListings = true;
    AssetThumbnail &thumbnail = shown({.type = AssetType{u"report"_qs},
        .isLocked = false,
        .width = 120.0,
        .height = 90.0,
        .asset = thumbnailTestAsset(u"a1"_qs, 1)});
    ASSERT_EQ(listings.size(), 1);
    // Changes the asset while the listing for a1 still waits, which leaves two loads overlapping.
    thumbnail.setInputs({.type = AssetType{u"report"_qs},
        .isLocked = false,
        .width = 120.0,
        .height = 90.0,
        .asset = thumbnailTestAsset(u"a2"_qs, 1)});
    // The key is the asset id, the file count and the lock state, joined by bars.
    EXPECT_EQ(thumbnail.loadKey(), u"a2|1|false"_qs);
    ASSERT_TRUE(pumpUntil([&] { return listings.size() == 2; })) << "the new key loads";
    ASSERT_EQ(listings, (QStringList{u"a1"_qs, u"a2"_qs}));

    // The first load ends first: its picture belongs to a1 and stays unseen.
    SharedCompletion<void> first = held.takeFirst();
    // Ends the listing for a1 alone; releaseListings would finish both and hide which result was
    // shown.
    first.finish();
    pumpEvents();
    EXPECT_EQ(thumbnail.content(), AssetThumbnailLook::Content::typeSymbol);
    // Only the gate for a2 is left, so the preview that now appears belongs to it.
    releaseListings();
    ASSERT_TRUE(pumpUntil([&] { return thumbnail.content() == AssetThumbnailLook::Content::preview; }));

    // A new file count is a new key: the shown preview gives way until the
    // new one arrives.
    thumbnail.setInputs({.type = AssetType{u"report"_qs},
        .isLocked = false,
        .width = 120.0,
        .height = 90.0,
        .asset = thumbnailTestAsset(u"a2"_qs, 2)});
    EXPECT_EQ(thumbnail.loadKey(), u"a2|2|false"_qs);
    // Checked without pumping: the old preview has to be gone by the time setInputs returns.
    EXPECT_EQ(thumbnail.content(), AssetThumbnailLook::Content::typeSymbol);
    ASSERT_TRUE(pumpUntil([&] { return listings.size() == 3; }));
    releaseListings();
    EXPECT_TRUE(pumpUntil([&] { return thumbnail.content() == AssetThumbnailLook::Content::preview; }));
}

TEST_F(AssetThumbnailTest, AHiddenThumbnailDropsItsLoadAndLoadsAgainWhenShown)
{
    holdListings = true;
    // No width or height is given here, so the window takes the size the widget itself prefers.
    AssetThumbnail &thumbnail = shown({.type = AssetType{u"chart"_qs},
        .isLocked = false,
        .width = std::nullopt,
        .height = std::nullopt,
        .asset = thumbnailTestAsset(u"a1"_qs, 1)});
    // Hiding has to end the load's claim on the widget. The listing released next still completes,
    // but its result must not be shown.
    thumbnail.hide();
    releaseListings();
    EXPECT_EQ(thumbnail.content(), AssetThumbnailLook::Content::typeSymbol) << "the result was dropped";
    // Lets the second load run straight through; otherwise it would wait at a new gate and the
    // preview would never come.
    holdListings = false;
    thumbnail.show();
    EXPECT_TRUE(pumpUntil([&] { return thumbnail.content() == AssetThumbnailLook::Content::preview; }));
}

TEST_F(AssetThumbnailTest, ALockedThumbnailNeverAsksTheStoreAndHidesAnEarlierPreview)
{
    AssetThumbnail &thumbnail = shown({.type = AssetType{u"report"_qs},
        .isLocked = false,
        .width = 120.0,
        .height = 90.0,
        .asset = thumbnailTestAsset(u"a1"_qs, 1)});
    ASSERT_TRUE(pumpUntil([&] { return thumbnail.content() == AssetThumbnailLook::Content::preview; }));
    // Clears the request from the first load, so an empty list below proves that locking asked for
    // nothing.
    listings.clear();
    // The asset and the file count stay the same and only the lock changes, so a preview that is
    // already there has to give way to it.
    thumbnail.setInputs({.type = AssetType{u"report"_qs},
        .isLocked = true,
        .width = 120.0,
        .height = 90.0,
        .asset = thumbnailTestAsset(u"a1"_qs, 1)});
    pumpEvents();
    EXPECT_EQ(thumbnail.content(), AssetThumbnailLook::Content::lock);
    EXPECT_TRUE(listings.isEmpty());

    // The second case is locked from the start and uses an asset not loaded before, so no earlier
    // result can play a part.
    AssetThumbnail &locked = shown({.type = AssetType{u"report"_qs},
        .isLocked = true,
        .width = 40.0,
        .height = 40.0,
        .asset = thumbnailTestAsset(u"a9"_qs, 1)});
    pumpEvents();
    EXPECT_EQ(locked.content(), AssetThumbnailLook::Content::lock);
    EXPECT_TRUE(listings.isEmpty()) << "a locked asset is never loaded";
}

TEST_F(AssetThumbnailTest, NoFilesKeepsThePlaceholderAndAFreeThumbnailIsFourByThree)
{
    // A file count of 0 keeps the placeholder for good. At a height of 28 that placeholder is the
    // type label, where the 120 by 90 frame above had the symbol.
    AssetThumbnail &empty = shown({.type = AssetType{u"dataset"_qs},
        .isLocked = false,
        .width = 28.0,
        .height = 28.0,
        .asset = thumbnailTestAsset(u"a1"_qs, 0)});
    pumpEvents();
    EXPECT_EQ(empty.content(), AssetThumbnailLook::Content::typeLabel);
    EXPECT_TRUE(listings.isEmpty()) << "the store answers nothing for an asset without files";

    AssetThumbnail free(*store,
        {.type = AssetType{u"chart"_qs},
            .isLocked = false,
            .width = std::nullopt,
            .height = 39.5,
            .asset = std::nullopt});
    EXPECT_TRUE(free.hasHeightForWidth());
    // With the width left free the height follows as three quarters of it: 200 * 3 / 4 = 150.
    EXPECT_EQ(free.heightForWidth(200), 150);
    EXPECT_EQ(free.content(), AssetThumbnailLook::Content::typeLabel) << "the height alone picks the label";
    EXPECT_DOUBLE_EQ(free.symbolSize(), 32);
}

TEST_F(AssetThumbnailTest, EachLookPainted)
{
    QWidget sheet;
    auto *layout = new QGridLayout(&sheet);
    struct LookCase
    {
        QString type;
        bool isLocked;
        // Without a side the thumbnail gets neither width nor height and sizes itself.
        std::optional<qreal> side;
        qint64 files;
    };
    const QList<LookCase> cases{
        {u"report"_qs, false, 120.0, 0},
        {u"chart"_qs, false, 40.0, 0},
        {u"implementation_brief"_qs, false, 28.0, 0},
        {u"image"_qs, true, 120.0, 1},
        {u"deck"_qs, false, 120.0, 1},
        {u"dataset"_qs, false, std::nullopt, 0},
    };
    int column = 0;
    for (const LookCase &each : cases) {
        // Sides above 40 become four to three frames and the others stay square: 120 gives a
        // height of 120 * 0.75 = 90, while 40 and 28 keep their own.
        const std::optional<qreal> height =
            each.side ? std::optional<qreal>(*each.side * (*each.side > 40 ? 0.75 : 1)) : std::nullopt;
        auto *thumbnail = new AssetThumbnail(*store,
            {.type = AssetType{each.type},
                .isLocked = each.isLocked,
                .width = each.side,
                .height = height,
                .asset = thumbnailTestAsset(each.type, each.files, each.type)},
            &sheet);
        layout->addWidget(thumbnail, 0, column++, Qt::AlignCenter);
    }
    // The column counter ends at 6, so this is column 5, the last one. It holds the case without a
    // size, which gets at least 160 of room.
    layout->setColumnMinimumWidth(column - 1, 160);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // Index 4 is the deck, the one case that is unlocked and has a file, so it is the only preview
    // to wait for before saving the picture.
    ASSERT_TRUE(pumpUntil([&] {
        return sheet.findChildren<AssetThumbnail *>().at(4)->content() == AssetThumbnailLook::Content::preview;
    }));
    saveGrab(sheet, QStringLiteral("asset-thumbnail-looks"));
}

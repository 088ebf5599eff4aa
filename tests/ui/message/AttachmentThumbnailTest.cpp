/*
 * Drives the attachment picture row against a fake backend, from raw bytes through scaling and
 * naming to the image button, the thumbnail cache and the opened preview. The two plain tests call
 * the scaler directly. The fixture tests serve files by id, insert rows into one exposed window,
 * wait for loading to end and then look up child widgets by object name. Whether a result was
 * cached is mostly read from the number of download requests made. Tests that need a reply in
 * flight hold the download route before the request starts and release it by hand.
 */
#include "ui/message/AttachmentThumbnail.h"
#include "ui/message/MessageAttachmentsView.h"

#include "viewmodels/message/GeneratedFilePreviewPresenter.h"
#include "tests/ui/KeyboardStops.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/message/MessageMediaTestSupport.h"
#include "ui/composer/FileAttachmentView.h"
#include "ui/message/AttachmentThumbnailPreview.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(AttachmentThumbnailMaking, PicturesShrinkToTheBoundUprightAndNamesGainTheirType)
{
    // The suffix comes from the decoded format and is added only when the name has none: JPEG
    // bytes named "scan.tiff" keep that name, while "photo" becomes "photo.jpeg". Bytes that do
    // not decode leave the name alone. The 1000 by 500 picture is scaled by 0.66 to 660 by 330.
    // The first 40 bytes of a PNG hold its whole header, so the cut-off case has a readable size
    // but no usable pixels.
    const struct
    {
        const char *what;
        QByteArray bytes;
        const char *name;
        QSize size; // empty: no picture
        const char *filename;
    } cases[] = {
        {"wide PNG", test::encodedPicture(test::markedPicture(1000, 500), "png"), "diagram", QSize(660, 330),
            "diagram.png"},
        {"small JPEG is never enlarged", test::encodedPicture(test::markedPicture(120, 80), "jpeg"), "scan.tiff",
            QSize(120, 80), "scan.tiff"},
        {"JPEG gets jpeg", test::encodedPicture(test::markedPicture(40, 40), "jpeg"), "photo", QSize(40, 40),
            "photo.jpeg"},
        {"text is no picture", QByteArrayLiteral("just some words"), "notes", QSize(0, 0), "notes"},
        {"nothing", QByteArray(), "empty", QSize(0, 0), "empty"},
        {"cut-off PNG", test::encodedPicture(test::markedPicture(200, 200), "png").left(40), "half", QSize(0, 0),
            "half"},
    };
    for (const auto &example : cases) {
        const AttachmentThumbnailImage made =
            AttachmentThumbnail::makeThumbnail(example.bytes, QString::fromUtf8(example.name));
        // A null QImage reports QSize(0, 0), whereas a default-constructed QSize is (-1, -1), so
        // the no-picture cases have to spell out the zeros.
        EXPECT_EQ(made.image.size(), example.size) << example.what;
        EXPECT_EQ(made.filename, QString::fromUtf8(example.filename)) << example.what;
    }
}

TEST(AttachmentThumbnailMaking, AStoredOrientationIsApplied)
{
    // Stored landscape with its top-left red, tagged "turn a quarter right".
    const QByteArray bytes =
        test::encodedPicture(test::markedPicture(300, 200), "jpeg", QImageIOHandler::TransformationRotate90);
    const AttachmentThumbnailImage made = AttachmentThumbnail::makeThumbnail(bytes, QStringLiteral("portrait.jpg"));
    // The quarter turn swaps the sides, so 300 by 200 comes out as 200 by 300.
    ASSERT_EQ(made.image.size(), QSize(200, 300));
    // The red corner is now at the top right.
    EXPECT_TRUE(test::nearColor(made.image.pixelColor(190, 10), Qt::red, 40));
    // A clockwise turn brings the stored bottom left to the top left, so checking this corner as
    // well tells the right turn from a mirrored one. The tolerance of 40 allows for JPEG loss.
    EXPECT_TRUE(test::nearColor(made.image.pixelColor(10, 10), Qt::blue, 40));
}

// Passing std::nullopt means that no type was given at all, which the view treats differently from
// a type that is not an image.
FileAttachmentDetail thumbnailAttachment(const QString &id, const QString &name, std::optional<QString> mime)
{
    return FileAttachmentDetail{.id = id, .name = name, .mimeType = std::move(mime)};
}

// Serves two pictures and one text file by id. The id "broken", used by a test below, is not among
// them, so loading it ends in failure.
class AttachmentThumbnailTest : public test::MessageMediaFixture
{
protected:
    void SetUp() override
    {
        MessageMediaFixture::SetUp();
        serve({
            {QStringLiteral("wide"), {test::encodedPicture(test::markedPicture(1000, 500), "png"), "image/png"}},
            {QStringLiteral("small"), {test::encodedPicture(test::markedPicture(120, 80), "jpeg"), "image/jpeg"}},
            {QStringLiteral("words"), {QByteArrayLiteral("not a picture"), "text/plain"}},
        });
        layout = new QVBoxLayout(&window);
        layout->addStretch(1);
        window.resize(360, 420);
    }

    // Builds a row, puts it below the earlier ones and returns it while its load may still be
    // running; callers use settles() before looking at the result. The window owns the row through
    // its layout, so the reference stays good for the whole test.
    AttachmentThumbnail &show(const FileAttachmentDetail &attachment)
    {
        auto *thumbnail = new AttachmentThumbnail(attachment, services());
        // Index count() - 1 is the place just before the trailing stretch, so rows stack from the
        // top in the order they are made.
        layout->insertWidget(layout->count() - 1, thumbnail);
        window.show();
        // This is EXPECT because the ASSERT macros return void and cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // In a window that is already visible, a layout shows a newly added child through a queued
        // call. Showing it here makes the row visible before the function returns, so a test can
        // check its state straight away.
        thumbnail->show();
        return *thumbnail;
    }

    // True means only that loading ended; a failed load or a file that is no picture settles too.
    bool settles(const AttachmentThumbnail &thumbnail)
    {
        return test::pumpUntil([&thumbnail] { return !thumbnail.isLoading(); });
    }

    // As a member of the derived class, the window is destroyed before the members of the base
    // fixture, so its rows go before the caches and backend they were given.
    QWidget window;
    QVBoxLayout *layout = nullptr;
};

TEST_F(AttachmentThumbnailTest, APictureShowsAtMost220AcrossAndIsCachedForTheNextRow)
{
    AttachmentThumbnail &wide =
        show(thumbnailAttachment(QStringLiteral("wide"), QStringLiteral("diagram"), QStringLiteral("image/png")));
    EXPECT_NE(wide.findChild<QWidget *>(QStringLiteral("loadingPlaceholder")), nullptr);
    test::grabAndSave(window, QStringLiteral("AttachmentThumbnailLoading"));
    ASSERT_TRUE(settles(wide));
    const auto *button = wide.findChild<QAbstractButton *>(QStringLiteral("imageButton"));
    ASSERT_NE(button, nullptr);
    // The 660 by 330 image is shown at a third of its size, 220 by 110. The 120 by 80 one below is
    // under the limit and keeps its own size.
    EXPECT_EQ(button->size(), QSize(220, 110));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Image"));
    EXPECT_EQ(button->accessibleDescription(), QStringLiteral("Opens it larger"));
    EXPECT_EQ(wide.thumbnail()->filename, QStringLiteral("diagram.png"));

    AttachmentThumbnail &small =
        show(thumbnailAttachment(QStringLiteral("small"), QStringLiteral("small.jpg"), std::nullopt));
    ASSERT_TRUE(settles(small));
    EXPECT_EQ(small.findChild<QAbstractButton *>(QStringLiteral("imageButton"))->size(), QSize(120, 80));
    EXPECT_EQ(downloads(), 2);
    test::pumpEvents();
    test::grabAndSave(window, QStringLiteral("AttachmentThumbnailPictures"));

    // A row made again for the same id shows the cached picture without a request.
    AttachmentThumbnail &again =
        show(thumbnailAttachment(QStringLiteral("wide"), QStringLiteral("diagram"), QStringLiteral("image/png")));
    // There is no settles() call before this check: a cached row must be finished as soon as it is
    // shown.
    EXPECT_FALSE(again.isLoading());
    EXPECT_TRUE(again.thumbnail()->hasImage());
    EXPECT_EQ(downloads(), 2);
}

TEST_F(AttachmentThumbnailTest, FailuresEndAsTheFileRowAndOnlyANonPictureIsRemembered)
{
    AttachmentThumbnail &words =
        show(thumbnailAttachment(QStringLiteral("words"), QStringLiteral("notes"), std::nullopt));
    AttachmentThumbnail &broken =
        show(thumbnailAttachment(QStringLiteral("broken"), QStringLiteral("lost.png"), QStringLiteral("image/png")));
    ASSERT_TRUE(settles(words));
    ASSERT_TRUE(settles(broken));
    for (const AttachmentThumbnail *row : {&words, &broken})
        EXPECT_NE(row->findChild<FileAttachmentView *>(), nullptr) << row->attachment().id.toStdString();
    // The cache holds an entry even though there is no image, which records that these bytes are
    // no picture. A failed request says nothing about the file, so it leaves no entry and can be
    // tried again.
    EXPECT_TRUE(caches.thumbnails.contains(QStringLiteral("words")));
    EXPECT_FALSE(caches.thumbnails.contains(QStringLiteral("broken")));
    test::pumpEvents();
    test::grabAndSave(window, QStringLiteral("AttachmentThumbnailFileRows"));

    // Shown again: the failed one is fetched again, the non-picture is not.
    backend.clearRequests();
    words.hide();
    broken.hide();
    words.show();
    broken.show();
    // The count starts from zero again after clearRequests(), and the path below shows which row
    // sent the request.
    ASSERT_TRUE(test::pumpUntil([this] { return downloads() == 1; }));
    EXPECT_TRUE(backend.requests().last().path().contains("/broken/"));
}

// The account epoch is read once when the load starts and again after decoding; a result is kept
// only if both reads agree. Here the epoch moves in between, so the row stays in its loading
// state.
TEST_F(AttachmentThumbnailTest, ALoadThatOutlivesTheAccountIsNeitherCachedNorShown)
{
    auto gate = backend.on("GET", "/api/v1/chat/file/{id}/download").hold();
    AttachmentThumbnail *wide =
        &show(thumbnailAttachment(QStringLiteral("wide"), QStringLiteral("diagram"), QStringLiteral("image/png")));
    // The request has to be out before the epoch moves, otherwise both reads would see the new
    // value and the result would be accepted.
    ASSERT_TRUE(test::pumpUntil([this] { return downloads() == 1; }));
    ++epoch;
    gate->release(fake::Reply::text(test::encodedPicture(test::markedPicture(1000, 500), "png"), "image/png"));
    // The second read comes after the bytes were decoded.
    ASSERT_TRUE(test::pumpUntil([this] { return epochReads == 2; }));
    // Gives a wrongly accepted result time to reach the row and the cache before the checks.
    test::pumpEvents();
    EXPECT_TRUE(wide->isLoading());
    EXPECT_FALSE(caches.thumbnails.contains(QStringLiteral("wide")));
}

TEST_F(AttachmentThumbnailTest, TheButtonOpensACopyNamedInsideItsOwnFolder)
{
    // A name from outside that tries to leave the folder keeps only its last part.
    AttachmentThumbnail &wide =
        show(thumbnailAttachment(QStringLiteral("wide"), QStringLiteral("../../escape"), QStringLiteral("image/png")));
    ASSERT_TRUE(settles(wide));
    EXPECT_EQ(wide.findChild<QAbstractButton *>(QStringLiteral("imageButton"))->toolTip(), QStringLiteral("Image"))
        << "a picture alone tells nobody what it is until pointed at";
    QTest::mouseClick(wide.findChild<QAbstractButton *>(QStringLiteral("imageButton")), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&wide] { return wide.presenter().previewPath().has_value(); }));
    // Copied, because the presenter drops its path when the preview closes and the check after
    // hide() still needs it.
    const QString path = *wide.presenter().previewPath();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("escape.png"));
    // Both sides are canonical so that a symlinked temporary folder still matches, and the added
    // slash keeps a sibling such as "/tmp/ab" from passing for "/tmp/a".
    EXPECT_TRUE(QFileInfo(path).canonicalFilePath().startsWith(QDir(folder.path()).canonicalPath() + u'/'));
    // Neither the group nor other users may read the copy.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    auto *preview = wide.findChild<AttachmentThumbnailPreview *>();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->hasImage());
    preview->reject();
    test::pumpEvents();
    EXPECT_FALSE(wide.presenter().previewPath().has_value());

    // Going off screen while opening cancels the open; back on screen a tap
    // opens it afresh.
    auto gate = backend.on("GET", "/api/v1/chat/file/{id}/download").hold();
    QTest::mouseClick(wide.findChild<QAbstractButton *>(QStringLiteral("imageButton")), Qt::LeftButton);
    ASSERT_TRUE(wide.presenter().isOpening());
    wide.hide();
    EXPECT_FALSE(wide.presenter().isOpening());
    EXPECT_FALSE(QFileInfo::exists(path));
    // The held reply arrives as an error after its open was cancelled; it must not disturb the
    // open started by the next click.
    gate->release(fake::Reply::json(QJsonObject{}, 500));
    wide.show();
    QTest::mouseClick(wide.findChild<QAbstractButton *>(QStringLiteral("imageButton")), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&wide] { return wide.presenter().previewPath().has_value(); }));
}

TEST_F(AttachmentThumbnailTest, AFailedOpenShowsItsMessageUnderThePicture)
{
    AttachmentThumbnail &wide =
        show(thumbnailAttachment(QStringLiteral("wide"), QStringLiteral("diagram.png"), QStringLiteral("image/png")));
    ASSERT_TRUE(settles(wide));
    // Set only after the thumbnail has settled, so the single error reply goes to the request made
    // by the click and not to the one that loads the picture.
    backend.on("GET", "/api/v1/chat/file/{id}/download").once(fake::Reply::json(QJsonObject{}, 500));
    QTest::mouseClick(wide.findChild<QAbstractButton *>(QStringLiteral("imageButton")), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&wide] { return wide.presenter().errorMessage().has_value(); }));
    const auto *error = wide.findChild<QLabel *>(QStringLiteral("previewError"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Could not open this file."));
    test::pumpEvents();
    test::grabAndSave(window, QStringLiteral("AttachmentThumbnailOpenFailed"));
}

using MessageAttachmentsViewTest = AttachmentThumbnailTest;

// The type is compared exactly, case included: "image/jpeg" and a missing type make thumbnails,
// while "IMAGE/PNG" and the PDF become file rows at once.
TEST_F(MessageAttachmentsViewTest, OnlyAMissingOrExactImageTypeMakesAThumbnail)
{
    const QList<FileAttachmentDetail> attachments{
        thumbnailAttachment(QStringLiteral("small"), QStringLiteral("a.jpg"), QStringLiteral("image/jpeg")),
        thumbnailAttachment(QStringLiteral("wide"), QStringLiteral("b.png"), QStringLiteral("IMAGE/PNG")),
        thumbnailAttachment(QStringLiteral("words"), QStringLiteral("c"), std::nullopt),
        thumbnailAttachment(QStringLiteral("doc"), QStringLiteral("d.pdf"), QStringLiteral("application/pdf")),
    };
    auto *list = new MessageAttachmentsView(attachments, Qt::AlignTrailing, services());
    layout->insertWidget(0, list);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QList<AttachmentThumbnail *> thumbnails = list->findChildren<AttachmentThumbnail *>();
    ASSERT_EQ(thumbnails.size(), 2);
    EXPECT_EQ(thumbnails[0]->attachment().id, QStringLiteral("small"));
    // With no type to go by, "words" starts as a thumbnail and turns into a file row once its
    // bytes prove to be text.
    EXPECT_EQ(thumbnails[1]->attachment().id, QStringLiteral("words"));
    ASSERT_TRUE(test::pumpUntil([&thumbnails] { return !thumbnails[0]->isLoading() && !thumbnails[1]->isLoading(); }));
    // Nothing was asked for the upper-case type or the PDF.
    EXPECT_EQ(downloads(), 2);
    // The picture sits at the trailing edge; file rows take the width, the
    // one a thumbnail fell back to included.
    const auto *picture = thumbnails[0]->findChild<QAbstractButton *>(QStringLiteral("imageButton"));
    ASSERT_NE(picture, nullptr);
    // The mapped point lies one past the button's last pixel, so equality with the list width
    // means there is no gap at the right edge.
    EXPECT_EQ(picture->mapTo(list, QPoint(picture->width(), 0)).x(), list->width());
    const auto *fallback = thumbnails[1]->findChild<FileAttachmentView *>();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->width(), list->width());
    test::pumpEvents();
    test::grabAndSave(window, QStringLiteral("MessageAttachmentsView"));
}

} // namespace
} // namespace quorell

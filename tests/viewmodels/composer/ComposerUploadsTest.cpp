// The composer's upload batches over a held upload and scripted file reads:
// order, names and types, failures that skip one item, refusals while a
// batch runs, and batches that outlive their thread or their composer.

#include "viewmodels/composer/ComposerUploads.h"

#include "tests/support/EncodedImage.h"
#include "tests/viewmodels/composer/ComposerUploadsFixture.h"
#include "viewmodels/composer/ComposerUploadSources.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

TEST_F(ComposerUploadsTest, UploadsEveryItemInOrderAndSkipsOnlyTheOnesThatFail)
{
    ASSERT_TRUE(uploads->canAttach());
    // Numbers count uploads, not chosen files. The read of missing.doc fails before any upload, so
    // the third call is data.weird and notes.txt is the fourth.
    failingUploads = {3};
    uploads->attachChosenFiles({localFile(QStringLiteral("report.pdf")), localFile(QStringLiteral("missing.doc")),
        localFile(QStringLiteral("photo.jpg")), localFile(QStringLiteral("data.weird")),
        localFile(QStringLiteral("notes.txt"))});
    // The batch waits for the event loop, so right after the call nothing has been asked of the
    // service.
    EXPECT_TRUE(calls.isEmpty()) << "starts after the call";
    ASSERT_TRUE(settled());

    struct Sent
    {
        QString name;
        QString mime;
    };
    // Four entries for five chosen files, as missing.doc never gets as far as an upload. The
    // unknown extension falls back to application/octet-stream.
    const QList<Sent> expected{{QStringLiteral("report.pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("photo.jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("data.weird"), QStringLiteral("application/octet-stream")},
        {QStringLiteral("notes.txt"), QStringLiteral("text/plain")}};
    // Has to be an assertion that stops the test, because the loop indexes calls by the expected
    // length.
    ASSERT_EQ(calls.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(calls[i].fileName, expected[i].name);
        EXPECT_EQ(calls[i].mimeType, expected[i].mime);
        EXPECT_EQ(calls[i].userId, QStringLiteral("uid-1"));
    }
    EXPECT_EQ(calls[1].data, jpegBytes);
    // The unreadable file and the refused upload each leave one line; the
    // rest of the batch went on.
    EXPECT_EQ(console, QStringList({QStringLiteral("File upload failed."), QStringLiteral("File upload failed.")}));
    // "f3" is absent because the refused third call used up that number; the order is still that
    // of the choice.
    EXPECT_EQ(attachedIds(), QStringList({QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f4")}));
    EXPECT_FALSE(attachments.activeUploadTaskId().has_value());
    EXPECT_EQ(beeps, 0);
}

TEST_F(ComposerUploadsTest, PastedImagesFollowPastedFilesUnderFreshPngNames)
{
    // The pasted file is call 1 and the three images are calls 2 to 4, so the refused one is
    // "PNG-2".
    failingUploads = {3};
    // Not a real picture: pasted PNG data goes up byte for byte without being decoded, which the
    // comparison with calls[1].data shows.
    const QByteArray screenshot = QByteArrayLiteral("PNG-1");
    uploads->attachPastedItems({localFile(QStringLiteral("shot.png"))},
        {screenshot, QByteArrayLiteral("PNG-2"), QByteArrayLiteral("PNG-3")});
    ASSERT_TRUE(settled());

    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[0].fileName, QStringLiteral("shot.png"));
    EXPECT_EQ(calls[0].mimeType, QStringLiteral("image/png"));
    // The names carry an uppercase UUID without braces; the pattern is anchored, so nothing may
    // precede or follow it.
    static const QRegularExpression pastedName(
        QStringLiteral("^image-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png$"));
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(pastedName.match(calls[i].fileName).hasMatch()) << calls[i].fileName.toStdString();
        EXPECT_EQ(calls[i].mimeType, QStringLiteral("image/png"));
    }
    EXPECT_NE(calls[1].fileName, calls[3].fileName);
    EXPECT_EQ(calls[1].data, screenshot);
    // Pasted image data has its own wording, apart from the "File upload failed." that files
    // leave.
    EXPECT_EQ(console, QStringList{QStringLiteral("Image upload failed.")});
    EXPECT_EQ(attachedIds(), QStringList({QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f4")}));
}

// Pasted image files of a type that does not go as it is are read through the
// background reader and re-encoded as PNG off the main thread, after the
// files and before the PNG data; one that can't be read or decoded is
// skipped without a word.
TEST_F(ComposerUploadsTest, PastedImageFilesAreReencodedAsPngAndSkippedQuietlyWhenTheyCannotBe)
{
    // One flat colour in a lossless format, so that size and pixel can be compared exactly after
    // the trip through TIFF and PNG.
    QImage scan(6, 4, QImage::Format_RGB32);
    scan.fill(QColor(200, 40, 90));
    files.insert(QStringLiteral("/picked/scan.tiff"), encodedImage(scan, "TIFF"));
    // The literal macro takes the length from the array, so the zero byte inside does not cut the
    // content short.
    files.insert(QStringLiteral("/picked/broken.tiff"), QByteArrayLiteral("II*\0 not really"));

    // The two bad files stand before the good one, so scan.tiff is uploaded only if a skipped item
    // lets the batch go on.
    uploads->attachPastedItems({localFile(QStringLiteral("shot.png"))}, {QByteArrayLiteral("PNG-1")},
        {localFile(QStringLiteral("broken.tiff")), localFile(QStringLiteral("gone.tiff")),
            localFile(QStringLiteral("scan.tiff"))});
    ASSERT_TRUE(settled());

    // Of five items three are uploaded: shot.png, the re-encoded scan and then the PNG data.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].fileName, QStringLiteral("shot.png"));
    // A UUID without braces has 32 hex digits and 4 hyphens, hence 36.
    static const QRegularExpression pastedName(QStringLiteral("^image-[0-9A-F-]{36}\\.png$"));
    EXPECT_TRUE(pastedName.match(calls[1].fileName).hasMatch()) << calls[1].fileName.toStdString();
    EXPECT_EQ(calls[1].mimeType, QStringLiteral("image/png"));
    // Naming the format makes the decoding fail if the scan had gone up as TIFF.
    const QImage reencoded = QImage::fromData(calls[1].data, "PNG");
    EXPECT_EQ(reencoded.size(), QSize(6, 4));
    EXPECT_EQ(reencoded.pixelColor(3, 2), QColor(200, 40, 90));
    EXPECT_EQ(calls[2].data, QByteArrayLiteral("PNG-1"));
    EXPECT_TRUE(console.isEmpty());
    EXPECT_EQ(attachedIds(), QStringList({QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f3")}));
}

TEST_F(ComposerUploadsTest, NothingIsAttachedWhileSignedOut)
{
    userId.reset();
    // The account is fixed when the uploads are built, so signing out in the fixture takes effect
    // only through a rebuild.
    makeUploads();
    EXPECT_FALSE(uploads->canAttach());
    uploads->attachPastedItems({localFile(QStringLiteral("shot.png"))}, {pngBytes});
    uploads->setSelectedPhotoItems({QStringLiteral("/picked/shot.png")});
    pumpEvents();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(attachments.isUploading());
    // The selection is emptied even though nothing was uploaded, so the refused photos do not stay
    // picked.
    EXPECT_TRUE(uploads->selectedPhotoItems().isEmpty());
    EXPECT_EQ(beeps, 0);
}

TEST_F(ComposerUploadsTest, ARunningBatchRefusesPastesWithABeepAndClearsANewPhotoSelection)
{
    holdUploads = true;
    uploads->attachPastedItems({}, {pngBytes});
    // Waiting for the held call makes sure that the batch is really running, and stuck, before the
    // refusals are tried.
    ASSERT_TRUE(pumpUntil([this] { return calls.size() == 1; }));
    ASSERT_TRUE(attachments.isUploading());
    const std::optional<QUuid> running = attachments.activeUploadTaskId();

    uploads->attachPastedItems({localFile(QStringLiteral("report.pdf"))}, {});
    uploads->attachChosenFiles({localFile(QStringLiteral("notes.txt"))});
    uploads->setSelectedPhotoItems({QStringLiteral("/picked/photo.jpg")});
    // The new selection is visible at first; it is cleared only when the event loop runs, hence
    // the second check after pumping.
    EXPECT_EQ(uploads->selectedPhotoItems().size(), 1);
    pumpEvents();
    // One beep for the paste and one for the chosen file; the photo selection adds none.
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(uploads->selectedPhotoItems().isEmpty()) << "cleared without a sound";
    EXPECT_EQ(calls.size(), 1);
    // The same id shows that none of the three refused requests replaced the running batch.
    EXPECT_EQ(attachments.activeUploadTaskId(), running);

    calls[0].done.finish(uploadedRecord(QStringLiteral("pasted")));
    ASSERT_TRUE(settled());
    EXPECT_EQ(attachedIds(), QStringList{QStringLiteral("pasted")});
}

// The thread switch resets the composer's batch (as the composer does); the
// stale batch then drops its record, uploads nothing more, and leaves the
// new thread's batch alone.
TEST_F(ComposerUploadsTest, AThreadSwitchedMidUploadDropsTheRecordAndTheRest)
{
    holdUploads = true;
    uploads->attachPastedItems({localFile(QStringLiteral("report.pdf")), localFile(QStringLiteral("notes.txt"))}, {});
    ASSERT_TRUE(pumpUntil([this] { return calls.size() == 1; }));

    // The thread changes before the reset and the new paste, so the new batch belongs to "t2" from
    // its start.
    threadId = QStringLiteral("t2");
    // Without the reset the old batch would still count as running and the paste below would be
    // refused with a beep.
    attachments.resetUploads();
    uploads->attachPastedItems({}, {pngBytes});
    ASSERT_TRUE(pumpUntil([this] { return calls.size() == 2; }));
    const std::optional<QUuid> newBatch = attachments.activeUploadTaskId();
    ASSERT_TRUE(newBatch.has_value());
    EXPECT_EQ(calls[1].mimeType, QStringLiteral("image/png"));

    // Answers the first batch after its thread has gone, while the second batch's call is still
    // held.
    calls[0].done.finish(uploadedRecord(QStringLiteral("for-t1")));
    // Only pumps: settled() would wait for the new batch, which can't end until its own call is
    // answered below.
    pumpEvents();
    EXPECT_TRUE(attachments.attachments().isEmpty()) << "thread A's file never reaches thread B";
    EXPECT_EQ(calls.size(), 2) << "notes.txt is never uploaded";
    EXPECT_EQ(attachments.activeUploadTaskId(), newBatch) << "the new batch keeps its state";

    calls[1].done.finish(uploadedRecord(QStringLiteral("for-t2")));
    ASSERT_TRUE(settled());
    EXPECT_EQ(attachedIds(), QStringList{QStringLiteral("for-t2")});
}

// The composer goes with its account's content: an upload answered after a
// sign-out or a switch attaches nothing and starts no further item.
TEST_F(ComposerUploadsTest, AnUploadAnsweredAfterItsAccountWentAttachesNothingAndAsksNoMore)
{
    holdUploads = true;
    // Two photos, so that the check on calls.size() can show that the second is never started.
    uploads->setSelectedPhotoItems({QStringLiteral("/picked/shot.png"), QStringLiteral("/picked/photo.jpg")});
    ASSERT_TRUE(pumpUntil([this] { return calls.size() == 1; }));

    // The uploads go before the answer arrives. The attachments belong to the fixture and survive,
    // so a late record would be seen in them.
    uploads.reset();
    calls[0].done.finish(uploadedRecord(QStringLiteral("old-account")));
    pumpEvents();
    // A second round gives a wrongly continued batch time to start its next item, since the checks
    // below are for things that must not happen.
    pumpEvents();
    EXPECT_TRUE(attachments.attachments().isEmpty());
    EXPECT_EQ(calls.size(), 1);
    EXPECT_TRUE(console.isEmpty());
}

TEST_F(ComposerUploadsTest, PhotosGoUpInTheirOwnEncodingAndUnrecognizedOnesAreSkipped)
{
    // Three of these five can't be uploaded: gone.heic is not in the files table, notes.txt is no
    // image and empty.png has no bytes.
    QStringList picked{QStringLiteral("/picked/shot.png"), QStringLiteral("/picked/gone.heic"),
        QStringLiteral("/picked/notes.txt"), QStringLiteral("/picked/empty.png"), QStringLiteral("/picked/photo.jpg")};
    for (int i = 0; i < 8; ++i) {
        picked.append(QStringLiteral("/picked/extra-%1.png").arg(i));
        files.insert(picked.last(), pngBytes);
    }
    uploads->setSelectedPhotoItems(picked);
    // Thirteen photos are picked and ten kept: the five above and the first five extras. The cut
    // comes before any reading, so the three bad ones use up places too.
    EXPECT_EQ(uploads->selectedPhotoItems().size(), ComposerUploads::photoPickerLimit);
    ASSERT_TRUE(settled());

    static const QRegularExpression photoName(
        QStringLiteral("^photo-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.(png|jpg|jpeg)$"));
    // Five of the eight extra photos fit under the limit.
    ASSERT_EQ(calls.size(), 7);
    // The upload name is made up afresh, and its extension and type follow the bytes; the picked
    // file's own name is not sent.
    EXPECT_TRUE(photoName.match(calls[0].fileName).hasMatch()) << calls[0].fileName.toStdString();
    EXPECT_TRUE(calls[0].fileName.endsWith(QStringLiteral(".png")));
    EXPECT_EQ(calls[0].mimeType, QStringLiteral("image/png"));
    // The second call is photo.jpg, fifth in the selection, because the three between were
    // skipped.
    EXPECT_TRUE(photoName.match(calls[1].fileName).hasMatch()) << calls[1].fileName.toStdString();
    EXPECT_EQ(calls[1].mimeType, QStringLiteral("image/jpeg"));
    EXPECT_EQ(calls[1].data, jpegBytes);
    // Only the photo that could not be loaded writes a line.
    EXPECT_EQ(console, QStringList{QStringLiteral("Photo upload failed.")});
    EXPECT_EQ(attachedIds().size(), 7);
    EXPECT_EQ(attachedIds().first(), QStringLiteral("f1"));
    EXPECT_TRUE(uploads->selectedPhotoItems().isEmpty());
}

TEST_F(ComposerUploadsTest, TheComposerGoingMidUploadEndsTheBatchQuietly)
{
    // The held call is never answered in this test, so the batch has to end through the loss of
    // its owner alone.
    holdUploads = true;
    uploads->attachPastedItems({localFile(QStringLiteral("report.pdf"))}, {pngBytes});
    ASSERT_TRUE(pumpUntil([this] { return calls.size() == 1; }));
    uploads.reset();
    pumpEvents();
    EXPECT_TRUE(attachments.attachments().isEmpty());
    // The pasted image that was next in the batch is not uploaded.
    EXPECT_EQ(calls.size(), 1);
    EXPECT_TRUE(console.isEmpty());
}

// A chosen file is held in memory whole for its upload, so one past the bound
// is refused before it is read; one at the bound is read. Sparse files: the
// disk holds neither.
TEST(ComposerUploadsReading, AChosenFileLargerThanTheBoundIsRefusedUnread)
{
    QTemporaryDir folder;
    // Resizing an empty file sets its length without writing content. The file is closed on
    // return, and the full path is handed back for the reader.
    const auto sparse = [&folder](const QString &name, qint64 size) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
        return file.fileName();
    };
    const QString over = sparse(QStringLiteral("over.bin"), ComposerUploads::maxFileBytes + 1);
    try {
        runTask(ComposerUploads::readFileInBackground(over));
        // Reached only if nothing was thrown; without it a reader that accepted the file would
        // pass the test.
        ADD_FAILURE() << "a file past the bound was read";
    } catch (const ProtectedFileError &error) {
        // The error carries the last part of the path only, though the reader was given the whole
        // path.
        EXPECT_EQ(error.fileName(), QStringLiteral("over.bin"));
    }
    const QString at = sparse(QStringLiteral("at.bin"), ComposerUploads::maxFileBytes);
    // Exactly maxFileBytes must still be read, so the bound itself is allowed and one byte more is
    // not.
    EXPECT_EQ(runTask(ComposerUploads::readFileInBackground(at)).size(), ComposerUploads::maxFileBytes);
}

TEST(ComposerUploadSources, NamesAndTypesOfEachSource)
{
    struct Case
    {
        const char *url;
        const char *name;
        const char *mime;
    };
    // The extension is matched without regard to case, while the name keeps its own. A name with
    // two extensions, a leading dot or no extension gets the general type, and %20 in the URL
    // becomes a space in the name.
    const Case cases[] = {
        {"file:///a/Report.PDF", "Report.PDF", "application/pdf"},
        {"file:///a/archive.tar.gz", "archive.tar.gz", "application/octet-stream"},
        {"file:///a/.hidden", ".hidden", "application/octet-stream"},
        {"file:///a/no-extension", "no-extension", "application/octet-stream"},
        {"file:///a/with%20space.jpg", "with space.jpg", "image/jpeg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        const QUrl url(QString::fromUtf8(c.url));
        EXPECT_EQ(uploadFileName(url), QString::fromUtf8(c.name));
        EXPECT_EQ(uploadMimeType(url), QString::fromUtf8(c.mime));
    }

    // A fixed id makes the names predictable; its lowercase digits come out in uppercase.
    const QUuid id = QUuid::fromString(QStringLiteral("0b5e7c2a-1d4f-4a3b-9c8d-7e6f5a4b3c2d"));
    EXPECT_EQ(pastedImageFileName(id), QStringLiteral("image-0B5E7C2A-1D4F-4A3B-9C8D-7E6F5A4B3C2D.png"));
    EXPECT_EQ(photoFileName(id, QStringLiteral("heic")),
        QStringLiteral("photo-0B5E7C2A-1D4F-4A3B-9C8D-7E6F5A4B3C2D.heic"));

    // Only the bytes are passed in, so the type of a photo can't depend on what its file was
    // called.
    EXPECT_EQ(photoTypeOf(pngBytes),
        (PhotoType{.fileExtension = QStringLiteral("png"), .mimeType = QStringLiteral("image/png")}));
    EXPECT_EQ(photoTypeOf(jpegBytes)->mimeType, QStringLiteral("image/jpeg"));
    // A HEIC photo keeps its own type.
    const QByteArray heic = QByteArray::fromHex("0000001866747970686569630000000068656963");
    const std::optional<PhotoType> heicType = photoTypeOf(heic);
    // Stops before the optional is dereferenced below, which would be undefined without a value.
    ASSERT_TRUE(heicType.has_value());
    // Either MIME name is accepted, but the extension must be "heic" in both cases.
    EXPECT_TRUE(heicType->mimeType == u"image/heic" || heicType->mimeType == u"image/heif")
        << heicType->mimeType.toStdString();
    EXPECT_EQ(heicType->fileExtension, QStringLiteral("heic"));
    EXPECT_FALSE(photoTypeOf(QByteArrayLiteral("plain words")).has_value());
    // Empty data has no type, like text; this is why the batch above passes over empty.png.
    EXPECT_FALSE(photoTypeOf(QByteArray()).has_value());
}

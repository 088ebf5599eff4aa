/*
 * Tests the panels through which files and photos reach a composer's uploads. A test sets userId,
 * builds the uploads for it and opens a real QFileDialog over the window; pick then accepts a file
 * in it. The inherited fixture supplies the file contents and lists each upload in calls, so a
 * test waits for it to settle and then reads name, type and bytes.
 */
#include "ui/composer/ComposerAttachChoosers.h"

#include "tests/viewmodels/composer/ComposerUploadsFixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>

#include <gtest/gtest.h>

namespace quorell {
namespace {

class ComposerAttachChoosersTest : public test::ComposerUploadsTest
{
protected:
    ComposerAttachChoosersTest()
    {
        window.resize(400, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Deletes panels a test has left behind while the window and the base fixture still exist.
    // findChildren returns its own list, so deleting its entries doesn't disturb the loop.
    ~ComposerAttachChoosersTest() override
    {
        for (QFileDialog *dialog : window.findChildren<QFileDialog *>())
            delete dialog;
    }

    // A real file in the temporary folder, read through the fixture's script.
    QString pickable(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(folder.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The same bytes are kept twice: on disk, because the dialog checks that the chosen file
        // exists, and here under the same path for the upload to read.
        files.insert(path, bytes);
        return path;
    }

    // The directory is set first, because only the bare file name is selected. QFileDialog::accept
    // is protected, so the call goes through QDialog, where it is public, and virtual dispatch
    // still reaches the dialog's own version.
    static void pick(QFileDialog &dialog, const QString &path)
    {
        dialog.setDirectory(QFileInfo(path).absolutePath());
        dialog.selectFile(QFileInfo(path).fileName());
        // QFileDialog's own accept checks the selection, as OK does.
        static_cast<QDialog &>(dialog).accept();
    }

    QWidget window;
    QTemporaryDir folder;
};

TEST_F(ComposerAttachChoosersTest, ChosenFilesGoUpOnlyWhileTheComposerOfTheirAccountLives)
{
    // The account is changed before makeUploads, so the uploads are built for the signed-out
    // state; the same order brings the account back below.
    userId.reset();
    makeUploads();
    EXPECT_EQ(chooseFiles(&window, *uploads), nullptr) << "no panel while signed out";
    EXPECT_TRUE(window.findChildren<QFileDialog *>().isEmpty());

    userId = QStringLiteral("uid-1");
    makeUploads();
    const QString notes = pickable(QStringLiteral("notes.txt"), QByteArrayLiteral("words"));
    QFileDialog *panel = chooseFiles(&window, *uploads);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_FALSE(panel->testOption(QFileDialog::ShowDirsOnly));
    pick(*panel, notes);
    ASSERT_TRUE(settled());
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].fileName, QStringLiteral("notes.txt"));
    EXPECT_EQ(calls[0].mimeType, QStringLiteral("text/plain"));
    EXPECT_EQ(calls[0].data, QByteArrayLiteral("words"));

    // Cancel does nothing.
    panel = chooseFiles(&window, *uploads);
    panel->reject();
    // Lets anything the panel posted on closing run first, so an unchanged count really means no
    // upload.
    test::pumpEvents();
    EXPECT_EQ(calls.size(), 1);

    // The composer went with its account while the panel was open: the
    // files chosen go up for nobody.
    panel = chooseFiles(&window, *uploads);
    // The panel belongs to the window and outlives the uploads, so accepting it has to notice that
    // its target is gone and not touch it.
    uploads.reset();
    pick(*panel, notes);
    test::pumpEvents();
    EXPECT_EQ(calls.size(), 1);
    EXPECT_FALSE(attachments.isUploading());
}

TEST_F(ComposerAttachChoosersTest, PickedPhotosBecomeTheSelectionAndGoUp)
{
    const QString photo = pickable(QStringLiteral("beach.png"), test::pngBytes);
    QFileDialog *picker = choosePhotos(&window, *uploads);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->fileMode(), QFileDialog::ExistingFiles);
    ASSERT_FALSE(picker->nameFilters().isEmpty());
    // The first filter is the one a dialog starts with, so these photos can be picked without
    // switching filters.
    EXPECT_TRUE(picker->nameFilters().first().contains(QStringLiteral("*.heic")));
    pick(*picker, photo);
    // Read before anything is pumped: the selection is set as the panel is accepted and is emptied
    // again once the upload has settled.
    EXPECT_EQ(uploads->selectedPhotoItems(), QStringList{photo});
    ASSERT_TRUE(settled());
    ASSERT_EQ(calls.size(), 1);
    // The upload goes out under a generated name instead of beach.png, while the type still
    // matches the PNG bytes.
    EXPECT_TRUE(calls[0].fileName.startsWith(QStringLiteral("photo-")));
    EXPECT_EQ(calls[0].mimeType, QStringLiteral("image/png"));
    EXPECT_TRUE(uploads->selectedPhotoItems().isEmpty());
}

} // namespace
} // namespace quorell

// The asset creation sheet over a window against the fake backend: the form
// a person fills, the file dialog, a large upload's progress with its cancel,
// the retry mode it leaves, and closing that waits while a run works.

#include "ui/assets/AssetCreationSheet.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/FileDialogTyping.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/assets/AssetCreationFixture.h"
#include "tools/fakebackend/Gate.h"
#include "ui/design/FormTextField.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Drives the creation sheet with real clicks and key presses over a shown window and reads the
// result from its widgets and its model. A test first says which threads and upload limits the
// backend serves, then calls openSheet, which returns once the sheet is on screen and the
// capabilities are in. Uploads are frozen by holding the chunk route before Confirm is clicked, so
// the state in mid-run can be looked at for as long as needed. The sheet is held through a
// QPointer, which turns null when the sheet is destroyed, whether by closing or by a test's own
// delete.
class AssetCreationSheetTest : public test::AssetCreationFixture
{
protected:
    void SetUp() override
    {
        AssetCreationFixture::SetUp();
        window.resize(900, 760);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // The sheet is a child of the window, which outlives TearDown, so it is deleted here
        // before the base fixture goes. A sheet that has already closed leaves the pointer null,
        // and deleting null does nothing.
        delete sheet.data();
        AssetCreationFixture::TearDown();
    }

    void openSheet()
    {
        // Counted before the sheet exists, so a request the sheet sends while opening is new
        // against this number.
        const int asked = requestsTo("GET", "/asset-upload-capabilities");
        sheet = new AssetCreationSheet(dependencies(), inputs(), &window);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        waitForCapabilities(sheet->model(), asked);
    }

    // Returns a value, so it can't use ASSERT: a missing child is recorded as a failure with its
    // name, and the caller gets null.
    template <typename W>
    W *named(const char *name) const
    {
        W *found = sheet->findChild<W *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    // Matches the whole text of a label that is really visible; a label that is built but hidden
    // doesn't count.
    bool shows(const QString &text) const
    {
        for (const QLabel *label : sheet->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == text)
                return true;
        }
        return false;
    }

    // Members are destroyed in reverse order, so the theme is there before the window and outlasts
    // it.
    const test::AppTheme theme;
    QWidget window;
    QPointer<AssetCreationSheet> sheet;
};

} // namespace

TEST_F(AssetCreationSheetTest, APersonFillsTheFormUploadsALargeFileAndCancelsIntoRetryMode)
{
    threads = {Thread{.id = u"t1"_qs, .title = u"Roadmap"_qs}};
    // The file used below has 600 × 1024 = 614,400 bytes: more than the 262,144 given here, and
    // well under the 20 MB the sheet quotes.
    serveCapabilities(capabilities(256 * 1024, true, 20 * mebibyte));
    openSheet();
    auto *confirm = named<QPushButton>("asset-creation-confirm");
    auto *chooseFile = named<QPushButton>("asset-creation-choose-file");
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->windowTitle(), u"New Asset"_qs);
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_EQ(chooseFile->text(), u"Choose File…"_qs);
    EXPECT_TRUE(shows(u"Up to 20 MB. The file's name isn't encrypted, so keep anything sensitive out of it."_qs));
    test::grabAndSave(*sheet, u"AssetCreationSheet-empty"_qs);

    QTest::keyClicks(named<FormTextField>("asset-creation-title")->editor(), u"Launch deck"_qs);
    auto *thread = named<QComboBox>("asset-creation-thread");
    ASSERT_TRUE(thread->isVisible());
    EXPECT_EQ(thread->currentText(), u"Choose a thread"_qs);
    thread->setFocus();
    // The box still shows its prompt and there is one thread to pick, so a single Down lands on
    // t1.
    QTest::keyClick(thread, Qt::Key_Down);
    EXPECT_EQ(sheet->model().selectedThreadId(), u"t1"_qs);

    QTest::mouseClick(chooseFile, Qt::LeftButton);
    const QString path = fileWith(u"Launch.bin"_qs, QByteArray(600 * 1024, 'z'));
    test::typeIntoFileDialog(*sheet, u"asset-file-chooser"_qs, path);
    // The button takes the file's name once the import is through, which is later than the typing,
    // hence the wait.
    ASSERT_TRUE(test::pumpUntil([&] { return chooseFile->text() == u"Launch.bin"_qs; }));
    // The typed title stays; the file's name, Launch, doesn't replace it.
    EXPECT_EQ(sheet->model().title(), u"Launch deck"_qs);
    EXPECT_TRUE(confirm->isEnabled());

    // The hold must be in place before Confirm is clicked, or the first chunk could be answered
    // before the checks on the running upload.
    const std::shared_ptr<fake::Gate> chunk = backend.on("PUT", fake::UploadSessionRoutes::chunkPattern).hold();
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return chunk->hasArrived(); }));
    auto *progress = named<QProgressBar>("asset-upload-progress");
    auto *cancelUpload = named<QPushButton>("asset-upload-cancel");
    // Waits for the range of 1000 as well as for the bar, since a visible bar may not have its
    // final range yet.
    ASSERT_TRUE(test::pumpUntil([&] { return progress->isVisible() && progress->maximum() == 1000; }));
    EXPECT_TRUE(cancelUpload->isVisible());
    // Sizes are in decimal units: 614,400 bytes read as 614 KB. No chunk has been answered, so the
    // sent part is still zero.
    EXPECT_TRUE(shows(u"Uploading… Zero KB of 614 KB"_qs));
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_FALSE(chooseFile->isEnabled());
    // Escape waits while the upload runs.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
    test::grabAndSave(*sheet, u"AssetCreationSheet-uploading"_qs);

    QTest::mouseClick(cancelUpload, Qt::LeftButton);
    // Cancelling goes on after the click. The phase and the abort are tracked apart, so both must
    // have settled before the retry state is read.
    ASSERT_TRUE(
        test::pumpUntil([&] { return sheet->model().phase() == ActionPhase::idle && !sheet->model().isAborting(); }));
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(shows(u"Retry Upload"_qs));
    EXPECT_TRUE(shows(u"The asset was created but its file didn't upload. Choose Retry Upload to finish."_qs));
    // The asset already exists in retry mode, so its title is locked while another file may still
    // be chosen.
    EXPECT_FALSE(named<FormTextField>("asset-creation-title")->isEnabled());
    EXPECT_TRUE(chooseFile->isEnabled());
    test::grabAndSave(*sheet, u"AssetCreationSheet-retry"_qs);
    // Answers the chunk only after the cancel, so a late success arrives for a run that has
    // already stopped.
    chunk->release(fake::Reply::json(QJsonObject(), 200));

    QTest::keyClick(sheet, Qt::Key_Escape);
    // The same key that was ignored during the upload now closes the sheet; the pointer turns null
    // only when it is destroyed.
    ASSERT_TRUE(test::pumpUntil([&] { return sheet.isNull(); }));
    EXPECT_TRUE(created.isEmpty());
}

// The window goes while a large file uploads: the sheet goes with it, the run
// stops and the session's uploaded part is removed.
TEST_F(AssetCreationSheetTest, ASheetDeletedMidUploadStopsTheRunAndRemovesTheSession)
{
    serveCapabilities(capabilities(256 * 1024, true, 20 * mebibyte));
    openSheet();
    // This reference comes from the sheet, so nothing may use it after the delete below.
    AssetCreationModel &model = sheet->model();
    model.setTitle(u"Plan"_qs);
    model.setSelectedThreadId(u"t1"_qs);
    model.importFile({fileWith(u"Plan.bin"_qs, QByteArray(600 * 1024, 'x'))});
    const std::shared_ptr<fake::Gate> chunk = backend.on("PUT", fake::UploadSessionRoutes::chunkPattern).hold();
    QTest::mouseClick(named<QPushButton>("asset-creation-confirm"), Qt::LeftButton);
    // Both are needed before the delete: a chunk on its way, and a known session for the abort to
    // name.
    ASSERT_TRUE(test::pumpUntil([&] { return chunk->hasArrived() && model.lastSessionId(); }));

    delete sheet.data();
    // The abort has to reach the backend although the sheet that started the upload is gone.
    ASSERT_TRUE(test::pumpUntil([&] { return requestsTo("POST", "/abort") == 1; }));
    // A late success must not revive the run: after the events are pumped there is still no
    // completing request and no created asset.
    chunk->release(fake::Reply::json(QJsonObject(), 200));
    test::pumpEvents();
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(requestsTo("POST", "/complete"), 0);
}

} // namespace quorell

#include "base/text/ByteCountFormatter.h"
#include "models/assets/AssetFile.h"
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/AssetDetailScrolling.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class AssetPreviewRoad : public testing::TestWithParam<QSize>
{};

const QString assetPreviewBannerTitle = QStringLiteral("Downloading interview-transcript.txt");

// The interview's transcript, as the held download finally sends it, in a few
// paced parts so the banner shows its progress.
fake::Reply assetPreviewTranscript()
{
    const QByteArray line = "Interviewer: What slowed the team down this quarter? Guest: Handing work between tools.\n";
    QByteArray body;
    while (body.size() < 512 * 1024)
        body += line;
    fake::Reply reply = fake::Reply::text({}, "application/octet-stream");
    const qsizetype step = body.size() / 4;
    for (int i = 0; i < 4; ++i)
        reply.parts.append(
            fake::Reply::Part{.delay = i == 0 ? 0ms : 50ms, .data = body.mid(i * step, i == 3 ? -1 : step)});
    return reply;
}

// Selects an asset in the library by its title, as a click on its card or row.
testing::AssertionResult selectAsset(Person &person, const QString &title)
{
    if (!person.waitUntil([&] { return person.seesText(title); }, QStringLiteral("to see ") + title))
        return testing::AssertionFailure() << "no asset " << title.toStdString();
    return person.click(title);
}

// A person selects an asset and presses Space: its file opens in the app's own
// preview, never in another program. A file stored in the chunked format shows
// the download banner while it arrives, and Cancel there stops it quietly.
TEST_P(AssetPreviewRoad, APersonPreviewsAnAssetsFileInTheApp)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-preview-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(person.click(QStringLiteral("Assets")));

    // A plain file downloads in one piece and shows at once.
    ASSERT_TRUE(selectAsset(person, QStringLiteral("Launch checklist")));
    person.press(Qt::Key_Space);
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Press kit sent")));
    EXPECT_TRUE(QApplication::activeModalWidget()) << "the preview stands over the library";
    person.look(QStringLiteral("checklist-preview"));
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesTextContaining(QStringLiteral("Press kit sent")); },
        QStringLiteral("the preview closed")));

    // The chunked transcript: the banner names it until the file is in.
    std::shared_ptr<fake::Gate> held = app.backend().on("GET", "/api/v1/assets/{id}/download").hold();
    ASSERT_TRUE(selectAsset(person, QStringLiteral("Customer interview notes")));
    person.press(Qt::Key_Space);
    ASSERT_TRUE(person.waitToSee(assetPreviewBannerTitle));
    ASSERT_TRUE(person.waitUntil([&] { return held->hasArrived(); }, QStringLiteral("the download asked for")));
    EXPECT_EQ(held->request().header("X-Quorell-Payload-Formats"), "chunked-aead-v1");
    EXPECT_TRUE(person.seesText(QStringLiteral("Cancel")));
    person.look(QStringLiteral("downloading"));
    held->release(assetPreviewTranscript());
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Handing work between tools.")));
    EXPECT_FALSE(person.seesText(assetPreviewBannerTitle)) << "the banner went with the download";
    person.look(QStringLiteral("transcript-preview"));
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesTextContaining(QStringLiteral("Handing work")); },
        QStringLiteral("the preview closed")));

    // Cancel in the banner: it goes at once, and nothing fails on screen.
    std::shared_ptr<fake::Gate> heldAgain = app.backend().on("GET", "/api/v1/assets/{id}/download").hold();
    person.press(Qt::Key_Space);
    ASSERT_TRUE(person.waitToSee(assetPreviewBannerTitle));
    ASSERT_TRUE(person.click(QStringLiteral("Cancel")));
    ASSERT_TRUE(
        person.waitUntil([&] { return !person.seesText(assetPreviewBannerTitle); }, QStringLiteral("the banner gone")));
    heldAgain->release(assetPreviewTranscript());
    EXPECT_FALSE(person.seesTextContaining(QStringLiteral("Couldn't preview")));
    EXPECT_FALSE(person.seesTextContaining(QStringLiteral("Handing work"))) << "a cancelled file never shows";
    person.look(QStringLiteral("cancelled"));
}

// The save dialog of a download, a window of its own.
QFileDialog *assetPreviewSaveDialog()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QFileDialog *>(top);
        if (dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// A person downloads the planning board's picture from its detail: the save
// dialog opens in their Downloads folder, and the size the detail lists for
// the file is the size of the file they saved.
TEST_P(AssetPreviewRoad, APersonDownloadsAFileIntoTheirDownloadsFolder)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-download-road"));
    ASSERT_TRUE(QDir::home().mkpath(QStringLiteral("Downloads")));
    const QDir downloads(QDir::home().filePath(QStringLiteral("Downloads")));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    ASSERT_TRUE(selectAsset(person, QStringLiteral("Planning board layout")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Propose for Review")));

    QWidget *more = nullptr;
    for (QWidget *named : person.seenNamed(QStringLiteral("More")))
        more = Person::around(named, QStringLiteral("asset-inspector")) ? named : more;
    ASSERT_TRUE(more) << "the inspector's More";
    ASSERT_TRUE(person.choose(more, QStringLiteral("Download\u2026")));
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(person.waitUntil([&] { return (dialog = assetPreviewSaveDialog()) != nullptr; },
        QStringLiteral("the save dialog")));
    // Saving anywhere else would write outside the session.
    ASSERT_EQ(QDir(dialog->directory()).canonicalPath(), downloads.canonicalPath())
        << "it opened in " << dialog->directory().absolutePath().toStdString();
    person.look(QStringLiteral("save-dialog"));
    const QList<QWidget *> save = person.seenWithTextInside(*dialog, QStringLiteral("Save"));
    ASSERT_EQ(save.size(), 1);
    ASSERT_TRUE(person.click(save.first()));

    const QFileInfo saved(downloads.filePath(QStringLiteral("board.png")));
    ASSERT_TRUE(person.waitUntil([&] { return QFileInfo(saved.absoluteFilePath()).size() > 0; },
        QStringLiteral("the picture saved")));
    ASSERT_TRUE(person.waitUntil([&] { return bool(scrollAssetDetailTo(person, QStringLiteral("board.png"))); },
        QStringLiteral("the picture among the files")));
    const QString savedSize = AssetFile::sizeFormatter().text(QFileInfo(saved.absoluteFilePath()).size());
    EXPECT_TRUE(person.seesText(savedSize)) << "the detail lists board.png at " << savedSize.toStdString();
    person.look(QStringLiteral("saved"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetPreviewRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e

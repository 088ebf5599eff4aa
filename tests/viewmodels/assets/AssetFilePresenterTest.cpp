// The file presenter over the real asset service, downloader and client
// against the fake backend, placing files in a temporary folder of its own:
// what it shows, what it says, and that nothing stays behind.

#include "viewmodels/assets/AssetFilePresenter.h"

#include "base/async/TaskHandle.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetFile.h"
#include "platform/files/TemporaryAssetFiles.h"
#include "services/assets/AssetLibraryService.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Not empty, because an empty download counts as a failure, and 3000 bytes divide evenly into the
// three parts of 1000 that the paced reply sends.
const QByteArray presenterTestBody = QByteArray(3000, 'x');

// With the defaults the listed size is the 3000 bytes the fake serves and no payload format is
// set, so no banner appears. A test that needs a banner passes chunked-aead-v1.
AssetFile presenterTestFile(const QString &id, const QString &name, std::optional<QString> payloadFormat = {},
    qint64 size = presenterTestBody.size())
{
    AssetFile file;
    file.id = id;
    // The same id as presenterTestAsset() gives, so that file and asset belong together in every
    // test.
    file.assetId = u"a1"_qs;
    file.fileName = name;
    file.sizeBytes = size;
    file.payloadFormat = std::move(payloadFormat);
    return file;
}

Asset presenterTestAsset(const QString &title = u"Launch plan"_qs)
{
    Asset asset;
    asset.id = u"a1"_qs;
    asset.title = title;
    return asset;
}

// Uses the model's own toJson(), so the listing stays in step with the fields AssetFile writes.
QJsonArray presenterTestListing(const QList<AssetFile> &files)
{
    QJsonArray array;
    for (const AssetFile &file : files)
        array.append(file.toJson());
    return array;
}

// The body in parts some milliseconds apart, so the client reads each on its own.
fake::Reply presenterPacedBody(const QByteArray &body, int parts)
{
    fake::Reply reply = fake::Reply::text({}, "application/octet-stream");
    // Integer division, so a remainder can be left over. With 10 bytes in 3 parts the step is 3:
    // the parts start at 0, 3 and 6, and the last one takes the 4 bytes up to the end because its
    // length is -1.
    const qsizetype step = body.size() / parts;
    for (int i = 0; i < parts; ++i) {
        const qsizetype from = i * step;
        reply.parts.append(fake::Reply::Part{.delay = std::chrono::milliseconds(i == 0 ? 0 : 30),
            .data = body.mid(from, i == parts - 1 ? -1 : step)});
    }
    return reply;
}

// Wires a presenter to a real service and downloader over the fake backend and records its banner
// states. Work started with start() and replies held with holdDownload() are remembered, so that
// TearDown() can end them even when a test stops halfway at a failed ASSERT.
class AssetFilePresenterTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // A failed ASSERT leaves SetUp() here, before any path is taken from a folder that does
        // not exist.
        ASSERT_TRUE(temporary.isValid());
        // The downloader gets the same temporary folder as the presenter, so whatever either of
        // them leaves behind stays within reach of filesUnderRoot() and goes with the folder.
        downloader = downloaderInto(temporary.path());
        service = std::make_unique<AssetLibraryService>(*client, *downloader);
        // The free space is asked through a callback that reads the field at the time of the call,
        // so a test can set availableSpace after the presenter was made.
        presenter = std::make_unique<AssetFilePresenter>(AssetFilePresenter::Dependencies{
            .service = *service,
            .downloader = *downloader,
            .announcer = announcer,
            .temporaryFolder = temporary.path(),
            .availableSpace = [this] { return availableSpace; },
        });
        // Keeps the history of the banner: each change of the download field appends the state at
        // that moment, and an empty entry means that the banner was hidden. Other fields are left
        // out so that positions in the list can be checked.
        QObject::connect(presenter.get(), &AssetFilePresenter::changed, [this](AssetFilePresenter::Field field) {
            if (field == AssetFilePresenter::Field::download)
                downloads.append(presenter->download());
        });
    }

    // The order matters: first the held replies are let go, then each task is cancelled and run to
    // its end, and only then does the presenter go. A download still waiting at a gate could
    // otherwise keep its task from finishing.
    void TearDown() override
    {
        for (const std::shared_ptr<fake::Gate> &gate : gates)
            gate->release(fake::Reply::empty(404));
        for (const TaskHandle &task : tasks) {
            task.cancel();
            runTask(task.finished());
        }
        // Does nothing in the tests that already released the presenter themselves.
        presenter.reset();
        // Gives work that was posted to the event loop a chance to run while the service,
        // downloader and folder still exist.
        pumpEvents();
    }

    // Answers for any asset id and for any number of requests. The failure cases call it once per
    // round and rely on the newest listing being the one served.
    void serveFiles(const QList<AssetFile> &files)
    {
        backend.on("GET", "/api/v1/assets/{id}/files").always(fake::Reply::json(presenterTestListing(files)));
    }

    // Runs an operation beside the test instead of waiting for it as runTask() does, so the test
    // can act while a download is under way. The handle is kept for TearDown().
    TaskHandle start(std::function<QCoro::Task<void>(CancellationToken)> operation)
    {
        TaskHandle task = startTaskNow(std::move(operation));
        tasks.append(task);
        return task;
    }

    // Has to be called before the download starts. The request then waits at the gate until the
    // test releases a reply, and hasArrived() tells when it got there.
    std::shared_ptr<fake::Gate> holdDownload()
    {
        std::shared_ptr<fake::Gate> gate = backend.on("GET", "/api/v1/assets/{id}/download").hold();
        gates.append(gate);
        return gate;
    }

    QString root() const { return TemporaryAssetFiles::assetFilesFolder(temporary.path()); }

    // Every file under the root, relative to it.
    QStringList filesUnderRoot() const
    {
        QStringList files;
        // Hidden and system entries are included so that a leftover with a leading dot is counted
        // too. A root that was never created simply gives an empty list.
        QDirIterator it(root(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(root()).relativeFilePath(it.next()));
        return files;
    }

    // Declared first, so it is destroyed last and the folder outlives everything that works in it.
    QTemporaryDir temporary;
    std::unique_ptr<APIDownloader> downloader;
    std::unique_ptr<AssetLibraryService> service;
    RecordingAnnouncer announcer;
    // Empty means that the free space is unknown. Only the test of the failure lines sets a
    // number.
    std::optional<qint64> availableSpace;
    std::unique_ptr<AssetFilePresenter> presenter;
    QList<std::optional<AssetDownloadState>> downloads;
    QList<TaskHandle> tasks;
    QList<std::shared_ptr<fake::Gate>> gates;
};

} // namespace

// Follows one file through its whole life: listed, downloaded, placed, shown, closed and reset.
// The checks on the disk after each step show which call removes what.
TEST_F(AssetFilePresenterTest, PlacesAWholeDownloadPrivatelyAndRemovesItWhenThePreviewCloses)
{
    // The listed name carries a folder. Only its last part, notes.md, may be used on disk, as
    // checked below.
    serveFiles({presenterTestFile(u"f1"_qs, u"drafts/notes.md"_qs)});
    backend.on("GET", "/api/v1/assets/{id}/download").always(fake::Reply::text(presenterTestBody));

    runTask(presenter->previewAsset(presenterTestAsset()));

    ASSERT_TRUE(presenter->previewURL());
    const QFileInfo placed(*presenter->previewURL());
    EXPECT_EQ(placed.fileName(), u"notes.md"_qs);
    // The layout is root, then the presenter's session folder, then a folder for this one preview,
    // then the file.
    EXPECT_EQ(QFileInfo(placed.path()).path(), presenter->sessionDirectory());
    EXPECT_EQ(QFileInfo(presenter->sessionDirectory()).path(), root());
    // The mask 0x7777 keeps the read, write and execute bits of owner, user, group and others. Qt
    // reports the current user's rights beside the owner's, so 0600 on disk reads as 0x6600, and
    // any bit for group or others would break the equality.
    EXPECT_EQ(placed.permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // The folder also needs the execute bit to be entered, so 0700 on disk reads as 0x7700.
    EXPECT_EQ(QFileInfo(placed.path()).permissions() & 0x7777,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    QFile content(placed.filePath());
    ASSERT_TRUE(content.open(QIODevice::ReadOnly));
    EXPECT_EQ(content.readAll(), presenterTestBody);
    // The downloader's own folder went once the file moved; only the placed file is left.
    EXPECT_EQ(filesUnderRoot().size(), 1);
    // The download request names the format the client can take even though this file lists none.
    EXPECT_EQ(backend.requests().last().header("X-Quorell-Payload-Formats"), "chunked-aead-v1");
    // A file without the chunked format brings up no banner and says nothing.
    EXPECT_TRUE(downloads.isEmpty());
    EXPECT_TRUE(announcer.texts().isEmpty());
    EXPECT_FALSE(presenter->errorMessage());

    // Setting the address that is already shown is not a close, so the file has to stay.
    presenter->setPreviewURL(presenter->previewURL());
    EXPECT_TRUE(placed.exists());
    // An empty address is how a closed preview is reported. The file's own folder has to go with
    // it, not just the file.
    presenter->setPreviewURL(std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(placed.path()));
    presenter->reset();
    EXPECT_FALSE(QFileInfo::exists(presenter->sessionDirectory()));
    // Looks for folders as well, because filesUnderRoot() lists files only and would miss an empty
    // session folder.
    EXPECT_EQ(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Previews the very same file twice, so the names are equal and only the folder can tell the two
// apart.
TEST_F(AssetFilePresenterTest, ANewPreviewReplacesTheOldOneInAFolderOfItsOwn)
{
    const AssetFile file = presenterTestFile(u"f1"_qs, u"notes.md"_qs);
    backend.on("GET", "/api/v1/assets/{id}/download").always(fake::Reply::text(presenterTestBody));

    runTask(presenter->previewFile(presenterTestAsset(), file));
    // Falls back to an empty string, so a preview that failed shows up in the checks below and
    // does not read an empty optional.
    const QString first = presenter->previewURL().value_or(QString());
    runTask(presenter->previewFile(presenterTestAsset(), file));
    const QString second = presenter->previewURL().value_or(QString());

    EXPECT_NE(QFileInfo(first).path(), QFileInfo(second).path());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(first).path()));
    EXPECT_TRUE(QFileInfo::exists(second));
}

TEST_F(AssetFilePresenterTest, AChunkedFileShowsEveryReportAndEndsTheBannerWithTheDownload)
{
    // The listed 100 bytes differ on purpose from the 3000 that are sent, so the test can tell
    // whether a total came from the listing or from the reply.
    const AssetFile file = presenterTestFile(u"f1"_qs, u"deck.pptx"_qs, u"chunked-aead-v1"_qs, 100);
    backend.on("GET", "/api/v1/assets/{id}/download").always(presenterPacedBody(presenterTestBody, 3));

    runTask(presenter->previewFile(presenterTestAsset(), file));

    // Three is the least: the start, the final report and the hidden banner. How many reports lie
    // between depends on how the body is read, so no exact count is set, and the index size() - 2
    // below is valid.
    ASSERT_GE(downloads.size(), 3);
    // It starts at the listed size and then follows what the reply announces.
    ASSERT_TRUE(downloads.first());
    EXPECT_EQ(downloads.first()->fileName, u"deck.pptx"_qs);
    EXPECT_EQ(downloads.first()->received, 0);
    EXPECT_EQ(downloads.first()->total, 100);
    // The last entry but one is the final report, 3000 of 3000. The entry after it is the empty
    // one that hides the banner.
    ASSERT_TRUE(downloads[downloads.size() - 2]);
    EXPECT_EQ(downloads[downloads.size() - 2]->received, presenterTestBody.size());
    EXPECT_EQ(downloads[downloads.size() - 2]->total, presenterTestBody.size());
    // Skips the first entry, which is the one compared with, and the last, which is empty. One id
    // throughout means that a single banner is updated, not replaced.
    for (qsizetype i = 1; i + 1 < downloads.size(); ++i)
        EXPECT_EQ(downloads[i]->id, downloads.first()->id);
    EXPECT_FALSE(downloads.last());
    // Only the start is announced. Neither the progress nor the successful end adds a line.
    EXPECT_EQ(announcer.texts(), QStringList{u"Downloading deck.pptx"_qs});
    EXPECT_TRUE(presenter->previewURL());
    EXPECT_EQ(backend.requests().last().header("X-Quorell-Payload-Formats"), "chunked-aead-v1");
}

TEST_F(AssetFilePresenterTest, CancelInTheBannerHidesItAtOnceAndLeavesNoMessageOrFile)
{
    const AssetFile file = presenterTestFile(u"f1"_qs, u"deck.pptx"_qs, u"chunked-aead-v1"_qs);
    const std::shared_ptr<fake::Gate> gate = holdDownload();
    const TaskHandle task = start(
        [&](CancellationToken token) { return presenter->previewFile(presenterTestAsset(), file, std::move(token)); });
    // Waits until the request is at the backend, so the cancel meets a download that is truly
    // under way and a banner that is showing.
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    ASSERT_TRUE(presenter->download());

    // As the page does: its task first, then the presenter.
    task.cancel();
    presenter->cancelDownload();
    // Checked before the event loop runs again: the banner goes within the call itself and does
    // not wait for the task to wind down.
    EXPECT_FALSE(presenter->download());
    // A second cancel with no banner left must do nothing. The announcements below would otherwise
    // hold the cancelled line twice.
    presenter->cancelDownload();
    // The message and the folder are judged only after the task has ended, since it could still
    // touch both while unwinding.
    runTask(task.finished());

    EXPECT_EQ(announcer.texts(), (QStringList{u"Downloading deck.pptx"_qs, u"Download of deck.pptx cancelled"_qs}));
    EXPECT_FALSE(presenter->errorMessage());
    EXPECT_FALSE(presenter->previewURL());
    EXPECT_EQ(filesUnderRoot(), QStringList());
}

TEST_F(AssetFilePresenterTest, AnOlderPreviewThatFinishesLateRemovesWhatItPlacedAndShowsNothing)
{
    const AssetFile fileA = presenterTestFile(u"fa"_qs, u"a.txt"_qs);
    const AssetFile fileB = presenterTestFile(u"fb"_qs, u"b.txt"_qs);
    const std::shared_ptr<fake::Gate> gateA = holdDownload();
    const TaskHandle taskA = start(
        [&](CancellationToken token) { return presenter->previewFile(presenterTestAsset(), fileA, std::move(token)); });
    // Preview A must have reached its gate before the next reply is registered, or A could be
    // given the answer meant for B.
    ASSERT_TRUE(pumpUntil([&] { return gateA->hasArrived(); }));

    // Answers the requests from here on, while A stays held. B is listed with 3000 bytes and gets
    // 3, which the preview accepts.
    backend.on("GET", "/api/v1/assets/{id}/download").always(fake::Reply::text("bee"));
    runTask(presenter->previewFile(presenterTestAsset(), fileB));
    ASSERT_TRUE(presenter->previewURL());
    EXPECT_EQ(QFileInfo(*presenter->previewURL()).fileName(), u"b.txt"_qs);

    // A now succeeds with a full body although B is showing. It has to notice that it was
    // replaced, remove its own file and leave the address alone.
    gateA->release(fake::Reply::text(presenterTestBody));
    runTask(taskA.finished());
    EXPECT_EQ(QFileInfo(*presenter->previewURL()).fileName(), u"b.txt"_qs);
    EXPECT_FALSE(presenter->errorMessage());
    // The one file left is b.txt, so nothing of A remains.
    EXPECT_EQ(filesUnderRoot().size(), 1);
}

TEST_F(AssetFilePresenterTest, ADownloadThatEndsAfterThePresenterWentLeavesNoFile)
{
    // The presenter goes with its account's content while the file is on its
    // way: the decrypted file must not stay behind for whoever comes next.
    const AssetFile file = presenterTestFile(u"f1"_qs, u"deck.pptx"_qs, u"chunked-aead-v1"_qs);
    const std::shared_ptr<fake::Gate> gate = holdDownload();
    const TaskHandle task = start(
        [&](CancellationToken token) { return presenter->previewFile(presenterTestAsset(), file, std::move(token)); });
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    // Counted once the download has arrived, so any further request made after the presenter is
    // gone would raise the number.
    const qsizetype asked = backend.requests().size();

    // The task is not cancelled here. The download therefore ends in success, and the operation
    // itself has to find its presenter gone and drop the file.
    presenter.reset();
    gate->release(fake::Reply::text(presenterTestBody));
    runTask(task.finished());

    EXPECT_EQ(filesUnderRoot(), QStringList());
    EXPECT_EQ(backend.requests().size(), asked) << "nothing is asked again";
}

TEST_F(AssetFilePresenterTest, EachFailureIsOneLineNamingTheAssetOrFile)
{
    using Operation = std::function<QCoro::Task<void>(AssetFilePresenter &)>;
    // The listed size is 0, which fits any free space, so this case gets as far as the download
    // and fails on its empty body.
    const AssetFile empty = presenterTestFile(u"f0"_qs, u"empty.txt"_qs, std::nullopt, 0);
    const AssetFile big = presenterTestFile(u"f2"_qs, u"big.mov"_qs, std::nullopt, 5000);
    const Operation previewAsset = [](AssetFilePresenter &p) { return p.previewAsset(presenterTestAsset()); };
    const Operation exportAsset = [](AssetFilePresenter &p) { return p.exportAsset(presenterTestAsset(u""_qs)); };
    // When the listing is empty, the line names the asset. A preview that has picked a file names
    // that file, as with empty.txt, while the export names the asset even for a file that does not
    // fit. An empty title is put in as it is, which leaves the space before the full stop.
    const struct
    {
        const char *what;
        QList<AssetFile> listed;
        Operation operation;
        QString message;
    } cases[] = {
        {"no files to preview", {}, previewAsset,
            u"Couldn't preview Launch plan. This asset has no downloadable files."_qs},
        {"no files to export, the empty title as it is", {}, exportAsset,
            u"Couldn't download . This asset has no downloadable files."_qs},
        {"an empty download", {empty}, previewAsset, u"Couldn't preview empty.txt. The downloaded file was empty."_qs},
        {"a file as large as the free space", {big}, exportAsset,
            u"Couldn't download . There isn't enough free space on this device for this file."_qs},
    };
    // Exactly the size of big.mov: 5000 bytes free are not enough for a file of 5000, so equality
    // counts as too little.
    availableSpace = 5000;
    backend.on("GET", "/api/v1/assets/{id}/download").always(fake::Reply::text({}, "application/octet-stream"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared in each round, so the check after the loop sees the requests of the last case
        // alone, the file that does not fit.
        backend.clearRequests();
        serveFiles(c.listed);
        // One presenter serves all the cases, so each operation also has to replace the message
        // left by the one before.
        runTask(c.operation(*presenter));
        EXPECT_EQ(presenter->errorMessage(), c.message);
        EXPECT_FALSE(presenter->previewURL());
        EXPECT_FALSE(presenter->isExporting());
        EXPECT_EQ(filesUnderRoot(), QStringList());
    }
    // The file that does not fit was never asked for.
    EXPECT_TRUE(backend.requests("GET", "/api/v1/assets/a1/download").isEmpty());
}

TEST_F(AssetFilePresenterTest, AServerFailureOfTheDownloadNamesTheFile)
{
    backend.on("GET", "/api/v1/assets/{id}/download").always(fake::Reply::json(QJsonObject{}, 500));
    runTask(presenter->previewFile(presenterTestAsset(), presenterTestFile(u"f1"_qs, u"notes.md"_qs)));
    ASSERT_TRUE(presenter->errorMessage());
    // Only the beginning is compared, as the rest is the text of the server error and not the
    // presenter's own wording.
    EXPECT_TRUE(presenter->errorMessage()->startsWith(u"Couldn't preview notes.md. "_qs))
        << presenter->errorMessage()->toStdString();
    EXPECT_EQ(filesUnderRoot(), QStringList());
}

TEST_F(AssetFilePresenterTest, AnExportOffersTheSafeNameAndItsFileGoesWhenTheExporterReportsBack)
{
    // Both kinds of slash separate folders here: a/b\c.pdf must come down to c.pdf on every
    // platform.
    serveFiles({presenterTestFile(u"f1"_qs, u"a/b\\c.pdf"_qs)});
    backend.on("GET", "/api/v1/assets/{id}/download").always(fake::Reply::text(presenterTestBody));

    runTask(presenter->exportAsset(presenterTestAsset()));
    ASSERT_TRUE(presenter->isExporting());
    ASSERT_TRUE(presenter->exportDocument());
    EXPECT_EQ(presenter->exportFilename(), u"c.pdf"_qs);
    // Copied before the save, because saveExport() clears the document that holds it.
    const QString exportFile = presenter->exportDocument()->fileURL;
    EXPECT_EQ(QFileInfo(exportFile).fileName(), u"c.pdf"_qs);

    // Lies beside the root and not under it, so the saved copy is not counted by filesUnderRoot()
    // at the end.
    const QString destination = temporary.filePath(u"saved.pdf"_qs);
    // Works without a task: the copy, the cleared export state and the removed folder can all be
    // checked as soon as it returns.
    presenter->saveExport(destination);
    QFile saved(destination);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), presenterTestBody);
    EXPECT_FALSE(presenter->isExporting());
    EXPECT_FALSE(presenter->exportDocument());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(exportFile).path()));
    EXPECT_FALSE(presenter->errorMessage());

    // A save that fails says so, and the export file goes all the same.
    runTask(presenter->exportAsset(presenterTestAsset()));
    const QString second = presenter->exportDocument().value_or(AssetFileDocument{}).fileURL;
    // The folder in this path does not exist, so the file cannot be written there.
    presenter->saveExport(temporary.filePath(u"no-such-folder/saved.pdf"_qs));
    ASSERT_TRUE(presenter->errorMessage());
    EXPECT_TRUE(presenter->errorMessage()->startsWith(u"Couldn't save the file. "_qs))
        << presenter->errorMessage()->toStdString();
    EXPECT_FALSE(QFileInfo::exists(second));

    // Puts the suggested name back to its default, Asset, and clears the error line left by the
    // failed save.
    presenter->reset();
    EXPECT_EQ(presenter->exportFilename(), u"Asset"_qs);
    EXPECT_FALSE(presenter->errorMessage());
    EXPECT_EQ(filesUnderRoot(), QStringList());
}

// Releases the presenter while its request is held, then lets the download succeed without
// cancelling the task, and looks only at the files that remain.
TEST_F(AssetFilePresenterTest, APresenterReleasedMidDownloadLeavesNothingBehindWhenTheFileArrives)
{
    const AssetFile file = presenterTestFile(u"f1"_qs, u"deck.pptx"_qs, u"chunked-aead-v1"_qs);
    const std::shared_ptr<fake::Gate> gate = holdDownload();
    const TaskHandle task = start(
        [&](CancellationToken token) { return presenter->previewFile(presenterTestAsset(), file, std::move(token)); });
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));

    presenter.reset();
    gate->release(fake::Reply::text(presenterTestBody));
    runTask(task.finished());
    EXPECT_EQ(filesUnderRoot(), QStringList());
}

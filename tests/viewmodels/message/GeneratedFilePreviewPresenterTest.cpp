/*
 * Exercises the presenter that downloads a generated file, moves it into a private folder and
 * publishes its path for a preview. On disk the copies lie under a root, then a session folder for
 * each presenter, then a request folder for each open. Most tests use the real downloader against
 * the fake backend; two replace the download function to control how it ends. Held replies let a
 * newer open, a tear-down or the presenter's destruction fall in the middle of a download, and the
 * tests then check both the presenter's state and what is left on disk.
 */
#include "viewmodels/message/GeneratedFilePreviewPresenter.h"

#include "base/async/CancellationError.h"
#include "base/async/EventLoop.h"
#include "base/error/AreaError.h"
#include "platform/files/ProtectedFiles.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/ChatFileRoutes.h"
#include "tools/fakebackend/Gate.h"
#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/Route.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A failure that only reports a cancelled load, as another URL loader
// might: not our cancellation.
class PreviewTestForeignCancellation final : public AreaError<>
{
public:
    QString typeName() const override { return QStringLiteral("URLError"); }
    // Reads like a cancellation, so the presenter has to tell its own cancellation by something
    // other than the wording.
    QString message() const override { return QStringLiteral("cancelled"); }
    qint64 errorCode() const override { return -999; }
};

TEST(GeneratedFilePreviewPresenterNames, OnlyTheCleanedLastPartOfANameIsUsed)
{
    // The part after the last slash or backslash counts, so "a/.." comes down to ".." and
    // "trailing/" to nothing, and both take the fallback name. Control and zero-width characters
    // are dropped inside a name and spaces at its ends, while a leading dot before other
    // characters stays.
    const struct
    {
        // Both columns are UTF-8 bytes and are decoded with fromUtf8 below, so the zero-width
        // space arrives as a single character.
        const char *name;
        const char *cleaned;
    } cases[] = {
        {"diagram.png", "diagram.png"},
        {"reports/q3/summary.pdf", "summary.pdf"},
        {"folder\\inner\\scan.tiff", "scan.tiff"},
        {"../../etc/passwd", "passwd"},
        {"tab\there.txt", "tabhere.txt"},
        {"zero\u200Bwidth.md", "zerowidth.md"},
        {"  padded.csv \n", "padded.csv"},
        {"", "Generated file"},
        {"   ", "Generated file"},
        {".", "Generated file"},
        {"..", "Generated file"},
        {"trailing/", "Generated file"},
        {"a/..", "Generated file"},
        {".hidden", ".hidden"},
    };
    for (const auto &example : cases)
        EXPECT_EQ(GeneratedFilePreviewPresenter::previewFileName(QString::fromUtf8(example.name)),
            QString::fromUtf8(example.cleaned))
            << example.name;
}

// The presenter over the client and the fake backend's chat files.
class GeneratedFilePreviewPresenterTest : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // QTemporaryDir has an empty path when it could not be created, and root() would then name
        // a folder at the top of the file system.
        ASSERT_TRUE(folder.isValid());
        downloader = downloaderInto(folder.path());
        fake::serveChatFiles(backend,
            {{QStringLiteral("f1"), {QByteArrayLiteral("first")}},
                {QStringLiteral("f2"), {QByteArrayLiteral("second")}}});
    }

    GeneratedFilePreviewPresenter::Dependencies dependencies()
    {
        // The download function works through the fixture's downloader, so a presenter built from
        // this must be finished with before the fixture goes. The temporary folder is the same one
        // the downloader writes into.
        return {.download = previewDownloadThrough(*downloader),
            .temporaryFolder = folder.path(),
            .rootFolder = root()};
    }
    // Lies inside the download folder, but strayDownloads lists files and not folders, so previews
    // kept here don't count as strays.
    QString root() const { return folder.path() + QStringLiteral("/previews"); }
    // Files left in the temporary folder outside the previews' root.
    QStringList strayDownloads() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    // Declared before the downloader and therefore destroyed after it: the folder is deleted once
    // nothing writes into it any more.
    QTemporaryDir folder;
    std::unique_ptr<APIDownloader> downloader;
};

// However large the file, it goes to disk as it arrives and never whole into
// memory: the server sends its second half only once the first is on disk.
TEST_F(GeneratedFilePreviewPresenterTest, TheDownloadGoesToDiskAsItArrives)
{
    // 256 KiB, or 262144 bytes; the whole file is twice that.
    const QByteArray half(256 * 1024, 'a');
    bool secondHalfSent = false;
    const auto firstHalfOnDisk = [this, &half] {
        for (const QFileInfo &file : QDir(folder.path()).entryInfoList(QDir::Files | QDir::Hidden)) {
            // Goes by size and not by name, so the test needs no knowledge of what the downloader
            // calls its unfinished file.
            if (file.size() >= half.size())
                return true;
        }
        return false;
    };
    fake::Reply reply;
    // Chunked framing needs no total length up front, which lets the second half be decided while
    // the reply is being sent.
    reply.framing = fake::Reply::Framing::chunked;
    reply.headers = {{"Content-Type", "application/octet-stream"}};
    reply.parts = {{.data = half},
        {.delay = std::chrono::milliseconds(5),
            .data = {},
            .produce = [&]() -> std::optional<QByteArray> {
                // Calls go through three stages: an empty piece while the first half is not yet on
                // disk, then the second half once, then nullopt to end the reply.
                if (secondHalfSent)
                    return std::nullopt;
                // If the download were collected in memory, this would stay true and the second
                // half would never be sent.
                if (!firstHalfOnDisk())
                    return QByteArray(); // asked again after the pause
                secondHalfSent = true;
                return QByteArray(half.size(), 'b');
            },
            .repeats = true}};
    // The handler refers to locals of this test, so the request has to be over before the body
    // ends; runTask below sees to that.
    backend.on("GET", "/api/v1/chat/file/large/download").always([&reply](const fake::Request &) { return reply; });

    GeneratedFilePreviewPresenter presenter(dependencies());
    test::runTask(presenter.open(QStringLiteral("large"), QStringLiteral("large.bin")));
    EXPECT_TRUE(secondHalfSent);
    ASSERT_TRUE(presenter.previewPath()) << presenter.errorMessage().value_or(QString()).toStdString();
    // The content is compared as well, since a file of the right size could still have its halves
    // swapped or repeated.
    EXPECT_EQ(ProtectedFiles::read(*presenter.previewPath()), half + QByteArray(half.size(), 'b'));
    EXPECT_TRUE(strayDownloads().isEmpty()) << strayDownloads().join(u',').toStdString();
}

TEST_F(GeneratedFilePreviewPresenterTest, AnOpenMovesTheFileIntoAPrivateRequestFolder)
{
    GeneratedFilePreviewPresenter presenter(dependencies());
    QCoro::Task<void> opening = presenter.open(QStringLiteral("f1"), QStringLiteral("reports/q3/summary.pdf"));
    // Already true before the task is run to its end: open does its first part during the call
    // itself.
    EXPECT_TRUE(presenter.isOpening());
    test::runTask(std::move(opening));
    EXPECT_FALSE(presenter.isOpening());
    EXPECT_FALSE(presenter.errorMessage());
    ASSERT_TRUE(presenter.previewPath());
    const QFileInfo copy(*presenter.previewPath());
    EXPECT_EQ(copy.fileName(), QStringLiteral("summary.pdf"));
    EXPECT_EQ(ProtectedFiles::read(copy.filePath()), QByteArrayLiteral("first"));
    // Qt can report further permission bits for the current user, so the comparison is limited to
    // owner, group and other.
    const QFile::Permissions ownerGroupOther = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Exactly read and write for the owner, which is mode 0600.
    EXPECT_EQ(copy.permissions() & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
    const QFileInfo requestFolder(copy.path());
    // The folder above the request folder is the session folder, so the copy lies two levels below
    // the session's root.
    EXPECT_EQ(requestFolder.path(), presenter.sessionFolder());
    EXPECT_EQ(requestFolder.permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
        QFile::Permissions());
    // Matches groups of 8, 4, 4, 4 and 12 upper-case hex digits. Both the request folder and the
    // session folder are named this way, so names from different opens don't collide.
    const QRegularExpression upperUuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(upperUuid.match(requestFolder.fileName()).hasMatch()) << requestFolder.fileName().toStdString();
    EXPECT_TRUE(upperUuid.match(QFileInfo(presenter.sessionFolder()).fileName()).hasMatch());
    EXPECT_TRUE(strayDownloads().isEmpty()) << strayDownloads().join(u',').toStdString();
    // The request is made with the file's id; the display name plays no part in the address.
    EXPECT_EQ(backend.requests().last().path(), QByteArrayLiteral("/api/v1/chat/file/f1/download"));

    // Another open keeps the shown copy until its own arrives, then removes it.
    auto gate = backend.on("GET", "/api/v1/chat/file/{id}/download").hold();
    QCoro::Task<void> second = presenter.open(QStringLiteral("f2"), QStringLiteral("two.txt"));
    // The second download is still held here, so the old copy must stay on show until there is
    // something to replace it.
    EXPECT_EQ(presenter.previewPath(), copy.filePath());
    gate->release(fake::Reply::text(QByteArrayLiteral("second"), "text/plain"));
    test::runTask(std::move(second));
    ASSERT_TRUE(presenter.previewPath());
    EXPECT_TRUE(presenter.previewPath()->endsWith(u"/two.txt"));
    // Checks the folder of the first copy, not just the file, since each open has a request folder
    // of its own.
    EXPECT_FALSE(QFileInfo::exists(copy.path()));

    // Closing the preview removes the shown copy's folder at once; writing
    // none again removes nothing.
    const QString shown = QFileInfo(*presenter.previewPath()).path();
    presenter.setPreviewPath(std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(shown));
    presenter.setPreviewPath(std::nullopt);

    presenter.tearDown();
    // Tear-down removes the whole session folder, and the open that follows has to create it
    // again.
    EXPECT_FALSE(QFileInfo::exists(presenter.sessionFolder()));
    // It opens again after a tear-down.
    test::runTask(presenter.open(QStringLiteral("f1"), QStringLiteral("again.txt")));
    EXPECT_TRUE(presenter.previewPath());
}

TEST_F(GeneratedFilePreviewPresenterTest, EveryFailureSaysTheSameAndLeavesNoFileBehind)
{
    // Each id makes the download fail in its own way, yet the person sees one message for all of
    // them.
    for (const char *id : {"empty", "broken", "missing"}) {
        GeneratedFilePreviewPresenter presenter(dependencies());
        test::runTask(presenter.open(QString::fromUtf8(id), QStringLiteral("x.txt")));
        EXPECT_EQ(presenter.errorMessage(), QStringLiteral("Could not open this file.")) << id;
        EXPECT_FALSE(presenter.isOpening());
        EXPECT_FALSE(presenter.previewPath());
        // Holds for a session folder that was never created as well as for one that was emptied,
        // since QDir reports both as empty.
        EXPECT_TRUE(QDir(presenter.sessionFolder()).isEmpty()) << id;
        EXPECT_TRUE(strayDownloads().isEmpty()) << id;
        // The next open clears the message.
        QCoro::Task<void> next = presenter.open(QStringLiteral("f1"), QStringLiteral("x.txt"));
        // Checked before the task is run on, so the message has to go when the open starts and not
        // when its result arrives.
        EXPECT_FALSE(presenter.errorMessage());
        test::runTask(std::move(next));
    }
}

TEST_F(GeneratedFilePreviewPresenterTest, ANewerOpenOrATearDownSilencesTheOlderRequest)
{
    GeneratedFilePreviewPresenter presenter(dependencies());
    auto firstGate = backend.on("GET", "/api/v1/chat/file/{id}/download").hold();
    QCoro::Task<void> first = presenter.open(QStringLiteral("f1"), QStringLiteral("one.txt"));
    // Makes sure the first request is really in flight; otherwise the second open could overtake
    // one that had not been sent.
    ASSERT_TRUE(test::pumpUntil([&] { return firstGate->hasArrived(); }));
    QCoro::Task<void> second = presenter.open(QStringLiteral("f2"), QStringLiteral("two.txt"));
    // Ends although its reply is still held: a newer open cancels the older request instead of
    // waiting for the server.
    test::runTask(std::move(first));
    // The superseded request neither clears isOpening nor leaves a message.
    EXPECT_TRUE(presenter.isOpening());
    EXPECT_FALSE(presenter.errorMessage());
    test::runTask(std::move(second));
    ASSERT_TRUE(presenter.previewPath());
    EXPECT_TRUE(presenter.previewPath()->endsWith(u"/two.txt"));
    // By now nothing waits for this answer, and the preview stays with the second file.
    firstGate->release(fake::Reply::text(QByteArrayLiteral("late"), "text/plain"));

    auto gate = backend.on("GET", "/api/v1/chat/file/{id}/download").hold();
    QCoro::Task<void> torn = presenter.open(QStringLiteral("f1"), QStringLiteral("one.txt"));
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    // Tear-down during a download resets isOpening and removes the session folder at once, without
    // waiting for the request.
    presenter.tearDown();
    EXPECT_FALSE(presenter.isOpening());
    EXPECT_FALSE(QFileInfo::exists(presenter.sessionFolder()));
    // A 500 would normally set the error message, so the empty message below shows that the torn
    // request no longer reports.
    gate->release(fake::Reply::json(QJsonObject{}, 500));
    test::runTask(std::move(torn));
    EXPECT_FALSE(presenter.errorMessage());
    EXPECT_FALSE(presenter.previewPath());
}

TEST_F(GeneratedFilePreviewPresenterTest, ADownloadThatCompletesAfterBeingSupersededIsDiscarded)
{
    // A download that finishes whatever its token says, as a transfer that
    // was already complete would.
    int answered = 0;
    GeneratedFilePreviewPresenter::Dependencies deps = dependencies();
    // Takes no notice of the token and numbers its files, so two overlapping downloads yield
    // download-1 and download-2, both in the folder that strayDownloads checks.
    deps.download = [this, &answered](QString, CancellationToken) -> QCoro::Task<QString> {
        // Suspends for one turn of the event loop, which lets the second open begin before the
        // first download has finished.
        co_await nextEventLoopTurn();
        const QString path = folder.path() + QStringLiteral("/download-") + QString::number(++answered);
        ProtectedFiles::write(path, QByteArrayLiteral("bytes"));
        co_return path;
    };
    GeneratedFilePreviewPresenter presenter(deps);
    QCoro::Task<void> first = presenter.open(QStringLiteral("a"), QStringLiteral("a.txt"));
    QCoro::Task<void> second = presenter.open(QStringLiteral("b"), QStringLiteral("b.txt"));
    test::runTask(std::move(first));
    test::runTask(std::move(second));
    ASSERT_TRUE(presenter.previewPath());
    EXPECT_TRUE(presenter.previewPath()->endsWith(u"/b.txt"));
    // Only the published copy's request folder remains.
    EXPECT_EQ(QDir(presenter.sessionFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    // The older open gets a finished file that nobody will show, so it must delete that file
    // itself.
    EXPECT_TRUE(strayDownloads().isEmpty());
}

TEST_F(GeneratedFilePreviewPresenterTest, TheFirstPresenterOfARunSweepsEarlierSessionsOnly)
{
    // An explicit root is never swept.
    const QString leftover = root() + QStringLiteral("/OLD-SESSION");
    ASSERT_TRUE(QDir().mkpath(leftover));
    // Built only for its constructor, which is where a sweep would happen.
    GeneratedFilePreviewPresenter explicitRoot(dependencies());
    EXPECT_TRUE(QFileInfo::exists(leftover));

    // The default root: the first presenter for it removes earlier entries,
    // hidden ones too; a second one leaves the first one's session alone.
    const QString standard = folder.path() + QStringLiteral("/QuorellGeneratedFilePreviews");
    ASSERT_TRUE(QDir().mkpath(standard + QStringLiteral("/EARLIER")));
    ASSERT_TRUE(QDir().mkpath(standard + QStringLiteral("/.hidden")));
    GeneratedFilePreviewPresenter::Dependencies deps = dependencies();
    // Without an explicit root the presenter uses its standard folder below the temporary one, and
    // that is the root it sweeps.
    deps.rootFolder.reset();
    GeneratedFilePreviewPresenter first(deps);
    // The sweep is part of construction. The session folder itself is not made until an open needs
    // it, so the root is still empty here.
    EXPECT_TRUE(QDir(standard).isEmpty());
    EXPECT_TRUE(first.sessionFolder().startsWith(standard + u'/'));
    test::runTask(first.open(QStringLiteral("f1"), QStringLiteral("kept.txt")));
    ASSERT_TRUE(first.previewPath());
    // Uses the same root in the same run. A second sweep would delete the copy the first presenter
    // is still showing.
    GeneratedFilePreviewPresenter second(deps);
    EXPECT_TRUE(QFileInfo::exists(*first.previewPath()));
}

TEST_F(GeneratedFilePreviewPresenterTest, TheSweepNeverFollowsALink)
{
    // Something of the user's elsewhere, which links in the root point to.
    const QString elsewhere = folder.path() + QStringLiteral("/elsewhere");
    // One file directly inside and one a level deeper, so entering the link at either depth would
    // be noticed.
    ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/inner")));
    ProtectedFiles::write(elsewhere + QStringLiteral("/keep.txt"), QByteArrayLiteral("mine"));
    ProtectedFiles::write(elsewhere + QStringLiteral("/inner/also.txt"), QByteArrayLiteral("mine"));

    GeneratedFilePreviewPresenter::Dependencies deps = dependencies();
    deps.rootFolder.reset();
    const QString standard = folder.path() + QStringLiteral("/QuorellGeneratedFilePreviews");

    // The root itself a link: the link goes, its target stays whole.
    ASSERT_TRUE(QFile::link(elsewhere, standard));
    {
        GeneratedFilePreviewPresenter presenter(deps);
        // isSymLink looks at the link itself, whereas exists would follow it to the target.
        EXPECT_FALSE(QFileInfo(standard).isSymLink());
        EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/keep.txt")));
        EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/inner/also.txt")));
        // The staged copy recreates a real root.
        test::runTask(presenter.open(QStringLiteral("f1"), QStringLiteral("x.txt")));
        ASSERT_TRUE(presenter.previewPath());
        EXPECT_TRUE(presenter.previewPath()->startsWith(standard + u'/'));
        // The path alone would look the same through a link, so the type of the folder is checked
        // too.
        EXPECT_FALSE(QFileInfo(standard).isSymLink());
    }

    // Links inside the root of a later run: removed, never entered.
    QTemporaryDir nextRun;
    // The first root has been swept in this run already, so a root not seen before is needed to
    // trigger another sweep.
    ASSERT_TRUE(nextRun.isValid());
    const QString nextRoot = nextRun.path() + QStringLiteral("/QuorellGeneratedFilePreviews");
    ASSERT_TRUE(QDir().mkpath(nextRoot + QStringLiteral("/OLD-SESSION")));
    // One link lies directly in the root and leads to a folder, the other lies inside an old
    // session and leads to a file, so both levels of the removal meet a link.
    ASSERT_TRUE(QFile::link(elsewhere, nextRoot + QStringLiteral("/linked-folder")));
    ASSERT_TRUE(
        QFile::link(elsewhere + QStringLiteral("/keep.txt"), nextRoot + QStringLiteral("/OLD-SESSION/linked-file")));
    deps.temporaryFolder = nextRun.path();
    GeneratedFilePreviewPresenter presenter(deps);
    // With nothing left to keep, the root goes as well, along with the old session.
    EXPECT_FALSE(QFileInfo::exists(nextRoot));
    EXPECT_FALSE(QFileInfo(nextRoot + QStringLiteral("/linked-folder")).isSymLink());
    EXPECT_EQ(ProtectedFiles::read(elsewhere + QStringLiteral("/keep.txt")), QByteArrayLiteral("mine"));
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/inner/also.txt")));
}

TEST_F(GeneratedFilePreviewPresenterTest, APathWrittenFromOutsideKeepsItsFolder)
{
    const QString outside = folder.path() + QStringLiteral("/documents");
    ASSERT_TRUE(QDir().mkpath(outside));
    ProtectedFiles::write(outside + QStringLiteral("/report.pdf"), QByteArrayLiteral("%PDF"));
    GeneratedFilePreviewPresenter presenter(dependencies());
    // The presenter takes this path as the shown preview, but it did not create the folder, so
    // replacing the preview must not delete it.
    presenter.setPreviewPath(outside + QStringLiteral("/report.pdf"));
    test::runTask(presenter.open(QStringLiteral("f1"), QStringLiteral("one.txt")));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/report.pdf")));

    // Not even one that names a folder of the session from below.
    presenter.setPreviewPath(presenter.sessionFolder() + QStringLiteral("/../x"));
    // The path begins with the session folder's name, yet its parent resolves to the root. A
    // comparison of leading text alone would lead to the root being removed here.
    presenter.setPreviewPath(std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(root()));
    // Tear-down removes the presenter's own session and leaves the document outside in place.
    presenter.tearDown();
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/report.pdf")));
}

TEST_F(GeneratedFilePreviewPresenterTest, OnlyOurOwnCancellationIsSilent)
{
    GeneratedFilePreviewPresenter::Dependencies deps = dependencies();
    deps.download = [](QString, CancellationToken) -> QCoro::Task<QString> {
        // The error comes after a suspension, as a failed transfer would, and not during the call
        // to open.
        co_await nextEventLoopTurn();
        throw PreviewTestForeignCancellation();
    };
    GeneratedFilePreviewPresenter presenter(deps);
    test::runTask(presenter.open(QStringLiteral("f1"), QStringLiteral("x.txt")));
    // Nobody cancelled this request, so it counts as a failure and the person is told.
    EXPECT_EQ(presenter.errorMessage(), QStringLiteral("Could not open this file."));
    EXPECT_FALSE(presenter.isOpening());
}

TEST_F(GeneratedFilePreviewPresenterTest, AFileThatCannotBeStagedSaysSoAndIsRemoved)
{
    // A file where the session folder would go: no request folder can be made.
    GeneratedFilePreviewPresenter presenter(dependencies());
    // The root has to be made by hand, because the presenter has created no folders yet.
    ASSERT_TRUE(QDir().mkpath(root()));
    ProtectedFiles::write(presenter.sessionFolder(), QByteArrayLiteral("in the way"));
    test::runTask(presenter.open(QStringLiteral("f1"), QStringLiteral("x.txt")));
    // The download itself succeeds here and the move fails, with the same message as for a failed
    // download.
    EXPECT_EQ(presenter.errorMessage(), QStringLiteral("Could not open this file."));
    EXPECT_FALSE(presenter.previewPath());
    // The finished download has nowhere to go, so it must be deleted from the temporary folder.
    EXPECT_TRUE(strayDownloads().isEmpty()) << strayDownloads().join(u',').toStdString();
}

TEST_F(GeneratedFilePreviewPresenterTest, APresenterReleasedDuringADownloadLeavesNothing)
{
    auto gate = backend.on("GET", "/api/v1/chat/file/{id}/download").hold();
    auto presenter = std::make_unique<GeneratedFilePreviewPresenter>(dependencies());
    // Copied now, because the presenter that knows this path is gone by the time it is checked.
    const QString session = presenter->sessionFolder();
    QCoro::Task<void> opening = presenter->open(QStringLiteral("f1"), QStringLiteral("x.txt"));
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    // The test still holds the task, so the coroutine outlives its presenter and must not touch it
    // when it resumes.
    presenter.reset();
    gate->release(fake::Reply::text(QByteArrayLiteral("late"), "text/plain"));
    // The task has to end normally without a presenter; after that neither a session folder nor a
    // downloaded file may remain.
    test::runTask(std::move(opening));
    EXPECT_FALSE(QFileInfo::exists(session));
    EXPECT_TRUE(strayDownloads().isEmpty()) << strayDownloads().join(u',').toStdString();
}

} // namespace
} // namespace quorell

/*
 * Checks how a presenter turns a generated file into a local copy for previewing, from cleaning
 * its name to deleting the copy. The fixture supplies a fake byte source and a temporary folder
 * through dependencies(). Tests start an open, inspect or disturb the presenter while the fetch is
 * suspended, then run the task to its end. The fetch lambda captures the fixture, so a presenter
 * must not outlive it.
 */
#include "services/preview/GeneratedFilePreviewPresenter.h"

#include "base/async/EventLoop.h"
#include "tests/support/Async.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(GeneratedFilePreviewPresenterNames, OnlyTheLastPartOfANameIsUsed)
{
    // Both kinds of slash separate parts. A last part that is empty, "." or ".." becomes "file",
    // so "trailing/" gives "file", while ".hidden" is kept whole.
    const struct
    {
        const char *name;
        const char *safe;
    } cases[] = {
        {"diagram.png", "diagram.png"},
        {"../../etc/passwd", "passwd"},
        {"folder\\inner\\scan.tiff", "scan.tiff"},
        {"/absolute/x.pdf", "x.pdf"},
        {"..", "file"},
        {".", "file"},
        {"", "file"},
        {"trailing/", "file"},
        {".hidden", ".hidden"},
    };
    for (const auto &example : cases)
        EXPECT_EQ(GeneratedFilePreviewPresenter::safeFileName(QString::fromUtf8(example.name)),
            QString::fromUtf8(example.safe))
            << example.name;
}

// Bytes handed out by the test: each fetch waits until the test answers it.
class GeneratedFilePreviewPresenterTest : public ::testing::Test
{
protected:
    GeneratedFilePreviewPresenter::Dependencies dependencies()
    {
        return {
            .fileBytes = [this](QString fileId, CancellationToken token) -> QCoro::Task<QByteArray> {
                asked.append(fileId);
                // This suspension leaves the open unfinished when open() returns, so a test can
                // overtake it. Cancellation is checked after the wait and before the failure flag,
                // so a cancelled fetch never reports "offline".
                co_await nextEventLoopTurn();
                token.throwIfCancelled();
                if (failing)
                    throw std::runtime_error("offline");
                co_return QByteArrayLiteral("bytes of ") + fileId.toUtf8();
            },
            .temporaryFolder = folder.path(),
        };
    }

    QTemporaryDir folder;
    QStringList asked;
    bool failing = false;
};

TEST_F(GeneratedFilePreviewPresenterTest, AnOpenCopiesTheFileIntoAPrivateFolderThatTearDownRemoves)
{
    GeneratedFilePreviewPresenter presenter(dependencies());
    int changes = 0;
    QObject::connect(&presenter, &GeneratedFilePreviewPresenter::changed, [&changes] { ++changes; });
    QCoro::Task<void> opening = presenter.open(QStringLiteral("f1"), QStringLiteral("../report.pdf"));
    EXPECT_TRUE(presenter.isOpening());
    test::runTask(std::move(opening));
    EXPECT_FALSE(presenter.isOpening());
    ASSERT_TRUE(presenter.previewPath().has_value());
    const QFileInfo copy(*presenter.previewPath());
    EXPECT_EQ(copy.fileName(), QStringLiteral("report.pdf"));
    // Both sides are made canonical because a temporary folder reached through a symbolic link
    // would otherwise fail the prefix comparison.
    EXPECT_TRUE(copy.canonicalFilePath().startsWith(QDir(folder.path()).canonicalPath()
        + QStringLiteral("/QuorellGeneratedFilePreviews/")));
    // Each mask selects the permission bits that must be off; the remaining bits are not
    // constrained.
    EXPECT_EQ(copy.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
    EXPECT_EQ(QFileInfo(copy.path()).permissions() & (QFile::ExeOther | QFile::ExeGroup), QFile::Permissions());
    EXPECT_EQ(changes, 2);

    presenter.previewClosed();
    EXPECT_FALSE(presenter.previewPath().has_value());
    EXPECT_TRUE(copy.exists());
    presenter.tearDown();
    // The folder made for the copy must go too, not only the file in it.
    EXPECT_FALSE(QFileInfo::exists(copy.path()));
}

TEST_F(GeneratedFilePreviewPresenterTest, ANewerOpenOrATearDownEndsTheRunningOneAndFailuresSaySo)
{
    GeneratedFilePreviewPresenter presenter(dependencies());
    // The first open is still waiting for its bytes when the second starts. Both tasks are run to
    // the end, and the late one must neither replace the path nor leave its file beside the new
    // one.
    QCoro::Task<void> first = presenter.open(QStringLiteral("old"), QStringLiteral("old.png"));
    QCoro::Task<void> second = presenter.open(QStringLiteral("new"), QStringLiteral("new.png"));
    test::runTask(std::move(first));
    test::runTask(std::move(second));
    ASSERT_TRUE(presenter.previewPath().has_value());
    EXPECT_TRUE(presenter.previewPath()->endsWith(QStringLiteral("/new.png")));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(*presenter.previewPath()).path() + QStringLiteral("/old.png")));

    QCoro::Task<void> torn = presenter.open(QStringLiteral("f"), QStringLiteral("f.png"));
    presenter.tearDown();
    test::runTask(std::move(torn));
    EXPECT_FALSE(presenter.isOpening());
    EXPECT_FALSE(presenter.previewPath().has_value());
    // Being cancelled is not a failure, so no message is left behind.
    EXPECT_FALSE(presenter.errorMessage().has_value());

    failing = true;
    // The same presenter opens again after a teardown. The thrown text "offline" is replaced by a
    // fixed message.
    test::runTask(presenter.open(QStringLiteral("f"), QStringLiteral("f.png")));
    EXPECT_EQ(presenter.errorMessage(), QStringLiteral("Could not open this file."));
    EXPECT_FALSE(presenter.isOpening());
}

} // namespace
} // namespace quorell

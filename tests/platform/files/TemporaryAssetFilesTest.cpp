/*
 * Checks how temporary folders and files for downloaded assets are made, kept private and removed,
 * on a real disk. The fixture gives each test its own temporary directory, which takes the place
 * of the system's temporary folder. A test builds files, folders and links in it, calls the static
 * functions of TemporaryAssetFiles with its paths, then looks at the disk for what exists, with
 * which mode and size. Refusals come as a ProtectedFileError and are told apart by its kind. The
 * two folder names in the fixture's helpers must match the ones the tested functions use.
 */
#include "platform/files/TemporaryAssetFiles.h"

#include "platform/files/ProtectedFileError.h"
#include "tests/platform/FileMode.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorell;
using namespace quorell::test;

namespace {

class TemporaryAssetFilesTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
    // directory that was never made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString temporary() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString assetFiles() const { return path(QStringLiteral("QuorellAssetFiles")); }
    QString previews() const { return path(QStringLiteral("QuorellAssetPreviews")); }

    // Missing parent folders are made first, and WriteOnly truncates, so a second call for the
    // same name resets its content. A failed ASSERT leaves only this helper: the calling test runs
    // on, already marked as failed.
    void putFile(const QString &relative, const QByteArray &content = "x") const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).path()));
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    bool exists(const QString &relative) const
    {
        // QFileInfo::exists follows a link and is false when the target is gone. Asking for the
        // link itself as well keeps a dangling link left on disk from passing as removed.
        return QFileInfo::exists(path(relative)) || isSymLink(path(relative));
    }

    // gtest makes a new fixture for each test, so this directory starts empty every time and is
    // deleted with its content when the test ends.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TemporaryAssetFilesTest, PurgingRemovesBothFoldersAndNothingElse)
{
    // Nothing to remove is fine.
    TemporaryAssetFiles::purgeTemporaryFolders(temporary());
    // An empty path must be taken as well. There is nothing to assert: an exception leaving the
    // call would fail the test.
    TemporaryAssetFiles::purgeTemporaryFolders(QString());

    putFile(QStringLiteral("QuorellAssetFiles/A/download"));
    putFile(QStringLiteral("QuorellAssetFiles/B/download.partial"));
    putFile(QStringLiteral("QuorellAssetPreviews/preview.png"));
    putFile(QStringLiteral("other.bin"));
    putFile(QStringLiteral("outside/kept.txt"), "kept");
    // The link sits in a folder about to be purged and leads out of it. A removal that went
    // through links would take outside/kept.txt along.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), path(QStringLiteral("QuorellAssetFiles/A/link"))));

    TemporaryAssetFiles::purgeTemporaryFolders(temporary());

    EXPECT_FALSE(exists(QStringLiteral("QuorellAssetFiles")));
    EXPECT_FALSE(exists(QStringLiteral("QuorellAssetPreviews")));
    EXPECT_TRUE(exists(QStringLiteral("other.bin")));
    EXPECT_TRUE(exists(QStringLiteral("outside/kept.txt")));

    // The preview folder goes without the other, and a link there goes itself.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), previews()));
    TemporaryAssetFiles::purgeTemporaryFolders(temporary());
    EXPECT_FALSE(exists(QStringLiteral("QuorellAssetPreviews")));
    EXPECT_TRUE(exists(QStringLiteral("outside/kept.txt")));
}

TEST_F(TemporaryAssetFilesTest, EachDownloadGetsANewPrivateFolder)
{
    const QString first = TemporaryAssetFiles::makeDownloadDirectory(temporary());
    const QString second = TemporaryAssetFiles::makeDownloadDirectory(temporary());

    EXPECT_NE(first, second);
    for (const QString &folder : {first, second}) {
        EXPECT_EQ(QFileInfo(folder).path(), assetFiles());
        EXPECT_EQ(QFileInfo(folder).fileName().size(), 36);
        // Being equal to its own upper-case form means the name has no lower-case letter; digits
        // and punctuation pass unchanged.
        EXPECT_EQ(QFileInfo(folder).fileName(), QFileInfo(folder).fileName().toUpper());
        EXPECT_EQ(fileMode(folder), 0700);
        EXPECT_TRUE(QDir(folder).isEmpty());
    }
    // The shared parent must be private too, or other users could list the download folders by
    // name.
    EXPECT_EQ(fileMode(assetFiles()), 0700);
}

TEST_F(TemporaryAssetFilesTest, AnExistingAssetFilesFolderMustBeARealPrivateFolder)
{
    // A folder of ours that others could read is taken and made private.
    ASSERT_TRUE(QDir().mkpath(assetFiles()));
    // mkpath leaves the mode to the process's umask, so it is set outright: the folder surely
    // starts readable by others before it is taken over.
    ASSERT_EQ(::chmod(QFile::encodeName(assetFiles()).constData(), 0755), 0);
    TemporaryAssetFiles::makeDownloadDirectory(temporary());
    EXPECT_EQ(fileMode(assetFiles()), 0700);

    // A link is never followed: nothing is made where it leads.
    ASSERT_TRUE(QDir(assetFiles()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("elsewhere"))));
    // The second argument is the link to make. QFile::link does not overwrite, which is why the
    // real folder had to be removed first.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere")), assetFiles()));
    try {
        TemporaryAssetFiles::makeDownloadDirectory(temporary());
        // Reached only when nothing was thrown. An exception of another type passes the catch
        // below and fails the test as well.
        ADD_FAILURE() << "a linked folder was accepted";
    } catch (const ProtectedFileError &error) {
        EXPECT_EQ(error.kind(), ProtectedFileError::Kind::folderUnavailable);
    }
    EXPECT_TRUE(QDir(path(QStringLiteral("elsewhere"))).isEmpty());
}

TEST_F(TemporaryAssetFilesTest, AnAssetFilesFolderOfAnotherUserIsRefused)
{
    // Changing a folder's owner takes root. Root can also write into other users' folders, so the
    // refusal below has to come from looking at the owner, not from a failed write.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the system may hand a folder to another user";
    ASSERT_TRUE(QDir().mkpath(assetFiles()));
    ASSERT_EQ(::chown(QFile::encodeName(assetFiles()).constData(), 65534, 65534), 0);
    try {
        TemporaryAssetFiles::makeDownloadDirectory(temporary());
        ADD_FAILURE() << "another user's folder was accepted";
    } catch (const ProtectedFileError &error) {
        EXPECT_EQ(error.kind(), ProtectedFileError::Kind::folderUnavailable);
    }
    EXPECT_TRUE(QDir(assetFiles()).isEmpty());
}

TEST_F(TemporaryAssetFilesTest, AProtectedFileIsEmptyAndOnlyTheUsersAndNeverWrittenThroughALink)
{
    const QString folder = TemporaryAssetFiles::makeDownloadDirectory(temporary());
    const QString file = folder + QStringLiteral("/download.partial");
    TemporaryAssetFiles::createProtectedFile(file);
    EXPECT_EQ(fileMode(file), 0600);
    EXPECT_EQ(QFileInfo(file).size(), 0);

    putFile(QStringLiteral("target.txt"), "keep");
    const QString linked = folder + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("target.txt")), linked));
    // The path given is itself a link. Afterwards a real file stands there and target.txt still
    // has the 4 bytes of "keep"; opening through the link with truncation would have left it at 0.
    TemporaryAssetFiles::createProtectedFile(linked);
    EXPECT_FALSE(isSymLink(linked));
    EXPECT_EQ(QFileInfo(path(QStringLiteral("target.txt"))).size(), 4);

    try {
        // Parent folders are not made on the way: "missing" does not exist, so the call fails, and
        // the error carries the bare name "file" rather than the whole path.
        TemporaryAssetFiles::createProtectedFile(path(QStringLiteral("missing/file")));
        ADD_FAILURE() << "a file was made in a missing folder";
    } catch (const ProtectedFileError &error) {
        EXPECT_EQ(error.kind(), ProtectedFileError::Kind::writeFailed);
        EXPECT_EQ(error.fileName(), QStringLiteral("file"));
    }
}

TEST_F(TemporaryAssetFilesTest, ADownloadGoesWithItsFolderOnlyWhenThatFolderIsDirectlyInTheRoot)
{
    // The parent of the cleaned path decides. If it lies directly in the root, the whole parent
    // goes: QuorellAssetFiles/./x/../D1/./download cleans to QuorellAssetFiles/D1/download, so D1
    // goes with everything in it. For a file in the root itself, deeper down or elsewhere, only
    // the file goes and its neighbours stay.
    const struct
    {
        const char *name;
        QString file;     // relative to the temporary folder
        QString removed;  // what is gone afterwards
        QStringList kept; // what stays
    } cases[] = {
        {"a download's folder", QStringLiteral("QuorellAssetFiles/D1/download"), QStringLiteral("QuorellAssetFiles/D1"),
            {QStringLiteral("QuorellAssetFiles")}},
        {"the same through redundant components", QStringLiteral("QuorellAssetFiles/./x/../D1/./download"),
            QStringLiteral("QuorellAssetFiles/D1"), {QStringLiteral("QuorellAssetFiles")}},
        {"a file directly in the root", QStringLiteral("QuorellAssetFiles/loose.bin"),
            QStringLiteral("QuorellAssetFiles/loose.bin"),
            {QStringLiteral("QuorellAssetFiles"), QStringLiteral("QuorellAssetFiles/D1/download")}},
        {"a file deeper down", QStringLiteral("QuorellAssetFiles/D1/inner/deep.bin"),
            QStringLiteral("QuorellAssetFiles/D1/inner/deep.bin"),
            {QStringLiteral("QuorellAssetFiles/D1/inner"), QStringLiteral("QuorellAssetFiles/D1/download")}},
        {"a file elsewhere", QStringLiteral("elsewhere/file.bin"), QStringLiteral("elsewhere/file.bin"),
            {QStringLiteral("elsewhere")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The whole tree is put back for each row, since the first two rows remove D1 and the
        // later ones expect it.
        putFile(QStringLiteral("QuorellAssetFiles/D1/download"));
        putFile(QStringLiteral("QuorellAssetFiles/D1/inner/deep.bin"));
        putFile(QStringLiteral("QuorellAssetFiles/loose.bin"));
        putFile(QStringLiteral("elsewhere/file.bin"));
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("QuorellAssetFiles/x"))));

        // The root passed here is the asset files folder itself, not the temporary folder above it
        // that the other functions take.
        TemporaryAssetFiles::removeDownloadedFile(path(c.file), assetFiles());

        EXPECT_FALSE(exists(c.removed));
        for (const QString &kept : c.kept)
            EXPECT_TRUE(exists(kept)) << kept.toStdString();
    }

    // Nothing there is no failure.
    TemporaryAssetFiles::removeDownloadedFile(path(QStringLiteral("QuorellAssetFiles/none/download")), assetFiles());
}

TEST_F(TemporaryAssetFilesTest, ADownloadFitsOnlyBelowTheAvailableSpace)
{
    // The comparison is strict: 1000 bytes do not fit into 1000, 999 do. An unknown amount of
    // space, nullopt, refuses no size, not even the largest.
    EXPECT_FALSE(TemporaryAssetFiles::fitsInAvailableSpace(1000, 1000));
    EXPECT_TRUE(TemporaryAssetFiles::fitsInAvailableSpace(999, 1000));
    EXPECT_TRUE(TemporaryAssetFiles::fitsInAvailableSpace(std::numeric_limits<qint64>::max(), std::nullopt));

    // The real volume: nothing fits its own size, an empty file always does.
    EXPECT_TRUE(TemporaryAssetFiles::hasTemporarySpace(0, temporary()));
    EXPECT_FALSE(TemporaryAssetFiles::hasTemporarySpace(std::numeric_limits<qint64>::max(), temporary()));
}

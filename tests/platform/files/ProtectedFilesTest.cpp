/*
 * Runs the file and folder operations against a real temporary folder, where the fixture's helpers
 * and plain system calls set up links, loose modes, FIFOs and odd names. Two rules run through the
 * tests. A link is refused, replaced or removed itself while its target stays untouched, except on
 * the way to the base folder a caller names. What gets created is private to the user, 0700 for
 * folders and 0600 for files. Failures arrive as ProtectedFileError and are mostly compared by
 * kind.
 */
#include "platform/files/AppFolders.h"
#include "platform/files/ProtectedFileError.h"
#include "platform/files/ProtectedFiles.h"
#include "tests/platform/FileMode.h"
#include "tests/platform/ScopedEnvironment.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorell;
using namespace quorell::test;
using FileErrorKind = ProtectedFileError::Kind;

namespace {

// GoogleTest builds a new fixture for each test, so each starts with an empty m_dir that is
// deleted with it. The helpers take names relative to that folder.
class ProtectedFilesTest : public ::testing::Test
{
protected:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // The mode is set after writing because the mode at creation depends on the umask. A failed
    // ASSERT ends only this helper; the calling test goes on.
    void makeFile(const QString &relative, const QByteArray &content, int mode = 0644) const
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path(relative)).constData(), mode_t(mode)), 0);
    }
    void makeFolder(const QString &relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }
    // The target is made absolute as well and need not exist, which lets a test plant a dangling
    // link.
    void makeLink(const QString &target, const QString &relativeLink) const
    {
        ASSERT_TRUE(QFile::link(path(target), path(relativeLink)));
    }
    // The marker keeps a file that can't be opened apart from an empty one. Opening follows links,
    // so use isSymLink to learn whether the path itself is one.
    QByteArray contentOf(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Runs fn and returns the kind of the error it throws. If nothing is thrown, the failure is
    // recorded first and invalidName is returned only to have a value, so a test that expects
    // invalidName still fails. Other exception types pass through.
    template <typename Fn>
    static FileErrorKind failureKind(Fn &&fn)
    {
        try {
            fn();
        } catch (const ProtectedFileError &error) {
            return error.kind();
        }
        ADD_FAILURE() << "no ProtectedFileError";
        return FileErrorKind::invalidName;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ProtectedFilesTest, ChildPathKeepsOutsideNamesInsideTheFolder)
{
    const QString folder = path(QStringLiteral("assets"));
    // Dots matter only when they make up the whole name: "..a" and "a..b" are ordinary files.
    for (const QString &name : {QStringLiteral("a.json"), QStringLiteral(".hidden"), QStringLiteral("..a"),
             QStringLiteral("a..b"), QStringLiteral("with space"), QStringLiteral("\u00fcn\u00efcode")}) {
        EXPECT_EQ(ProtectedFiles::childPath(folder, name), folder + QLatin1Char('/') + name);
    }
    // System calls end a path at the first NUL, so this name would reach the disk as plain "a".
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    // The empty name and "." would mean the folder itself, ".." its parent, and a slash would lead
    // to another folder.
    for (const QString &name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
             QStringLiteral("/etc"), QStringLiteral("../x"), QStringLiteral("x/.."), withNul}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(failureKind([&] { ProtectedFiles::childPath(folder, name); }), FileErrorKind::invalidName);
    }
}

TEST_F(ProtectedFilesTest, EnsureFolderCreatesPrivateFoldersAndRefusesALink)
{
    // Three levels are missing at once. The outermost and innermost are checked, so the mode can't
    // be applied to the last one alone.
    ProtectedFiles::ensureFolder(path(QStringLiteral("a/b/c")), m_dir.path());
    EXPECT_EQ(fileMode(path(QStringLiteral("a"))), 0700);
    EXPECT_EQ(fileMode(path(QStringLiteral("a/b/c"))), 0700);

    makeFolder(QStringLiteral("loose"));
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("loose"))).constData(), 0755), 0);
    // An existing folder is accepted but tightened, here from 0755 to 0700.
    ProtectedFiles::ensureFolder(path(QStringLiteral("loose")), m_dir.path());
    EXPECT_EQ(fileMode(path(QStringLiteral("loose"))), 0700);

    makeFolder(QStringLiteral("elsewhere"));
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("elsewhere"))).constData(), 0755), 0);
    makeLink(QStringLiteral("elsewhere"), QStringLiteral("planted"));
    EXPECT_EQ(failureKind([&] { ProtectedFiles::ensureFolder(path(QStringLiteral("planted")), m_dir.path()); }),
        FileErrorKind::folderUnavailable);
    // Shows that the refusal left the target alone: a chmod through the link would have made this
    // 0700.
    EXPECT_EQ(fileMode(path(QStringLiteral("elsewhere"))), 0755);

    makeFile(QStringLiteral("file"), "x");
    EXPECT_EQ(failureKind([&] { ProtectedFiles::ensureFolder(path(QStringLiteral("file")), m_dir.path()); }),
        FileErrorKind::folderUnavailable);
}

TEST_F(ProtectedFilesTest, EnsureFolderMakesNothingThroughALinkedParent)
{
    makeFolder(QStringLiteral("elsewhere/inner"));
    makeLink(QStringLiteral("elsewhere"), QStringLiteral("linked"));
    // Covers one missing folder right below the link, one below a real folder behind it, two
    // missing levels, and a folder that exists already. The last needs nothing created and is
    // refused all the same.
    for (const QString &below : {QStringLiteral("linked/sub"), QStringLiteral("linked/inner/sub"),
             QStringLiteral("linked/a/b"), QStringLiteral("linked/inner")}) {
        SCOPED_TRACE(below.toStdString());
        EXPECT_EQ(failureKind([&] { ProtectedFiles::ensureFolder(path(below), m_dir.path()); }),
            FileErrorKind::folderUnavailable);
    }
    // An error alone isn't enough: "sub" or "a" could have been made behind the link before the
    // refusal. Only the "inner" made above may be here.
    EXPECT_EQ(QDir(path(QStringLiteral("elsewhere"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("inner")});
    EXPECT_TRUE(QDir(path(QStringLiteral("elsewhere/inner"))).isEmpty());
}

TEST_F(ProtectedFilesTest, EnsureFolderTakesTheUsersOwnLinksOnTheWayToItsBase)
{
    // A dotfile manager's ~/.local/share -> elsewhere is the user's layout.
    makeFolder(QStringLiteral("dotfiles"));
    makeLink(QStringLiteral("dotfiles"), QStringLiteral("share"));
    // The link is the base itself, so it is followed and the folders land in dotfiles. Links are
    // refused only below the base, as the test above shows.
    ProtectedFiles::ensureFolder(path(QStringLiteral("share/app/cache")), path(QStringLiteral("share")));
    EXPECT_EQ(fileMode(path(QStringLiteral("dotfiles/app/cache"))), 0700);

    // The folder must lie strictly below its base. The base itself and its parent don't, and
    // neither does sharex/app, which a bare comparison of leading text would let through because
    // it begins with "share".
    for (const QString &outside : {path(QStringLiteral("share")), m_dir.path(), path(QStringLiteral("sharex/app"))}) {
        SCOPED_TRACE(outside.toStdString());
        EXPECT_EQ(failureKind([&] { ProtectedFiles::ensureFolder(outside, path(QStringLiteral("share"))); }),
            FileErrorKind::invalidName);
    }
}

TEST_F(ProtectedFilesTest, WriteReplacesAtomicallyAsAPrivateFile)
{
    const QString target = path(QStringLiteral("snapshot.json"));
    ProtectedFiles::write(target, "first");
    EXPECT_EQ(fileMode(target), 0600);
    EXPECT_EQ(ProtectedFiles::read(target), QByteArray("first"));

    // The new file doesn't inherit the looser 0644 of the one it replaces.
    makeFile(QStringLiteral("loose.json"), "old", 0644);
    ProtectedFiles::write(path(QStringLiteral("loose.json")), "new");
    EXPECT_EQ(fileMode(path(QStringLiteral("loose.json"))), 0600);
    EXPECT_EQ(contentOf(QStringLiteral("loose.json")), QByteArray("new"));

    // No temporary file is left beside the target.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(ProtectedFilesTest, WriteReplacesAPlantedLinkInsteadOfWritingThroughIt)
{
    makeFile(QStringLiteral("outside.txt"), "precious", 0644);
    makeLink(QStringLiteral("outside.txt"), QStringLiteral("target.json"));

    ProtectedFiles::write(path(QStringLiteral("target.json")), "ours");

    // Both bytes and mode are checked, since writing through the link would change the first and a
    // chmod through it the second.
    EXPECT_EQ(contentOf(QStringLiteral("outside.txt")), QByteArray("precious"));
    EXPECT_EQ(fileMode(path(QStringLiteral("outside.txt"))), 0644);
    EXPECT_FALSE(isSymLink(path(QStringLiteral("target.json"))));
    EXPECT_EQ(fileMode(path(QStringLiteral("target.json"))), 0600);
    EXPECT_EQ(contentOf(QStringLiteral("target.json")), QByteArray("ours"));
}

TEST_F(ProtectedFilesTest, WritingOverAFolderSaysSoAndLeavesIt)
{
    makeFolder(QStringLiteral("folder"));
    // Something inside the folder shows afterwards whether it was emptied or replaced on the way
    // to the error.
    makeFile(QStringLiteral("folder/inside.txt"), "kept");
    try {
        ProtectedFiles::write(path(QStringLiteral("folder")), "x");
        FAIL() << "wrote over a folder";
    } catch (const ProtectedFileError &error) {
        EXPECT_EQ(error.kind(), FileErrorKind::writeFailed);
        EXPECT_EQ(error.message(),
            QStringLiteral("Quorell couldn\u2019t save \u201Cfolder\u201D: it\u2019s a folder."));
    }
    EXPECT_EQ(contentOf(QStringLiteral("folder/inside.txt")), QByteArray("kept"));
}

TEST_F(ProtectedFilesTest, NamesThatAreNotValidUTF16AreRefused)
{
    // Encoded for the system, every lone surrogate is the same replacement
    // character: U+D800 and U+DBFF would be one file.
    const QString high = QString(QChar(0xD800));
    const QString otherHigh = QString(QChar(0xDBFF));
    // The lone surrogate follows an ordinary letter here, so looking at the first code unit alone
    // would not find it.
    const QString low = QStringLiteral("a") + QChar(0xDC00);
    for (const QString &name : {high, otherHigh, low}) {
        SCOPED_TRACE(name.size());
        EXPECT_EQ(failureKind([&] { ProtectedFiles::childPath(m_dir.path(), name); }), FileErrorKind::invalidName);
        // Joined by hand because childPath refuses the name, and each operation has to refuse it
        // on its own too.
        const QString file = m_dir.path() + QLatin1Char('/') + name;
        EXPECT_EQ(failureKind([&] { ProtectedFiles::write(file, "x"); }), FileErrorKind::invalidName);
        EXPECT_EQ(failureKind([&] { ProtectedFiles::read(file); }), FileErrorKind::invalidName);
        EXPECT_EQ(failureKind([&] { ProtectedFiles::ensureFolder(file, m_dir.path()); }), FileErrorKind::invalidName);
        EXPECT_EQ(failureKind([&] { ProtectedFiles::remove(file); }), FileErrorKind::invalidName);
        EXPECT_EQ(failureKind([&] { ProtectedFiles::removeTree(file); }), FileErrorKind::invalidName);
    }
    // None of the refused calls may leave a file or folder behind, under a replacement character
    // or otherwise.
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());

    // A pair is a character like any other.
    const QString pair = QStringLiteral("\U0001F600");
    // U+1F600 is held as two code units, D83D then DE00. Refusing each surrogate on sight would
    // reject this valid name.
    ProtectedFiles::write(ProtectedFiles::childPath(m_dir.path(), pair), "smile");
    EXPECT_EQ(contentOf(pair), QByteArray("smile"));
}

TEST_F(ProtectedFilesTest, ReadGivesNothingForAMissingFileAndRefusesLinksAndFolders)
{
    // A missing file gives nullopt, while the empty file at the end of this test gives an empty
    // array, so callers can tell the two apart.
    EXPECT_EQ(ProtectedFiles::read(path(QStringLiteral("missing"))), std::nullopt);

    makeFile(QStringLiteral("outside.txt"), "precious");
    makeLink(QStringLiteral("outside.txt"), QStringLiteral("link"));
    EXPECT_EQ(failureKind([&] { ProtectedFiles::read(path(QStringLiteral("link"))); }), FileErrorKind::readFailed);

    makeFolder(QStringLiteral("folder"));
    EXPECT_EQ(failureKind([&] { ProtectedFiles::read(path(QStringLiteral("folder"))); }), FileErrorKind::readFailed);

    // A FIFO would block a plain open until someone writes to it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo"))).constData(), 0600), 0);
    EXPECT_EQ(failureKind([&] { ProtectedFiles::read(path(QStringLiteral("fifo"))); }), FileErrorKind::readFailed);

    makeFile(QStringLiteral("empty"), {});
    EXPECT_EQ(ProtectedFiles::read(path(QStringLiteral("empty"))), QByteArray());
}

TEST_F(ProtectedFilesTest, ErrorsNameTheFileButNotItsFolder)
{
    // The parent folder is missing on purpose: write doesn't create it, and the message may name
    // only the last part of the path.
    const QString target = path(QStringLiteral("no-such-folder/snapshot.json"));
    try {
        ProtectedFiles::write(target, "x");
        FAIL() << "write into a missing folder succeeded";
    } catch (const ProtectedFileError &error) {
        EXPECT_EQ(error.kind(), FileErrorKind::writeFailed);
        // Only the start of the sentence is compared, which leaves the wording of the reason open.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Quorell couldn\u2019t save \u201Csnapshot.json\u201D")))
            << error.message().toStdString();
        EXPECT_FALSE(error.message().contains(m_dir.path()));
    }
}

TEST_F(ProtectedFilesTest, RemoveTakesTheLinkNotItsTarget)
{
    makeFile(QStringLiteral("outside.txt"), "precious");
    makeLink(QStringLiteral("outside.txt"), QStringLiteral("link"));
    ProtectedFiles::remove(path(QStringLiteral("link")));
    // isSymLink looks at the path itself, whereas an existence check that follows the link would
    // answer for outside.txt.
    EXPECT_FALSE(isSymLink(path(QStringLiteral("link"))));
    EXPECT_EQ(contentOf(QStringLiteral("outside.txt")), QByteArray("precious"));

    ProtectedFiles::remove(path(QStringLiteral("link"))); // already gone: fine
    makeFolder(QStringLiteral("folder"));
    // remove is for files and links; a folder, even an empty one, is an error here and needs
    // removeTree.
    EXPECT_EQ(failureKind([&] { ProtectedFiles::remove(path(QStringLiteral("folder"))); }),
        FileErrorKind::removeFailed);
}

TEST_F(ProtectedFilesTest, RemoveTreeNeverDescendsThroughLinks)
{
    makeFolder(QStringLiteral("outside/inner"));
    makeFile(QStringLiteral("outside/inner/keep.txt"), "keep");
    makeFile(QStringLiteral("outside.txt"), "keep too");

    makeFolder(QStringLiteral("QuorellAssetFiles/a/b/c"));
    makeFile(QStringLiteral("QuorellAssetFiles/a/b/c/deep.bin"), "x");
    makeFile(QStringLiteral("QuorellAssetFiles/.hidden"), "x");
    // Descending through this link would delete keep.txt, which is checked below.
    makeLink(QStringLiteral("outside"), QStringLiteral("QuorellAssetFiles/folder-link"));
    makeLink(QStringLiteral("outside.txt"), QStringLiteral("QuorellAssetFiles/a/file-link"));
    // The target doesn't exist, so a check that follows links would take this entry for absent,
    // and the folder could not be removed while it still held the link.
    makeLink(QStringLiteral("nowhere"), QStringLiteral("QuorellAssetFiles/dangling"));

    ProtectedFiles::removeTree(path(QStringLiteral("QuorellAssetFiles")));

    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("QuorellAssetFiles"))));
    EXPECT_EQ(contentOf(QStringLiteral("outside/inner/keep.txt")), QByteArray("keep"));
    EXPECT_EQ(contentOf(QStringLiteral("outside.txt")), QByteArray("keep too"));

    // A link at the top is removed itself; a missing folder is fine.
    makeLink(QStringLiteral("outside"), QStringLiteral("QuorellAssetPreviews"));
    ProtectedFiles::removeTree(path(QStringLiteral("QuorellAssetPreviews")));
    EXPECT_FALSE(isSymLink(path(QStringLiteral("QuorellAssetPreviews"))));
    EXPECT_EQ(contentOf(QStringLiteral("outside/inner/keep.txt")), QByteArray("keep"));
    ProtectedFiles::removeTree(path(QStringLiteral("QuorellAssetPreviews")));
}

namespace {

// Lowers the limit on open files for its life, to a few above those open now.
class FewDescriptors
{
public:
    // The limit is one above the highest descriptor number allowed. With 5 the highest in use and
    // 16 spare it becomes 22, which leaves at least numbers 6 to 21 free.
    explicit FewDescriptors(int spare)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        int highest = 0;
        // QDir::System brings in descriptors whose links lead to sockets or pipes instead of
        // regular files.
        for (const QString &entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
            highest = std::max(highest, entry.toInt());
        rlimit lowered = m_saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        lowered.rlim_cur = rlim_t(highest + 1 + spare);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~FewDescriptors() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    // The limit belongs to the whole process: a copy going out of scope would restore it while the
    // first object was still meant to hold it down.
    FewDescriptors(const FewDescriptors &) = delete;
    FewDescriptors &operator=(const FewDescriptors &) = delete;

private:
    rlimit m_saved{};
};

} // namespace

TEST_F(ProtectedFilesTest, RemoveTreeTakesATreeDeeperThanTheDescriptorsAtHand)
{
    // Each level adds "/d", so the deepest path is over 6000 bytes, beyond Linux's usual limit of
    // 4096 for one path. That is why the tree is built with mkdirat and openat, each step relative
    // to the folder before it.
    constexpr int kDepth = 3000;
    {
        int folder = ::open(QFile::encodeName(m_dir.path()).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(folder, 0);
        for (int level = 0; level < kDepth; ++level) {
            ASSERT_EQ(::mkdirat(folder, "d", 0700), 0);
            const int child = ::openat(folder, "d", O_RDONLY | O_DIRECTORY);
            ::close(folder);
            ASSERT_GE(child, 0);
            folder = child;
            // Puts a file at levels 0, 500 and so on up to 2500, six in all, so the removal meets
            // files at several depths as well as folders.
            if (level % 500 == 0) {
                const int file = ::openat(folder, "f", O_WRONLY | O_CREAT, 0600);
                ASSERT_GE(file, 0);
                ::close(file);
            }
        }
        ::close(folder);
    }
    {
        // Sixteen spare descriptors against 3000 levels: a removal that kept one open per level
        // would run out. The inner block ends the limit before the check below opens the folder.
        const FewDescriptors few(16);
        ProtectedFiles::removeTree(path(QStringLiteral("d")));
    }
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_F(ProtectedFilesTest, StandardFoldersArePerUserAndPrivate)
{
    ScopedEnvironment environment;
    // The variables have to be set before standard() is called, as its folders are expected
    // beneath them.
    environment.set("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));
    environment.set("XDG_CACHE_HOME", QFile::encodeName(path(QStringLiteral("cache"))));
    // The session's own, private already; never the shared /tmp fallback.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("runtime")));
    // The XDG rules ask for mode 0700 on the runtime folder, and mkdir alone leaves the mode to
    // the umask.
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    environment.set("XDG_RUNTIME_DIR", QFile::encodeName(path(QStringLiteral("runtime"))));

    const AppFolders folders = AppFolders::standard();

    // The slash at the end requires a folder of its own below the data home, not the data home
    // itself.
    EXPECT_TRUE(folders.appData.startsWith(path(QStringLiteral("data/")))) << folders.appData.toStdString();
    EXPECT_TRUE(folders.temporary.startsWith(path(QStringLiteral("cache/")))) << folders.temporary.toStdString();
    EXPECT_EQ(fileMode(folders.appData), 0700);
    EXPECT_EQ(fileMode(folders.temporary), 0700);
    // The temporary folder sits directly in the cache folder, and both must be private.
    EXPECT_EQ(QFileInfo(folders.temporary).absolutePath(), folders.cache);
    EXPECT_EQ(fileMode(folders.cache), 0700);
    // The session's folder is taken as it is, with nothing added to its path.
    EXPECT_EQ(folders.runtime, path(QStringLiteral("runtime")));
}

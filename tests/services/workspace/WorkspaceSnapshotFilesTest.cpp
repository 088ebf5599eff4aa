// The snapshot files in a temporary folder: names that stay inside the
// folder, the private redacted write, which file a load picks, removal at
// sign-out, swallowed failures, and a writer killed halfway.

#include "services/workspace/WorkspaceSnapshotFiles.h"

#include "base/json/Document.h"
#include "services/encryption/crypto/SHA256.h"
#include "services/workspace/WorkspaceDiskSnapshot.h"
#include "tests/services/workspace/WorkspaceSnapshotSamples.h"
#include "tests/support/TestText.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// Each permission bit that the group or others could hold. A file or folder is private when its
// permissions masked with this give zero.
constexpr auto snapshotOthersPermissions = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The full sample as another account's or version's, fetched seconds later.
WorkspaceDiskSnapshot accountSnapshot(const QString &userId, std::optional<QString> firebaseUserId, qint64 seconds = 0,
    qint64 version = 2)
{
    // The version defaults to 2 in place of the sample's 3. Load accepts 2, and the tests pass 1
    // to get a file that it must pass over.
    WorkspaceDiskSnapshot snapshot = test::fullSnapshot();
    snapshot.userId = userId;
    snapshot.firebaseUserId = std::move(firebaseUserId);
    snapshot.fetchedAt = snapshot.fetchedAt.addSecs(seconds);
    snapshot.bootstrapVersion = version;
    return snapshot;
}

QString loadedSnapshotUserId(const std::optional<WorkspaceDiskSnapshot> &snapshot)
{
    // The placeholder makes a load that found nothing show up as readable text in a failed
    // comparison.
    return snapshot ? snapshot->userId : u8("(none)");
}

// Each test works in a Quorell folder below a fresh temporary directory. The folder does not exist
// until put or write makes it, which some tests rely on. root is declared before files because
// files is built from its path, and members are initialised in declaration order.
class WorkspaceSnapshotFilesTest : public ::testing::Test
{
protected:
    QString folder() const { return root.path() + QStringLiteral("/Quorell"); }

    // A file as another version or a damaged disk may have left it.
    void put(const QString &name, const QByteArray &bytes) const
    {
        // QFile does not create missing folders, so the path is made before the file is opened.
        QDir().mkpath(folder());
        QFile file(folder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // This goes around write, so the file holds the unredacted snapshot and an existing legacy
    // file stays in place.
    void put(const QString &name, const WorkspaceDiskSnapshot &snapshot) const { put(name, json::encode(snapshot)); }

    QStringList entries() const
    {
        // Hidden and system entries are listed too, so that a leftover temporary file or a broken
        // link would show up in the comparisons.
        return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDir::Name);
    }

    QTemporaryDir root;
    WorkspaceSnapshotFiles files{folder(), root.path()};
};

} // namespace

TEST(WorkspaceSnapshotFiles, FileNamesEncodeTheIdSoThatItStaysOneNameInTheFolder)
{
    // Letters, digits, hyphens and underscores stay as they are; other characters become
    // percent-encoded UTF-8 bytes, so é turns into %C3%A9. The dot is encoded as well, which keeps
    // ".." from meaning the parent folder. The percent sign itself becomes %25, so an id spelled
    // "%2F" and an id "/" get different names.
    const QString uuid = u8("3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    // Unhashed, 300 characters would make a name of 20 + 300 + 5 = 325, so this id is replaced by
    // its SHA-256 in hex.
    const QString longId(300, QLatin1Char('x'));
    const struct
    {
        QString userId;
        QString name;
    } cases[] = {
        {u8("p_1"), u8("workspace-bootstrap-p_1.json")},
        {uuid, u8("workspace-bootstrap-") + uuid + u8(".json")},
        {u8("../x"), u8("workspace-bootstrap-%2E%2E%2Fx.json")},
        {u8("a/b"), u8("workspace-bootstrap-a%2Fb.json")},
        {u8("."), u8("workspace-bootstrap-%2E.json")},
        {u8("%2F~ \\"), u8("workspace-bootstrap-%252F%7E%20%5C.json")},
        {u8("é\x01"), u8("workspace-bootstrap-%C3%A9%01.json")},
        {u8(""), u8("workspace-bootstrap-.json")},
        {longId, u8("workspace-bootstrap-") + sha256Hex(longId.toUtf8()) + u8(".json")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WorkspaceSnapshotFiles::fileNameFor(c.userId), c.name) << c.userId.toStdString();
    // The longest encoded name that still fits keeps the id.
    EXPECT_EQ(WorkspaceSnapshotFiles::fileNameFor(QString(230, QLatin1Char('x'))).size(), 255);
    // It is the encoded length that counts: 77 slashes become 231 characters, and 20 + 231 + 5 =
    // 256 is one over the limit of 255 that the 230 letters just meet. The 64 hex digits of the
    // hash take their place.
    EXPECT_EQ(WorkspaceSnapshotFiles::fileNameFor(QString(77, QLatin1Char('/'))).size(), 20 + 64 + 5);
}

TEST_F(WorkspaceSnapshotFilesTest, WritesOnlyTheRedactedCopyToAPrivateFileAndDropsTheLegacyFile)
{
    // The legacy file is there beforehand so that the listing after the write can show it was
    // dropped.
    put(u8("workspace-bootstrap.json"), accountSnapshot(u8("p1"), u8("fb1")));
    const WorkspaceDiskSnapshot snapshot = test::fullSnapshot();

    files.write(snapshot);

    EXPECT_EQ(entries(), QStringList{u8("workspace-bootstrap-p1.json")});
    const QString path = folder() + u8("/workspace-bootstrap-p1.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(json::decode<WorkspaceDiskSnapshot>(written) == snapshot.redactedForDisk());
    // The raw bytes are searched as well, because text outside the decoded fields might not show
    // in the comparison above. The three phrases are the sample's model context, system prompt and
    // task prompt.
    EXPECT_FALSE(written.contains("secret plans"));
    EXPECT_FALSE(written.contains("be terse"));
    EXPECT_FALSE(written.contains("Summarise"));
    // The file must not be executable even for its owner, whereas the folder needs the owner's
    // execute bit to be entered at all.
    EXPECT_EQ(QFile::permissions(path) & (snapshotOthersPermissions | QFileDevice::ExeOwner), 0);
    EXPECT_EQ(QFile::permissions(folder()) & snapshotOthersPermissions, 0);
    EXPECT_TRUE(QFile::permissions(folder()).testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ExeOwner));
}

TEST_F(WorkspaceSnapshotFilesTest, IdsThatSpellPathsStayInsideTheFolderAndLoadBack)
{
    const QStringList hostile{u8("../x"), u8("a/b"), u8("."), u8(".."), u8("/")};
    for (const QString &userId : hostile)
        files.write(accountSnapshot(userId, u8("fb ") + userId));

    // The parent is listed because an unencoded "../x" would have landed there, beside the Quorell
    // folder.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{u8("Quorell")});
    // One file for each id shows that no two of them were mapped to the same name.
    EXPECT_EQ(entries().size(), hostile.size());
    for (const QString &userId : hostile)
        EXPECT_EQ(loadedSnapshotUserId(files.load(u8("fb ") + userId)), userId);
}

TEST_F(WorkspaceSnapshotFilesTest, TheLegacyFileOfTheAccountWinsOverNewerFiles)
{
    // In every case a file of fb1 fetched 60 seconds later lies beside the legacy one. Only a
    // readable legacy file of that account and a supported version beats it; any other is passed
    // over without spoiling the load.
    const struct
    {
        const char *legacy;
        QByteArray bytes;
        QString loaded;
    } cases[] = {
        {"of the account", json::encode(accountSnapshot(u8("old"), u8("fb1"))), u8("old")},
        {"of another account", json::encode(accountSnapshot(u8("old"), u8("fb2"))), u8("new")},
        {"without an account", json::encode(accountSnapshot(u8("old"), std::nullopt)), u8("new")},
        {"of version 1", json::encode(accountSnapshot(u8("old"), u8("fb1"), 0, 1)), u8("new")},
        {"cut short", json::encode(accountSnapshot(u8("old"), u8("fb1"))).chopped(10), u8("new")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.legacy);
        // Opening for writing truncates, so each round replaces what the round before left in both
        // files.
        put(u8("workspace-bootstrap.json"), c.bytes);
        put(u8("workspace-bootstrap-new.json"), accountSnapshot(u8("new"), u8("fb1"), 60));
        EXPECT_EQ(loadedSnapshotUserId(files.load(u8("fb1"))), c.loaded);
    }
}

TEST_F(WorkspaceSnapshotFilesTest, AmongTheAccountsFilesTheLatestFetchWins)
{
    EXPECT_EQ(files.load(u8("fb1")), std::nullopt);

    // b and c share the latest usable time, 9 seconds. b is expected although c was written first,
    // so a tie goes to the name that sorts first.
    put(u8("workspace-bootstrap-c.json"), accountSnapshot(u8("c"), u8("fb1"), 9));
    put(u8("workspace-bootstrap-b.json"), accountSnapshot(u8("b"), u8("fb1"), 9));
    put(u8("workspace-bootstrap-a.json"), accountSnapshot(u8("a"), u8("fb1"), 5));
    // The files from here on carry later times than b or cannot be read, and each has its own
    // reason not to be chosen for fb1: another account, no account, an old version, damage, or a
    // name that does not count.
    put(u8("workspace-bootstrap-d.json"), accountSnapshot(u8("d"), u8("fb2"), 20));
    put(u8("workspace-bootstrap-e.json"), accountSnapshot(u8("e"), std::nullopt, 30));
    put(u8("workspace-bootstrap-f.json"), accountSnapshot(u8("f"), u8("fb1"), 40, 1));
    put(u8("workspace-bootstrap-g.json"), QByteArray("{\"user_id\":"));
    // The inserted null must make the file unreadable. The replacement takes hold only if
    // bootstrap_version is the first key that encode writes; otherwise h, at 50 seconds, would be
    // whole and win over b.
    put(u8("workspace-bootstrap-h.json"),
        json::encode(accountSnapshot(u8("h"), u8("fb1"), 50))
            .replace("{\"bootstrap_version\"", "{\"personal_threads\":null,\"bootstrap_version\""));
    put(u8("workspace-bootstrap-i.json"), QByteArray("\xff\xfe garbage"));
    // A folder with a snapshot's name must be passed over, not opened as a file.
    QDir().mkpath(folder() + u8("/workspace-bootstrap-j.json"));
    put(u8(".workspace-bootstrap-k.json"), accountSnapshot(u8("k"), u8("fb1"), 60));
    put(u8("other.json"), accountSnapshot(u8("other"), u8("fb1"), 70));

    EXPECT_EQ(loadedSnapshotUserId(files.load(u8("fb1"))), u8("b"));
    EXPECT_EQ(loadedSnapshotUserId(files.load(u8("fb2"))), u8("d"));
    EXPECT_EQ(files.load(u8("fb3")), std::nullopt);
    EXPECT_EQ(files.load(u8("")), std::nullopt);
}

TEST_F(WorkspaceSnapshotFilesTest, RemoveAllTakesEverySnapshotFileAndNothingElse)
{
    files.removeAll(); // no folder yet

    const QString outside = root.path() + u8("/outside.json");
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    ASSERT_TRUE(QFile(outside).open(QIODevice::WriteOnly));
    files.write(accountSnapshot(u8("p1"), u8("fb1")));
    put(u8("workspace-bootstrap.json"), QByteArray("{}"));
    // Removal goes by the start of the name, not by the ending: the .tmp leftover and
    // workspace-bootstrapped both go. The name with a leading dot does not start that way, so it
    // stays.
    put(u8("workspace-bootstrap-p2.json.tmp"), QByteArray("{"));
    put(u8("workspace-bootstrapped"), QByteArray());
    put(u8("other.json"), QByteArray("{}"));
    put(u8(".workspace-bootstrap-hidden.json"), QByteArray("{}"));
    // The link itself has to go while the file it points to, outside the folder, survives.
    ASSERT_TRUE(QFile::link(outside, folder() + u8("/workspace-bootstrap-link.json")));

    files.removeAll();

    EXPECT_EQ(entries(), (QStringList{u8(".workspace-bootstrap-hidden.json"), u8("other.json")}));
    EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(WorkspaceSnapshotFilesTest, FileErrorsAreSwallowed)
{
    // A file where the folder belongs: nothing can be made, listed or read.
    ASSERT_TRUE(QFile(folder()).open(QIODevice::WriteOnly));

    // Each call has to return normally although its folder is a plain file; an exception would
    // fail the test.
    files.write(test::fullSnapshot());
    EXPECT_EQ(files.load(u8("fb1")), std::nullopt);
    files.removeAll();
    EXPECT_EQ(files.snapshotDirectory(), folder());
    // The obstacle is still there, so neither write nor removeAll deleted it to make room.
    EXPECT_TRUE(QFileInfo(folder()).isFile());
}

// A writer killed while it replaces the file leaves a whole snapshot: the one
// of its last write that returned, or of the write it had just finished.
TEST_F(WorkspaceSnapshotFilesTest, AWriterKilledHalfwayLeavesTheLastWholeSnapshot)
{
    // A whole snapshot exists before the other process starts, so there is one to fall back on
    // however early the kill comes.
    files.write(accountSnapshot(u8("p1"), u8("fb1")));

    QProcess writer;
    writer.start(QStringLiteral(QUORELL_WORKSPACE_SNAPSHOT_WRITER), {folder(), root.path()});
    ASSERT_TRUE(writer.waitForStarted());
    // A sanitized child on a busy machine can take long to write its first line.
    while (!writer.canReadLine())
        ASSERT_TRUE(writer.waitForReadyRead(60000)) << writer.readAllStandardError().toStdString();
    // The first line proves that at least one write has returned. The process is not told to stop,
    // so the kill may land anywhere in a later round.
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished());

    // The output ends in a newline, which would otherwise yield an empty last part instead of the
    // last round reported.
    const QStringList lines = QString::fromUtf8(writer.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    const QRegularExpressionMatch written = QRegularExpression(u8("^written (\\d+)$")).match(lines.last());
    ASSERT_TRUE(written.hasMatch()) << lines.last().toStdString();
    const qint64 lastRound = written.captured(1).toLongLong();

    const std::optional<WorkspaceDiskSnapshot> loaded = files.load(u8("fb1"));
    ASSERT_TRUE(loaded);
    // The round is read back from the fetch time, as its distance in seconds from the sample's own
    // time.
    const qint64 round = test::fullSnapshot().fetchedAt.secsTo(loaded->fetchedAt);
    // If the last line reads "written 7", the file holds round 7, or round 8 when the kill fell
    // between finishing the file and reporting it.
    EXPECT_TRUE(round == lastRound || round == lastRound + 1) << round << " after " << lastRound;
    // The full count shows that the long thread list came back uncut.
    EXPECT_EQ(loaded->threadsByWyrleId.value(u8("w1")).size(), 501);
}

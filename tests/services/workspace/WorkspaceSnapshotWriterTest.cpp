// The snapshot writer's thread: the newest write is the one that stays, a
// removal is never undone by a write asked before it, a load and the writer's
// end wait for the work asked, a failing folder stops nothing, and what a
// prefetch read is taken only while the files are as it read them.

#include "services/workspace/WorkspaceSnapshotWriter.h"

#include "services/workspace/WorkspaceDiskSnapshot.h"
#include "tests/services/workspace/WorkspaceSnapshotSamples.h"
#include "tests/support/TestText.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace quorell;
using test::u8;

namespace {

// The full sample of backend user userId, fetched seconds after its time.
WorkspaceDiskSnapshot writerSample(const char *userId, qint64 seconds)
{
    WorkspaceDiskSnapshot snapshot = test::fullSnapshot();
    snapshot.userId = u8(userId);
    snapshot.fetchedAt = snapshot.fetchedAt.addSecs(seconds);
    return snapshot;
}

class WorkspaceSnapshotWriterTest : public ::testing::Test
{
protected:
    QString folder() const { return root.path() + QStringLiteral("/Quorell"); }
    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
    std::unique_ptr<WorkspaceSnapshotWriter> makeWriter() const
    {
        return std::make_unique<WorkspaceSnapshotWriter>(WorkspaceSnapshotFiles(folder(), root.path()));
    }

    QTemporaryDir root;
    std::unique_ptr<WorkspaceSnapshotWriter> writer = makeWriter();
};

} // namespace

TEST_F(WorkspaceSnapshotWriterTest, OfManyWritesTheLastAskedIsTheOneOnDiskAndALoadWaitsForIt)
{
    const QDateTime start = test::fullSnapshot().fetchedAt;
    for (qint64 round = 1; round <= 20; ++round)
        writer->write(writerSample("p1", round));

    const std::optional<WorkspaceDiskSnapshot> loaded = writer->load(u8("fb1"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->fetchedAt, start.addSecs(20));
    EXPECT_EQ(files(), QStringList{u8("workspace-bootstrap-p1.json")});
}

TEST_F(WorkspaceSnapshotWriterTest, ARemovalIsNeverUndoneByAWriteAskedBeforeIt)
{
    // Whether the write is waiting or already running when the removal comes,
    // nothing of it stays; a write asked after the removal does.
    for (int round = 0; round < 20; ++round) {
        writer->write(writerSample("p1", round));
        writer->removeAll();
        ASSERT_TRUE(writer->waitForPendingWrites());
        ASSERT_EQ(files(), QStringList()) << "round " << round;
    }
    writer->write(writerSample("p1", 0));
    writer->removeAll();
    writer->write(writerSample("p2", 0));
    ASSERT_TRUE(writer->waitForPendingWrites());
    EXPECT_EQ(files(), QStringList{u8("workspace-bootstrap-p2.json")});
}

TEST_F(WorkspaceSnapshotWriterTest, TheWriterEndsOnlyAfterTheWorkAsked)
{
    writer->write(writerSample("p1", 0));
    writer.reset();
    EXPECT_EQ(files(), QStringList{u8("workspace-bootstrap-p1.json")});

    writer = makeWriter();
    writer->removeAll();
    writer.reset();
    EXPECT_EQ(files(), QStringList());
}

TEST_F(WorkspaceSnapshotWriterTest, AFolderThatCannotBeMadeFailsEachJobAndStopsNothing)
{
    // A file where the folder belongs.
    ASSERT_TRUE(QFile(folder()).open(QIODevice::WriteOnly));
    writer->write(writerSample("p1", 0));
    writer->removeAll();
    ASSERT_TRUE(writer->waitForPendingWrites());
    EXPECT_EQ(writer->load(u8("fb1")), std::nullopt);

    ASSERT_TRUE(QFile::remove(folder()));
    writer->write(writerSample("p1", 0));
    EXPECT_TRUE(writer->load(u8("fb1")));
}

TEST_F(WorkspaceSnapshotWriterTest, ALoadAfterAPrefetchGivesWhatTheFilesHoldThen)
{
    // Each change comes between the prefetch's read and the load; the
    // replacement behind the writer has the same size as the file it replaces.
    const QDateTime start = test::fullSnapshot().fetchedAt;
    const WorkspaceSnapshotFiles elsewhere(folder(), root.path());
    struct Case
    {
        const char *change;
        std::function<void(WorkspaceSnapshotWriter &)> make;
        std::optional<qint64> fetchedSeconds;
    };
    const std::vector<Case> cases{
        {"none", [](WorkspaceSnapshotWriter &) {}, 1},
        {"written through the writer", [](WorkspaceSnapshotWriter &w) { w.write(writerSample("p1", 5)); }, 5},
        {"replaced behind the writer", [&](WorkspaceSnapshotWriter &) { elsewhere.write(writerSample("p1", 7)); }, 7},
        {"another of the account's files added",
            [&](WorkspaceSnapshotWriter &) { elsewhere.write(writerSample("p2", 9)); }, 9},
        {"removed behind the writer", [&](WorkspaceSnapshotWriter &) { elsewhere.removeAll(); }, std::nullopt},
        {"removed through the writer", [](WorkspaceSnapshotWriter &w) { w.removeAll(); }, std::nullopt},
    };
    for (const Case &c : cases) {
        elsewhere.removeAll();
        elsewhere.write(writerSample("p1", 1));
        writer = makeWriter();
        writer->prefetch();
        ASSERT_TRUE(writer->waitForPendingWrites());

        c.make(*writer);
        const std::optional<WorkspaceDiskSnapshot> loaded = writer->load(u8("fb1"));
        ASSERT_EQ(loaded.has_value(), c.fetchedSeconds.has_value()) << c.change;
        if (loaded)
            EXPECT_EQ(loaded->fetchedAt, start.addSecs(*c.fetchedSeconds)) << c.change;
    }
}

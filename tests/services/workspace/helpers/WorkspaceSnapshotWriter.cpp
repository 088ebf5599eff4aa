// Writes one large snapshot over and over to the folder given on the command
// line (the snapshot folder, then an existing folder above it), printing
// "written <n>" after the n-th write has returned, until it is killed. The
// n-th snapshot was fetched n seconds after the sample's time.

#include "services/workspace/WorkspaceSnapshotFiles.h"
#include "tests/services/workspace/WorkspaceSnapshotSamples.h"

#include <cstdio>

using namespace quorell;

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <snapshot folder> <folder above it>\n", argv[0]);
        return 2;
    }
    const WorkspaceSnapshotFiles files(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    WorkspaceDiskSnapshot snapshot = test::fullSnapshot();
    const QDateTime start = snapshot.fetchedAt;
    QList<Thread> &threads = snapshot.threadsByWyrleId[QStringLiteral("w1")];
    const Thread thread = threads.first();
    for (int i = 0; i < 500; ++i) {
        threads.append(thread);
        threads.last().id = QStringLiteral("t-%1").arg(i);
    }
    for (qint64 round = 1;; ++round) {
        snapshot.fetchedAt = start.addSecs(round);
        files.write(snapshot);
        std::printf("written %lld\n", static_cast<long long>(round));
        std::fflush(stdout);
    }
}

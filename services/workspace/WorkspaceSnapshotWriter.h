#pragma once

#include "services/workspace/WorkspaceSnapshotFiles.h"

#include <QtCore/QString>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace quorell {

struct WorkspaceDiskSnapshot;

// Runs the store's snapshot file work on one thread of its own, so that
// redacting, encoding and the synced atomic replace of a large workspace never
// hold up the main thread; from its first write or release on, at a lower
// priority (lowerThisThreadsPriority), so that on a busy machine it does not
// take the main thread's core either. The main thread hands over a snapshot
// value; Qt's containers share their data between the copies, so that costs
// little.
//
// Order is kept: work runs one job at a time in the order asked, except that a
// write replaces a write still waiting (only the newest is worth writing), and
// removeAll drops a waiting write (it runs after the write in progress, so no
// write asked before it survives it). Every file error is logged and swallowed,
// as WorkspaceSnapshotFiles does.
class WorkspaceSnapshotWriter
{
public:
    // How long the destructor waits for the work asked before it.
    static constexpr std::chrono::seconds drainLimit{10};

    explicit WorkspaceSnapshotWriter(WorkspaceSnapshotFiles files);
    // Waits up to drainLimit for the work asked; a write still running then
    // (a disk that hangs) is let go and ends with the process, leaving the
    // previous file whole.
    ~WorkspaceSnapshotWriter();

    WorkspaceSnapshotWriter(const WorkspaceSnapshotWriter &) = delete;
    WorkspaceSnapshotWriter &operator=(const WorkspaceSnapshotWriter &) = delete;

    // The folder, created 0700 when missing.
    QString snapshotDirectory() const;
    // Writes the snapshot's copy for disk to its user's file, later.
    void write(WorkspaceDiskSnapshot snapshot);
    // Removes every snapshot file, later, and drops the write waiting and
    // what a prefetch read.
    void removeAll();
    // Drops value on the thread, later: freeing a replaced workspace's
    // thousands of records would otherwise stall the main thread. Only
    // implicitly shared values belong here, so the last reference may drop
    // on either thread.
    template <typename T>
    void releaseLater(T value)
    {
        release(std::make_shared<T>(std::move(value)));
    }
    // Reads and decodes every snapshot file on the thread, after the work
    // asked before, for the next load() to choose from: a launch reads them
    // while it still waits to learn who is signed in.
    void prefetch();
    // Loads once the work asked before is done (WorkspaceSnapshotFiles::load),
    // from what the last prefetch read while no file changed since, else
    // from the files, here.
    std::optional<WorkspaceDiskSnapshot> load(const QString &firebaseUserId) const;
    // Blocks until the work asked so far is done, or the limit passes; false
    // when it was not done by then.
    bool waitForPendingWrites(std::chrono::milliseconds limit = std::chrono::milliseconds::max()) const;

private:
    struct Queue;

    void release(std::shared_ptr<const void> value);

    WorkspaceSnapshotFiles m_files;
    // Shared with the thread, which outlives the writer when it is let go.
    std::shared_ptr<Queue> m_queue;
    std::thread m_thread;
};

} // namespace quorell

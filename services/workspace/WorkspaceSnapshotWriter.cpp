#include "services/workspace/WorkspaceSnapshotWriter.h"

#include "base/error/Error.h"
#include "base/json/KeptParser.h"
#include "platform/logging/LoggingCategory.h"
#include "platform/threads/BackgroundPriority.h"
#include "services/workspace/WorkspaceDiskSnapshot.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

// Defined with WorkspaceSnapshotFiles, whose messages these join.
Q_DECLARE_LOGGING_CATEGORY(lcWorkspaceSnapshot)

namespace quorell {

struct WorkspaceSnapshotWriter::Queue
{
    std::mutex mutex;
    std::condition_variable changed;
    // Asked before writeWaiting whenever both are set: removeAll drops the
    // write waiting, so a write waiting beside it was asked after it.
    bool removeWaiting = false;
    std::optional<WorkspaceDiskSnapshot> writeWaiting;
    std::vector<std::shared_ptr<const void>> releaseWaiting;
    // Runs after the write and the removal asked with it.
    bool prefetchWaiting = false;
    // Taken by the next load.
    std::optional<WorkspaceSnapshotFiles::Read> prefetched;
    bool running = false;
    bool stopping = false;

    bool idle() const
    {
        return !running && !removeWaiting && !writeWaiting && releaseWaiting.empty() && !prefetchWaiting;
    }
};

namespace {

// Nothing may leave the thread: WorkspaceSnapshotFiles logs and swallows its
// file errors, and anything else is logged here by its kind only.
template <typename Job>
void runSnapshotJob(const char *what, const Job &job)
{
    try {
        job();
    } catch (const Error &error) {
        qCWarning(lcWorkspaceSnapshot).noquote()
            << what << "failed" << QStringLiteral("(%1 %2)").arg(error.typeName()).arg(error.errorCode());
    } catch (...) {
        qCWarning(lcWorkspaceSnapshot) << what << "failed";
    }
}

} // namespace

WorkspaceSnapshotWriter::WorkspaceSnapshotWriter(WorkspaceSnapshotFiles files)
    : m_files(std::move(files))
    , m_queue(std::make_shared<Queue>())
{
    m_thread = std::thread([files = m_files, queue = m_queue] {
        bool lowered = false;
        std::unique_lock lock(queue->mutex);
        for (;;) {
            queue->changed.wait(lock, [&] { return queue->stopping || !queue->idle(); });
            if (queue->idle())
                return;
            const bool remove = std::exchange(queue->removeWaiting, false);
            std::optional<WorkspaceDiskSnapshot> snapshot = std::exchange(queue->writeWaiting, std::nullopt);
            std::vector<std::shared_ptr<const void>> released = std::exchange(queue->releaseWaiting, {});
            const bool prefetch = std::exchange(queue->prefetchWaiting, false);
            queue->running = true;
            lock.unlock();
            // Nothing waits on a write or a release at once, but they come
            // right after a workspace is applied, while the window builds its
            // rows. A launch's read, which the launch waits on, comes before
            // them.
            if (!lowered && (snapshot || !released.empty())) {
                lowerThisThreadsPriority();
                lowered = true;
            }
            if (remove)
                runSnapshotJob("Removing the workspace snapshots", [&] { files.removeAll(); });
            if (snapshot)
                runSnapshotJob("Writing the workspace snapshot", [&] { files.write(*snapshot); });
            snapshot.reset();
            released.clear();
            std::optional<WorkspaceSnapshotFiles::Read> read;
            if (prefetch) {
                runSnapshotJob("Reading the workspace snapshots", [&] { read = files.readAll(); });
                // The parser grown for a large workspace's file is not kept on
                // a thread that reads once a launch.
                json::detail::releaseKeptFastParser();
            }
            lock.lock();
            // The read it replaces is destroyed outside the lock.
            if (read)
                std::swap(queue->prefetched, read);
            queue->running = false;
            queue->changed.notify_all();
            if (read) {
                lock.unlock();
                read.reset();
                lock.lock();
            }
        }
    });
}

WorkspaceSnapshotWriter::~WorkspaceSnapshotWriter()
{
    const bool drained = waitForPendingWrites(drainLimit);
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->stopping = true;
    }
    m_queue->changed.notify_all();
    if (drained) {
        m_thread.join();
    } else {
        qCWarning(lcWorkspaceSnapshot) << "The workspace snapshot was still being written when the store closed";
        m_thread.detach();
    }
}

QString WorkspaceSnapshotWriter::snapshotDirectory() const
{
    return m_files.snapshotDirectory();
}

void WorkspaceSnapshotWriter::write(WorkspaceDiskSnapshot snapshot)
{
    // The write it replaces is destroyed outside the lock.
    std::optional<WorkspaceDiskSnapshot> queued(std::move(snapshot));
    {
        const std::lock_guard lock(m_queue->mutex);
        std::swap(m_queue->writeWaiting, queued);
    }
    m_queue->changed.notify_all();
}

void WorkspaceSnapshotWriter::removeAll()
{
    // The dropped snapshots are destroyed outside the lock.
    std::optional<WorkspaceDiskSnapshot> dropped;
    std::optional<WorkspaceSnapshotFiles::Read> prefetched;
    {
        const std::lock_guard lock(m_queue->mutex);
        dropped = std::exchange(m_queue->writeWaiting, std::nullopt);
        prefetched = std::exchange(m_queue->prefetched, std::nullopt);
        m_queue->removeWaiting = true;
    }
    m_queue->changed.notify_all();
}

void WorkspaceSnapshotWriter::release(std::shared_ptr<const void> value)
{
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->releaseWaiting.push_back(std::move(value));
    }
    m_queue->changed.notify_all();
}

void WorkspaceSnapshotWriter::prefetch()
{
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->prefetchWaiting = true;
    }
    m_queue->changed.notify_all();
}

std::optional<WorkspaceDiskSnapshot> WorkspaceSnapshotWriter::load(const QString &firebaseUserId) const
{
    waitForPendingWrites();
    std::optional<WorkspaceSnapshotFiles::Read> prefetched;
    {
        const std::lock_guard lock(m_queue->mutex);
        prefetched = std::exchange(m_queue->prefetched, std::nullopt);
    }
    // Any write since, the store's or another's, shows in the stamp.
    if (prefetched && prefetched->stamp == m_files.stamp())
        return WorkspaceSnapshotFiles::choose(std::move(*prefetched), firebaseUserId);
    return m_files.load(firebaseUserId);
}

bool WorkspaceSnapshotWriter::waitForPendingWrites(std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_queue->mutex);
    const auto done = [this] { return m_queue->idle(); };
    if (limit == std::chrono::milliseconds::max()) {
        m_queue->changed.wait(lock, done);
        return true;
    }
    return m_queue->changed.wait_for(lock, limit, done);
}

} // namespace quorell

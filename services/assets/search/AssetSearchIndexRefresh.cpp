/*
 * Runs the builds of one refresh, a few at a time, and stores their entries as they finish. Each
 * build puts one result into a shared queue, and the refresh loop takes them out, updates
 * m_entries and m_heldBytes, and starts the next request in the freed slot. Since the index can be
 * reset, given another account or destroyed during a wait, the loop checks for all of these before
 * it stores a result.
 */
#include "services/assets/search/AssetSearchIndex.h"

#include "base/async/SharedCompletion.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"

#include <QtCore/QPointer>

namespace quorell {

// The results of one refresh's builds in the order they finish, and the
// refresh's wait for the next one.
struct AssetSearchIndex::BuildQueue
{
    QList<BuildResult> ready;
    // Set only while the refresh has to wait for a result.
    std::optional<SharedCompletion<void>> waiting;

    void add(BuildResult result)
    {
        // The result goes in before the wake-up, because the woken refresh takes from ready
        // without checking it again.
        ready.append(std::move(result));
        if (waiting) {
            // The slot is emptied before finish, so that a new wait stored by the resumed refresh
            // is not cleared afterwards.
            SharedCompletion<void> woken = *std::exchange(waiting, std::nullopt);
            woken.finish();
        }
    }
};

QCoro::Task<void> AssetSearchIndex::refresh(QList<Request> requests, QSet<QString> idsToKeep,
    std::optional<QString> account, EntryCallback onEntry, CancellationToken token)
{
    if (!account)
        co_return;
    // The whole stamp is compared, so going from "uid|3" to "uid|4" empties the index although the
    // user is the same.
    if (m_account != account) {
        reset();
        m_account = account;
    }
    QSet<QString> requested;
    for (const Request &request : requests)
        requested.insert(request.asset.id);
    prune(idsToKeep, requested);

    const QPointer<AssetSearchIndex> self(this);
    // Read after the possible reset above, which raises it; read earlier, it would make this
    // refresh's own results stale.
    const qint64 generation = m_generation;
    const QString stamp = *account;
    // The stamp's user, whose key the downloads are sent with.
    const QString downloadUser = stamp.section(QLatin1Char('|'), 0, 0);
    // Shared with the builds, so one that ends after the refresh has returned still has a queue to
    // add to.
    const auto queue = std::make_shared<BuildQueue>();
    // Declared before the registration below, which is therefore destroyed first and cannot call
    // into a dead group.
    TaskGroup builds;
    // Cancelling the refresh cancels its builds; their reservations come back as they end.
    const CancellationRegistration cancelsBuilds = token.onCancel([&builds] { builds.cancelAll(); });

    qsizetype started = 0;
    int running = 0;
    // With six requests, four start here and the other two wait for a free slot.
    for (; started < requests.size() && running < maxConcurrentBuilds; ++started, ++running)
        startBuild(builds, requests.at(started), generation, downloadUser, queue);

    bool stale = false;
    while (running > 0) {
        // Several builds may finish before the loop resumes; their results are then taken without
        // waiting.
        if (queue->ready.isEmpty()) {
            const SharedCompletion<void> next;
            queue->waiting = next;
            co_await next.wait();
        }
        if (!self)
            co_return;
        const BuildResult result = queue->ready.takeFirst();
        --running;
        // Once true it stays true: the loop then starts nothing more but still takes in the result
        // of each running build, so that its reservation can be returned.
        stale = stale || token.isCancelled() || m_generation != generation || m_account != stamp;
        if (stale) {
            // Nothing of this refresh is stored any more; what it reserved under this generation goes back.
            builds.cancelAll();
            // After a reset the total has already been zeroed, and subtracting would take bytes
            // from the new generation.
            if (m_generation == generation)
                m_heldBytes -= result.entry ? result.entry->contentBytes : 0;
            continue;
        }
        if (result.entry) {
            // An asset can have an entry by now, for example when it was requested twice. If the
            // old one holds 100 bytes and the new one 150, the total counts 250 until the 100 are
            // taken off.
            if (const auto old = m_entries.constFind(result.assetId); old != m_entries.cend())
                m_heldBytes -= old->contentBytes;
            m_entries.insert(result.assetId, *result.entry);
            if (onEntry)
                onEntry(result.assetId, *result.entry);
            // The callback may have destroyed the index.
            if (!self)
                co_return;
        }
        if (started < requests.size()) {
            startBuild(builds, requests.at(started), generation, downloadUser, queue);
            ++started;
            ++running;
        }
    }
}

TaskHandle AssetSearchIndex::startBuild(TaskGroup &builds, const Request &request, qint64 generation,
    const QString &downloadUser, const std::shared_ptr<BuildQueue> &queue)
{
    // The request is captured by value, so the build does not depend on the caller's list.
    return builds.startNow([this, request, generation, downloadUser, queue](CancellationToken token) {
        return runBuild(request, generation, downloadUser, queue, std::move(token));
    });
}

QCoro::Task<void> AssetSearchIndex::runBuild(Request request, qint64 generation, QString downloadUser,
    std::shared_ptr<BuildQueue> queue, CancellationToken token)
{
    // The id is copied before the asset is moved into makeEntry. Every failure, cancellation
    // included, leaves the entry empty.
    BuildResult result;
    result.assetId = request.asset.id;
    try {
        result.entry = co_await makeEntry(std::move(request.asset), request.includeContent, generation,
            std::move(downloadUser), std::move(token));
    } catch (...) {
        // This asset gets no entry now; the caller may ask again.
    }
    // Reached on failure too: the refresh counts one result per started build and would otherwise
    // wait forever. It uses only the queue, not the index.
    queue->add(std::move(result));
}

} // namespace quorell

/*
 * Brings the stored entries up to date for a list of requests under one account. It first drops
 * what is outdated or about to be rebuilt, then keeps a limited number of builds running and
 * handles their results one by one in a single loop. Builds never write to m_entries themselves;
 * they hand their entry over through the queue, and the loop decides whether it still counts. That
 * decision rests on the token, the generation and the account, checked after each wait.
 */
#include "services/assets/search/AssetSearchIndex.h"

#include "base/async/SharedCompletion.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"

#include <QtCore/QPointer>

namespace quorell {

// The results of one update's builds in the order they finish, and the
// update's wait for the next one.
struct AssetSearchIndex::BuildQueue
{
    // A result without an entry stands for a failed build; it still has to be queued to free its
    // slot.
    QList<BuildResult> ready;
    std::optional<SharedCompletion<void>> waiting;

    void add(BuildResult result)
    {
        ready.append(std::move(result));
        if (waiting) {
            // Taken out before finish, so each wait is finished once and a later result finds the
            // slot empty unless the update waits again.
            SharedCompletion<void> woken = *std::exchange(waiting, std::nullopt);
            woken.finish();
        }
    }
};

QCoro::Task<void> AssetSearchIndex::update(QList<Request> requests, QSet<QString> idsToKeep,
    std::optional<QString> accountUserID, EntryCallback onEntry, CancellationToken token)
{
    // Without an account the existing entries stay as they are.
    if (!accountUserID)
        co_return;
    if (m_account != accountUserID) {
        reset();
        m_account = accountUserID;
    }
    QSet<QString> requested;
    for (const Request &request : requests)
        requested.insert(request.asset.id);
    // Requested entries go before their rebuild, so an asset whose build then fails has no entry
    // rather than an old one.
    prune(idsToKeep, requested);

    // The index may be destroyed while the update is suspended, so this pointer is checked before
    // members are used again.
    const QPointer<AssetSearchIndex> self(this);
    const qint64 generation = m_generation;
    // Serves both as the value m_account must still have and as the user the downloads are sent
    // for.
    const QString account = *accountUserID;
    const auto queue = std::make_shared<BuildQueue>();
    TaskGroup builds;
    // Cancelling the update cancels its builds; their reservations come back as they end.
    const CancellationRegistration cancelsBuilds = token.onCancel([&builds] { builds.cancelAll(); });

    // The position of the next request to start; running counts the builds whose results have not
    // been taken yet.
    qsizetype started = 0;
    int running = 0;
    for (; started < requests.size() && running < maxConcurrentBuilds; ++started, ++running)
        startBuild(builds, requests.at(started), generation, account, queue);

    bool stale = false;
    while (running > 0) {
        if (queue->ready.isEmpty()) {
            // The queue gets a copy that shares its state with next, so finishing the copy ends
            // this wait.
            const SharedCompletion<void> next;
            queue->waiting = next;
            co_await next.wait();
        }
        if (!self)
            co_return;
        const BuildResult result = queue->ready.takeFirst();
        --running;
        // The generation also catches a switch to another account and back, after which the
        // account alone would match again.
        stale = stale || token.isCancelled() || m_generation != generation || m_account != account;
        if (stale) {
            // Nothing of this update is stored any more; what it reserved under this generation goes back.
            builds.cancelAll();
            // A failed build has no entry and gives back 0 here, as makeEntry has already returned
            // its bytes.
            if (m_generation == generation)
                m_heldBytes -= result.entry ? result.entry->contentBytes : 0;
            continue;
        }
        if (result.entry) {
            if (const auto old = m_entries.constFind(result.assetId); old != m_entries.cend())
                m_heldBytes -= old->contentBytes;
            // The new entry's bytes were reserved during its build, so storing it adds nothing to
            // m_heldBytes.
            m_entries.insert(result.assetId, *result.entry);
            if (onEntry)
                onEntry(result.assetId, *result.entry);
            if (!self)
                co_return;
        }
        // One finished build makes room for one new one, so the number running never passes
        // maxConcurrentBuilds.
        if (started < requests.size()) {
            startBuild(builds, requests.at(started), generation, account, queue);
            ++started;
            ++running;
        }
    }
}

TaskHandle AssetSearchIndex::startBuild(TaskGroup &builds, const Request &request, qint64 generation,
    const QString &account, const std::shared_ptr<BuildQueue> &queue)
{
    // The group's token reaches the build, so cancelAll also cancels its listing and downloads.
    return builds.startNow([this, request, generation, account, queue](CancellationToken token) {
        return runBuild(request, generation, account, queue, std::move(token));
    });
}

// The parameters are taken by value because the coroutine outlives the call that started it.
QCoro::Task<void> AssetSearchIndex::runBuild(Request request, qint64 generation, QString account,
    std::shared_ptr<BuildQueue> queue, CancellationToken token)
{
    BuildResult result;
    result.assetId = request.asset.id;
    try {
        result.entry = co_await makeEntry(std::move(request.asset), request.includeContent, generation,
            std::move(account), std::move(token));
    } catch (...) {
        // This asset gets no entry now; the caller may ask again.
    }
    // Stands after the catch so that each build adds exactly one result, which is what brings the
    // update's running count down to zero.
    queue->add(std::move(result));
}

} // namespace quorell

/*
 * Gathers the text of the listed assets for search and reports how much of it is covered.
 * startSearchReading keeps the index entries that still fit and has the index read the rest, whose
 * entries arrive one by one in applySearchEntry. m_searchReadId ties those callbacks to their
 * reading, so entries that arrive after cancelSearchReading are dropped.
 */
#include "viewmodels/assets/AssetLibraryViewModel.h"

#include "base/async/GuardedAwait.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/assets/AssetAvailabilityResolver.h"

#include <QtCore/QPointer>

namespace quorell {

void AssetLibraryViewModel::setSearchEntries(QHash<QString, AssetSearchIndex::Entry> entries)
{
    // The read texts mirror the entries, so those of assets no longer among them must go first.
    // The loop has to run before entries is moved from below.
    m_searchTexts.clearReadTexts();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        m_searchTexts.setReadText(it.key(), it->text);
    m_notifier.assign(m_searchEntries, std::move(entries), Field::searchEntries);
}

void AssetLibraryViewModel::startSearchReading()
{
    if (!searchQuery())
        return;
    // One reading per applied listing: a new one starts only after cancelSearchReading.
    if (m_searchReadTask)
        return;
    const QString account = accountStamp();
    AssetSearchIndex &index = m_deps.searchIndex;
    // Entries the index holds for another account are not reused; every listed asset is then read
    // again.
    const bool indexIsOurs = index.account() == account;

    QHash<QString, AssetSearchIndex::Entry> kept;
    QList<AssetSearchIndex::Request> toRead;
    QSet<QString> listedIds;
    for (const Asset &asset : std::as_const(m_libraryAssets)) {
        // Holds the kept assets too, so the index receives the whole listing and not just what is
        // to be read.
        listedIds.insert(asset.id);
        const bool readable = availability(asset).isReadable();
        if (indexIsOurs) {
            const auto entry = index.entries().constFind(asset.id);
            // An entry is reused while its revision matches the asset and its readability; one
            // skipped for budget gets another try. With five assets and three such entries, three
            // are kept and two are read.
            if (entry != index.entries().cend() && !entry->skippedForBudget
                && entry->revision == AssetSearchIndex::revision(asset, readable)) {
                kept.insert(asset.id, *entry);
                continue;
            }
        }
        toRead.append({asset, readable});
    }
    // Published before the reading starts, so texts already known can be searched at once.
    setSearchEntries(std::move(kept));
    if (toRead.isEmpty())
        return;

    const QUuid readId = QUuid::createUuid();
    // Set before the task starts, so its first entry already finds a matching id.
    m_searchReadId = readId;
    m_notifier.assign(m_isReadingForSearch, true, Field::isReadingForSearch);
    m_searchReadTask = startTaskLater([self = QPointer<AssetLibraryViewModel>(this), toRead, listedIds, account,
                                          readId](CancellationToken token) -> QCoro::Task<void> {
        if (self)
            co_await self->readForSearch(toRead, listedIds, account, readId, std::move(token));
    });
}

QCoro::Task<void> AssetLibraryViewModel::readForSearch(QList<AssetSearchIndex::Request> toRead, QSet<QString> listedIds,
    QString account, QUuid readId, CancellationToken token)
{
    const QPointer<AssetLibraryViewModel> self(this);
    const QPointer<AssetSearchIndex> index(&m_deps.searchIndex);
    const auto onEntry = [self, readId, account](const QString &assetId, const AssetSearchIndex::Entry &entry) {
        if (self)
            self->applySearchEntry(assetId, entry, readId, account);
    };
    if (!index)
        co_return;
    co_await index->refresh(std::move(toRead), std::move(listedIds), account, onEntry, std::move(token));
    // The model may be gone after the await, so self is tested before any member. A different id
    // means the reading was cancelled or replaced, and the flag is no longer this one's to clear.
    if (!self || self->m_searchReadId != readId)
        co_return;
    // The task handle stays set, so startSearchReading does nothing more until cancelSearchReading
    // resets it.
    m_notifier.assign(m_isReadingForSearch, false, Field::isReadingForSearch);
    if (const std::optional<AssetSearchCoverage> coverage = searchCoverage())
        announceForAccessibility(m_deps.announcer, searchStatusText(*coverage));
}

void AssetLibraryViewModel::applySearchEntry(const QString &assetId, const AssetSearchIndex::Entry &entry,
    const QUuid &readId, const QString &account)
{
    if (m_searchReadId != readId || !accountIs(account))
        return;
    m_searchEntries.insert(assetId, entry);
    m_searchTexts.setReadText(assetId, entry.text);
    // The hash was changed in place, so there is no new value to assign and the change is
    // announced directly.
    m_notifier.notify(Field::searchEntries);
}

void AssetLibraryViewModel::cancelSearchReading()
{
    if (m_searchReadTask)
        m_searchReadTask->cancel();
    m_searchReadTask.reset();
    // Cancelling may not stop a callback already on its way; with no id, applySearchEntry ignores
    // it.
    m_searchReadId.reset();
    m_notifier.assign(m_isReadingForSearch, false, Field::isReadingForSearch);
}

std::optional<AssetSearchCoverage> AssetLibraryViewModel::searchCoverage() const
{
    if (!searchQuery())
        return std::nullopt;
    AssetSearchCoverage coverage;
    for (const Asset &asset : m_libraryAssets) {
        if (asset.id == m_insertedRevealedId)
            continue;
        ++coverage.total;
        const auto entry = m_searchEntries.constFind(asset.id);
        // An entry without content counts towards the total only. Four assets, one of them
        // inserted by a reveal and two read with content, give 2 of 3.
        if (entry != m_searchEntries.cend() && entry->includesContent)
            ++coverage.searched;
    }
    coverage.reading = m_isReadingForSearch;
    coverage.reachedLimit = m_listReachedLimit;
    return coverage;
}

} // namespace quorell

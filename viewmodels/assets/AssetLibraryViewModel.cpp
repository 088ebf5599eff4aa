/*
 * Holds the state of one asset library page, fetches its listing and works out what the page shows
 * of it. The filter setters only record values, which listFilter turns into the request of the
 * next load, while search text and sort order take effect whenever the visible lists are read.
 * load() may overlap with itself: a fresh id and the account stamp taken at its start decide after
 * each wait whether its result still counts. An asset revealed from outside the listing is carried
 * along through later loads while it stays selected.
 */
#include "viewmodels/assets/AssetLibraryViewModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/text/Whitespace.h"
#include "models/common/FoldedText.h"
#include "services/assets/AssetAvailabilityResolver.h"
#include "services/assets/AssetLibraryService.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

// The actions object receives *this while the members declared after m_actions are not yet
// constructed, so its constructor must not read them.
AssetLibraryViewModel::AssetLibraryViewModel(Dependencies dependencies, QString wyrleId,
    std::optional<bool> isSharedWyrle, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_wyrleId(std::move(wyrleId))
    , m_actions(std::make_unique<AssetLibraryActions>(*this))
    , m_isSharedWyrle(isSharedWyrle)
{
}

AssetLibraryViewModel::~AssetLibraryViewModel()
{
    // The task handle stays set after a reading has ended, so this may also cancel one that is
    // already done.
    if (m_searchReadTask)
        m_searchReadTask->cancel();
}

void AssetLibraryViewModel::setSearchText(const QString &text)
{
    m_notifier.assign(m_searchText, text, Field::searchText);
}

void AssetLibraryViewModel::setActionErrorMessage(const std::optional<QString> &message)
{
    m_notifier.assign(m_actionErrorMessage, message, Field::actionErrorMessage);
}

void AssetLibraryViewModel::setTypeFilter(const std::optional<AssetType> &type)
{
    m_notifier.assign(m_typeFilter, type, Field::typeFilter);
}

void AssetLibraryViewModel::setStatusFilter(const std::optional<AssetStatus> &status)
{
    m_notifier.assign(m_statusFilter, status, Field::statusFilter);
}

void AssetLibraryViewModel::setThreadFilter(const std::optional<QString> &threadId)
{
    m_notifier.assign(m_threadFilter, threadId, Field::threadFilter);
}

void AssetLibraryViewModel::setCreatedByAgentFilter(const std::optional<QString> &agentId)
{
    m_notifier.assign(m_createdByAgentFilter, agentId, Field::createdByAgentFilter);
}

void AssetLibraryViewModel::setShowsArchived(bool shows)
{
    m_notifier.assign(m_showsArchived, shows, Field::showsArchived);
}

void AssetLibraryViewModel::setSortOrder(const QList<AssetSortDescriptor> &order)
{
    m_notifier.assign(m_sortOrder, order, Field::sortOrder);
}

void AssetLibraryViewModel::chooseSortField(AssetSortField field)
{
    // Replaces the whole order and keeps only the leading direction: choosing type on [title
    // ascending, updated descending] leaves type ascending alone. Header clicks, in contrast, keep
    // the earlier fields as tie breakers.
    setSortOrder({comparator(field, sortDirection())});
}

void AssetLibraryViewModel::chooseSortDirection(SortDirection direction)
{
    setSortOrder({comparator(sortField(), direction)});
}

void AssetLibraryViewModel::setLayout(AssetLibraryLayout layout)
{
    m_notifier.assign(m_layout, layout, Field::layout);
}

void AssetLibraryViewModel::setSelectedAssetId(const std::optional<QString> &assetId)
{
    m_notifier.assign(m_selectedAssetId, assetId, Field::selectedAssetId);
}

void AssetLibraryViewModel::setIsSharedWyrle(std::optional<bool> isShared)
{
    m_notifier.assign(m_isSharedWyrle, isShared, Field::isSharedWyrle);
}

QString AssetLibraryViewModel::accountStamp() const
{
    return assetLibraryAccountStamp(m_deps.accountId, m_deps.bootstrapGeneration());
}

bool AssetLibraryViewModel::accountIs(const QString &stamp) const
{
    // The account id is fixed for this model's life, so a mismatch means the bootstrap generation
    // has moved on since the stamp was taken.
    return accountStamp() == stamp;
}

void AssetLibraryViewModel::setLibraryAssets(QList<Asset> assets)
{
    // The search texts take the list before it is moved from, and before listeners are told, since
    // a listener may ask for visibleList at once.
    m_searchTexts.setAssets(assets);
    m_libraryAssets = std::move(assets);
    m_notifier.notify(Field::libraryAssets);
}

QCoro::Task<bool> AssetLibraryViewModel::load(CancellationToken token)
{
    const QPointer<AssetLibraryViewModel> self(this);
    const QUuid loadId = QUuid::createUuid();
    const QString account = accountStamp();
    // From here on any earlier load is outdated: its stillCurrent() turns false and it can neither
    // apply a listing nor show an error.
    m_currentLoadId = loadId;
    m_notifier.assign(m_isLoading, true, Field::isLoading);
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    m_notifier.assign(m_actionErrorMessage, std::nullopt, Field::actionErrorMessage);

    // Every way out after this point: only the newest load ends the busy state.
    const auto finish = [this, loadId](bool applied) {
        // An overtaken load leaves the flag to the newer one, which is still running. If only the
        // account stamp changed, this is still the newest load and must clear it.
        if (m_currentLoadId == loadId)
            m_notifier.assign(m_isLoading, false, Field::isLoading);
        return applied;
    };
    const auto stillCurrent = [this, &loadId, &account] { return m_currentLoadId == loadId && accountIs(account); };

    AssetLibraryLoading &service = m_deps.service;
    const auto [listing, failure] = co_await guarded(self, settled(service.listAssets(m_wyrleId, listFilter(), token)));
    if (failure) {
        // Cancelled and outdated loads fail silently. The listing already shown is kept whatever
        // the failure.
        if (!isCancellationError(failure) && !token.isCancelled() && stillCurrent())
            m_notifier.assign(m_errorMessage, quorell::errorMessage(failure), Field::errorMessage);
        co_return finish(false);
    }
    if (token.isCancelled())
        co_return finish(false);
    if (!stillCurrent())
        co_return finish(false);

    QList<Asset> assets = *listing;
    // Counted before a revealed asset is prepended, so that the limit flag speaks of the backend's
    // answer: 199 listed plus one revealed makes 200 rows, yet the limit was not reached.
    const qsizetype listed = assets.size();
    // The revealed asset is kept only while it is the selected one; another selection, or none,
    // lets it go.
    if (m_revealedOutsideListId && m_revealedOutsideListId != m_selectedAssetId)
        m_revealedOutsideListId.reset();
    const std::optional<QString> revealed = m_revealedOutsideListId;
    std::optional<QString> inserted;
    const auto hasId = [](const QList<Asset> &list, const QString &id) {
        return std::any_of(list.cbegin(), list.cend(), [&id](const Asset &asset) { return asset.id == id; });
    };
    if (revealed && !hasId(assets, *revealed)) {
        const auto [fetched, fetchFailure] = co_await guarded(self, settled(m_deps.fetchAsset(*revealed, token)));
        if (fetched) {
            // An asset that now belongs to another wyrle is not shown, and the old copy is not
            // used in its place.
            if (fetched->wyrleId == m_wyrleId) {
                assets.prepend(*fetched);
                inserted = revealed;
            }
        } else if (const auto old = std::find_if(m_libraryAssets.cbegin(), m_libraryAssets.cend(),
                       [&revealed](const Asset &asset) { return asset.id == *revealed; });
                   old != m_libraryAssets.cend()) {
            // The fetch failed, so the copy from the previous listing stands in and the revealed
            // asset does not vanish over a passing error.
            assets.prepend(*old);
            inserted = revealed;
        }
        // The fetch was another wait, during which a newer load or bootstrap may have come.
        if (token.isCancelled() || !stillCurrent())
            co_return finish(false);
    }

    AssetAvailabilityResolving &resolver = m_deps.availabilityResolver;
    // Resolved for the final list, the prepended asset included, and before anything is applied.
    QHash<QString, AssetAvailability> availability = co_await guarded(self, resolver.resolveAll(assets));
    if (token.isCancelled() || !stillCurrent())
        co_return finish(false);

    setLibraryAssets(assets);
    m_listReachedLimit = listed >= listingLimit;
    m_insertedRevealedId = inserted;
    m_availabilityByAssetId = std::move(availability);
    // The running reading was started for the listing just replaced, so it ends before one starts
    // for the new list.
    cancelSearchReading();
    startSearchReading();
    // Tested against the loaded list and not the search result, so a selection hidden only by the
    // search survives.
    if (m_selectedAssetId && !hasId(assets, *m_selectedAssetId))
        setSelectedAssetId(std::nullopt);
    co_return finish(true);
}

std::optional<QString> AssetLibraryViewModel::searchQuery() const
{
    return text::trimmedNonEmpty(m_searchText);
}

bool AssetLibraryViewModel::matchesSearch(const Asset &asset, const QString &query) const
{
    const QString folded = AssetSearchTexts::fold(query);
    if (FoldedText::fold(asset.title).contains(folded))
        return true;
    if (asset.description && FoldedText::fold(*asset.description).contains(folded))
        return true;
    // The text read on this device is the last resort, and an asset not read yet has no entry and
    // does not match.
    const auto entry = m_searchEntries.constFind(asset.id);
    return entry != m_searchEntries.cend() && FoldedText::fold(entry->text).contains(folded);
}

QList<Asset> AssetLibraryViewModel::visibleList() const
{
    const std::optional<QString> query = searchQuery();
    if (!query)
        return m_libraryAssets;
    const QString folded = AssetSearchTexts::fold(*query);
    QList<Asset> visible;
    for (const Asset &asset : m_libraryAssets) {
        // The revealed asset passes whatever the query is; the others need the folded query in
        // their prepared search texts.
        if (asset.id == m_revealedOutsideListId || m_searchTexts.contains(asset.id, folded))
            visible.append(asset);
    }
    return visible;
}

QList<Asset> AssetLibraryViewModel::visibleProposals() const
{
    QList<Asset> proposals = visibleList();
    // Together with visibleAssets this splits visibleList in two: each asset is in exactly one of
    // them.
    proposals.removeIf([](const Asset &asset) { return asset.status != AssetStatus::proposed; });
    return sortedAssets(std::move(proposals), m_sortOrder);
}

QList<Asset> AssetLibraryViewModel::visibleAssets() const
{
    QList<Asset> assets = visibleList();
    assets.removeIf([](const Asset &asset) { return asset.status == AssetStatus::proposed; });
    return sortedAssets(std::move(assets), m_sortOrder);
}

std::optional<Asset> AssetLibraryViewModel::selectedAsset() const
{
    if (!m_selectedAssetId)
        return std::nullopt;
    // Looks through the visible list, so the result is none while the search hides the selected
    // asset, although its id stays set.
    for (const Asset &asset : visibleList()) {
        if (asset.id == *m_selectedAssetId)
            return asset;
    }
    return std::nullopt;
}

AssetSortField AssetLibraryViewModel::sortField() const
{
    // An empty order reads as updated, descending, the same as the initial sort.
    return m_sortOrder.isEmpty() ? AssetSortField::updated : m_sortOrder.first().field;
}

SortDirection AssetLibraryViewModel::sortDirection() const
{
    return m_sortOrder.isEmpty() ? SortDirection::descending : m_sortOrder.first().direction;
}

AssetListFilter AssetLibraryViewModel::listFilter() const
{
    AssetListFilter filter;
    filter.type = m_typeFilter;
    filter.status = m_statusFilter;
    filter.createdByAgentId = m_createdByAgentFilter;
    filter.threadId = m_threadFilter;
    // A chosen status already says which assets are wanted, so the archived switch counts only
    // without one.
    filter.includeArchived = m_showsArchived && !m_statusFilter;
    return filter;
}

bool AssetLibraryViewModel::isFilteredEmpty() const
{
    if (!visibleList().isEmpty())
        return false;
    // Tells an empty library from one emptied by the person's choices. Showing archived assets
    // also counts as a choice here, since it makes the filter differ from the default.
    return listFilter() != AssetListFilter{} || searchQuery().has_value();
}

AssetAvailability AssetLibraryViewModel::availability(const Asset &asset) const
{
    if (const auto it = m_availabilityByAssetId.constFind(asset.id); it != m_availabilityByAssetId.cend())
        return *it;
    // For an asset the last applied load did not resolve, the answer is derived from the asset and
    // its custody alone.
    return AssetAvailabilityResolver::availability(asset, asset.custody == AssetCustody::serverReadable);
}

QString assetLibraryAccountStamp(const QString &accountId, qint64 bootstrapGeneration)
{
    // The generation is part of the stamp so that work begun before a new bootstrap of the same
    // account no longer matches.
    return accountId + QLatin1Char('|') + QString::number(bootstrapGeneration);
}

} // namespace quorell

/*
 * Brings one asset into view by id: selects it if it is visible, otherwise fetches it, clears the
 * filters, reloads the list and, if the listing still lacks it, puts the fetched copy at its head.
 * Each reveal writes its own id to m_currentRevealId, so a newer one makes the older stop at its
 * next check after an await. The answer is true when this reveal ended with the asset selected.
 */
#include "viewmodels/assets/AssetLibraryViewModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "services/assets/AssetAvailabilityResolver.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

bool AssetLibraryViewModel::isCurrentReveal(const QUuid &revealId, const CancellationToken &token) const
{
    return !token.isCancelled() && m_currentRevealId == revealId;
}

bool AssetLibraryViewModel::selectIfVisible(const QString &assetId)
{
    const QList<Asset> visible = visibleList();
    if (std::none_of(visible.cbegin(), visible.cend(), [&assetId](const Asset &asset) { return asset.id == assetId; }))
        return false;
    setSelectedAssetId(assetId);
    return true;
}

void AssetLibraryViewModel::clearSearchAndFilters()
{
    setSearchText(QString());
    setTypeFilter(std::nullopt);
    setStatusFilter(std::nullopt);
    setShowsArchived(false);
    setThreadFilter(std::nullopt);
    setCreatedByAgentFilter(std::nullopt);
}

QCoro::Task<bool> AssetLibraryViewModel::reveal(QString assetId, CancellationToken token)
{
    // Becomes null if the model is destroyed while the coroutine is suspended, so the awaits on
    // this go through guarded with it.
    const QPointer<AssetLibraryViewModel> self(this);
    const QUuid revealId = QUuid::createUuid();
    const QString account = accountStamp();
    m_currentRevealId = revealId;
    if (!isCurrentReveal(revealId, token))
        co_return false;

    // The selection is made before the load, so it doesn't wait for it. If the user picks another
    // asset meanwhile, the answer is false.
    if (selectIfVisible(assetId)) {
        m_revealedOutsideListId = assetId;
        co_await guarded(self, load(token));
        co_return isCurrentReveal(revealId, token) && m_selectedAssetId == assetId;
    }

    const auto [fetched, failure] = co_await guarded(self, settled(m_deps.fetchAsset(assetId, token)));
    if (failure) {
        // A cancelled or superseded reveal, or one begun under another account, ends without a
        // message.
        if (!isCancellationError(failure) && isCurrentReveal(revealId, token) && accountIs(account))
            m_notifier.assign(m_actionErrorMessage,
                QStringLiteral("Couldn't open the asset. ") + quorell::errorMessage(failure),
                Field::actionErrorMessage);
        co_return false;
    }
    if (!isCurrentReveal(revealId, token) || !accountIs(account))
        co_return false;
    if (fetched->wyrleId != m_wyrleId) {
        m_notifier.assign(m_actionErrorMessage, QStringLiteral("The asset is not in this workspace."),
            Field::actionErrorMessage);
        co_return false;
    }
    // Comes after the fetch and the wyrle check, so a failure there leaves the user's filters as
    // they were.
    clearSearchAndFilters();
    if (!co_await guarded(self, load(token)))
        co_return false;

    // Another load during the resolve below changes this id; the reveal then stops rather than
    // insert into a newer list.
    const std::optional<QUuid> loadId = m_currentLoadId;
    if (!isCurrentReveal(revealId, token))
        co_return false;
    if (selectIfVisible(assetId))
        co_return true;
    // Listed but still hidden, for example by text typed during the load, so the search is cleared
    // again.
    if (std::any_of(m_libraryAssets.cbegin(), m_libraryAssets.cend(),
            [&assetId](const Asset &asset) { return asset.id == assetId; })) {
        setSearchText(QString());
        setSelectedAssetId(assetId);
        co_return true;
    }

    AssetAvailabilityResolving &resolver = m_deps.availabilityResolver;
    const AssetAvailability availability = co_await guarded(self, resolver.resolve(*fetched));
    if (!isCurrentReveal(revealId, token) || m_currentLoadId != loadId || !accountIs(account))
        co_return false;
    // The check above ruled out a duplicate: revealing A in [B, C] gives [A, B, C].
    QList<Asset> assets = m_libraryAssets;
    assets.prepend(*fetched);
    setLibraryAssets(std::move(assets));
    // Marks the asset as one the listing did not return; searchCoverage leaves it out of its
    // counts.
    m_insertedRevealedId = fetched->id;
    m_availabilityByAssetId.insert(fetched->id, availability);
    setSelectedAssetId(fetched->id);
    m_revealedOutsideListId = fetched->id;
    m_notifier.assign(m_actionErrorMessage, std::nullopt, Field::actionErrorMessage);
    co_return true;
}

} // namespace quorell

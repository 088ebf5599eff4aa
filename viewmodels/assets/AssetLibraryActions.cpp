/*
 * Works out which actions an asset offers and carries out status changes and proposal deletions on
 * the view model's own state. Both coroutines mark the asset as pending, send the request, and
 * then compare the account stamp, and for status changes the load id, with the values taken before
 * the await. Those comparisons decide whether the listing is patched, reloaded or left alone. Each
 * path that marked the asset ends in endAction, which lets the next action on it start.
 */
#include "viewmodels/assets/AssetLibraryActions.h"

#include "api/assets/AssetsAPI.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "models/assets/AssetSendDestinations.h"
#include "models/navigation/DeepLinkTarget.h"
#include "services/account/BackendUser.h"
#include "services/analytics/FailureCategory.h"
#include "services/assets/AssetAvailabilityResolver.h"
#include "services/assets/AssetLibraryService.h"
#include "services/assets/AssetProposalChange.h"
#include "viewmodels/assets/AssetLibraryViewModel.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

namespace {

using Field = AssetLibraryViewModel::Field;

} // namespace

bool AssetLibraryActions::onlyOwnerCanRead(const Asset &asset) const
{
    // An unknown sharing state counts as shared: an asset with a wyrle and no thread gives true
    // until m_isSharedWyrle is known to be false.
    return asset.wyrleId && !asset.threadId && m_library.m_isSharedWyrle.value_or(true);
}

QList<AssetAction> AssetLibraryActions::primaryActions(const Asset &asset) const
{
    using K = AssetAction::Kind;
    QList<AssetAction> actions;
    // An asset in an open proposal gets no status action here, whatever its status; its send
    // destinations are still added below.
    if (!asset.inOpenProposal) {
        switch (asset.status) {
        case AssetStatus::draft:
            actions = {AssetAction::of(K::propose)};
            break;
        case AssetStatus::proposed:
            actions = {AssetAction::of(K::approve), AssetAction::of(K::sendBack)};
            break;
        case AssetStatus::archived:
            actions = {AssetAction::of(K::unarchive)};
            break;
        default:
            break;
        }
    }
    const QList<AssetSendDestination> destinations =
        AssetSendDestinations::available(asset, m_library.availability(asset), m_library.m_isSharedWyrle,
            m_library.m_deps.connectedApps(asset), m_library.m_deps.backendUser.id());
    // Status actions come first: a draft outside a proposal gives propose, followed by its
    // destinations in the order they were returned.
    for (const AssetSendDestination destination : destinations)
        actions.append(AssetAction::sendTo(destination));
    return actions;
}

QList<AssetAction> AssetLibraryActions::overflowActions(const Asset &asset) const
{
    QList<AssetAction> actions = AssetAction::secondaryActions(asset.status, m_library.availability(asset),
        asset.inOpenProposal, asset.proposalId.has_value() && asset.canDeleteProposal);
    // An external link or an asset without files has nothing to fetch, so download is taken out
    // even if the status would offer it.
    if (asset.type.rawValue == QLatin1String("external_link") || asset.fileCount == 0)
        actions.removeAll(AssetAction::of(AssetAction::Kind::download));
    return actions;
}

QList<AssetUnavailableApp> AssetLibraryActions::unavailableApps(const Asset &asset) const
{
    return AssetSendDestinations::unavailableApps(asset, m_library.availability(asset),
        m_library.m_deps.connectedApps(asset));
}

void AssetLibraryActions::endAction(const QString &assetId)
{
    // Observers hear of it only if the id was really in the set, so ending an action twice
    // notifies once.
    if (m_library.m_pendingActionAssetIds.remove(assetId))
        m_library.m_notifier.notify(Field::pendingActionAssetIds);
}

// True means the backend accepted the change, even if the listing could not be updated for it.
// False means the action was not started or the request failed.
QCoro::Task<bool> AssetLibraryActions::perform(AssetAction action, Asset asset)
{
    // Only the five status transitions have a request of their own.
    if (!AssetsAPI::statusActionSpec(action, asset.id) || m_library.m_pendingActionAssetIds.contains(asset.id))
        co_return false;
    const QPointer<AssetLibraryViewModel> self(&m_library);
    // Taken before the first await, to tell afterwards whether the listing or the account has
    // changed meanwhile.
    const std::optional<QUuid> loadId = m_library.m_currentLoadId;
    const QString account = m_library.accountStamp();
    m_library.m_pendingActionAssetIds.insert(asset.id);
    m_library.m_notifier.notify(Field::pendingActionAssetIds);
    m_library.m_notifier.assign(m_library.m_actionErrorMessage, std::nullopt, Field::actionErrorMessage);

    AssetLibraryLoading &service = m_library.m_deps.service;
    const auto [updated, failure] = co_await guarded(self, settled(service.performStatusAction(asset.id, action)));
    if (failure) {
        // The error belongs to the account that asked; after a switch it is dropped, but the
        // pending mark still goes.
        if (m_library.accountIs(account))
            m_library.m_notifier.assign(m_library.m_actionErrorMessage,
                QStringLiteral("Couldn't %1 %2. %3")
                    .arg(action.title().toLower(), asset.title, quorell::errorMessage(failure)),
                Field::actionErrorMessage);
        endAction(asset.id);
        co_return false;
    }
    // The change went through, but the list now belongs to another account and must not receive
    // this asset.
    if (!m_library.accountIs(account)) {
        endAction(asset.id);
        co_return true;
    }
    if (m_library.m_currentLoadId != loadId || m_library.m_isLoading) {
        // A newer listing is on its way: reload rather than patch an older one.
        co_await guarded(self, m_library.load());
        endAction(asset.id);
        co_return true;
    }
    AssetAvailabilityResolving &resolver = m_library.m_deps.availabilityResolver;
    const AssetAvailability availability = co_await guarded(self, resolver.resolve(*updated));
    // Resolving the availability was another await, so both conditions are checked again before
    // the list is touched.
    if (m_library.m_currentLoadId == loadId && m_library.accountIs(account)) {
        // Clang 14 cannot capture a structured binding.
        const QString updatedId = updated->id;
        const auto listed = std::find_if(m_library.m_libraryAssets.cbegin(), m_library.m_libraryAssets.cend(),
            [&updatedId](const Asset &listedAsset) { return listedAsset.id == updatedId; });
        // An asset that is no longer listed is not added back.
        if (listed != m_library.m_libraryAssets.cend()) {
            // The change is made on a copy and handed over whole, so it goes through
            // setLibraryAssets like any other new list.
            QList<Asset> assets = m_library.m_libraryAssets;
            assets[listed - m_library.m_libraryAssets.cbegin()] = *updated;
            m_library.setLibraryAssets(std::move(assets));
            m_library.m_availabilityByAssetId.insert(updated->id, availability);
        }
    }
    endAction(asset.id);
    co_return true;
}

// Gives true when the proposal was deleted, false when it was not, and none when the account
// changed meanwhile, so the caller can keep quiet about it. A given attempt is finished once on
// each path.
QCoro::Task<std::optional<bool>> AssetLibraryActions::deleteProposal(Asset asset, std::optional<FeatureAttempt> attempt)
{
    const auto finishAttempt = [this, &attempt](FeatureAttemptOutcome outcome,
                                   std::optional<AnalyticsFailureCategory> category) {
        if (attempt)
            m_library.m_deps.finishAttempt(*attempt, outcome, category);
    };
    // Without a proposal, or with another action pending, no request is sent and the attempt ends
    // as not ready.
    if (!asset.proposalId || m_library.m_pendingActionAssetIds.contains(asset.id)) {
        finishAttempt(FeatureAttemptOutcome::failure, AnalyticsFailureCategory::notReady);
        co_return false;
    }
    const QPointer<AssetLibraryViewModel> self(&m_library);
    const QString account = m_library.accountStamp();
    m_library.m_pendingActionAssetIds.insert(asset.id);
    m_library.m_notifier.notify(Field::pendingActionAssetIds);
    m_library.m_notifier.assign(m_library.m_actionErrorMessage, std::nullopt, Field::actionErrorMessage);

    const Settled<void> deleted = co_await guarded(self,
        settled(m_library.m_deps.deleteProposal(*asset.proposalId, m_library.m_deps.accountId, CancellationToken{})));
    if (const std::exception_ptr &failure = deleted.failure) {
        // The attempt is finished before the account check, so the outcome is recorded even when
        // nothing is shown any more.
        finishAttempt(FeatureAttemptOutcome::failure, analyticsFailureCategory(failure));
        endAction(asset.id);
        if (!m_library.accountIs(account))
            co_return std::nullopt;
        m_library.m_notifier.assign(m_library.m_actionErrorMessage,
            QStringLiteral("Couldn't delete the proposal. ") + assetProposalActionErrorText(failure),
            Field::actionErrorMessage);
        co_return false;
    }
    finishAttempt(FeatureAttemptOutcome::success, std::nullopt);
    if (!m_library.accountIs(account)) {
        endAction(asset.id);
        co_return std::nullopt;
    }
    // Announced only after a confirmed deletion and before the reload, so listeners need not wait
    // for this listing.
    m_library.m_deps.announceProposalChange(asset.threadId, asset.wyrleId, asset.id);
    co_await guarded(self, m_library.load());
    endAction(asset.id);
    // The reload was another await, so the account is compared once more. A reload that brings an
    // error still counts as true, since the deletion itself is done.
    co_return m_library.accountIs(account) ? std::optional<bool>(true) : std::nullopt;
}

std::optional<QString> AssetLibraryActions::referenceText(const Asset &asset)
{
    const std::optional<QUrl> url = DeepLinkTarget::assetURL(asset.id);
    if (!url)
        return std::nullopt;
    // The link comes first, then a space and the title; without a link there is no text at all.
    return url->toString() + QLatin1Char(' ') + asset.title;
}

} // namespace quorell

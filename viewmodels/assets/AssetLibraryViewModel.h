#pragma once

#include "api/assets/AssetRequests.h"
#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetAction.h"
#include "models/assets/AssetAvailability.h"
#include "models/workspace/WyrleAppBinding.h"
#include "services/analytics/AttemptVocabulary.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/assets/search/AssetSearchIndex.h"
#include "viewmodels/assets/AssetLibraryActions.h"
#include "viewmodels/assets/AssetSearchStatus.h"
#include "viewmodels/assets/AssetSearchTexts.h"
#include "viewmodels/assets/AssetSortField.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AssetAvailabilityResolving;
class BackendUser;
class AssetLibraryLoading;

// The asset library page of one wyrle: the listing for the backend's filters,
// the search over it on this device, sorting, selection, revealing one asset
// and the asset actions. The model lives in one account's content and goes
// with it. Results of a load, reveal, action or search reading are applied
// only while they are still the newest of their kind and the workspace's
// bootstrap is the one they began under. Main thread only.
class AssetLibraryViewModel final : public QObject
{
    Q_OBJECT

public:
    using FetchAsset = std::function<QCoro::Task<Asset>(QString assetId, CancellationToken token)>;
    using DeleteProposal =
        std::function<QCoro::Task<void>(QString proposalId, QString accountUserId, CancellationToken token)>;
    using FinishAttempt = std::function<void(const FeatureAttempt &attempt, FeatureAttemptOutcome outcome,
        std::optional<AnalyticsFailureCategory> category)>;
    using AnnounceProposalChange =
        std::function<void(std::optional<QString> threadId, std::optional<QString> wyrleId, QString assetId)>;

    struct Dependencies
    {
        AssetLibraryLoading &service;
        AssetAvailabilityResolving &availabilityResolver;
        AssetSearchIndex &searchIndex;
        AccessibilityAnnouncer &announcer;
        // The workspace store's bootstrap generation, which a new bootstrap
        // moves on.
        std::function<qint64()> bootstrapGeneration;
        // GET one asset through the service's client.
        FetchAsset fetchAsset;
        // DELETE an asset proposal, sent for that account only.
        DeleteProposal deleteProposal;
        // The identity-service user of the content the model is made in.
        QString accountId;
        // The person's backend id, which asset send rules compare; none until
        // the user record is in.
        const BackendUser &backendUser;
        // The cached connected apps of the asset's wyrle.
        std::function<std::optional<WyrleConnectedApps>(const Asset &asset)> connectedApps;
        FinishAttempt finishAttempt;
        AnnounceProposalChange announceProposalChange;
    };

    static constexpr int listingLimit = 200;

    AssetLibraryViewModel(Dependencies dependencies, QString wyrleId, std::optional<bool> isSharedWyrle,
        QObject *parent = nullptr);
    ~AssetLibraryViewModel() override;

    enum class Field {
        libraryAssets,
        searchText,
        typeFilter,
        statusFilter,
        threadFilter,
        createdByAgentFilter,
        showsArchived,
        sortOrder,
        layout,
        isLoading,
        errorMessage,
        actionErrorMessage,
        selectedAssetId,
        pendingActionAssetIds,
        isSharedWyrle,
        searchEntries,
        isReadingForSearch,
    };

    const QString &wyrleId() const { return m_wyrleId; }
    const QList<Asset> &libraryAssets() const { return m_libraryAssets; }
    const QString &searchText() const { return m_searchText; }
    const std::optional<AssetType> &typeFilter() const { return m_typeFilter; }
    const std::optional<AssetStatus> &statusFilter() const { return m_statusFilter; }
    const std::optional<QString> &threadFilter() const { return m_threadFilter; }
    const std::optional<QString> &createdByAgentFilter() const { return m_createdByAgentFilter; }
    bool showsArchived() const { return m_showsArchived; }
    const QList<AssetSortDescriptor> &sortOrder() const { return m_sortOrder; }
    AssetLibraryLayout layout() const { return m_layout; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<QString> &actionErrorMessage() const { return m_actionErrorMessage; }
    const std::optional<QString> &selectedAssetId() const { return m_selectedAssetId; }
    const QSet<QString> &pendingActionAssetIds() const { return m_pendingActionAssetIds; }
    const std::optional<bool> &isSharedWyrle() const { return m_isSharedWyrle; }
    const QHash<QString, AssetSearchIndex::Entry> &searchEntries() const { return m_searchEntries; }
    bool isReadingForSearch() const { return m_isReadingForSearch; }
    bool listReachedLimit() const { return m_listReachedLimit; }
    const std::optional<QString> &insertedRevealedId() const { return m_insertedRevealedId; }
    const std::optional<QString> &revealedOutsideListId() const { return m_revealedOutsideListId; }

    // What the view sets.
    void setSearchText(const QString &text);
    void setTypeFilter(const std::optional<AssetType> &type);
    void setStatusFilter(const std::optional<AssetStatus> &status);
    void setThreadFilter(const std::optional<QString> &threadId);
    void setCreatedByAgentFilter(const std::optional<QString> &agentId);
    void setShowsArchived(bool shows);
    void setSortOrder(const QList<AssetSortDescriptor> &order);
    // The sort menu: one descriptor, of the chosen field or direction.
    void chooseSortField(AssetSortField field);
    void chooseSortDirection(SortDirection direction);
    void setLayout(AssetLibraryLayout layout);
    void setSelectedAssetId(const std::optional<QString> &assetId);
    void setIsSharedWyrle(std::optional<bool> isShared);
    // Shows an action's failure again after a load cleared it.
    void setActionErrorMessage(const std::optional<QString> &message);

    // AssetLibraryViewModel.cpp: the listing and what the view shows of it.
    // True only when this load's result was applied.
    QCoro::Task<bool> load(CancellationToken token = {});
    // The search text trimmed of white space and line breaks; none when empty.
    std::optional<QString> searchQuery() const;
    // The query in the title, the description or the text read for search,
    // letter case, diacritics and width aside.
    bool matchesSearch(const Asset &asset, const QString &query) const;
    // Every asset the search leaves, proposed or not, in list order.
    QList<Asset> visibleList() const;
    QList<Asset> visibleProposals() const;
    QList<Asset> visibleAssets() const;
    std::optional<Asset> selectedAsset() const;
    AssetSortField sortField() const;
    SortDirection sortDirection() const;
    AssetListFilter listFilter() const;
    bool isFilteredEmpty() const;
    AssetAvailability availability(const Asset &asset) const;

    // AssetLibrarySearchReading.cpp: on-device search text of the listed assets.
    void startSearchReading();
    void cancelSearchReading();
    std::optional<AssetSearchCoverage> searchCoverage() const;
    // The running (or last) reading; how a test waits for its end.
    const std::optional<TaskHandle> &searchReadTask() const { return m_searchReadTask; }

    // AssetLibraryReveal.cpp: showing one asset whatever hides it. True when
    // the asset ended up selected.
    QCoro::Task<bool> reveal(QString assetId, CancellationToken token = {});
    bool selectIfVisible(const QString &assetId);
    void clearSearchAndFilters();

    // What can be done to one asset, and doing it (AssetLibraryActions.cpp).
    AssetLibraryActions &actions() const { return *m_actions; }

Q_SIGNALS:
    void changed(AssetLibraryViewModel::Field field);

private:
    friend class AssetLibraryActions;

    void setLibraryAssets(QList<Asset> assets);
    void setSearchEntries(QHash<QString, AssetSearchIndex::Entry> entries);
    // The account and bootstrap as the search index keys them.
    QString accountStamp() const;
    bool accountIs(const QString &stamp) const;
    // AssetLibrarySearchReading.cpp
    QCoro::Task<void> readForSearch(QList<AssetSearchIndex::Request> toRead, QSet<QString> listedIds, QString account,
        QUuid readId, CancellationToken token);
    void applySearchEntry(const QString &assetId, const AssetSearchIndex::Entry &entry, const QUuid &readId,
        const QString &account);
    // AssetLibraryReveal.cpp
    bool isCurrentReveal(const QUuid &revealId, const CancellationToken &token) const;

    FieldNotifier<AssetLibraryViewModel, Field> m_notifier{*this, &AssetLibraryViewModel::changed};
    Dependencies m_deps;
    const QString m_wyrleId;
    std::unique_ptr<AssetLibraryActions> m_actions;

    QList<Asset> m_libraryAssets;
    QString m_searchText;
    std::optional<AssetType> m_typeFilter;
    std::optional<AssetStatus> m_statusFilter;
    std::optional<QString> m_threadFilter;
    std::optional<QString> m_createdByAgentFilter;
    bool m_showsArchived = false;
    QList<AssetSortDescriptor> m_sortOrder{{AssetSortField::updated, SortDirection::descending}};
    AssetLibraryLayout m_layout = AssetLibraryLayout::list;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_actionErrorMessage;
    std::optional<QString> m_selectedAssetId;
    QSet<QString> m_pendingActionAssetIds;
    std::optional<bool> m_isSharedWyrle;
    QHash<QString, AssetSearchIndex::Entry> m_searchEntries;
    bool m_isReadingForSearch = false;

    std::optional<QUuid> m_currentLoadId;
    std::optional<QUuid> m_currentRevealId;
    std::optional<QString> m_revealedOutsideListId;
    QHash<QString, AssetAvailability> m_availabilityByAssetId;
    bool m_listReachedLimit = false;
    std::optional<QString> m_insertedRevealedId;
    // Present from a reading's start until cancelSearchReading, also after it ended.
    std::optional<TaskHandle> m_searchReadTask;
    std::optional<QUuid> m_searchReadId;
    // The listed assets' texts folded for search, once per text.
    AssetSearchTexts m_searchTexts;
};

// The account stamp of the library: the user's id, "|", the workspace store's
// bootstrap generation.
QString assetLibraryAccountStamp(const QString &accountId, qint64 bootstrapGeneration);

} // namespace quorell

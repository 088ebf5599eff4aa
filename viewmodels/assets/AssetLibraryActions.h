#pragma once

#include "models/assets/Asset.h"
#include "models/assets/AssetAction.h"
#include "models/assets/AssetSendDestination.h"
#include "services/analytics/AttemptVocabulary.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class AssetLibraryViewModel;

// What can be done to one listed asset of the library, and doing it: its
// primary and overflow actions, the apps it cannot be sent to, its status
// actions and its proposal's deletion. Part of AssetLibraryViewModel, which
// tells its changes (pendingActionAssetIds, actionErrorMessage, the listed
// assets). Main thread only.
class AssetLibraryActions
{
public:
    explicit AssetLibraryActions(AssetLibraryViewModel &library)
        : m_library(library)
    {
    }

    bool onlyOwnerCanRead(const Asset &asset) const;
    QList<AssetAction> primaryActions(const Asset &asset) const;
    QList<AssetAction> overflowActions(const Asset &asset) const;
    // The app destinations shown for the asset that cannot take it, with why.
    QList<AssetUnavailableApp> unavailableApps(const Asset &asset) const;
    // One status action; true when the server took the change.
    QCoro::Task<bool> perform(AssetAction action, Asset asset);
    // True: deleted; false: not; none: a new bootstrap came meanwhile.
    QCoro::Task<std::optional<bool>> deleteProposal(Asset asset, std::optional<FeatureAttempt> attempt);
    // The asset's deep link, a space and its title; none without a link.
    static std::optional<QString> referenceText(const Asset &asset);

private:
    void endAction(const QString &assetId);

    AssetLibraryViewModel &m_library;
};

} // namespace quorell

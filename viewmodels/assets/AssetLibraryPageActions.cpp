#include "viewmodels/assets/AssetLibraryPageModel.h"

namespace quorell {

QCoro::Task<bool> AssetLibraryPageModel::performAssetAction(AssetAction action, Asset asset)
{
    if (action.kind == AssetAction::Kind::deleteProposal) {
        requestProposalDeletion(asset);
        co_return true;
    }
    co_return false;
}

void AssetLibraryPageModel::presentSendDestination(AssetSendDestination, const Asset &, AnalyticsEntryPoint) {}

void AssetLibraryPageModel::openAssetThread(const QString &) {}

void AssetLibraryPageModel::cancelFileOperation() {}

void AssetLibraryPageModel::copyToPasteboard(const QString &) {}

QCoro::Task<void> AssetLibraryPageModel::openThread(QString, quint64, quint64)
{
    co_return;
}

} // namespace quorell

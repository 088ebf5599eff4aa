/*
 * Takes a snapshot of one asset's state and actions for the detail pane and wires the pane's
 * callbacks back to the page. Availability, actions and the busy flag are read once, during the
 * call, so a later change in the library shows only when the inputs are built again. The callbacks
 * keep their own copy of the asset and reach the page through a QPointer, so they do nothing, or
 * answer false, once the page is gone.
 */
#include "viewmodels/assets/AssetLibraryDetailInputs.h"

#include "models/assets/AssetSendDestinations.h"
#include "services/assets/WyrleSendApps.h"
#include "viewmodels/assets/AssetLibraryPageModel.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

// The parameters are values because a coroutine keeps them in its frame; references could dangle
// after the first suspension.
QCoro::Task<bool> performAssetLibraryDetailAction(QPointer<AssetLibraryPageModel> page, AssetAction action, Asset asset)
{
    if (!page)
        co_return false;
    QCoro::Task<bool> performing = page->performAssetAction(action, asset);
    co_return co_await std::move(performing);
}

} // namespace

AssetDetailInputs assetLibraryDetailInputs(AssetLibraryPageModel &page, const WyrleSendApps &sendApps,
    const Asset &asset, AssetDetailStyle style)
{
    AssetLibraryViewModel &library = page.library();
    const AssetAvailability availability = library.availability(asset);
    const QPointer<AssetLibraryPageModel> guardedPage(&page);
    // An unknown isSharedWyrle counts as not shared, so a missing thread id is reported as a
    // deleted thread only where sharing is known.
    return AssetDetailInputs{
        .asset = asset,
        .displayState = badge(asset.status, availability),
        .availability = availability,
        .primaryActions = library.actions().primaryActions(asset),
        .overflowActions = library.actions().overflowActions(asset),
        .unavailableApps =
            AssetSendDestinations::unavailableApps(asset, availability, sendApps.connectedAppsForAsset(asset)),
        .isBusy = library.pendingActionAssetIds().contains(asset.id),
        .threadWasDeleted = library.isSharedWyrle().value_or(false) && !asset.threadId,
        .onlyOwnerCanRead = library.actions().onlyOwnerCanRead(asset),
        .style = style,
        .onAction = [guardedPage, asset](
                        AssetAction action) { return performAssetLibraryDetailAction(guardedPage, action, asset); },
        .onOpenThread =
            [guardedPage](const QString &threadId) {
                if (guardedPage)
                    guardedPage->openAssetThread(threadId);
            },
        .onOpenFile =
            [guardedPage, asset](const AssetFile &file) {
                if (guardedPage)
                    guardedPage->previewFile(asset, file);
            },
    };
}

} // namespace quorell

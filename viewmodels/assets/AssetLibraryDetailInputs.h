#pragma once

#include "viewmodels/assets/AssetDetailPaneModel.h"

namespace quorell {

class AssetLibraryPageModel;
class WyrleSendApps;

// What the library page hands the detail pane of one of its assets: the
// asset's state and actions as the page sees them now, its actions run by
// the page, its thread and files opened by the page.
AssetDetailInputs assetLibraryDetailInputs(AssetLibraryPageModel &page, const WyrleSendApps &sendApps,
    const Asset &asset, AssetDetailStyle style);

} // namespace quorell

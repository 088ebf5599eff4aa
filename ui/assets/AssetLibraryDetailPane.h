#pragma once

#include "viewmodels/assets/AssetDetailPaneModel.h"

#include <functional>

class QWidget;

namespace quorell {

class AssetDetailView;
class AssetLibraryPageModel;
class WyrleSendApps;

// What the library page hands the detail pane of one of its assets: the
// asset's state and actions as the page sees them now, its actions run by
// the page, its thread and files opened by the page.
AssetDetailInputs assetLibraryDetailInputs(AssetLibraryPageModel &page, const WyrleSendApps &sendApps,
    const Asset &asset, AssetDetailStyle style);

// The pane to show for an asset: `shown` itself, given the page's values of
// now, while it is that asset's pane; else a new pane in `parent`.
using AssetLibraryDetailPane =
    std::function<AssetDetailView *(AssetDetailView *shown, const Asset &asset, QWidget *parent)>;

} // namespace quorell

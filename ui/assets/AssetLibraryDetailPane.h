#pragma once

#include "viewmodels/assets/AssetLibraryDetailInputs.h"

#include <functional>

class QWidget;

namespace quorell {

class AssetDetailView;

// The pane to show for an asset: `shown` itself, given the page's values of
// now, while it is that asset's pane; else a new pane in `parent`.
using AssetLibraryDetailPane =
    std::function<AssetDetailView *(AssetDetailView *shown, const Asset &asset, QWidget *parent)>;

} // namespace quorell

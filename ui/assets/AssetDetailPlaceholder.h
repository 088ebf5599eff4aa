#pragma once

class QWidget;

namespace quorell {

class AssetLibraryPageModel;
struct Asset;

// Stands in for the asset detail in the inspector until that view exists:
// named "AssetDetailView", it shows the asset's title and a button for each
// of its actions.
QWidget *makeAssetDetailPlaceholder(AssetLibraryPageModel &page, const Asset &asset, QWidget *parent);

} // namespace quorell

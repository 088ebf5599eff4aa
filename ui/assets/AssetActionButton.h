#pragma once

class QPushButton;
class QWidget;

namespace quorell {

class AssetLibraryPageModel;
struct Asset;
struct AssetAction;

// The button of one asset action: its title and symbol, destructive for
// deleting a proposal; a click runs the action on the page, its answer aside.
QPushButton *assetActionButton(AssetLibraryPageModel &page, const AssetAction &action, const Asset &asset,
    QWidget *parent = nullptr);

} // namespace quorell

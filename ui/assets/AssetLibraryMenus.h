#pragma once

class QMenu;
class QWidget;

namespace quorell {

class AssetLibraryPageModel;
class AssetLibraryViewModel;

// The toolbar's Sort and Filter menus over the library's choices.
void fillAssetLibrarySortMenu(QMenu &menu, AssetLibraryViewModel &library);
void fillAssetLibraryFilterMenu(QMenu &menu, AssetLibraryViewModel &library);

// What the open-asset modal shows: the open asset, or word that it is gone.
QWidget *makeAssetLibraryOpenAssetContent(AssetLibraryPageModel &page, QWidget *parent);

} // namespace quorell

#pragma once

#include "ui/assets/AssetLibraryDetailPane.h"

class QMenu;
class QWidget;

namespace quorell {

class AssetLibraryPageModel;
class AssetLibraryViewModel;

// The toolbar's Sort and Filter menus over the library's choices, filled
// afresh each time they open. Sort By and Order each set the sort to one
// comparator; a filter choice reloads the list.
void fillAssetLibrarySortMenu(QMenu &menu, AssetLibraryViewModel &library);
void fillAssetLibraryFilterMenu(QMenu &menu, AssetLibraryPageModel &page);

// What the open-asset modal shows: the open asset's detail while the list
// shows it, else "This asset is no longer here"; it follows the list.
QWidget *makeAssetLibraryOpenAssetContent(AssetLibraryPageModel &page, AssetLibraryDetailPane detailPane,
    QWidget *parent);

} // namespace quorell

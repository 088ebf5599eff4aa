#include "app/root/AssetCardViewsAssembly.h"
#include "app/root/AssetSheetMakers.h"

namespace quorell {

QDialog *makeAssetProposeSheet(const AssetProposeSheetRequest &request, const AssetSheetServices &,
    AssetLibraryLoading &library, QWidget *parent)
{
    return AssetCardViews::placeholders().sheet(request, library, parent);
}

} // namespace quorell

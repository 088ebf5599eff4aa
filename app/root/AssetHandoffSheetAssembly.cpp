#include "app/root/AssetCardViewsAssembly.h"
#include "app/root/AssetSheetMakers.h"

namespace quorell {

QDialog *makeAssetHandoffSheet(const AssetHandoffSheetRequest &request, const AssetSheetServices &,
    AssetLibraryLoading &library, QWidget *parent)
{
    return AssetCardViews::placeholders().sheet(request, library, parent);
}

} // namespace quorell
